// SPDX-License-Identifier: MIT
#include "common/FileUtils.h"
#include "common/IniFile.h"

#include "FileSizeLimit.h"
#include "TempFolderTest.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <QFile>

#include <cerrno>

using testsupport::ReadBytes;
using testsupport::WriteBytes;

namespace {

using IniFileTest = TempFolderTest;

// A settings file as another tool leaves it: keys before any section, comments, odd spacing.
const QByteArray kShared =
    "; written by another tool\r\n"
    "loose=1\r\n"
    "\r\n"
    "[ggdxgettext]\r\n"
    "zeta=last\r\n"
    "; why alpha\r\n"
    "alpha = first\r\n"
    "\r\n"
    "[Unknown Section]\r\n"
    "keep=<<<not a tag\r\n"
    "q=\"quoted\"\r\n"
    "\r\n"
    "; the end\r\n";

// kShared holds what a plain list of sections and keys would lose: a key before the first section,
// comments between keys and at the end, and blank lines. Edits stay in memory until UpdateFile(),
// which here has nothing to save but the text as it was loaded.
TEST_F(IniFileTest, UntouchedFileComesBackAsItWas) {
    const QString name = Path(QStringLiteral("dxgettext.ini"));
    WriteBytes(name, kShared);
    IniFile ini(name);
    // The file is written even though no value was set, as the changed spacing of alpha shows.
    ini.UpdateFile();
    // Only the blank around the equals sign is normalised.
    QByteArray expected = kShared;
    expected.replace("alpha = first", "alpha=first");
    EXPECT_EQ(ReadBytes(name), expected);
}

TEST_F(IniFileTest, ChangesKeepOtherSectionsKeysOrderAndComments) {
    const QString name = Path(QStringLiteral("dxgettext.ini"));
    WriteBytes(name, kShared);
    {
        IniFile ini(name);
        // loose=1 stands before the first section header, so it belongs to no section in this
        // list, yet it stays in the file.
        EXPECT_EQ(ini.Sections(),
                  (QStringList{QStringLiteral("ggdxgettext"), QStringLiteral("Unknown Section")}));
        // Keys come back in file order, not sorted, and the comment between them is not among
        // them.
        EXPECT_EQ(ini.ReadSection(QStringLiteral("GGDXGETTEXT")),
                  (QStringList{QStringLiteral("zeta"), QStringLiteral("alpha")}));
        EXPECT_EQ(ini.ReadString(QStringLiteral("unknown section"), QStringLiteral("KEEP"), QString()),
                  u"<<<not a tag");
        // Quotes belong to the value: they are not stripped on reading, nor escaped on writing, as
        // the new key below shows.
        EXPECT_EQ(ini.ReadString(QStringLiteral("Unknown Section"), QStringLiteral("q"), QString()),
                  u"\"quoted\"");

        // The names match despite their case, and the file keeps its own spelling: the result has
        // zeta=changed under [ggdxgettext], with no second key or section.
        ini.WriteString(QStringLiteral("GgDxGetText"), QStringLiteral("ZETA"), QStringLiteral("changed"));
        // A new key goes after the last key of its section, before the blank line that closes it.
        ini.WriteString(QStringLiteral("ggdxgettext"), QStringLiteral("new"), QStringLiteral("a \"b\" c"));
        // A new section goes behind the existing ones but ahead of the closing comment, which
        // stays at the end of the file.
        ini.WriteBool(QStringLiteral("wordmill"), QStringLiteral("flag"), true);
        ini.UpdateFile();
    }
    EXPECT_EQ(ReadBytes(name),
              "; written by another tool\r\n"
              "loose=1\r\n"
              "\r\n"
              "[ggdxgettext]\r\n"
              "zeta=changed\r\n"
              "; why alpha\r\n"
              "alpha=first\r\n"
              "new=a \"b\" c\r\n"
              "\r\n"
              "[Unknown Section]\r\n"
              "keep=<<<not a tag\r\n"
              "q=\"quoted\"\r\n"
              "\r\n"
              "[wordmill]\r\n"
              "flag=1\r\n"
              "\r\n"
              "; the end\r\n");
}

TEST_F(IniFileTest, BrokenLinesDoNotMoveKeysAndStayInTheFile) {
    const QString name = Path(QStringLiteral("broken.ini"));
    WriteBytes(name, "[a]\nx=1\n[b\ny=2\njust text\n=no key\n");
    IniFile ini(name);
    // "[b" lacks its bracket and opens no section, so y=2 below it still counts as a key of [a].
    EXPECT_EQ(ini.Sections(), QStringList{QStringLiteral("a")});
    EXPECT_EQ(ini.ReadSectionValues(QStringLiteral("a")),
              (QStringList{QStringLiteral("x=1"), QStringLiteral("y=2")}));
    ini.UpdateFile();
    // Lines that cannot be parsed are turned into comments instead of being dropped, so their text
    // survives the save. The two after the last key are set off by a blank line.
    EXPECT_EQ(ReadBytes(name), "[a]\nx=1\n;[b\ny=2\n\n;just text\n;=no key\n");
}

TEST_F(IniFileTest, NamesIgnoreCaseBeyondAscii) {
    const QString name = Path(QStringLiteral("u.ini"));
    WriteBytes(name, "[Übersicht]\nSchlüssel=wert\n");
    IniFile ini(name);
    // Ü and ü lie outside ASCII, so folding just A to Z would not match them.
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("übersicht")));
    EXPECT_TRUE(ini.ValueExists(QStringLiteral("ÜBERSICHT"), QStringLiteral("SCHLÜSSEL")));
    EXPECT_EQ(ini.ReadString(QStringLiteral("übersicht"), QStringLiteral("schlüssel"), QString()), u"wert");
    // Case is ignored, accents are not: u does not stand for ü.
    EXPECT_FALSE(ini.ValueExists(QStringLiteral("übersicht"), QStringLiteral("schlussel")));
}

