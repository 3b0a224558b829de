// SPDX-License-Identifier: MIT
// The writer: escaping, line splitting, entry layout, whole catalogues, the template header, and
// files that GNU msgfmt accepts.
#include "../common/FileSizeLimit.h"
#include "../common/TempFolderTest.h"
#include "PoTestUtil.h"
#include "TestSupport.h"
#include "common/MoFile.h"
#include "po/PoParser.h"

#include <gtest/gtest.h>
#include <QBuffer>
#include <QDateTime>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <sys/stat.h>

using potest::EntryBytes;

namespace {

// One character outside the 16-bit range: two UTF-16 units in a QString (a surrogate pair) and
// four bytes in UTF-8. The tests put it at the line width to see that its halves stay together.
const QString kSmiley = QString::fromUtf8("\xf0\x9f\x98\x80");

// Runs WritePoString on a memory buffer, which must be open before it can take bytes. The result
// includes the line feed after the last string, so callers can append the next keyword directly.
QByteArray PoStringBytes(const QString& keyword, const QString& text, bool emptyFirst) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    WritePoString(buffer, keyword, text, emptyFirst);
    return buffer.data();
}

// Sets just the two texts and leaves the other fields at their defaults. Plural forms go into the
// same two strings, separated by NUL characters.
TPoEntry Entry(const QString& msgId, const QString& msgStr) {
    TPoEntry e;
    e.MsgId = msgId;
    e.MsgStr = msgStr;
    return e;
}

// Runs GNU msgfmt in its checking mode; returns its error output, empty when it accepted the file.
QString MsgfmtComplaints(const QString& fileName) {
    // The compiled output is thrown away, since the exit code decides. Warnings that come with
    // exit code 0 are dropped, and the code is added to a failure's text so that a failure without
    // error output still gives a non-empty result.
    const auto r = testsupport::Run(QStringLiteral("msgfmt"), {QStringLiteral("-c"), QStringLiteral("-o"),
                                                               QStringLiteral("/dev/null"), fileName});
    return r.exitCode == 0 ? QString()
                           : QString::fromUtf8(r.err) + QStringLiteral(" (exit %1)").arg(r.exitCode);
}

// Replaces time stamps by a fixed word so that texts written at different moments compare equal:
// "2024-03-07 09:05+0100" becomes "STAMP". The text is taken by value because replace() changes it
// in place.
QString WithoutStamps(QString text) {
    static const QRegularExpression stamp(QStringLiteral("\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d[+-]\\d{4}"));
    return text.replace(stamp, QStringLiteral("STAMP"));
}

}  // namespace

// The expected number is the length of the first chunk in UTF-16 units, so the break falls after
// that many. Even a text that fits can be cut: 39 letters, a blank and 10 letters make 50 units,
// yet the chunk ends after the blank at 40, whereas a blank at 30 is passed over.
TEST(PoWriter, FindLineBreakCases) {
    struct Case {
        const char* what;
        QString s;
        int n;
    };
    // With 69 letters in front, the next character is the 70th unit, the last one that fits. A
    // pair starting there would have its second half at 71, so the break moves back to 69; after
    // 68 letters the pair ends exactly at 70 and stays.
    const QString a69(69, u'a');
    for (const Case& c : {
             Case{"empty", QString(), 0},
             Case{"70 without blanks", QString(70, u'a'), 70},
             Case{"100 without blanks", QString(100, u'a'), 70},
             Case{"50, last blank at 40", QString(39, u'a') + u' ' + QString(10, u'b'), 40},
             Case{"50, last blank at 30", QString(29, u'a') + u' ' + QString(20, u'b'), 50},
             Case{"first LF", QStringLiteral("Line one\nLine two"), 9},
             Case{"LF at 2 defers to the last LF", QStringLiteral("a\nb\nccc"), 4},
             Case{"LF beyond the width", QString(80, u'a') + u'\n', 70},
             Case{"control at the end moves back", a69 + QChar(1) + QString(30, u'b'), 69},
             Case{"only controls", QString(80, QChar(1)), 70},
             Case{"pair cut by the width", a69 + kSmiley + "bb", 69},
             Case{"pair just inside", QString(68, u'a') + kSmiley + "bb", 70},
         }) {
        // For "a\nb\nccc" the first line feed ends at 2 and the last at 4, and 4 is expected. With
        // 80 control characters there is no ordinary character to move back to, so the full width
        // of 70 stands.
        EXPECT_EQ(FindLineBreak(c.s, 70), c.n) << c.what;
    }
}

