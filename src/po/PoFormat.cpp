// SPDX-License-Identifier: MIT
// Format strings: the parsers, the comparison of a msgid with its translation, and the plural
// distribution that decides how strictly a plural form is compared.
#include "po/PoFormat.h"

#include "common/StringUtils.h"
#include "common/Translate.h"

#include <algorithm>

namespace {

// What went wrong while a string was parsed; the message is built by the caller that wants it.
struct TParseError {
    // Merge reports Incompatible for Pascal and C. Mixed, Ignored, the Zero kinds and BadMacro
    // come from ParseC, MixedNamed and IncompatibleNamed from ParsePython, the four variable kinds
    // from ParseShell, and those from FieldStart on from TBraceParser. A new kind needs its text
    // in ReasonText.
    enum Kind {
        EndInDirective,
        BadConversion,
        Incompatible,
        Mixed,
        Ignored,
        ZeroNumber,
        ZeroWidthNumber,
        ZeroPrecisionNumber,
        BadMacro,
        MixedNamed,
        IncompatibleNamed,
        NonAsciiVariable,
        ShellSyntax,
        ContextDependentVariable,
        EmptyVariable,
        FieldStart,
        GetattrStart,
        GetitemStart,
        NoNesting,
        UnterminatedField
    } kind;
    // For Ignored this is the argument the string does refer to, and b the lower one it skips.
    quint32 a = 0;  // directive or argument number
    // For FieldStart, GetattrStart and GetitemStart it is one UTF-8 byte, and 0 stands for the end
    // of the string.
    quint32 b = 0;  // the ignored argument, the conversion character
    // UTF-8 bytes, as the named arguments are kept; ReasonText turns them back into text.
    QByteArray name = {};  // the argument named in incompatible ways
};

// Turns the recorded error into a translated sentence. ParseFormat calls it only when its caller
// asked for a reason, so parsing just to learn whether a string is valid costs no translation or
// formatting.
QString ReasonText(const TParseError& e) {
    switch (e.kind) {
        case TParseError::EndInDirective:
            return _("The string ends in the middle of a directive.");
        case TParseError::BadConversion:
            // Only printable ASCII is quoted in the message. A control character or a letter
            // outside ASCII gets the wording without the character.
            if (e.b >= 0x20 && e.b < 0x7F)
                return SafeFormat(
                    _("In the directive number %u, the character '%s' is not a valid conversion specifier."),
                    {e.a, QString(QChar(char16_t(e.b)))});
            return SafeFormat(_("The character that terminates the directive number %u is not a valid "
                                "conversion specifier."),
                              {e.a});
        case TParseError::Incompatible:
            return SafeFormat(_("The string refers to argument number %u in incompatible ways."), {e.a});
        case TParseError::Mixed:
            return _(
                "The string refers to arguments both through absolute argument numbers and through "
                "unnumbered "
                "argument specifications.");
        case TParseError::Ignored:
            return SafeFormat(_("The string refers to argument number %u but ignores argument number %u."),
                              {e.a, e.b});
        case TParseError::ZeroNumber:
            return SafeFormat(
                _("In the directive number %u, the argument number 0 is not a positive integer."), {e.a});
        case TParseError::ZeroWidthNumber:
            return SafeFormat(
                _("In the directive number %u, the width's argument number 0 is not a positive integer."),
                {e.a});
        case TParseError::ZeroPrecisionNumber:
            return SafeFormat(
                _("In the directive number %u, the precision's argument number 0 is not a positive integer."),
                {e.a});
        case TParseError::BadMacro:
            return SafeFormat(
                _("In the directive number %u, the token after '<' is not the name of a format specifier "
                  "macro. The valid macro names are listed in ISO C 99 section 7.8.1."),
                {e.a});
        case TParseError::MixedNamed:
            return _("The string refers to arguments both through argument names and through unnamed argument "
                     "specifications.");
        case TParseError::IncompatibleNamed:
            return SafeFormat(_("The string refers to the argument named '%s' in incompatible ways."),
                              {QString::fromUtf8(e.name)});
        case TParseError::NonAsciiVariable:
            return _("The string refers to a shell variable with a non-ASCII name.");
        case TParseError::ShellSyntax:
            return _("The string refers to a shell variable with complex shell brace syntax. This syntax is "
                     "unsupported here due to security reasons.");
        case TParseError::ContextDependentVariable:
            return _("The string refers to a shell variable whose value may be different inside shell functions.");
        case TParseError::EmptyVariable:
            return _("The string refers to a shell variable with an empty name.");
        case TParseError::FieldStart:
        case TParseError::GetattrStart:
        case TParseError::GetitemStart: {
            // The three kinds share the arguments and differ only in the sentence. When b is 0,
            // the field broke off at the end of the string, and the text is cut right after its
            // first quotation mark.
            const QString text = SafeFormat(
                e.kind == TParseError::FieldStart     ? _("In the directive number %u, '%s' cannot start a field name.")
                : e.kind == TParseError::GetattrStart ? _("In the directive number %u, '%s' cannot start a getattr argument.")
                                                      : _("In the directive number %u, '%s' cannot start a getitem argument."),
                // A byte of a longer character comes out of msgfmt alone, no character of its own.
                {e.a, e.b < 0x80 ? QString(QChar(char16_t(e.b))) : QString(QChar::ReplacementCharacter)});
            // msgfmt's message stops where it would print the end of the string as the character.
            return e.b == 0 ? text.left(text.indexOf(u'\'') + 1) : text;
        }
        case TParseError::NoNesting:
            return SafeFormat(_("In the directive number %u, no more nesting is allowed in a format specifier."), {e.a});
        case TParseError::UnterminatedField:
            return SafeFormat(_("In the directive number %u, there is an unterminated format directive."), {e.a});
    }
    return QString();
}

// ASCII digits only. QChar::isDigit would also accept the digits of other scripts, which
// ReadNumber could not turn into a value by subtracting '0'.
bool IsDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// Decimal digits from i on, wrapping as an unsigned 32-bit number does.
quint32 ReadNumber(QStringView s, qsizetype& i) {
    // Leaves i on the first character that is no digit. From the start of "12:d" it returns 12
    // with i at the colon. Without a digit it returns 0 and i stays, so callers test IsDigit first
    // where 0 has a meaning of its own.
    quint32 n = 0;
    while (i < s.size() && IsDigit(s[i])) n = n * 10 + quint32(s[i++].unicode() - u'0');
    return n;
}

// Sorts the arguments by number and keeps one per number; a number used with two types is an error.
std::optional<TParseError> Merge(std::vector<TFormatArg>& args, bool (*fits)(quint32, quint32)) {
    // Sorting brings equal numbers together, so one look at the last kept argument is enough to
    // find a repeat. {2 string, 1 integer, 2 string} becomes {1 integer, 2 string}. The walks in
    // CompareFormats rely on this order and on there being no duplicates.
    std::stable_sort(args.begin(), args.end(),
                     [](const TFormatArg& a, const TFormatArg& b) { return a.Number < b.Number; });
    std::vector<TFormatArg> merged;
    for (const TFormatArg& a : args) {
        if (!merged.empty() && merged.back().Number == a.Number) {
            // The error carries the argument's number, not the directive's: a C string "%1$d %1$s"
            // is refused for argument 1.
            if (!fits(merged.back().Type, a.Type)) return TParseError{TParseError::Incompatible, a.Number};
            continue;
        }
        merged.push_back(a);
    }
    args.swap(merged);
    return std::nullopt;
}

// ---- Object Pascal: %[index:][-][width][.precision]type ----

enum : quint32 { ptInteger = 1, ptFloat, ptString, ptPointer };

// Upper and lower case mean the same here. 0 means "no conversion character", which is why the
// ptInteger values start at 1.
quint32 PascalType(QChar c) {
    switch (c.toLower().unicode()) {
        case u'd':
        case u'u':
        case u'x':
            return ptInteger;
        case u'e':
        case u'f':
        case u'g':
        case u'n':
        case u'm':
            return ptFloat;
        case u's':
            return ptString;
        case u'p':
            return ptPointer;
        default:
            return 0;
    }
}

bool SameType(quint32 a, quint32 b) {
    return a == b;
}

// Collects the arguments a Pascal format string uses, numbered from 0. "%s %1:d" gives {0 string,
// 1 integer}. A "*" takes its integer before the value does, so "%*d" gives two integers, 0 and 1.
// An explicit index does not move the running number: in "%1:s %s" the second directive takes
// argument 0.
std::optional<TFormatSpec> ParsePascal(QStringView s, TParseError& error) {
    TFormatSpec parsed;
    quint32 unnumbered = 0;  // the next argument of a directive without index, of a "*"
    const qsizetype n = s.size();
    auto fail = [&error](TParseError e) {
        error = e;
        return std::optional<TFormatSpec>();
    };
    const TParseError end{TParseError::EndInDirective};
    for (qsizetype i = 0; i < n; ++i) {
        if (s[i] != u'%') continue;
        // Counts "%%" too, while Arguments below does not: "100%%" has one directive and no
        // argument. Error messages number the directives by this count.
        ++parsed.Directives;
        const quint32 directive = quint32(parsed.Directives);
        if (++i >= n) return fail(end);
        if (s[i] == u'%') continue;
        ++parsed.Arguments;
        // Index: digits or "*" before a colon; digits without one are the width.
        std::optional<quint32> number;
        bool valueUnknown = false;
        // A colon with no digits before it stands for index 0, so "%:d" reads the first argument.
        if (s[i] == u':') {
            number = 0;
            ++i;
        } else if (IsDigit(s[i])) {
            // Reads ahead with j, because only the character after the digits tells an index from
            // a width. In "%5d" no colon follows, so i stays on the 5 and the width loop below
            // reads it again. In "%5:d" i jumps past the colon.
            qsizetype j = i;
            const quint32 value = ReadNumber(s, j);
            if (j >= n) return fail(end);
            if (s[j] == u':') {
                number = value;
                i = j + 1;
            }
        } else if (s[i] == u'*' && i + 1 < n && s[i + 1] == u':') {
            // The index itself comes out of the argument list, so it counts as an integer argument
            // even though the value it selects cannot be recorded.
            parsed.Args.push_back({unnumbered++, ptInteger});
            valueUnknown = true;  // the argument's number is known only at run time
            i += 2;
        }
        if (i >= n) return fail(end);
        // The increment happens only when there is a "-", and a string that stops right after it
        // is an unfinished directive.
        if (s[i] == u'-' && ++i >= n) return fail(end);
        if (s[i] == u'*') {
            parsed.Args.push_back({unnumbered++, ptInteger});
            ++i;
        } else {
            while (i < n && IsDigit(s[i])) ++i;
        }
        if (i >= n) return fail(end);
        // The dot is consumed only when a digit or "*" follows. Otherwise it stays where the type
        // is expected, so "%.f" is refused as a bad conversion character '.', whereas ParseC
        // accepts it.
        if (s[i] == u'.' && i + 1 < n && (s[i + 1] == u'*' || IsDigit(s[i + 1]))) {
            ++i;
            if (s[i] == u'*') {
                parsed.Args.push_back({unnumbered++, ptInteger});
                ++i;
            } else {
                while (i < n && IsDigit(s[i])) ++i;
            }
        }
        if (i >= n) return fail(end);
        const quint32 type = PascalType(s[i]);
        if (type == 0) return fail({TParseError::BadConversion, directive, s[i].unicode()});
        // The type letter has been checked by now, so a bad one after "*:" is still an error. Only
        // the recording of the value is skipped; its index, width and precision arguments are
        // already in the list.
        if (valueUnknown) continue;
        // The running number advances only when no index was given.
        parsed.Args.push_back({number ? *number : unnumbered++, type});
    }
    if (auto e = Merge(parsed.Args, SameType)) return fail(*e);
    return parsed;
}

// ---- C: %[n$][flags][width][.precision][size]conversion, and %<PRI...> ----

enum : quint32 {
    // The basic type sits in the low four bits and the modifiers are single bits above it.
    // WithSize puts the length from bit 8 on, so one number holds the whole type and a plain
    // comparison tells whether two arguments agree.
    ctInteger = 1,
    ctDouble,
    ctChar,
    ctString,
    ctPointer,
    ctCountPointer,
    ctUnsigned = 0x10,
    ctWide = 0x20,
    ctLongDouble = 0x40,
};
enum : quint32 {
    szNone,
    szShort,
    szChar,
    szLong,
    szLongLong,
    szIntMax,
    szSize,
    szPtrdiff,
    szIntPtr,
    // MacroType adds four for each group and one for each width, which gives 16 to 27. These never
    // meet the plain sizes above.
    szFixed = 16 /* + bits, least, fast for the <inttypes.h> macros */
};

// For "%lu" the type is 0x11 and szLong is 3, which makes 0x311. With szNone the type stays
// unchanged.
quint32 WithSize(quint32 type, quint32 size) {
    return type | (size << 8);
}

// The type a "<PRI...>" macro name stands for; 0 when the name is none of them.
quint32 MacroType(QStringView name) {
    // Three letters for PRI, one for the conversion and at least one for the width; a shorter name
    // cannot be complete, and the check makes name[3] and sliced(4) valid.
    if (!name.startsWith(u"PRI") || name.size() < 5) return 0;
    quint32 type;
    switch (name[3].unicode()) {
        case u'd':
        case u'i':
            type = ctInteger;
            break;
        case u'o':
        case u'u':
        case u'x':
        case u'X':
            type = ctInteger | ctUnsigned;
            break;
        default:
            return 0;
    }
    QStringView rest = name.sliced(4);
    if (rest == u"MAX") return WithSize(type, szIntMax);
    if (rest == u"PTR") return WithSize(type, szIntPtr);
    quint32 group = 0;
    if (rest.startsWith(u"LEAST")) {
        group = 1;
        rest = rest.sliced(5);
    } else if (rest.startsWith(u"FAST")) {
        group = 2;
        rest = rest.sliced(4);
    }
    static const char16_t* const bits[] = {u"8", u"16", u"32", u"64"};
    // For "PRIuLEAST32" the type is 0x11, the group 1 and b 2, so the size is 16 + 4 + 2 = 22 and
    // the result 0x1611. "PRId32" gives 0x1201 and so does not match a plain "%d", which is 1,
    // even where both are the same C type. A width not in the table, as in "PRId24", ends as a
    // BadMacro error.
    for (quint32 b = 0; b < 4; ++b)
        if (rest == QStringView(bits[b])) return WithSize(type, szFixed + group * 4 + b);
    return 0;
}

// Collects the arguments of a C format string, numbered from 1. On success the list is sorted,
// holds one entry per number and has no gaps, so the argument at index k is number k + 1;
// CompareFormats compares by index on the strength of that.
std::optional<TFormatSpec> ParseC(QStringView s, TParseError& error) {
    TFormatSpec parsed;
    quint32 unnumbered = 0;
    enum { none, numbered, plain } mode = none;
    const qsizetype n = s.size();
    // Only remembered here and returned after the loop, so a syntax error further on in the string
    // is reported in preference to the mixing.
    std::optional<TParseError> mixed;
    auto fail = [&error](TParseError e) {
        error = e;
        return std::optional<TFormatSpec>();
    };
    // Shared by values and by "*" widths and precisions, so "%1$*d" counts as mixed: the star
    // takes the next argument and the value a numbered one.
    auto add = [&](std::optional<quint32> number, quint32 type) {
        if (number) {
            if (mode == plain) mixed = TParseError{TParseError::Mixed};
            mode = numbered;
            parsed.Args.push_back({*number, type});
        } else {
            if (mode == numbered) mixed = TParseError{TParseError::Mixed};
            mode = plain;
            parsed.Args.push_back({++unnumbered, type});
        }
    };
    const TParseError end{TParseError::EndInDirective};
    for (qsizetype i = 0; i < n; ++i) {
        if (s[i] != u'%') continue;
        ++parsed.Directives;
        const quint32 directive = quint32(parsed.Directives);
        if (++i >= n) return fail(end);
        if (s[i] == u'%') continue;
        std::optional<quint32> number;
        if (IsDigit(s[i])) {
            // The digits are an argument number only if "$" follows. Otherwise i has not moved and
            // they are read again: in "%05d" the 0 is taken as a flag and the 5 as the width.
            qsizetype j = i;
            const quint32 value = ReadNumber(s, j);
            if (j < n && s[j] == u'$') {
                if (value == 0) return fail({TParseError::ZeroNumber, directive});
                number = value;
                i = j + 1;
            }
        }
        while (i < n && QStringView(u" +-#0'I").contains(s[i])) ++i;
        // A "*" takes an int argument, by number ("*2$") or the next one.
        auto star = [&](TParseError::Kind zero) -> std::optional<TParseError> {
            // Steps over the star. If digits follow without a "$", i stays in front of them, and
            // the directive then fails at the conversion: "%*5d" is refused because of the '5'.
            ++i;
            std::optional<quint32> argNumber;
            if (i < n && IsDigit(s[i])) {
                qsizetype j = i;
                const quint32 value = ReadNumber(s, j);
                if (j < n && s[j] == u'$') {
                    if (value == 0) return TParseError{zero, directive};
                    argNumber = value;
                    i = j + 1;
                }
            }
            // Called before the value is added, in the order C takes its arguments: "%*.*f" gives
            // 1 integer, 2 integer, 3 double.
            add(argNumber, ctInteger);
            return std::nullopt;
        };
        if (i < n && s[i] == u'*') {
            if (auto e = star(TParseError::ZeroWidthNumber)) return fail(*e);
        } else {
            while (i < n && IsDigit(s[i])) ++i;
        }
        // The digits after the dot may be missing, as "%.f" means precision 0 in C.
        if (i < n && s[i] == u'.') {
            ++i;
            if (i < n && s[i] == u'*') {
                if (auto e = star(TParseError::ZeroPrecisionNumber)) return fail(*e);
            } else {
                while (i < n && IsDigit(s[i])) ++i;
            }
        }
        // Takes the length letters one by one, each of them adjusting the size so far: "h" is
        // short and "hh" char, "l" is long and "ll" long long. A letter of another kind replaces
        // what came before.
        quint32 size = szNone;
        for (; i < n; ++i) {
            const char16_t c = s[i].unicode();
            if (c == u'h')
                size = size == szShort || size == szChar ? szChar : szShort;
            else if (c == u'l')
                size = size == szLong || size == szLongLong ? szLongLong : szLong;
            else if (c == u'L' || c == u'q')
                size = szLongLong;
            else if (c == u'j')
                size = szIntMax;
            else if (c == u'z' || c == u'Z')
                size = szSize;
            else if (c == u't')
                size = szPtrdiff;
            else
                break;
        }
        // One test for all the ways to run out of text: the loops above stop at the end by
        // themselves.
        if (i >= n) return fail(end);
        quint32 type = 0;
        // An "l" before c or s asks for the wide type, so "%ls" equals "%S" and "%lc" equals "%C".
        const bool wide = size == szLong || size == szLongLong;
        switch (s[i].unicode()) {
            case u'<': {
                const qsizetype close = s.indexOf(u'>', i + 1);
                if (close < 0) return fail(end);
                type = MacroType(s.sliced(i + 1, close - i - 1));
                if (type == 0) return fail({TParseError::BadMacro, directive});
                // Moves to the ">", so that the loop's own increment steps past the macro, as it
                // does past a single conversion letter.
                i = close;
                break;
            }
            case u'd':
            case u'i':
                type = WithSize(ctInteger, size);
                break;
            case u'o':
            case u'u':
            case u'x':
            case u'X':
                type = WithSize(ctInteger | ctUnsigned, size);
                break;
            case u'e':
            case u'E':
            case u'f':
            case u'F':
            case u'g':
            case u'G':
            case u'a':
            case u'A':
                // Only the long long size (from "L", "q" or "ll") changes the type. "%lf" and "%f"
                // are therefore the same, while "%Lf" differs by the ctLongDouble bit.
                type = ctDouble | (size == szLongLong ? quint32(ctLongDouble) : 0u);
                break;
            case u'c':
                type = ctChar | (wide ? quint32(ctWide) : 0u);
                break;
            case u'C':
                type = ctChar | ctWide;
                break;
            case u's':
                type = ctString | (wide ? quint32(ctWide) : 0u);
                break;
            case u'S':
                type = ctString | ctWide;
                break;
            case u'p':
                type = ctPointer;
                break;
            case u'n':
                type = WithSize(ctCountPointer, size);
                break;
            case u'm':
                // Continues the loop over the string, past the add below: the directive is counted
                // but no argument is, and the running number stays.
                continue;  // glibc's error text: no argument
            default:
                return fail({TParseError::BadConversion, directive, s[i].unicode()});
        }
        ++parsed.Arguments;
        add(number, type);
    }
    if (mixed) return fail(*mixed);
    if (auto e = Merge(parsed.Args, SameType)) return fail(*e);
    // After Merge the numbers rise without repeats and 0 was refused earlier, so the first one
    // that is not k + 1 shows a gap. "%2$s" alone gives number 2 at k = 0: it refers to argument 2
    // but ignores argument 1.
    for (size_t k = 0; k < parsed.Args.size(); ++k)
        if (parsed.Args[k].Number != k + 1)
            return fail({TParseError::Ignored, parsed.Args[k].Number, quint32(k + 1)});
    return parsed;
}

// ---- Python: %[(name)][flags][width][.precision][size]conversion ----

// pyAny: "%.0s" prints nothing of its argument, which may then be of any type.
enum : quint32 { pyNone = 1, pyAny, pyChar, pyString, pyInteger, pyFloat };

// Fills either Named (a mapping) or Args (a tuple), never both in a successful result. Args get
// their numbers in reading order, so they need no sorting; Named is sorted by name and merged at
// the end, as ComparePython walks it in that order.
std::optional<TFormatSpec> ParsePython(QStringView s, TParseError& error) {
    TFormatSpec parsed;
    const qsizetype n = s.size();
    auto fail = [&error](TParseError e) {
        error = e;
        return std::optional<TFormatSpec>();
    };
    const TParseError end{TParseError::EndInDirective};
    const TParseError mixed{TParseError::MixedNamed};
    // A mapping and a tuple exclude each other: the string is formatted with the one or the other.
    auto addUnnamed = [&](quint32 type) {
        // The new number is the list's length plus one, so position and number always agree,
        // starting at 1.
        parsed.Args.push_back({quint32(parsed.Args.size() + 1), type});
    };
    for (qsizetype i = 0; i < n;) {
        // The index advances in the test itself, so the body starts on the character after the
        // "%".
        if (s[i++] != u'%') continue;
        ++parsed.Directives;
        const quint32 directive = quint32(parsed.Directives);
        std::optional<QStringView> name;
        if (i < n && s[i] == u'(') {
            // The name runs to the parenthesis that balances the opening one.
            const qsizetype start = ++i;
            // Counts only inner parentheses: in "%(a(b)c)d" the name is "a(b)c". A name that is
            // never closed is an unfinished directive.
            int depth = 0;
            for (; i < n; ++i) {
                if (s[i] == u'(') {
                    ++depth;
                } else if (s[i] == u')') {
                    if (depth == 0) break;
                    --depth;
                }
            }
            if (i >= n) return fail(end);
            name = s.sliced(start, i - start);
            ++i;
        }
        while (i < n && QStringView(u"-+ #0").contains(s[i])) ++i;
        if (i < n && s[i] == u'*') {
            ++i;
            // A star takes its integer from the tuple, which excludes names met earlier. If this
            // very directive has a name, as in "%(a)*d", the test before the name is stored finds
            // the star's argument and refuses the string.
            if (!parsed.Named.empty()) return fail(mixed);
            addUnnamed(pyInteger);
        } else {
            while (i < n && IsDigit(s[i])) ++i;
        }
        bool zeroPrecision = false;
        if (i < n && s[i] == u'.') {
            ++i;
            if (i < n && s[i] == u'*') {
                ++i;
                if (!parsed.Named.empty()) return fail(mixed);
                addUnnamed(pyInteger);
            } else if (i < n && IsDigit(s[i])) {
                // Stays true only if there are digits and all of them are 0, so "%.0s" and "%.00s"
                // count and "%.10s" does not.
                zeroPrecision = true;
                for (; i < n && IsDigit(s[i]); ++i)
                    if (s[i] != u'0') zeroPrecision = false;
            }
        }
        // At most one length letter is skipped, and it has no effect on the type. In "%lld" the
        // second l lands at the conversion and is refused.
        if (i < n && (s[i] == u'h' || s[i] == u'l' || s[i] == u'L')) ++i;
        if (i >= n) return fail(end);
        quint32 type;
        switch (s[i].unicode()) {
            case u'%':
                type = pyNone;
                break;
            case u'c':
                type = pyChar;
                break;
            case u's':
            case u'r':
                // Only s and r can become pyAny; a zero precision leaves the type of a number as
                // it is.
                type = zeroPrecision ? pyAny : pyString;
                break;
            case u'i':
            case u'd':
            case u'u':
            case u'o':
            case u'x':
            case u'X':
                type = pyInteger;
                break;
            case u'e':
            case u'E':
            case u'f':
            case u'g':
            case u'G':
                type = pyFloat;
                break;
            default:
                return fail({TParseError::BadConversion, directive, s[i].unicode()});
        }
        // "%(name)%" takes its name from the mapping all the same; a plain "%%" takes nothing.
        if (name) {
            if (!parsed.Args.empty()) return fail(mixed);
            // The name is a view into the string, so its bytes are copied here. UTF-8 keeps names
            // outside ASCII whole, and the sort below orders them byte by byte.
            parsed.Named.push_back({name->toUtf8(), type});
            ++parsed.Arguments;
        } else if (s[i] != u'%') {
            if (!parsed.Named.empty()) return fail(mixed);
            addUnnamed(type);
            ++parsed.Arguments;
        }
        ++i;
    }
    std::stable_sort(parsed.Named.begin(), parsed.Named.end(),
                     [](const TFormatNamedArg& a, const TFormatNamedArg& b) { return a.Name < b.Name; });
    // One entry per name; "%.0s" fits whatever type the name has elsewhere. The first name in order
    // used in two ways is the one msgfmt names.
    std::vector<TFormatNamedArg> merged;
    std::optional<QByteArray> incompatible;
    for (TFormatNamedArg& a : parsed.Named) {
        if (!merged.empty() && merged.back().Name == a.Name) {
            // A reference into the merged list, so that a later use can narrow the type: "%(n).0s
            // %(n)d" starts as pyAny and ends as pyInteger. In the opposite order the pyAny
            // changes nothing.
            quint32& kept = merged.back().Type;
            if (a.Type == kept || kept == pyAny)
                kept = a.Type;
            else if (a.Type != pyAny) {
                kept = pyNone;
                // Names come in sorted order, so the first one noted is the lowest, not the first
                // in the text. The loop goes on, but the string is refused whatever follows.
                if (!incompatible) incompatible = a.Name;
            }
            continue;
        }
        merged.push_back(std::move(a));
    }
    if (incompatible) return fail({TParseError::IncompatibleNamed, 0, 0, *incompatible});
    parsed.Named.swap(merged);
    return parsed;
}

// The comparison of Python format strings: a mapping against a mapping by name, a tuple against a
// tuple by position. Relaxed, a name may be left out and "%.0s" fits any type; the tuple's length
// must match even then, as the "%" operator refuses a tuple of another length.
QString ComparePython(const TFormatSpec& id, const TFormatSpec& str, bool strict, const QString& idName,
                      const QString& strName) {
    // Fails only when one side really has names and the other really has positions. A string
    // without any argument passes both tests and is judged by the missing names or by the count
    // below.
    if (!id.Named.empty() && !str.Args.empty())
        return SafeFormat(_("format specifications in '%s' expect a mapping, those in '%s' expect a tuple"),
                          {idName, strName});
    if (!id.Args.empty() && !str.Named.empty())
        return SafeFormat(_("format specifications in '%s' expect a tuple, those in '%s' expect a mapping"),
                          {idName, strName});
    // When strict, pyAny fits only pyAny, so "%.0s" in place of "%d" is a mismatch.
    auto fits = [strict](quint32 a, quint32 b) { return a == b || (!strict && (a == pyAny || b == pyAny)); };
    const std::vector<TFormatNamedArg>& a = id.Named;
    const std::vector<TFormatNamedArg>& b = str.Named;
    // Walks both sorted lists side by side. With {a, c} in the msgid and {a, b} in the
    // translation, a matches, then b sorts before c and is reported as unknown to the msgid. That
    // error does not depend on strict, since the program supplies no such name.
    for (size_t i = 0, j = 0; i < a.size() || j < b.size();) {
        if (i >= a.size() || (j < b.size() && b[j].Name < a[i].Name))
            return SafeFormat(_("a format specification for argument '%s', as in '%s', doesn't exist in '%s'"),
                              {QString::fromUtf8(b[j].Name), strName, idName});
        if (j >= b.size() || a[i].Name < b[j].Name) {
            // A name left out of the translation matters only here; relaxed, the walk steps over
            // it and goes on.
            if (strict)
                return SafeFormat(_("a format specification for argument '%s' doesn't exist in '%s'"),
                                  {QString::fromUtf8(a[i].Name), strName});
            ++i;
            continue;
        }
        if (!fits(a[i].Type, b[j].Type))
            return SafeFormat(_("format specifications in '%s' and '%s' for argument '%s' are not the same"),
                              {idName, strName, QString::fromUtf8(b[j].Name)});
        ++i, ++j;
    }
    // Also reached by mappings and shell strings, whose Args are both empty, so it passes for
    // them.
    if (id.Args.size() != str.Args.size())
        return SafeFormat(_("number of format specifications in '%s' and '%s' does not match"),
                          {idName, strName});
    for (size_t k = 0; k < id.Args.size(); ++k)
        if (!fits(id.Args[k].Type, str.Args[k].Type))
            return SafeFormat(_("format specifications in '%s' and '%s' for argument %u are not the same"),
                              {idName, strName, quint32(k + 1)});
    return QString();
}

// ---- Shell: $name and ${name}, as envsubst replaces them ----

bool IsAsciiAlpha(QChar c) {
    // The underscore counts as a letter, as it may start a variable name.
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
}

// Only plain variables: "$1", "$?" and the like differ inside shell functions, and a default value
// ("${name:-text}") would let a translation change what the program does.
std::optional<TFormatSpec> ParseShell(QStringView s, TParseError& error) {
    // Every "$" must start a valid variable; there is no way to write a literal one. The result
    // holds the names only, sorted and each once, all with type 0, so that ComparePython's type
    // test cannot fail on them.
    TFormatSpec parsed;
    const qsizetype n = s.size();
    auto fail = [&error](TParseError e) {
        error = e;
        return std::optional<TFormatSpec>();
    };
    for (qsizetype i = 0; i < n;) {
        if (s[i++] != u'$') continue;
        ++parsed.Directives;
        qsizetype start, stop;
        if (i < n && s[i] == u'{') {
            start = ++i;
            for (; i < n && s[i] != u'}'; ++i) {
                const QChar c = s[i];
                if (c.unicode() > 0x7F) return fail({TParseError::NonAsciiVariable});
                // An operator counts as such only after the first character: "${name:-text}" stops
                // at the colon with ShellSyntax, while "${-}" is a special parameter and falls to
                // the test below. That test also refuses a leading digit, as in "${1}".
                if (i > start && QStringView(u"-=+?:").contains(c)) return fail({TParseError::ShellSyntax});
                if (!(IsAsciiAlpha(c) || IsDigit(c)) || (i == start && IsDigit(c)))
                    return fail({TParseError::ContextDependentVariable});
            }
            if (i >= n) return fail({TParseError::EndInDirective});
            // stop is left on the closing brace and i goes past it. "${}" passes the loop without
            // a step and shows only as an empty range.
            stop = i++;
            if (stop == start) return fail({TParseError::EmptyVariable});
        } else if (i < n && IsAsciiAlpha(s[i])) {
            // Takes the longest name, as a shell does: "$HOMEdir" is the variable HOMEdir, so a
            // translation that joins text to a name changes the name.
            start = i;
            while (i < n && (IsAsciiAlpha(s[i]) || IsDigit(s[i]))) ++i;
            stop = i;
        } else if (i < n) {
            return fail({s[i].unicode() > 0x7F ? TParseError::NonAsciiVariable
                                               : TParseError::ContextDependentVariable});
        } else {
            return fail({TParseError::EndInDirective});
        }
        // Nothing is lost in Latin-1, since both branches let only ASCII letters, digits and
        // underscores through.
        parsed.Named.push_back({s.sliced(start, stop - start).toLatin1(), 0});
        ++parsed.Arguments;
    }
    std::sort(parsed.Named.begin(), parsed.Named.end(),
              [](const TFormatNamedArg& a, const TFormatNamedArg& b) { return a.Name < b.Name; });
    // std::unique removes only equal neighbours, so the sort before it is required. A variable
    // used twice in one string and once in the other therefore still matches.
    parsed.Named.erase(std::unique(parsed.Named.begin(), parsed.Named.end(),
                                 [](const TFormatNamedArg& a, const TFormatNamedArg& b) { return a.Name == b.Name; }),
                     parsed.Named.end());
    return parsed;
}

// ---- Python's str.format(): {name[.attr or [key]][:format]} ----

// The string is read as UTF-8 bytes, as msgfmt reads it: a fill character of several bytes is then
// no fill character, and the names compare byte by byte.
class TBraceParser {
public:
    // Keeps references to both, so the bytes and the result must outlive the parser;
    // ParsePythonBrace holds them as locals for that time.
    TBraceParser(const QByteArray& s, TFormatSpec& parsed) : s_(s), spec_(parsed) {}

