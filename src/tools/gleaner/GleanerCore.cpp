// SPDX-License-Identifier: MIT
#include "tools/gleaner/GleanerCore.h"

#include "common/BackupReplace.h"
#include "common/FileUtils.h"
#include "common/StringUtils.h"
#include "common/Translate.h"
#include "po/PoIdentifier.h"

#include <QFileInfo>
#include <exception>

namespace {

const QString kBakSuffix = QStringLiteral(".bak");

}  // namespace

bool LoadPoFile(const QString& fileName, TPoEntryList& list, TPrompter& ask, platform::FileStamp* read) {
    if (IsThereButNotRegular(fileName)) {
        ask.Error(QString(), EFileNotRegular(fileName, false).Message());
        return false;
    }
    if (!QFileInfo(fileName).isFile()) {
        ask.Error(QString(), SafeFormat(_("File not found: \"%s\"!"), {fileName}));
        return false;
    }
    // Taken before reading: a change while the file is read counts as a change.
    if (read) *read = platform::StampOf(fileName);
    try {
        const int line = list.LoadFromFile(fileName);
        if (line > 0) {
            ask.Error(QString(), WithReason(SafeFormat(_("Error in line %u of file \"%s\"!"), {line, fileName}),
                                            list.LoadError().Reason));
            return false;
        }
    } catch (const std::exception& e) {
        // The catalogue's own message says what is wrong (a duplicate msgid names it).
        ask.Error(QString(), WithReason(SafeFormat(_("Error reading from file \"%s\"!"), {fileName}),
                                        QString::fromUtf8(e.what())));
        return false;
    }
    return true;
}

bool ChangePoFile(QString& current, const QString& chosen, TPoEntryList& list, TPrompter& ask,
                  platform::FileStamp* read) {
    // A missing file is reported without touching the catalogue, which keeps its name with it.
    if (QFileInfo(chosen).isFile()) current = chosen;
    return LoadPoFile(chosen, list, ask, read);
}

TImportCounts ImportTranslations(TPoEntryList& edited, const std::vector<const TPoEntryList*>& sources) {
    std::vector<TTranslationSource> offers;
    offers.reserve(sources.size());
    for (const TPoEntryList* source : sources) offers.emplace_back(*source);
    TImportCounts counts;
    for (TPoEntry* po = edited.FindFirst(); po; po = edited.FindNext(po)) {
        // A plural entry whose forms are all empty is as untranslated as an empty msgstr.
        if (po->IsHeader() || po->Block || !po->IsUntranslated()) continue;
        // The same msgid under another context may mean something else: only the same context counts,
        // unless the context only names the identifier.
        TTranslationSource::TMatch match;
        for (const TTranslationSource& offer : offers) {
            const TTranslationSource::TMatch m = offer.Find(*po);
            if (m.kind == TTranslationSource::mkIdentifier || m.kind == TTranslationSource::mkText) {
                match = m;
                break;
            }
            if (m.kind == TTranslationSource::mkOtherText && !match.entry) match = m;
        }
        if (!match.entry) continue;
        po->MsgStr = match.entry->MsgStr;
        // A guess stays a guess: an unreviewed translation must not be compiled as a final one, nor one
        // whose format letters the IDE found wrong, nor one made for another text.
        if (match.entry->Fuzzy || match.entry->Flags.contains(QStringLiteral("badformat")) ||
            match.kind == TTranslationSource::mkOtherText)
            po->Fuzzy = true;
        ++counts.Imported;
        if (match.kind != TTranslationSource::mkText) ++counts.ByIdentifier;
        if (match.kind == TTranslationSource::mkOtherText) ++counts.Guesses;
    }
    return counts;
}

int ImportTranslations(TPoEntryList& edited, const TPoEntryList& source) {
    return ImportTranslations(edited, std::vector<const TPoEntryList*>{&source}).Imported;
}

QString ImportCountsLine(const TImportCounts& counts) {
    if (counts.ByIdentifier == 0) return QString();
    return SafeFormat(_("%u of them found by their identifier, %u of these fuzzy: their text has changed"),
                      {counts.ByIdentifier, counts.Guesses});
}

bool SaveKeepingBackup(TPoEntryList& list, const QString& fileName, TPrompter& ask, platform::FileStamp* read) {
    if (list.InvalidBytes() &&
        !ask.Confirm(QString(),
                     SafeFormat(_("The file \"%s\" holds bytes that are not valid UTF-8; saving it "
                                  "replaces them.\r\nSave it anyway?"),
                                {fileName})))
        return false;
    return ReplaceKeepingBackup(
        fileName, fileName + kBakSuffix, read, true,
        [&](const TReplaceOptions& replace) { list.SaveToFile(fileName, true, replace); }, ask);
}

TImportOutcome ImportAndSave(TPoEntryList& edited, const TPoEntryList& source, const QString& edFile,
                             TCommandLog& log, TPrompter& ask, platform::FileStamp* read) {
    return ImportAndSave(edited, std::vector<const TPoEntryList*>{&source}, edFile, log, ask, read);
}

TImportOutcome ImportAndSave(TPoEntryList& edited, const std::vector<const TPoEntryList*>& sources,
                             const QString& edFile, TCommandLog& log, TPrompter& ask, platform::FileStamp* read) {
    TImportOutcome outcome;
    const TImportCounts counts = ImportTranslations(edited, sources);
    outcome.Imported = counts.Imported;

    outcome.Saved = SaveKeepingBackup(edited, edFile, ask, read);
    QString status = outcome.Saved
                         ? SafeFormat(NGetText("%u string imported", "%u strings imported", outcome.Imported),
                                      {outcome.Imported})
                         : SafeFormat(NGetText("%u string imported, but the file was not saved",
                                               "%u strings imported, but the file was not saved", outcome.Imported),
                                      {outcome.Imported});
    if (const QString found = ImportCountsLine(counts); !found.isEmpty()) status += QStringLiteral("; ") + found;
    log.Status(status);
    return outcome;
}
