// SPDX-License-Identifier: MIT
#pragma once
// Whether translations still fit the format strings of their msgids, judged for a whole catalogue
// as msgfmt -c judges it. The merge (which marks misfits fuzzy) and the check (which reports them)
// both ask here, so that a file the one passes the other passes too.
#include "po/PoFormat.h"
#include "po/PoParser.h"

#include <vector>

class TFormatJudge {
public:
    // pluralForms: the catalogue header's "Plural-Forms:" value.
    explicit TFormatJudge(const QString& pluralForms);
    // The entries msgfmt checks: translated messages that are not fuzzy.
    static bool Checked(const TPoEntry& e);
    // Every entry of the catalogue goes through here before any is judged: one checked plural
    // message with another number of forms than the header names makes msgfmt give up the
    // distribution of the forms for the whole file, and then every plural form is judged leniently.
    void Consider(const TPoEntry& e);
    // What msgfmt -c reports about the entry's format strings, for every format kind its flags name;
    // nothing for an entry that is not checked.
    std::vector<TFormatProblem> Problems(const TPoEntry& e) const;
    bool Fits(const TPoEntry& e) const { return Problems(e).empty(); }

private:
    TPluralDistribution plurals_;
    bool distribution_;
};