    // Each Directive call moves i past the field it read. A "}" outside a field is ordinary text
    // here and is skipped like other characters.
    std::optional<TParseError> Run() {
        for (qsizetype i = 0; i < s_.size();) {
            if (s_[i] != '{') {
                ++i;
                continue;
            }
            if (auto e = Directive(i, true)) return e;
        }
        return std::nullopt;
    }

private:
    // Reads past the end give a NUL, so the parser can look ahead without testing the length at
    // each step. No token it looks for is a NUL, so every test fails there and the field ends in
    // an error.
    char At(qsizetype i) const { return i < s_.size() ? s_[i] : '\0'; }
    static bool Alpha(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; }
    static bool Digit(char c) { return c >= '0' && c <= '9'; }
    // Moves i only when a name starts there, so callers can try Numeric at the same place
    // afterwards.
    bool Named(qsizetype& i) const {
        if (!Alpha(At(i))) return false;
        while (Alpha(At(i)) || Digit(At(i))) ++i;
        return true;
    }
    bool Numeric(qsizetype& i) const {
        if (!Digit(At(i))) return false;
        while (Digit(At(i))) ++i;
        return true;
    }
    // With a position it also stores the byte found there, which is 0 at the end of the string;
    // ReasonText then shortens its message.
    TParseError Error(TParseError::Kind kind, qsizetype at = -1) const {
        return {kind, quint32(spec_.Directives), at < 0 ? 0u : quint32(uchar(At(at)))};
    }

