// SPDX-License-Identifier: MIT
// Format strings against GNU's verdict: every table is written as one catalogue, checked by the real
// msgfmt -c and by CheckCatalogue, and both must name the same entries with the same message.
#include "PoTestUtil.h"
#include "TestSupport.h"
#include "po/PoCheck.h"
#include "po/PoFormat.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// One entry of a table. Its place in the table, counted from 1, becomes the msgctxt of the entry
// it turns into, and that number is what joins msgfmt's verdict to ours. The pointers are
// borrowed; the tables fill them with string literals, which outlive the run.
struct Case {
    // Goes behind "#, " as it stands, so one string can carry several flags separated by commas,
    // or a range, as "range: 0..5, object-pascal-format" does.
    const char* flags;
    // Written the way the format parser should see it. The escaping that PO syntax needs is added
    // by Quote, not here.
    const char* msgid;
    const char* msgidPlural;  // nullptr: a singular entry
    // One string for a singular entry, one per plural form in index order otherwise. It must hold
    // at least one string, because Catalogue and the failure text of CompareWithMsgfmt both call
    // front(). An empty string stands for an untranslated form.
    std::vector<const char*> msgstr;
};

// Turns a raw text into a PO string with its quotes. Only backslashes and double quotes are
// escaped, so a raw line feed in a table would break the PO line in two. Bytes outside ASCII pass
// through unchanged and rely on the UTF-8 charset in the header.
QByteArray Quote(const char* s) {
    // Backslashes must be doubled before the quotes are escaped. In the other order a"b would
    // first become a\"b and then a\\"b, where the quote is bare again and ends the string early.
    return '"' + QByteArray(s).replace('\\', "\\\\").replace('"', "\\\"") + '"';
}

// Builds the whole catalogue in memory: the header entry, then one entry per case in table order.
// GnuVerdicts depends on the layout written here, with msgctxt on the line directly above msgid.
QByteArray Catalogue(const char* pluralForms, const std::vector<Case>& cases) {
    QByteArray po =
        "msgid \"\"\nmsgstr \"\"\n\"Project-Id-Version: t\\n\"\n\"PO-Revision-Date: 2026-01-01 "
        "00:00+0000\\n\"\n"
        "\"Last-Translator: t\\n\"\n\"Language-Team: t\\n\"\n\"Language: de\\n\"\n\"MIME-Version: 1.0\\n\"\n"
        "\"Content-Type: text/plain; charset=UTF-8\\n\"\n\"Content-Transfer-Encoding: 8bit\\n\"\n";
    // This is one more continuation string of the header's msgstr, so it has to be added before
    // the first case is written. Tables made up of singular entries pass nullptr and get no such
    // field.
    if (pluralForms) po += "\"Plural-Forms: " + QByteArray(pluralForms) + "\\n\"\n";
    // Incremented before use, so the contexts run from "1" up to the size of the table, the same
    // keys CompareWithMsgfmt looks up.
    int n = 0;
    // The blank line in front ends the entry before it, or the header for the first case.
    for (const Case& c : cases) {
        // A context per case keeps equal msgids apart.
        po += "\n#, " + QByteArray(c.flags) + "\nmsgctxt \"" + QByteArray::number(++n) + "\"\nmsgid " +
              Quote(c.msgid) + '\n';
        // The plural msgid alone decides the shape of the entry; the number of translations plays
        // no part in that.
        if (c.msgidPlural) {
            po += "msgid_plural " + Quote(c.msgidPlural) + '\n';
            // The number of forms comes from the case and is not compared with nplurals. The
            // plural test uses this to write an entry with one form under a header that names two.
            for (size_t k = 0; k < c.msgstr.size(); ++k)
                po += "msgstr[" + QByteArray::number(int(k)) + "] " + Quote(c.msgstr[k]) + '\n';
        } else {
            // Any string after the first is ignored for a singular entry.
            po += "msgstr " + Quote(c.msgstr.front()) + '\n';
        }
    }
    return po;
}

// msgfmt's messages by the context of the entry they are about (msgfmt names a line inside it).
QMap<QString, QStringList> GnuVerdicts(const QString& file, const TPoEntryList& list) {
    // msgfmt is looked up through the PATH. Its compiled output goes to /dev/null because just the
    // messages on standard error matter, and the exit code is not looked at, since most tables
    // contain translations that are meant to be refused.
    QProcess p;
    p.start(QStringLiteral("msgfmt"),
            {QStringLiteral("-c"), QStringLiteral("-o"), QStringLiteral("/dev/null"), file});
    // EXPECT and not ASSERT, because the function returns a value and gtest's ASSERT macros need a
    // void one. When msgfmt cannot be started the wait returns false, which fails the test here;
    // the empty map alone would look as if GNU had accepted every case.
    EXPECT_TRUE(p.waitForFinished(60000));
    QMap<QString, QStringList> verdicts;
    // Splits "file:line: text" into the line number and the text. The path must contain no colon,
    // as the first part stops at the first one. Summary lines without a line number do not match
    // and drop out.
    static const QRegularExpression lineRe(QStringLiteral("^[^:]+:(\\d+): (.*)$"));
    for (const QString& line : QString::fromUtf8(p.readAllStandardError()).split(u'\n')) {
        const auto m = lineRe.match(line);
        // The word "format" separates verdicts on format strings from other complaints, such as
        // one about the number of plural forms. Should a wanted message lack that word, the case
        // would look accepted by GNU.
        if (!m.hasMatch() || !m.captured(2).contains(QLatin1String("format"))) continue;
        // The number counts lines of the file from 1 and has to be traced back to an entry, since
        // the message does not carry the context.
        const int at = m.captured(1).toInt();
        // An entry owns the lines from its msgctxt, one above IdLine, down to StrLine. Taking a
        // range instead of one line keeps the match independent of which line inside the entry
        // msgfmt names. The header has no context and is passed over.
        for (const TPoEntry* e = list.FindFirst(); e; e = list.FindNext(e))
            if (e->MsgCtxt && e->IdLine - 1 <= at && at <= e->StrLine) verdicts[*e->MsgCtxt] << m.captured(2);
    }
    // The messages of an entry keep the order in which msgfmt printed them, which matters because
    // the first one is compared. An entry without a message has no key at all.
    return verdicts;
}

