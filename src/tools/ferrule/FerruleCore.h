// SPDX-License-Identifier: MIT
#pragma once
// Ferrule's work without a window: the translations of a PO file made from a Sifter unit, written
// back as CustomMessages lines of an installer script in the order of the unit's lines.
#include "common/CommandIo.h"
#include "po/PoParser.h"

#include <QList>
#include <QString>
#include <QStringList>

// One place an entry was found in the unit: its line number and the resource string's name.
struct TMessageRef {
    int Number = 0;
    QString Name;
};
// Every usable place of Po. The extraction appends, for each place, the comment lines and then
// the reference "#: file:line"; each reference thus goes with the name in the "#." lines before
// it. A reference that holds no single line number, and a place without a "#." line holding a
// colon, are passed over.
QList<TMessageRef> MessageRefs(const TPoEntry& po);

// The script lines of List ("ID.Name=translation", empty for fuzzy and untranslated entries)
// ordered by line number, then by text ignoring case, lines equal in both given once. Obsolete
// messages give none.
// A translation's line breaks become the installer's "%n"; LineBreaks counts those translations.
QStringList IssLines(const TPoEntryList& list, const QString& langId, int& lineBreaks);

// The name of the folder that holds FileName ("de" for .../de/app.po).
QString FolderName(const QString& fileName);
// FolderName when it is a language code ("de", "pt_BR", "sr@latin"), else "".
QString LanguageOfFile(const QString& fileName);
// PoFile with its folder's name NewId when that name is OldId (exactly), else PoFile unchanged.
QString SwitchLanguage(const QString& poFile, const QString& oldId, const QString& newId);

// Reads PoFile into List: a missing file is told as "File not found: %s", a malformed one as
// "Error in line %u of po file!" followed by the file's name; both through Ask, giving False.
bool LoadFerrulePo(const QString& poFile, TPoEntryList& list, TPrompter& ask);

// The output name proposed for PoFile: its file name with the extension ".txt".
QString DefaultOutName(const QString& poFile);
// OutName in the folder of PoFile (a full path stands for itself), with ".txt" appended unless
// it already ends in ".txt" (ignoring case). An empty OutName stands for DefaultOutName(PoFile).
QString OutputFileName(const QString& poFile, const QString& outName);
// PoFile with its extension replaced by "~" and the output file's extension (app.~txt).
QString BackupFileName(const QString& poFile, const QString& outFile);

struct TFerruleOutcome {
    int Count = 0;
    int LineBreaks = 0;
    QString OutFile;
    bool Written = false;
    bool UpToDate = false;  // the output already held these bytes and was left as it was
};

// The conversion: reads PoFile afresh into List, writes the lines beside the output file, keeps
// the previous output as the backup, renames the new one into place and only then reports the
// status line. LangId is taken without blanks at its ends. Failures go to Ask; the status line
// is then left as it was. Without WriteWhenEmpty a conversion that finds no line writes nothing
// and says so in the status line. An output that already holds the new bytes is left as it was,
// its backup too, and the status line says it is up to date.
TFerruleOutcome ConvertPoFile(const QString& poFile, const QString& langId, const QString& outName,
                              TPoEntryList& list, TCommandLog& log, TPrompter& ask, bool writeWhenEmpty = true);