    // i at the "{"; after it on success. A nested directive (inside the part after the colon) names no
    // argument.
    std::optional<TParseError> Directive(qsizetype& i, bool toplevel) {
        // Works on a copy, and i is written only on success. "{{" is an escaped brace: it is
        // stepped over without being counted.
        qsizetype j = i + 1;
        if (At(j) == '{') {
            i = j + 1;
            return std::nullopt;
        }
        const qsizetype nameStart = j;
        // A field needs a name or a number, so the empty "{}" is refused, with '}' as the
        // character that cannot start a name.
        if (!Named(j) && !Numeric(j)) return Error(TParseError::FieldStart, j);
        // Attributes and items, in a chain ("{user.names[0]}").
        for (;;) {
            if (At(j) == '.') {
                ++j;
                if (!Named(j)) return Error(TParseError::GetattrStart, j);
            } else if (At(j) == '[') {
                ++j;
                if (!Named(j) && !Numeric(j)) return Error(TParseError::GetitemStart, j);
                // The index moves in the test itself, past the "]" when it is there. A mismatch
                // returns at once, so the extra step does no harm.
                if (At(j++) != ']') return TParseError{TParseError::EndInDirective};
            } else {
                break;
            }
        }
        if (At(j) == ':') {
            // A field inside a format part may not have a format part itself: "{a:{b}}" is
            // accepted, "{a:{b:>5}}" is not.
            if (!toplevel) return Error(TParseError::NoNesting);
            ++j;
            // A nested field has to be the whole format part: in "{a:{w}d}" the d stands where the
            // closing brace is expected.
            if (At(j) == '{') {
                if (auto e = Directive(j, false)) return e;
                if (At(j) != '}') return TParseError{TParseError::EndInDirective};
            } else {
                auto align = [](char c) { return c == '<' || c == '>' || c == '=' || c == '^'; };
                // Looks at the second character first, because the first may be any fill, even an
                // alignment sign: in "{x:<<8}" the first "<" fills and the second aligns. Without
                // a fill, "{x:>8}" goes to the other test.
                if (align(At(j + 1)))
                    j += 2;
                else if (align(At(j)))
                    ++j;
                // From here on each part is optional but the order is fixed: sign, "#", "0",
                // width, precision, type. Whatever is left over before the brace is an error, so
                // "{n:,d}" is refused at the comma.
                if (At(j) == '+' || At(j) == '-' || At(j) == ' ') ++j;
                if (At(j) == '#') ++j;
                if (At(j) == '0') ++j;
                while (Digit(At(j))) ++j;
                if (At(j) == '.') {
                    ++j;
                    while (Digit(At(j))) ++j;
                }
                if (At(j) != '\0' && QByteArrayView("bcdoxXneEfFgG%").contains(At(j))) ++j;
                if (At(j) != '}') return TParseError{TParseError::EndInDirective};
            }
        }
        // Reached by a field that breaks off, such as "{name", and by one that goes on with
        // something unknown, such as "{name!r}".
        if (At(j) != '}') return Error(TParseError::UnterminatedField);
        // A nested field adds no name of its own but is still compared as part of the outer one:
        // "{x:{w}}" is recorded as "x:{w}". For the same reason "{x}" and "{x:>5}" count as two
        // different names.
        if (toplevel) {
            // The name is all up to the closing brace, the part after the colon included, as msgfmt
            // compares it.
            spec_.Named.push_back({s_.mid(nameStart, j - nameStart), 0});
            ++spec_.Directives;
            ++spec_.Arguments;
        }
        i = j + 1;
        return std::nullopt;
    }

