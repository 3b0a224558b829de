// SPDX-License-Identifier: MIT
#pragma once
// The plural rule of a catalogue ("Plural-Forms: nplurals=N; plural=EXPRESSION;"), read and judged
// as msgfmt reads and judges it.
#include "common/PluralExpression.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <optional>
#include <vector>

// Which plural forms are used for many numbers, from the text that holds "nplurals=" and "plural="
// (a Plural-Forms value or the whole header). A form used for at least five of the numbers 0 to
// 1000 must keep every argument of msgid_plural.
class TPluralDistribution {
public:
    explicit TPluralDistribution(const QString& text);
    // The count and the expression were found, read and fit together: the distribution is known.
    bool Valid() const { return valid_; }
    bool NamesCount() const { return namesCount_; }
    bool NamesExpression() const { return namesExpression_; }
    // Why the rule is not valid, in the order msgfmt finds it; empty when it is valid or not given.
    const QStringList& Problems() const { return problems_; }
    int Forms() const { return forms_; }
    bool Often(int form) const {
        return valid_ && form >= 0 && form < int(often_.size()) && often_[size_t(form)];
    }
    // At most one of the numbers lo to hi takes this form (a message flagged "range: lo..hi").
    bool RareIn(int form, quint64 lo, quint64 hi) const;

private:
    std::shared_ptr<const TPluralExpression> expr_;
    bool valid_ = false;
    bool namesCount_ = false;
    bool namesExpression_ = false;
    int forms_ = 0;
    QStringList problems_;
    std::vector<bool> often_;
};
