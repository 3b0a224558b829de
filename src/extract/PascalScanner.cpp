// SPDX-License-Identifier: MIT
#include "extract/PascalScanner.h"

#include "common/StringUtils.h"
#include "common/Translate.h"
#include "extract/XGetTextTools.h"

#include <QFileInfo>
#include <cstring>
#include <limits>

namespace {

// Separates the pieces gathered in lastcomment: successive "//" comments and the note with the
// programmer's name.
const QString crlf = QStringLiteral("\r\n");

// Only ASCII digits count; QChar::isDigit would also accept digits of other scripts.
bool IsDecimalDigit(QChar c) {
    return c.unicode() >= '0' && c.unicode() <= '9';
}
bool IsHexDigit(QChar c) {
    return IsDecimalDigit(c) || (c.unicode() >= 'a' && c.unicode() <= 'f') ||
           (c.unicode() >= 'A' && c.unicode() <= 'F');
}
// Changes a to z only, so keyword comparison does not depend on Unicode case rules or the locale.
char16_t AsciiUpperChar(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') ? char16_t(u - 32) : u;
}

// The code of a "#nnn" or "#$hh" term as one UTF-16 code unit.
QChar CharacterCode(QStringView digits, bool hex) {
    bool ok = false;
    const qulonglong value = digits.toULongLong(&ok, hex ? 16 : 10);
    // Hexadecimal codes may use 32 bits, decimal ones only go up to 2147483647. A "#" or "#$"
    // without digits is an error as well.
    const qulonglong limit = hex ? 0xFFFFFFFFull : qulonglong(std::numeric_limits<qint32>::max());
    if (digits.isEmpty() || !ok || value > limit)
        throw EExtractError(SafeFormat(_("\"%s\" is not a valid character code"),
                                       {QLatin1String(hex ? "#$" : "#") + digits.toString()}),
                            "ConversionError");
    // Only the low 16 bits are kept: #$1F600 gives the unit 0xF600.
    return QChar(char16_t(value & 0xFFFF));
}

// Text of only characters up to U+00FF stands for bytes of the ANSI code page (#128 and the like).
QString AsAnsiBytes(const QString& text) {
    bool high = false;
    for (QChar c : text) {
        // One character above U+00FF proves that the text is not a row of bytes, so all of it is
        // returned unchanged.
        if (c.unicode() > 0xFF) return text;
        if (c.unicode() >= 0x80) high = true;
    }
    if (!high) return text;
    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) bytes[i] = char(text[i].unicode());
    // Under code page 1252, for example, #128 becomes the byte 0x80 and then the euro sign.
    return AnsiBytesToString(bytes);
}

// The line, upper-cased with a blank appended, starts with Word and a blank (any blank counts).
bool StartsWithKeyword(QStringView s, const char* word) {
    const qsizetype n = qsizetype(std::strlen(word));
    if (s.size() < n) return false;
    for (qsizetype i = 0; i < n; ++i)
        if (AsciiUpperChar(s[i]) != char16_t(word[i])) return false;
    // The end of the text counts as the appended blank, so "const" alone matches, while
    // "constructor" does not match CONST.
    return s.size() == n || IsBlank(s[n]);
}

// Word (upper-case ASCII) stands at At of Text, compared upper-cased.
bool WordAt(const QString& text, qsizetype at, qsizetype end, const char* word) {
    // No word boundary is tested, so that FindCall also finds the GETTEXT inside "dgettext". End
    // is exclusive.
    const qsizetype n = qsizetype(std::strlen(word));
    if (at + n > end) return false;
    for (qsizetype i = 0; i < n; ++i)
        if (AsciiUpperChar(text[at + i]) != char16_t(word[i])) return false;
    return true;
}

// Which translation call a match names: its first character, length, and arguments.
struct CallForm {
    // An index into the whole text of the line, not into the rest still to be scanned.
    qsizetype start = 0;
    qsizetype length = 0;
    bool domainArgument = false;
    bool plural = false;
};

