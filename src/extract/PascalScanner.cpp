// The Pascal scanner: a line-oriented heuristic, not a parser of the language.
#include "common/StringUtils.h"
#include "common/Translate.h"
#include "extract/xgettext.h"
#include "extract/xgettexttools.h"

#include <QFileInfo>
#include <QThread>
#include <cstring>
#include <limits>

namespace {

const QString crlf = QStringLiteral("\r\n");

bool IsDecimalDigit(QChar c) {
    return c.unicode() >= '0' && c.unicode() <= '9';
}
bool IsHexDigit(QChar c) {
    return IsDecimalDigit(c) || (c.unicode() >= 'a' && c.unicode() <= 'f') ||
           (c.unicode() >= 'A' && c.unicode() <= 'F');
}

// The code of a "#nnn" or "#$hh" term as one UTF-16 code unit.
QChar CharacterCode(const QString& digits, bool hex) {
    bool ok = false;
    const qulonglong value = digits.toULongLong(&ok, hex ? 16 : 10);
    const qulonglong limit = hex ? 0xFFFFFFFFull : qulonglong(std::numeric_limits<qint32>::max());
    if (digits.isEmpty() || !ok || value > limit)
        throw EExtractError(
            SafeFormat(_("\"%s\" is not a valid character code"), {QLatin1String(hex ? "#$" : "#") + digits}),
            "ConversionError");
    return QChar(char16_t(value & 0xFFFF));
}

// Text of only characters up to U+00FF stands for bytes of the ANSI code page (#128 and the like).
QString AsAnsiBytes(const QString& text) {
    bool high = false;
    for (QChar c : text) {
        if (c.unicode() > 0xFF) return text;
        if (c.unicode() >= 0x80) high = true;
    }
    if (!high) return text;
    QByteArray bytes(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) bytes[i] = char(text[i].unicode());
    return AnsiBytesToString(bytes);
}

// Which translation call a match names: its first character, length, and arguments.
struct CallForm {
    qsizetype start = 0;
    qsizetype length = 0;
    bool domainArgument = false;
    bool plural = false;
};

CallForm CallAt(const QString& upper, qsizetype p, bool underscore) {
    if (underscore) return {p, 1, false, false};
    const QStringView before = QStringView(upper).left(p);
    if (before.endsWith(u"DC")) return {p - 2, 9, true, false};
    if (before.endsWith(u"DN")) return {p - 2, 9, true, true};
    if (before.endsWith(u'N')) return {p - 1, 8, false, true};
    if (before.endsWith(u'D')) return {p - 1, 8, true, false};
    return {p, 7, false, false};
}

// The line, upper-cased with a blank appended, starts with Word and a blank (any blank counts).
bool StartsWithKeyword(const QString& s, const char* word) {
    const qsizetype n = qsizetype(std::strlen(word));
    if (s.size() < n) return false;
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = s[i].unicode();
        const char16_t upper = (c >= 'a' && c <= 'z') ? char16_t(c - 32) : c;
        if (upper != char16_t(word[i])) return false;
    }
    return s.size() == n || IsBlank(s[n]);
}

// Whether S holds "_" or "gettext" in any letter case: the only texts a call can start with.
bool MayHoldCall(const QString& s) {
    const char16_t* c = reinterpret_cast<const char16_t*>(s.constData());
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (c[i] == u'_') return true;
        if ((c[i] | 0x20) == u'g' && i + 7 <= n) {
            static const char16_t rest[] = u"ettext";
            qsizetype k = 0;
            while (k < 6 && (c[i + 1 + k] | 0x20) == rest[k]) ++k;
            if (k == 6) return true;
        }
    }
    return false;
}

}  // namespace

void TXGetText::ScanPascalUnit(const QString& name) {
    const QString plainName = QFileInfo(name).fileName().toLower();
    if (plainName == QLatin1String("gnugettext.pas") || plainName == QLatin1String("gnugettextd5.pas"))
        return;
    ClearConstants();
    TSourceLines source(name, CodePage);
    source_ = &source;
    struct Reset {
        TSourceLines*& p;
        ~Reset() { p = nullptr; }
    } reset{source_};

    definedDomain.clear();
    lastcomment.clear();
    commentmode.clear();
    resourcestringmode = 0;
    linenr = 0;
    while (!source.AtEnd() && !FCanceled) {
        QString s = TrimBlanks(ReadCodeLine());
        if (linenr > 10 && linenr % 100 == 0) {
            ReportProgress(QString(), QString(), linenr);
            if (LinePauseMs > 0) QThread::msleep(LinePauseMs);
        }
        if (StartsWithKeyword(s, "RESOURCESTRING")) {
            resourcestringmode = 2;
            s.remove(0, 15);
        } else if (StartsWithKeyword(s, "CONST")) {
            resourcestringmode = 1;
            s.remove(0, 6);
        } else {
            for (const char* word :
                 {"FUNCTION", "PROCEDURE", "BEGIN", "VAR", "TYPE", "CONSTRUCTOR", "DESTRUCTOR"})
                if (StartsWithKeyword(s, word)) resourcestringmode = 0;
        }
        if (resourcestringmode == 0)
            ScanCalls(s);
        else
            ScanDeclarations(s);
    }
    if (!definedDomain.isEmpty())
        ReportWarning(wtExtendedDirectiveError, _("$gnugettext: end directive is missing !"));
}

