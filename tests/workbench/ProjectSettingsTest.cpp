// SPDX-License-Identifier: MIT
// dxgettext.ini read and written as the workbench does, and the engine set up from it.
#include "TestSupport.h"
#include "extract/XGetText.h"
#include "workbench/ExtractConfig.h"
#include "workbench/ProjectLanguages.h"
#include "workbench/ProjectSettings.h"

#include <gtest/gtest.h>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

using testsupport::ReadBytes;
using testsupport::WriteBytes;

// Checks how a project's settings file is loaded, saved and turned into the set-up of a TXGetText.
// The fixture gives each test its own directory. A chosen language is stored as an index into a
// list of names plus an option number, and loading may append names to that list, so an index
// means something only together with the list of the same load. Load therefore starts again from
// the built-in names each time and leaves the result in names, which saving and ProjectLanguages
// need to get back to the codes. The ExtractConfig tests need no settings file and fill a
// TProjectSettings by hand.
class ProjectSettingsTest : public ::testing::Test {
protected:
    QString Ini() const { return ProjectSettingsFile(dir.path()); }
    void WriteIni(const QByteArray& text) const { WriteBytes(Ini(), text); }
    TProjectSettings Load() {
        names = BuiltInLanguageNames();
        return LoadProjectSettings(dir.path(), names);
    }
    QString Saved() const { return QString::fromUtf8(ReadBytes(Ini())); }
    QTemporaryDir dir;
    QStringList names;  // the list as the last load left it
};

// Matches entries of the form "de - German". QStringList::indexOf wants the pattern to cover the
// whole entry, which is why it ends in ".*". A code that isn't in the list gives -1.
int Index(const char* code) {
    return BuiltInLanguageNames().indexOf(QRegularExpression(QStringLiteral("^") + code + " - .*"));
}

TEST_F(ProjectSettingsTest, MissingFileGivesTheDefaults) {
    QStringList names = BuiltInLanguageNames();
    const TProjectSettings s = LoadProjectSettings(dir.path(), names);
    EXPECT_FALSE(s.Recurse);
    EXPECT_TRUE(s.UseMask);
    EXPECT_EQ(s.Mask, QStringLiteral("*.pas *.dfm *.inc *.rc *.xfm *.dpr"));
    EXPECT_EQ(s.Encoding, 0);
    EXPECT_FALSE(s.NoDefault);
    EXPECT_EQ(s.OutputName, QString());
    EXPECT_EQ(s.LanguageDir, QStringLiteral("languages"));
    // A new project keeps the translator's context and asks for no editor after every merge.
    EXPECT_FALSE(s.StartEditor);
    EXPECT_TRUE(s.MergePrevious);
    EXPECT_EQ(s.SimMeasure, 5);
    EXPECT_EQ(s.CopyPath, dir.path());
    // The fallback language carries option 0, unlike a listed code without options, which gets 4.
    EXPECT_EQ(s.Languages, (QList<TProjectLanguage>{{Index("de"), 0}}));
    EXPECT_TRUE(s.LanguagesDefaulted);
    EXPECT_EQ(DomainName(s), QStringLiteral("default"));
}