TEST(PoWriter, EscapeCases) {
    struct Case {
        QString s;
        const char* escaped;
    };
    // A control character without a short escape of its own, so it is written in hexadecimal. That
    // makes it the trigger for the cases where the characters after it need escaping too.
    const QChar x01(1);
    for (const Case& c : {
             Case{QStringLiteral("a\"b\\c"), "\"a\\\"b\\\\c\""},
             Case{QStringLiteral("a\r\nb\tc"), "\"a\\r\\nb\\tc\""},
             Case{QString(x01) + "A", "\"\\x01\\x41\""},
             Case{QString(QChar(0x1F)), "\"\\x1F\""},
             Case{QString(QChar(0)) + "A", "\"\\0\\x41\""},
             Case{QString(x01) + "n", "\"\\x01n\""},
             Case{QString(x01) + "t", "\"\\x01t\""},
             Case{QString(x01) + "x", "\"\\x01x\""},
             Case{QString(QChar(0)) + "0", "\"\\0\\x30\""},  // GNU would read \01 as octal
             Case{QString(x01) + "nn", "\"\\x01nn\""},
             Case{QString(x01) + "\r" + "A", "\"\\x01\\rA\""},
             Case{QString(x01) + "\t" + "A", "\"\\x01\\tA\""},
             // GNU reads every hexadecimal digit after \x: they get escapes of their own.
             Case{QString(x01) + "Abc " + QChar(7) + "ok", "\"\\x01\\x41\\x62\\x63 \\aok\""},
             Case{QString(x01) + "a" + x01 + "f9g", "\"\\x01\\x61\\x01\\x66\\x39g\""},
             Case{QString(x01) + x01 + QStringLiteral(u"\u00e9"), "\"\\x01\\x01\u00e9\""},
             Case{QString(QChar(7)) + "timed out", "\"\\atimed out\""},
             Case{QString(QChar(8)) + QChar(0x0C) + QChar(0x0B) + "a", "\"\\b\\f\\va\""},
             Case{QStringLiteral(u"\u00e9"), "\"\u00e9\""},
         }) {
        // The second argument adds the surrounding quotes. After a hexadecimal escape, or after
        // \0, hexadecimal digits are escaped until something else comes: in U+0001 "Abc " the
        // letters become \x41\x62\x63, the blank ends the run, and the "ok" after \a stays plain.
        // A short escape such as \r ends the run as well.
        EXPECT_EQ(EscapePoString(c.s, true), QString::fromUtf8(c.escaped)) << c.escaped;
    }
    EXPECT_EQ(EscapePoString(QStringLiteral("a\"b"), false), QStringLiteral("a\\\"b"));
}

// Round trip: what the writer escapes and splits must come back from the parser as the same text.
// The texts mix control characters with letters that could be taken for part of an escape, and
// lengths that force splits.
TEST(PoWriter, WrittenStringsReadBackUnchanged) {
    QStringList texts = {
        QString(QChar(1)) + "A" + QChar(2) + "0" + QChar(3) + "n" + QChar(6) + "t" + QChar(5) + "x",
        QStringLiteral("a\r\nb\rc\r"),
        QString(QChar(1)) + "abcdef0189ABCDEFg" + QChar(7) + "a" + QChar(8) + "b" + QChar(0x0B) + QChar(0x0C),
        QStringLiteral("tab\there \"quoted\" back\\slash\\"),
        QStringLiteral("Line one\nLine two\n\nLine four\n"),
        QString(200, u'a'),
        QStringLiteral("words ").repeated(40),
        QString(150, QChar(1)) + "n",
        QStringLiteral(u"\u00e9\u20ac ").repeated(30),
    };
    // The first pair takes units pos+1 and pos+2, so at 69 it would straddle the width of 70, at
    // 68 it just fits, and the other positions lie clearly on one side. The later pairs meet
    // further breaks.
    for (int pos = 60; pos < 75; ++pos)  // a pair at and around the chunk boundary
        texts << QString(pos, u'a') + kSmiley + QString(pos, u'b') + kSmiley + kSmiley;
    // The control character moves through units 67 to 72, so the break comes before, at or after
    // its escape. The letters after it are not hexadecimal digits and must not be read as part of
    // the escape.
    for (int pos = 66; pos < 72; ++pos) texts << QString(pos, u'a') + QChar(1) + "nxt0" + QString(80, u'c');
    // The same positions with hexadecimal digits after the control character: the run of extra
    // escapes may now itself meet the break, and the reader must still get "abf" back.
    for (int pos = 66; pos < 72; ++pos) texts << QString(pos, u'a') + QChar(1) + "abf" + QString(80, u'c');
    for (const QString& text : texts) {
        // WritePoString gives only the msgid part, so an empty msgstr is added to make a complete
        // entry. The bytes already end with a line feed, which puts msgstr on a line of its own.
        const QByteArray bytes = PoStringBytes(QStringLiteral("msgid"), text, false);
        const auto entries =
            potest::ParseLines(QString::fromUtf8(bytes + "msgstr \"\"").split(u'\n', Qt::SkipEmptyParts));
        // Stops the test before entries[0] is used on an empty result.
        ASSERT_EQ(entries.size(), 1u) << bytes.constData();
        EXPECT_EQ(entries[0].MsgId, text) << bytes.constData();
        // If a pair were split between two chunks, each half would be encoded alone and come out
        // as the replacement character.
        EXPECT_FALSE(QString::fromUtf8(bytes).contains(QChar(0xFFFD))) << bytes.constData();
    }
    // Carriage returns are kept as escapes.
    const QByteArray bytes = PoStringBytes(QStringLiteral("msgid"), QStringLiteral("a\r\nb"), false);
    // The chunk ends after the line feed, so the two escapes stay together on the first line and
    // "b" starts the next.
    EXPECT_EQ(bytes, QByteArray("msgid \"a\\r\\n\"\n\"b\"\n"));
}

// The width counts characters of the text, not the keyword, the quotes or the added backslashes:
// 70 letters stay on one line and 100 are cut into 70 and 30. With emptyFirst the keyword gets an
// empty string and the text begins on the next line.
TEST(PoWriter, PoStringLayout) {
    struct Case {
        const char* what;
        QString text;
        bool emptyFirst;
        QByteArray bytes;
    };
    const QByteArray a70(70, 'a');
    for (const Case& c : {
             Case{"70 on one line", QString(70, u'a'), false, "msgid \"" + a70 + "\"\n"},
             Case{"100 as 70 and 30", QString(100, u'a'), false,
                  "msgid \"" + a70 + "\"\n\"" + QByteArray(30, 'a') + "\"\n"},
             Case{"split after the blank at 40", QString(39, u'a') + u' ' + QString(10, u'b'), false,
                  "msgid \"" + QByteArray(39, 'a') + " \"\n\"" + QByteArray(10, 'b') + "\"\n"},
             Case{"blank at 30 stays", QString(29, u'a') + u' ' + QString(20, u'b'), false,
                  "msgid \"" + QByteArray(29, 'a') + " " + QByteArray(20, 'b') + "\"\n"},
             Case{"line feed ends a chunk", QStringLiteral("Line one\nLine two"), false,
                  "msgid \"Line one\\n\"\n\"Line two\"\n"},
             Case{"empty", QString(), false, "msgid \"\"\n"},
             Case{"empty first", QStringLiteral("x"), true, "msgid \"\"\n\"x\"\n"},
         }) {
        EXPECT_EQ(PoStringBytes(QStringLiteral("msgid"), c.text, c.emptyFirst), c.bytes) << c.what;
    }
}