// The call whose "_" or "GETTEXT" stands at P; the letters before it count only from Begin on.
CallForm CallAt(const QString& text, qsizetype begin, qsizetype p, bool underscore) {
    if (underscore) return {p, 1, false, false};
    // Letters before Begin read as a NUL, so code that was already consumed cannot become a prefix
    // of this call.
    const auto before = [&](qsizetype k) { return p - k >= begin ? AsciiUpperChar(text[p - k]) : u'\0'; };
    // The two-letter prefixes must be tried before the single ones: "dngettext" would otherwise
    // pass as "ngettext". With its GETTEXT at 12 the call starts at 10 and is 2 + 7 = 9 characters
    // long.
    if (before(2) == u'D' && before(1) == u'C') return {p - 2, 9, true, false};
    if (before(2) == u'D' && before(1) == u'N') return {p - 2, 9, true, true};
    if (before(1) == u'N') return {p - 1, 8, false, true};
    if (before(1) == u'D') return {p - 1, 8, true, false};
    return {p, 7, false, false};
}

// The first "_" or "GETTEXT" (any letter case) outside quotes in the rest of the line, quotes
// counted from its start; -1 when none. Underscore tells which of the two it is.
qsizetype FindCall(const TCodeRest& s, bool& underscore) {
    const QString& text = s.Text();
    bool inside = false;
    for (qsizetype i = s.Begin(); i < s.End(); ++i) {
        const QChar c = text[i];
        if (c == u'\'') {
            // A doubled quote inside a literal switches twice and so leaves the state as it was.
            inside = !inside;
        } else if (!inside) {
            if (c == u'_') {
                underscore = true;
                return i;
            }
            if (WordAt(text, i, s.End(), "GETTEXT")) {
                underscore = false;
                return i;
            }
        }
    }
    return -1;
}

}  // namespace

// Only the bounds move; the text stays as it is, so indexes into it remain valid.
void TCodeRest::TrimLeft() {
    while (begin_ < end_ && IsBlank(text_[begin_])) ++begin_;
}

void TCodeRest::Trim() {
    TrimLeft();
    while (end_ > begin_ && IsBlank(text_[end_ - 1])) --end_;
}

// Takes string terms from the front of S and leaves S at the first thing that is no term, such as
// ")", "," or ";", for the caller to judge. Terms that touch, as in 'a'#13'b', are joined without
// a "+". Constants may be null; then only the built-in names have a value.
QString ScanStringTerms(TCodeRest& s, const TConstList* constants, bool constSection) {
    QString result;
    while (!s.isEmpty()) {
        const QChar c = s[0];
        if (c == u'#') {
            const bool hex = s.size() > 1 && s[1] == u'$';
            s.Skip(hex ? 2 : 1);
            qsizetype n = 0;
            while (n < s.size() && (hex ? IsHexDigit(s[n]) : IsDecimalDigit(s[n]))) ++n;
            // N is 0 when no digit follows, and CharacterCode then throws.
            result += CharacterCode(s.View().left(n), hex);
            s.Skip(n);
        } else if (c == u'\'') {
            const QStringView rest = s.View();
            qsizetype i = 1;
            for (;;) {
                const qsizetype quote = rest.indexOf(u'\'', i);
                if (quote < 0) {  // the line ends inside the literal
                    result += rest.mid(i);
                    // Nothing is left on the line, so the caller sees an ended line and not a
                    // stray character.
                    s.Clear();
                    return result;
                }
                result += rest.mid(i, quote - i);
                // Two quotes stand for one: 'It''s' adds "It", then a quote, and goes on behind
                // the pair with "s".
                if (quote + 1 < rest.size() && rest[quote + 1] == u'\'') {
                    result += u'\'';
                    i = quote + 2;
                    continue;
                }
                s.Skip(quote + 1);
                break;
            }
        } else if (IsAsciiLetter(c) || c == u'_') {
            qsizetype n = 0;
            while (n < s.size() && IsIdentChar(s[n])) ++n;
            // Upper-cased like the keys of the constant list, since Pascal names ignore case.
            const QString word = AsciiUpper(s.View().left(n).toString());
            // The word is consumed before it is looked up. An unknown one adds nothing; in a const
            // section it also ends the value, elsewhere scanning goes on behind it.
            s.Skip(n);
            const auto constant = constants ? constants->constFind(word) : TConstList::const_iterator();
            // A constant declared in the unit goes before the built-in names below, so a unit can
            // define its own CRLF.
            if (constants && constant != constants->constEnd())
                result += constant->value;
            else if (word == QLatin1String("CRLF") || word == QLatin1String("SLINEBREAK") ||
                     word == QLatin1String("LINEENDING") || word == QLatin1String("EOL"))
                result += u'\n';
            else if (word == QLatin1String("EOF"))
                result += QChar(0x1A);
            else if (word == QLatin1String("DEPRECATED") || word == QLatin1String("PLATFORM") ||
                     word == QLatin1String("LIBRARY"))
                ;
            else if (constSection)
                return result;
        } else {
            return result;
        }
        s.TrimLeft();
        // A "+" joins the next term; one that ends the line is left for the caller to see.
        if (s.StartsWith(u'+')) {
            qsizetype next = 1;
            while (next < s.size() && IsBlank(s[next])) ++next;
            // A lone "+" stays in S; the next pass finds that it starts no term and returns, and
            // ReadStringExpression then knows that the value continues on the next line.
            if (next < s.size()) s.Skip(next);
        }
    }
    return result;
}

