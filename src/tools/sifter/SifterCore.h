// SPDX-License-Identifier: MIT
#pragma once
// Sifter's work without a window: the messages of one language from the CustomMessages of an
// installer script, written as a Pascal unit of resource strings, one per line.
#include "common/CommandIo.h"

#include <QList>
#include <QString>

class TIssScript;

struct TIssMessage {
    QString Name;  // without the language prefix
    QString Text;
};

// The messages of LangId (taken as typed; "de" takes de.X and DE.X) in file order. A name that
// occurs more than once yields the value of its first occurrence every time.
QList<TIssMessage> LanguageMessages(const TIssScript& script, const QString& langId);
// The prefixes of the script's CustomMessages ("de" of "de.Hello"), each once (ignoring case), in
// file order.
QStringList ScriptLanguages(const TIssScript& script);

// The unit: header, one resource string per line (apostrophes doubled), footer; lines end in CR LF.
QString PascalUnitText(const QString& unitName, const QList<TIssMessage>& messages);

// The name the unit gets when none is given: the script's file name with the extension ".pas".
QString DefaultPasName(const QString& issName);
// The unit file: PasName (the script's name when empty) in the script's folder, with the
// extension ".pas"; a full path in PasName stands for itself.
QString UnitFileName(const QString& issName, const QString& pasName);

// The unit's bytes: UTF-8 with a byte order mark when Utf8Unit asks for it (a project whose sources
// are UTF-8 would read the ANSI bytes wrong) or when the ANSI code page lacks a character, else the
// ANSI code page. Utf8 tells which.
QByteArray EncodeUnit(const QString& text, bool utf8Unit, bool& utf8);

struct TSifterOutcome {
    int Count = 0;
    QString UnitFile;
    bool Utf8 = false;
    bool Written = false;
    bool UpToDate = false;  // the unit already held these bytes and was left as it was
};

// The extraction: reads IssName afresh, writes the unit beside its final name and renames it
// into place, and reports the result as the status line. Failures to read or write go to Ask.
// A unit that already holds the new bytes is left as it was; the status line says it is up to date.
TSifterOutcome ExtractMessages(const QString& issName, const QString& langId, const QString& pasName,
                               bool utf8Unit, TCommandLog& log, TPrompter& ask);
