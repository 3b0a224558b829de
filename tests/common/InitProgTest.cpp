// SPDX-License-Identifier: MIT
// Start-up: options, settings file, language, folders and version texts.
#include "ScopedEnv.h"
#include "TestSupport.h"
#include "common/IniFile.h"
#include "common/InitProg.h"
#include "common/Translate.h"
#include "common/WmlConsts.h"
#include "common/WmlVersion.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

namespace {

// Pins down how a program starts: option words are matched and parsed, environment variables
// expanded, language ids mapped to codes, version texts formatted and folders found, and the
// InitProgram test then runs the whole sequence against a real settings file. Cases are mostly
// rows of a table, each compared with an expected result. Version block, folders, settings name
// and language are kept by the process rather than passed around, so the order of calls inside the
// later tests matters. Environment changes go through TScopedEnv, and settings are written below
// temporary folders.
QStringList Args(std::initializer_list<const char*> args) {
    QStringList list;
    for (const char* a : args) list << QString::fromUtf8(a);
    return list;
}

}  // namespace

// The words that match are non-empty beginnings of the keyword in either letter case. "PORT"
// begins "portable", "portables" runs past its end, and "pa" leaves it at the second letter.
TEST(StartOptions, MatchesOptionAndReadOptionValue) {
    struct MatchCase {
        const char* word;
        const char* keyword;
        bool matches;
    };
    const MatchCase matches[] = {
        {"p", "portable", true},
        {"PORT", "portable", true},
        {"PORTABLE", "portable", true},
        {"portables", "portable", false},
        {"pa", "portable", false},
        {"", "portable", false},
        {"L", "lang", true},
        {"x", "lang", false},
    };
    for (const MatchCase& c : matches)
        EXPECT_EQ(MatchesOption(QString::fromUtf8(c.word), QString::fromUtf8(c.keyword)), c.matches)
            << c.word;

    struct ValueCase {
        const char* arg;
        const char* keyword;
        bool read;
        const char* after;
    };
    // The part before the first colon may be shortened just as in MatchesOption, so "l:de" is read
    // as lang. "lang:" counts as read with an empty value, which lets a caller tell an emptied
    // option from an absent one.
    const ValueCase values[] = {
        {"l:de", "lang", true, "de"},
        {"LANG:De", "lang", true, "De"},  // the value keeps its case
        {"lang:", "lang", true, ""},
        {"lang:a:b", "lang", true, "a:b"},  // only the first colon separates
        {"lang", "lang", false, "lang"},    // no colon, no value
        {"ini:de", "lang", false, "ini:de"},
        {":de", "lang", false, ":de"},
    };
    for (const ValueCase& c : values) {
        // ReadOptionValue changes its argument in place, so each case needs a QString of its own.
        // On success only the value remains; on failure the text must come back untouched, as
        // "ini:de" does.
        QString arg = QString::fromUtf8(c.arg);
        EXPECT_EQ(ReadOptionValue(arg, QString::fromUtf8(c.keyword)), c.read) << c.arg;
        EXPECT_EQ(arg, QString::fromUtf8(c.after)) << c.arg;
    }
}

