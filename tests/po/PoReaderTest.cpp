// SPDX-License-Identifier: MIT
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

// Reads every entry of a file, as the merge does, bytes the charset does not know as U+FFFD.
std::vector<TPoEntry> ReadFile(const QString& fileName, bool* invalidUtf8 = nullptr) {
    // The second argument lets the reader go on past bytes it cannot decode. The tests that want
    // an error, or read clean text, leave it out.
    TPoReader reader(fileName, true);
    // The entries are collected as copies, so they stay valid after the reader goes out of scope
    // at the end of this function.
    std::vector<TPoEntry> entries;
    while (TPoEntry* e = reader.ReadNextEntry()) entries.push_back(*e);
    // Asked after the loop, when the reader has been through the whole file; earlier, a bad byte
    // near the end would not be counted yet.
    if (invalidUtf8) *invalidUtf8 = reader.InvalidBytes();
    return entries;
}

std::vector<TPoEntry> ReadBytes(const QByteArray& bytes, bool* invalidUtf8 = nullptr) {
    // The folder goes away when this function returns. That is harmless, because ReadFile has by
    // then copied the entries out.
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
             // Only the lower-case word is the fuzzy flag for GNU's tools; others stay flags.
             Case{{"#, FUZZY"}, false, {"FUZZY"}},
             Case{{"  #, Fuzzy   "}, false, {"Fuzzy"}},
             Case{{"#,fuzzy"}, true, {}},
             Case{{"#, fuzzy, c-format"}, true, {"c-format"}},
             Case{{"#, object-pascal-format, fuzzy"}, true, {"object-pascal-format"}},
             Case{{"#, c-format"}, false, {"c-format"}},
             Case{{"#, fuzzy-ish no-fuzzy"}, false, {"fuzzy-ish", "no-fuzzy"}},
             Case{{"#,"}, false, {}},
             Case{{"#, badformat,,  c-format ,badformat"}, false, {"badformat", "c-format"}},
             // Each "#," line replaces the flags of the lines before it.
             Case{{"#, fuzzy c-format", "#, range: 0..10"}, false, {"range:", "0..10"}},
             Case{{"#, c-format", "#, fuzzy"}, true, {}},
             Case{{"#, C-Format, c-format"}, false, {"C-Format", "c-format"}},
         }) {
        const auto entries = ParseLines(c.lines + QStringList{QStringLiteral("msgid \"a\" msgstr \"\"")});
        ASSERT_EQ(entries.size(), 1u) << c.lines.join(u'|').toStdString();
        EXPECT_EQ(entries[0].Fuzzy, c.fuzzy) << c.lines.join(u'|').toStdString();
        EXPECT_EQ(entries[0].Flags, c.flags) << c.lines.join(u'|').toStdString();
        EXPECT_TRUE(entries[0].UserCommentList.isEmpty() && entries[0].AutoCommentList.isEmpty() &&
                    entries[0].HistCommentList.isEmpty());
    }
}

// MsgCtxt has three states that must stay apart: no value, an empty text, and a text. The three
// "Open" entries differ in nothing but that, and are three messages.
TEST(PoReader, ContextsWithContinuationLines) {
    const auto entries = ParseLines({
        "#: unit.pas:1", "msgctxt \"lazarusidestrconsts.\"", "\"lisopen\"", "msgid \"Open\"", "msgstr \"\\xC3\\xA4\"", "",
        "msgctxt \"\"", "msgid \"Open\"", "msgstr \"b\"", "",  // the empty context is a context
        "msgid \"Open\"", "msgstr \"c\"", "",
        "msgctxt \"p\"", "msgid \"file\"", "msgid_plural \"files\"", "msgstr[0] \"x\"", "msgstr[1] \"y\"", "",
        "#~ msgctxt \"old\"", "#~ msgid \"gone\"", "#~ msgstr \"weg\"",
    });
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[0].MsgCtxt, QStringLiteral("lazarusidestrconsts.lisopen"));
    EXPECT_EQ(entries[0].MsgId, "Open");
    // The two escapes are the two UTF-8 bytes of one character, so decoding has to wait until the
    // escapes are resolved.
    EXPECT_EQ(entries[0].MsgStr, QStringLiteral(u"\u00e4"));
    EXPECT_EQ(entries[0].IdLine, 4);
    EXPECT_EQ(entries[0].AutoCommentList, QStringList{"#: unit.pas:1"});
    ASSERT_TRUE(entries[1].MsgCtxt.has_value());
    EXPECT_TRUE(entries[1].MsgCtxt->isEmpty());
    EXPECT_FALSE(entries[1].IsHeader());
    EXPECT_FALSE(entries[2].MsgCtxt.has_value());
    EXPECT_EQ(entries[3].MsgCtxt, QStringLiteral("p"));
    // Singular and plural are kept in one MsgId with a NUL between them, and the msgstr forms
    // likewise in MsgStr. A NUL can serve as the separator because a \0 escape ends a text when it
    // is read.
    EXPECT_EQ(entries[3].MsgId, QStringLiteral("file") + QChar(0) + "files");
    EXPECT_EQ(entries[3].MsgStr, QStringLiteral("x") + QChar(0) + "y");
    // An obsolete block keeps its context among its lines.
    EXPECT_EQ(entries[4].MsgId, "#*1");
    // The lines of an obsolete block are stored as they stand and not taken apart, so its context
    // is no MsgCtxt.
    EXPECT_FALSE(entries[4].MsgCtxt.has_value());
    EXPECT_EQ(entries[4].HistCommentList,
              (QStringList{"#~ msgctxt \"old\"", "#~ msgid \"gone\"", "#~ msgstr \"weg\""}));
}