TEST_F(ProjectSettingsTest, LanguageKeys) {
    struct Case {
        const char* title;
        QByteArray ini;
        QList<TProjectLanguage> languages;
        bool defaulted = false;
        QStringList added = {};  // entries appended to the name list
    };
    // The first index past the built-in names, and so the one that the first appended language
    // gets.
    const int next = int(BuiltInLanguageNames().size());
    // Several rules show only in the numbers. An option that isn't a number, as in "de,x", counts
    // as none and gives 4. Codes are compared without regard to case and appended in their usual
    // spelling, so es_mx becomes es_MX; a code without a known name is its own name. Given twice,
    // vi and VI share one index but stay two choices with options 4 and 2. An older list with
    // nothing known leaves no language at all, while an empty one gives German, and both count as
    // defaulted.
    const Case cases[] = {
        {"code without options gets backup",
         "[wordmill]\nLanguageCount=1\nLanguage0=de\n",
         {{Index("de"), 4}}},
        {"options after the comma",
         "[wordmill]\nLanguageCount=2\nLanguage0=fr, 3\nLanguage1=de,x\n",
         {{Index("fr"), 3}, {Index("de"), 4}}},
        {"entries that name no language code skipped",
         "[wordmill]\nLanguageCount=4\nLanguage0=../x,1\nLanguage1=\nLanguage2=,2\nLanguage3=de-DE\n",
         {{Index("de"), 0}},
         true},
        {"codes the list lacks are taken as they stand",
         "[wordmill]\nLanguageCount=4\nLanguage0=ko\nLanguage1=es_mx,1\nLanguage2=SR@LATIN\nLanguage3=qq\n",
         {{next, 4}, {next + 1, 1}, {next + 2, 4}, {next + 3, 4}},
         false,
         {"ko - Korean", "es_MX - Spanish (Mexico)", "sr@latin - Serbian (latin)", "qq - qq"}},
        {"a code given twice gets one entry in the list",
         "[wordmill]\nLanguageCount=2\nLanguage0=vi\nLanguage1=VI,2\n",
         {{next, 4}, {next, 2}},
         false,
         {"vi - Vietnamese"}},
        {"the first language of the list comes back",
         "[wordmill]\nLanguageCount=1\nLanguage0=bg,1\n",
         {{0, 1}}},
        {"older list by number and code",
         "[wordmill]\nSelectedLanguages=4,fr\n",
         {{Index("de"), 0}, {Index("fr"), 0}}},
        {"older list that names nothing known", "[wordmill]\nSelectedLanguages=99,x.y\n", {}, true},
        {"older list empty means German", "[wordmill]\nSelectedLanguages=\n", {{Index("de"), 0}}, true},
    };
    for (const Case& c : cases) {
        WriteIni(c.ini);
        const TProjectSettings s = Load();
        EXPECT_EQ(s.Languages, c.languages) << c.title;
        EXPECT_EQ(s.LanguagesDefaulted, c.defaulted) << c.title;
        // Whatever lies past the built-in names was appended by this load, so an empty result
        // proves that the list didn't grow.
        EXPECT_EQ(names.mid(next), c.added) << c.title;
    }
}

TEST_F(ProjectSettingsTest, SavingReplacesTheOlderLanguageList) {
    // Language5 lies beyond the two languages that will be written, so it shows that saving leaves
    // numbered keys outside its count alone, as it does the foreign section.
    WriteIni("[wordmill]\r\nSelectedLanguages=4,fr\r\nLanguage5=kept\r\n[mine]\r\nkey=value\r\n");
    SaveProjectSettings(dir.path(), Load(), names);
    const QString saved = Saved();
    EXPECT_FALSE(saved.contains(QLatin1String("SelectedLanguages")));
    EXPECT_TRUE(saved.contains(QLatin1String("LanguageCount=2")));
    // Languages from the older list have no options of their own and are written with an explicit
    // 0. Left out, the number would come back as 4 on the next load.
    EXPECT_TRUE(saved.contains(QLatin1String("Language0=de,0")));
    EXPECT_TRUE(saved.contains(QLatin1String("Language1=fr,0")));
    EXPECT_TRUE(saved.contains(QLatin1String("Language5=kept")));
    EXPECT_TRUE(saved.contains(QLatin1String("[mine]")));
    EXPECT_TRUE(saved.contains(QLatin1String("key=value")));
}