// Compares the exact bytes of single entries. The order checked is user comments, extracted
// comments and references, the flag line, previous-message lines, then msgctxt, msgid and msgstr,
// with a blank line at the end.
TEST(PoWriter, EntryLayout) {
    const QChar nul(0);
    struct Case {
        const char* what;
        TPoEntry entry;
        bool comments;
        QByteArray bytes;
    };
    TPoEntry commented = Entry(QStringLiteral("a"), QStringLiteral("b"));
    commented.Fuzzy = true;
    // The lines are mixed on purpose: the previous-message lines starting with "#|" stand before
    // and after the others, but must be written together after the flag line, in their own order.
    commented.AutoCommentList =
        QStringList{"#| msgid \"old\"", "#. extracted", "#: ref:1", "#| msgid_plural \"olds\""};
    commented.UserCommentList = QStringList{"# first", "# second"};
    // For a block the written lines come from HistCommentList. The id "#*1" must not appear in the
    // output.
    TPoEntry obsolete = Entry(QStringLiteral("#*1"), QString());
    obsolete.Block = true;
    obsolete.HistCommentList = QStringList{"#~ msgid \"x\"", "#~ msgstr \"y\""};
    obsolete.UserCommentList = QStringList{"# dropped without comments"};
    TPoEntry header = Entry(QString(), QStringLiteral("Project-Id-Version: demo\nLanguage: de\n"));
    // Copies commented with its Fuzzy mark and user comments. Fuzzy is a field apart from Flags
    // and is written as the first flag.
    TPoEntry flagged = commented;
    flagged.Flags = QStringList{"object-pascal-format", "badformat"};
    flagged.AutoCommentList = QStringList{"#. extracted", "#| msgctxt \"old.ctx\"", "#| msgid \"old\""};
    flagged.MsgCtxt = QStringLiteral("lazarusidestrconsts.lisopen");
    TPoEntry flagsOnly = Entry(QStringLiteral("%s"), QStringLiteral("%s"));
    flagsOnly.Flags = QStringList{"c-format"};
    TPoEntry ranged = Entry(QStringLiteral("%d file"), QStringLiteral("%d Datei"));
    // The range flag is held as two list items. They must be joined by a blank, giving "range:
    // 0..20", while other flags are separated by a comma.
    ranged.Flags = QStringList{"c-format", "range:", "0..20"};
    TPoEntry emptyContext = Entry(QStringLiteral("a"), QStringLiteral("b"));
    // The context is optional: an empty string set here is a context and is written as msgctxt "",
    // whereas an entry whose MsgCtxt was not set gets no such line.
    emptyContext.MsgCtxt = QString();
    // NUL separates the forms: "file" and "files" become msgid and msgid_plural, and the four
    // translations become msgstr[0] to msgstr[3].
    TPoEntry pluralContext = Entry("file" + QString(nul) + "files", QString("a") + nul + "b" + nul + "c" + nul + "d");
    // One control character and the 13 characters of "long context " make 14 units, so 56 of the
    // 60 letters fill the first chunk to 70 and four go to the second.
    pluralContext.MsgCtxt = QString(QChar(7)) + "long context " + QString(60, u'c');
    TPoEntry backslashes = Entry(QStringLiteral("a"), QStringLiteral("b"));
    // The first comment must get a blank after its final backslash. The second ends in blanks
    // already and must be written without change.
    backslashes.UserCommentList = QStringList{"# C:\\temp\\", "# kept  "};
    backslashes.Flags = QStringList{"c-format", "\\"};
    TPoEntry obsoleteFlagged = obsolete;
    obsoleteFlagged.Flags = QStringList{"c-format"};
    // The flag line goes in front of the whole block, so it is expected before this msgctxt line
    // although the block's text is stored ready-made.
    obsoleteFlagged.HistCommentList.prepend("#~ msgctxt \"old\"");
    for (const Case& c : {
             Case{"flags after fuzzy, previous lines, then the context", flagged, true,
                  "# first\n# second\n#. extracted\n#, fuzzy, object-pascal-format, badformat\n"
                  "#| msgctxt \"old.ctx\"\n#| msgid \"old\"\n"
                  "msgctxt \"lazarusidestrconsts.lisopen\"\nmsgid \"a\"\nmsgstr \"b\"\n\n"},
             // A backslash at a line end would join the next line to it for GNU's tools.
             Case{"comment and flag lines ending with a backslash", backslashes, true,
                  "# C:\\temp\\ \n# kept  \n#, c-format, \\ \nmsgid \"a\"\nmsgstr \"b\"\n\n"},
             Case{"flags without fuzzy", flagsOnly, false, "#, c-format\nmsgid \"%s\"\nmsgstr \"%s\"\n\n"},
             Case{"a range flag and its value on one flag", ranged, false,
                  "#, c-format, range: 0..20\nmsgid \"%d file\"\nmsgstr \"%d Datei\"\n\n"},
             Case{"the empty context", emptyContext, true, "msgctxt \"\"\nmsgid \"a\"\nmsgstr \"b\"\n\n"},
             Case{"context of a plural with four forms, split like any string", pluralContext, true,
                  "msgctxt \"\\along context " + QByteArray(56, 'c') + "\"\n\"cccc\"\n"
                  "msgid \"file\"\nmsgid_plural \"files\"\nmsgstr[0] \"a\"\nmsgstr[1] \"b\"\nmsgstr[2] \"c\"\n"
                  "msgstr[3] \"d\"\n\n"},
             Case{"obsolete block with its flag line", obsoleteFlagged, false,
                  "#, c-format\n#~ msgctxt \"old\"\n#~ msgid \"x\"\n#~ msgstr \"y\"\n\n"},
             Case{"comments by class, previous lines after the flag", commented, true,
                  "# first\n# second\n#. extracted\n#: ref:1\n#, fuzzy\n#| msgid \"old\"\n#| msgid_plural "
                  "\"olds\"\n"
                  "msgid \"a\"\nmsgstr \"b\"\n\n"},
             Case{"no comments, flag kept", commented, false, "#, fuzzy\nmsgid \"a\"\nmsgstr \"b\"\n\n"},
             Case{"three plural forms",
                  Entry("file" + QString(nul) + "files", QString("a") + nul + "b" + nul + "c"), true,
                  "msgid \"file\"\nmsgid_plural \"files\"\nmsgstr[0] \"a\"\nmsgstr[1] \"b\"\nmsgstr[2] "
                  "\"c\"\n\n"},
             Case{"untranslated plural", Entry("file" + QString(nul) + "files", QString()), true,
                  "msgid \"file\"\nmsgid_plural \"files\"\nmsgstr[0] \"\"\n\n"},
             Case{"obsolete block without comments", obsolete, false, "#~ msgid \"x\"\n#~ msgstr \"y\"\n\n"},
             Case{"header", header, true,
                  "msgid \"\"\nmsgstr \"\"\n\"Project-Id-Version: demo\\n\"\n\"Language: de\\n\"\n\n"},
         }) {
        // With comments off, the user, extracted, reference and previous-message lines go, but the
        // flag line stays, since fuzzy and the format flags change how the entry is treated.
        EXPECT_EQ(EntryBytes(c.entry, c.comments), c.bytes) << c.what;
    }
}

