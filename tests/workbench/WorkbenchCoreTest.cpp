// SPDX-License-Identifier: MIT
// The workbench's rules without its window: project layout, language list, program settings and
// the choices offered for scanning.
#include "TestSupport.h"
#include "common/History.h"
#include "common/IniFile.h"
#include "extract/XGetTextTools.h"
#include "po/PoParser.h"
#include "workbench/LanguageList.h"
#include "workbench/ProgramSettings.h"
#include "workbench/ProjectLayout.h"
#include "workbench/ProjectSettings.h"
#include "workbench/ExtractConfig.h"
#include "workbench/ScanChoice.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QItemSelectionModel>
#include <QTemporaryDir>

namespace {

using testsupport::WriteBytes;

// Expected positions are looked up by code, so the tests don't break when the built-in list is
// reordered. Numbers are written out only where the number itself is the input, as "3" for de in
// the config cases.
int Index(const QString& code) {
    return FindByName(BuiltInLanguageNames(), code, u'-');
}

TEST(ProjectLayout, TranslationSubDirReplacesThePlaceholderAsText) {
    // Both %s and %S stand for the language code, and a pattern may hold more than one, so "%s/%S"
    // gives "de/de". A pattern without either gets the code as a subfolder, with no doubled slash
    // after "languages/". Other percent signs must pass through untouched, which rules out
    // treating the pattern as a format string.
    const struct {
        const char* pattern;
        const char* result;
    } cases[] = {
        {"languages", "languages/de"},
        {"languages/", "languages/de"},
        {"locale/%s/LC_MESSAGES", "locale/de/LC_MESSAGES"},
        {"locale/%S/LC_MESSAGES", "locale/de/LC_MESSAGES"},
        {"po%20files", "po%20files/de"},
        {"100%", "100%/de"},
        {"%s/%S", "de/de"},
        {"%d", "%d/de"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TranslationSubDir(QString::fromUtf8(c.pattern), QStringLiteral("de")),
                  QString::fromUtf8(c.result))
            << c.pattern;
    // Unlike TranslationSubDir, the full folder ends in a slash. The file functions below take a
    // folder in that form and put the name straight after it.
    EXPECT_EQ(TranslationDir(QStringLiteral("/p"), QStringLiteral("languages"), QStringLiteral("fr")),
              QStringLiteral("/p/languages/fr/"));
    EXPECT_EQ(TranslationFile(QStringLiteral("/p/languages/fr/"), QStringLiteral("default")),
              QStringLiteral("/p/languages/fr/default.po"));
    EXPECT_EQ(CompiledFile(QStringLiteral("/p/languages/fr/default.po")),
              QStringLiteral("/p/languages/fr/default.mo"));
    EXPECT_EQ(TemplateFile(QStringLiteral("/p/"), QStringLiteral("mine")), QStringLiteral("/p/mine.po"));
}

// A project that names its folder of executables relatively finds it wherever it was checked out.
TEST(ProjectLayout, ExecutablesFolderIsTakenFromTheProject) {
    // Relative paths are resolved against the project folder and normalized: from /work/p/,
    // "../out/bin" climbs to /work/out/bin, and "./bin/" loses its dot and its trailing slash. An
    // absolute path is kept. An empty setting stays empty instead of turning into the project
    // folder itself.
    const struct {
        const char* copyPath;
        const char* folder;
    } cases[] = {
        {"bin", "/work/p/bin"},
        {"./bin/", "/work/p/bin"},
        {"../out/bin", "/work/out/bin"},
        {"/opt/app", "/opt/app"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExecutablesFolder(QStringLiteral("/work/p/"), QString::fromUtf8(c.copyPath)),
                  QString::fromUtf8(c.folder))
            << c.copyPath;
}

TEST(ProjectLayout, IsIncomplete) {
    QTemporaryDir dir;
    // This header goes before each body, so the "header only" case is still a PO file with one
    // entry, and that entry must not count as a message waiting for translation.
    const QByteArray header = "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
    // A fuzzy or an untranslated live message makes a file incomplete, while obsolete "#~" entries
    // are ignored. A file the reader can't get through gives false: in the last case "a" has no
    // translation at all, yet no mark is set because the "bogus" line stops the reading.
    const struct {
        const char* title;
        QByteArray body;
        bool incomplete;
    } cases[] = {
        {"all translated", "msgid \"a\"\nmsgstr \"A\"\n", false},
        {"one fuzzy", "msgid \"a\"\nmsgstr \"A\"\n\n#, fuzzy\nmsgid \"b\"\nmsgstr \"B\"\n", true},
        {"one untranslated", "msgid \"a\"\nmsgstr \"\"\n", true},
        {"untranslated plural", "msgid \"a\"\nmsgid_plural \"as\"\nmsgstr[0] \"\"\nmsgstr[1] \"\"\n", true},
        {"only an obsolete one untranslated", "msgid \"a\"\nmsgstr \"A\"\n\n#~ msgid \"b\"\n#~ msgstr \"\"\n",
         false},
        {"header only", "", false},
        {"the reader stops at a line", "msgid \"a\"\nbogus\n", false},
    };
    const QString file = dir.filePath(QStringLiteral("de.po"));
    for (const auto& c : cases) {
        WriteBytes(file, header + c.body);
        EXPECT_EQ(IsIncomplete(file), c.incomplete) << c.title;
    }
    // A file that isn't there gives false as well, so a language without a translation file
    // carries no mark.
    EXPECT_FALSE(IsIncomplete(dir.filePath(QStringLiteral("missing.po"))));
    // A duplicate is refused at its line like any other fault of the file: no mark either.
    WriteBytes(file, header + "msgid \"a\"\nmsgstr \"\"\n\nmsgid \"a\"\nmsgstr \"A\"\n");
    EXPECT_FALSE(IsIncomplete(file));
}

TEST(LanguageNames, FileOfTheInterfaceLanguageThenEnglishThenBuiltIn) {
    QTemporaryDir first, second;
    // The folders are passed with their trailing slash, and the names file is expected in a Lang
    // subfolder below them.
    const QString a = first.path() + u'/', b = second.path() + u'/';
    QDir().mkpath(a + QStringLiteral("Lang"));
    QDir().mkpath(b + QStringLiteral("Lang"));
    // Neither folder holds a names file yet, so the built-in list is returned.
    EXPECT_EQ(LoadLanguageNames({a, b}, QStringLiteral("de")), BuiltInLanguageNames());
    // The blank lines at the end must not become empty entries, since positions in this list serve
    // as language indexes.
    WriteBytes(b + QStringLiteral("Lang/languages.en"), "de - German\nfr - French\n\n\n");
    EXPECT_EQ(LoadLanguageNames({a, b}, QStringLiteral("de")), (QStringList{"de - German", "fr - French"}));
    // Windows line ends are stripped; a leftover carriage return would become part of the language
    // name.
    WriteBytes(a + QStringLiteral("Lang/languages.de"), "de - Deutsch\r\nfr - Französisch\r\n");
    EXPECT_EQ(LoadLanguageNames({a, b}, QStringLiteral("de")),
              (QStringList{"de - Deutsch", "fr - Französisch"}));
    // There is no Italian file, so the English one is used, although it lies in the second folder
    // and the first has a names file for another language.
    EXPECT_EQ(LoadLanguageNames({a, b}, QStringLiteral("it")), (QStringList{"de - German", "fr - French"}));
}

TEST(LanguageNames, ConfigLanguageByCodeOrOldNumber) {
    // The stored value may be a code in any letter case or a number from 0 to 28. The empty value,
    // the malformed "x.y" and the out-of-range "29" and "-1" fall back to bg. A well-formed code
    // that the list lacks is added in lower case.
    const struct {
        const char* value;
        const char* code;
        const char* added;  // the entry appended for a code the list lacks
    } cases[] = {{"3", "de", nullptr},  {"0", "bg", nullptr},  {"28", "zh", nullptr},       {"fr", "fr", nullptr},
                 {"FR", "fr", nullptr}, {"", "bg", nullptr},   {"x.y", "bg", nullptr},      {"29", "bg", nullptr},
                 {"-1", "bg", nullptr}, {"SR@LATIN", nullptr, "sr@latin - Serbian (latin)"}};
    for (const auto& c : cases) {
        // ConfigLanguageIndex may append to the list it is given, so each case starts from a fresh
        // copy.
        QStringList names = BuiltInLanguageNames();
        const int index = ConfigLanguageIndex(QString::fromUtf8(c.value), names);
        if (c.added) {
            // The appended entry takes the next free position, which is the old size of the list;
            // existing indexes stay valid.
            EXPECT_EQ(index, BuiltInLanguageNames().size()) << c.value;
            EXPECT_EQ(names.value(index), QString::fromUtf8(c.added)) << c.value;
        } else {
            EXPECT_EQ(index, Index(QString::fromUtf8(c.code))) << c.value;
            EXPECT_EQ(names, BuiltInLanguageNames()) << c.value;
        }
    }
    // The entry is split at its first dash only, so "Portuguese - Brazil" survives whole as the
    // name. Text without a separator is all name and has an empty code.
    EXPECT_EQ(LanguageCodeOf(QStringLiteral(" pt_BR - Portuguese - Brazil")), QStringLiteral("pt_BR"));
    EXPECT_EQ(LanguageNameOf(QStringLiteral(" pt_BR - Portuguese - Brazil")),
              QStringLiteral("Portuguese - Brazil"));
    EXPECT_EQ(LanguageCodeOf(QStringLiteral("Klingon")), QString());
    EXPECT_EQ(LanguageNameOf(QStringLiteral(" Klingon ")), QStringLiteral("Klingon"));
}

// The model holds the entries, the selection model tracks rows in it, and the editor works on
// both. The members are initialized in the order they are declared, so the model has to come first
// and the editor last.
class LanguageListTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The second number of a pair is the stored options value: 4 is the backup bit, 3 is auto
        // comments and history together, and 0 sets none of them.
        model.SetLanguages({{Index("de"), 4}, {Index("fr"), 3}, {Index("it"), 0}}, BuiltInLanguageNames());
    }
    QStringList Texts() const {
        QStringList texts;
        for (const TLanguageEntry& e : model.Entries()) texts << e.Text;
        return texts;
    }
    // Sets the selected rows and the focused row independently. NoUpdate moves the focus without
    // touching the selection, which lets a test focus a row that isn't selected.
    void Select(const QList<int>& rows, int current) {
        selection.clearSelection();
        for (int row : rows) selection.select(model.index(row), QItemSelectionModel::Select);
        selection.setCurrentIndex(model.index(current), QItemSelectionModel::NoUpdate);
    }
    TLanguageListModel model;
    QItemSelectionModel selection{&model};
    TLanguageListEditor editor{model, selection};
};

TEST_F(LanguageListTest, WordsAndStoredOptions) {
    EXPECT_EQ(Texts(), (QStringList{"de - German", "fr - French", "it - Italian"}));
    // A word combines the language index with the option flags, so both can be compared in one
    // value.
    EXPECT_EQ(model.At(0).Word, quint32(Index("de")) | lwBackup);
    EXPECT_EQ(model.At(1).Word, quint32(Index("fr")) | lwAutoComments | lwHistory);
    model.SetIncompleteMark(1, true);
    EXPECT_EQ(model.Languages(),
              (QList<TProjectLanguage>{{Index("de"), 4}, {Index("fr"), 3}, {Index("it"), 0}}))
        << "the incomplete mark is never stored";
    EXPECT_EQ(model.LanguageCode(1), QStringLiteral("fr"));
    EXPECT_EQ(model.LanguageName(1), QStringLiteral("French"));
}

TEST_F(LanguageListTest, ChangingOneOptionKeepsEveryOtherBit) {
    model.SetIncompleteMark(1, true);
    model.SetBits(1, lwBackup, true);
    // Setting a bit must leave the index and the incomplete mark alone, as both live in the same
    // word.
    EXPECT_EQ(model.At(1).Word, quint32(Index("fr")) | lwIncomplete | lwAutoComments | lwHistory | lwBackup);
    model.SetBits(1, lwAutoComments, false);
    EXPECT_EQ(model.At(1).Word, quint32(Index("fr")) | lwIncomplete | lwHistory | lwBackup);
}

TEST_F(LanguageListTest, Editing) {
    // Add: the new entry alone selected, keeping comments, obsolete translations and a backup; a
    // language can be there twice.
    EXPECT_EQ(editor.Add(QStringLiteral("fr - French"), Index("fr")), 3);
    EXPECT_EQ(editor.SelectedRows(), QList<int>{3});
    EXPECT_EQ(model.At(3).Word, quint32(Index("fr")) | lwAutoComments | lwHistory | lwBackup);
    // The value 7 is 4 + 3, all three stored options. The earlier French entry has 3, so exactly
    // one match proves that the new entry didn't alter it.
    EXPECT_EQ(model.Languages().count(TProjectLanguage{Index("fr"), 7}), 1);

    // Up and down keep the word and follow the entry; at the ends nothing moves.
    EXPECT_FALSE(editor.MoveDown());
    EXPECT_TRUE(editor.MoveUp());
    EXPECT_EQ(Texts(), (QStringList{"de - German", "fr - French", "fr - French", "it - Italian"}));
    EXPECT_EQ(editor.SingleSelected(), 2);
    // The word was kept by the move, so lwNewLanguage is the same set of flags that was spelled
    // out for row 3 above.
    EXPECT_EQ(model.At(2).Word, quint32(Index("fr")) | lwNewLanguage);
    editor.SelectOnly(0);
    EXPECT_FALSE(editor.MoveUp());

    // Remove every selected entry; the first remaining one is selected.
    Select({1, 3}, 3);
    // Rows 1 and 3 aren't adjacent: once row 1 is gone, the old row 3 has become row 2, so removal
    // has to allow for the shift.
    EXPECT_TRUE(editor.RemoveSelected());
    EXPECT_EQ(Texts(), (QStringList{"de - German", "fr - French"}));
    EXPECT_EQ(editor.SelectedRows(), QList<int>{0});
    selection.clearSelection();
    EXPECT_FALSE(editor.RemoveSelected()) << "nothing selected: nothing removed";
    EXPECT_EQ(model.Count(), 2);

    editor.SelectAll();
    EXPECT_EQ(editor.SelectedRows(), (QList<int>{0, 1}));
    // With several rows selected there is no single one, which is reported as -1.
    EXPECT_EQ(editor.SingleSelected(), -1);
    editor.SelectNone();
    // Clearing the selection still leaves row 0 selected as long as the list has entries. Only the
    // empty list below ends with no selection and an options row of -1.
    EXPECT_EQ(editor.SelectedRows(), QList<int>{0});
    model.SetLanguages({}, BuiltInLanguageNames());
    editor.SelectNone();
    EXPECT_TRUE(editor.SelectedRows().isEmpty());
    EXPECT_EQ(editor.OptionsRow(), -1);
}

TEST_F(LanguageListTest, TheSelectedEntryCountsNotTheFocusedOne) {
    // Ctrl-click on row 0, then ctrl-click on row 2 twice: row 2 has the focus but is not selected.
    Select({0}, 2);
    EXPECT_EQ(editor.SingleSelected(), 0);
    EXPECT_EQ(editor.OptionsRow(), 0);
    // The move acts on row 0. Had it used the focused row 2, the last one, it would have returned
    // false.
    EXPECT_TRUE(editor.MoveDown());
    EXPECT_EQ(Texts(), (QStringList{"fr - French", "de - German", "it - Italian"}));
    Select({0, 1}, 1);
    // Options can still be shown for a multiple selection, here for row 1, which is both selected
    // and focused.
    EXPECT_EQ(editor.OptionsRow(), 1);
    EXPECT_FALSE(editor.MoveUp()) << "two selected: no move";
}

TEST(ProjectSettingsLanguages, CountReadsNoFurtherThanTheKeysPresent) {
    QTemporaryDir dir;
    WriteBytes(ProjectSettingsFile(dir.path()),
               "[wordmill]\nLanguageCount=2000000000\nLanguage0=fr,1\nLanguage7=it\n");
    QStringList names = BuiltInLanguageNames();
    // The huge count must not drive a loop of two billion lookups. The gap between Language0 and
    // Language7 is skipped, and an entry without an options number gets 4.
    EXPECT_EQ(LoadProjectSettings(dir.path(), names).Languages,
              (QList<TProjectLanguage>{{Index("fr"), 1}, {Index("it"), 4}}));
    WriteBytes(ProjectSettingsFile(dir.path()),
               "[wordmill]\nLanguageCount=1\nLanguage0=fr,1\nLanguage1=it\n");
    EXPECT_EQ(LoadProjectSettings(dir.path(), names).Languages,
              (QList<TProjectLanguage>{{Index("fr"), 1}}))
        << "keys beyond the count are not read";
}

TEST(ProjectSettingsLanguages, ImportReadsOnlyTheLanguageKeys) {
    QTemporaryDir dir;
    // The SelectedLanguages key is ignored, and a malformed code such as "x_y_z" is dropped. When
    // no language is left, the result is German with options 0. The well-formed zh_TW isn't built
    // in, so it is appended and its index equals the built-in size.
    const struct {
        const char* ini;
        QList<TProjectLanguage> languages;
    } cases[] = {
        {"[wordmill]\nLanguageCount=2\nLanguage0=bg,2\nLanguage1=fr\n", {{Index("bg"), 2}, {Index("fr"), 4}}},
        {"[wordmill]\nSelectedLanguages=10,fr\n", {{Index("de"), 0}}},
        {"[wordmill]\nLanguageCount=1\nLanguage0=x_y_z\n", {{Index("de"), 0}}},
        {"[wordmill]\nLanguageCount=1\nLanguage0=zh_TW\n", {{int(BuiltInLanguageNames().size()), 4}}},
    };
    for (const auto& c : cases) {
        WriteBytes(ProjectSettingsFile(dir.path()), c.ini);
        QStringList names = BuiltInLanguageNames();
        EXPECT_EQ(ImportLanguageList(dir.path(), names), c.languages) << c.ini;
    }
}

TEST(ProgramSettings, ConfigSection) {
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("Wordmill.ini"));
    WriteBytes(name, "[Config]\nLanguage=3\nLastDir=/p\nTop=20\nLeft=30\nEditor=/usr/bin/vi\n");
    QStringList names = BuiltInLanguageNames();
    TProgramSettings s = LoadProgramSettings(IniFile(name), names);
    EXPECT_EQ(s.LanguageIndex, Index("de"));
    // This key and the window's width and height are absent from the file, so the values checked
    // are the defaults.
    EXPECT_EQ(s.LanguageDir, QStringLiteral("languages"));
    EXPECT_EQ(s.LastDir, QStringLiteral("/p"));
    EXPECT_EQ(s.Top, 20);
    EXPECT_EQ(s.Left, 30);
    EXPECT_EQ(s.Width, 826);
    EXPECT_EQ(s.Height, 571);
    EXPECT_EQ(s.Editor, QStringLiteral("/usr/bin/vi"));
    s.LanguageIndex = Index("fr");
    {
        // The file is read back below through new IniFile objects, so the checks see what
        // UpdateFile wrote, not what this object holds in memory.
        IniFile ini(name);
        SaveProgramSettings(ini, s, BuiltInLanguageNames());
        ini.UpdateFile();
    }
    // Saving writes the code even though the file held the number 3 before, so the setting no
    // longer depends on a position in a list.
    EXPECT_EQ(IniFile(name).ReadString(QStringLiteral("Config"), QStringLiteral("Language"), {}),
              QStringLiteral("fr"));
    EXPECT_EQ(LoadProgramSettings(IniFile(name), names).LanguageIndex, Index("fr"));
}