// The counterpart of GnuVerdicts for our own check, with the same keys, so that the two maps can
// be compared directly.
QMap<QString, QStringList> OurVerdicts(const TPoEntryList& list, const QString& file) {
    // All five kinds are switched on for every table, whichever flag the table is about. That lets
    // an entry with two flags be checked for both, and it would also show a kind that wrongly
    // reacts to another kind's flag.
    const QStringList formats = {FormatFlag(TFormatKind::Pascal), FormatFlag(TFormatKind::C),
                                 FormatFlag(TFormatKind::Python), FormatFlag(TFormatKind::Shell),
                                 FormatFlag(TFormatKind::PythonBrace)};
    // Keyed by msgctxt like the map from GnuVerdicts; an accepted entry leaves no key behind.
    QMap<QString, QStringList> verdicts;
    // A report has to carry exactly the StrLine of its entry, whereas a range is allowed for
    // msgfmt. A report on any other line is dropped here and then shows up as a missing verdict.
    // The text is not filtered, so whatever is reported on that line is compared.
    for (const TCheckReport& r : CheckCatalogue(list, file, formats))
        for (const TPoEntry* e = list.FindFirst(); e; e = list.FindNext(e))
            if (e->MsgCtxt && e->StrLine == r.Line) verdicts[*e->MsgCtxt] << r.Text;
    return verdicts;
}

// Runs one table through both checkers and compares them case by case. A table holds no expected
// result: the msgfmt that is installed decides, and a new case needs no more than its strings. The
// function is void so that ASSERT_EQ can be used; a failed one leaves this function, and the
// calling test goes on with its next table.
void CompareWithMsgfmt(const char* pluralForms, const std::vector<Case>& cases) {
    // The directory and the catalogue in it are removed when this object goes out of scope, after
    // both checkers are done.
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("cases.po"));
    // Both sides work from this one file, so their line numbers refer to the same text.
    testsupport::WriteBytes(file, Catalogue(pluralForms, cases));
    TPoEntryList list;
    // The list has to be loaded before either checker runs: GnuVerdicts needs its line numbers to
    // find contexts, and OurVerdicts checks the list itself.
    ASSERT_EQ(list.LoadFromFile(file), 0);
    const QMap<QString, QStringList> gnu = GnuVerdicts(file, list);
    const QMap<QString, QStringList> ours = OurVerdicts(list, file);
    // Counts from 1 to match the contexts written by Catalogue, hence the n - 1 for the index into
    // the table.
    for (size_t n = 1; n <= cases.size(); ++n) {
        // A case missing from a map yields an empty list and then an empty string. Two accepting
        // checkers therefore compare equal, and a complaint from one side alone fails with its
        // text against "".
        const QString key = QString::number(n);
        // Used for the failure text. It shows the first translation even for a plural entry, so
        // the case number is what identifies the entry there.
        const Case& c = cases[n - 1];
        // msgfmt names the first misfit of an entry; the check reports every plural form.
        EXPECT_EQ(ours.value(key).value(0).toStdString(), gnu.value(key).value(0).toStdString())
            << "case " << n << ": " << c.flags << " msgid \"" << c.msgid << "\" msgstr \"" << c.msgstr.front()
            << '"';
    }
}

}  // namespace