    const QByteArray& s_;
    TFormatSpec& spec_;
};

std::optional<TFormatSpec> ParsePythonBrace(QStringView s, TParseError& error) {
    TFormatSpec parsed;
    // A named variable, since the parser keeps a reference to it until Run returns.
    const QByteArray bytes = s.toUtf8();
    if (auto e = TBraceParser(bytes, parsed).Run()) {
        error = *e;
        return std::nullopt;
    }
    std::sort(parsed.Named.begin(), parsed.Named.end(),
              [](const TFormatNamedArg& a, const TFormatNamedArg& b) { return a.Name < b.Name; });
    parsed.Named.erase(std::unique(parsed.Named.begin(), parsed.Named.end(),
                                 [](const TFormatNamedArg& a, const TFormatNamedArg& b) { return a.Name == b.Name; }),
                     parsed.Named.end());
    return parsed;
}

// Names only, and only strictly: a form used for few numbers may leave out a name and add one.
QString CompareBrace(const TFormatSpec& id, const TFormatSpec& str, bool strict, const QString& idName,
                     const QString& strName) {
    if (!strict) return QString();
    const std::vector<TFormatNamedArg>& a = id.Named;
    const std::vector<TFormatNamedArg>& b = str.Named;
    // Both indexes step together, because any difference in the sorted lists returns at once. With
    // {a, b} against {a, c}, b sorts first and is reported as missing from the translation.
    for (size_t i = 0, j = 0; i < a.size() || j < b.size(); ++i, ++j) {
        if (i >= a.size() || (j < b.size() && b[j].Name < a[i].Name))
            return SafeFormat(_("a format specification for argument '%s' doesn't exist in '%s'"),
                              {QString::fromUtf8(b[j].Name), idName});
        if (j >= b.size() || a[i].Name < b[j].Name)
            return SafeFormat(_("a format specification for argument '%s' doesn't exist in '%s'"),
                              {QString::fromUtf8(a[i].Name), strName});
    }
    return QString();
}

QString KindName(TFormatKind kind) {
    switch (kind) {
        case TFormatKind::Pascal:
            return QStringLiteral("Object Pascal");
        case TFormatKind::C:
            return QStringLiteral("C");
        case TFormatKind::Python:
            return QStringLiteral("Python");
        case TFormatKind::Shell:
            return QStringLiteral("Shell");
        case TFormatKind::PythonBrace:
            return QStringLiteral("Python brace");
    }
    return QString();
}

// The flag word without its "possible-" or "no-" prefix names this kind.
std::optional<bool> FlagSays(const QString& flag, const QString& name) {
    // The test on the ending alone is not enough: "objc-format" also ends with "c-format", but its
    // prefix "obj" is none of those known, so the flag says nothing about C. "no-c-format" gives
    // false, which is different from no answer: it can switch off an earlier flag.
    if (!flag.endsWith(name)) return std::nullopt;
    const QStringView prefix = QStringView(flag).first(flag.size() - name.size());
    if (prefix.isEmpty() || prefix == u"possible-") return true;
    if (prefix == u"no-" || prefix == u"impossible-") return false;
    return std::nullopt;
}

// "range: 0..10": the numbers a plural message is used with.
std::optional<std::pair<quint64, quint64>> Range(const QStringList& flags) {
    const std::optional<QString> flag = PoRangeFlag(flags);
    if (!flag) return std::nullopt;
    const QString& r = *flag;
    const qsizetype dots = r.indexOf(QStringLiteral(".."));
    // There must be something before the dots. The conversions below then refuse anything that is
    // not a plain number, and a reversed range such as "5..2" is dropped like a missing one.
    if (dots <= 0) return std::nullopt;
    bool ok1 = false, ok2 = false;
    const qulonglong lo = r.left(dots).toULongLong(&ok1), hi = r.mid(dots + 2).toULongLong(&ok2);
    if (!ok1 || !ok2 || lo > hi) return std::nullopt;
    return std::pair<quint64, quint64>(lo, hi);
}

}  // namespace