TEST(ScanChoice, MaskPresetsAndFilter) {
    EXPECT_EQ(MaskPreset(mpLazarus), QStringLiteral("*.pas *.pp *.lfm *.inc *.rc *.lpr"));
    EXPECT_EQ(MaskPreset(mpCppBuilder), QStringLiteral("*.cpp *.c *.dfm *.inc"));
    EXPECT_EQ(MaskPreset(mpDelphi), QStringLiteral("*.pas *.dfm *.inc *.rc *.xfm *.dpr"));
    // An unknown preset number falls back to the Delphi masks.
    EXPECT_EQ(MaskPreset(7), MaskPreset(mpDelphi));
    // Lazarus sources are UTF-8; the others leave the encoding as the user set it.
    EXPECT_EQ(MaskPresetEncoding(mpLazarus), 2);
    // The preset encoding is an index into the encoding choices, not a code page; index 2 maps to
    // code page 65001, which is UTF-8.
    EXPECT_EQ(EncodingCodePage(MaskPresetEncoding(mpLazarus)), 65001);
    EXPECT_EQ(MaskPresetEncoding(mpDelphi), -1);
    EXPECT_EQ(MaskPresetEncoding(mpCppBuilder), -1);
    // The filter reuses the preset masks with semicolons instead of blanks, in name and mask pairs
    // separated by bars.
    EXPECT_EQ(FileListFilter(), QStringLiteral("Delphi files|*.pas;*.dfm;*.inc;*.rc;*.xfm;*.dpr|"
                                               "Lazarus files|*.pas;*.pp;*.lfm;*.inc;*.rc;*.lpr|"
                                               "Cpp Builder files|*.cpp;*.c;*.dfm;*.inc|all|*.*"));
}

