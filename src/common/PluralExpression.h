// SPDX-License-Identifier: MIT
#pragma once
// A plural expression of a catalogue ("plural=EXPRESSION;"), read as msgfmt and the gettext runtime
// read it: C over unsigned long numbers and n, evaluated only where C evaluates it (the branch of ?:
// taken, the right side of && and || when needed). The catalogues' checks and the suite's own
// interface translation both choose forms by it.
#include <QStringView>
#include <QtGlobal>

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
