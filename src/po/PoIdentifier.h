// SPDX-License-Identifier: MIT
#pragma once
// Identifiers of entries. The Lazarus IDE keys its catalogues by the name a program looks a string up
// by ("unit.identifier", "tform1.button1.caption", lower case): it writes that name as a reference
// without a line number, and gives a text that occurs under several names the name as its context.
// The extraction writes the same reference beside the file and line, so that translations are found
// by name first wherever they are taken from another catalogue.
#include "po/PoParser.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

// Whether one reference (a word of a "#:" line) is an identifier: dotted Pascal names, item indexes
// in brackets, and no line number.
bool IsIdentifierReference(QStringView reference);

// The identifiers of an entry, lower case, each once, in the order of its "#:" lines.
QStringList EntryIdentifiers(const TPoEntry& entry);

// The entry's context only tells one text apart under several identifiers: it equals one of them
// (ignoring case: the IDE writes contexts in upper case in its templates).
bool ContextIsIdentifier(const TPoEntry& entry);

// The context under which an entry's msgid is looked up: none when the context only names the
// identifier, else its own.
TPoContext TextContext(const TPoEntry& entry);

// What a catalogue offers another one: its translated messages by identifier, and by context and
// msgid (an entry whose context is its identifier answering for its msgid without context too).
class TTranslationSource {
public:
    explicit TTranslationSource(const TPoEntryList& list);

    enum TMatchKind {
        mkNone,
        mkIdentifier,  // same identifier, same text
        mkText,        // same context and msgid
        mkOtherText,   // same identifier, but the text changed since: a guess
    };
    struct TMatch {
        const TPoEntry* entry = nullptr;
        TMatchKind kind = mkNone;
    };
    // The translated entry for Target: by an identifier of Target with the same msgid, then by its
    // msgid, then by an identifier whose msgid differs. Plural and singular entries never match.
    TMatch Find(const TPoEntry& target) const;
    // The first and the last of these steps alone (mkIdentifier, mkOtherText or mkNone), for a caller
    // that looks texts up its own way in between, as the merge does.
    TMatch FindByIdentifier(const TPoEntry& target) const;

private:
    const TPoEntryList& list_;
    QHash<QString, const TPoEntry*> byIdentifier_;
    QHash<QString, const TPoEntry*> byTextOfIdentified_;  // msgid of entries whose context names them
};