// Pascal indexes count from 0, so "%0:s%1:g" names the same arguments as "%s%g". The two huge
// indexes are 2^32, which would wrap to 0 in 32 bits, and 2^31, the first value beyond a signed
// 32-bit integer. Both sit in the msgid with a translation that has no argument, so the outcome
// hinges on whether the msgid is taken as valid.
TEST(PoFormat, PascalLikeMsgfmt) {
    const char* P = "object-pascal-format";
    // All entries of this table are singular, so no Plural-Forms field is needed.
    CompareWithMsgfmt(nullptr,
                      {
                          // "%%" is no argument; the translation must still be a valid format string.
                          {P, "abc%%def", nullptr, {"xyz"}},
                          {P, "abc%%def", nullptr, {"xyz%"}},
                          {P, "abc%s%gdef", nullptr, {"xyz%s%g"}},
                          {P, "abc%2sdef", nullptr, {"xyz%3s"}},
                          {P, "abc%s%gdef", nullptr, {"xyz%0:s%1:g"}},
                          {P, "abc%1:xdef%0:s", nullptr, {"xyz%0:s"}},
                          {P, "abc%sdef%x", nullptr, {"xyz%s"}},
                          {P, "abc%xdef", nullptr, {"xyz%xvw%p"}},
                          {P, "abc%1:5s%0:4s", nullptr, {"xyz%1:4s%0:5s"}},
                          {P, "abc%:s", nullptr, {"xyz%0:s"}},
                          {P, "abc%1:sdef%0:x", nullptr, {"xyz%0:x"}},
                          {P, "abc%0:xdef", nullptr, {"xyz%0:xvw%1:p"}},
                          // Types: d, u, x are one kind, e, f, g, n, m another; letters in either case.
                          {P, "abc%d", nullptr, {"xyz%u"}},
                          {P, "abc%u", nullptr, {"xyz%X"}},
                          {P, "abc%e", nullptr, {"xyz%M"}},
                          {P, "abc%d", nullptr, {"xyz%e"}},
                          {P, "abc%d", nullptr, {"xyz%s"}},
                          {P, "abc%e", nullptr, {"xyz%p"}},
                          {P, "abc%s", nullptr, {"xyz%p"}},
                          {P, "abc%s", nullptr, {"xyz%S"}},
                          // "*" takes an integer argument of its own; an index applies to the value only.
                          {P, "abc%g%*g", nullptr, {"xyz%*g%g"}},
                          {P, "abc%*d", nullptr, {"xyz%d%d"}},
                          {P, "abc%1:*g", nullptr, {"xyz%1:d%2:g"}},
                          {P, "abc%*.*f", nullptr, {"xyz%d%d%f"}},
                          {P, "abc%*:d", nullptr, {"xyz%d"}},
                          {P, "abc%*:d", nullptr, {"xyz%s"}},
                          {P, "abc%d%s", nullptr, {"xyz%*:s%s"}},
                          // Unnumbered directives count on their own, whatever the indexed ones took.
                          {P, "abc%1:d%d", nullptr, {"xyz%1:d%0:d"}},
                          {P, "abc%1:d%d", nullptr, {"xyz%1:d%2:d"}},
                          {P, "abc%0:s", nullptr, {"xyz%0:s%s"}},
                          {P, "abc%s %s", nullptr, {"xyz%s"}},
                          {P, "abc%d", nullptr, {"xyz%2:d"}},
                          {P, "abc%4294967296:d", nullptr, {"xyz"}},
                          {P, "abc%2147483648:d", nullptr, {"xyz"}},
                          // Invalid translations, with msgfmt's reasons.
                          {P, "abc%d", nullptr, {"xyz%"}},
                          {P, "abc%d", nullptr, {"xyz%y"}},
                          {P, "abc%d", nullptr, {"xyz%c"}},
                          {P, "abc%d", nullptr, {"xyz%%%5"}},
                          {P, "abc%d", nullptr, {"xyz%5.d"}},
                          {P, "abc%d", nullptr, {"xyz%--d"}},
                          {P, "abc%d", nullptr, {"xyz%.5:d"}},
                          {P, "abc%d", nullptr, {"xyz%0:d%0:s"}},
                          {P, "abc%d", nullptr, {"xyz%*s%1:d"}},
                          {P, "abc%d", nullptr, {"xyz%\xc3\xa4"}},
                          // An invalid msgid binds its translation to nothing.
                          {P, "abc%.f", nullptr, {"xyz"}},
                          {P, "abc%*-d", nullptr, {"xyz"}},
                          // Not flagged, or flagged off: not checked.
                          {"no-object-pascal-format", "abc%d", nullptr, {"xyz"}},
                          {"possible-object-pascal-format", "abc%d", nullptr, {"xyz"}},
                          {"fuzzy, object-pascal-format", "abc%d", nullptr, {"xyz"}},
                          {P, "abc%d", nullptr, {""}},
                      });
}

// C numbers its arguments from 1, so "%2$d %1$s" takes the arguments of "%s %d" in the other
// order, while "%2$d" alone leaves argument 1 without a type and "%0$d" names none. The first
// group pairs size modifiers and conversions to find out which spellings count as the same type,
// for example "%lld" with "%Ld" and with "%qd". "%<PRId64>" is the way gettext writes the macros
// of inttypes.h inside a msgid.
TEST(PoFormat, CLikeMsgfmt) {
    const char* C = "c-format";
    // The hex escapes spell the two UTF-8 bytes of one letter. They put a character outside ASCII
    // where a conversion is expected, so the message text for such a character is compared as
    // well.
    CompareWithMsgfmt(nullptr, {
                                   {C, "a%d", nullptr, {"b%i"}},
                                   {C, "a%d", nullptr, {"b%u"}},
                                   {C, "a%u", nullptr, {"b%x"}},
                                   {C, "a%ld", nullptr, {"b%d"}},
                                   {C, "a%lld", nullptr, {"b%Ld"}},
                                   {C, "a%qd", nullptr, {"b%lld"}},
                                   {C, "a%hd", nullptr, {"b%d"}},
                                   {C, "a%hhd", nullptr, {"b%hd"}},
                                   {C, "a%d", nullptr, {"b%lhd"}},
                                   {C, "a%hd", nullptr, {"b%lhd"}},
                                   {C, "a%zu", nullptr, {"b%lu"}},
                                   {C, "a%zd", nullptr, {"b%Zd"}},
                                   {C, "a%jd", nullptr, {"b%lld"}},
                                   {C, "a%f", nullptr, {"b%lf"}},
                                   {C, "a%Lf", nullptr, {"b%llf"}},
                                   {C, "a%f", nullptr, {"b%Lf"}},
                                   {C, "a%e", nullptr, {"b%G"}},
                                   {C, "a%s", nullptr, {"b%S"}},
                                   {C, "a%s", nullptr, {"b%hs"}},
                                   {C, "a%S", nullptr, {"b%ls"}},
                                   {C, "a%c", nullptr, {"b%d"}},
                                   {C, "a%lc", nullptr, {"b%C"}},
                                   {C, "a%p", nullptr, {"b%lp"}},
                                   {C, "a%n", nullptr, {"b%hn"}},
                                   {C, "a%<PRId64>", nullptr, {"b%<PRIi64>"}},
                                   {C, "a%<PRIu64>", nullptr, {"b%<PRIx64>"}},
                                   {C, "a%<PRId64>", nullptr, {"b%lld"}},
                                   {C, "a%<PRIdMAX>", nullptr, {"b%jd"}},
                                   {C, "a%<PRIdPTR>", nullptr, {"b%td"}},
                                   {C, "a%<PRId32>", nullptr, {"b%<PRIs>"}},
                                   {C, "a%s %d", nullptr, {"b%2$d %1$s"}},
                                   {C, "a%s %d", nullptr, {"b%d"}},
                                   {C, "a%s", nullptr, {"b"}},
                                   {C, "a", nullptr, {"b%s"}},
                                   {C, "a%*d", nullptr, {"b%d%d"}},
                                   {C, "a%.*s", nullptr, {"b%d%s"}},
                                   {C, "a%1$.*2$s", nullptr, {"b%2$d%1$s"}},
                                   {C, "a%-+ #0'5.2d", nullptr, {"b%Id"}},
                                   {C, "a%m %d", nullptr, {"b%d"}},
                                   {C, "a%d", nullptr, {"b%"}},
                                   {C, "a%d", nullptr, {"b%y"}},
                                   {C, "a%d", nullptr, {"b%1$d%d"}},
                                   {C, "a%d", nullptr, {"b%2$d"}},
                                   {C, "a%d", nullptr, {"b%0$d"}},
                                   {C, "a%d", nullptr, {"b%1$d%1$s"}},
                                   {C, "a%d", nullptr, {"b%*0$d"}},
                                   {C, "a%d", nullptr, {"b%%%\xc3\xa4"}},
                                   {"possible-c-format", "a%d", nullptr, {"b"}},
                                   {"c-format, no-c-format", "a%d", nullptr, {"b"}},
                                   // Both flags: each kind is checked on its own.
                                   {"c-format, object-pascal-format", "a%d %5:d", nullptr, {"b%d"}},
                               });
}

