// SPDX-License-Identifier: MIT
// The text viewer: where the caret starts, the print layout, and the window offscreen.
#include "TestSupport.h"
#include "common/IniFile.h"
#include "dialogs/ModalRunner.h"
#include "dialogs/MsgDialogs.h"
#include "dialogs/ShowText.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// Checks the text viewer from its calculations up to the window and a printed file. The start line
// and the print layout are plain functions, tested with a made-up text width so that each break
// can be counted by hand. The window tests install a script before a modal Execute, and the script
// works the buttons and closes the viewer. Message boxes are answered and recorded separately, and
// the order of the recorded questions is part of what is checked.
const QStringList kFive = {"one", "two", "three", "four", "five"};

// A fixed width of 10 per character stands in for a real font, so an area 100 wide holds exactly
// ten characters.
int TenPerChar(const QString& s) {
    return int(s.size()) * 10;
}

// The page headers are left out, so only the wrapped lines are compared.
QStringList Texts(const QList<TPrintItem>& items) {
    QStringList texts;
    for (const TPrintItem& item : items)
        if (!item.Header) texts << item.Text;
    return texts;
}

}  // namespace

// A position from 1 to the number of lines is used as it is. Zero, negative and too large
// positions give the line after the last, so 0, -1 and 6 of 5 all give 6.
TEST(ShowText, StartLine) {
    struct Case {
        int lpos, count, line;
    };
    const Case cases[] = {{0, 5, 6}, {-1, 5, 6}, {1, 5, 1}, {3, 5, 3}, {5, 5, 5}, {6, 5, 6}, {1, 0, 1}};
    for (const Case& c : cases) EXPECT_EQ(ViewerStartLine(c.lpos, c.count), c.line) << c.lpos << "/" << c.count;
}

TEST(ShowText, PrintLayoutWrapsAndPages) {
    // 400 wide: text from 200 to 300, ten characters.
    const QList<TPrintItem> wrapped = LayoutPrint(
        {QStringLiteral("abc def/ghij klmnop"), QString(25, u'x'), QStringLiteral("short")}, 400, 2900, TenPerChar);
    // A line breaks after a space or slash if it can, and the continuation's "* " uses up two of
    // the ten characters. The 25 x therefore split into 10, 8 and 7.
    EXPECT_EQ(Texts(wrapped), QStringList({"abc def/", "* ghij ", "* klmnop", "xxxxxxxxxx", "* xxxxxxxx",
                                           "* xxxxxxx", "short"}));
    ASSERT_TRUE(wrapped[0].Header);
    EXPECT_EQ(wrapped[0].Y, 150);
    // The first line stands one line height of 43 and a gap of 20 below the header, at 213.
    EXPECT_EQ(wrapped[1].Y, 150 + 43 + 20);
    EXPECT_EQ(wrapped[2].Y, 150 + 43 + 20 + 43);

    QStringList many;
    for (int i = 0; i < 130; ++i) many << QStringLiteral("line %1").arg(i);
    // The page is wide enough that none of these lines wraps, so 130 lines stay 130 items plus the
    // headers.
    const QList<TPrintItem> pages = LayoutPrint(many, 2000, 2900, TenPerChar);
    // Lines from y 213 while y stays below 2750: 59 a page.
    int perPage[4] = {};
    int headers = 0;
    for (const TPrintItem& item : pages) {
        if (item.Header) {
            ++headers;
            EXPECT_EQ(item.Y, 150);
        } else {
            ++perPage[item.Page];
            // The 59th line stands at 213 + 58 * 43 = 2707. The next would be at exactly 2750,
            // which is no longer below the limit and starts a new page.
            EXPECT_LT(item.Y, 2750);
        }
    }
    // The 130 lines fill two pages of 59 and leave 12 for the third, and each page has one header.
    // Pages count from 1, so perPage[0] stays unused.
    EXPECT_EQ(headers, 3);
    EXPECT_EQ(perPage[1], 59);
    EXPECT_EQ(perPage[2], 59);
    EXPECT_EQ(perPage[3], 12);
}

// The same viewer runs all cases, so the read-only state and the delete button must be set anew
// each time. Only the erase button makes the text editable. The text comes from a list and not
// from a file, so there is nothing to reload and the update button stays hidden.
TEST(ShowText, CaretStatusAndEditing) {
    TShowtextDialog viewer;
    struct Case {
        int line;
        TShowDlgButtons buttons;
        const char* status;
        bool readOnly;
    };
    const Case cases[] = {
        {0, {}, " Line: 6 of 5", true},
        {5, TShowDlgBtn::sbErase, " Line: 5 of 5", false},
        {2, TShowDlgBtn::sbSearch, " Line: 2 of 5", true},
        {9, {}, " Line: 6 of 5", true},
    };
    for (const Case& c : cases) {
        TScriptedModal script([&c](QDialog& d) {
            auto& v = static_cast<TShowtextDialog&>(d);
            EXPECT_EQ(v.StatusBar->currentMessage(), QString::fromLatin1(c.status)) << c.line;
            EXPECT_EQ(v.Memo->isReadOnly(), c.readOnly);
            EXPECT_EQ(v.DeleteBtn->isVisibleTo(&v), !c.readOnly);
            EXPECT_FALSE(v.UpdateBtn->isVisibleTo(&v));
            QTest::keyClick(v.Memo, Qt::Key_Escape);
            return v.result();
        });
        viewer.Execute(CenterPos, QStringLiteral("Errors"), QString(), kFive, c.line, TShowDlgType::stShowModal,
                       c.buttons);
        EXPECT_EQ(script.Runs(), 1);
    }
}

