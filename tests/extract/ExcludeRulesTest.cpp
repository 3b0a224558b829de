// SPDX-License-Identifier: MIT
#include "extract/ExcludeRules.h"

#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// One call of the warning callback, kept with all its arguments. The defaulted comparison covers
// all five fields, so two lists of warnings are equal only when text, number, file and order
// agree.
struct Warning {
    TWarningType kind;
    QString msg, line, file;
    int number;
    bool operator==(const Warning&) const = default;
};

// GoogleTest finds this printer by argument-dependent lookup, so it has to stay in the namespace
// of Warning. Without it a failed comparison would show the struct as raw bytes.
void PrintTo(const Warning& w, std::ostream* os) {
    *os << int(w.kind) << " \"" << w.msg.toStdString() << "\" line " << w.number << " \"" << w.line.toStdString()
        << "\" in " << w.file.toStdString();
}

// A project folder with a few sources, folders and a rules file.
class ExcludeRulesTest : public ::testing::Test {
protected:
    // Prepares the folder but only sets the path of the rules file; Load writes the file. A failed
    // assertion here keeps the test body from running.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The base ends with a slash, so the tests append relative names directly, and
        // BaseDirectory() is expected to return it in the same form.
        base = dir.path() + u'/';
        // "lib" and "library" share their first letters on purpose: a rule for "lib" must stop at
        // a folder boundary and not at a text prefix.
        for (const char* folder : {"lib", "library", "forms/sub"}) QDir().mkpath(base + QLatin1String(folder));
        for (const char* file : {"Unit1.pas", "Unit1.dfm", "forms/Main.dfm", "forms/sub/Dialog.lfm"})
            testsupport::WriteBytes(base + QLatin1String(file), "x");
        rulesFile = base + "ggexclude.cfg";
    }

    // Writes the rules and reads them into the shared ex. The callbacks append to progress and
    // warnings without clearing them, so a test that loads more than once has to empty the lists
    // it compares.
    void Load(const QByteArray& rules) {
        testsupport::WriteBytes(rulesFile, rules);
        LoadExcludeRulesFile(
            ex, base, [&](const QString& task, const QString& file, int line) { progress << task + '|' + file + '|' + QString::number(line); },
            [&](TWarningType kind, const QString& msg, const QString& line, const QString& file, int number) {
                warnings.push_back({kind, msg, line, file, number});
            });
    }

    // Fills in the kind and the file that the expected warnings of the section test have in
    // common.
    Warning W(int number, const QString& msg, const QString& line) const {
        return {wtExcludeFile, msg, line, rulesFile, number};
    }

    QTemporaryDir dir;
    QString base, rulesFile;
    TXExcludes ex;
    // One entry per progress call, joined as "task|file|line".
    QStringList progress;
    std::vector<Warning> warnings;
};

