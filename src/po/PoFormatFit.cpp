// SPDX-License-Identifier: MIT
#include "po/PoFormatFit.h"

#include "po/PoEntryState.h"

TFormatJudge::TFormatJudge(const QString& pluralForms)
    : plurals_(pluralForms), distribution_(plurals_.Valid()) {}

bool TFormatJudge::Checked(const TPoEntry& e) {
    return EntryState(e) == TEntryState::Translated;
}

void TFormatJudge::Consider(const TPoEntry& e) {
    // Forms are separated by NUL, so a msgstr with two NULs counts as three forms. Against a
    // header that names two, this clears the flag, and nothing sets it again for later entries.
    if (distribution_ && Checked(e) && e.MsgId.contains(QChar(0)) &&
        e.MsgStr.count(QChar(0)) + 1 != plurals_.Forms())
        distribution_ = false;
}

std::vector<TFormatProblem> TFormatJudge::Problems(const TPoEntry& e) const {
    if (!Checked(e)) return {};
    return CheckEntryFormats(e.Flags, e.MsgId, e.MsgStr, distribution_ ? &plurals_ : nullptr);
}