// A Python string takes its arguments either from a tuple, by position, or from a mapping, by
// name, and the table covers each side against itself and against the other. A name runs to the
// matching parenthesis: in "%(f(x))s" it is f(x), while in "%(x(y)s" one parenthesis stays open
// and the name does not end.
TEST(PoFormat, PythonLikeMsgfmt) {
    const char* Y = "python-format";
    // The test makes two catalogues, and the numbering starts at 1 in each. A case number in a
    // failure therefore has to be looked up in the table of the call that failed.
    CompareWithMsgfmt(nullptr, {
                                   // A tuple: by position, the types must match, the length too.
                                   {Y, "a%s %d", nullptr, {"b%s %d"}},
                                   {Y, "a%s %d", nullptr, {"b%d %s"}},
                                   {Y, "a%s %d", nullptr, {"b%s"}},
                                   {Y, "a%s", nullptr, {"b%s %s"}},
                                   {Y, "a%s", nullptr, {"b"}},
                                   {Y, "a", nullptr, {"b%s"}},
                                   {Y, "a%i", nullptr, {"b%d%%"}},
                                   {Y, "a%d", nullptr, {"b%u"}},
                                   {Y, "a%x", nullptr, {"b%X"}},
                                   {Y, "a%o", nullptr, {"b%i"}},
                                   {Y, "a%e", nullptr, {"b%G"}},
                                   {Y, "a%f", nullptr, {"b%d"}},
                                   {Y, "a%s", nullptr, {"b%r"}},
                                   {Y, "a%s", nullptr, {"b%c"}},
                                   {Y, "a%ld %hf", nullptr, {"b%Ld %f"}},
                                   {Y, "a%-+ #05.2f", nullptr, {"b%f"}},
                                   // "*" takes an integer of its own, before the value.
                                   {Y, "a%*d", nullptr, {"b%d%d"}},
                                   {Y, "a%.*s", nullptr, {"b%d%s"}},
                                   {Y, "a%*.*f", nullptr, {"b%*f"}},
                                   {Y, "a%*s", nullptr, {"b%s%d"}},
                                   // "%.0s" prints nothing: any argument, but strictly not a string.
                                   {Y, "a%s", nullptr, {"b%.0s"}},
                                   {Y, "a%.0s", nullptr, {"b%.00r"}},
                                   {Y, "a%.0s", nullptr, {"b%.10s"}},
                                   // A mapping: by name, in any order and as often as wanted.
                                   {Y, "a%(x)s %(y)d", nullptr, {"b%(y)d %(x)s"}},
                                   {Y, "a%(x)s", nullptr, {"b%(x)s %(x)s"}},
                                   {Y, "a%(x)s %(y)d", nullptr, {"b%(y)d"}},
                                   {Y, "a%(x)s %(y)d", nullptr, {"b%(x)s"}},
                                   {Y, "a%(x)s", nullptr, {"b%(x)s %(z)s"}},
                                   {Y, "a%(x)s", nullptr, {"b%(X)s"}},
                                   {Y, "a%(x)s", nullptr, {"b%(x)d"}},
                                   {Y, "a%(y)d %(x)s", nullptr, {"b%(y)s %(x)d"}},
                                   {Y, "a%(x)s", nullptr, {"b%(x).0s"}},
                                   {Y, "a%(x)s %(x).0s", nullptr, {"b%(x)s"}},
                                   {Y, "a%(f(x))s", nullptr, {"b%(f(x))s"}},
                                   {Y, "a%(f(x))s", nullptr, {"b%(f(y))s"}},
                                   {Y, "a%(x)%", nullptr, {"b%%"}},
                                   {Y, "a%(x)%", nullptr, {"b%(x)s"}},
                                   {Y, "a%(nÃ¤me)s", nullptr, {"b%(name)s"}},
                                   {Y, "a%(b)s %(Ã¤)s", nullptr, {"b%(a)s"}},
                                   // A mapping against a tuple.
                                   {Y, "a%(x)s", nullptr, {"b%s"}},
                                   {Y, "a%s", nullptr, {"b%(x)s"}},
                                   {Y, "a%(x)s", nullptr, {"b"}},
                                   {Y, "a", nullptr, {"b%(x)s"}},
                                   {Y, "a%%", nullptr, {"b%(x)s"}},
                                   // Invalid translations, with msgfmt's reasons.
                                   {Y, "a%s", nullptr, {"b%"}},
                                   {Y, "a%s", nullptr, {"b%5"}},
                                   {Y, "a%s", nullptr, {"b%(x"}},
                                   {Y, "a%s", nullptr, {"b%(x(y)s"}},
                                   {Y, "a%s", nullptr, {"b%y"}},
                                   {Y, "a%s", nullptr, {"b%hhd"}},
                                   {Y, "a%s", nullptr, {"b%a"}},
                                   {Y, "a%s", nullptr, {"b%'d"}},
                                   {Y, "a%s", nullptr, {"b%1$s"}},
                                   {Y, "a%s", nullptr, {"b%Ã¤"}},
                                   {Y, "a%(x)s", nullptr, {"b%(x)s %s"}},
                                   {Y, "a%(x)s", nullptr, {"b%s %(x)s"}},
                                   {Y, "a%(x)s", nullptr, {"b%(x)*s"}},
                                   {Y, "a%(x)s", nullptr, {"b%(x)s %*s"}},
                                   {Y, "a%(x)s", nullptr, {"b%(x)s %.*s"}},
                                   {Y, "a%(x)s", nullptr, {"b%(x)s %(x)d"}},
                                   {Y, "a%(x)s", nullptr, {"b%(x).0s %(x)d %(x)f"}},
                                   {Y, "a%(x)s", nullptr, {"b%(y)d %(y)s %(x)d %(x)f"}},
                                   // An invalid msgid binds its translation to nothing.
                                   {Y, "a%(x)s %s", nullptr, {"b"}},
                                   {Y, "a%y", nullptr, {"b"}},
                                   // Not flagged, or flagged off: not checked.
                                   {"no-python-format", "a%s", nullptr, {"b"}},
                                   {"possible-python-format", "a%s", nullptr, {"b"}},
                                   {"python-brace-format", "a%s", nullptr, {"b"}},
                                   {"python-format, no-python-format", "a%s", nullptr, {"b"}},
                                   // With another flag: each kind on its own.
                                   {"c-format, python-format", "a%(x)s", nullptr, {"b%s"}},
                                   {"python-format, object-pascal-format", "a%s %5:d", nullptr, {"b%s"}},
                               });
    // GNU's own cases for msgfmt's Python checks (its test format-python-2).
    CompareWithMsgfmt(nullptr, {
                                   {Y, "abc%%def", nullptr, {"xyz"}}, {Y, "abc%%def", nullptr, {"xyz%"}},
                                   {Y, "abc%2sdef", nullptr, {"xyz%3s"}}, {Y, "abc%sdef%u", nullptr, {"xyz%s"}},
                                   {Y, "abc%udef", nullptr, {"xyz%uvw%c"}}, {Y, "abc%(date)5s%(time)4s", nullptr, {"xyz%(date)4s%(time)5s"}},
                                   {Y, "abc%(3)d%(1)c%(2)sdef", nullptr, {"xyz%(2)s%(1)c%(3)d"}}, {Y, "abc%(2)sdef%(1)u", nullptr, {"xyz%(1)u"}},
                                   {Y, "abc%(1)sdef%(2)u", nullptr, {"xyz%(2)u"}}, {Y, "abc%(foo)udef", nullptr, {"xyz%(foo)uvw%(char)c"}},
                                   {Y, "abc%(foo)udef", nullptr, {"xyz%(foo)uvw%(zoo)c"}}, {Y, "abc%sdef", nullptr, {"xyz%(value)s"}},
                                   {Y, "abc%(value)sdef", nullptr, {"xyz%s"}}, {Y, "abc%s", nullptr, {"xyz%r"}},
                                   {Y, "abc%r", nullptr, {"xyz%s"}}, {Y, "abc%i", nullptr, {"xyz%d"}},
                                   {Y, "abc%i", nullptr, {"xyz%u"}}, {Y, "abc%i", nullptr, {"xyz%o"}},
                                   {Y, "abc%i", nullptr, {"xyz%x"}}, {Y, "abc%i", nullptr, {"xyz%X"}},
                                   {Y, "abc%e", nullptr, {"xyz%E"}}, {Y, "abc%e", nullptr, {"xyz%f"}},
                                   {Y, "abc%e", nullptr, {"xyz%g"}}, {Y, "abc%e", nullptr, {"xyz%G"}},
                                   {Y, "abc%c", nullptr, {"xyz%s"}}, {Y, "abc%c", nullptr, {"xyz%.0s"}},
                                   {Y, "abc%c", nullptr, {"xyz%i"}}, {Y, "abc%c", nullptr, {"xyz%e"}},
                                   {Y, "abc%s", nullptr, {"xyz%i"}}, {Y, "abc%.0s", nullptr, {"xyz%i"}},
                                   {Y, "abc%s", nullptr, {"xyz%e"}}, {Y, "abc%.0s", nullptr, {"xyz%e"}},
                                   {Y, "abc%i", nullptr, {"xyz%e"}}, {Y, "abc%g%*g", nullptr, {"xyz%*g%g"}},
                               });
}

