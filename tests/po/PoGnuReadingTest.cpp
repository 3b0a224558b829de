// SPDX-License-Identifier: MIT
// The reader against GNU msgcat: every input here is read as msgcat reads it (msgcat of the input and
// of what we write agree), or refused where msgcat refuses it, with the line.
#include "TestSupport.h"
#include "po/PoParser.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

#include <utility>

namespace {

QByteArray Header(const QByteArray& charset) {
    return "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=" + charset + "\\n\"\n\n";
}

// msgcat's unwrapped form of a file, or its complaint when it refuses the file.
testsupport::RunResult GnuForm(const QString& file) {
    return testsupport::Run(QStringLiteral("msgcat"), {QStringLiteral("--no-wrap"), file});
}

// The line and the reason of msgcat's first complaint about file ("FILE:LINE[:COLUMN]: REASON").
std::pair<int, QString> GnuFirstComplaint(const QString& file, const QByteArray& err) {
    const QString first = QString::fromUtf8(err).section(u'\n', 0, 0);
    if (!first.startsWith(file + u':')) return {0, first};
    const QStringList parts = first.sliced(file.size() + 1).split(QStringLiteral(": "));
    return {parts[0].section(u':', 0, 0).toInt(), parts.mid(1).join(QStringLiteral(": "))};
}

}  // namespace