TEST_F(ProjectSettingsTest, RoundTripOfEveryKey) {
    TProjectSettings s;
    s.Recurse = true;
    // Has a comma and quotes inside the value, which must come back unchanged and not be split or
    // stripped.
    s.Exclude = QStringLiteral("old,\"my backup\"");
    s.UseMask = false;
    s.UpdateIgnore = true;
    s.UseIgnore = true;
    s.Encoding = 2;
    // Needed for the next line to survive: without it the output name is dropped.
    s.NoDefault = true;
    s.OutputName = QStringLiteral("forms");
    s.Mask = QStringLiteral("*.pas *.lfm");
    s.Sort = true;
    s.Files = QStringLiteral("a.pas,b.pas");
    s.Overwrite = true;
    s.LanguageDir = QStringLiteral("locale/%s/LC_MESSAGES");
    // Index 0 is a real language, the first in the list, and must not be taken for "none".
    s.Languages = {{Index("de"), 4}, {0, 7}};
    s.StartEditor = false;
    s.MultiCopy = true;
    s.SimMeasure = 9;
    s.MergeSimilar = true;
    s.CopyPath = QStringLiteral("/opt/app");
    SaveProjectSettings(dir.path(), s, BuiltInLanguageNames());
    const TProjectSettings back = Load();
    EXPECT_EQ(back.Recurse, s.Recurse);
    EXPECT_EQ(back.Exclude, s.Exclude);
    EXPECT_EQ(back.UseMask, s.UseMask);
    EXPECT_EQ(back.UpdateIgnore, s.UpdateIgnore);
    EXPECT_EQ(back.UseIgnore, s.UseIgnore);
    EXPECT_EQ(back.Encoding, s.Encoding);
    EXPECT_EQ(back.NoDefault, s.NoDefault);
    EXPECT_EQ(back.OutputName, s.OutputName);
    EXPECT_EQ(back.Mask, s.Mask);
    EXPECT_EQ(back.Sort, s.Sort);
    EXPECT_EQ(back.Files, s.Files);
    EXPECT_EQ(back.Overwrite, s.Overwrite);
    EXPECT_EQ(back.LanguageDir, s.LanguageDir);
    EXPECT_EQ(back.Languages, s.Languages);
    EXPECT_EQ(back.StartEditor, s.StartEditor);
    EXPECT_EQ(back.MultiCopy, s.MultiCopy);
    EXPECT_EQ(back.SimMeasure, s.SimMeasure);
    EXPECT_EQ(back.MergeSimilar, s.MergeSimilar);
    EXPECT_EQ(back.CopyPath, s.CopyPath);
    // Encoding is kept under the key CodePage as the plain choice, not as the number of a code
    // page.
    EXPECT_TRUE(Saved().contains(QLatin1String("CodePage=2")));
    // In the file a language is its code, so it doesn't depend on the position it has in the list.
    EXPECT_TRUE(Saved().contains(QLatin1String("Language1=bg,7")));
}

TEST_F(ProjectSettingsTest, DomainNameOnlyWhenNotDefault) {
    // The output name is there, but nodefault=0 outweighs it: loading gives an empty name, and the
    // save below then clears the key.
    WriteIni("[ggdxgettext]\nnodefault=0\n[dxgettext]\noutput=forms\n");
    TProjectSettings s = Load();
    EXPECT_EQ(s.OutputName, QString());
    EXPECT_EQ(DomainName(s), QStringLiteral("default"));
    SaveProjectSettings(dir.path(), s, BuiltInLanguageNames());
    // Asks for a whole line with nothing after the equals sign, so a leftover "output=forms" would
    // not match.
    EXPECT_TRUE(Saved().contains(QRegularExpression(QStringLiteral("(^|\n)output=\r?\n"))));

    // Here nodefault is set but no name is given, so the name falls back to "default".
    WriteIni("[ggdxgettext]\nnodefault=1\n");
    s = Load();
    EXPECT_EQ(s.OutputName, QStringLiteral("default"));
    WriteIni("[ggdxgettext]\nnodefault=1\n[dxgettext]\noutput=forms\n");
    EXPECT_EQ(DomainName(Load()), QStringLiteral("forms"));
}

// A command picks languages by code: each once, at its first place in the list, in list order.
TEST_F(ProjectSettingsTest, LanguagesPickedByCodeOnceEach) {
    // The third entry repeats the first in capitals and with other options, to show what becomes
    // of a language listed twice.
    WriteIni("[wordmill]\nLanguageCount=4\nLanguage0=fr,1\nLanguage1=de\nLanguage2=FR,2\nLanguage3=it\n");
    const TProjectSettings s = Load();
    struct Case {
        QStringList codes;
        QStringList picked;
        QStringList unknown;
    };
    // Without codes the whole list is taken as it stands, with fr twice. With codes, "it,FR,fr"
    // yields fr and then it: the order of the request doesn't count, nor does case, and the repeat
    // is dropped. A code that isn't in the project is handed back in unknown and doesn't stop the
    // others.
    const Case cases[] = {
        {{}, {"fr", "de", "fr", "it"}, {}},
        {{"fr"}, {"fr"}, {}},
        {{"it", "FR", "fr"}, {"fr", "it"}, {}},
        {{"de", "xx"}, {"de"}, {"xx"}},
    };
    for (const Case& c : cases) {
        QStringList unknown;
        QStringList picked;
        for (const TProjectLanguageRef& lang : ProjectLanguages(dir.path(), s, names, c.codes, unknown))
            picked << lang.Code;
        EXPECT_EQ(picked, c.picked) << c.codes.join(u',').toStdString();
        EXPECT_EQ(unknown, c.unknown) << c.codes.join(u',').toStdString();
    }
}