// A variable name is made of letters, digits and underscores, so "$file_2x" is the same variable
// as "${file_2x}" and not $file with text behind it. Names carry no type, which leaves the set of
// names as the thing to compare. Forms with a default, such as "${file-/tmp}", are among the
// invalid ones although a shell accepts them.
TEST(PoFormat, ShellLikeMsgfmt) {
    const char* S = "sh-format";
    // The two last cases carry two flags and lose the argument of one kind each: "b$file" drops
    // the %s, "b%s" drops the $file. Between them both directions are covered.
    CompareWithMsgfmt(nullptr, {
                                   // Names, in any order and as often as wanted; none added, none lost.
                                   {S, "a$file in $dir", nullptr, {"b$dir o $file"}},
                                   {S, "a$file", nullptr, {"b${file} $file"}},
                                   {S, "a$dir/$file", nullptr, {"b$file"}},
                                   {S, "a$file", nullptr, {"b$file in $dir"}},
                                   {S, "a$file", nullptr, {"b$File"}},
                                   {S, "a$file_2x", nullptr, {"b${file_2x}"}},
                                   {S, "a$file", nullptr, {"b"}},
                                   {S, "a", nullptr, {"b$file"}},
                                   {S, "a$fÃ¤", nullptr, {"b$f"}},
                                   // Invalid translations, with msgfmt's reasons.
                                   {S, "a$file", nullptr, {"b$file$"}},
                                   {S, "a$file", nullptr, {"b$1"}},
                                   {S, "a$file", nullptr, {"b$$"}},
                                   {S, "a$file", nullptr, {"b$ file"}},
                                   {S, "a$file", nullptr, {"b$Ã¤"}},
                                   {S, "a$file", nullptr, {"b${file"}},
                                   {S, "a$file", nullptr, {"b${}"}},
                                   {S, "a$file", nullptr, {"b${file-/tmp}"}},
                                   {S, "a$file", nullptr, {"b${file:=x}"}},
                                   {S, "a$file", nullptr, {"b${-x}"}},
                                   {S, "a$file", nullptr, {"b${1x}"}},
                                   {S, "a$file", nullptr, {"b${f.x}"}},
                                   {S, "a$file", nullptr, {"b${fÃ¤}"}},
                                   // An invalid msgid binds its translation to nothing.
                                   {S, "a${file-/tmpdir}", nullptr, {"b$file"}},
                                   // Not flagged, or flagged off: not checked.
                                   {"no-sh-format", "a$file", nullptr, {"b"}},
                                   {"possible-sh-format", "a$file", nullptr, {"b"}},
                                   // With another flag: each kind on its own.
                                   {"sh-format, c-format", "a$file %s", nullptr, {"b$file"}},
                                   {"sh-format, python-format", "a$file %s", nullptr, {"b%s"}},
                               });
}