TEST(PoGnuReading, CatalogueReadsAsMsgcatReadsIt) {
    struct Case {
        const char* what;
        QByteArray bytes;
        bool writtenAsRead;  // our output in the suite's layout is the input byte for byte
    };
    const QByteArray utf8 = Header("UTF-8");
    for (const Case& c : {
             Case{"no empty line between entries",
                  utf8 + "msgid \"one\"\nmsgstr \"eins\"\nmsgid \"two\"\nmsgstr \"zwei\"\n#~ msgid \"x\"\n#~ msgstr \"y\"\n"
                         "#~ msgid \"z\"\n#~ msgstr \"w\"\n",
                  false},
             Case{"keywords and strings share lines",
                  utf8 + "msgid \"a\" msgstr \"b\"\n\nmsgid \"c\" \"d\"\n\t msgstr\t\"e\"\n\nmsgid \"f\"\nmsgid_plural \"fs\"\n"
                         "msgstr [ 0 ] \"g\"\nmsgstr[1]\"h\"\n",
                  false},
             Case{"octal and byte escapes",
                  utf8 + "msgid \"\\101\\7\\x41424344\"\nmsgstr \"\\xc3\\xa4\\303\\274\"\n\nmsgid \"cut\\0off\"\nmsgstr \"x\"\n",
                  false},
             Case{"carriage returns", utf8 + "msgid \"a\\r\\n\"\nmsgstr \"b\\r\\n\"\n", true},
             Case{"ISO-8859-1", Header("ISO-8859-1") + "# \xe9t\xe9\nmsgid \"caf\xe9\"\nmsgstr \"K\xe4se\"\n", true},
             Case{"KOI8-R", Header("KOI8-R") + "msgid \"file\"\nmsgstr \"\xc6\xc1\xca\xcc\"\n", true},
             Case{"CP1252", Header("CP1252") + "msgid \"euro\"\nmsgstr \"\x80\"\n", true},
             Case{"Shift_JIS with a backslash as second byte", Header("SHIFT_JIS") + "msgid \"table\"\nmsgstr \"\x95\\\"\n",
                  true},
             // The converter's table swaps these control codes; the GNU tools read each byte as itself.
             Case{"Shift_JIS with control codes",
                  Header("SHIFT_JIS") + "msgid \"a\"\nmsgstr \"\\x1A\\x1C\x7f\x95\\\\x1Cb\"\n", false},
             Case{"comments before the header and between entries",
                  "# title\n# copyright\n\n" + utf8 + "msgid \"a\"\nmsgstr \"b\"\n\n# loose\n\nmsgid \"c\"\nmsgstr \"d\"\n\n# end\n",
                  true},
             Case{"translator comments in their order", utf8 + "# first\n#\n# third\n#. auto\nmsgid \"a\"\nmsgstr \"b\"\n", true},
             Case{"CR LF", QByteArray(utf8 + "# note\nmsgid \"a\"\nmsgstr \"b\"\n").replace("\n", "\r\n"), true},
             // Only the lower-case word marks an entry fuzzy; msgcat drops the others.
             Case{"fuzzy in capitals", utf8 + "#, FUZZY\nmsgid \"a\"\nmsgstr \"b\"\n\n#, Fuzzy, c-format\nmsgid \"%s\"\nmsgstr \"%s\"\n",
                  false},
             Case{"flag lines, of which the last one counts",
                  utf8 + "#, fuzzy\n#, c-format\nmsgid \"%s\"\nmsgstr \"%s\"\n\n#, c-format\n# note\n#, fuzzy\nmsgid \"a\"\nmsgstr \"b\"\n",
                  false},
             Case{"comments of other kinds", utf8 + "#% percent\n#@ at\nmsgid \"a\"\nmsgstr \"b\"\n", true},
             Case{"trailing blanks and a CR in comments of an LF file",
                  utf8 + "# blanks  \n#\ttab\t\n#. cr\r\nmsgid \"a\"\nmsgstr \"b\"\n", true},
             // Comment lines do not tell the line ends of a file: they may end with a CR of their own.
             Case{"a CR ending the first line, a comment, of an LF file", "# title\r\n" + utf8 + "msgid \"a\"\nmsgstr \"b\"\n",
                  true},
             Case{"a string continued after blank lines", utf8 + "msgid \"a\"\nmsgstr \"v1\"\n\n\n\"continues\"\n", false},
             Case{"a string continued after a backslash at the line end", utf8 + "msgid \"a\"\nmsgstr \"v1\\\n2\"\n", false},
             Case{"a comment in an obsolete entry", utf8 + "#~ # old note\n#~ msgid \"a\"\n#~ msgstr \"b\"\n", true},
             // A backslash before a line end joins the lines, also in a comment and between tokens.
             Case{"a comment continued by a backslash",
                  utf8 + "# path C:\\temp\\\n# more\nmsgid \"a\" \\\nmsgstr \"b\"\n", false},
             Case{"previous msgids with context and plural",
                  utf8 + "#, fuzzy\n#| msgctxt \"c\"\n#| msgid \"old\"\n#| msgid_plural \"olds\"\nmsgid \"a\"\n"
                         "msgid_plural \"as\"\nmsgstr[0] \"x\"\nmsgstr[1] \"y\"\n",
                  true},
             // No twins: the same msgid under another context, or as a previous msgid.
             Case{"an obsolete entry under another context or with the live msgid as its previous one",
                  utf8 + "msgid \"a\"\nmsgstr \"x\"\n\n#~ msgctxt \"m\"\n#~ msgid \"a\"\n#~ msgstr \"y\"\n\n"
                         "#~| msgid \"a\"\n#~ msgid \"b\"\n#~ msgstr \"z\"\n",
                  true},
             Case{"a comment after the tokens of an obsolete line",
                  utf8 + "#~ msgid \"x\" msgstr \"y\" # note\n\nmsgid \"a\"\nmsgstr \"b\"\n", true},
             Case{"U+0004 after the NUL that ends a string", utf8 + "msgid \"a\"\nmsgstr \"b\\0\\004\"\n", false},
         }) {
        QTemporaryDir dir;
        const QString in = dir.filePath(QStringLiteral("in.po"));
        const QString out = dir.filePath(QStringLiteral("out.po"));
        testsupport::WriteBytes(in, c.bytes);
        TPoEntryList list;
        ASSERT_EQ(list.LoadFromFile(in, false, false), 0) << c.what << ": " << list.LoadError().Reason.toStdString();
        list.SaveToFile(out, true);
        const auto gnuIn = GnuForm(in);
        const auto gnuOut = GnuForm(out);
        ASSERT_EQ(gnuIn.exitCode, 0) << c.what << gnuIn.err.constData();
        EXPECT_EQ(gnuOut.exitCode, 0) << c.what << gnuOut.err.constData();
        EXPECT_EQ(gnuOut.out, gnuIn.out) << c.what;
        QFile written(out);
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        // The writer ends every entry with an empty line, the last one too.
        if (c.writtenAsRead) {
            EXPECT_EQ(written.readAll(), c.bytes + (list.Format().CrLf ? "\r\n" : "\n")) << c.what;
        }
        written.close();
        // Kept in its own layout, every file comes back byte for byte.
        TPoEntryList kept;
        ASSERT_EQ(kept.LoadFromFile(in), 0) << c.what;
        kept.SaveToFile(out, true);
        EXPECT_EQ(testsupport::ReadBytes(out), c.bytes) << c.what;
    }
}