TEST(PoReader, PluralsWithThreeAndFourForms) {
    const auto entries =
        ParseLines({"msgid \"file\"", "msgid_plural \"files\"", "msgstr[0] \"plik\"", "msgstr[1] \"pliki\"",
                    "msgstr[2] \"plik\\303\\263w\"", "", "msgid \"day\"", "msgid_plural \"days\"", "msgstr[0] \"a\"",
                    "msgstr[1] \"\"", "msgstr[2] \"c\"", "msgstr[3] \"d\""});
    ASSERT_EQ(entries.size(), 2u);
    const QChar nul(0);
    EXPECT_EQ(entries[0].MsgStr, QStringLiteral("plik") + nul + "pliki" + nul + QStringLiteral(u"plik\u00f3w"));
    // The empty second form still takes its place: "a", "", "c", "d" gives two NULs in a row.
    // Dropping it would move "c" from index 2 to index 1.
    EXPECT_EQ(entries[1].MsgStr, QStringLiteral("a") + nul + nul + "c" + nul + "d");
}

TEST(PoReader, CommentLinesGoToTheirClassesWithTheirTrailingBlanks) {
    const auto entries = ParseLines({"# translator  ", "\t#. extracted", "#: file.pas:12", "#", "#x other\t",
                                     "#| msgid \"old\"", "msgid \"a\"", "msgstr \"b\""});
    ASSERT_EQ(entries.size(), 1u);
    const TPoEntry& e = entries[0];
    // Translator comments keep their order, a bare "#" among them.
    EXPECT_EQ(e.UserCommentList, (QStringList{"# translator  ", "#", "#x other\t"}));
    EXPECT_EQ(e.AutoCommentList, (QStringList{"#. extracted", "#: file.pas:12", "#| msgid \"old\""}));
    EXPECT_TRUE(e.HistCommentList.isEmpty());
    EXPECT_EQ(e.MsgId, "a");
    EXPECT_EQ(e.MsgStr, "b");
}

TEST(PoReader, IllegalLinesNameTheLineAndItsNumber) {
    struct Case {
        const char* line;
        QString message;
    };
    for (const Case& c : {
             Case{"msgctxt menu", "2 keyword \"menu\" unknown"},
             Case{"msgcontext \"menu\"", "2 keyword \"msgcontext\" unknown"},
             // The index is checked first, as GNU's tools count forms across the file.
             Case{"msgid \"a\" msgstr[10] \"x\"", "2 first plural form has nonzero index"},
             Case{"msgid \"a\" msgstr[0] \"x\"", "2 missing 'msgid_plural' section"},
             // A previous msgid is followed by its message, nothing between them.
             Case{"#| msgid \"old\"\n# note\nmsgid \"a\" msgstr \"\"", "4 syntax error"},
             Case{"#| msgstr \"old\"", "2 keyword \"msgstr\" unknown"},
             // GNU's tools read it; a catalogue here holds one domain.
             Case{"domain \"other\"", "2 a domain directive (several text domains in one file) is not supported"},
             Case{"msgid \"a\" msgid_plural \"b\" msgstr [1] \"x\"", "2 first plural form has nonzero index"},
             Case{"msgid \"a\" msgid_plural \"b\" msgstr[0] \"x\" msgstr[2] \"y\"", "2 plural form has wrong index"},
             Case{"\"abc", "2 end-of-file within string"},
             Case{"\"abc\nmsgid \"a\"", "3 end-of-line within string"},  // GNU counts the line end first
             Case{"msgid \"a\\", "2 invalid control sequence"},
             Case{"\"abc\"", "2 syntax error"},
             Case{"msgid abc", "2 keyword \"abc\" unknown"},
             Case{"msgid \"a\" msgstr \"b\" msgstr \"c\"", "2 syntax error"},
             Case{"msgid \"\\xZZ\"", "2 invalid control sequence"},
             Case{"msgid \"\\x\"", "2 invalid control sequence"},
             Case{"msgid \"a\"", "2 missing 'msgstr' section"},
             Case{"#~ msgid \"a\"\nmsgstr \"b\"", "3 inconsistent use of #~"},
         }) {
        EXPECT_EQ(ParseError({"# first line", QString::fromUtf8(c.line)}), c.message) << c.line;
    }
}