std::optional<QString> PoRangeFlag(const QStringList& flags) {
    // The reader may keep "range:" and its value as two flags, as GNU's reader splits them.
    std::optional<QString> range;
    for (qsizetype i = 0; i < flags.size(); ++i) {
        if (!flags[i].startsWith(QLatin1String("range:"))) continue;
        QString value = flags[i].mid(6).trimmed();
        // With the flags "range:" and "0..10" the value comes from the second. Blanks are then
        // removed, so "0 .. 10" also becomes "0..10". With several range flags the last one is
        // returned. The value itself is not checked here; that is left to Range.
        if (value.isEmpty() && i + 1 < flags.size()) value = flags[i + 1];
        value.remove(u' ');
        value.remove(u'\t');
        range = value;
    }
    return range;
}

// The exact word CheckEntryFormats passes to FlagSays, so a change here changes which entries are
// checked.
QString FormatFlag(TFormatKind kind) {
    switch (kind) {
        case TFormatKind::Pascal:
            return QStringLiteral("object-pascal-format");
        case TFormatKind::C:
            return QStringLiteral("c-format");
        case TFormatKind::Python:
            return QStringLiteral("python-format");
        case TFormatKind::Shell:
            return QStringLiteral("sh-format");
        case TFormatKind::PythonBrace:
            return QStringLiteral("python-brace-format");
    }
    return QString();
}