TPascalScanner::TPascalScanner(TScanSink& sink, const QString& defaultDomain, int codePage)
    : sink_(sink), defaultDomain_(defaultDomain), codePage_(codePage) {}

void TPascalScanner::ScanPascalUnit(const QString& name) {
    const QString plainName = QFileInfo(name).fileName().toLower();
    // The units of the gettext library itself are not scanned.
    if (plainName == QLatin1String("gnugettext.pas") || plainName == QLatin1String("gnugettextd5.pas"))
        return;
    ClearConstants();
    TSourceLines source(name, codePage_);
    source_ = &source;
    // source_ points to a local object, so it must be cleared on every way out, exceptions
    // included.
    struct Reset {
        TSourceLines*& p;
        ~Reset() { p = nullptr; }
    } reset{source_};

    definedDomain.clear();
    pendingName_.clear();
    lastcomment.clear();
    commentmode.clear();
    resourcestringmode = 0;
    linenr = 0;
    // An include file belongs to the unit that includes it, whose name it does not know.
    const bool includeFile = plainName.endsWith(QLatin1String(".inc"));
    // The file name serves as the unit's name until TakeUnitName finds a heading. An include file
    // keeps an empty name, which suppresses identifiers and include reports.
    unitName_ = includeFile ? QString() : QFileInfo(name).completeBaseName();
    includeFile_ = includeFile ? plainName : QString();
    // Only the first line with code is tried as the heading; an include file has none, so it
    // counts as named from the start.
    bool unitNamed = includeFile;
    TCodeRest s;
    while (!source.AtEnd() && !sink_.Canceled()) {
        s.Assign(ReadCodeLine());
        s.Trim();
        // ReadCodeLine may take several source lines at once, so a multiple of 100 can be passed
        // without a report.
        if (linenr > 10 && linenr % 100 == 0) sink_.Progress(QString(), QString(), linenr);
        if (!unitNamed && !s.isEmpty()) {
            unitNamed = true;
            TakeUnitName(s);
        }
        // The unit's parts end every section; a section may open on the same line ("interface
        // resourcestring"), as the compiler reads keywords wherever the line breaks.
        for (const char* part : {"INTERFACE", "IMPLEMENTATION", "INITIALIZATION", "FINALIZATION"}) {
            if (StartsWithKeyword(s.View(), part)) {
                resourcestringmode = 0;
                s.Skip(qsizetype(std::strlen(part)));
                s.Trim();
                break;
            }
        }
        if (StartsWithKeyword(s.View(), "RESOURCESTRING")) {
            // The modes are 0 outside any section, 1 in a const section and 2 in a resourcestring
            // section.
            resourcestringmode = 2;
            sectionEmpty_ = true;
            // The 14 letters and the blank behind them; when the keyword ends the line this is one
            // more than is left.
            s.Skip(15);
        } else if (StartsWithKeyword(s.View(), "CONST")) {
            // A section is never empty: "resourcestring" right before "const" are the two branches of
            // a conditional ({$IFDEF ...} resourcestring {$ELSE} const {$ENDIF}), and the strings may
            // be resource strings.
            if (!(resourcestringmode == 2 && sectionEmpty_)) resourcestringmode = 1;
            sectionEmpty_ = true;
            s.Skip(6);
        } else {
            for (const char* word :
                 {"FUNCTION", "PROCEDURE", "BEGIN", "VAR", "TYPE", "CONSTRUCTOR", "DESTRUCTOR"})
                if (StartsWithKeyword(s.View(), word)) resourcestringmode = 0;
        }
        // Translation calls are looked for only outside the sections; lines within a section are
        // read as declarations.
        if (resourcestringmode == 0) {
            ScanCalls(s);
        } else {
            // Any code after the keyword, even on the same line, makes the section non-empty, so a
            // later "const" really switches the mode.
            if (!s.isEmpty()) sectionEmpty_ = false;
            ScanDeclarations(s);
        }
    }
    // An unclosed scan-all is reported only here, as "reset" may come anywhere up to the end of
    // the unit.
    if (!definedDomain.isEmpty())
        sink_.Warn(wtExtendedDirectiveError, _("$gnugettext: end directive is missing !"));
}