TEST(PoReader, ACommentJoinedToTheNextLineInACrLfFileIsRefused) {
    // GNU's tools join the lines; written back with CR LF, they would come apart.
    try {
        TPoReader reader(QByteArray("msgid \"a\"\r\nmsgstr \"b\"\r\n# C:\\temp\\\nmsgid \"c\"\r\n"), QStringLiteral("t.po"));
        while (reader.ReadNextEntry()) {
        }
        ADD_FAILURE() << "read";
    } catch (const EPoLoadError& e) {
        EXPECT_EQ(e.Error.Line, 3);
        EXPECT_EQ(e.Error.Reason, QStringLiteral("a backslash joins the next line to this one before a line end without "
                                                 "CR, which a file whose lines end with CR LF cannot keep"));
    }
}

TEST(PoReader, EscapesResolveAsTheFormatSays) {
    struct Case {
        const char* quoted;  // between the quotes of a msgid line
        QString text;
    };
    for (const Case& c : {
             Case{"\\x41", QStringLiteral("A")},
             Case{"\\xc3\\xA4", QStringLiteral(u"\u00e4")},  // bytes, decoded in the file's charset
             Case{"\\x41B", QString(QChar(0x1B))},   // every hexadecimal digit, the last byte kept
             Case{"\\101\\60\\0601", QStringLiteral("A001")},  // up to three octal digits
             Case{"\\303\\244", QStringLiteral(u"\u00e4")},
             Case{"\\r", QStringLiteral("\r")},
             Case{"\\a\\b\\f\\v", QString(QChar(7)) + QChar(8) + QChar(0x0C) + QChar(0x0B)},
             Case{"\\atimed out", QString(QChar(7)) + "timed out"},
             Case{"\\\\", QStringLiteral("\\")},
             Case{"\\\"q\\\"", QStringLiteral("\"q\"")},
             Case{"a\\0b", QStringLiteral("a")},  // the texts are C strings
             Case{"a\\nb\\tc", QStringLiteral("a\nb\tc")},
             Case{"\\\\n", QStringLiteral("\\n")},  // an escaped backslash is not examined again
             Case{"", QString()},
         }) {
        const auto entries =
            ParseLines({QStringLiteral("msgid \"") + QString::fromUtf8(c.quoted) + u'"', QStringLiteral("msgstr \"\"")});
        ASSERT_EQ(entries.size(), 1u) << c.quoted;
        EXPECT_EQ(entries[0].MsgId, c.text) << c.quoted;
    }
}

TEST(PoReader, MultiLineStringsPluralsAndHeader) {
    const auto entries =
        ParseLines({"msgid \"\"", "msgstr \"\"", "\"Project-Id-Version: demo\\n\"", "\"Language: de\\n\"", "",
                    "msgid \"\"", "\"a\\n\"", "\"b\"", "msgstr \"x\"", "", "msgid \"file\"",
                    "msgid_plural \"files\"", "msgstr[0] \"Datei\"", "msgstr[1] \"Dateien\""});
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].MsgId, "");
    EXPECT_EQ(entries[0].MsgStr, "Project-Id-Version: demo\nLanguage: de\n");
    // An empty first string does not make a header: the continuation lines are joined first, and
    // the msgid is "a\nb".
    EXPECT_EQ(entries[1].MsgId, "a\nb");
    EXPECT_EQ(entries[1].IdLine, 6);
    EXPECT_EQ(entries[2].MsgId, QStringLiteral("file") + QChar(0) + "files");
    EXPECT_EQ(entries[2].MsgStr, QStringLiteral("Datei") + QChar(0) + "Dateien");
    EXPECT_EQ(entries[2].IdLine, 11);
}

