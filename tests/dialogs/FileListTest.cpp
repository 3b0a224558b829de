// SPDX-License-Identifier: MIT
// The file list dialog: splitting and joining the comma-separated list, list files, and the window.
#include "TestSupport.h"
#include "common/FileUtils.h"
#include "dialogs/FileListDlg.h"
#include "dialogs/ModalRunner.h"
#include "dialogs/PathDisplay.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

// Tests the text form of a file list and the dialog that edits it. The first tests call the
// functions for splitting, joining, relative entries and shortening directly. The window tests
// install a TScriptedModal whose callback plays the user: Execute fills the dialog, the callback
// clicks and closes it, and Execute turns the remaining rows into its result. File dialogs are
// replaced through RunOpenDialog and RunSaveDialog, so nothing waits for input. Splitting must
// undo joining, because lists travel in and out of the dialog as text.
TEST(FileList, SplitsQuotedCommaSeparatedText) {
    struct Case {
        const char* text;
        QStringList items;
    };
    // Blanks separate items just as commas do, and empty items vanish, even a quoted one:
    // sub/a.pas,"" gives a single item. Inside quotes commas and blanks belong to the name, and a
    // doubled quote stands for one.
    const Case cases[] = {
        {R"(a.pas,"b c.pas")", {"a.pas", "b c.pas"}},
        {"a.pas b.pas,,c.pas", {"a.pas", "b.pas", "c.pas"}},
        {R"("x, y.pas", "say ""hi"".pas")", {"x, y.pas", "say \"hi\".pas"}},
        {R"(sub/a.pas,"")", {"sub/a.pas"}},
        {"", {}},
        {R"("open)", {"open"}},  // an unclosed quote ends with the text
    };
    for (const Case& c : cases) EXPECT_EQ(SplitFileList(QString::fromUtf8(c.text)), c.items) << c.text;
}

TEST(FileList, JoinQuotesWhatSplitWouldBreak) {
    // Each item after the first holds one character that would break it when split: a blank, a
    // comma, a quote. The first needs no quotes and gets none.
    const QStringList items = {"a.pas", "b c.pas", "x,y.pas", "q\"t.pas"};
    const QString text = JoinFileList(items);
    EXPECT_EQ(text, QStringLiteral(R"(a.pas,"b c.pas","x,y.pas","q""t.pas")"));
    EXPECT_EQ(SplitFileList(text), items);
    // Any white space splits an unquoted item, so any is quoted.
    const QStringList spaced = {QStringLiteral("line\nbreak.pas"), QStringLiteral("no\u00a0break.pas")};
    EXPECT_EQ(SplitFileList(JoinFileList(spaced)), spaced);
}

TEST(FileList, EntriesAreRelativeToTheCommonFolder) {
    EXPECT_EQ(FileListEntry(QStringLiteral("/p/src"), QStringLiteral("/p/src/ui/main.pas")),
              QStringLiteral("ui/main.pas"));
    // The common folder is accepted with or without a slash at its end. A file outside it keeps
    // its full path; a bare prefix comparison would wrongly cut /p/src2/x.pas down as well.
    EXPECT_EQ(FileListEntry(QStringLiteral("/p/src/"), QStringLiteral("/other/x.pas")), QStringLiteral("/other/x.pas"));
    // A folder that merely begins like the common one is outside it.
    EXPECT_EQ(FileListEntry(QStringLiteral("/p/src"), QStringLiteral("/p/src2/x.pas")), QStringLiteral("/p/src2/x.pas"));
}

