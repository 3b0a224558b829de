// The reader: line classes, keywords, escapes, errors with their line numbers, and the file side
// (byte order mark, line ends, bytes that are not UTF-8, block boundaries).
#include "PoTestUtil.h"
#include "TestSupport.h"
#include "po/PoParser.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>

using potest::ParseError;
using potest::ParseLines;

namespace {

// Reads every entry of a file through the line reader, as the merge does.
std::vector<TPoEntry> ReadFile(const QString& fileName, bool* invalidUtf8 = nullptr) {
    TPoLineReader reader(fileName);
    TPoParser parser;
    std::vector<TPoEntry> entries;
    while (TPoEntry* e = parser.ReadNextEntry(reader)) entries.push_back(*e);
    if (invalidUtf8) *invalidUtf8 = reader.InvalidUtf8();
    return entries;
}

std::vector<TPoEntry> ReadBytes(const QByteArray& bytes, bool* invalidUtf8 = nullptr) {
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("t.po"));
    testsupport::WriteBytes(name, bytes);
    return ReadFile(name, invalidUtf8);
}

}  // namespace

TEST(PoReader, FlagLinesGiveFuzzyAndTheOtherFlagsOnceInOrder) {
    struct Case {
        QStringList lines;  // the "#," lines before the msgid
        bool fuzzy;
        QStringList flags;
    };
    for (const Case& c : {
             Case{{"#, fuzzy"}, true, {}},
             Case{{"#, FUZZY"}, true, {}},
             Case{{"  #, Fuzzy   "}, true, {}},
             Case{{"#,fuzzy"}, true, {}},
             Case{{"#, fuzzy, c-format"}, true, {"c-format"}},
             Case{{"#, object-pascal-format, fuzzy"}, true, {"object-pascal-format"}},
             Case{{"#, c-format"}, false, {"c-format"}},
             Case{{"#, fuzzy-ish no-fuzzy"}, false, {"fuzzy-ish", "no-fuzzy"}},
             Case{{"#,"}, false, {}},
             Case{{"#, badformat,,  c-format ,badformat", "#, fuzzy c-format", "#, range: 0..10"},
                  true,
                  {"badformat", "c-format", "range:", "0..10"}},
             Case{{"#, C-Format, c-format"}, false, {"C-Format", "c-format"}},  // only fuzzy ignores case
         }) {
        const auto entries = ParseLines(c.lines + QStringList{QStringLiteral("msgid \"a\"")});
        ASSERT_EQ(entries.size(), 1u) << c.lines.join(u'|').toStdString();
        EXPECT_EQ(entries[0].Fuzzy, c.fuzzy) << c.lines.join(u'|').toStdString();
        EXPECT_EQ(entries[0].Flags, c.flags) << c.lines.join(u'|').toStdString();
        EXPECT_TRUE(entries[0].UserCommentList.isEmpty() && entries[0].AutoCommentList.isEmpty() &&
                    entries[0].HistCommentList.isEmpty());
    }
}

TEST(PoReader, ContextsWithContinuationLines) {
    const auto entries = ParseLines({
        "#: unit.pas:1", "msgctxt \"lazarusidestrconsts.\"", "\"lisopen\"", "msgid \"Open\"", "msgstr \"\\xE4\"", "",
        "MSGCTXT \"\"", "msgid \"Open\"", "msgstr \"b\"", "",  // the empty context is a context
        "msgid \"Open\"", "msgstr \"c\"", "",
        "msgctxt \"p\"", "msgid \"file\"", "msgid_plural \"files\"", "msgstr[0] \"x\"", "msgstr[1] \"y\"", "",
        "#~ msgctxt \"old\"", "#~ msgid \"gone\"", "#~ msgstr \"weg\"",
    });
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[0].MsgCtxt, QStringLiteral("lazarusidestrconsts.lisopen"));
    EXPECT_EQ(entries[0].MsgId, "Open");
    EXPECT_EQ(entries[0].MsgStr, QStringLiteral(u"\u00e4"));
    EXPECT_EQ(entries[0].IdLine, 4);
    EXPECT_EQ(entries[0].AutoCommentList, QStringList{"#: unit.pas:1"});
    ASSERT_TRUE(entries[1].MsgCtxt.has_value());
    EXPECT_TRUE(entries[1].MsgCtxt->isEmpty());
    EXPECT_FALSE(entries[1].IsHeader());
    EXPECT_FALSE(entries[2].MsgCtxt.has_value());
    EXPECT_EQ(entries[3].MsgCtxt, QStringLiteral("p"));
    EXPECT_EQ(entries[3].MsgId, QStringLiteral("file") + QChar(0) + "files");
    EXPECT_EQ(entries[3].MsgStr, QStringLiteral("x") + QChar(0) + "y");
    // An obsolete block keeps its context among its lines.
    EXPECT_EQ(entries[4].MsgId, "#*1");
    EXPECT_FALSE(entries[4].MsgCtxt.has_value());
    EXPECT_EQ(entries[4].HistCommentList,
              (QStringList{"#~ msgctxt \"old\"", "#~ msgid \"gone\"", "#~ msgstr \"weg\""}));
}

