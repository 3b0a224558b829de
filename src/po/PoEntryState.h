// SPDX-License-Identifier: MIT
#pragma once
// What a message of a catalogue counts as, the way msgfmt counts it and the runtime uses it: the
// one rule behind the statistics, the completion bars, the incomplete mark and which entries the
// checks look at.
#include "po/PoParser.h"

enum class TEntryState {
    NoMessage,     // the header or a block (obsolete entry, stray comments): counted nowhere
    Translated,    // not fuzzy, with a first form: compiled and used
    Fuzzy,         // fuzzy, with a first form: left out of the compiled catalogue until revised
    Untranslated,  // an empty first form (fuzzy or not): the runtime shows the msgid
};

TEntryState EntryState(const TPoEntry& entry);