// The yardstick is msgfmt's parser and not Python's str.format. "{}", "{x!r}" and "{x[0][1]}" are
// listed as invalid although Python itself takes them, so they should not be moved to the valid
// part on Python's word. A format spec may hold a nested field, as in "{x:{y}}", but not one with
// text after it or with a spec of its own.
TEST(PoFormat, PythonBraceLikeMsgfmt) {
    const char* B = "python-brace-format";
    // The last two cases have the same msgid and both flags in swapped order, and each translation
    // keeps the argument of the other kind. The result must not depend on which flag comes first.
    CompareWithMsgfmt(nullptr, {
                                   // Fields by name or number, in any order; "{{" and "}}" are none.
                                   {B, "a{0} {1}", nullptr, {"b{1} {0}"}},
                                   {B, "a{name}", nullptr, {"b{name} {name}"}},
                                   {B, "a{0} {1}", nullptr, {"b{0}"}},
                                   {B, "a{0}", nullptr, {"b{0} {1}"}},
                                   {B, "a{name}", nullptr, {"b{Name}"}},
                                   {B, "a{{x}}", nullptr, {"b"}},
                                   {B, "a{{x}} {0}", nullptr, {"b{0} }"}},
                                   {B, "a{x}", nullptr, {"b"}},
                                   {B, "a", nullptr, {"b{x}"}},
                                   // An attribute, an item and the format spec are part of the name.
                                   {B, "a{x.y}", nullptr, {"b{x.y}"}},
                                   {B, "a{x.y}", nullptr, {"b{x}"}},
                                   {B, "a{x[0]}", nullptr, {"b{x[0]}"}},
                                   {B, "a{x[k]}", nullptr, {"b{x[j]}"}},
                                   {B, "a{x:>10}", nullptr, {"b{x:>10}"}},
                                   {B, "a{x:>10}", nullptr, {"b{x:<10}"}},
                                   {B, "a{x:d}", nullptr, {"b{x}"}},
                                   {B, "a{x:*^+#010.3f}", nullptr, {"b{x:*^+#010.3f}"}},
                                   {B, "a{x:{y}}", nullptr, {"b{x:{y}}"}},
                                   {B, "a{x:{y}}", nullptr, {"b{x}"}},
                                   {B, "a{x:%}", nullptr, {"b{x:%}"}},
                                   // Invalid translations, with msgfmt's reasons.
                                   {B, "a{x}", nullptr, {"b{x"}},
                                   {B, "a{x}", nullptr, {"b{"}},
                                   {B, "a{x}", nullptr, {"b{}"}},
                                   {B, "a{x}", nullptr, {"b{x} {-}"}},
                                   {B, "a{x}", nullptr, {"b{x.}"}},
                                   {B, "a{x}", nullptr, {"b{x.0}"}},
                                   {B, "a{x}", nullptr, {"b{x[}"}},
                                   {B, "a{x}", nullptr, {"b{x[-]}"}},
                                   {B, "a{x}", nullptr, {"b{x[0}"}},
                                   {B, "a{x}", nullptr, {"b{x.y.z}"}},
                                   {B, "a{x}", nullptr, {"b{x[0][1]}"}},
                                   {B, "a{x}", nullptr, {"b{x!r}"}},
                                   {B, "a{x}", nullptr, {"b{x:10s}"}},
                                   {B, "a{x}", nullptr, {"b{x:"}},
                                   {B, "a{x}", nullptr, {"b{x:{y:5}}"}},
                                   {B, "a{x}", nullptr, {"b{x:{y}z}"}},
                                   {B, "a{x}", nullptr, {"b{x:{-}}"}},
                                   {B, "a{x}", nullptr, {"b{\xc3\xa4}"}},
                                   {B, "a{x}", nullptr, {"b{x:\xc3\xa4<5}"}},
                                   // An invalid msgid binds its translation to nothing.
                                   {B, "a{x!r}", nullptr, {"b"}},
                                   // Not flagged, or flagged off: not checked.
                                   {"no-python-brace-format", "a{x}", nullptr, {"b"}},
                                   {"python-format", "a{x}", nullptr, {"b"}},
                                   {"python-brace-format, python-format", "a{x} %s", nullptr, {"b%s"}},
                                   {"python-format, python-brace-format", "a{x} %s", nullptr, {"b{x}"}},
                               });
}