TEST(PoReader, ObsoleteBlocksAreNumbered) {
    const auto entries = ParseLines({"#~ msgid \"old\"", "#~ msgstr \"alt\"", "", "msgid \"a\"",
                                     "msgstr \"b\"", "# kept", "#~ msgid \"older\"", "#~ msgstr \"\"",
                                     "#~ msgid \"oldest\" msgstr \"x\""});
    // Blocks are numbered among themselves: the message "a" between them takes no number, so the
    // second block is "#*2" although it is the third entry.
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].MsgId, "#*1");
    EXPECT_EQ(entries[0].HistCommentList, (QStringList{"#~ msgid \"old\"", "#~ msgstr \"alt\""}));
    EXPECT_EQ(entries[2].MsgId, "#*2");
    // A comment after a finished msgstr belongs to what follows, here the obsolete block, and not
    // to "a".
    EXPECT_EQ(entries[2].UserCommentList, QStringList{"# kept"});
    EXPECT_EQ(entries[2].HistCommentList, (QStringList{"#~ msgid \"older\"", "#~ msgstr \"\""}));
    // A "#~ msgid" after a "#~ msgstr" opens a new block without an empty line between them. Its
    // one line with both keywords is kept as written.
    EXPECT_EQ(entries[3].MsgId, "#*3");
    EXPECT_EQ(entries[3].HistCommentList, QStringList{"#~ msgid \"oldest\" msgstr \"x\""});
}

TEST(PoReader, EntryBoundaries) {
    // A msgctxt or msgid after a msgstr starts the next entry, as does a comment; no empty line needed.
    auto entries = ParseLines({"msgid \"a\"", "msgstr \"1\"", "msgid \"b\"", "msgstr \"2\"", "# c",
                               "msgctxt \"x\" msgid \"c\" msgstr \"3\""});
    // The comment "# c" ends entry "b" and is carried over to "c", whose three keywords share one
    // line.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].MsgId, "a");
    EXPECT_EQ(entries[0].MsgStr, "1");
    EXPECT_EQ(entries[1].MsgId, "b");
    EXPECT_EQ(entries[1].IdLine, 3);
    EXPECT_EQ(entries[2].UserCommentList, QStringList{"# c"});
    EXPECT_EQ(entries[2].MsgCtxt, QStringLiteral("x"));

    // Empty lines and lines of blanks inside an entry are only white space.
    entries = ParseLines({"msgid \"a\"", "", " \t", "msgstr \"b\"", "", "msgid \"b\" msgstr \"\""});
    // The empty lines between msgid and msgstr must not end the entry, or "a" would be reported as
    // lacking its msgstr.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].MsgStr, "b");
    EXPECT_EQ(entries[1].MsgId, "b");

    // Comments that belong to no message are a block of their own, never an entry with a msgid.
    entries = ParseLines({"# head", "", "msgid \"a\"", "msgstr \"b\"", "", "# note", "", "msgid \"c\"",
                          "msgstr \"d\"", "# end"});
    // Five entries come from two messages: the empty line after "# head" and after "# note" cuts
    // them off from the msgid below, and "# end" has no msgid to follow it.
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[0].MsgId, "#*1");
    EXPECT_EQ(entries[0].UserCommentList, QStringList{"# head"});
    EXPECT_EQ(entries[2].MsgId, "#*2");
    EXPECT_EQ(entries[2].UserCommentList, QStringList{"# note"});
    EXPECT_EQ(entries[4].MsgId, "#*3");
    EXPECT_EQ(entries[4].UserCommentList, QStringList{"# end"});

    // A flag line without flags is nothing to keep: alone it makes no block.
    entries = ParseLines({"", "#,", "", "#, A", "", "#, ,", "msgid \"a\"", "msgstr \"b\""});
    // The lone "#," leaves nothing behind, "#, A" followed by an empty line becomes a block, and
    // "#, ," goes to "a" without giving it a flag.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].Flags, QStringList{"A"});
    EXPECT_TRUE(entries[0].Block);
    EXPECT_EQ(entries[1].MsgId, "a");
    EXPECT_TRUE(entries[1].Flags.isEmpty());
}

