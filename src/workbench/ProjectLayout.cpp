// SPDX-License-Identifier: MIT
#include "workbench/ProjectLayout.h"

#include "common/PathUtils.h"
#include "common/TextDomain.h"
#include "po/PoFormat.h"
#include "po/PoEntryState.h"
#include "po/PoParser.h"

#include <QDir>
#include <QFileInfo>
#include <vector>

namespace {
// Builds the paths of a project's templates, translations and compiled files, and judges the state
// of one translation. The path functions only put strings together and do not look at the disk.
// ReadTranslationStatus reads the file once through ReadStatistics, checking ordinary entries on
// the way and plural entries afterwards, when the header's plural rule and all form counts are
// known.
const QString kPlaceholder = QStringLiteral("%s");
const QString kPoExt = QStringLiteral("po");
}  // namespace

// For the code de, "languages" first becomes "languages/%s" and then "languages/de", while
// "%s/LC_MESSAGES" becomes "de/LC_MESSAGES".
QString TranslationSubDir(const QString& pattern, const QString& code) {
    QString result = pattern;
    if (!result.contains(kPlaceholder, Qt::CaseInsensitive)) result = SetDirName(result) + kPlaceholder;
    return result.replace(kPlaceholder, code, Qt::CaseInsensitive);
}

QString TranslationDir(const QString& projectDir, const QString& pattern, const QString& code) {
    return SetDirName(SetDirName(projectDir) + TranslationSubDir(pattern, code));
}

QString TemplateFile(const QString& projectDir, const QString& domain) {
    return SetDirName(projectDir) + DomainFileName(domain, kPoExt);
}

QString TranslationFile(const QString& translationDir, const QString& domain) {
    return SetDirName(translationDir) + DomainFileName(domain, kPoExt);
}

QString CompiledFile(const QString& translationFile) {
    return NewExt(translationFile, QStringLiteral("mo"));
}

QString ExecutablesFolder(const QString& projectDir, const QString& copyPath) {
    // Without this test an empty path would resolve to the project folder itself.
    if (copyPath.isEmpty()) return copyPath;
    return QDir::cleanPath(QDir(projectDir).absoluteFilePath(copyPath));
}

TTranslationStatus ReadTranslationStatus(const QString& poFile) {
    TTranslationStatus status;
    status.Exists = QFileInfo(poFile).isFile();
    if (!status.Exists) return status;
    // Only what msgfmt compiles is checked. A plural entry is checked once the whole file is read:
    // one entry with another number of forms than the header names makes msgfmt compare the forms
    // of every entry leniently.
    struct TPlural {
        QStringList flags;
        QString id, str;
    };
    std::vector<TPlural> plurals;
    QString pluralForms;
    bool headerSeen = false;
    const auto each = [&](const TPoEntry& e) {
        // Must come before the state test below, which lets only translated entries through and
        // would drop the header.
        if (e.IsHeader() && !headerSeen) {
            TPoHeader header;
            header.GetFromString(e.MsgStr);
            pluralForms = header.Item(hiPluralForms);
            headerSeen = true;
        }
        // One misfit is enough for the mark, so later entries skip the check; ReadStatistics still
        // counts them.
        if (status.CheckErrors || EntryState(e) != TEntryState::Translated) return;
        // A NUL separates the forms of a plural entry, so its presence in the msgid marks one.
        if (e.MsgId.contains(QChar(0)))
            plurals.push_back({e.Flags, e.MsgId, e.MsgStr});
        else if (!CheckEntryFormats(e.Flags, e.MsgId, e.MsgStr, nullptr).empty())
            status.CheckErrors = true;
    };
    try {
        status.Stats = ReadStatistics(poFile, each);
    } catch (const EStatError& e) {
        status.Refused = e.Message;
        // The reader may fail after some entries were already checked, so a mark set by them is
        // cleared; a refused file shows its error through Refused alone.
        status.Stats = {};
        status.CheckErrors = false;
        return status;
    }
    const TPluralDistribution distribution(pluralForms);
    bool exact = distribution.Valid();
    // Forms are one more than the NULs between them: two NULs make three forms. A single entry
    // that differs from the header turns off the exact comparison for all, which is why this loop
    // ends before the next one starts.
    for (const TPlural& p : plurals)
        if (p.str.count(QChar(0)) + 1 != distribution.Forms()) exact = false;
    for (const TPlural& p : plurals)
        if (!status.CheckErrors && !CheckEntryFormats(p.flags, p.id, p.str, exact ? &distribution : nullptr).empty())
            status.CheckErrors = true;
    return status;
}

bool IsIncomplete(const QString& poFile) {
    return ReadTranslationStatus(poFile).Incomplete();
}
