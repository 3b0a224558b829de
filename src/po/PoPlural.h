// SPDX-License-Identifier: MIT
#pragma once
// The plural rule of a catalogue ("Plural-Forms: nplurals=N; plural=EXPRESSION;"), read and judged
// as msgfmt reads and judges it: the expression is C over unsigned long numbers and n, evaluated
// only where C evaluates it (the branch of ?: taken, the right side of && and || when needed).
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <optional>
#include <vector>

class TPluralExpression {
public:
    // Reads text up to ";", a line feed or its end; blanks and tabs may stand between tokens.
    explicit TPluralExpression(QStringView text);
    ~TPluralExpression();
    TPluralExpression(TPluralExpression&&) noexcept;
    TPluralExpression& operator=(TPluralExpression&&) noexcept;

    bool Valid() const { return !nodes_.empty(); }
    // The value for n; none when the evaluation divides by zero (or the expression is not valid).
    std::optional<quint64> Eval(quint64 n) const;

    struct Node;

private:
    std::optional<quint64> Eval(int node, quint64 n) const;
    std::vector<Node> nodes_;
    int root_ = -1;
};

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