TEST(ScanChoice, ExcludedFoldersAreWhatTheEngineMatches) {
    const QString p = QStringLiteral("/home/u/proj");
    // Folders are added by their last path component, not by their full path. Duplicates are found
    // regardless of letter case, so "vendor" isn't added next to "Vendor", and the text already in
    // the field stays in front.
    const struct {
        const char* title;
        const char* current;
        QStringList folders;
        const char* result;
    } cases[] = {
        {"nested folder by its own name", "", {p + "/lib/vendor"}, "vendor"},
        {"blank quoted", "old", {p + "/third party"}, "old,\"third party\""},
        {"project folder itself skipped", "", {p, p + "/"}, ""},
        {"outside the project skipped", "x", {QStringLiteral("/tmp/other")}, "x"},
        {"already listed skipped", "Vendor", {p + "/lib/vendor", p + "/docs"}, "Vendor,docs"},
    };
    for (const auto& c : cases) {
        const QString result = AppendExcludeDirs(QString::fromUtf8(c.current), p, c.folders);
        EXPECT_EQ(result, QString::fromUtf8(c.result)) << c.title;
    }
    // A comma is the separator, so a folder named "a,b" must be quoted too. Splitting the result
    // again has to return the original names.
    EXPECT_EQ(SplitDelimitedText(AppendExcludeDirs(QString(), p, {p + "/third party", p + "/a,b"})),
              (QStringList{"third party", "a,b"}));
}

}  // namespace