void TPascalScanner::AppendNameComment(const QString& name) {
    if (!lastcomment.isEmpty()) lastcomment += crlf;
    lastcomment += QLatin1String("Programmer's name for it: ") + name;
}

void TPascalScanner::TakeUnitName(const TCodeRest& s) {
    for (const char* word : {"UNIT", "PROGRAM", "LIBRARY"}) {
        if (!StartsWithKeyword(s.View(), word)) continue;
        const QStringView rest = s.View().sliced(qsizetype(std::strlen(word)));
        qsizetype b = 0;
        while (b < rest.size() && IsBlank(rest[b])) ++b;
        // Dots belong to the name, so "unit Vcl.Forms;" gives "Vcl.Forms". With no name behind the
        // keyword the file's base name stays.
        qsizetype e = b;
        while (e < rest.size() && (IsIdentChar(rest[e]) || rest[e] == u'.')) ++e;
        if (e > b) unitName_ = rest.mid(b, e - b).toString();
        return;
    }
}

// Each pass takes one declaration from the line, and a ";" leads to the next one. A name whose "="
// or value stands on a later line is carried over in pendingName_, so the lines must arrive in
// source order.
void TPascalScanner::ScanDeclarations(TCodeRest& s) {
    while (!sink_.Canceled()) {
        s.Trim();
        const QString rest = s.View().toString();
        const qsizetype quote = rest.indexOf(u'\'');
        const qsizetype equals = rest.indexOf(u'=');
        // A value may start with a constant or a character code, not only at its first quote.
        const auto startsTerm = [](const QString& t) {
            return !t.isEmpty() && (IsAsciiLetter(t[0]) || t[0] == u'_' || t[0] == u'#' || t[0] == u'\'');
        };
        QString name;
        qsizetype valueAt = -1;
        // An "=" behind the first quote is part of a literal and separates nothing.
        if (equals >= 0 && (quote < 0 || equals < quote)) {
            // "SName" may stand alone on the line before its "=".
            const QString before = TrimBlanks(rest.left(equals));
            const QString candidate = before.isEmpty() ? pendingName_ : before;
            const QString after = TrimBlanks(rest.mid(equals + 1));
            pendingName_.clear();
            if (IsPascalIdentifier(candidate) && after.isEmpty()) {
                pendingName_ = candidate;  // "SName =": the value follows on the next line
                return;
            }
            // The value must begin like a string term, so "Max = 5" is no string declaration and
            // gives no name.
            if (IsPascalIdentifier(candidate) && startsTerm(after)) {
                name = candidate;
                valueAt = equals + 1;
            }
        } else if (quote >= 0 && !pendingName_.isEmpty() && (quote == 0 || startsTerm(rest.left(quote)))) {
            name = pendingName_;
            valueAt = 0;
        }
        if (valueAt < 0) {
            // A line holding just an identifier is remembered, since its "=" may open the next
            // line; anything else forgets the earlier name.
            pendingName_ = IsPascalIdentifier(rest) ? rest : QString();
            if (quote < 0) return;
            // A literal without a usable name is still read. In "A: string = 'x'" the part before
            // "=" is no identifier, so 'x' is taken nameless and does not enter constlist.
            valueAt = quote;
        }
        pendingName_.clear();
        s.Skip(valueAt);
        s.Trim();
        // This may read further source lines, after which S holds the rest of the last one.
        const QString value = EscapeNulChars(ReadStringExpression(s));
        if (resourcestringmode == 2) {
            if (!name.isEmpty()) AppendNameComment(name);
            // The constant SHello of unit Main gets the identifier "main.shello".
            const QString identifier =
                name.isEmpty() || unitName_.isEmpty() ? QString() : (unitName_ + u'.' + name).toLower();
            TFoundString found{defaultDomain_, value, lastcomment, identifier};
            // An include file cannot build the identifier itself, so its own name and the
            // constant's are passed on in its place.
            if (!name.isEmpty() && !includeFile_.isEmpty()) {
                found.includeFile = includeFile_;
                found.includedName = name;
            }
            sink_.Collect(found);
            // A comment belongs to the next string only and must not reach the one after it.
            lastcomment.clear();
        }
        if (!name.isEmpty()) {
            // The key ignores case, the first spelling of the name is kept, and a later
            // declaration replaces the value. Later expressions in the unit can then use the
            // constant.
            TConst& constant = constlist[AsciiUpper(name)];
            if (constant.name.isEmpty()) constant.name = name;
            constant.value = value;
            // While scan-all is on, named constants are collected for its domain too. A resource
            // string is then collected twice, and its name is noted again because the comment was
            // cleared in between.
            if (!definedDomain.isEmpty()) {
                AppendNameComment(name);
                sink_.Collect({definedDomain, value, lastcomment});
                lastcomment.clear();
            }
        }
        if (!s.StartsWith(u';')) {
            if (resourcestringmode == 2)
                sink_.Warn(wtSyntaxError, _("resourcestring does not end in semicolon"));
            // Without a semicolon it is unclear where the next declaration starts, so the rest of
            // the line is given up.
            s.Clear();
            return;
        }
        s.Skip(1);
    }
}