// One table is run under several Plural-Forms headers. The strings stay the same, so a change in a
// verdict can come only from how many numbers a form serves, or from the entry added at the end.
TEST(PoFormat, PluralFormsLikeMsgfmt) {
    const char* P = "object-pascal-format";
    const char* C = "c-format";
    // A form used for few numbers (here the singular) may leave an argument out; the others may not.
    const std::vector<Case> cases = {
        {P, "one file", "%d files", {"eine Datei", "%d Dateien"}},
        {P, "one file", "%d files", {"eine Datei", "Dateien"}},
        {P, "one file", "%d files", {"%s Datei", "%d Dateien"}},
        {P, "one file", "%d files", {"eine Datei %d %d", "%d Dateien"}},
        {P, "%s: one file", "%s: %d files", {"%s: eine Datei", "%1:d Dateien"}},
        {C, "one file", "%d files", {"eine Datei", "%d Dateien"}},
        {C, "one file", "%s %d files", {"eine %d", "%s %d Dateien"}},
        {C, "one file", "%s %d files", {"eine %s", "%s %d Dateien"}},
        {"range: 0..5, object-pascal-format", "one file", "%d files", {"eine Datei", "Dateien"}},
        {"range: 0..3, object-pascal-format", "one file", "%d files", {"eine Datei", "Dateien"}},
        {P, "one file", "%d files", {"", "Dateien"}},
        // Python: a name may be left out where a number may; a tuple's length never changes.
        {"python-format", "one file", "%(n)d files", {"eine Datei", "%(n)d Dateien"}},
        {"python-format", "one file", "%(n)d files", {"%(n)d Datei", "Dateien"}},
        {"python-format", "%(n).0s file", "%(n)d files", {"eine Datei", "%(n)s Dateien"}},
        {"python-format", "one file", "%(n)d files", {"%(n).0s Datei", "%(n)d Dateien"}},
        {"python-format", "one file", "%d files", {"eine Datei", "%d Dateien"}},
        {"python-format", "%.0s file", "%d files", {"%s Datei", "%d Dateien"}},
        {"sh-format", "one file", "$n files", {"eine Datei", "$n Dateien"}},
        {"sh-format", "one file", "$n files", {"$n Datei", "Dateien"}},
        {"python-brace-format", "one file", "{n} files", {"eine Datei", "{n} Dateien"}},
        {"python-brace-format", "one file", "{n} files", {"{n} {x} Datei", "{n} Dateien"}},
        {"python-brace-format", "one file", "{n} files", {"eine Datei", "{m} Dateien"}},
    };
    // Here form 0 serves the number 1 alone and form 1 all the others. Within "range: 0..5" form 1
    // is left with 0, 2, 3, 4 and 5, five values, and within "range: 0..3" with 0, 2 and 3. The
    // two range entries thus lie on either side of the limit of five.
    CompareWithMsgfmt("nplurals=2; plural=(n != 1);", cases);
    // Slavic forms: the first form serves 1, 21, 31, ... and must keep the number.
    CompareWithMsgfmt("nplurals=2; plural=(n%10==1 && n%100!=11 ? 0 : 1);", cases);
    // Five values between 0 and 1000 make a form "often used", four do not.
    CompareWithMsgfmt("nplurals=2; plural=(n<=4 ? 0 : 1);", cases);
    // Form 0 serves 0, 1, 2 and 3, one value fewer than in the call before, so the pair pins the
    // limit from both sides.
    CompareWithMsgfmt("nplurals=2; plural=(n<=3 ? 0 : 1);", cases);
    // Form 0 serves 997, 998, 999 and 1000, four values at the top of the counted span. A count
    // that ran on to 1001 would find a fifth and treat the form as often used.
    CompareWithMsgfmt("nplurals=2; plural=(n > 996 ? 0 : 1);", cases);
    // A message with another number of forms than the header names: msgfmt compares every form
    // leniently then (fuzzy and untranslated messages do not count).
    std::vector<Case> withShort = cases;
    // The entry has one form under a header that names two. It goes at the end so that the other
    // cases keep their numbers, and its presence changes how the whole catalogue is compared, not
    // just this entry.
    withShort.push_back({P, "one file", "%d files", {"%d Dateien"}});
    // The header is the one from the first call, which leaves the short entry as the sole
    // difference between the two runs.
    CompareWithMsgfmt("nplurals=2; plural=(n != 1);", withShort);
    std::vector<Case> withFuzzyShort = cases;
    // The same short entry, now fuzzy. It starts again from the untouched table, because withShort
    // already holds an entry that counts.
    withFuzzyShort.push_back({"fuzzy, object-pascal-format", "one file", "%d files", {"%d Dateien"}});
    // With the short entry not counted, the other cases are expected to be judged as in the first
    // call, strictly again for the forms that serve many numbers.
    CompareWithMsgfmt("nplurals=2; plural=(n != 1);", withFuzzyShort);
}