void TXGetText::AppendNameComment(const QString& name) {
    if (!lastcomment.isEmpty()) lastcomment += crlf;
    lastcomment += QLatin1String("Programmer's name for it: ") + name;
}

void TXGetText::ScanDeclarations(QString& s) {
    while (!FCanceled) {
        s = TrimBlanks(s);
        const qsizetype quote = s.indexOf(u'\'');
        if (quote < 0) return;
        const QString head = TrimBlanks(s.left(quote));
        QString name;
        if (head.endsWith(u'=')) {
            const QString candidate = TrimBlanks(head.chopped(1));
            if (IsPascalIdentifier(candidate)) name = candidate;
        }
        s.remove(0, quote);
        const QString value = EscapeNulChars(ReadStringExpression(s));
        if (resourcestringmode == 2) {
            if (!name.isEmpty()) AppendNameComment(name);
            CollectString(defaultDomain, value, lastcomment, Location());
            lastcomment.clear();
        }
        if (!name.isEmpty()) {
            TConst& constant = constlist[AsciiUpper(name)];
            if (constant.name.isEmpty()) constant.name = name;
            constant.value = value;
            if (!definedDomain.isEmpty()) {
                AppendNameComment(name);
                CollectString(definedDomain, value, lastcomment, Location());
                lastcomment.clear();
            }
        }
        if (!s.startsWith(u';')) {
            if (resourcestringmode == 2)
                ReportWarning(wtSyntaxError, _("resourcestring does not end in semicolon"));
            s.clear();
            return;
        }
        s.remove(0, 1);
    }
}

void TXGetText::ScanCalls(QString& s) {
    while (!FCanceled) {
        // Most lines hold no call at all.
        if (!MayHoldCall(s)) return;
        const QString upper = AsciiUpper(s);
        const qsizetype underscore = PosOutsideQuotes(QStringLiteral("_"), upper);
        const qsizetype gettext = PosOutsideQuotes(QStringLiteral("GETTEXT"), upper);
        qsizetype p = underscore;
        if (p < 0 || (gettext >= 0 && gettext < p)) p = gettext;
        // A line that declares a routine yields nothing.
        if (p < 0 || PosOutsideQuotes(QStringLiteral("FUNCTION"), upper) >= 0 ||
            PosOutsideQuotes(QStringLiteral("PROCEDURE"), upper) >= 0)
            return;
        const CallForm call = CallAt(upper, p, p == underscore);
        const qsizetype end = call.start + call.length;
        const bool isCall =
            (call.start == 0 || !IsIdentChar(s[call.start - 1])) && s.size() > end && !IsIdentChar(s[end]);
        s = TrimBlanks(s.mid(end));
        if (!isCall || !s.startsWith(u'(')) continue;
        s = TrimBlanks(s.mid(1));

        QString domain = defaultDomain;
        if (call.domainArgument) {
            domain = ScanStringTerms(s);
            s = TrimBlanks(s);
            if (s.startsWith(u','))
                s = TrimBlanks(s.mid(1));
            else
                ReportWarning(wtSyntaxError, _("Missing comma after first parameter"));
        }
        QString value = EscapeNulChars(ReadStringExpression(s));
        if (call.plural) {
            s = TrimBlanks(s);
            if (s.startsWith(u','))
                s = TrimBlanks(s.mid(1));
            else
                ReportWarning(wtSyntaxError, _("Missing comma after first parameter"));
            if (s.isEmpty()) s = ReadCodeLine();
            value += QChar(0) + EscapeNulChars(ReadStringExpression(s));
        }
        CollectString(domain, value, lastcomment, Location());
        lastcomment.clear();
    }
}