bool TPascalScanner::DeclaresRoutine(const TCodeRest& s) {
    // Computed once per line: the rest of a line always starts outside quotes, so the quotes before it
    // come in pairs and a place outside quotes stays outside as the rest gets shorter.
    if (routineSerial_ != s.Serial()) {
        // Serial identifies the line assigned to S, so the scan for routine keywords runs again
        // only when S holds another line.
        routineSerial_ = s.Serial();
        lastRoutine_ = -1;
        const QString& text = s.Text();
        bool inside = false;
        for (qsizetype i = s.Begin(); i < s.End(); ++i) {
            if (text[i] == u'\'')
                inside = !inside;
            else if (!inside && (WordAt(text, i, s.End(), "FUNCTION") || WordAt(text, i, s.End(), "PROCEDURE")))
                lastRoutine_ = i;
        }
    }
    // A keyword that was already skipped no longer counts; only one in the remaining part blocks
    // the line.
    return lastRoutine_ >= s.Begin();
}

// When the comma is missing S is left where it is, and the caller still reads the next argument
// from there.
void TPascalScanner::SkipArgumentComma(TCodeRest& s) {
    s.Trim();
    if (s.StartsWith(u',')) {
        s.Skip(1);
        s.Trim();
    } else {
        sink_.Warn(wtSyntaxError, _("Missing comma after first parameter"));
    }
}

// Handles the calls of a line from left to right. Arguments may run over several lines; S then
// holds the last line read, and the search goes on in its remainder.
void TPascalScanner::ScanCalls(TCodeRest& s) {
    while (!sink_.Canceled()) {
        bool underscore = false;
        const qsizetype p = FindCall(s, underscore);
        // A line that declares a routine yields nothing.
        if (p < 0 || DeclaresRoutine(s)) return;
        const QString& text = s.Text();
        const CallForm call = CallAt(text, s.Begin(), p, underscore);
        // These positions refer to the line S holds now. They are used before the arguments are
        // read, as that can put another line into S.
        const qsizetype end = call.start + call.length;
        // The name must stand alone: in "my_var" the "_" has an identifier character on both
        // sides. A name that ends the line is not taken as a call.
        const bool isCall = (call.start == s.Begin() || !IsIdentChar(text[call.start - 1])) && end < s.End() &&
                            !IsIdentChar(text[end]);
        // Skipped even when it is no call, so that each pass moves forward and the loop ends.
        s.Skip(end - s.Begin());
        s.Trim();
        if (!isCall || !s.StartsWith(u'(')) continue;
        s.Skip(1);
        s.Trim();

        QString domain = defaultDomain_;
        if (call.domainArgument) {
            // The domain is read from the current line only; the message arguments may continue on
            // later lines.
            domain = ScanStringTerms(s, &constlist, resourcestringmode == 1);
            SkipArgumentComma(s);
        }
        QString value = EscapeNulChars(ReadStringExpression(s));
        if (call.plural) {
            SkipArgumentComma(s);
            if (s.isEmpty()) s.Assign(ReadCodeLine());
            // Singular and plural become one text with a NUL between them. Each part is escaped
            // before joining, so the separator itself stays a real NUL.
            value += QChar(0) + EscapeNulChars(ReadStringExpression(s));
        }
        sink_.Collect({domain, value, lastcomment});
        lastcomment.clear();
    }
}