TEST(PoReader, PluralsWithThreeAndFourForms) {
    const auto entries =
        ParseLines({"msgid \"file\"", "msgid_plural \"files\"", "msgstr[0] \"plik\"", "msgstr[1] \"pliki\"",
                    "msgstr[2] \"plik\\xF3w\"", "", "msgid \"day\"", "msgid_plural \"days\"", "msgstr[0] \"a\"",
                    "msgstr[1] \"\"", "msgstr[2] \"c\"", "msgstr[3] \"d\""});
    ASSERT_EQ(entries.size(), 2u);
    const QChar nul(0);
    EXPECT_EQ(entries[0].MsgStr, QStringLiteral("plik") + nul + "pliki" + nul + QStringLiteral(u"plik\u00f3w"));
    EXPECT_EQ(entries[1].MsgStr, QStringLiteral("a") + nul + nul + "c" + nul + "d");
}

TEST(PoReader, CommentLinesGoToTheirClassesTrimmed) {
    const auto entries = ParseLines({"# translator  ", "\t#. extracted", "#: file.pas:12", "#| msgid \"old\"",
                                     "#", "#x other", "msgid \"a\"", "#~ kept", "msgstr \"b\""});
    ASSERT_EQ(entries.size(), 1u);
    const TPoEntry& e = entries[0];
    EXPECT_EQ(e.UserCommentList, QStringList{"# translator"});
    EXPECT_EQ(e.AutoCommentList,
              (QStringList{"#. extracted", "#: file.pas:12", "#| msgid \"old\"", "#", "#x other"}));
    EXPECT_EQ(e.HistCommentList, QStringList{"#~ kept"});
    EXPECT_EQ(e.MsgId, "a");  // a "#~" line after a msgid leaves the msgid alone
    EXPECT_EQ(e.MsgStr, "b");
}

TEST(PoReader, IllegalLinesNameTheLineAndItsNumber) {
    struct Case {
        const char* line;
        QString message;
    };
    const QString prefix = QStringLiteral("Exception Error in line 2:\r\n");
    for (const Case& c : {
             Case{"msgctxt menu", prefix + "Illegal line: menu"},
             Case{"msgcontext \"menu\"", prefix + "Illegal line: msgcontext \"menu\""},
             Case{"msgstr[10] \"x\"", prefix + "Illegal line: ] \"x\""},
             Case{"msgstr [1] \"x\"", prefix + "Illegal line: [1] \"x\""},
             Case{"\"abc", prefix + "Illegal line: \"abc"},
             Case{"msgid abc", prefix + "Illegal line: abc"},
             Case{"msgid \"\\xZZ\"",
                  QStringLiteral(
                      "Exception ConversionError in line 2:\r\n\"ZZ\" is not a valid hexadecimal number")},
             Case{"msgid \"\\x\"",
                  QStringLiteral("Exception ConversionError in line 2:\r\n\"\" is not a valid "
                                 "hexadecimal number")},
         }) {
        EXPECT_EQ(ParseError({"# first line", QString::fromUtf8(c.line)}), c.message) << c.line;
    }
}

