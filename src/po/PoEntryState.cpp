// SPDX-License-Identifier: MIT
#include "po/PoEntryState.h"

TEntryState EntryState(const TPoEntry& entry) {
    if (entry.IsHeader() || entry.Block) return TEntryState::NoMessage;
    // msgfmt looks at the first form only: a plural entry whose msgstr[0] is empty is not compiled,
    // whatever the other forms hold.
    if (entry.MsgStr.isEmpty() || entry.MsgStr.front() == QChar(0)) return TEntryState::Untranslated;
    return entry.Fuzzy ? TEntryState::Fuzzy : TEntryState::Translated;
}