void TPascalScanner::NoteLine(const QString& line) {
    // Counted before it is reported, so the first line of the file is 1.
    sink_.Location(++linenr, line);
    // LastLineInvalid speaks of the line read last, so NoteLine must follow each NextLine before
    // another line is read.
    if (source_->LastLineInvalid()) sink_.Warn(wtNonAscii, source_->InvalidBytesText());
}

// Returns the next code with its comments cut out, skipping lines that hold none, and gathers "//"
// comments in lastcomment on the way. The result is empty at the end of the source, but also for a
// line with nothing but a "//" comment, so empty alone does not mean the end.
QString TPascalScanner::ReadCodeLine() {
    QString result;
    while (!source_->AtEnd() && result.isEmpty()) {
        QString line;
        // A comment left open by an earlier line swallows everything up to its closing mark; what
        // follows the mark is treated as code.
        if (!commentmode.isEmpty()) {
            for (;;) {
                if (source_->AtEnd()) return QString();
                line = TrimBlanks(source_->NextLine());
                NoteLine(line);
                const qsizetype close = line.indexOf(commentmode);
                if (close >= 0) {
                    line.remove(0, close + commentmode.size());
                    break;
                }
            }
            commentmode.clear();
        } else {
            line = TrimBlanks(source_->NextLine());
            NoteLine(line);
            // A blank line separates a comment from the code below, so the comment is not attached
            // to the next string.
            if (line.isEmpty()) lastcomment.clear();
        }

        // The line without its comments: the code before I that is kept is Kept plus line[Copied, I).
        QString kept;
        qsizetype copied = 0;
        const auto dropComment = [&](qsizetype from, qsizetype to) {
            kept += QStringView(line).mid(copied, from - copied);
            copied = to;
        };
        qsizetype i = 0;
        while (i < line.size()) {
            const QChar c = line[i];
            const QChar next = i + 1 < line.size() ? line[i + 1] : QChar();
            if (c == u'\'') {
                // Literals are stepped over so that "//", "{" and "(*" inside them open no
                // comment. A doubled quote simply reads as two literals side by side.
                const qsizetype close = line.indexOf(u'\'', i + 1);
                if (close < 0) break;  // an unterminated literal ends the walk
                i = close + 1;
            } else if (c == u'/' && next == u'/') {
                // Consecutive "//" lines add up to one comment until a string takes it or a blank
                // line drops it.
                if (!lastcomment.isEmpty()) lastcomment += crlf;
                lastcomment += TrimBlanks(line.mid(i + 2));
                kept += QStringView(line).mid(copied, i - copied);
                return kept;
            } else if (c == u'{') {
                // Only a comment that opens the line as it stands now is a directive.
                if (kept.isEmpty() && copied == i && AsciiLower(line.mid(i, 12)) == QLatin1String("{gnugettext:"))
                    HandleDirective(line.mid(i));
                NoteInclude(QStringView(line).sliced(i));
                const qsizetype close = line.indexOf(u'}', i);
                if (close >= 0) {
                    dropComment(i, close + 1);
                } else {
                    dropComment(i, line.size());
                    // Remembers which mark closes the comment, since "*)" does not end one opened
                    // with a brace.
                    commentmode = QStringLiteral("}");
                }
                i = copied;
            } else if (c == u'(' && next == u'*') {
                const qsizetype close = line.indexOf(QLatin1String("*)"), i + 1);
                if (close >= 0) {
                    dropComment(i, close + 2);
                } else {
                    dropComment(i, line.size());
                    commentmode = QStringLiteral("*)");
                }
                i = copied;
            } else {
                ++i;
            }
        }
        kept += QStringView(line).mid(copied);
        result = TrimBlanks(kept);
    }
    return result;
}

