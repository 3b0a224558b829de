// SPDX-License-Identifier: MIT
#pragma once
// Counts of one translation file, shared by the statistics dialog and `wordmill-cli stats`.
#include "po/PoParser.h"

#include <QList>
#include <QPair>
#include <QString>
#include <functional>

// Each counted entry is in exactly one of Translated, Fuzzy and Untranslated (see EntryState).
struct TPoStatistics {
    int Entries = 0;
    int Translated = 0;    // compiled and used: not fuzzy, with a translation
    int Untranslated = 0;  // no translation, fuzzy or not
    int Fuzzy = 0;         // a translation marked fuzzy: "Needs revision"
    qint64 IdChars = 0;
    qint64 StrChars = 0;
    // Non-empty header fields in their fixed order: name (colon included) and value.
    QList<QPair<QString, QString>> HeaderRows;

    // Untranslated or fuzzy entries remain.
    bool InComplete() const { return Untranslated > 0 || Fuzzy > 0; }
};

// Adds one entry to the counts: the header and obsolete blocks count for nothing.
void CountEntry(const TPoEntry& entry, TPoStatistics& stats);
// Counts a loaded catalogue.
TPoStatistics CountStatistics(const TPoEntryList& list);

// Share of part in whole as a whole percentage, halves to the even neighbour; 0 for an empty whole.
int StatPercent(int part, int whole);

// The label texts: "1 (12%)" and the two character lines.
QString StatCountText(int part, int whole);
QString StatCharsText(const TPoStatistics& stats);

// Reads a file for the statistics; on failure throws EStatError with the message to show.
struct EStatError : std::runtime_error {
    explicit EStatError(const QString& message) : std::runtime_error(message.toStdString()), Message(message) {}
    QString Message;
};
TPoStatistics ReadStatistics(TPoEntryList& list, const QString& poFileName);
// The same without keeping the catalogue: the entries are counted as they are read, and each is
// handed to Each as well (rarely an entry twice, when the file is read again as a catalogue).
TPoStatistics ReadStatistics(const QString& poFileName, const std::function<void(const TPoEntry&)>& each = {});
