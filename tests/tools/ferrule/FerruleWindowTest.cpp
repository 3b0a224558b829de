// SPDX-License-Identifier: MIT
// Ferrule's window in-process: the prefix from the command line and the folder, switching the
// language, the file the box shows converted, settings out.
#include "ProgramSettingsFile.h"
#include "TestSupport.h"
#include "common/IniFile.h"
#include "common/InitProg.h"
#include "common/PathUtils.h"
#include "dialogs/MsgDialogs.h"
#include "tools/ferrule/FerruleMain.h"

#include <gtest/gtest.h>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QApplication>
#include <QLabel>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolButton>

using testsupport::ReadBytes;
using testsupport::WriteBytes;

namespace {

// Drives the converter's main window in the test process, by setting its controls and clicking its
// button. StartProgram runs once for the suite; SetUp then gives each test a settings file name
// and a PO file in each of the folders de, fr and locale. A test creates the scripted answers
// before the window, so that messages are recorded instead of waiting for a user, and compares the
// controls, the written files and the recorded questions. Settings are planted before the window
// is built and read after it is closed.
class FerruleWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        QStringList noOptions;
        StartProgram(QStringLiteral("Ferrule"), &noOptions);
    }
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        iniName = testsupport::FreshProgramIni();
        // "de" also stands in the path above the language folders.
        for (const char* lang : {"de", "fr", "locale"}) {
            // The parent is called "code", which itself ends in "de": replacing the language as
            // mere text would damage that part of the path.
            const QString folder = dir.filePath(QStringLiteral("code/%1").arg(QLatin1String(lang)));
            QDir().mkpath(folder);
            // The translation is the folder's own name, so the bytes of an output tell which of
            // the three files was converted.
            WriteBytes(folder + QStringLiteral("/app.po"),
                       QByteArray("#. Programmer's name for it: A\n#: u.pas:6\nmsgid \"one\"\nmsgstr \"") +
                           lang + "\"\n");
        }
    }
    QString Po(const char* lang) const {
        return dir.filePath(QStringLiteral("code/%1/app.po").arg(QLatin1String(lang)));
    }
    QTemporaryDir dir;
    QString iniName;
};

TEST_F(FerruleWindow, PrefixFromFolderOrOption) {
    struct Case {
        const char* lang;
        QString langId;
    };
    // The option says fr in both rows. The folder "de" wins over it, while "locale" names no
    // language and lets the option through.
    for (const Case& c : {Case{"de", QStringLiteral("de")}, Case{"locale", QStringLiteral("fr")}}) {
        SCOPED_TRACE(c.lang);
        TScriptedAnswers answers;
        TfrmMain w({QStringLiteral("/prefix:fr"), Po(c.lang)});
        w.show();
        EXPECT_EQ(w.LangId, c.langId);
        EXPECT_EQ(w.edLanguage->currentText(), c.langId);
        EXPECT_EQ(w.edOutName->text(), QStringLiteral("app.txt"));
        EXPECT_TRUE(w.PoList->Loaded());
        EXPECT_TRUE(answers.Questions().isEmpty());
    }
}