void TPascalScanner::NoteInclude(QStringView comment) {
    // {$I name} and {$INCLUDE name}; {$I+} and {$I-} switch I/O checks, {$I %DATE%} inserts a text.
    qsizetype at = 0;
    for (const char* word : {"{$INCLUDE", "{$I"}) {
        const qsizetype n = qsizetype(std::strlen(word));
        // The blank behind the word keeps out "{$I+}" and "{$IFDEF X}", where "+" and "F" follow
        // "{$I".
        if (comment.size() > n && AsciiUpper(comment.left(n).toString()) == QLatin1String(word) && IsBlank(comment[n])) {
            at = n;
            break;
        }
    }
    if (at == 0) return;
    const qsizetype close = comment.indexOf(u'}');
    QString file = TrimBlanks(comment.mid(at, close < 0 ? -1 : close - at).toString());
    // A name containing blanks is written in quotes, which are not part of it.
    if (file.size() >= 2 && file.startsWith(u'\'') && file.endsWith(u'\'')) file = file.mid(1, file.size() - 2);
    if (file.isEmpty() || file.startsWith(u'%') || file == QLatin1String("+") || file == QLatin1String("-")) return;
    // Uses the name known at this moment: the file's base name until the heading has been read,
    // then the heading's name.
    if (!unitName_.isEmpty()) sink_.Includes(file, unitName_);
}

void TPascalScanner::HandleDirective(const QString& line) {
    // Skips the 12 characters of "{gnugettext:".
    QString t = TrimBlanks(line.mid(12));
    if (StartsWithLower(QStringLiteral("scan-all"), t)) {
        t = TrimBlanks(t.mid(8));
        if (AsciiLower(t.left(11)) == QLatin1String("text-domain")) {
            t = TrimBlanks(t.mid(11));
            if (t.startsWith(u'=')) t = TrimBlanks(t.mid(1));
            if (t.startsWith(u'\'')) {
                QString collected;
                // Reads a Pascal literal in which two quotes stand for one. The domain is set only
                // at the closing quote, so a brace or the end of the line before it leaves
                // definedDomain as it was.
                for (qsizetype i = 1; i < t.size() && t[i] != u'}'; ++i) {
                    if (t[i] != u'\'') {
                        collected += t[i];
                    } else if (i + 1 < t.size() && t[i + 1] == u'\'') {
                        collected += u'\'';
                        ++i;
                    } else {
                        definedDomain = collected;
                        break;
                    }
                }
            }
            if (definedDomain.isEmpty())
                sink_.Warn(wtExtendedDirectiveError, _("gnugettext: error in the domain name definition"));
        } else {
            // A non-empty definedDomain is what switches scan-all on; without a text-domain the
            // strings go to the default domain.
            definedDomain = defaultDomain_;
        }
    } else if (StartsWithLower(QStringLiteral("reset"), t)) {
        if (!definedDomain.isEmpty())
            definedDomain.clear();
        else
            sink_.Warn(wtExtendedDirectiveError, _("gnugettext: reset found without scan-all"));
    } else {
        sink_.Warn(wtExtendedDirectiveError, _("gnugettext: Unknown option"));
    }
}

// Reads one string value that may span lines, joined by a "+" at the end of one line or at the
// start of the next. S is left at what follows the value.
QString TPascalScanner::ReadStringExpression(TCodeRest& s) {
    QString result;
    for (;;) {
        // The value may begin on the line after its "=" or opening parenthesis.
        if (s.isEmpty()) s.Assign(ReadCodeLine());
        result += ScanStringTerms(s, &constlist, resourcestringmode == 1);
        s.Trim();
        // Anything but a lone "+" left over means that the value ended within the line.
        if (!s.isEmpty() && !s.Is(u'+')) break;
        // Must be noted before S gets the next line: an empty rest needs a "+" there, whereas a
        // lone "+" has already joined it.
        const bool lineEnded = s.isEmpty();
        s.Assign(ReadCodeLine());
        s.Trim();
        if (!lineEnded) continue;  // the previous line ended in "+"
        if (s.StartsWith(u'+')) {
            s.Skip(1);
            s.Trim();
            continue;
        }
        if (resourcestringmode != 1)
            sink_.Warn(wtSyntaxError, _("This line is not connected with the previous line using a plus (+)"));
        // S already holds the following line here, and the caller goes on with that one. This exit
        // also ends the loop at the end of the source, where ReadCodeLine keeps returning an empty
        // text.
        break;
    }
    // Converted only once the value is complete, so that the two bytes of a double-byte character,
    // such as #130#160 in code page 932, are decoded together.
    return AsAnsiBytes(result);
}