TEST_F(IniFileTest, LineEndingsAndByteOrderMark) {
    struct Case {
        const char* file;
        QByteArray before;  // empty: no file
        QByteArray after;
    };
    // An existing file keeps its style: LF stays LF, CRLF stays CRLF, and a BOM stays in front.
    // With no line end to go by, as in a new file or in "[s]" alone, CRLF is used.
    const Case cases[] = {
        {"lf.ini", "[s]\nk=v\n", "[s]\nk=v\nn=1\n"},
        {"crlf.ini", "[s]\r\nk=v\r\n", "[s]\r\nk=v\r\nn=1\r\n"},
        {"bom.ini", "\xEF\xBB\xBF[s]\nk=\xC3\xA4\n", "\xEF\xBB\xBF[s]\nk=\xC3\xA4\nn=1\n"},
        {"new.ini", "", "[s]\r\nn=1\r\n"},
        {"oneline.ini", "[s]", "[s]\r\nn=1\r\n"},
    };
    for (const Case& c : cases) {
        const QString name = Path(QString::fromUtf8(c.file));
        if (!c.before.isEmpty()) WriteBytes(name, c.before);
        IniFile ini(name);
        ini.WriteInteger(QStringLiteral("s"), QStringLiteral("n"), 1);
        ini.UpdateFile();
        EXPECT_EQ(ReadBytes(name), c.after) << c.file;
    }
}

TEST_F(IniFileTest, FileInTheAnsiCodePageStaysInIt) {
    const QString name = Path(QStringLiteral("ansi.ini"));
    // Byte DC followed by "b" is not valid UTF-8, so the text must be read in the code page, where
    // DC is Ü. The literal is split because a hex escape takes in all hex digits that follow, and
    // "b" and "e" are such digits; joining the parts would change the bytes.
    WriteBytes(name,
               "[s]\r\nDir=C:\\\xDC"
               "bersetzung\r\n");
    IniFile ini(name);
    EXPECT_EQ(ini.ReadString(QStringLiteral("s"), QStringLiteral("Dir"), QString()), u"C:\\Übersetzung");
    // é exists in the code page as the single byte E9, so the file keeps its encoding and gets no
    // BOM.
    ini.WriteString(QStringLiteral("s"), QStringLiteral("x"), QStringLiteral("é"));
    ini.UpdateFile();
    EXPECT_EQ(ReadBytes(name),
              "[s]\r\nDir=C:\\\xDC"
              "bersetzung\r\nx=\xE9\r\n");

    // A text the code page cannot hold turns the file into marked UTF-8.
    IniFile again(name);
    // The whole file changes encoding, not just the new value: Ü goes from DC to C3 9C, and the
    // BOM tells the next load which encoding applies.
    again.WriteString(QStringLiteral("s"), QStringLiteral("x"), QStringLiteral("ł"));
    again.UpdateFile();
    EXPECT_EQ(ReadBytes(name),
              "\xEF\xBB\xBF[s]\r\nDir=C:\\\xC3\x9C"
              "bersetzung\r\nx=\xC5\x82\r\n");
}