TEST(PoReader, EscapesResolveAsTheFormatSays) {
    struct Case {
        const char* quoted;  // between the quotes of a msgid line
        QString text;
    };
    for (const Case& c : {
             Case{"abc\\", QStringLiteral("abc\\")},  // the last character never starts an escape
             Case{"\\x41", QStringLiteral("A")},
             Case{"\\x4", QString(QChar(4))},
             Case{"\\xE4", QStringLiteral(u"\u00e4")},
             Case{"\\x41B", QStringLiteral("AB")},  // two digits at most
             Case{"\\r", QStringLiteral("\r")},
             Case{"\\a\\b\\f\\v", QString(QChar(7)) + QChar(8) + QChar(0x0C) + QChar(0x0B)},
             Case{"\\atimed out", QString(QChar(7)) + "timed out"},
             Case{"\\x01\\A", QString(QChar(1)) + "A"},  // as older versions wrote it
             Case{"\\q\\?", QStringLiteral("q?")},
             Case{"\\\\", QStringLiteral("\\")},
             Case{"\\\"q\\\"", QStringLiteral("\"q\"")},
             Case{"\\0", QString(QChar(0))},
             Case{"a\\nb\\tc", QStringLiteral("a\nb\tc")},
             Case{"\\\\n", QStringLiteral("\\n")},  // an escaped backslash is not examined again
             Case{"", QString()},
         }) {
        const auto entries = ParseLines({QStringLiteral("msgid \"") + QString::fromUtf8(c.quoted) + u'"'});
        ASSERT_EQ(entries.size(), 1u) << c.quoted;
        EXPECT_EQ(entries[0].MsgId, c.text) << c.quoted;
    }
}

TEST(PoReader, MultiLineStringsPluralsAndHeader) {
    const auto entries =
        ParseLines({"msgid \"\"", "msgstr \"\"", "\"Project-Id-Version: demo\\n\"", "\"Language: de\\n\"", "",
                    "msgid \"\"", "\"a\\n\"", "\"b\"", "msgstr \"x\"", "", "MSGID \"file\"",
                    "Msgid_Plural \"files\"", "msgstr[0] \"Datei\"", "msgstr[1] \"Dateien\""});
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].MsgId, "");
    EXPECT_EQ(entries[0].MsgStr, "Project-Id-Version: demo\nLanguage: de\n");
    EXPECT_EQ(entries[1].MsgId, "a\nb");
    EXPECT_EQ(entries[1].IdLine, 6);
    EXPECT_EQ(entries[2].MsgId, QStringLiteral("file") + QChar(0) + "files");
    EXPECT_EQ(entries[2].MsgStr, QStringLiteral("Datei") + QChar(0) + "Dateien");
    EXPECT_EQ(entries[2].IdLine, 11);
}

TEST(PoReader, ObsoleteBlocksAreNumbered) {
    const auto entries = ParseLines({"#~ msgid \"old\"", "#~ msgstr \"alt\"", "", "msgid \"a\"",
                                     "msgstr \"b\"", "", "# kept", "#~ msgid \"older\""});
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].MsgId, "#*1");
    EXPECT_EQ(entries[0].HistCommentList, (QStringList{"#~ msgid \"old\"", "#~ msgstr \"alt\""}));
    EXPECT_EQ(entries[2].MsgId, "#*2");
    EXPECT_EQ(entries[2].UserCommentList, QStringList{"# kept"});
    EXPECT_EQ(entries[2].HistCommentList, QStringList{"#~ msgid \"older\""});
}

TEST(PoReader, EntryBoundaries) {
    // Not separated by an empty line: one entry, the second msgid line named by IdLine.
    auto entries = ParseLines({"msgid \"a\"", "msgstr \"1\"", "msgid \"b\"", "msgstr \"2\""});
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].MsgId, "ab");
    EXPECT_EQ(entries[0].MsgStr, "12");
    EXPECT_EQ(entries[0].IdLine, 3);

    // Several empty lines end one entry; a line of blanks and control characters is empty too.
    entries = ParseLines({"msgid \"a\"", "", " \t", "", "msgid \"b\""});
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].MsgId, "b");

    // A comment block alone is an entry with an empty msgid; a bare string line continues the
    // string named last, even across entries.
    entries = ParseLines({"msgid \"a\"", "msgstr \"b\"", "", "# note", "", "\"more\""});
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[1].MsgId, "");
    EXPECT_EQ(entries[1].UserCommentList, QStringList{"# note"});
    EXPECT_EQ(entries[2].MsgStr, "more");
    EXPECT_EQ(entries[2].MsgId, "");
}

