// SPDX-License-Identifier: MIT
// The translation runtime: language, domains and where catalogues are found.
#include "CatalogueFixture.h"
#include "TestSupport.h"
#include "common/Translate.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <optional>

using testsupport::CompileCatalogue;
using testsupport::PoHeader;

namespace {

// Runs the translation runtime against small catalogues that are compiled afresh into a temporary
// folder for each test. SetUp writes three German catalogues, starts a TTranslationScope on the
// folder and registers units as an extra domain; dialogs stays unregistered and is reached by
// naming it. The tests then choose a language and look texts up. Language, folders and domains are
// settings of the whole program and not of an object, so a test has to set what it relies on
// before its first lookup.
class TranslateTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        const QString lc = dir_.filePath(QStringLiteral("locale/de/LC_MESSAGES/"));
        // An empty string is the result that means success; anything else ends SetUp, and the test
        // body is not run. "Open" and "Shared" each appear in two catalogues with different
        // translations, so the text found tells which catalogue answered.
        ASSERT_EQ(CompileCatalogue(PoHeader() + "msgid \"Open\"\nmsgstr \"Öffnen\"\n\n"
                                                "msgid \"Shared\"\nmsgstr \"Gemeinsam (default)\"\n",
                                   lc + QStringLiteral("default.mo")),
                  QString());
        ASSERT_EQ(CompileCatalogue(PoHeader() + "msgid \"Only in units\"\nmsgstr \"Nur in units\"\n\n"
                                                "msgid \"Open\"\nmsgstr \"Öffnen (units)\"\n",
                                   lc + QStringLiteral("units.mo")),
                  QString());
        ASSERT_EQ(CompileCatalogue(PoHeader() + "msgid \"Shared\"\nmsgstr \"Gemeinsam (dialogs)\"\n",
                                   lc + QStringLiteral("dialogs.mo")),
                  QString());
        // The optional delays the scope until the catalogues are on disk.
        scope_.emplace(dir_.path(), QString());
        translate::AddDomain(QStringLiteral("units"));
    }
    // Ends the scope while its folder still exists, as dir_ is removed later, with the fixture.
    // When SetUp stopped early, the optional is empty and reset does nothing.
    void TearDown() override { scope_.reset(); }
    QTemporaryDir dir_;
    std::optional<testsupport::TTranslationScope> scope_;
};

}  // namespace

TEST_F(TranslateTest, LooksUpDefaultThenExtraDomains) {
    translate::UseLanguage(QStringLiteral("de"));
    struct Case {
        const char* domain;  // nullptr: _()
        const char* msgid;
        const char* expected;
    };
    // The order depends on the call. _() asks default and then the registered domains, so "Open"
    // comes from default although units has it too. dgettext asks the named domain first: "units"
    // gives its own "Open", while "dialogs" lacks the text and falls back to default. The empty
    // msgid needs a row because a catalogue keeps its header under it.
    const Case cases[] = {
        {nullptr, "Open", "Öffnen"},                 // the default domain comes before the extra ones
        {nullptr, "Only in units", "Nur in units"},  // a registered extra domain
        {nullptr, "Shared", "Gemeinsam (default)"},
        {nullptr, "Not in any catalogue", "Not in any catalogue"},
        {nullptr, "", ""},                             // never the catalogue's header
        {"dialogs", "Shared", "Gemeinsam (dialogs)"},  // the named domain first
        {"dialogs", "Open", "Öffnen"},                 // then the suite's one catalogue
        {"units", "Open", "Öffnen (units)"},
        {"no-such-domain", "Open", "Öffnen"},
    };
    for (const Case& c : cases) {
        const QString got = c.domain ? dgettext(c.domain, c.msgid) : _(c.msgid);
        EXPECT_EQ(got, QString::fromUtf8(c.expected)) << (c.domain ? c.domain : "_") << " " << c.msgid;
    }
    // The overload that takes QString must answer like the one for plain C strings.
    EXPECT_EQ(dgettext(QStringLiteral("dialogs"), QStringLiteral("Shared")),
              QStringLiteral("Gemeinsam (dialogs)"));
}

TEST_F(TranslateTest, LanguageDecidesTheCatalogue) {
    struct Case {
        const char* language;
        const char* expected;
    };
    const Case cases[] = {
        {"de", "Öffnen"}, {"De", "Öffnen"},  // the code keeps its case; the folder is found all the same
        {"fr", "Open"},                      // no catalogue: the built-in English text
        {"en", "Open"},   {"", "Open"},
    };
    // The rows build on each other: "fr" follows two German rows, so English there also shows that
    // the German catalogue is no longer in use.
    for (const Case& c : cases) {
        translate::UseLanguage(QString::fromUtf8(c.language));
        // The code is reported as it was given, even when no catalogue exists for it.
        EXPECT_EQ(translate::CurrentLanguage(), QString::fromUtf8(c.language));
        EXPECT_EQ(_("Open"), QString::fromUtf8(c.expected)) << c.language;
    }
}