TEST_F(ProjectSettingsTest, ChoicesKeptInTheirRange) {
    // Values outside the range are moved to its nearest end, not replaced by the default: 7
    // becomes 2 and 40 becomes 12, though the default measure is 5.
    WriteIni("[ggdxgettext]\nCodePage=7\n[wordmill]\nSimMeasure=40\n");
    EXPECT_EQ(Load().Encoding, 2);
    EXPECT_EQ(Load().SimMeasure, 12);
    // The lower ends are -1 for the encoding and 4 for the measure, so -1 is itself a valid
    // choice.
    WriteIni("[ggdxgettext]\nCodePage=-4\n[wordmill]\nSimMeasure=1\n");
    EXPECT_EQ(Load().Encoding, -1);
    EXPECT_EQ(Load().SimMeasure, 4);
}

TEST(ExtractConfig, EngineSetUpFromTheSettings) {
    QTemporaryDir dir;
    struct Case {
        int encoding;
        int codePage;
        bool allowNonAscii;
    };
    // Choices 1 and 2 stand for the code pages 1252 and 65001 (UTF-8) and let non-ASCII text
    // through; 0 and -1 both leave the code page at 0 and don't.
    const Case cases[] = {{0, 0, false}, {1, 1252, true}, {2, 65001, true}, {-1, 0, false}};
    for (const Case& c : cases) {
        TProjectSettings s;
        s.Encoding = c.encoding;
        // Two spaces and a tab between the masks: a run of blanks has to act as one separator and
        // leave no empty mask. The engine hands the masks back sorted.
        s.Mask = QStringLiteral("*.pas  *.inc\t*.rc");
        TXGetText x(QStringLiteral("gen"));
        ConfigureExtraction(x, s, dir.path(), {QStringLiteral("/opt/wm"), QStringLiteral("Wordmill 3.3")});
        EXPECT_EQ(x.CodePage, c.codePage) << c.encoding;
        EXPECT_EQ(x.AllowNonAscii, c.allowNonAscii) << c.encoding;
        EXPECT_EQ(x.filemasks(), (QStringList{"*.inc", "*.pas", "*.rc"}));
        EXPECT_FALSE(x.NoWildcards);
        // The directories go in without a trailing slash and are expected with one, as is ExePath
        // below.
        EXPECT_EQ(x.DestinationPath, dir.path() + u'/');
        EXPECT_EQ(x.BaseDirectoryList(), QStringList{dir.path() + u'/'});
        EXPECT_EQ(x.ExePath, QStringLiteral("/opt/wm/"));
        EXPECT_EQ(x.Generator, QStringLiteral("Wordmill 3.3"));
        EXPECT_EQ(x.defaultDomain, QStringLiteral("default"));
    }

    TProjectSettings files;
    files.UseMask = false;
    // A comma-separated list in which quotes hold a name with a space together, and the space
    // after a comma is not part of the name.
    files.Files = QStringLiteral("b.pas, \"my unit.pas\",a.pas");
    files.NoDefault = true;
    files.OutputName = QStringLiteral("forms");
    // Written before the set-up call, so that the file is already in the project directory when
    // the engine is configured.
    WriteBytes(dir.filePath(QStringLiteral("IgnoreObjects.txt")), "Button=TButton\n");
    TXGetText x(QStringLiteral("gen"));
    ConfigureExtraction(x, files, dir.path(), {});
    EXPECT_TRUE(x.NoWildcards);
    EXPECT_EQ(x.filemasks(), (QStringList{"a.pas", "b.pas", "my unit.pas"}));
    EXPECT_EQ(x.defaultDomain, QStringLiteral("forms"));
    EXPECT_EQ(x.IgnoreListFile(), dir.filePath(QStringLiteral("IgnoreObjects.txt")));
}

TEST(ExtractConfig, GeneratorName) {
    EXPECT_EQ(GeneratorName(QStringLiteral("/usr/bin/Wordmill"), QStringLiteral("3.3.0.5")),
              QStringLiteral("Wordmill 3.3.0"));
    EXPECT_EQ(GeneratorName(QStringLiteral("/opt/Wordmill.exe"), QStringLiteral("3.3.0")),
              QStringLiteral("Wordmill 3.3"));
}

}  // namespace