// An empty text adds no bytes, text is written as UTF-8 (two bytes for the accented letter), and
// only the line variant adds a line feed.
TEST(PoWriter, TextAndLineHelpers) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    WriteTextToStream(buffer, QString());
    WriteTextToStream(buffer, QStringLiteral(u"\u00e9"));
    WriteLineToStream(buffer, QStringLiteral("x"));
    EXPECT_EQ(buffer.data(), QByteArray("\xc3\xa9x\n"));
}

// Both devices refuse the bytes, one because it was opened for reading and the other because
// /dev/full reports a full disk on each write. The writer must turn either into the same EPoError.
TEST(PoWriter, ShortWritesFail) {
    QBuffer readOnly;
    readOnly.open(QIODevice::ReadOnly);
    QFile full(QStringLiteral("/dev/full"));
    // Without Unbuffered, QFile would accept the few bytes into its own buffer, and the failure
    // would come too late for the write call to report it.
    ASSERT_TRUE(full.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    for (QIODevice* device : {static_cast<QIODevice*>(&readOnly), static_cast<QIODevice*>(&full)}) {
        try {
            Entry(QStringLiteral("a"), QStringLiteral("b")).WriteToStream(*device, true);
            // Reached only if no exception was thrown, so a silent loss of data makes the test
            // fail.
            ADD_FAILURE() << "no error";
        } catch (const EPoError& e) {
            EXPECT_EQ(e.Message, "Error when writing to stream.");
        }
    }
}

using PoSaveTest = TempFolderTest;

TEST_F(PoSaveTest, SaveWritesBesideAndRenamesKeepingModes) {
    // A catalogue bigger than one flush, so a full disk strikes in the middle of the writing.
    TPoEntryList big;
    // Each entry takes at least 88 bytes, so the catalogue is over 2.6 million bytes, far above
    // the 100000 allowed in the full-disk case.
    for (int i = 0; i < 30000; ++i) {
        TPoEntry e = Entry(QStringLiteral("entry %1 ").arg(i) + QString(40, u'x'), QString(20, u'y'));
        big.AddEntry(e);
    }
    const QByteArray old = "msgid \"a\"\nmsgstr \"kept\"\n";
    struct Case {
        const char* what;
        const char* file;
        int oldMode;          // -1: no file before
        mode_t umask;
        bool link;            // the name is a symbolic link to the file
        rlim_t sizeLimit;     // 0: none
        int mode;             // afterwards; -1: not checked
        const char* error;    // start of the message, or nullptr
    };
    // The umasks are chosen to show where the mode comes from. A new file gets 0666 without 027,
    // which is 0640. For the files at 0600 and 0664, the umasks 022 and 077 would give a fresh
    // file 0644 and 0600, so a lost mode is noticed.
    for (const Case& c : {
             Case{"new file: the umask decides", "new.po", -1, 027, false, 0, 0640, nullptr},
             Case{"existing file keeps its mode", "ignore.po", 0600, 022, false, 0, 0600, nullptr},
             Case{"a link stays a link", "de.po", 0664, 077, true, 0, 0664, nullptr},
             Case{"full disk leaves the old file whole", "ignore.po", 0644, 022, false, 100000, 0644,
                  "Cannot create file \""},
             Case{"missing folder", "no/such/x.po", -1, 022, false, 0, -1, "Cannot create file \""},
         }) {
        // Each case starts from an empty folder; otherwise files of the case before would change
        // its result.
        QDir(tmp.path()).removeRecursively();
        QDir().mkpath(tmp.path());
        const QString name = Path(QString::fromUtf8(c.file));
        // With a link, real is the file it points to and name is the link, so the bytes and the
        // mode are checked on real and the link itself on name.
        const QString real = c.link ? Path(QStringLiteral("real.po")) : name;
        if (c.oldMode >= 0) {
            testsupport::WriteBytes(real, old);
            // Set after the file is written, because a mode given at creation would be subject to
            // the umask.
            SetMode(real, unsigned(c.oldMode));
        }
        if (c.link) {
            ASSERT_TRUE(QFile::link(real, name)) << c.what;
        }
        // The umask belongs to the whole process, so it is changed just around the save and put
        // back before the checks.
        const mode_t oldMask = ::umask(c.umask);
        QString error;
        {
            // The inner block ends the life of the limit object before the results are read and
            // before the next case writes its files.
            std::unique_ptr<FileSizeLimit> limit;
            if (c.sizeLimit) limit = std::make_unique<FileSizeLimit>(c.sizeLimit);
            try {
                big.SaveToFile(name, true);
            } catch (const EPoError& e) {
                error = e.Message;
            }
        }
        ::umask(oldMask);
        // The message must name the absolute path that was asked for. Only its start is compared,
        // so whatever follows the path is left open.
        if (c.error) {
            EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.error) + QFileInfo(name).absoluteFilePath()))
                << c.what << ": " << error.toStdString();
            // A failed save must leave the earlier content complete, not cut short or mixed with
            // new entries.
            if (c.oldMode >= 0) {
                EXPECT_EQ(testsupport::ReadBytes(real), old) << c.what;
            }
        } else {
            EXPECT_EQ(error, QString()) << c.what;
            EXPECT_TRUE(testsupport::ReadBytes(real).startsWith("msgid \"entry 0 ")) << c.what;
        }
        if (c.mode >= 0) {
            EXPECT_EQ(Mode(real), unsigned(c.mode)) << c.what;
        }
        if (c.link) {
            EXPECT_TRUE(QFileInfo(name).isSymLink()) << c.what;
        }
        // Nothing is left beside the file.
        QStringList expected = QDir(tmp.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        // What remains are names starting with a dot, which are listed only thanks to
        // QDir::Hidden. The catalogue and the link's target drop out, so the list must be empty.
        expected.removeIf([](const QString& n) { return !n.startsWith(u'.'); });
        EXPECT_EQ(expected, QStringList()) << c.what;
    }
}