TEST_F(TranslateTest, DomainsAreAddedOnceInOrder) {
    translate::AddDomain(QStringLiteral("delphi10"));
    // SetUp has registered this domain already, so it must keep its first place, ahead of
    // delphi10, and not move or appear twice.
    translate::AddDomain(QStringLiteral("units"));
    translate::AddDomain(QStringLiteral("delphi10"));
    const QStringList domains = translate::ExtraDomains();
    EXPECT_EQ(domains.count(QStringLiteral("units")), 1);
    EXPECT_EQ(domains.count(QStringLiteral("delphi10")), 1);
    EXPECT_LT(domains.indexOf(QStringLiteral("units")), domains.indexOf(QStringLiteral("delphi10")));
}

TEST_F(TranslateTest, BrokenCatalogueLeavesEnglish) {
    // The error message of a broken catalogue is looked up while that catalogue loads.
    testsupport::WriteBytes(dir_.filePath(QStringLiteral("locale/de/LC_MESSAGES/default.mo")),
                            QByteArray(64, '\x01'));
    translate::SetCatalogueFolders({dir_.filePath(QStringLiteral("locale"))});
    translate::UseLanguage(QStringLiteral("de"));
    // default.mo holds no valid catalogue now, yet units.mo in the same folder still answers.
    // "Shared" is found just in default and in the unregistered dialogs, so it stays English.
    EXPECT_EQ(_("Open"), QStringLiteral("Öffnen (units)"));
    EXPECT_EQ(_("Shared"), QStringLiteral("Shared"));
}

TEST_F(TranslateTest, StandardFoldersStartBesideTheProgram) {
    // An empty list selects the standard folders in place of the fixture's.
    translate::SetCatalogueFolders({});
    const QStringList folders = translate::CatalogueFolders();
    ASSERT_FALSE(folders.isEmpty());
    EXPECT_EQ(folders.first(), QStringLiteral(WM_BIN_DIR "/locale/"));
    // The suite's own German catalogue is built beside the programs.
    translate::UseLanguage(QStringLiteral("de"));
    EXPECT_EQ(translate::CatalogueFile(QStringLiteral("default")),
              QStringLiteral(WM_BIN_DIR "/locale/de/LC_MESSAGES/default.mo"));
    // None of the fixture's catalogues has this text, so the file located above must really have
    // been read.
    EXPECT_EQ(_("Manual not found: %s"), QStringLiteral("Handbuch nicht gefunden: %s"));
}

// A text with a count takes the form the catalogue's plural rule gives the number; without a
// catalogue the English singular serves 1 only.
TEST_F(TranslateTest, CountsTakeTheirPluralForm) {
    const QString lc = dir_.filePath(QStringLiteral("locale/pl/LC_MESSAGES/"));
    // The header is written out here because the Polish rule has three forms. The rule's value is
    // the index of msgstr.
    ASSERT_EQ(CompileCatalogue("msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                               "\"Plural-Forms: nplurals=3; plural=(n==1 ? 0 : n%10>=2 && n%10<=4 && "
                               "(n%100<10 || n%100>=20) ? 1 : 2);\\n\"\n\n"
                               "msgid \"%u file\"\nmsgid_plural \"%u files\"\n"
                               "msgstr[0] \"%u plik\"\nmsgstr[1] \"%u pliki\"\nmsgstr[2] \"%u plików\"\n",
                               lc + QStringLiteral("default.mo")),
              QString());
    struct Case {
        const char* language;
        qint64 n;
        const char* expected;
    };
    // For 22 the last digit is 2 and 22 % 100 is at least 20, so the rule gives 1, "pliki"; 0 and
    // 5 miss both conditions and take form 2. The %u stays in the result, since the lookup chooses
    // a form and doesn't fill in the number.
    const Case cases[] = {
        {"pl", 1, "%u plik"}, {"pl", 3, "%u pliki"}, {"pl", 5, "%u plików"}, {"pl", 22, "%u pliki"},
        {"pl", 0, "%u plików"}, {"de", 1, "%u file"},  {"de", 2, "%u files"},  // not in the German catalogue
        {"en", 1, "%u file"},   {"en", 0, "%u files"},
    };
    for (const Case& c : cases) {
        translate::UseLanguage(QString::fromUtf8(c.language));
        EXPECT_EQ(NGetText("%u file", "%u files", c.n), QString::fromUtf8(c.expected)) << c.language << " " << c.n;
    }
}
