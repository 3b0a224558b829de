// SPDX-License-Identifier: MIT
// Which plural forms a catalogue's rule uses for many numbers, as msgfmt judges them.
#include "po/PoPlural.h"

#include "common/StringUtils.h"
#include "common/Translate.h"

#include <climits>

namespace {

constexpr quint64 kLastNumber = 1000;  // msgfmt looks at the numbers 0 to 1000
constexpr int kOften = 5;

// How often each form serves the numbers lo to hi (at most 1001 of them, as msgfmt counts).
std::vector<int> Uses(const TPluralExpression& e, int forms, quint64 lo, quint64 hi) {
    std::vector<int> uses(size_t(forms), 0);
    if (hi - lo > kLastNumber) hi = lo + kLastNumber;
    for (quint64 n = lo; n <= hi; ++n) {
        const std::optional<quint64> form = e.Eval(n);
        if (form && *form < quint64(forms)) ++uses[size_t(*form)];
    }
    return uses;
}

}  // namespace

TPluralDistribution::TPluralDistribution(const QString& text) {
    // Found anywhere in the text, as msgfmt looks for them in the header.
    const qsizetype plural = text.indexOf(QLatin1String("plural="));
    const qsizetype nplurals = text.indexOf(QLatin1String("nplurals="));
    namesCount_ = nplurals >= 0;
    namesExpression_ = plural >= 0;
    if (!namesCount_ || !namesExpression_) return;
    qsizetype i = nplurals + 9;
    while (i < text.size() && QStringView(u" \t\n\v\f\r").contains(text[i])) ++i;
    quint64 count = 0;
    bool number = false;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        number = true;
        count = count > (ULLONG_MAX - 9) / 10 ? ULLONG_MAX : count * 10 + quint64(text[i].unicode() - u'0');
    }
    if (!number) problems_ << _("the header's \"nplurals=\" is not followed by a number");
    expr_ = std::make_shared<const TPluralExpression>(QStringView(text).sliced(plural + 7));
    if (!expr_->Valid()) problems_ << _("the header's plural expression is not valid");
    if (!problems_.isEmpty()) return;
    for (quint64 n = 0; n <= kLastNumber; ++n) {
        const std::optional<quint64> form = expr_->Eval(n);
        QString problem;
        if (!form)
            problem = SafeFormat(_("the plural expression divides by zero for n = %s"), {QString::number(n)});
        else if (*form > quint64(LLONG_MAX))
            problem = SafeFormat(_("the plural expression gives a negative value for n = %s"), {QString::number(n)});
        else if (*form >= count)
            problem = SafeFormat(_("the plural expression gives form %s for n = %s, but nplurals is %s"),
                                 {QString::number(*form), QString::number(n), QString::number(count)});
        if (!problem.isEmpty()) {
            problems_ << problem;
            return;
        }
    }
    forms_ = int(count);  // at most 1001 distinct values passed: count fits when it exceeds them
    if (count > quint64(INT_MAX)) forms_ = INT_MAX;
    // A count beyond 100 is nonsense to msgfmt: it keeps no distribution, so no form is "often".
    if (count <= 100) {
        const std::vector<int> uses = Uses(*expr_, forms_, 0, kLastNumber);
        often_.resize(size_t(forms_));
        for (int k = 0; k < forms_; ++k) often_[size_t(k)] = uses[size_t(k)] >= kOften;
    }
    valid_ = true;
}

bool TPluralDistribution::RareIn(int form, quint64 lo, quint64 hi) const {
    if (!valid_ || form < 0 || form >= int(often_.size()) || lo > hi) return false;
    return Uses(*expr_, int(often_.size()), lo, hi)[size_t(form)] <= 1;
}