TEST_F(PoSaveTest, Utf8WriterAgreesWithGnuAndWithOtherCharsets) {
    // Strings where escaping, encoding and line splitting meet: breaks at and around the width,
    // pairs and lone halves of surrogates at a break, escapes at a break followed by hexadecimal
    // digits, line feeds at the first places, carriage returns, characters of two and three bytes.
    const QChar high(0xD83D), low(0xDE00), x01(1);
    const QStringList fitting = {
        QString(70, u'a') + "b",
        QString(71, u'a'),
        QString(69, u'a') + kSmiley + "c",
        QString(68, u'a') + kSmiley + "c",
        QString(70, u'a') + kSmiley,
        kSmiley + QString(80, u'd'),
        QString(69, u'a') + x01 + "F0a" + QString(75, u'e'),
        QString(68, u'a') + x01 + "f" + x01 + QString(5, u'9'),
        QStringLiteral("\nLine one\nLine two\n"),
        QStringLiteral("a\nb\nccc\n"),
        QStringLiteral("\n\n\nfour\n"),
        QStringLiteral("carriage\r\nreturn\r"),
        QStringLiteral("tab\there \"quoted\" back\\slash\\ ").repeated(5),
        QString(150, QChar(0xE9)) + " " + QString(100, QChar(0x20AC)),
        QStringLiteral(u"\u00e9\u20ac ").repeated(40),
    };
    // Kept apart from the fitting texts because a lone half cannot be encoded and is replaced,
    // which would spoil the comparison between charsets.
    const QStringList lone = {
        QString(69, u'a') + high + "b",
        QString(70, u'a') + high,
        QString(low) + "x" + high,
    };
    // Enough copies to fill the output buffer more than once.
    auto entries = [&](const QStringList& texts) {
        // 300 copies of the 18 texts give 5400 entries, or 4500 without the lone halves.
        std::vector<TPoEntry> list;
        for (int copy = 0; copy < 300; ++copy) {
            for (qsizetype i = 0; i < texts.size(); ++i) {
                TPoEntry e = Entry(texts[i], texts[i]);
                // The same texts return in each copy, and msgfmt rejects duplicate messages, so
                // copy and index make a context of their own, from "0.0" to "299.17".
                e.MsgCtxt = QStringLiteral("%1.%2").arg(copy).arg(i);
                e.UserCommentList = QStringList{"# note " + kSmiley + QChar(0xE9), "# second line"};
                e.AutoCommentList = QStringList{"#. extracted", QStringLiteral("#: unit.pas:%1").arg(i)};
                list.push_back(e);
            }
        }
        return list;
    };
    // Writes one file through TPoWriter and returns its bytes. Commit has to come before the
    // reading, as it finishes the file.
    auto write = [&](const QString& name, const std::vector<TPoEntry>& list, const char* charset, bool crLf) {
        TPoFileFormat format;
        format.Charset = QString::fromLatin1(charset);
        format.CrLf = crLf;
        TPoWriter writer(Path(name), format);
        // msgfmt needs the charset from a header to read the accented texts. The file in the other
        // charset gets no header, which the comparison further down allows for.
        if (qstrcmp(charset, "UTF-8") == 0) {
            TPoEntry header = Entry(QString(), QStringLiteral("Content-Type: text/plain; charset=UTF-8\n"));
            writer.Put(header);
        }
        for (const TPoEntry& e : list) writer.Put(e);
        writer.Commit();
        return testsupport::ReadBytes(Path(name));
    };

    // GNU reads every string as it was meant; a lone half of a pair is written as U+FFFD.
    const auto all = entries(fitting + lone);
    const QByteArray lf = write(QStringLiteral("lf.po"), all, "UTF-8", false);
    // Makes sure the file is really over 1 MiB, so that the case of a refilled output buffer is
    // not lost if the texts are shortened.
    ASSERT_GT(lf.size(), 1 << 20);
    const QString mo = Path(QStringLiteral("lf.mo"));
    const auto r = testsupport::Run(QStringLiteral("msgfmt"), {QStringLiteral("-o"), mo, Path(QStringLiteral("lf.po"))});
    ASSERT_EQ(r.exitCode, 0) << r.err.constData();
    TMoFile compiled;
    compiled.LoadFromFile(mo);
    for (const TPoEntry& e : all) {
        QString expected = e.MsgId;
        for (qsizetype i = 0; i < expected.size(); ++i) {
            // A complete pair is skipped as a whole; a half without its partner becomes U+FFFD.
            // The text of a low half, "x" and a high half is thus expected as U+FFFD, "x", U+FFFD.
            const bool pair = i + 1 < expected.size() && expected[i].isHighSurrogate() && expected[i + 1].isLowSurrogate();
            if (pair)
                ++i;
            else if (expected[i].isSurrogate())
                expected[i] = QChar(0xFFFD);
        }
        // In a compiled catalogue the key is the context, the character U+0004 and the msgid. Id
        // and translation were written from the same text, so one expected string checks both.
        EXPECT_EQ(compiled.Forms(*e.MsgCtxt + QChar(4) + expected), QStringList{expected}) << e.MsgCtxt->toStdString();
    }

    // CR LF line ends: the same bytes with every line feed after a carriage return (strings hold
    // their line feeds as escapes).
    QByteArray expectedCrLf = lf;
    expectedCrLf.replace("\n", "\r\n");
    // Compared inside EXPECT_TRUE, so a difference does not print two files of more than a
    // megabyte.
    EXPECT_TRUE(write(QStringLiteral("crlf.po"), all, "UTF-8", true) == expectedCrLf);

    // A charset other than UTF-8 that holds every character gives the same text.
    const auto fit = entries(fitting);
    for (const bool crLf : {false, true}) {
        const QString utf8 = QString::fromUtf8(write(QStringLiteral("u.po"), fit, "UTF-8", crLf));
        // A decoder keeps state between calls, so each round gets a new one.
        QStringDecoder decoder("GB18030");
        const QString other = decoder.decode(write(QStringLiteral("g.po"), fit, "GB18030", crLf));
        ASSERT_FALSE(decoder.hasError());
        // Skips the header entry, which only the UTF-8 file has: the first blank line ends it, and
        // the text after its two line ends (two characters, or four with CR LF) starts at the
        // first real entry.
        const qsizetype body = utf8.indexOf(crLf ? QStringLiteral("\r\n\r\n") : QStringLiteral("\n\n")) + (crLf ? 4 : 2);
        EXPECT_TRUE(other == QStringView(utf8).sliced(body)) << "CR LF: " << crLf;
    }
}