TEST_F(ExcludeRulesTest, ReadsEverySectionAndReportsBadLinesByNumber) {
    Load("# rules of the test project\r\n"
         "\r\n"
         "Ignored.pas\r\n"
         "[exclude-dir]\r\n"
         "missing\r\n"
         "  lib  \r\n"
         "[Exclude-File]\r\n"
         "Unit1.*\r\n"
         "Unit9.*\r\n"
         "forms/sub/Dialog.lfm\r\n"
         "[exclude-form-class]\r\n"
         "TPanel\r\n"
         "TGroupBox*\r\n"
         "TListView.Columns\r\n"
         "[exclude-form-class-property]\r\n"
         "TListView.Columns\r\n"
         "TEdit . Text.Lines\r\n"
         "TButton\r\n"
         "[exclude-form-instance]\r\n"
         "forms/Main.dfm:Panel1\r\n"
         "forms/Main.dfm: Button1\r\n"
         "forms/Main.dfm\r\n"
         "forms/Main.dfm:\r\n"
         "forms/Gone.dfm:Panel1\r\n"
         "[exclude-forms]\r\n"
         "lib\r\n"
         "[exclude-dir\r\n"
         "[]\r\n");

    EXPECT_EQ(progress, QStringList{"Reading " + rulesFile + '|' + rulesFile + "|0"});
    // The text of an unknown section is reported without its brackets, so "[]" gives an empty
    // string, while the header that is never closed keeps its "[".
    const std::vector<Warning> expected = {
        W(5, "Line 5: Directory " + base + "missing doesn't exist", "missing"),
        W(9, "Line 9: No file found for \"Unit9.*\"", "Unit9.*"),
        W(14, "Line 14: Wrong section: TListView.Columns is a property name and not a class", "TListView.Columns"),
        W(18, "Line 18: Wrong section: TButton seems to be a class and not a property name", "TButton"),
        W(22, "Line 22: Wrong syntax: No \":\" found in forms/Main.dfm", "forms/Main.dfm"),
        W(23, "Line 23: Wrong syntax: \":\" is at the end of the line of forms/Main.dfm:", "forms/Main.dfm:"),
        W(24, "Line 24: File \"" + base + "forms/Gone.dfm\" doesn't exist", "forms/Gone.dfm:Panel1"),
        W(25, "Line 25: Unknown section", "exclude-forms"),
        W(27, "Line 27: Looks like a section but has no closing square brackets", "[exclude-dir"),
        W(28, "Line 28: Unknown section", ""),
    };
    EXPECT_EQ(warnings, expected);

    EXPECT_EQ(ex.BaseDirectory(), base);
    EXPECT_EQ(ex.Directories().Items(), QStringList{base + "lib"});
    // A wildcard is replaced by the files found on disk, so Unit1.* becomes two entries. The list
    // is sorted without regard to letter case: "forms" comes before "Unit1", although an ordinal
    // sort would put the capital U first and the rules name Unit1.* earlier.
    EXPECT_EQ(ex.Files().Items(), (QStringList{base + "forms/sub/Dialog.lfm", base + "Unit1.dfm", base + "Unit1.pas"}));
    EXPECT_EQ(ex.FormClasses().Items(), (QStringList{"TGroupBox*", "TPanel"}));
    // Only the path is turned to lower case. The name after the colon keeps its case and its
    // leading blank, and the entries stay in the order of the rules.
    EXPECT_EQ(ex.FormInstances(),
              (QStringList{base.toLower() + "forms/main.dfm:Panel1", base.toLower() + "forms/main.dfm: Button1"}));
    ASSERT_EQ(ex.FormClassProperties().Count(), 2);
    // The rule "TEdit . Text.Lines" is split at its first dot and both halves are trimmed, so the
    // later dot stays part of the property name.
    EXPECT_EQ(ex.FormClassProperties().Items(1).NameOfClass(), "TEdit");
    EXPECT_EQ(ex.FormClassProperties().Items(1).FProperties.Items(), QStringList{"Text.Lines"});
    // The last rejection stays, whatever was accepted after it.
    EXPECT_EQ(ex.LastErrorMsg(), "File \"" + base + "forms/Gone.dfm\" doesn't exist");
}

