// SPDX-License-Identifier: MIT
// The engine's seams to the exclusion rules, the ignore list and the form scanner.
#include "common/StringUtils.h"
#include "common/Translate.h"
#include "extract/ExcludeRules.h"
#include "extract/IgnoreDetector.h"
#include "extract/XGetText.h"

void TXGetText::LoadExcludeRules() {
    LoadExcludeRulesFile(*Excludes, BaseDirectory, OnProgress, OnWarning);
}

void TXGetText::HandleIgnores() {
    TXGTDomain& d = DomainByName(defaultDomain);
    if (UpdateIgnore) {
        for (const TXGTDomain::Item& item : d.order) {
            if (TPoEntry* known = ignorelist.FindEntry(item.entry->MsgId)) {
                // References and extracted comments are refreshed; the reason and other translator comments
                // stay.
                known->AutoCommentList = item.entry->AutoCommentList;
                continue;
            }
            TPoEntry copy;
            copy.Assign(*item.entry);
            const TXGTDomain::Facts facts = d.facts.value(item.entry);
            const bool componentName = facts.uses > 0 && facts.componentNames == facts.uses;
            if (!LooksTranslatable(copy, IgnoreMarkers.get(), componentName)) ignorelist.AddEntry(copy);
        }
    }
    if (UseIgnoreFile) {
        for (auto at = d.order.size(); at-- > 0;)
            if (ignorelist.FindEntry(d.order[at].entry->MsgId))
                d.order.erase(d.order.begin() + qsizetype(at));
    }
}