// The sign stands for hours and minutes together: -12600 seconds is minus three and a half hours
// and must give -0330. 49500 seconds give +1345.
TEST(PoWriter, DateStampOffsets) {
    struct Case {
        int offsetSeconds;
        const char* stamp;
    };
    const QDate day(2024, 3, 7);
    const QTime time(9, 5);
    for (const Case& c :
         {Case{3600, "2024-03-07 09:05+0100"}, Case{-5 * 3600, "2024-03-07 09:05-0500"},
          Case{5 * 3600 + 1800, "2024-03-07 09:05+0530"}, Case{-(3 * 3600 + 1800), "2024-03-07 09:05-0330"},
          Case{0, "2024-03-07 09:05+0000"}, Case{13 * 3600 + 45 * 60, "2024-03-07 09:05+1345"}}) {
        EXPECT_EQ(PoDateStamp(QDateTime(day, time, Qt::OffsetFromUTC, c.offsetSeconds)), c.stamp);
    }
    // The current time cannot be known beforehand, so only the shape is checked. The whole text
    // must be one stamp, with nothing before or after it.
    EXPECT_EQ(WithoutStamps(PoDateStamp()), "STAMP");
}

// The header ends with a blank line, so entries can be written straight after it. The two dates
// are replaced before comparing, as they change from run to run.
TEST(PoWriter, NewTemplateHeader) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    WriteNewTemplateHeader(buffer, QStringLiteral("Wordmill \"3\""));
    const QString expected =
        QString::fromUtf8(QByteArray("# SOME DESCRIPTIVE TITLE.\n"
                               "# Copyright (C) YEAR THE PACKAGE'S COPYRIGHT HOLDER\n"
                               "# This file is distributed under the same license as the PACKAGE package.\n"
                               "# FIRST AUTHOR <EMAIL@ADDRESS>, YEAR.\n"
                               "# \n"
                               "#, fuzzy\n"
                               "msgid \"\"\n"
                               "msgstr \"\"\n"
                               "\"Project-Id-Version: PACKAGE VERSION\\n\"\n"
                               "\"POT-Creation-Date: STAMP\\n\"\n"
                               "\"PO-Revision-Date: STAMP\\n\"\n"
                               "\"Last-Translator: Somebody <EMAIL@ADDRESS>\\n\"\n"
                               "\"MIME-Version: 1.0\\n\"\n"
                               "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                               "\"Content-Transfer-Encoding: 8bit\\n\"\n"
                               "\"X-Generator: Wordmill \"3\"\\n\"\n"
                               "\n"));
    EXPECT_EQ(WithoutStamps(QString::fromUtf8(buffer.data())), expected);
}