// A free window doesn't block, so no script is needed. The second call finds the window open and
// must leave its title and its five lines as they are.
TEST(ShowText, FreeWindowIsBroughtToTheFrontOnly) {
    TShowtextDialog viewer;
    viewer.Execute(CenterPos, QStringLiteral("first"), QString(), kFive, 1, TShowDlgType::stShow, {});
    ASSERT_TRUE(viewer.isVisible());
    viewer.Execute(CenterPos, QStringLiteral("second"), QString(), {QStringLiteral("x")}, 1, TShowDlgType::stShow, {});
    EXPECT_EQ(viewer.windowTitle(), QStringLiteral("first"));
    EXPECT_EQ(viewer.LineCount(), 5);
    viewer.close();
}

TEST(ShowText, FileReloadFindAndErase) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("log.txt"));
    testsupport::WriteBytes(file, "alpha\r\nbeta\r\ngamma\r\ndelta\r\n");
    TScriptedAnswers answers({QMessageBox::Ok, QMessageBox::Yes});
    {
        TShowtextDialog viewer;
        // No script is installed here: a missing file ends in a message, before any window could
        // wait to be closed.
        viewer.Execute(CenterPos, dir.filePath(QStringLiteral("missing.txt")), 0, TShowDlgType::stShowModal, {});
        ASSERT_EQ(answers.Questions().size(), 1);
        EXPECT_EQ(answers.Questions()[0].Text,
                  QStringLiteral("File: \"%1\" not found!").arg(dir.filePath(QStringLiteral("missing.txt"))));
    }
    TShowtextDialog viewer;
    TScriptedModal script([&](QDialog& d) {
        auto& v = static_cast<TShowtextDialog&>(d);
        EXPECT_EQ(v.windowTitle(), file);
        EXPECT_TRUE(v.UpdateBtn->isVisibleTo(&v));
        EXPECT_EQ(v.CaretLine(), 4);
        testsupport::WriteBytes(file, "alpha\nbeta\n");
        QTest::mouseClick(v.UpdateBtn, Qt::LeftButton);
        EXPECT_EQ(v.CaretLine(), 2);  // the text got shorter: the last line
        EXPECT_EQ(v.LineCount(), 2);

        v.FindText->setText(QStringLiteral("ALPHA"));
        // The caret is on the last line, so only an upward search can reach alpha in the first.
        v.FindUp->setChecked(true);
        EXPECT_TRUE(v.FindNext());
        EXPECT_EQ(v.Memo->textCursor().selectedText(), QStringLiteral("alpha"));
        v.FindMatchCase->setChecked(true);
        // With letter case counting, ALPHA is not in the text; the search fails and asks the
        // second of the three recorded questions.
        EXPECT_FALSE(v.FindNext());

        QTest::mouseClick(v.DeleteBtn, Qt::LeftButton);
        EXPECT_FALSE(QFileInfo::exists(file));
        EXPECT_TRUE(v.Memo->toPlainText().isEmpty());
        // Deleting the file only empties the text and leaves the window open, so the script has to
        // close it.
        d.reject();
        return d.result();
    });
    viewer.Execute(CenterPos, file, 4, TShowDlgType::stShowModal, TShowDlgBtn::sbErase | TShowDlgBtn::sbSearch);
    ASSERT_EQ(answers.Questions().size(), 3);
    EXPECT_EQ(answers.Questions()[1].Text, QStringLiteral("\"ALPHA\" not found!"));
    EXPECT_EQ(answers.Questions()[2].Text, QStringLiteral("Delete file \"%1\"?").arg(file));
    EXPECT_EQ(answers.Questions()[2].DefaultButton, QMessageBox::Yes);
}

TEST(ShowText, PrintsToPdfAndKeepsItsPlace) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("out.pdf"));
    const QString ini = dir.filePath(QStringLiteral("w.ini"));
    {
        TShowtextDialog viewer;
        viewer.LoadFromIni(ini, QStringLiteral("ShowErrors"));
        // The hook takes the place of the print dialog: it directs the printer to a PDF file, and
        // true stands for a confirmed dialog.
        viewer.RunPrintDialog = [&pdf](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            return true;
        };
        QStringList lines = kFive;
        // 300 w without a break can't fit on one printed line, so they have to produce "* "
        // continuations. The tail shows that the end of the line is printed too.
        lines << QStringLiteral("/very/long/path/") + QString(300, u'w') + QStringLiteral(" tail");
        TScriptedModal script([](QDialog& d) {
            QTest::mouseClick(static_cast<TShowtextDialog&>(d).PrintBtn, Qt::LeftButton);
            d.reject();
            return d.result();
        });
        viewer.Execute(CenterPos, QStringLiteral("Build log"), QString(), lines, 1, TShowDlgType::stShowModal,
                       TShowDlgBtn::sbPrint);
    }
    // The "-" makes pdftotext write to its standard output, which is captured here. The viewer's
    // block has ended by now, so the PDF and the settings are complete.
    const testsupport::RunResult text = testsupport::Run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_EQ(text.exitCode, 0) << text.err.toStdString();
    EXPECT_TRUE(text.out.contains("Build log"));
    EXPECT_TRUE(text.out.contains("Page: 1"));
    EXPECT_TRUE(text.out.contains("three"));
    EXPECT_TRUE(text.out.contains("* "));
    EXPECT_TRUE(text.out.contains("tail"));
    const IniFile saved(ini);
    EXPECT_TRUE(saved.ValueExists(QStringLiteral("ShowErrors"), QStringLiteral("Width")));
    EXPECT_TRUE(saved.ValueExists(QStringLiteral("ShowErrors"), QStringLiteral("Top")));
}
