// SPDX-License-Identifier: MIT
#include "tools/gleaner/GleanerCore.h"

#include "common/BackupReplace.h"
#include "common/StringUtils.h"
#include "common/Translate.h"

#include <QFileInfo>
#include <exception>

namespace {

const QString kBakSuffix = QStringLiteral(".bak");

}  // namespace

bool LoadPoFile(const QString& fileName, TPoEntryList& list, TPrompter& ask, platform::FileStamp* read) {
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

int ImportTranslations(TPoEntryList& edited, const TPoEntryList& source) {
    int count = 0;
    for (TPoEntry* po = edited.FindFirst(); po; po = edited.FindNext(po)) {
        // A plural entry whose forms are all empty is as untranslated as an empty msgstr.
        if (po->IsHeader() || po->Block || !po->IsUntranslated()) continue;
        // The same msgid under another context may mean something else: only the same context counts.
        const TPoEntry* found = source.FindEntry(po->MsgCtxt, po->MsgId);
        // Only a text counts: an empty match gives the entry nothing.
        if (!found || found->IsUntranslated()) continue;
        po->MsgStr = found->MsgStr;
        // A guess stays a guess: an unreviewed translation must not be compiled as a final one.
        if (found->Fuzzy) po->Fuzzy = true;
        ++count;
    }
    return count;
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
    TImportOutcome outcome;
    outcome.Imported = ImportTranslations(edited, source);
    outcome.Saved = SaveKeepingBackup(edited, edFile, ask, read);
    log.Status(outcome.Saved
                   ? SafeFormat(_("%u strings imported"), {outcome.Imported})
                   : SafeFormat(_("%u strings imported, but the file was not saved"), {outcome.Imported}));
    return outcome;
}