// In the second case C3 83 is UTF-8 for Ã, and the lone A9 is © in the code page. Written in the
// code page the pair would be C3 A9, the UTF-8 bytes of é, and the next load would read a
// different value.
TEST_F(IniFileTest, Utf8AndAnsiBytesInOneFile) {
    struct Case {
        const char* name;
        QByteArray before;
        QString value;     // of s/Dir as read
        QByteArray after;  // once written back
    } const cases[] = {
        // UTF-8 text with one byte of the code page: both read as meant, written in the code page.
        {"mixed", "[s]\nDir=Donn\xC3\xA9" "es\nx=\xE9\n", QStringLiteral("Donn\u00E9es"),
         "[s]\nDir=Donn\xE9" "es\nx=\xE9\n"},
        // In the code page these two characters would be bytes that read back as UTF-8 "é":
        // the file becomes marked UTF-8 instead of changing on every write.
        {"looks-like-utf8", "[s]\nDir=\xC3\x83\xA9\n", QStringLiteral("\u00C3\u00A9"),
         "\xEF\xBB\xBF[s]\nDir=\xC3\x83\xC2\xA9\n"},
    };
    for (const Case& c : cases) {
        const QString name = Path(QString::fromUtf8(c.name) + QStringLiteral(".ini"));
        WriteBytes(name, c.before);
        IniFile ini(name);
        EXPECT_EQ(ini.ReadString(QStringLiteral("s"), QStringLiteral("Dir"), QString()), c.value) << c.name;
        ini.UpdateFile();
        EXPECT_EQ(ReadBytes(name), c.after) << c.name;
        // Loads the result and saves it once more: value and bytes must both hold, so the encoding
        // settles after the first save.
        IniFile again(name);
        EXPECT_EQ(again.ReadString(QStringLiteral("s"), QStringLiteral("Dir"), QString()), c.value) << c.name;
        again.UpdateFile();
        EXPECT_EQ(ReadBytes(name), c.after) << c.name;
    }
}

TEST_F(IniFileTest, ValuesStayOnOneLine) {
    const QString name = Path(QStringLiteral("v.ini"));
    IniFile ini(name);
    // Written as it is, this value would end its line and the rest would load as a section and a
    // key. Each line break becomes one blank, with CR LF counting as a single break.
    ini.WriteString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("a\r\n[evil]\nx=1"));
    ini.UpdateFile();
    IniFile back(name);
    EXPECT_EQ(back.Sections(), QStringList{QStringLiteral("s")});
    EXPECT_EQ(back.ReadString(QStringLiteral("s"), QStringLiteral("k"), QString()), u"a [evil] x=1");
}

TEST_F(IniFileTest, TypedValues) {
    const QString name = Path(QStringLiteral("t.ini"));
    WriteBytes(name,
               "[b]\none=1\nzero=0\nyes=True\nno=FALSE\nnum=-3\nword=maybe\nempty=\n"
               "[i]\nn= 42 \nneg=-7\nbad=4x\nhex=$10\n");
    IniFile ini(name);
    struct BoolCase {
        const char* key;
        bool defaultValue, expected;
    };
    // The first five rows have a default opposite to the expected value, so falling back to the
    // default would fail them. A number other than 0, here -3, is true, and words match in either
    // case. An unknown word, an empty value and a missing key give the default, which is why
    // "word" and "missing" appear with both.
    const BoolCase bools[] = {
        {"one", false, true},    {"zero", true, false},     {"yes", false, true},   {"no", true, false},
        {"num", false, true},    {"word", true, true},      {"word", false, false}, {"empty", true, true},
        {"missing", true, true}, {"missing", false, false},
    };
    for (const BoolCase& c : bools)
        EXPECT_EQ(ini.ReadBool(QStringLiteral("b"), QString::fromUtf8(c.key), c.defaultValue), c.expected)
            << c.key << " default " << c.defaultValue;
    // Blanks around the number are ignored.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("i"), QStringLiteral("n"), 0), 42);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("i"), QStringLiteral("neg"), 0), -7);
    // The whole value has to be a decimal number: 4x is not read as 4, nor $10 as 16; both give
    // the default.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("i"), QStringLiteral("bad"), 5), 5);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("i"), QStringLiteral("hex"), 5), 5);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("i"), QStringLiteral("missing"), 5), 5);

    ini.WriteBool(QStringLiteral("b"), QStringLiteral("zero"), true);
    ini.WriteBool(QStringLiteral("b"), QStringLiteral("one"), false);
    // Reads see a change at once, with no UpdateFile() in between. The booleans are stored as 1
    // and 0, whatever spelling other keys in the file use.
    EXPECT_EQ(ini.ReadString(QStringLiteral("b"), QStringLiteral("zero"), QString()), u"1");
    EXPECT_EQ(ini.ReadString(QStringLiteral("b"), QStringLiteral("one"), QString()), u"0");
}