TEST(StartOptions, LanguageAndStartUpFile) {
    testsupport::TScopedEnv env;
    env.Set("WM_TEST_CFGDIR", "/var/cfg");
    // The default settings file, the program folder and the working folder are handed to the
    // parser as plain strings, so the expected paths do not depend on the machine running the
    // test.
    const QString cfg = QStringLiteral("/home/u/.config/Wordmill/Wordmill.cfg");
    const QString prg = QStringLiteral("/opt/tools/");
    const QString cwd = QStringLiteral("/work/");
    struct Case {
        QStringList args;
        const char* lang;
        const char* cfgName;
        // Indexes of the arguments the parser consumed. An option is listed even when a later one
        // overrides it or it has no effect; "/l" without a colon and words without a leading slash
        // or dash are not.
        QList<int> used;
    };
    // Without /portable, /ini supplies only a folder: "/ini:/cfg/x.ini" gives /cfg/Wordmill.cfg,
    // and a relative folder starts at the working folder. With /portable, before or after it, the
    // file name counts too, its extension becomes cfg, and a relative path starts at the program
    // folder, so "/ini:sub/my.ini" gives /opt/tools/sub/my.cfg. The last /lang wins, and "pt_BR"
    // is reduced to "pt".
    const Case cases[] = {
        {Args({}), "", "/home/u/.config/Wordmill/Wordmill.cfg", {}},
        {Args({"/lang:de"}), "de", "/home/u/.config/Wordmill/Wordmill.cfg", {0}},
        {Args({"/LANG:De"}), "De", "/home/u/.config/Wordmill/Wordmill.cfg", {0}},
        {Args({"-l:pt_BR"}), "pt", "/home/u/.config/Wordmill/Wordmill.cfg", {0}},
        {Args({"/lang:"}), "", "/home/u/.config/Wordmill/Wordmill.cfg", {0}},
        {Args({"/lang:de", "/lang:fr"}), "fr", "/home/u/.config/Wordmill/Wordmill.cfg", {0, 1}},
        {Args({"/l"}), "", "/home/u/.config/Wordmill/Wordmill.cfg", {}},
        {Args({"lang:de", "file.po", "/", "-"}), "", "/home/u/.config/Wordmill/Wordmill.cfg", {}},
        {Args({"/portable"}), "", "/opt/tools/Wordmill.cfg", {0}},
        {Args({"-p"}), "", "/opt/tools/Wordmill.cfg", {0}},
        {Args({"/PORT"}), "", "/opt/tools/Wordmill.cfg", {0}},
        {Args({"/portable", "/ini:my.ini"}), "", "/opt/tools/my.cfg", {0, 1}},
        {Args({"/ini:my.ini", "/portable"}), "", "/opt/tools/my.cfg", {0, 1}},
        {Args({"/portable", "/ini:my"}), "", "/opt/tools/my.cfg", {0, 1}},
        {Args({"/portable", "/ini:sub/my.ini"}), "", "/opt/tools/sub/my.cfg", {0, 1}},
        {Args({"/portable", "/ini:/etc/x/my.ini"}), "", "/etc/x/my.cfg", {0, 1}},
        {Args({"/ini:/cfg/x.ini"}), "", "/cfg/Wordmill.cfg", {0}},
        {Args({"/ini:/cfg/"}), "", "/cfg/Wordmill.cfg", {0}},
        {Args({"/ini:/x.ini"}), "", "/Wordmill.cfg", {0}},
        {Args({"/ini:name.ini"}),
         "",
         "/home/u/.config/Wordmill/Wordmill.cfg",
         {0}},  // a name alone has no effect
        {Args({"/ini:sub/x.ini"}), "", "/work/sub/Wordmill.cfg", {0}},
        {Args({"/ini:%WM_TEST_CFGDIR%/"}), "", "/var/cfg/Wordmill.cfg", {0}},
        {Args({"-i:%WM_TEST_CFGDIR%/a.ini", "-lang:sv", "x"}), "sv", "/var/cfg/Wordmill.cfg", {0, 1}},
    };
    for (const Case& c : cases) {
        const TStartOptions o = ParseStartOptions(c.args, cfg, prg, cwd);
        const std::string label = c.args.join(u' ').toStdString();
        EXPECT_EQ(o.LangCode, QString::fromUtf8(c.lang)) << label;
        EXPECT_EQ(o.CfgName, QString::fromUtf8(c.cfgName)) << label;
        EXPECT_EQ(o.UsedArgs, c.used) << label;
    }
}