// Unlike the tables above, this one states the expected result. Each string is checked twice:
// IsPascalFormatString against the table, and the table against the flag xgettext sets.
// "a%0:4x,%1:p,%0:s" and "a%0:4x,%1:p,%0:d" show the finer rule: argument 0 is an integer in the
// first directive, so using it again as a string makes the whole format invalid, while %d agrees
// with it.
TEST(PoFormat, TemplateFlagLikeXgettext) {
    // The extraction marks a string when it is a valid Pascal format string with a specifier. GNU
    // xgettext (-L RST) uses the same parser; it also marks strings whose only "%" is "%%", which
    // take no argument and are left unmarked here.
    const std::vector<std::pair<const char*, bool>> strings = {
        {"abc%%", false},
        {"abc%s", true},
        {"abc", false},
        {"abc%y", false},
        {"abc%d%%", true},
        {"100%", false},
        {"a%.f", false},
        {"a%c", false},
        {"a%S", true},
        {"a%5:s", true},
        {"a%-0:d", false},
        {"a% d", false},
        {"a%0d", true},
        {"a%*.*g", true},
        {"a%1:*g", true},
        {"a%*-g", false},
        {"a%.4.2g", false},
        {"a%0:4x,%1:p,%0:s", false},
        {"a%0:4x,%1:p,%0:d", true},
        {"a%1", false},
        {"a%:d", true},
        {"a%3:.*x", true},
        {"a%*:d", true},
        {"Save %s?", true},
    };
    // Holds the input and xgettext's output, and removes both at the end of the test.
    QTemporaryDir dir;
    QByteArray rst;
    // Gives lines such as x.s0='abc%%', with the number keeping the resource names apart. The
    // string is put between single quotes unescaped, so a string added to the table must not
    // contain one.
    for (size_t n = 0; n < strings.size(); ++n)
        rst += "x.s" + QByteArray::number(int(n)) + "='" + strings[n].first + "'\n";
    // The file has to be there before xgettext starts, as the process reads it on its own.
    testsupport::WriteBytes(dir.filePath(QStringLiteral("t.rst")), rst);
    QProcess p;
    // The file names given to xgettext are relative, so this is what makes it find t.rst and leave
    // t.po in the temporary directory and not in the directory the test was started from.
    p.setWorkingDirectory(dir.path());
    p.start(QStringLiteral("xgettext"), {QStringLiteral("-L"), QStringLiteral("RST"), QStringLiteral("-o"),
                                         QStringLiteral("t.po"), QStringLiteral("t.rst")});
    // Without xgettext there is nothing to compare, so the test stops here. The exit code is not
    // checked; a run that produced no readable t.po is caught by the load that follows.
    ASSERT_TRUE(p.waitForFinished(60000));
    TPoEntryList gnu;
    ASSERT_EQ(gnu.LoadFromFile(dir.filePath(QStringLiteral("t.po"))), 0);
    // Visits each string of the table, so one wrong verdict does not hide those of the strings
    // after it.
    for (const auto& [s, expected] : strings) {
        const QString text = QString::fromUtf8(s);
        // Checked before the lookup in GNU's output, so our own verdict is reported even when
        // xgettext has no entry for the string.
        EXPECT_EQ(IsPascalFormatString(text), expected) << s;
        // The lookup goes by msgid, which is why the strings in the table have to differ from each
        // other.
        const TPoEntry* e = gnu.FindEntry(text);
        // Must be an ASSERT, because the pointer is used on the next line. It ends the test at the
        // first string that xgettext did not extract.
        ASSERT_NE(e, nullptr) << s;
        const bool gnuFlag = e->Flags.contains(QStringLiteral("object-pascal-format"));
        // True when a string contains "%%" and no other "%". "abc%%" becomes "abc" and counts;
        // "abc%d%%" becomes "abc%d" and does not; "100%" has no "%%" to begin with. The removal
        // works on a copy because remove() changes the string in place.
        const bool onlyPercent = text.contains(QStringLiteral("%%")) &&
                                 QString(text).remove(QStringLiteral("%%")).indexOf(u'%') < 0;
        // GNU must agree with the table except for the strings described above. For "abc%%" the
        // table says false and xgettext sets the flag, and onlyPercent makes up the difference;
        // for "100%" both sides are false.
        EXPECT_EQ(gnuFlag, expected || onlyPercent) << s;
    }
}
