// SPDX-License-Identifier: MIT
// The start-up options end to end: a program copied to a folder of its own, started with
// options and settings files, under LANG=C.UTF-8.
#include "ScopedEnv.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>

using testsupport::WriteBytes;

namespace {

// Starts built programs as child processes and checks their exit codes and what they print. The
// fixture lays out a program folder in a temporary directory, with a copy of the probe and a link
// to the catalogues, and gives the children a settings folder next to it. The first test writes at
// most one settings file per case, runs the probe and reads its KEY=value lines back through
// Settled. The second runs the command line tool from the build folder and looks at its error
// output. Both steer the children through the fixture's environment object.
QMap<QString, QString> Settled(const QByteArray& out) {
    QMap<QString, QString> values;
    for (const QByteArray& line : out.split('\n')) {
        const qsizetype eq = line.indexOf('=');
        // Splits at the first '=', so a value may hold more of them. A line with no '=' or nothing
        // before it, such as the empty piece after the last newline, is dropped.
        if (eq > 0) values.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)));
    }
    return values;
}

class StartUpProcess : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // The child processes inherit this environment: no language but C, settings of their own.
        env_.CLocale().Set("XDG_CONFIG_HOME", dir_.filePath(QStringLiteral("config")).toLocal8Bit());
        // The slash at the end is needed: file names are appended to bin_ directly, and the
        // probe's PrgPath is compared with it as it stands.
        bin_ = dir_.filePath(QStringLiteral("bin/"));
        ASSERT_TRUE(QDir().mkpath(bin_));
        // A copy in a folder of its own, so that settings files written beside the program stay
        // out of the build folder. It keeps its name because the cases expect startup_probe.cfg.
        ASSERT_TRUE(QFile::copy(testsupport::BinPath(QStringLiteral("startup_probe")),
                                bin_ + QStringLiteral("startup_probe")));
        QFile::setPermissions(bin_ + QStringLiteral("startup_probe"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The catalogues travel with the program.
        ASSERT_TRUE(
            QFile::link(testsupport::BinPath(QStringLiteral("locale")), bin_ + QStringLiteral("locale")));
        // Lies below the XDG_CONFIG_HOME set above. Only the path is formed here; the folder is
        // made by the case that needs it.
        userCfg_ = dir_.filePath(QStringLiteral("config/Wordmill/startup_probe.cfg"));
    }

    // Members are destroyed in reverse order, so the environment is put back before the folder it
    // points to is deleted.
    QTemporaryDir dir_;
    testsupport::TScopedEnv env_;
    QString bin_;
    QString userCfg_;
};

}  // namespace

TEST_F(StartUpProcess, OptionsAndSettingsFiles) {
    struct Case {
        QStringList args;
        const char* cfgFile;  // relative to the program folder, or "user" for the settings folder
        const char* langId;
        const char* expectedCfg;
        const char* expectedLanguage;
    };
    // In the first two cases only the order of the options differs, and x.ini leads to x.cfg in
    // the program folder both times. In the fourth the file says de but /lang:fr wins. The fifth
    // has no file at all and falls back to en.
    const Case cases[] = {
        {{QStringLiteral("/portable"), QStringLiteral("/ini:x.ini")}, "x.cfg", "de", "x.cfg", "de"},
        {{QStringLiteral("/ini:x.ini"), QStringLiteral("/portable")}, "x.cfg", "de", "x.cfg", "de"},
        {{QStringLiteral("-p")}, "startup_probe.cfg", "de", "startup_probe.cfg", "de"},
        {{QStringLiteral("-p"), QStringLiteral("/lang:fr")},
         "startup_probe.cfg",
         "de",
         "startup_probe.cfg",
         "fr"},
        {{QStringLiteral("-p")}, nullptr, nullptr, "startup_probe.cfg", "en"},
        {{}, "user", "de", "user", "de"},
        {{QStringLiteral("/ini:x.ini")},
         "x.cfg",
         "de",
         "user",
         "en"},  // without portable, only a folder counts
    };
    for (const Case& c : cases) {
        const std::string label = c.args.join(u' ').toStdString();
        // All three possible settings files go first; otherwise one left by an earlier case could
        // decide the language of this one.
        QFile::remove(bin_ + QStringLiteral("x.cfg"));
        QFile::remove(bin_ + QStringLiteral("startup_probe.cfg"));
        QFile::remove(userCfg_);
        if (c.cfgFile) {
            const QString file =
                qstrcmp(c.cfgFile, "user") == 0 ? userCfg_ : bin_ + QString::fromUtf8(c.cfgFile);
            QDir().mkpath(QFileInfo(file).absolutePath());
            // langId is used only when a file is written, which is why it may be null in the case
            // without one.
            WriteBytes(file, QByteArray("[Language]\nLangID=") + c.langId + "\n");
        }
        const auto r = testsupport::Run(bin_ + QStringLiteral("startup_probe"), c.args, dir_.path());
        // Without a clean exit there is no output worth parsing, so this ends the whole test,
        // while the checks below let the remaining cases run.
        ASSERT_EQ(r.exitCode, 0) << label << r.err.toStdString();
        const auto settled = Settled(r.out);
        const QString expectedCfg =
            qstrcmp(c.expectedCfg, "user") == 0 ? userCfg_ : bin_ + QString::fromUtf8(c.expectedCfg);
        EXPECT_EQ(settled.value(QStringLiteral("PrgPath")), bin_) << label;
        EXPECT_EQ(settled.value(QStringLiteral("CfgName")), expectedCfg) << label;
        EXPECT_EQ(settled.value(QStringLiteral("UiLanguage")), QString::fromUtf8(c.expectedLanguage))
            << label;
        // The text proves that the language is really used for lookups and not merely reported.
        // The fr case expects the English text.
        const bool german = qstrcmp(c.expectedLanguage, "de") == 0;
        EXPECT_EQ(settled.value(QStringLiteral("Text")), german
                                                             ? QStringLiteral("Handbuch nicht gefunden: %s")
                                                             : QStringLiteral("Manual not found: %s"))
            << label;
    }
}

TEST_F(StartUpProcess, CommandLineToolTranslatesItsMessages) {
    struct Case {
        QStringList args;
        const char* lang;  // the LANG of the process
        const char* expected;
    };
    // The option works before or after the command and with a slash or a dash. The last two rows
    // have no option, so LANG alone decides.
    const Case cases[] = {
        {{QStringLiteral("/lang:de"), QStringLiteral("no-such")}, "C.UTF-8", "Unbekannter Befehl: no-such"},
        {{QStringLiteral("-lang:de"), QStringLiteral("no-such")}, "C.UTF-8", "Unbekannter Befehl: no-such"},
        {{QStringLiteral("no-such"), QStringLiteral("/L:de")}, "C.UTF-8", "Unbekannter Befehl: no-such"},
        {{QStringLiteral("no-such")}, "C.UTF-8", "Unknown command: no-such"},
        {{QStringLiteral("no-such")}, "de_DE.UTF-8", "Unbekannter Befehl: no-such"},
    };
    for (const Case& c : cases) {
        // Each call saves the value it replaces; they are undone last to first, so the value from
        // before the fixture is what remains.
        env_.Set("LANG", c.lang);
        const auto r = testsupport::Run(testsupport::BinPath(QStringLiteral("wordmill-cli")), c.args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_TRUE(QString::fromUtf8(r.err).contains(QString::fromUtf8(c.expected)))
            << c.args.join(u' ').toStdString() << ": " << r.err.toStdString();
    }
}