QString TXGetText::ReadCodeLine() {
    QString result;
    while (!source_->AtEnd() && result.isEmpty()) {
        QString line;
        if (!commentmode.isEmpty()) {
            for (;;) {
                if (source_->AtEnd()) return QString();
                line = TrimBlanks(source_->NextLine());
                LastLineRead = line;
                ++linenr;
                const qsizetype close = line.indexOf(commentmode);
                if (close >= 0) {
                    line.remove(0, close + commentmode.size());
                    break;
                }
            }
            commentmode.clear();
        } else {
            line = TrimBlanks(source_->NextLine());
            LastLineRead = line;
            ++linenr;
            if (line.isEmpty()) lastcomment.clear();
        }

        qsizetype i = 0;
        while (i < line.size()) {
            const QChar c = line[i];
            const QChar next = i + 1 < line.size() ? line[i + 1] : QChar();
            if (c == u'\'') {
                const qsizetype close = line.indexOf(u'\'', i + 1);
                if (close < 0) break;  // an unterminated literal ends the walk
                i = close + 1;
            } else if (c == u'/' && next == u'/') {
                if (!lastcomment.isEmpty()) lastcomment += crlf;
                lastcomment += TrimBlanks(line.mid(i + 2));
                return line.left(i);
            } else if (c == u'{') {
                if (AsciiLower(line.left(12)) == QLatin1String("{gnugettext:")) HandleDirective(line);
                const qsizetype close = line.indexOf(u'}', i);
                if (close >= 0) {
                    line.remove(i, close - i + 1);
                } else {
                    line.truncate(i);
                    commentmode = QStringLiteral("}");
                }
            } else if (c == u'(' && next == u'*') {
                const qsizetype close = line.indexOf(QLatin1String("*)"), i + 1);
                if (close >= 0) {
                    line.remove(i, close + 2 - i);
                } else {
                    line.truncate(i);
                    commentmode = QStringLiteral("*)");
                }
            } else {
                ++i;
            }
        }
        result = TrimBlanks(line);
    }
    return result;
}

void TXGetText::HandleDirective(const QString& line) {
    QString t = TrimBlanks(line.mid(12));
    if (StartsWithLower(QStringLiteral("scan-all"), t)) {
        t = TrimBlanks(t.mid(8));
        if (AsciiLower(t.left(11)) == QLatin1String("text-domain")) {
            t = TrimBlanks(t.mid(11));
            if (t.startsWith(u'=')) t = TrimBlanks(t.mid(1));
            if (t.startsWith(u'\'')) {
                QString collected;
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
                ReportWarning(wtExtendedDirectiveError, _("gnugettext: error in the domain name definition"));
        } else {
            definedDomain = defaultDomain;
        }
    } else if (StartsWithLower(QStringLiteral("reset"), t)) {
        if (!definedDomain.isEmpty())
            definedDomain.clear();
        else
            ReportWarning(wtExtendedDirectiveError, _("gnugettext: reset found without scan-all"));
    } else {
        ReportWarning(wtExtendedDirectiveError, _("gnugettext: Unknown option"));
    }
}

QString TXGetText::ScanStringTerms(QString& s) {
    QString result;
    while (!s.isEmpty()) {
        const QChar c = s[0];
        if (c == u'#') {
            const bool hex = s.size() > 1 && s[1] == u'$';
            s.remove(0, hex ? 2 : 1);
            qsizetype n = 0;
            while (n < s.size() && (hex ? IsHexDigit(s[n]) : IsDecimalDigit(s[n]))) ++n;
            result += CharacterCode(s.left(n), hex);
            s.remove(0, n);
        } else if (c == u'\'') {
            qsizetype i = 1;
            for (;;) {
                if (i >= s.size()) {  // the line ends inside the literal
                    s.clear();
                    return result;
                }
                if (s[i] == u'\'') {
                    if (i + 1 < s.size() && s[i + 1] == u'\'') {
                        result += u'\'';
                        i += 2;
                        continue;
                    }
                    s.remove(0, i + 1);
                    break;
                }
                result += s[i++];
            }
        } else if (IsAsciiLetter(c) || c == u'_') {
            qsizetype n = 0;
            while (n < s.size() && IsIdentChar(s[n])) ++n;
            const QString word = AsciiUpper(s.left(n));
            s.remove(0, n);
            const auto constant = constlist.constFind(word);
            if (constant != constlist.constEnd())
                result += constant->value;
            else if (word == QLatin1String("CRLF") || word == QLatin1String("SLINEBREAK") ||
                     word == QLatin1String("EOL"))
                result += u'\n';
            else if (word == QLatin1String("EOF"))
                result += QChar(0x1A);
            else if (word == QLatin1String("DEPRECATED") || word == QLatin1String("PLATFORM") ||
                     word == QLatin1String("LIBRARY"))
                ;
            else if (resourcestringmode == 1)
                return result;
        } else {
            return result;
        }
        s = TrimLeftBlanks(s);
        if (s.startsWith(u'+') && TrimBlanks(s).size() >= 2) s = TrimLeftBlanks(s.mid(1));
    }
    return result;
}

QString TXGetText::ReadStringExpression(QString& s) {
    QString result;
    for (;;) {
        if (s.isEmpty()) s = ReadCodeLine();
        result += ScanStringTerms(s);
        s = TrimBlanks(s);
        if (!s.isEmpty() && s != QLatin1String("+")) break;
        const bool lineEnded = s.isEmpty();
        s = TrimBlanks(ReadCodeLine());
        if (!lineEnded) continue;  // the previous line ended in "+"
        if (s.startsWith(u'+')) {
            s = TrimBlanks(s.mid(1));
            continue;
        }
        if (resourcestringmode != 1)
            ReportWarning(wtSyntaxError,
                          _("This line is not connected with the previous line using a plus (+)"));
        break;
    }
    return AsAnsiBytes(result);
}