TEST(PoGnuReading, WhatMsgcatRefusesIsRefusedAtTheLineMsgcatNamesFirstWithItsReason) {
    struct Case {
        QByteArray body;  // after a header of four lines, unless charset is empty
        // Where the reason is the suite's own (a byte the charset lacks names the charset, and
        // msgcat does not refuse a duplicate in these words): only msgcat's line is compared.
        const char* ownReason = nullptr;
        QByteArray charset = "UTF-8";
        int ownLine = 0;  // where msgcat names no line
    };
    const char* badUtf8 = "invalid byte sequence for the charset UTF-8";
    for (const Case& c : {
             Case{"msgid \"a\"\n# comment\nmsgstr \"b\"\n"},
             Case{"MSGID \"a\"\nmsgstr \"b\"\n"},
             Case{"msgid \"a\\q\"\nmsgstr \"b\"\n"},
             Case{"msgid \"a\\x\"\nmsgstr \"b\"\n"},
             // GNU's tools have counted the line end when they find the string open.
             Case{"msgid \"a\nb\"\nmsgstr \"b\"\n"},
             Case{"msgid \"a\"\nmsgstr \"b"},
             Case{"msgid \"a\"\nmsgstr \"b\\"},
             // U+0004 joins context and msgid in a compiled catalogue: no string may hold one.
             Case{"msgid \"a\\004\"\nmsgstr \"b\"\n"},
             Case{"msgctxt \"c\\x04\"\nmsgid \"a\"\nmsgstr \"b\"\n"},
             Case{"msgid \"a\"\nmsgstr \"\"\n\"b\x04\"\n"},
             Case{"#~ msgid \"a\\4\"\n#~ msgstr \"b\"\n"},
             Case{"msgid \"a\"\nmsgstr \"\"\n\"ok\"\n\"\xe4\"\n", badUtf8},
             Case{"msgid \"a\"\nmsgstr \"\\xe4\"\n", badUtf8},
             // A byte is checked as it is read: before what comes after it, also in obsolete strings.
             Case{"msgid \"a\"\nmsgstr \"\"\n\"\xe4\"\nmsgi \"b\"\n", badUtf8},
             Case{"msgid \"a\"\n\"\xe4\"\nmsgid \"b\"\nmsgstr \"c\"\n", badUtf8},
             Case{"#~| msgid \"\xe4\"\n#~ msgstr \"a\"\n", badUtf8},
             // A lead byte without its second byte, in charsets read through the converters.
             Case{"msgid \"a\"\nmsgstr \"\xfa \"\n", "invalid byte sequence for the charset SHIFT_JIS", "SHIFT_JIS"},
             Case{"msgid \"a\"\nmsgstr \"\xfa \"\n", "invalid byte sequence for the charset GBK", "GBK"},
             // A msgid that a NUL ends at once is the header, and names the charset (no header before it).
             Case{"msgid \"\\0x\"\nmsgstr \"Content-Type: text/plain; charset=XYZ\\n\"\n", "the charset \"XYZ\" is not known",
                  "", 1},
             Case{"msgid \"a\"\n#~ msgstr \"b\"\n"},
             Case{"msgid \"a\"\nmsgid_plural \"as\"\nmsgstr[1] \"b\"\n"},
             // An incomplete message is refused at its msgid, once the token after it shows it ends.
             Case{"msgid \"a\"\nmsgid \"b\"\nmsgstr \"c\"\n"},
             Case{"msgid \"a\"\nmsgid_plural \"b\"\nmsgid \"c\"\nmsgstr \"d\"\n"},
             Case{"msgid \"a\"\nmsgstr[0] \"x\"\n"},
             // The count of plural forms goes on across messages until the next msgid_plural.
             Case{"msgid \"a\"\nmsgid_plural \"as\"\nmsgstr[0] \"x\"\n\nmsgid \"b\"\nmsgstr[0] \"y\"\n"},
             Case{"msgid \"a\"\nmsgid_plural \"as\"\nmsgstr[x] \"b\"\n"},
             Case{"msgid \"a\"\nmsgid_plural \"as\"\nmsgstr[] \"b\"\n"},
             Case{"msgid \"a\"\nmsgstr \"b\" %\n"},
             Case{"msgid \"a\"\nmsgstr \"b\"\n0\n"},
             // Until the header has been read, no charset is known.
             Case{"m\xe4sgid \"a\"\nmsgstr \"b\"\n"},
             Case{"msgid \"x\"\nmsgstr \"y\"\n\nm\xe4sgid \"a\"\nmsgstr \"b\"\n", badUtf8},
             // A previous msgid: its own keywords only, and its message directly after it.
             Case{"#| msgid \"old\"\n# note\nmsgid \"a\"\nmsgstr \"b\"\n"},
             Case{"#| msgstr \"old\"\nmsgid \"a\"\nmsgstr \"b\"\n"},
             Case{"#| msgid \"old\\004\"\nmsgid \"a\"\nmsgstr \"b\"\n"},
             Case{"#| msgid \"old\"\n#~ msgid \"a\"\n#~ msgstr \"b\"\n"},
             // A keyword without its string, before the next entry, before a comment (which takes
             // its line end along, so msgcat names the line after it) and at the end.
             Case{"msgid \"b\"\nmsgstr\n\nmsgid \"c\"\nmsgstr \"z\"\n"},
             Case{"msgid\n# note\nmsgstr \"x\"\n"},
             Case{"msgid \"b\"\nmsgstr\n"},
             Case{"#~ msgid \"b\"\n#~ msgstr\n"},
             Case{"msgid \"a\"\nmsgstr \"b\"\n\nmsgid \"a\"\nmsgstr \"c\"\n",
                  "This list of translations cannot handle MsgId duplicates. Please remove the duplicate of \"a\"."},
             // An obsolete message is a message all the same, known by its context and singular msgid:
             // beside a live one or another obsolete one it is defined twice.
             Case{"msgid \"a\"\nmsgstr \"x\"\n\n#~ msgid \"a\"\n#~ msgstr \"y\"\n",
                  "duplicate message definition (the first is in line 5)"},
             Case{"#~ msgid \"a\"\n#~ msgstr \"y\"\n\nmsgid \"a\"\nmsgstr \"x\"\n",
                  "duplicate message definition (the first is in line 5)"},
             Case{"msgctxt \"m\"\nmsgid \"a\"\nmsgstr \"x\"\n\n#, fuzzy\n#~ msgctxt \"m\"\n#~ msgid \"\"\n#~ \"a\"\n#~ msgstr \"y\"\n",
                  "duplicate message definition (the first is in line 6)"},
             Case{"msgid \"a\"\nmsgid_plural \"as\"\nmsgstr[0] \"x\"\n\n#~ msgid \"a\"\n#~ msgstr \"y\"\n",
                  "duplicate message definition (the first is in line 5)"},
             Case{"msgid \"a\"\nmsgstr \"x\"\n\n#~ msgid \"a\"\n#~ msgid_plural \"bs\"\n#~ msgstr[0] \"y\"\n",
                  "duplicate message definition (the first is in line 5)"},
             Case{"#~ msgid \"a\"\n#~ msgstr \"x\"\n\n#~| msgid \"b\"\n#~ msgid \"a\"\n#~ msgstr \"y\"\n",
                  "duplicate message definition (the first is in line 5)"},
             Case{"#~ msgid \"\"\n#~ msgstr \"y\"\n", "duplicate message definition (the first is in line 1)"},
         }) {
        QTemporaryDir dir;
        const QString in = dir.filePath(QStringLiteral("in.po"));
        testsupport::WriteBytes(in, (c.charset.isEmpty() ? QByteArray() : Header(c.charset)) + c.body);
        const auto gnu = GnuForm(in);
        ASSERT_NE(gnu.exitCode, 0) << c.body.constData();
        const auto [line, reason] = GnuFirstComplaint(in, gnu.err);
        TPoEntryList list;
        EXPECT_EQ(list.LoadFromFile(in, false, true, true), c.ownLine ? c.ownLine : line) << c.body.constData() << gnu.err.constData();
        EXPECT_EQ(list.LoadError().Reason, c.ownReason ? QString::fromUtf8(c.ownReason) : reason)
            << c.body.constData();
    }
}