TEST_F(ExcludeRulesTest, AnswersTheScannersQuestions) {
    // These rules are all valid and name existing files and folders, so the answers below rest on
    // stored rules and not on rejected ones.
    Load("[exclude-dir]\nlib\nforms/sub/\n"
         "[exclude-file]\nUnit1.*\n"
         "[exclude-form-class]\nTPanel\nTGroupBox*\n"
         "[exclude-form-class-property]\nTListView.Columns\nTEdit.Text.Lines\n"
         "[exclude-form-instance]\nforms/Main.dfm:Panel1\nforms/Main.dfm: Button1\n");
    EXPECT_TRUE(warnings.empty());

    struct Case {
        const char* what;
        bool actual, expected;
    };
    const QString main = base + "forms/Main.dfm";
    // The questions are asked while the array is being filled, all against the same loaded rules.
    // Folders are compared with letter case and up to a delimiter, files without letter case. A
    // plain class also covers longer names, so " tpanelex " is trimmed and matches TPanel, whereas
    // the wildcard query wants the exact class name.
    const Case cases[] = {
        {"excluded folder", ex.ExcludeDirectory(base + "lib"), true},
        {"its subfolder", ex.ExcludeDirectory(base + "lib/deep/"), true},
        {"a sibling that begins with the same text", ex.ExcludeDirectory(base + "library"), false},
        {"other letter case", ex.ExcludeDirectory(base + "LIB"), false},
        {"entry written with a trailing delimiter", ex.ExcludeDirectory(base + "forms/sub"), true},
        {"empty folder", ex.ExcludeDirectory(""), false},
        {"excluded file, any letter case", ex.ExcludeFormFile(base + "unit1.PAS"), true},
        {"file that did not exist", ex.ExcludeFormFile(base + "Unit1.inc"), false},
        {"class", ex.ExcludeFormClass("TPanel"), true},
        {"class that begins with it", ex.ExcludeFormClass(" tpanelex "), true},
        {"other class", ex.ExcludeFormClass("TButton"), false},
        {"class with a wildcard", ex.ExcludeFormClass("TGroupBox"), true},
        {"wildcard needs the exact class", ex.FormClassHasWildcard("TGroupBoxEx"), false},
        {"wildcard is case-sensitive", ex.FormClassHasWildcard("TGROUPBOX"), false},
        {"wildcard", ex.FormClassHasWildcard("TGroupBox"), true},
        {"no wildcard on a plain class", ex.FormClassHasWildcard("TPanel"), false},
        {"instance", ex.ExcludeFormInstance(main, "Panel1"), true},
        {"instance, any letter case", ex.ExcludeFormInstance(main.toUpper(), "panel1"), true},
        {"instance written after a blank never matches", ex.ExcludeFormInstance(main, "Button1"), false},
        {"instance of another form", ex.ExcludeFormInstance(base + "Unit1.dfm", "Panel1"), false},
        {"class property", ex.ExcludeFormClassProperty("tlistview", " columns "), true},
        {"property with dots", ex.ExcludeFormClassProperty("TEdit", "Text.Lines"), true},
        {"other property", ex.ExcludeFormClassProperty("TListView", "Items"), false},
        {"class of a property rule", ex.ExcludeFormClassProperty("TEdit"), true},
        {"class without property rules", ex.ExcludeFormClassProperty("TMemo"), false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.what;
}

TEST_F(ExcludeRulesTest, MissingRulesFileLeavesNoRules) {
    Load("[exclude-form-class]\nTPanel\n");
    // ex still holds TPanel from the first load. The next call therefore has to drop the old rules
    // even though it finds no file to read.
    QFile::remove(rulesFile);
    progress.clear();
    // Both callbacks are left empty, so this path has to get by without calling them. The base
    // directory is still set.
    LoadExcludeRulesFile(ex, base, {}, {});
    EXPECT_FALSE(ex.ExcludeFormClass("TPanel"));
    EXPECT_EQ(ex.BaseDirectory(), base);
    EXPECT_TRUE(progress.isEmpty());
}

TEST_F(ExcludeRulesTest, ReadsUtf8WhereValidAndTheAnsiCodePageElsewhere) {
    const QString folder = base + QStringLiteral("Donn\u00e9es");
    QDir().mkpath(folder);
    struct Case {
        const char* title;
        QByteArray rules;
    };
    // The literals are split before "es" because a hex escape takes every hex digit that follows,
    // and "e" is one. In the last case 0xE9 is not followed by continuation bytes, so the text is
    // not valid UTF-8 and the byte is expected to read as é. That case also ends one line with a
    // lone CR, which must count as a line break.
    const Case cases[] = {
        {"UTF-8 with its byte order mark", "\xEF\xBB\xBF[exclude-form-class]\nTCaf\xC3\xA9\n[exclude-dir]\nDonn\xC3\xA9" "es\n"},
        {"UTF-8 without a byte order mark", "[exclude-form-class]\nTCaf\xC3\xA9\n[exclude-dir]\nDonn\xC3\xA9" "es\n"},
        {"the ANSI code page", "[exclude-form-class]\r\nTCaf\xE9\r[exclude-dir]\r\nDonn\xE9" "es\r\n"},
    };
    for (const Case& c : cases) {
        // Load appends, so a warning from one encoding would otherwise be blamed on the next.
        warnings.clear();
        Load(c.rules);
        EXPECT_EQ(warnings, std::vector<Warning>()) << c.title;
        // Exactly one class is expected after each round, so loading the same rules again must not
        // pile up entries.
        EXPECT_EQ(ex.FormClasses().Items(), QStringList{QStringLiteral("TCaf\u00e9")}) << c.title;
        // The subfolder is never created; the answer comes from comparing paths and needs no
        // folder on disk.
        EXPECT_TRUE(ex.ExcludeDirectory(folder + QStringLiteral("/sub"))) << c.title;
    }
}

TEST_F(ExcludeRulesTest, AddingNeedsABaseDirectoryForFoldersAndFiles) {
    TXExcludes rules;
    // True means that nothing was wrong, not that a rule was stored: without a base directory both
    // calls succeed and both lists stay empty.
    EXPECT_TRUE(rules.AddDirectory("lib"));
    EXPECT_TRUE(rules.AddFormFile("Unit1.pas"));
    EXPECT_TRUE(rules.Directories().IsEmpty());
    EXPECT_TRUE(rules.Files().IsEmpty());
    rules.SetBaseDirectory(base);
    EXPECT_TRUE(rules.AddFormFile(" Unit1.pas "));
    EXPECT_TRUE(rules.AddFormFile("Unit1.pas"));  // the same file once more changes nothing
    EXPECT_FALSE(rules.AddFormFile("UNIT1.PAS"));  // file names are looked up as written
    EXPECT_EQ(rules.Files().Items(), QStringList{base + "Unit1.pas"});
    // A blank class name is passed over and counts as success.
    EXPECT_TRUE(rules.AddFormClass("  "));
    // Clear resets more than the lists: the base directory and the last error message go too, so
    // folders and files need a new SetBaseDirectory before they can be added again.
    rules.Clear();
    EXPECT_TRUE(rules.Files().IsEmpty());
    EXPECT_TRUE(rules.BaseDirectory().isEmpty());
    EXPECT_TRUE(rules.LastErrorMsg().isEmpty());
}

}  // namespace