std::optional<TFormatSpec> ParseFormat(TFormatKind kind, QStringView s, QString* reason) {
    // Each parser overwrites this when it fails; the value matters only together with an empty
    // result.
    TParseError error{TParseError::EndInDirective};
    std::optional<TFormatSpec> parsed;
    switch (kind) {
        case TFormatKind::Pascal:
            parsed = ParsePascal(s, error);
            break;
        case TFormatKind::C:
            parsed = ParseC(s, error);
            break;
        case TFormatKind::Python:
            parsed = ParsePython(s, error);
            break;
        case TFormatKind::Shell:
            parsed = ParseShell(s, error);
            break;
        case TFormatKind::PythonBrace:
            parsed = ParsePythonBrace(s, error);
            break;
    }
    if (!parsed && reason) *reason = ReasonText(error);
    return parsed;
}

// The search for "%" avoids a parse for most plain texts. "100%%" is a valid format string but
// takes no argument, so it gives false, and so does "50% done", where the blank is no conversion
// character.
bool IsPascalFormatString(QStringView s) {
    if (!s.contains(u'%')) return false;
    const std::optional<TFormatSpec> parsed = ParseFormat(TFormatKind::Pascal, s);
    return parsed && parsed->Arguments > 0;
}

QString CompareFormats(TFormatKind kind, const TFormatSpec& id, const TFormatSpec& str, bool strict,
                       const QString& idName, const QString& strName) {
    // A shell string is a mapping of names without types: compared as Python's, it can only miss or
    // add a name.
    if (kind == TFormatKind::Python || kind == TFormatKind::Shell)
        return ComparePython(id, str, strict, idName, strName);
    if (kind == TFormatKind::PythonBrace) return CompareBrace(id, str, strict, idName, strName);
    const std::vector<TFormatArg>& a = id.Args;
    const std::vector<TFormatArg>& b = str.Args;
    // ParseC has made sure that the numbers run from 1 without gaps, so the index is enough.
    // Relaxed, the translation may have fewer arguments, and these can only be the last ones: "%d"
    // may stand for "%d %s". More than the msgid has is refused either way, which also keeps a[k]
    // in range.
    if (kind == TFormatKind::C) {
        if (strict ? a.size() != b.size() : a.size() < b.size())
            return SafeFormat(_("number of format specifications in '%s' and '%s' does not match"),
                              {idName, strName});
        for (size_t k = 0; k < b.size(); ++k)
            if (a[k].Type != b[k].Type)
                return SafeFormat(
                    _("format specifications in '%s' and '%s' for argument %u are not the same"),
                    {idName, strName, quint32(k + 1)});
        return QString();
    }
    // Pascal numbers may have gaps, so both lists are walked by number. For "%s %d" against
    // "%1:d", argument 0 is missing from the translation: an error when strict, a step over it
    // when relaxed, after which argument 1 matches. The numbers in the messages count from 0, as a
    // Pascal index does.
    size_t i = 0, j = 0;
    while (i < a.size() || j < b.size()) {
        if (j >= b.size() || (i < a.size() && a[i].Number < b[j].Number)) {
            if (strict)
                return SafeFormat(_("a format specification for argument %u doesn't exist in '%s'"),
                                  {a[i].Number, strName});
            ++i;
        } else if (i >= a.size() || b[j].Number < a[i].Number) {
            // Does not ask for strict: the program passes no such argument, whichever form is
            // used.
            return SafeFormat(_("a format specification for argument %u, as in '%s', doesn't exist in '%s'"),
                              {b[j].Number, strName, idName});
        } else {
            if (a[i].Type != b[j].Type)
                return SafeFormat(
                    _("format specifications in '%s' and '%s' for argument %u are not the same"),
                    {idName, strName, a[i].Number});
            ++i, ++j;
        }
    }
    return QString();
}