TEST(PoCatalogueFile, SavedCatalogueKeepsOrderCommentsAndPassesMsgfmt) {
    QTemporaryDir dir;
    const QString in = testsupport::FixturePath(QStringLiteral("fixtures/catalogue.po"));
    const QString out = dir.filePath(QStringLiteral("out.po"));
    // The input is checked first, so a later complaint about the output points to the saving and
    // not to the fixture.
    ASSERT_TRUE(MsgfmtComplaints(in).isEmpty()) << MsgfmtComplaints(in).toStdString();
    TPoEntryList list;
    // Read without its layout, the catalogue is written in the suite's.
    ASSERT_EQ(list.LoadFromFile(in, false, false), 0);
    list.SaveToFile(out, true);
    EXPECT_EQ(MsgfmtComplaints(out), QString());
    const QByteArray first = testsupport::ReadBytes(out);
    EXPECT_EQ(first, testsupport::ReadBytes(
                         testsupport::FixturePath(QStringLiteral("fixtures/catalogue.saved.po"))));
    // Saving must not change the list: a second save gives the same bytes.
    list.SaveToFile(out, true);
    EXPECT_EQ(testsupport::ReadBytes(out), first);

    // Read back, the written file gives the same entries.
    TPoEntryList again;
    ASSERT_EQ(again.LoadFromFile(out), 0);
    // With equal totals, finding a counterpart for each entry of the first list also shows that
    // the second has no extra ones.
    ASSERT_EQ(again.TotalEntries(), list.TotalEntries());
    // Blocks are no messages: they are found by their number among the blocks.
    auto counterpart = [&again](const TPoEntry* e) -> const TPoEntry* {
        if (!e->Block) return again.FindEntry(e->MsgId);
        for (int i = 0; i < again.StoredCount(); ++i)
            if (again.Stored(i)->Block && again.Stored(i)->MsgId == e->MsgId) return again.Stored(i);
        return nullptr;
    };
    for (TPoEntry* e = list.FindFirst(); e; e = list.FindNext(e)) {
        const TPoEntry* r = counterpart(e);
        ASSERT_NE(r, nullptr) << e->MsgId.toStdString();
        EXPECT_EQ(r->MsgStr, e->MsgStr);
        EXPECT_EQ(r->Fuzzy, e->Fuzzy);
        EXPECT_EQ(r->UserCommentList, e->UserCommentList);
        // The number is compared as well, because a matching text alone would not show that an
        // entry kept its place.
        EXPECT_EQ(r->IdEntry, e->IdEntry);
    }
}

TEST(PoCatalogueFile, GnuToolsReadContextsFlagsAndEscapesAsWeDo) {
    // Written by us, compiled by msgfmt and read back from the compiled file: what GNU understood.
    QTemporaryDir dir;
    const QString po = dir.filePath(QStringLiteral("t.po"));
    const QString mo = dir.filePath(QStringLiteral("t.mo"));
    const QChar nul(0);
    // The header is written by hand because msgfmt -c compares the number of forms with nplurals,
    // and one row has four. The formula gives form 0 for n=1, 1 for n=3, 3 for n=0 and 2 for n=5.
    testsupport::WriteBytes(po, "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                                "\"Plural-Forms: nplurals=4; plural=n==1 ? 0 : n%10>=2 && n%10<=4 ? 1 : n==0 ? 3 : 2;\\n\"\n");
    TPoEntryList list;
    ASSERT_EQ(list.LoadFromFile(po), 0);
    struct Row {
        std::optional<QString> ctxt;
        QString msgId;
        QString msgStr;
        QStringList flags;
    };
    const QString bel(QChar(7));
    // Three rows share the msgid "%s files" and differ only in context: none, "menu" and the empty
    // one. Each must come back with its own translation, so a reader or writer that confuses no
    // context with an empty one fails here.
    const std::vector<Row> rows = {
        {std::nullopt, QStringLiteral("%s files"), QStringLiteral("%s Dateien"), {"c-format"}},
        {QStringLiteral("menu"), QStringLiteral("%s files"), QStringLiteral("%s Dateien (Men\u00fc)"), {"c-format"}},
        {QString(), QStringLiteral("%s files"), QStringLiteral("%s leer"), {"c-format", "badformat"}},
        {std::nullopt, bel + "timed out waiting for input", bel + "Zeit abgelaufen", {}},
        {std::nullopt, QStringLiteral("x"), QString(QChar(1)) + "Abc " + QChar(7) + "ok" + QChar(1) + "fe" + QChar(0x0B) +
                                                QChar(8) + QChar(0x0C) + QChar(2) + "g",
         {}},
        {QStringLiteral("units"), "day" + QString(nul) + "days", "a" + QString(nul) + "b" + nul + "c" + nul + "d", {}},
    };
    for (const Row& r : rows) {
        TPoEntry e = Entry(r.msgId, r.msgStr);
        e.MsgCtxt = r.ctxt;
        e.Flags = r.flags;
        list.AddEntry(e);
    }
    list.SaveToFile(po, true);
    const auto result = testsupport::Run(QStringLiteral("msgfmt"), {QStringLiteral("-c"), QStringLiteral("-o"), mo, po});
    ASSERT_EQ(result.exitCode, 0) << result.err.constData();
    TMoFile compiled;
    compiled.LoadFromFile(mo);
    for (const Row& r : rows) {
        // Only the singular belongs to the key, so "day" and "days" in the context "units" are
        // looked up as "units", U+0004, "day". With the empty context the key still begins with
        // U+0004, which sets it apart from a message without context.
        const QString singular = r.msgId.section(nul, 0, 0);
        const QString key = r.ctxt ? *r.ctxt + QChar(4) + singular : singular;
        // Joining the forms with NUL gives the notation of the row, so singular and plural entries
        // are compared in the same way.
        EXPECT_EQ(compiled.Forms(key).join(nul), r.msgStr) << r.msgId.toStdString();
    }
    // And our reader gives back what it wrote.
    TPoEntryList again;
    ASSERT_EQ(again.LoadFromFile(po), 0);
    for (const Row& r : rows) {
        const TPoEntry* e = again.FindEntry(r.ctxt, r.msgId);
        ASSERT_NE(e, nullptr) << r.msgId.toStdString();
        EXPECT_EQ(e->MsgStr, r.msgStr);
        EXPECT_EQ(e->Flags, r.flags);
    }
}