TEST_F(IniFileTest, SectionEditing) {
    const QString name = Path(QStringLiteral("e.ini"));
    WriteBytes(name, "[a]\nx=1\ny=2\n[b]\nz=3\n");
    IniFile ini(name);
    EXPECT_EQ(ini.ReadSectionValues(QStringLiteral("A")),
              (QStringList{QStringLiteral("x=1"), QStringLiteral("y=2")}));
    ini.DeleteKey(QStringLiteral("a"), QStringLiteral("X"));
    ini.DeleteKey(QStringLiteral("a"), QStringLiteral("y"));
    // Deleting the last key leaves the section in place, and its header is still written, as the
    // final check shows. EraseSection takes the header away too.
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("a")));
    EXPECT_TRUE(ini.ReadSection(QStringLiteral("a")).isEmpty());
    ini.EraseSection(QStringLiteral("B"));
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("b")));
    // An empty section and a missing one both give an empty list; SectionExists tells them apart.
    EXPECT_TRUE(ini.ReadSection(QStringLiteral("b")).isEmpty());
    ini.UpdateFile();
    EXPECT_EQ(ReadBytes(name), "[a]\n");
}

TEST_F(IniFileTest, MissingFileReadsEmpty) {
    // A missing file is no error: the constructor does not throw, and reads give the default
    // passed in.
    IniFile ini(Path(QStringLiteral("none.ini")));
    EXPECT_TRUE(ini.Sections().isEmpty());
    EXPECT_EQ(ini.ReadString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("d")), u"d");
    EXPECT_FALSE(ini.SectionExists(QStringLiteral("s")));
    // Creating the file is left to UpdateFile(), so a program that just reads its settings leaves
    // no trace in the folder.
    EXPECT_TRUE(Entries().isEmpty()) << "reading created a file";
}

TEST_F(IniFileTest, FailedWriteLeavesTheOldFileAndNoLeftovers) {
    const QString name = Path(QStringLiteral("w.ini"));
    WriteBytes(name, "[s]\nk=old\n");
    IniFile ini(name);
    // 200000 characters are twice what the limit below allows. The 64 KB bound on a value applies
    // when a file is loaded, so WriteString takes this one and the failure comes from the write
    // itself.
    ini.WriteString(QStringLiteral("s"), QStringLiteral("k"), QString(200000, u'n'));
    {
        FileSizeLimit limit(100000);
        try {
            ini.UpdateFile();
            FAIL() << "write beyond the file size limit succeeded";
        } catch (const EExtFileStreamError& e) {
            EXPECT_EQ(e.ErrorCode(), EFBIG);
            // The message has to name the settings file itself, whatever name the data was being
            // written under when the limit struck.
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Cannot create file \"") + name +
                                               QStringLiteral("\". ")))
                << e.what();
        }
    }
    EXPECT_EQ(ReadBytes(name), "[s]\nk=old\n");
    // One name in the folder means that no partly written file stayed behind.
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("w.ini")});
}

TEST_F(IniFileTest, WriteIntoMissingFolderNamesTheFile) {
    const QString name = Path(QStringLiteral("no/such/x.ini"));
    // Neither the constructor nor WriteString complains about the missing folder; the error
    // surfaces when UpdateFile() has to create the file.
    IniFile ini(name);
    ini.WriteString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("v"));
    try {
        ini.UpdateFile();
        FAIL() << "wrote into a missing folder";
    } catch (const EExtFileStreamError& e) {
        EXPECT_EQ(e.ErrorCode(), ENOENT);
        EXPECT_EQ(e.Message(), QStringLiteral("Cannot create file \"") + name +
                                   QStringLiteral("\". No such file or directory (0x00000002)"));
    }
}

