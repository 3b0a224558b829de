// SPDX-License-Identifier: MIT
// The plural expression: parsed once into a tree, then evaluated for each number.
#include "common/PluralExpression.h"

#include <algorithm>
#include <climits>

namespace {

// Parses a plural expression by recursive descent into a flat vector of nodes and evaluates that
// tree for a given n. TParser appends children before their parent and hands the root's index to
// the constructor, which empties the vector when parsing failed; an empty vector is what marks an
// expression as not valid. Eval then walks down from the root, and a division by zero travels up
// as an empty result. Parsing and evaluation are both limited in depth, since both recurse.
enum class TOp { Number, Var, Not, Or, And, Eq, Ne, Lt, Le, Gt, Ge, Add, Sub, Mul, Div, Mod, Cond };

// Deeper trees are refused: evaluating them would exhaust the stack long before a real rule
// (a few levels) needs it.
constexpr int kMaxDepth = 200;

}  // namespace

// Children are indexes into the node vector, -1 for none; they stay right when the vector grows
// and moves its storage. A condition uses a for the test, b and c for its branches. A leaf has
// depth 1.
struct TPluralExpression::Node {
    TOp op;
    quint64 value = 0;
    int a = -1, b = -1, c = -1;
    int depth = 1;
};

namespace {

class TParser {
public:
    TParser(QStringView s, std::vector<TPluralExpression::Node>& nodes) : s_(s), nodes_(nodes) {}

    // The root node, or -1 when the text is not one expression up to its end.
    int Parse() {
        const int root = Cond();
        // Text left over makes the whole expression invalid: in "n 1" the parser stops before the
        // 1, which is not End.
        if (bad_ || Peek() != End) return -1;
        return root;
    }

private:
    static constexpr char16_t End = 0;

    // The next token's first character (End at ";", a line feed or the end), blanks skipped.
    char16_t Peek() {
        while (pos_ < s_.size() && (s_[pos_] == u' ' || s_[pos_] == u'\t')) ++pos_;
        if (pos_ >= s_.size()) return End;
        const char16_t c = s_[pos_].unicode();
        return c == u';' || c == u'\n' || c == 0 ? End : c;
    }
    bool Take(QStringView op) {
        // Called for its side effect of skipping blanks, so that the comparison starts at a token.
        Peek();
        if (!s_.sliced(pos_).startsWith(op)) return false;
        pos_ += op.size();
        return true;
    }
    int Make(TOp op, int a = -1, int b = -1, int c = -1, quint64 value = 0) {
        // The values follow the order of Node's fields: op, value, a, b, c, depth.
        TPluralExpression::Node node{op, value, a, b, c, 1};
        for (const int k : {a, b, c})
            if (k >= 0) node.depth = std::max(node.depth, nodes_[size_t(k)].depth + 1);
        // Needed besides nesting_, because a chain such as n+n+n grows in Binary's loop without
        // nesting: 200 operands reach depth 200, one more is refused.
        if (node.depth > kMaxDepth) bad_ = true;
        nodes_.push_back(node);
        return int(nodes_.size() - 1);
    }
    int Fail() {
        bad_ = true;
        return -1;
    }

    // Both branches are read by Cond again, so ?: groups to the right: "n==1 ? 0 : n==2 ? 1 : 2"
    // holds the second condition in its last branch. Error exits may leave nesting_ raised, as
    // bad_ has ended the parse by then.
    int Cond() {
        if (++nesting_ > kMaxDepth) return Fail();
        const int c = Binary(1);
        int result = c;
        if (!bad_ && Take(u"?")) {
            const int a = Cond();
            if (bad_ || !Take(u":")) return Fail();
            const int b = Cond();
            if (bad_) return -1;
            result = Make(TOp::Cond, c, a, b);
        }
        --nesting_;
        return result;
    }

    // The binary operator at the reading position with its precedence (1 lowest), not taken yet.
    struct TBinOp {
        TOp op;
        int prec;
        int length;
    };
    std::optional<TBinOp> PeekBinary() {
        const char16_t c = Peek();
        // The character directly behind, blanks not skipped: "< =" is not read as "<=".
        const QChar next = pos_ + 1 < s_.size() ? s_[pos_ + 1] : QChar();
        switch (c) {
            case u'|':
                // A single "|", "&" or "=" is no operator; it stays unread and makes the parse
                // fail later.
                return next == u'|' ? std::optional<TBinOp>({TOp::Or, 1, 2}) : std::nullopt;
            case u'&':
                return next == u'&' ? std::optional<TBinOp>({TOp::And, 2, 2}) : std::nullopt;
            case u'=':
                return next == u'=' ? std::optional<TBinOp>({TOp::Eq, 3, 2}) : std::nullopt;
            case u'!':
                return next == u'=' ? std::optional<TBinOp>({TOp::Ne, 3, 2}) : std::nullopt;
            case u'<':
                return next == u'=' ? TBinOp{TOp::Le, 4, 2} : TBinOp{TOp::Lt, 4, 1};
            case u'>':
                return next == u'=' ? TBinOp{TOp::Ge, 4, 2} : TBinOp{TOp::Gt, 4, 1};
            case u'+':
                return TBinOp{TOp::Add, 5, 1};
            case u'-':
                return TBinOp{TOp::Sub, 5, 1};
            case u'*':
                return TBinOp{TOp::Mul, 6, 1};
            case u'/':
                return TBinOp{TOp::Div, 6, 1};
            case u'%':
                return TBinOp{TOp::Mod, 6, 1};
            default:
                return std::nullopt;
        }
    }