TEST(PoCatalogueFile, SortedSaveAndEntriesAddedLater) {
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("t.po"));
    testsupport::WriteBytes(name,
                            "msgid \"\"\nmsgstr \"Language: de\\n\"\n\n"
                            "msgid \"##late\"\nmsgstr \"\"\n\n"
                            "msgid \"b\"\nmsgstr \"\"\n\n"
                            "msgid \"##early\"\nmsgstr \"\"\n\n"
                            "msgid \"a\"\nmsgstr \"\"\n\n");
    TPoEntryList list;
    ASSERT_EQ(list.LoadFromFile(name), 0);
    TPoEntry added;
    added.MsgId = QStringLiteral("0 added");
    list.AddEntry(added);
    // Saves over the same file and lists its msgid lines in the order written. The blank in "msgid
    // " leaves out msgid_plural, and mid(6) keeps the quotes, which is why the expected texts have
    // them too.
    auto msgids = [&](bool orgOrder) {
        list.SaveToFile(name, orgOrder);
        QStringList ids;
        for (const QString& line :
             QString::fromUtf8(testsupport::ReadBytes(name)).split(u'\n'))
            if (line.startsWith(QStringLiteral("msgid "))) ids << line.mid(6);
        return ids;
    };
    // "##" entries come last in key order either way; added entries follow by their numbers.
    EXPECT_EQ(msgids(true),
              (QStringList{"\"\"", "\"b\"", "\"a\"", "\"0 added\"", "\"##early\"", "\"##late\""}));
    EXPECT_EQ(msgids(false),
              (QStringList{"\"\"", "\"0 added\"", "\"a\"", "\"b\"", "\"##early\"", "\"##late\""}));
}

// The file is compared byte for byte, including its single line feed at the end, so a changed
// header field must not disturb the layout that was read.
TEST(PoCatalogueFile, ChangedHeaderFieldIsWrittenInItsPlaceOnSave) {
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("t.po"));
    const QByteArray text =
        "# head\nmsgid \"\"\nmsgstr \"\"\n\"Language: de\\n\"\n\"X-Other: kept until rebuilt\\n\"\n"
        "\"Project-Id-Version: demo\\n\"\n\nmsgid \"a\"\nmsgstr \"b\"\n";
    testsupport::WriteBytes(name, text);
    TPoEntryList list;
    ASSERT_EQ(list.LoadFromFile(name), 0);
    list.SetHeader(hiLanguage, QStringLiteral("de"));
    list.SaveToFile(name, true);
    EXPECT_EQ(testsupport::ReadBytes(name), text) << "a value set to the one it had changes nothing";
    // Language exists already and is replaced on its line, while Last-Translator is missing from
    // the file and so has to be added at the end of the header.
    list.SetHeader(hiLanguage, QStringLiteral("fr"));
    list.SetHeader(hiLastTranslator, QStringLiteral("Anne"));
    list.SaveToFile(name, true);
    // The save has to clear the mark for a changed header, since the file now holds the new
    // values.
    EXPECT_FALSE(list.HdChanged);
    // Fields the catalogue does not know stay, each where it stood; a new field comes last.
    EXPECT_EQ(testsupport::ReadBytes(name),
              QByteArray("# head\nmsgid \"\"\nmsgstr \"\"\n\"Language: fr\\n\"\n\"X-Other: kept until rebuilt\\n\"\n"
                         "\"Project-Id-Version: demo\\n\"\n\"Last-Translator: Anne\\n\"\n\nmsgid \"a\"\nmsgstr \"b\"\n"));
}

TEST(PoCatalogueFile, TemplateWithEntriesPassesMsgfmt) {
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("default.po"));
    QFile file(name);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    WriteNewTemplateHeader(file, QStringLiteral("Wordmill 3.3"));
    TPoEntry e = Entry(QStringLiteral("Open %s"), QString());
    e.AutoCommentList = QStringList{"#: main.pas:10"};
    e.WriteToStream(file, true);
    // A new entry replaces the old one, so the reference comment of the first is not carried over.
    // The NUL makes it a plural, and the empty translation is written as msgstr[0] "".
    e = Entry("One file" + QString(QChar(0)) + "%d files", QString());
    e.WriteToStream(file, true);
    // Closing writes out what QFile still holds in its buffer. msgfmt opens the file by name in
    // another process and would otherwise see a shortened one.
    file.close();
    EXPECT_EQ(MsgfmtComplaints(name), QString());
    TPoEntryList list;
    ASSERT_EQ(list.LoadFromFile(name), 0);
    EXPECT_EQ(list.Header(hiXGenerator), "Wordmill 3.3");
    // The entry with the empty msgid is the header, and its mark comes from the "#, fuzzy" line of
    // the template.
    EXPECT_TRUE(list.FindEntry(QString())->Fuzzy);
}