TEST_F(FerruleWindow, SwitchingLanguageAndConvertingTheShownFile) {
    WriteBytes(iniName, QStringLiteral("[Languages]\nHistory0=de\nHistory1=fr\n").toUtf8());
    TScriptedAnswers answers;
    TfrmMain w({Po("de")});
    w.show();
    const int fr = w.edLanguage->findText(QStringLiteral("fr"));
    ASSERT_GE(fr, 0);
    w.edLanguage->setCurrentIndex(fr);
    w.edLanguageCloseUp(fr);
    EXPECT_EQ(w.PoFile, Po("fr"));
    EXPECT_EQ(w.edPoFile->currentText(), Po("fr"));

    // A file typed into the box is the one converted.
    w.edPoFile->setEditText(Po("locale"));
    w.edLanguage->setEditText(QStringLiteral(" es "));
    w.bbConvert->click();
    const QString out = dir.filePath(QStringLiteral("code/locale/app.txt"));
    EXPECT_EQ(w.laStatus->text(), QStringLiteral("1 string written to \"%1\"").arg(out));
    EXPECT_EQ(ReadBytes(out),
              "\xEF\xBB\xBF"
              "es.A=locale\r\n");
    EXPECT_TRUE(answers.Questions().isEmpty());
    // In a narrow window the status takes more lines, whole, rather than losing its end.
    w.resize(w.minimumSizeHint().width(), w.height());
    QApplication::processEvents();
    EXPECT_GE(w.laStatus->height(), w.laStatus->heightForWidth(w.laStatus->width()));
    EXPECT_GT(w.laStatus->heightForWidth(w.laStatus->width()), w.laStatus->fontMetrics().height());

    // A conversion that fails leaves the status as it was.
    QFile::remove(Po("locale"));
    w.bbConvert->click();
    ASSERT_EQ(answers.Questions().size(), 1);
    EXPECT_TRUE(answers.Questions()[0].Text.contains(Po("locale")));
    EXPECT_EQ(w.laStatus->text(), QStringLiteral("1 string written to \"%1\"").arg(out));

    w.close();
    const IniFile ini(iniName);
    EXPECT_EQ(ini.ReadString(QStringLiteral("Config"), QStringLiteral("LastFile"), {}), Po("locale"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Config"), QStringLiteral("LastLanguage"), {}),
              QStringLiteral("es"));
    EXPECT_EQ(ini.ReadSectionValues(QStringLiteral("Languages")).value(0), QStringLiteral("History0=es"));
}

// A path typed into an empty window: the output is named after the PO file and the prefix comes
// from its folder, as for a picked file; a missing or malformed file is told in the tool's words.
TEST_F(FerruleWindow, TypedFileGivesOutputNameAndPrefix) {
    TScriptedAnswers answers;
    TfrmMain w(QStringList{});
    w.show();
    // Emptied so that the name expected below can only come from the PO file.
    w.edOutName->clear();
    w.edPoFile->setEditText(Po("fr"));
    // This prefix must lose: the file lies in "fr", so the line is written as "fr.A". Only a
    // folder that names no language leaves the typed prefix in force.
    w.edLanguage->setEditText(QStringLiteral("xx"));
    w.bbConvert->click();
    const QString out = dir.filePath(QStringLiteral("code/fr/app.txt"));
    EXPECT_EQ(w.edOutName->text(), QStringLiteral("app.txt"));
    EXPECT_EQ(ReadBytes(out),
              "\xEF\xBB\xBF"
              "fr.A=fr\r\n");
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("code/fr/.txt"))));
    EXPECT_TRUE(answers.Questions().isEmpty());

    const QString missing = dir.filePath(QStringLiteral("code/de/none.po"));
    w.edPoFile->setEditText(missing);
    w.bbConvert->click();
    ASSERT_EQ(answers.Questions().size(), 1);
    EXPECT_EQ(answers.Questions()[0].Type, TMsgDlgType::mtInformation);
    EXPECT_EQ(answers.Questions()[0].Text, QStringLiteral("File not found: %1").arg(missing));

    // The stray word stands on the third line, and the message below counts lines from 1.
    WriteBytes(Po("de"), "msgid \"a\"\nmsgstr \"b\"\nbogus\n");
    w.edPoFile->setEditText(Po("de"));
    w.bbConvert->click();
    // The recorder keeps the question of the earlier click, so the new one is the second.
    ASSERT_EQ(answers.Questions().size(), 2);
    EXPECT_EQ(answers.Questions()[1].Type, TMsgDlgType::mtError);
    EXPECT_EQ(answers.Questions()[1].Text, QStringLiteral("Error in line 3 of po file!\r\n") + Po("de"));
}

}  // namespace