// Compares each form with the msgid, or with the msgid_plural of a plural message, once for each
// format kind its flags switch on. There is at most one problem for a form and kind. Fuzzy or
// empty translations are not left out here: an empty form is a valid string without arguments and
// is compared as such, so the choice of entries is up to the caller.
std::vector<TFormatProblem> CheckEntryFormats(const QStringList& flags, const QString& msgId,
                                              const QString& msgStr, const TPluralDistribution* plurals) {
    std::vector<TFormatProblem> problems;
    const qsizetype nul = msgId.indexOf(QChar(0));
    const bool plural = nul >= 0;
    const QStringView source = plural ? QStringView(msgId).sliced(nul + 1) : QStringView(msgId);
    const QString idName = plural ? QStringLiteral("msgid_plural") : QStringLiteral("msgid");
    const QStringList forms = msgStr.split(QChar(0));
    // A plural message with a single form uses it for every number, so that form is compared
    // strictly. With several forms and no plural distribution, all of them are compared relaxed.
    const bool pluralTranslations = forms.size() > 1;
    const auto range = Range(flags);
    // In msgfmt's order of the kinds, so that an entry with several flags is reported as there.
    for (const TFormatKind kind :
         {TFormatKind::C, TFormatKind::Shell, TFormatKind::Python, TFormatKind::PythonBrace, TFormatKind::Pascal}) {
        const QString name = FormatFlag(kind);
        bool on = false;
        // The last flag that speaks about the kind decides, so "c-format" followed by
        // "no-c-format" leaves the check off.
        for (const QString& flag : flags)
            if (const std::optional<bool> says = FlagSays(flag, name)) on = *says;
        if (!on) continue;
        const std::optional<TFormatSpec> id = ParseFormat(kind, source);
        if (!id) continue;  // a msgid that is no format string binds its translation to nothing
        for (int form = 0; form < forms.size(); ++form) {
            const QString strName =
                plural ? QStringLiteral("msgstr[%1]").arg(form) : QStringLiteral("msgstr");
            // A form used for many numbers must keep every argument, unless the message's range
            // gives it at most one number.
            const bool strict = !plural || !pluralTranslations ||
                                (plurals && plurals->Often(form) &&
                                 !(range && plurals->RareIn(form, range->first, range->second)));
            QString reason;
            // Take "%d file" and "%d files" with the forms "one file" and "%d files". The second
            // matches. The first lacks argument 1, which passes if the form is compared relaxed
            // and is reported if it is strict.
            const std::optional<TFormatSpec> str = ParseFormat(kind, forms[form], &reason);
            QString text;
            if (!str)
                text = SafeFormat(_("'%s' is not a valid %s format string, unlike '%s'. Reason: %s"),
                                  {strName, KindName(kind), idName, reason});
            else
                text = CompareFormats(kind, *id, *str, strict, idName, strName);
            if (!text.isEmpty()) problems.push_back({kind, form, text});
        }
    }
    return problems;
}