TEST(PoReader, FilesReadAlikeWithBomCrLfAndWithoutFinalEmptyLine) {
    // The text ends right after the closing quote, without a line feed, so the last entry has to
    // be completed by the end of the input.
    const QByteArray plain = "msgid \"\"\nmsgstr \"Language: fr\\n\"\n\nmsgid \"a\"\nmsgstr \"\xc3\xa9\"";
    for (const QByteArray& bytes : {plain, "\xef\xbb\xbf" + plain, QByteArray(plain).replace("\n", "\r\n")}) {
        // Starts as true, so that the check below fails if the reader does not report false
        // itself.
        bool invalid = true;
        const auto entries = ReadBytes(bytes, &invalid);
        // With a byte order mark taken for text, the first line would not begin with a keyword;
        // with a CR kept, it would show up after the strings.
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
    // One U+FFFD stands for each byte that cannot be part of a character: three for the surrogate,
    // two for the overlong form. In "\xc3(" the bracket survives, since it is not a continuation
    // byte. The last case is valid and must come through untouched.
    for (const Case& c : {Case{"caf\xe9", "caf" + r},       // Latin-1
                          Case{"\xc3(", r + "("},           // cut sequence
                          Case{"\xed\xa0\x80", r + r + r},  // encoded surrogate
                          Case{"\xc0\xaf", r + r},          // overlong
                          Case{"\xf0\x9f\x98\x80", QString::fromUtf8("\xf0\x9f\x98\x80")}}) {
        bool invalid = false;
        const auto entries = ReadBytes("msgid \"a\"\nmsgstr \"" + c.bytes + "\"\n", &invalid);  // --force
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].MsgStr, c.text) << c.bytes.toHex().constData();
        // The flag has to agree with the text: set exactly when a replacement was made, so the
        // valid case checks that it stays false.
        EXPECT_EQ(invalid, c.text.contains(r)) << c.bytes.toHex().constData();
    }
    // A sequence cut off by the end of the file.
    bool invalid = false;
    // Two of the three bytes of a character, then the end of the file: the held-back bytes must
    // still come out, as a single U+FFFD. The comment has no message after it and so forms the
    // second entry.
    const auto entries = ReadBytes("msgid \"a\"\nmsgstr \"\"\n# \xe2\x82", &invalid);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1].UserCommentList, QStringList{"# " + r});
    EXPECT_TRUE(invalid);
}

TEST(PoReader, CharactersAcrossReadBlocksStayWhole) {
    // Long enough to span several read blocks, with multi-byte characters at every byte offset.
    QByteArray bytes;
    QString expected;
    // The run of 0 to 6 letters and the growing number shift the nine bytes of the three
    // characters from entry to entry, so a block end can fall inside any of them. Entry 8, for
    // example, has the msgid "m8" and one "x" before the characters.
    for (int i = 0; bytes.size() < 3 * 1024 * 1024 + 100; ++i) {
        const QByteArray id = "m" + QByteArray::number(i);
        const QByteArray str = QByteArray(i % 7, 'x') + "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80";
        bytes += "msgid \"" + id + "\"\r\nmsgstr \"" + str + "\"\r\n\r\n";
    }
    bool invalid = true;
    const auto entries = ReadBytes(bytes, &invalid);
    EXPECT_FALSE(invalid);
    // Makes sure the loop below has plenty to compare; a reader that stopped early would otherwise
    // pass with a short list.
    ASSERT_GT(entries.size(), 10000u);
    for (size_t i = 0; i < entries.size(); ++i) {
        ASSERT_EQ(entries[i].MsgId, "m" + QString::number(i));
        ASSERT_EQ(entries[i].MsgStr,
                  QString(int(i % 7), u'x') + QString::fromUtf8("\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80"));
    }
}

TEST(PoReader, MissingFileFailsWithItsName) {
    try {
        TPoReader reader(QStringLiteral("/nonexistent/none.po"));
        FAIL() << "no error";
    } catch (const EPoError& e) {
        // Just the start is compared; the reason after the file name is left open.
        EXPECT_TRUE(e.Message.startsWith("Cannot open file \"/nonexistent/none.po\". ")) << e.what();
    }
}

TEST(PoReader, AFileRewrittenInPlaceWhileReadIsReadAsOpened) {
    // Another program (an editor saving in place) may cut the file short while the reader is at it:
    // the reader goes on with what it opened, and never touches the file's pages afterwards.
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("t.po"));
    QByteArray text;
    for (int i = 0; i < 2000; ++i) text += "msgid \"message " + QByteArray::number(i) + "\"\nmsgstr \"x\"\n\n";
    testsupport::WriteBytes(name, text);
    TPoReader reader(name);
    // One entry is taken before the cut, so the reader is in the middle of its work when the file
    // shrinks.
    ASSERT_NE(reader.ReadNextEntry(), nullptr);
    QFile cut(name);
    // Truncating empties the very file the reader opened. Replacing it by a rename would leave the
    // old content in place and test nothing.
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly | QIODevice::Truncate));
    cut.close();
    // Starts at 1 for the entry read before the cut.
    int count = 1;
    while (reader.ReadNextEntry()) ++count;
    EXPECT_EQ(count, 2000);
}
