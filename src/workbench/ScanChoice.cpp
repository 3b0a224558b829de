// SPDX-License-Identifier: MIT
#include "workbench/ScanChoice.h"

#include "common/PathUtils.h"
#include "common/Translate.h"
#include "extract/XGetTextTools.h"

namespace {

// Turns a preset number or a set of picked folders into the texts that the scan fields show. The
// preset functions share the TMaskPreset number as their key, so the order of the names must
// follow the enum; FileListFilter joins name and mask by that index. AppendExcludeDirs stands
// apart from the presets: it keeps the text it is given and only adds to its end.
const QString kDelphiMask = QStringLiteral("*.pas *.dfm *.inc *.rc *.xfm *.dpr");
const QString kLazarusMask = QStringLiteral("*.pas *.pp *.lfm *.inc *.rc *.lpr");
const QString kCppMask = QStringLiteral("*.cpp *.c *.dfm *.inc");

// Quotes a name only when a blank, comma, quote or tab would split it, and doubles quotes inside:
// a"b becomes "a""b".
QString QuotedItem(const QString& name) {
    if (!name.contains(u' ') && !name.contains(u',') && !name.contains(u'"') && !name.contains(u'\t'))
        return name;
    return u'"' + QString(name).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
}

}  // namespace

QStringList MaskPresetNames() {
    return {_("Delphi files"), _("Lazarus files"), _("Cpp Builder files")};
}

QString MaskPreset(int preset) {
    switch (preset) {
        case mpLazarus:
            return kLazarusMask;
        case mpCppBuilder:
            return kCppMask;
        default:
            return kDelphiMask;
    }
}

int MaskPresetEncoding(int preset) {
    return preset == mpLazarus ? 2 : -1;
}

QString FileListFilter() {
    const QStringList names = MaskPresetNames();
    QStringList parts;
    for (int k = mpDelphi; k <= mpCppBuilder; ++k)
        parts << names[k] << QString(MaskPreset(k)).replace(u' ', u';');
    parts << _("all") << QStringLiteral("*.*");
    return parts.join(u'|');
}

QString AppendExcludeDirs(const QString& current, const QString& projectDir, const QStringList& folders) {
    QStringList listed = SplitDelimitedText(current);
    QStringList added;
    for (const QString& folder : folders) {
        const QString relative = MakeRelativePath(projectDir, folder);
        if (relative.isEmpty() || ContainsFullPath(relative)) continue;
        const QString name = LastFolderName(relative);
        if (name.isEmpty() || listed.contains(name, Qt::CaseInsensitive)) continue;
        // Names taken in this call count as listed too, so src/tmp and test/tmp together add one
        // tmp.
        listed << name;
        added << QuotedItem(name);
    }
    if (added.isEmpty()) return current;
    const QString joined = added.join(u',');
    return current.trimmed().isEmpty() ? joined : current + u',' + joined;
}
