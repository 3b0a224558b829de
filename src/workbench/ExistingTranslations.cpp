// SPDX-License-Identifier: MIT
#include "workbench/ExistingTranslations.h"

#include "common/PathUtils.h"
#include "common/StringUtils.h"
#include "common/Translate.h"
#include "po/PoParser.h"
#include "tools/gleaner/GleanerCore.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Finds the .po files of one language in a project tree and fills a translation from them.
// ExistingTranslations starts Walk at the project folder, and Walk hands down what the enclosing
// folders say about the language, using IsTranslationFolder. The sorted list suits
// TakeExistingTranslations, which passes the sources on in list order, and that order decides
// between files with the same text.
bool IsTranslationFolder(const QString& name) {
    return name.compare(QLatin1String("languages"), Qt::CaseInsensitive) == 0 ||
           name.compare(QLatin1String("locale"), Qt::CaseInsensitive) == 0;
}

// Walks Folder; Below tells whether a <code> folder inside a languages/ or locale/ folder encloses it.
void Walk(const QString& folder, const QString& code, const QString& ownDir, bool below, bool inTranslations,
          QStringList& found) {
    const QDir dir(folder);
    const QString suffix = u'.' + code + QLatin1String(".po");
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files, QDir::Name)) {
        const QString name = f.fileName();
        if (!name.endsWith(QLatin1String(".po"), Qt::CaseInsensitive)) continue;
        // The size test demands a name before the code: for "de", "app.de.po" passes, but ".de.po"
        // does not.
        const bool named = name.size() > suffix.size() && name.endsWith(suffix, Qt::CaseInsensitive);
        // Only files directly in OwnDir are left out; both paths went through SetDirName, so they
        // compare in the same form.
        if ((named || below) && SetDirName(f.absolutePath()) != ownDir) found << f.absoluteFilePath();
    }
    for (const QFileInfo& d :
         dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name)) {
        const QString name = d.fileName();
        // InTranslations holds for one level only, while Below is inherited: under locale/, "de"
        // sets it and "LC_MESSAGES" keeps it, so locale/de/LC_MESSAGES/app.po is found.
        const bool codeFolder = inTranslations && name.compare(code, Qt::CaseInsensitive) == 0;
        Walk(d.absoluteFilePath(), code, ownDir, below || codeFolder, IsTranslationFolder(name), found);
    }
}

}  // namespace

QStringList ExistingTranslations(const QString& projectDir, const QString& code, const QString& ownDir) {
    QStringList found;
    if (code.isEmpty()) return found;
    Walk(QDir(projectDir).absolutePath(), code, SetDirName(QDir(ownDir).absolutePath()), false, false, found);
    // Walk lists a folder's files before its subfolders, which is not the order of the full paths.
    std::sort(found.begin(), found.end());
    return found;
}

int TakeExistingTranslations(const QString& translation, const QStringList& files, TCommandLog& log,
                             TPrompter& ask) {
    TPoEntryList target;
    if (!LoadPoFile(translation, target, ask)) return 0;
    std::vector<std::unique_ptr<TPoEntryList>> lists;
    std::vector<const TPoEntryList*> sources;
    QStringList read;
    for (const QString& file : files) {
        auto list = std::make_unique<TPoEntryList>();
        if (!LoadPoFile(file, *list, ask)) continue;
        // The plain pointer stays valid when the owner moves into Lists, because the entry list
        // itself stays where it is on the heap.
        sources.push_back(list.get());
        lists.push_back(std::move(list));
        read << file;
    }
    if (sources.empty()) return 0;
    const TImportCounts counts = ImportTranslations(target, sources);
    if (counts.Imported > 0) target.SaveToFile(translation, true);
    log.Line(
        SafeFormat(_("%u translations taken from %s"), {counts.Imported, read.join(QStringLiteral(", "))}));
    if (const QString found = ImportCountsLine(counts); !found.isEmpty())
        log.Line(QStringLiteral("  ") + found);
    return counts.Imported;
}
