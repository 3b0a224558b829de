// SPDX-License-Identifier: MIT
// Where the suite meets the system: the user's language, folders and data files.
#include "../common/ScopedEnv.h"
#include "TestSupport.h"
#include "platform/AnsiCodePage.h"
#include "platform/Environment.h"
#include "platform/Folders.h"
#include "platform/Memory.h"

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <unistd.h>

// Checks the functions that answer from the process's surroundings: environment variables,
// folders, data files, the ANSI code page and the heap's memory mapping. Rules that depend on
// values alone are run from tables. The language and folder tests set their variables through
// TScopedEnv before asking. The test of the program folders expects the test program, and a German
// catalogue below it, in WM_BIN_DIR.
TEST(Platform, UiLanguageFromTheEnvironment) {
    struct Case {
        const char* language;
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        const char* code;
    };
    // An empty value counts as unset. A non-empty LANGUAGE comes before the three locale
    // variables, and empty items in it are skipped, as in ":sv". Territory, charset and modifier
    // are cut off and the rest is put in lower case, so "DE_de" gives "de". What does not leave a
    // two-letter code becomes "en".
    const Case cases[] = {
        {"", "", "", "", "en"},
        {"", "", "", "C.UTF-8", "en"},
        {"", "", "", "POSIX", "en"},
        {"", "", "", "C", "en"},
        {"", "", "", "de_DE.UTF-8", "de"},
        {"", "", "", "de_AT.UTF-8@euro", "de"},
        {"", "fr_FR.UTF-8", "it_IT", "de_DE.UTF-8", "fr"},  // LC_ALL before LC_MESSAGES and LANG
        {"", "", "it_IT", "de_DE.UTF-8", "it"},
        {"pt_BR:de", "", "", "sv_SE.UTF-8", "pt"},  // the first of the user's languages
        {":sv", "", "", "de_DE", "sv"},
        {"", "", "", "nl", "nl"},
        {"", "", "", "DE_de", "de"},
        {"", "", "", "fil_PH.UTF-8", "en"},  // no two-letter code
        {"", "", "", "x1", "en"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::UiLanguageFromValues(QString::fromUtf8(c.language), QString::fromUtf8(c.lcAll),
                                                 QString::fromUtf8(c.lcMessages), QString::fromUtf8(c.lang)),
                  QString::fromUtf8(c.code))
            << c.language << "|" << c.lcAll << "|" << c.lcMessages << "|" << c.lang;

    // From here on the real environment is read, not values passed in.
    testsupport::TScopedEnv env;
    env.CLocale();
    EXPECT_EQ(platform::UserUiLanguage(), QStringLiteral("en"));
    EXPECT_EQ(platform::EnvironmentValue(QStringLiteral("LANG")), QStringLiteral("C.UTF-8"));
    // LANG is still C.UTF-8, so the answer "de" shows that LC_MESSAGES is looked at first.
    env.Set("LC_MESSAGES", "de_CH.UTF-8");
    EXPECT_EQ(platform::UserUiLanguage(), QStringLiteral("de"));
    EXPECT_EQ(platform::EnvironmentValue(QString()), QString());
}

TEST(Platform, ShellFolders) {
    QTemporaryDir dir;
    const QString home = dir.filePath(QStringLiteral("home"));
    ASSERT_TRUE(QDir().mkpath(home));
    testsupport::TScopedEnv env;
    // The test never creates "cfg": the configuration folder is taken from the variable and need
    // not exist beforehand.
    env.Set("HOME", home.toLocal8Bit())
        .Set("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("cfg")).toLocal8Bit());
    EXPECT_EQ(platform::ShellFolder(platform::ShellFolderId::AppData), dir.filePath(QStringLiteral("cfg")));
    // Without a documents folder the home folder stands in.
    EXPECT_EQ(platform::ShellFolder(platform::ShellFolderId::Personal), home);
    // The next call must see the new folder, so the answer may not be remembered from the call
    // above.
    ASSERT_TRUE(QDir(home).mkpath(QStringLiteral("Documents")));
    EXPECT_EQ(platform::ShellFolder(platform::ShellFolderId::Personal), home + QStringLiteral("/Documents"));
    EXPECT_EQ(platform::ShellFolder(platform::ShellFolderId::ProgramFiles), QStringLiteral("/usr/bin"));
}

TEST(Platform, ProgramAndDataFolders) {
    EXPECT_EQ(platform::ExecutableFolder(), QStringLiteral(WM_BIN_DIR "/"));
    EXPECT_EQ(platform::ExecutableFilePath(), QCoreApplication::applicationFilePath());
    const QStringList folders = platform::DataFolders();
    // Asserted because first() below must not be called on an empty list.
    ASSERT_GE(folders.size(), 2);
    EXPECT_EQ(folders.first(), QStringLiteral(WM_BIN_DIR "/"));
    QStringList distinct = folders;
    // removeDuplicates returns how many items it removed, so 0 means that all were distinct.
    EXPECT_EQ(distinct.removeDuplicates(), 0);
    for (const QString& f : folders) EXPECT_TRUE(f.endsWith(u'/')) << f.toStdString();
    // File names are appended directly to a folder's path, which is why the folders have to end
    // with a slash.
    EXPECT_EQ(platform::FindDataFile(QStringLiteral("locale/de/LC_MESSAGES/default.mo")),
              QStringLiteral(WM_BIN_DIR "/locale/de/LC_MESSAGES/default.mo"));
    EXPECT_EQ(platform::FindDataFile(QStringLiteral("no/such/file.txt")), QString());
    // The first argument is the program itself and is left out.
    EXPECT_EQ(platform::ProcessArguments(), QCoreApplication::arguments().mid(1));
}

TEST(Platform, Utf8WhereValidElseTheAnsiCodePage) {
    // The expected texts of the bytes that are no UTF-8 hold only for the default page, 1252.
    qunsetenv("WORDMILL_ANSI_CODEPAGE");
    // The choice is made for each sequence, not for the whole text: in E2 82 AC 80 the first three
    // bytes are a euro sign in UTF-8 and the lone 80 is one in Windows-1252. A sequence cut short
    // gives one character per byte, so F0 9F 98 becomes three. Some literals are split because the
    // "e" after the escape would be read as another hex digit.
    struct Case {
        QByteArray bytes;
        QString text;
    } const cases[] = {
        {"Donn\xC3\xA9" "es", QStringLiteral("Donn\u00E9es")},                  // UTF-8
        {"Donn\xE9" "es", QStringLiteral("Donn\u00E9es")},                      // Windows-1252
        {"\xC3\xA9 and \xE9", QStringLiteral("\u00E9 and \u00E9")},             // both in one file
        {"\xE2\x82\xAC\x80", QStringLiteral("\u20AC\u20AC")},                   // euro sign both ways
        {"\xC0\xAF", QStringLiteral("\u00C0\u00AF")},                           // overlong form is no UTF-8
        {"\xED\xA0\x80", QStringLiteral("\u00ED\u00A0\u20AC")},                 // nor is a surrogate
        {"\xF0\x9F\x98\x80!", QStringLiteral("\U0001F600!")},                   // four bytes
        {"\xF0\x9F\x98", QStringLiteral("\u00F0\u0178\u02DC")},                 // cut short at the end
        {"", QString()},
    };
    for (const Case& c : cases) EXPECT_EQ(platform::DecodeUtf8OrAnsi(c.bytes), c.text) << c.bytes.toHex().constData();
}

// The heap's top lies in a mapping advised for huge pages and large enough for a big catalogue.
TEST(Platform, HeapGrowsIntoMemoryAdvisedForHugePages) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    // Skipping returns from the test, so the checks below do not run.
    GTEST_SKIP() << "the sanitizers bring an allocator of their own";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "the sanitizers bring an allocator of their own";
#endif
#endif
    // Must come before the heap's end is asked for, since the mapping around that end is what gets
    // checked.
    platform::PreferHugePages();
    // sbrk(0) gives the first address behind the heap, so one less lies inside it.
    const quintptr top = quintptr(sbrk(0)) - 1;
    QFile maps(QStringLiteral("/proc/self/smaps"));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    bool inside = false;
    quintptr size = 0;
    // readLine keeps the line feed, so an empty result can only mean the end of the file or an
    // error.
    for (QByteArray line; !(line = maps.readLine()).isEmpty();) {
        const qsizetype dash = line.indexOf('-');
        const qsizetype blank = line.indexOf(' ');
        // A mapping begins with a line such as "from-to perms", with the dash before the first
        // blank. The lines after it describe that mapping.
        if (dash > 0 && blank > dash && !line.startsWith("VmFlags")) {
            bool ok1 = false, ok2 = false;
            const quintptr from = line.left(dash).toULongLong(&ok1, 16);
            const quintptr to = line.mid(dash + 1, blank - dash - 1).toULongLong(&ok2, 16);
            if (ok1 && ok2) {
                // The end address is exclusive. Each header line sets both values anew, so they
                // belong to the mapping whose details follow.
                inside = from <= top && top < to;
                size = to - from;
            }
        } else if (inside && line.startsWith("VmFlags:")) {
            // The flag "hg" marks memory advised for huge pages; the blank before it keeps it from
            // matching inside another word.
            EXPECT_TRUE(line.contains(" hg")) << line.constData();
            // 512 shifted by 20 bits is 512 MiB, the least size accepted for the whole mapping.
            EXPECT_GE(size, quintptr(512) << 20);
            return;
        }
    }
    // Also reached if the mapping was found but no VmFlags line followed it.
    FAIL() << "no mapping holds the heap's top";
}