TEST(StartOptions, ExpandEnvVars) {
    testsupport::TScopedEnv env;
    env.Set("WMT_A", "1").Set("WMT_B", "two").Set("WMT_UNSET", QByteArray());
    struct Case {
        const char* in;
        const char* out;
    };
    // Percent signs pair up from the left. In "a%WMT_A%b%c" the first two enclose a name and
    // become 1, while the third has no partner and stays. "%%" encloses an empty name and
    // disappears.
    const Case cases[] = {
        {"%WMT_A%%WMT_B%", "1two"},
        {"x%WMT_A%y%wmt_a%z", "x1y1z"},  // every spelling of the name is replaced
        {"<%WMT_UNSET%>", "<>"},
        {"50% off", "50% off"},  // no partner: the rest stays as it is
        {"a%WMT_A%b%c", "a1b%c"},
        {"%%", ""},
        {"no variables", "no variables"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExpandEnvVars(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(StartUp, LanguageIdTable) {
    struct Case {
        unsigned id;
        const char* code;
    };
    // The low ten bits of a Windows language id hold the primary language and the bits above them
    // the regional variant. 0x041A, 0x081A and 0x141A all reduce to 0x1A and so give "hr". Ids
    // without an entry, such as 0x3FF, give "en".
    const Case cases[] = {
        {0x0407, "de"}, {0x07, "de"},   {0x0809, "en"}, {0x041A, "hr"}, {0x081A, "hr"}, {0x141A, "hr"},
        {0x0414, "no"}, {0x0814, "no"}, {0x0D, "en"},   {0x2C, "en"},   {0x00, "en"},   {0x01, "ar"},
        {0x92, "ku"},   {0x91, "gd"},   {0x3FF, "en"},  {0x0416, "pt"}, {0x0C, "fr"},   {0x42, "tk"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LanguageFromLangId(c.id), QString::fromLatin1(c.code)) << std::hex << c.id;
    // Counts the languages known among all 1024 primary ids. English is admitted by its id, 0x09,
    // because its code equals the fallback and the result alone cannot tell them apart. A row lost
    // from or added to the table changes the total.
    int known = 0;
    for (unsigned id = 0; id < 0x400; ++id)
        if (id == 0x09 || LanguageFromLangId(id) != QLatin1String("en")) ++known;
    EXPECT_EQ(known, 82);
}

TEST(StartUp, FormatVersion) {
    struct Case {
        const char* vers;
        int count;
        const char* out;
    };
    const Case cases[] = {
        {"3.3.2.0", 3, "Version 3.3.2"},   {"3.1", 3, "Version 3.1"},     {"3.3.2", 3, "Version 3.3.2"},
        {"1.2.3.4.5", 3, "Version 1.2.3"}, {"1.2.3.4", 2, "Version 1.2"}, {"", 3, "Version "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatVersion(QString::fromUtf8(c.vers), c.count), QString::fromUtf8(c.out)) << c.vers;
}

TEST(StartUp, VersionBlockAndCaption) {
    const QString exe = QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath();
    QString name, date;
    TFileVersionInfo info;
    // Without a compiled-in block: the program title and the fallback version.
    EXPECT_FALSE(ReadVersionInfo(exe, info));
    EXPECT_EQ(GetFileVersion(exe, QStringLiteral("0.9")), QStringLiteral("0.9"));
    InitVersion(QStringLiteral("Import translations from po file"), QStringLiteral("3.1"),
                QStringLiteral("(C) someone"), 3, name, date);
    EXPECT_EQ(name, QStringLiteral("Import translations from po file (Version 3.1)"));
    EXPECT_EQ(VersionInfo().Copyright, QStringLiteral("(C) someone"));
    // The date is the program file's modification date in the system's short format, so the
    // expectation is computed the same way instead of being a fixed text.
    EXPECT_EQ(date, QLocale::system().toString(QFileInfo(exe).lastModified().date(), QLocale::ShortFormat));

    // From here on the process has a version block. The checks above need it to be absent, so this
    // call has to stay below them.
    SetProgramVersionInfo(QStringLiteral("Gleaner"));
    ASSERT_TRUE(ReadVersionInfo(exe, info));
    // The block holds a version with a fourth part, ".0", which GetFileVersion leaves off in the
    // next check.
    EXPECT_EQ(info.Version, QStringLiteral(WM_VERSION_STRING ".0"));
    EXPECT_EQ(GetFileVersion(exe, QStringLiteral("0.9")), QStringLiteral(WM_VERSION_STRING));
    EXPECT_FALSE(ReadVersionInfo(QStringLiteral("/bin/sh"), info))
        << "only the running program has the block";
    // The earlier successful read filled info, so an empty version here proves that a failed read
    // clears the old contents.
    EXPECT_TRUE(info.Version.isEmpty());
    InitVersion(QStringLiteral("Import translations from po file"), QStringLiteral("3.1"),
                QStringLiteral("(C) someone"), 3, name, date);
    EXPECT_EQ(name, QStringLiteral("Gleaner (Version " WM_VERSION_STRING ")"));
    EXPECT_EQ(VersionInfo().Copyright, QStringLiteral(WM_COPYRIGHT));
    EXPECT_EQ(VersionInfo().Comments, QStringLiteral("Version " WM_VERSION_STRING));
}

TEST(StartUp, SettingsFolders) {
    QTemporaryDir dir;
    testsupport::TScopedEnv env;
    // HOME points into the temporary folder, so the paths derived from it do not touch the home
    // folder of whoever runs the tests.
    env.Set("HOME", dir.filePath(QStringLiteral("home")).toLocal8Bit());
    QDir().mkpath(dir.filePath(QStringLiteral("home")));
    {
        testsupport::TScopedEnv config;
        config.Set("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("cfg")).toLocal8Bit());
        EXPECT_EQ(GetSettingsFolder(QStringLiteral("Wordmill/"), false),
                  dir.filePath(QStringLiteral("cfg/Wordmill/")));
        // The first call, with false, may only name the folder. This check has to come before the
        // call with true, which creates it.
        EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("cfg/Wordmill"))));
        EXPECT_EQ(GetSettingsFolder(QStringLiteral("Wordmill/"), true),
                  dir.filePath(QStringLiteral("cfg/Wordmill/")));
        EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("cfg/Wordmill"))).isDir());

        QString app, user, prog;
        InitPaths(app, user, prog, false);
        EXPECT_EQ(app, dir.filePath(QStringLiteral("cfg/")) + AppSubDir());
        EXPECT_EQ(user, dir.filePath(QStringLiteral("home/")));  // no documents folder: the home folder
        EXPECT_EQ(prog, QStringLiteral("/usr/bin/"));
    }
    {
        // A settings folder that cannot be made leaves the settings beside the program.
        testsupport::WriteBytes(dir.filePath(QStringLiteral("file")), "x");
        testsupport::TScopedEnv config;
        // The configured root is an ordinary file, so no folder can be made beneath it, not even
        // by the superuser.
        config.Set("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("file")).toLocal8Bit());
        EXPECT_EQ(GetSettingsFolder(QStringLiteral("Wordmill/"), true), PrgPath());
    }
    EXPECT_EQ(PrgPath(), QStringLiteral(WM_BIN_DIR "/"));
    EXPECT_EQ(PrgName(), QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName());
}

TEST(StartUp, InitProgramChoosesTheLanguage) {
    QTemporaryDir dir;
    testsupport::TScopedEnv env;
    env.CLocale().Set("XDG_CONFIG_HOME", dir.path().toLocal8Bit());
    // The folder is asked for after XDG_CONFIG_HOME is set and is created at once, because the
    // cases below write their settings file into it.
    const QString cfgFolder = GetSettingsFolder(kAppSubDir, true);
    const QString cfgFile = cfgFolder + PrgName() + QStringLiteral(".cfg");
    struct Case {
        QStringList args;
        const char* langId;  // nullptr: no start-up settings file
        const char* uiLanguage;
        QStringList argsLeft;
    };
    // An option that is not understood stays in the list: "-p:x" gives portable a value and is
    // left beside file.po. The id from the file is cut to two letters without a lookup, so
    // "portuguese" becomes "po", not "pt".
    const Case cases[] = {
        {Args({"/lang:de", "file.po", "-p:x"}), nullptr, "de", Args({"file.po", "-p:x"})},
        {Args({"-lang:fr"}), "de", "fr", {}},  // the command line wins over the file
        {Args({"/lang:"}), "de", "de", {}},    // an empty value leaves the choice to the file
        {Args({}), "portuguese", "po", {}},
        {Args({}), "", "en", {}},  // falls through to the user's language (LANG=C.UTF-8)
        {Args({}), nullptr, "en", {}},
    };
    for (const Case& c : cases) {
        // The file of the previous case must go first, or a case with a null langId would read the
        // language that case had written.
        QFile::remove(cfgFile);
        if (c.langId) {
            IniFile cfg(cfgFile);
            cfg.WriteString(kLangSection, kLangIdKey, QString::fromUtf8(c.langId));
            cfg.UpdateFile();
        }
        // InitProgram removes the arguments it used from this list, so it works on a copy and the
        // label below can still show the full command line.
        QStringList args = c.args;
        InitProgram(kAppSubDir, QString(), {kDomainDelphi, kDomainUnits}, &args);
        const std::string label = c.args.join(u' ').toStdString();
        EXPECT_EQ(UiLanguage(), QString::fromUtf8(c.uiLanguage)) << label;
        EXPECT_EQ(translate::CurrentLanguage(), UiLanguage()) << label;
        EXPECT_EQ(args, c.argsLeft) << label;
        EXPECT_EQ(CfgName(), cfgFile) << label;
        EXPECT_EQ(AppSubDir(), kAppSubDir);
    }
    EXPECT_TRUE(translate::ExtraDomains().contains(kDomainDelphi));
    EXPECT_TRUE(translate::ExtraDomains().contains(kDomainUnits));

    QStringList none;
    // An absolute folder is taken as it stands, with the given settings name inside it, and the
    // sub-folder of the earlier calls is cleared.
    InitProgram(QStringLiteral("/etc/somewhere"), QStringLiteral("special.cfg"), {}, &none);
    EXPECT_EQ(CfgName(), QStringLiteral("/etc/somewhere/special.cfg"));
    EXPECT_EQ(AppSubDir(), QString());
    // The chosen language outlives the test, so it is reset for whichever test runs next in this
    // process.
    translate::UseLanguage(QString());
}