TEST(PoGnuReading, TextsNoPoFileOfTheCharsetCanHoldAreRefusedAndTheFileStays) {
    struct Case {
        QByteArray charset;
        QString text;
        QString message;  // after "The entry in line 5 of file "NAME" holds the character "
    };
    for (const Case& c : {
             Case{"ISO-8859-1", QStringLiteral(u"\u03b1\u03b2"),
                  QStringLiteral(u"\"\u03b1\" (U+03B1), which the charset ISO-8859-1 cannot hold")},
             // msgcat refuses U+0004 in any string of a PO file.
             Case{"UTF-8", QStringLiteral(u"a\u0004b"),
                  QStringLiteral("U+0004, which separates context and msgid in compiled catalogues and cannot "
                                 "stand in a PO file")},
         }) {
        QTemporaryDir dir;
        const QString name = dir.filePath(QStringLiteral("t.po"));
        const QByteArray bytes = Header(c.charset) + "msgid \"a\"\nmsgstr \"x\"\n";
        testsupport::WriteBytes(name, bytes);
        TPoEntryList list;
        ASSERT_EQ(list.LoadFromFile(name), 0) << c.charset.constData();
        list.FindEntry(QStringLiteral("a"))->MsgStr = c.text;
        try {
            list.SaveToFile(name, true);
            ADD_FAILURE() << "saved " << c.charset.constData();
        } catch (const EPoError& e) {
            EXPECT_EQ(e.Message, QStringLiteral(u"The entry in line 5 of file \"") + name +
                                     QStringLiteral(u"\" holds the character ") + c.message);
        }
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), bytes);  // as it was
    }
}