TEST(PoReader, FilesReadAlikeWithBomCrLfAndWithoutFinalEmptyLine) {
    const QByteArray plain = "msgid \"\"\nmsgstr \"Language: fr\\n\"\n\nmsgid \"a\"\nmsgstr \"\xc3\xa9\"";
    for (const QByteArray& bytes : {plain, "\xef\xbb\xbf" + plain, QByteArray(plain).replace("\n", "\r\n")}) {
        bool invalid = true;
        const auto entries = ReadBytes(bytes, &invalid);
        ASSERT_EQ(entries.size(), 2u) << bytes.constData();
        EXPECT_EQ(entries[0].MsgStr, "Language: fr\n");
        EXPECT_EQ(entries[1].MsgId, "a");
        EXPECT_EQ(entries[1].MsgStr, QStringLiteral(u"\u00e9"));
        EXPECT_FALSE(invalid);
    }
}

TEST(PoReader, BytesThatAreNotUtf8BecomeReplacementCharacters) {
    struct Case {
        QByteArray bytes;  // the msgstr's bytes
        QString text;
    };
    const QString r(QChar(0xFFFD));
    for (const Case& c : {Case{"caf\xe9", "caf" + r},       // Latin-1
                          Case{"\xc3(", r + "("},           // cut sequence
                          Case{"\xed\xa0\x80", r + r + r},  // encoded surrogate
                          Case{"\xc0\xaf", r + r},          // overlong
                          Case{"\xf0\x9f\x98\x80", QString::fromUtf8("\xf0\x9f\x98\x80")}}) {
        bool invalid = false;
        const auto entries = ReadBytes("msgid \"a\"\nmsgstr \"" + c.bytes + "\"\n", &invalid);
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].MsgStr, c.text) << c.bytes.toHex().constData();
        EXPECT_EQ(invalid, c.text.contains(r)) << c.bytes.toHex().constData();
    }
    // A sequence cut off by the end of the file.
    bool invalid = false;
    const auto entries = ReadBytes("msgid \"a\"\n# \xe2\x82", &invalid);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].UserCommentList, QStringList{"# " + r});
    EXPECT_TRUE(invalid);
}

TEST(PoReader, CharactersAcrossReadBlocksStayWhole) {
    // Long enough to span several read blocks, with multi-byte characters at every byte offset.
    QByteArray bytes;
    QString expected;
    for (int i = 0; bytes.size() < 3 * 1024 * 1024 + 100; ++i) {
        const QByteArray id = "m" + QByteArray::number(i);
        const QByteArray str = QByteArray(i % 7, 'x') + "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80";
        bytes += "msgid \"" + id + "\"\r\nmsgstr \"" + str + "\"\r\n\r\n";
    }
    bool invalid = true;
    const auto entries = ReadBytes(bytes, &invalid);
    EXPECT_FALSE(invalid);
    ASSERT_GT(entries.size(), 10000u);
    for (size_t i = 0; i < entries.size(); ++i) {
        ASSERT_EQ(entries[i].MsgId, "m" + QString::number(i));
        ASSERT_EQ(entries[i].MsgStr,
                  QString(int(i % 7), u'x') + QString::fromUtf8("\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"));
    }
}

TEST(PoReader, MissingFileFailsWithItsName) {
    try {
        TPoLineReader reader(QStringLiteral("/nonexistent/none.po"));
        FAIL() << "no error";
    } catch (const EPoError& e) {
        EXPECT_TRUE(e.Message.startsWith("Cannot open file \"/nonexistent/none.po\". ")) << e.what();
    }
}