TEST(FileList, PathsShortenFromTheFileNameLeftwards) {
    const QString path = QStringLiteral("/home/user/projects/demo/src/main.pas");
    EXPECT_EQ(ShortenPathToChars(path, 60), path);
    // The full path has 37 characters, and the limits here equal the expected lengths, so each
    // result only just fits. At 32 the folders demo and src give way to the dots, at 23 projects
    // goes too, and at 13 only the dots and the file name are left.
    EXPECT_EQ(ShortenPathToChars(path, 32), QStringLiteral("/home/user/projects/.../main.pas"));
    EXPECT_EQ(ShortenPathToChars(path, 23), QStringLiteral("/home/user/.../main.pas"));
    EXPECT_EQ(ShortenPathToChars(path, 13), QStringLiteral("/.../main.pas"));
    // Even /.../main.pas needs 13 characters, so the name itself is cut from the left: three dots
    // and its last seven characters make 10.
    EXPECT_EQ(ShortenPathToChars(path, 10), QStringLiteral("...ain.pas"));
    // Each pair of name and patterns becomes one Qt filter, with blanks in place of semicolons.
    // *.* turns into *, which also matches names without a dot.
    EXPECT_EQ(DialogFilters(QStringLiteral("Delphi files|*.pas;*.dfm|all|*.*")),
              QStringList({"Delphi files (*.pas *.dfm)", "all (*)"}));
}

TEST(FileList, WindowEditsAndReturnsTheList) {
    QTemporaryDir dir;
    TFileListDialog dialog;
    dialog.RunOpenDialog = [&dir](QFileDialog&) {
        return QStringList({dir.filePath(QStringLiteral("sub/new file.pas")), QStringLiteral("/elsewhere/x.inc")});
    };
    TScriptedModal script([](QDialog& d) {
        auto& f = static_cast<TFileListDialog&>(d);
        EXPECT_FALSE(f.paTop->isVisibleTo(&f));
        EXPECT_EQ(f.lbxFiles->currentRow(), 0);
        EXPECT_FALSE(f.UpBtn->isEnabled()) << "nothing above the first file";
        EXPECT_TRUE(f.DownBtn->isEnabled());
        QTest::mouseClick(f.InsertBtn, Qt::LeftButton);  // two files at the end
        QTest::mouseClick(f.DeleteBtn, Qt::LeftButton);  // a.pas goes, b c.pas is selected
        EXPECT_EQ(f.lbxFiles->currentItem()->text(), QStringLiteral("b c.pas"));
        QTest::mouseClick(f.DownBtn, Qt::LeftButton);
        QTest::mouseClick(f.DownBtn, Qt::LeftButton);
        QTest::mouseClick(f.DownBtn, Qt::LeftButton);  // already at the bottom
        EXPECT_FALSE(f.DownBtn->isEnabled());
        EXPECT_TRUE(f.UpBtn->isEnabled());
        // The Delete key removes b c.pas; then x.inc, and the one file left can go neither way.
        QTest::keyClick(f.lbxFiles, Qt::Key_Delete);
        EXPECT_EQ(f.lbxFiles->currentItem()->text(), QStringLiteral("/elsewhere/x.inc"));
        QTest::keyClick(f.lbxFiles, Qt::Key_Delete);
        EXPECT_FALSE(f.UpBtn->isEnabled());
        EXPECT_FALSE(f.DownBtn->isEnabled());
        EXPECT_TRUE(f.DeleteBtn->isEnabled());
        QTest::mouseClick(f.OKBtn, Qt::LeftButton);
        return f.result();
    });
    EXPECT_EQ(dialog.Execute(QStringLiteral("Edit file list"), QStringLiteral("all|*.*"), dir.path(),
                             QStringLiteral(R"(a.pas,"b c.pas")"), QString(), QString(), false),
              QStringLiteral(R"("sub/new file.pas")"));
}

TEST(FileList, CancelAndEmptyListGiveNothing) {
    TFileListDialog dialog;
    {
        // The inner block ends this script before the next one is installed.
        TScriptedModal script([](QDialog& d) {
            d.reject();
            return d.result();
        });
        EXPECT_EQ(dialog.Execute(QString(), QString(), QStringLiteral("/p"), QStringLiteral("a.pas"), QString(),
                                 QString(), false),
                  QString());
    }
    TScriptedModal script([](QDialog& d) {
        auto& f = static_cast<TFileListDialog&>(d);
        // Removes the only row. Accepting an empty list returns the same as cancelling, so a
        // caller cannot tell the two apart.
        QTest::mouseClick(f.DeleteBtn, Qt::LeftButton);
        d.accept();
        return d.result();
    });
    EXPECT_EQ(dialog.Execute(QString(), QString(), QStringLiteral("/p"), QStringLiteral("a.pas"), QString(),
                             QString(), false),
              QString());
}