    // Every binary operator is left-associative; precedence climbing from minPrec up.
    int Binary(int minPrec) {
        int left = Unary();
        while (!bad_) {
            const std::optional<TBinOp> op = PeekBinary();
            // An operator that binds too weakly is left in place for the calling Binary to take.
            if (!op || op->prec < minPrec) break;
            pos_ += op->length;
            // One level higher keeps equal operators out of the right side: "10-3-2" becomes
            // (10-3)-2, which is 5, and not 10-(3-2).
            const int right = Binary(op->prec + 1);
            if (bad_) return -1;
            left = Make(op->op, left, right);
        }
        return bad_ ? -1 : left;
    }

    int Unary() {
        // "!" binds tighter than any binary operator, so "!n==1" compares !n with 1. There is no
        // sign operator: "-1" ends in Primary's failure.
        if (Peek() == u'!' && !(pos_ + 1 < s_.size() && s_[pos_ + 1] == u'=')) {
            ++pos_;
            if (++nesting_ > kMaxDepth) return Fail();
            const int a = Unary();
            --nesting_;
            return bad_ ? -1 : Make(TOp::Not, a);
        }
        return Primary();
    }

    int Primary() {
        const char16_t c = Peek();
        if (c == u'n') {
            ++pos_;
            return Make(TOp::Var);
        }
        if (c >= u'0' && c <= u'9') {
            quint64 v = 0;  // wraps as msgfmt's unsigned long does
            while (pos_ < s_.size() && s_[pos_] >= u'0' && s_[pos_] <= u'9')
                v = v * 10 + quint64(s_[pos_++].unicode() - u'0');
            return Make(TOp::Number, -1, -1, -1, v);
        }
        if (c == u'(') {
            ++pos_;
            const int inner = Cond();
            if (bad_ || !Take(u")")) return Fail();
            // Parentheses add no node of their own; they have done their work by steering the
            // parse.
            return inner;
        }
        // Also reached when an operand is missing or the text is empty.
        return Fail();
    }

    QStringView s_;
    std::vector<TPluralExpression::Node>& nodes_;
    qsizetype pos_ = 0;
    int nesting_ = 0;
    // Once set it stays set, and the callers unwind without building further on the result.
    bool bad_ = false;
};

}  // namespace

TPluralExpression::TPluralExpression(QStringView text) {
    TParser parser(text, nodes_);
    root_ = parser.Parse();
    // A failed parse may leave nodes behind, and Valid looks only at whether there are any.
    if (root_ < 0) nodes_.clear();
}

// Defaulted here, where Node is complete, because the header only declares it and the vector needs
// its full type.
TPluralExpression::~TPluralExpression() = default;
TPluralExpression::TPluralExpression(TPluralExpression&&) noexcept = default;
TPluralExpression& TPluralExpression::operator=(TPluralExpression&&) noexcept = default;

std::optional<quint64> TPluralExpression::Eval(quint64 n) const {
    if (!Valid()) return std::nullopt;
    return Eval(root_, n);
}

std::optional<quint64> TPluralExpression::Eval(int index, quint64 n) const {
    const Node& node = nodes_[size_t(index)];
    switch (node.op) {
        case TOp::Number:
            return node.value;
        case TOp::Var:
            return n;
        case TOp::Not: {
            const auto a = Eval(node.a, n);
            if (!a) return a;
            return quint64(*a == 0);
        }
        case TOp::Cond: {
            const auto c = Eval(node.a, n);
            if (!c) return c;
            // Just the chosen branch is evaluated: "n ? 10/n : 0" gives 0 for n = 0 and no
            // division takes place.
            return Eval(*c ? node.b : node.c, n);
        }
        case TOp::Or:
        case TOp::And: {
            const auto a = Eval(node.a, n);
            if (!a) return a;
            // The left side settles it when it is nonzero for || or zero for &&; the result is 1
            // or 0, as in C.
            if ((*a != 0) == (node.op == TOp::Or)) return quint64(*a != 0);
            const auto b = Eval(node.b, n);
            if (!b) return b;
            return quint64(*b != 0);
        }
        default:
            break;
    }
    const auto a = Eval(node.a, n);
    if (!a) return a;
    const auto b = Eval(node.b, n);
    if (!b) return b;
    const quint64 x = *a, y = *b;
    switch (node.op) {
        case TOp::Eq:
            return quint64(x == y);
        case TOp::Ne:
            return quint64(x != y);
        case TOp::Lt:
            return quint64(x < y);
        case TOp::Le:
            return quint64(x <= y);
        case TOp::Gt:
            return quint64(x > y);
        case TOp::Ge:
            return quint64(x >= y);
        case TOp::Add:
            return x + y;
        case TOp::Sub:
            // Unsigned, so it wraps: for n = 0, n-1 is the largest 64-bit value and "n-1>5" is
            // true.
            return x - y;
        case TOp::Mul:
            return x * y;
        case TOp::Div:
            if (y == 0) return std::nullopt;
            return x / y;
        case TOp::Mod:
            if (y == 0) return std::nullopt;
            return x % y;
        default:
            return std::nullopt;
    }
}

