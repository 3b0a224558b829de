// SPDX-License-Identifier: MIT
#pragma once
// Gleaner's work without a window: load the edited and the import catalogue, copy translations
// into the untranslated entries, and save the edited file keeping its previous version.
#include "common/CommandIo.h"
#include "platform/FileSystem.h"
#include "po/PoParser.h"

#include <QString>
#include <vector>

// Loads one catalogue; problems are shown through Ask and give False. A missing file leaves List
// untouched; a malformed or unreadable one leaves it not loaded. Read, when given, receives the
// version of the file that was read, for SaveKeepingBackup.
bool LoadPoFile(const QString& fileName, TPoEntryList& list, TPrompter& ask, platform::FileStamp* read = nullptr);

// Makes Chosen the current file of List and loads it. A file that does not exist is reported and
// Current keeps the earlier name, so that name and catalogue always belong together.
bool ChangePoFile(QString& current, const QString& chosen, TPoEntryList& list, TPrompter& ask,
                  platform::FileStamp* read = nullptr);

struct TImportCounts {
    int Imported = 0;      // entries that got a text
    int ByIdentifier = 0;  // of them, found by their identifier
    int Guesses = 0;       // of them, found by an identifier whose text has changed since: fuzzy
};

// Fills every untranslated entry of Edited with the translation Sources offer (TTranslationSource:
// by identifier, then by context and msgid), the first source that has the same text winning, else
// the first that has the identifier under another text. A fuzzy or badformat translation, or one of
// a changed text, makes the edited entry fuzzy.
TImportCounts ImportTranslations(TPoEntryList& edited, const std::vector<const TPoEntryList*>& sources);
int ImportTranslations(TPoEntryList& edited, const TPoEntryList& source);

// Writes List beside FileName and replaces FileName by it in one rename, keeping the previous
// version as FileName + ".bak". Every failure is reported through Ask and gives False; FileName and
// its previous version are never lost. A file changed since the version Read, or one without any
// write bit, is not replaced; after a save Read is the version written. A catalogue read with
// bytes that are not valid UTF-8 is only saved when Ask confirms it.
bool SaveKeepingBackup(TPoEntryList& list, const QString& fileName, TPrompter& ask,
                       platform::FileStamp* read = nullptr);

struct TImportOutcome {
    int Imported = 0;
    bool Saved = false;
};

// The import button: import, save, and the status line.
TImportOutcome ImportAndSave(TPoEntryList& edited, const TPoEntryList& source, const QString& edFile,
                             TCommandLog& log, TPrompter& ask, platform::FileStamp* read = nullptr);
TImportOutcome ImportAndSave(TPoEntryList& edited, const std::vector<const TPoEntryList*>& sources,
                             const QString& edFile, TCommandLog& log, TPrompter& ask,
                             platform::FileStamp* read = nullptr);
// What the status adds about how the translations were found; empty when all by their text.
QString ImportCountsLine(const TImportCounts& counts);