TEST(FileList, ListFileModeReadsAndWritesTheFile) {
    QTemporaryDir dir;
    const QString listFile = dir.filePath(QStringLiteral("files.lst"));
    testsupport::WriteBytes(listFile, "\xEF\xBB\xBFone.pas\r\nsub/two three.pas\r\n\r\n");
    TFileListDialog dialog;
    int saveAsked = 0;
    dialog.RunSaveDialog = [&](QFileDialog&) {
        ++saveAsked;
        return dir.filePath(QStringLiteral("new.lst"));
    };
    {
        TScriptedModal script([](QDialog& d) {
            auto& f = static_cast<TFileListDialog&>(d);
            EXPECT_TRUE(f.paTop->isVisibleTo(&f));
            EXPECT_EQ(f.lblListfile->text(), QStringLiteral("files.lst"));
            QTest::mouseClick(f.DownBtn, Qt::LeftButton);
            d.accept();
            return d.result();
        });
        EXPECT_EQ(dialog.Execute(QString(), QString(), dir.path(), listFile, QStringLiteral("lists|*.lst"),
                                 QStringLiteral("lst"), true),
                  listFile);
    }
    EXPECT_EQ(testsupport::ReadBytes(listFile), QByteArray("sub/two three.pas\r\none.pas\r\n"));
    EXPECT_EQ(saveAsked, 0);
    // A list with LF line ends keeps them.
    testsupport::WriteBytes(listFile, "a.pas\nb.pas\n");
    WriteFileList(listFile, {QStringLiteral("b.pas"), QStringLiteral("a.pas")});
    EXPECT_EQ(testsupport::ReadBytes(listFile), QByteArray("b.pas\na.pas\n"));

    // A new list without a name asks for one.
    TScriptedModal script([&dir](QDialog& d) {
        static_cast<TFileListDialog&>(d).lbxFiles->addItem(QStringLiteral("x.pas"));
        d.accept();
        return d.result();
    });
    EXPECT_EQ(dialog.Execute(QString(), QString(), dir.path(), QString(), QString(), QString(), true),
              dir.filePath(QStringLiteral("new.lst")));
    EXPECT_EQ(saveAsked, 1);
    EXPECT_EQ(testsupport::ReadBytes(dir.filePath(QStringLiteral("new.lst"))), QByteArray("x.pas\r\n"));

    // An older list file in the ANSI code page.
    testsupport::WriteBytes(listFile, "b\xE4r.pas\n");
    EXPECT_EQ(ReadFileList(listFile), QStringList({QStringLiteral("b\u00e4r.pas")}));

    // A first item that begins with U+FEFF (after the file's own mark) comes back as it was written.
    const QStringList marked{QStringLiteral("\uFEFFone.pas"), QStringLiteral("two.pas")};
    WriteFileList(listFile, marked);
    EXPECT_EQ(ReadFileList(listFile), marked);
    // In a list with LF line ends, an item that ends with CR still reads back with it.
    testsupport::WriteBytes(listFile, "a.pas\nb.pas\r\r\n");
    const QStringList withCr = ReadFileList(listFile);
    ASSERT_EQ(withCr, QStringList({QStringLiteral("a.pas"), QStringLiteral("b.pas\r")}));
    WriteFileList(listFile, withCr);
    EXPECT_EQ(ReadFileList(listFile), withCr);

    // A list file that cannot be read is the caller's error, naming the file.
    try {
        dialog.Execute(QString(), QString(), dir.path(), dir.filePath(QStringLiteral("missing.lst")), QString(),
                       QString(), true);
        ADD_FAILURE() << "no error";
    } catch (const EExtFileStreamError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("missing.lst"))) << e.Message().toStdString();
    }
}