TEST_F(IniFileTest, UnreadableFileIsNotOverwritten) {
    // A folder in place of the file cannot be read, whoever runs the test.
    const QString name = Path(QStringLiteral("folder.ini"));
    ASSERT_TRUE(QDir(tmp.path()).mkdir(QStringLiteral("folder.ini")));
    IniFile ini(name);
    ini.WriteString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("v"));
    // The constructor lets the failed read pass, and UpdateFile() throws instead. Saving at this
    // point would put the single new key in place of content that was not loaded, so the message
    // says "Cannot open", not "Cannot create".
    try {
        ini.UpdateFile();
        FAIL() << "replaced a file it could not read";
    } catch (const EExtFileStreamError& e) {
        EXPECT_EQ(e.ErrorCode(), EISDIR);
        EXPECT_TRUE(
            e.Message().startsWith(QStringLiteral("Cannot open file \"") + name + QStringLiteral("\"")))
            << e.what();
    }
    EXPECT_TRUE(QFileInfo(name).isDir());
}

TEST_F(IniFileTest, PermissionsAndLinksAreKept) {
    const QString real = Path(QStringLiteral("real.ini"));
    const QString link = Path(QStringLiteral("link.ini"));
    WriteBytes(real, "[s]\nk=1\n");
    // 0600 is narrower than the mode new files usually get, so a replacement made with default
    // permissions would fail the last check.
    SetMode(real, 0600);
    ASSERT_TRUE(QFile::link(real, link));
    IniFile ini(link);
    ini.WriteString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("2"));
    ini.UpdateFile();
    // The save goes through the link: link.ini must still be a link and the new value must stand
    // in real.ini. Replacing the link with a file would leave real.ini at k=1.
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(ReadBytes(real), "[s]\nk=2\n");
    EXPECT_EQ(Mode(real), 0600u);
}

TEST_F(IniFileTest, AValueAbove64KBIsRefusedWithItsKey) {
    const QString name = Path(QStringLiteral("dxgettext.ini"));
    struct Case {
        qsizetype size;
        bool refused;
    };
    // The bound is inclusive: 64 * 1024 = 65536 characters are read, 65537 are refused, and 8 <<
    // 20 is 8 MB, far beyond it.
    for (const Case c : {Case{64 * 1024, false}, Case{64 * 1024 + 1, true}, Case{8 << 20, true}}) {
        const QByteArray bytes = "[wordmill]\r\nLanguageCount=1\r\nLanguageDir=" + QByteArray(c.size, 'x') + "\r\nCopyPath=bin\r\n";
        WriteBytes(name, bytes);
        IniFile ini(name);
        // A refused value reads like a missing key, so the default "none" comes back, and its
        // length is the 4 expected here.
        EXPECT_EQ(ini.ReadString(QStringLiteral("wordmill"), QStringLiteral("LanguageDir"), QStringLiteral("none")).size(),
                  c.refused ? 4 : c.size);
        // The other keys are read as usual.
        EXPECT_EQ(ini.ReadString(QStringLiteral("wordmill"), QStringLiteral("CopyPath"), QString()), QStringLiteral("bin"));
        if (!c.refused) {
            EXPECT_TRUE(ini.LoadProblem().isEmpty());
            continue;
        }
        const QString problem =
            QStringLiteral("The value of \"LanguageDir\" in \"%1\" is longer than 64 KB; it was not read").arg(name);
        // Loading does not throw for a refused value; the caller learns of it from LoadProblem(),
        // which is empty when the load went well.
        EXPECT_EQ(ini.LoadProblem(), problem);
        // The change concerns another key, yet the save must still be refused: the object does not
        // hold the long value, so writing would remove it from the file.
        ini.WriteInteger(QStringLiteral("wordmill"), QStringLiteral("LanguageCount"), 2);
        try {
            ini.UpdateFile();
            FAIL() << "the file was written without its refused value";
        } catch (const EExtFileStreamError& e) {
            EXPECT_EQ(e.Message(), problem);
        }
        // All bytes are as before, so neither the long value is lost nor the new LanguageCount
        // written.
        EXPECT_EQ(ReadBytes(name), bytes);
    }
}

}  // namespace
