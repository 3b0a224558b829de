// SPDX-License-Identifier: MIT
#include "workbench/ProjectLayout.h"

#include "common/PathUtils.h"
#include "common/TextDomain.h"
#include "po/PoCheck.h"
#include "po/PoEntryState.h"
#include "po/PoParser.h"

#include <QDir>
#include <QFileInfo>

namespace {
const QString kPlaceholder = QStringLiteral("%s");
const QString kPoExt = QStringLiteral("po");
}  // namespace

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
    if (copyPath.isEmpty()) return copyPath;
    return QDir::cleanPath(QDir(projectDir).absoluteFilePath(copyPath));
}

bool HasCheckErrors(const QString& poFile) {
    if (!QFileInfo(poFile).isFile()) return false;
    TPoEntryList list;
    if (list.LoadFromFile(poFile) != 0) return false;
    return HasCheckErrors(list, poFile);
}

bool HasCheckErrors(const TPoEntryList& list, const QString& poFile) {
    const QStringList formats = {FormatFlag(TFormatKind::Pascal), FormatFlag(TFormatKind::C)};
    return !CheckCatalogue(list, poFile, formats).empty();
}

bool IsIncomplete(const QString& poFile, QString* refused) {
    if (!QFileInfo(poFile).isFile()) return false;
    TPoEntryList list;
    if (list.LoadFromFile(poFile) != 0) {
        if (refused) *refused = PoLoadErrorText(poFile, list.LoadError());
        return false;
    }
    for (int i = 0; i < list.StoredCount(); ++i) {
        const TEntryState state = EntryState(*list.Stored(i));
        if (state == TEntryState::Fuzzy || state == TEntryState::Untranslated) return true;
    }
    return false;
}
