// SPDX-License-Identifier: MIT
// The directory dialog: sizes, deleting trees, the history, and the window driven offscreen.
#include "TestSupport.h"
#include "common/IniFile.h"
#include "dialogs/ModalRunner.h"
#include "dialogs/MsgDialogs.h"
#include "dialogs/SelectDlg.h"
#include "common/Translate.h"
#include "dialogs/ShellDirDlg.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QFileDialog>
#include <QDeadlineTimer>
#include <QDir>
#include <QThread>
#include <functional>
#include <QFile>
#include <QFileSystemModel>
#include <QSortFilterProxyModel>
#include <QStandardPaths>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeView>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// Checks the directory dialog and its helpers against real files in temporary folders. Modal
// windows are driven by a TScriptedModal that must exist before Execute is called: its function
// receives the open dialog, acts on it and returns the result, while TScriptedAnswers records the
// message boxes. A script also receives dialogs opened from within the first one, so the deletion
// tests tell them apart by type. The helpers here create files, make one undeletable and wait for
// folder contents that are read in the background.
void MakeFile(const QString& name) {
    QDir().mkpath(QFileInfo(name).absolutePath());
    testsupport::WriteBytes(name, "x");
}

// Makes File impossible to delete: its folder loses the write bit, or, for a user whom
// permissions do not stop, the file becomes immutable. False when neither is possible here.
bool Lock(const QString& file, bool on) {
    // Deleting a file needs write permission on its folder and not on the file itself. Root passes
    // such checks, so it takes the immutable flag below.
    if (geteuid() != 0) {
        const QString folder = QFileInfo(file).absolutePath();
        // The owner keeps read and execute in both states, so the folder can still be listed and
        // entered while it is locked. The call replaces the whole set of permissions, including
        // those of group and others.
        return QFile::setPermissions(folder, on ? QFile::ReadOwner | QFile::ExeOwner
                                                : QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const int fd = ::open(QFile::encodeName(file).constData(), O_RDONLY);
    if (fd < 0) return false;
    // The present flags are read first so that only the immutable one changes and the file's
    // others are written back as they were.
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    // If reading failed, flags holds nothing useful, and the && keeps it from being written.
    ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(fd);
    return ok;
}

// Processes events until Condition holds; false when it never does (the folder is never read).
bool Eventually(const std::function<bool()>& condition) {
    // The limit of 20 seconds applies only while the condition fails; one that already holds
    // returns at once.
    QDeadlineTimer deadline(20000);
    while (!condition()) {
        if (deadline.hasExpired()) return false;
        // The file system model delivers its results through the event loop, so waiting without
        // processing events would never see them.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // The short sleep keeps the loop from taking a whole processor while the folder is being
        // read.
        QThread::msleep(5);
    }
    return true;
}

// Some calls to Execute hand the folder back with a closing slash, while the tree and the history
// hold it without one.
QString Trailing(const QString& dir) {
    return dir + u'/';
}

}  // namespace

// Values get three significant digits: 1.00, 10.0, 150. GiB stays the unit even for 2000, which is
// shown with two decimals. The first flag counts in steps of 1000 with kB and MB, and the second
// drops a fraction that is practically zero, so 3.00 GiB becomes 3 GiB but 10.5 KiB stays.
TEST(ShellDir, SizeToStrShowsReadableSizes) {
    struct Case {
        qint64 bytes;
        bool base1000, drop;
        const char* text;
    };
    // The cases multiply before they divide, so halves stay exact in integers: GiB * 11 / 2 is 5.5
    // GiB.
    const qint64 KiB = 1024, MiB = KiB * KiB, GiB = MiB * KiB;
    const Case cases[] = {
        {0, false, false, "0 B"},
        {512, false, false, "512 B"},
        {1023, false, false, "1023 B"},
        {KiB, false, false, "1.00 KiB"},
        {KiB * 10, false, false, "10.0 KiB"},
        {KiB * 999, false, false, "999 KiB"},
        {MiB, false, false, "1.00 MiB"},
        {MiB * 150, false, false, "150 MiB"},
        {GiB * 11 / 2, false, false, "5.50 GiB"},
        {GiB * 2000, false, false, "2000.00 GiB"},
        {1000, true, false, "1.00 kB"},
        {999, true, false, "999 B"},
        {1500000, true, false, "1.50 MB"},
        {KiB, false, true, "1 KiB"},
        {1029, false, true, "1 KiB"},       // 1.0049 is within 0.01 of 1
        {KiB * 21 / 2, false, true, "10.5 KiB"},
        {GiB * 3, false, true, "3 GiB"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SizeToStr(c.bytes, c.base1000, c.drop), QString::fromLatin1(c.text)) << c.bytes;
    // The decimal separator is the interface language's, whatever the system's locale is.
    translate::UseLanguage(QStringLiteral("de"));
    EXPECT_EQ(SizeToStr(GiB * 11 / 2), QStringLiteral("5,50 GiB"));
    EXPECT_EQ(SizeToStr(GiB * 2000), QStringLiteral("2000,00 GiB")) << "no group separator";
    translate::UseLanguage(QStringLiteral("en"));
    EXPECT_EQ(SizeToStr(GiB * 11 / 2), QStringLiteral("5.50 GiB"));
    QTemporaryDir dir;
    // The sizes depend on the machine, so only the fixed words are compared. They are English
    // because the language was set just above.
    EXPECT_TRUE(FreeSpaceText(dir.path()).contains(QStringLiteral(" free of ")));
}

// The tree mixes plain files, a hidden folder, nested empty folders and two links that lead
// outside. One locked file must not stop the rest from being deleted, and the folders above it
// have to stay.
TEST(ShellDir, DeleteTreeKeepsWhatHoldsALockedFileAndNeverFollowsLinks) {
    QTemporaryDir tmp, outside;
    const QString base = tmp.filePath(QStringLiteral("base"));
    MakeFile(base + QStringLiteral("/a/x.txt"));
    MakeFile(base + QStringLiteral("/a/locked/y.txt"));
    MakeFile(base + QStringLiteral("/.hidden/z"));
    QDir().mkpath(base + QStringLiteral("/b/c"));
    MakeFile(outside.filePath(QStringLiteral("keep/k.txt")));
    ASSERT_TRUE(QFile::link(outside.filePath(QStringLiteral("keep")), base + QStringLiteral("/dirlink")));
    ASSERT_TRUE(QFile::link(outside.filePath(QStringLiteral("keep/k.txt")), base + QStringLiteral("/b/filelink")));
    const QString locked = base + QStringLiteral("/a/locked/y.txt");
    // The test is skipped when the file can't be locked, because the error counts below would then
    // not come about.
    if (!Lock(locked, true)) GTEST_SKIP() << "no way to lock a file on this file system";
    // The permissions are noted before the deletion, to show that a folder that has to stay comes
    // out of it with the same ones.
    const auto permissionsBefore = QFileInfo(base + QStringLiteral("/a")).permissions();

    TDeleteCount count;
    DeleteTree(base, QString(), true, count);
    // The lock is lifted right after the call, since the second DeleteTree and the removal of the
    // temporary folder both need the file to be deletable.
    Lock(locked, false);

    EXPECT_TRUE(QFileInfo::exists(locked));
    EXPECT_FALSE(QFileInfo::exists(base + QStringLiteral("/a/x.txt")));
    EXPECT_FALSE(QFileInfo::exists(base + QStringLiteral("/b")));
    EXPECT_FALSE(QFileInfo::exists(base + QStringLiteral("/.hidden")));
    // exists() follows a link and would answer for its target, so isSymLink() is asked whether the
    // link itself is gone.
    EXPECT_FALSE(QFileInfo(base + QStringLiteral("/dirlink")).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(outside.filePath(QStringLiteral("keep/k.txt"))));
    EXPECT_EQ(QFileInfo(base + QStringLiteral("/a")).permissions(), permissionsBefore);
    // y.txt, then a and base, which are not empty.
    EXPECT_EQ(count.Errors, 3);
    // Links found inside the tree count as files, even the one that leads to a folder.
    EXPECT_EQ(count.Files, 4);    // x.txt, z, dirlink, filelink
    EXPECT_EQ(count.Folders, 3);  // .hidden, b/c, b

    // Without the lock everything goes; DeleteTop false keeps the top folder.
    TDeleteCount rest;
    // Only a/locked/y.txt and the folders above it are left for this second pass.
    DeleteTree(base, QString(), false, rest);
    EXPECT_EQ(rest.Errors, 0);
    EXPECT_TRUE(QDir(base).isEmpty());
    EXPECT_TRUE(QFileInfo(base).isDir());
}

// Here the link itself is the folder passed in. Its target must survive in both modes, and only
// DeleteTop decides whether the link goes.
TEST(ShellDir, DeleteTreeOnALinkToAFolderDeletesTheLinkOnly) {
    QTemporaryDir tmp, outside;
    MakeFile(outside.filePath(QStringLiteral("keep/k.txt")));
    const QString link = tmp.filePath(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(outside.filePath(QStringLiteral("keep")), link));
    // Without DeleteTop the chosen folder stays, and so does a link chosen as the folder.
    TDeleteCount kept;
    DeleteTree(link, QString(), false, kept);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    TDeleteCount count;
    DeleteTree(link, QString(), true, count);
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(outside.filePath(QStringLiteral("keep/k.txt"))));
    // A link given as the top folder has a counter of its own, unlike links inside a tree, which
    // count as files.
    EXPECT_EQ(count.Links, 1);
    EXPECT_EQ(count.Files + count.Folders + count.Errors, 0);
}

// New entries go to the front. Sixteen additions, /p/0 to /p/15, push out the oldest, so /p/1 is
// last. Adding /P/7 finds /p/7 regardless of letter case and replaces it at the front, so the
// length stays 15.
TEST(ShellDir, HistoryKeepsFifteenAndTakesNewLetterCase) {
    TShellDirDialog dialog;
    for (int i = 0; i < 16; ++i) dialog.AddToDirList(QStringLiteral("/p/%1").arg(i));
    ASSERT_EQ(dialog.DirList.size(), 15);
    EXPECT_EQ(dialog.DirList.first(), QStringLiteral("/p/15"));
    EXPECT_EQ(dialog.DirList.last(), QStringLiteral("/p/1"));
    dialog.AddToDirList(QStringLiteral("/P/7"));
    EXPECT_EQ(dialog.DirList.first(), QStringLiteral("/P/7"));
    EXPECT_EQ(dialog.DirList.size(), 15);
    // This count compares letter case, so 0 proves that the old spelling is gone and not merely
    // moved.
    EXPECT_EQ(dialog.DirList.count(QStringLiteral("/p/7")), 0);
    EXPECT_EQ(dialog.cbxSelectedDir->count(), 15);
}

// The start folder comes from the directory passed in, or from the home folder when that is empty.
// With neither, the desktop is the root, nothing is selected and OK is disabled. A directory that
// doesn't exist leads to the personal folder, and a closing slash is removed for the selection.
TEST(ShellDir, StartFolders) {
    QTemporaryDir tmp;
    TShellDirDialog dialog;
    struct Case {
        QString dir, home;
        TRootFolder root;
        QString selected;
    };
    const Case cases[] = {
        {QString(), QString(), TRootFolder::rfDesktop, QString()},
        {tmp.filePath(QStringLiteral("gone")), QString(), TRootFolder::rfMyComputer,
         RootFolderPath(TRootFolder::rfPersonal)},
        {QString(), tmp.path(), TRootFolder::rfMyComputer, tmp.path()},
        {Trailing(tmp.path()), QString(), TRootFolder::rfMyComputer, tmp.path()},
    };
    for (const Case& c : cases) {
        TScriptedModal script([&c](QDialog& d) {
            auto& s = static_cast<TShellDirDialog&>(d);
            EXPECT_EQ(s.Root(), c.root) << c.dir.toStdString();
            EXPECT_EQ(s.TreePath(), c.selected) << c.dir.toStdString();
            EXPECT_EQ(s.btbOK->isEnabled(), !c.selected.isEmpty());
            // isVisibleTo() tells whether the button would show with its dialog, so it works
            // without the window being on screen.
            EXPECT_EQ(s.spbHome->isVisibleTo(&s), !c.home.isEmpty());
            d.reject();
            return d.result();
        });
        // Execute takes the directory by reference, so it gets a copy that can be compared with
        // the case afterwards.
        QString dir = c.dir;
        EXPECT_FALSE(dialog.Execute(QStringLiteral("t"), false, false, false, c.home, dir));
        EXPECT_EQ(dir, c.dir);  // unchanged on Cancel
    }
}

TEST(ShellDir, TypingAPathKeepsTheFieldAndEnterConfirmsOnlyAFolder) {
    QTemporaryDir tmp;
    const QString target = tmp.filePath(QStringLiteral("src/units"));
    QDir().mkpath(target);
    TShellDirDialog dialog;
    QString dir = tmp.path();
    TScriptedModal script([&](QDialog& d) {
        auto& s = static_cast<TShellDirDialog&>(d);
        // The window is shown explicitly because the checks below use isVisible() to see whether
        // Enter closed it.
        s.show();
        QLineEdit* edit = s.cbxSelectedDir->lineEdit();
        edit->clear();
        // No folder is called src/un, so the tree stops at src, the nearest parent that exists,
        // while the typed text stays as it is.
        QTest::keyClicks(edit, tmp.filePath(QStringLiteral("src/un")));
        EXPECT_EQ(edit->text(), tmp.filePath(QStringLiteral("src/un")));  // not rewritten
        EXPECT_EQ(s.TreePath(), tmp.filePath(QStringLiteral("src")));      // the tree follows what exists
        EXPECT_FALSE(s.btbOK->isEnabled());
        QTest::keyClick(edit, Qt::Key_Return);  // nothing to confirm yet
        EXPECT_TRUE(s.isVisible());
        // These letters complete the path to src/units, which exists, so the tree moves there and
        // OK becomes available.
        QTest::keyClicks(edit, QStringLiteral("its"));
        EXPECT_EQ(s.TreePath(), target);
        EXPECT_TRUE(s.btbOK->isEnabled());
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_FALSE(s.isVisible());
        return s.result();
    });
    ASSERT_TRUE(dialog.Execute(QStringLiteral("t"), false, true, false, QString(), dir));
    EXPECT_EQ(dir, Trailing(target));
    // value(0) gives an empty string for an empty history, so a missing entry fails the comparison
    // instead of reading outside the list.
    EXPECT_EQ(dialog.DirList.value(0), target);
}

TEST(ShellDir, DeleteRemovesTheFolderNamedInTheQuestion) {
    QTemporaryDir tmp;
    const QString parent = tmp.filePath(QStringLiteral("parent"));
    const QString victim = parent + QStringLiteral("/victim");
    MakeFile(victim + QStringLiteral("/f.txt"));
    MakeFile(parent + QStringLiteral("/sibling.txt"));
    TShellDirDialog dialog;
    TScriptedAnswers answers;
    QString dir = victim;
    // This function runs twice, nested: pmiDeleteClick opens the question while the directory
    // dialog's run is still active. The cast at the top picks out the inner run.
    TScriptedModal script([&](QDialog& d) {
        if (auto* select = qobject_cast<TSelectDialog*>(&d)) {
            EXPECT_EQ(select->stCaption->text(), QStringLiteral("Delete \"%1\"").arg(victim));
            QTest::mouseClick(select->Buttons[0], Qt::LeftButton);  // Definitely
            return select->result();
        }
        auto& s = static_cast<TShellDirDialog&>(d);
        EXPECT_EQ(s.TreePath(), victim);
        s.pmiDeleteClick();
        // The selected folder no longer exists, so the tree has moved to its parent.
        EXPECT_EQ(s.TreePath(), parent);
        s.reject();
        return s.result();
    });
    dialog.Execute(QStringLiteral("t"), false, false, false, QString(), dir);
    EXPECT_FALSE(QFileInfo::exists(victim));
    EXPECT_TRUE(QFileInfo::exists(parent + QStringLiteral("/sibling.txt")));
    ASSERT_EQ(answers.Questions().size(), 1);
    // The count includes the chosen folder itself: victim is the one directory and f.txt the one
    // file.
    EXPECT_EQ(answers.Questions()[0].Text, QStringLiteral("1 directories with 1 files deleted!"));
}

TEST(ShellDir, HomeLinksAndSettings) {
    QTemporaryDir tmp;
    const QString real = tmp.filePath(QStringLiteral("real"));
    QDir().mkpath(real);
    ASSERT_TRUE(QFile::link(real, tmp.filePath(QStringLiteral("link"))));
    // A link is resolved to its target, and a plain folder comes back unchanged.
    EXPECT_EQ(ShownFolder(tmp.filePath(QStringLiteral("link"))), real);
    EXPECT_EQ(ShownFolder(real), real);

    const QString ini = tmp.filePath(QStringLiteral("w.ini"));
    testsupport::WriteBytes(ini, "[Dir]\nHistory0=/a\nHistory1=/b\nTop=0\nFileview=1\n");
    TShellDirDialog dialog;
    // The dialog keeps the file and section given here, and its state is written back to them, as
    // the checks at the end show.
    dialog.LoadFromIni(ini, QStringLiteral("Dir"));
    EXPECT_EQ(dialog.DirList, QStringList({"/a", "/b"}));
    EXPECT_TRUE(dialog.cbxFiles->isChecked());

    // The current directory belongs to the whole process, so it is noted to show that running the
    // dialog leaves it alone.
    const QString cwd = QDir::currentPath();
    const QString gone = tmp.filePath(QStringLiteral("gone"));
    TScriptedAnswers answers;
    QString dir = tmp.filePath(QStringLiteral("link"));
    TScriptedModal script([&](QDialog& d) {
        auto& s = static_cast<TShellDirDialog&>(d);
        EXPECT_EQ(s.cbxSelectedDir->currentText(), real);  // the link shows its target
        // The missing folder is put into the history first, so that the click on home can be seen
        // to take it out again besides reporting it.
        s.AddToDirList(gone);
        s.spbHomeClick();  // the default folder is gone
        EXPECT_FALSE(s.DirList.contains(gone));
        // The default folder is replaced while the dialog is open, so the same click now finds an
        // existing one.
        s.FDefaultDir = real;
        s.spbHomeClick();
        EXPECT_EQ(s.TreePath(), real);
        QTest::mouseClick(s.btbOK, Qt::LeftButton);
        return s.result();
    });
    ASSERT_TRUE(dialog.Execute(QStringLiteral("t"), false, true, false, gone, dir));
    EXPECT_EQ(dir, Trailing(real));
    EXPECT_EQ(QDir::currentPath(), cwd);
    ASSERT_EQ(answers.Questions().size(), 1);
    EXPECT_EQ(answers.Questions()[0].Text, QStringLiteral("Directory not found:\r\n%1!").arg(gone));

    // The file is read while the dialog still exists, so the settings can't have waited for its
    // destructor. The confirmed folder moved /a from first to second place, and DirWidth is new,
    // as the file written above did not have it.
    const IniFile saved(ini);
    EXPECT_EQ(saved.ReadString(QStringLiteral("Dir"), QStringLiteral("History0"), QString()), real);
    EXPECT_EQ(saved.ReadString(QStringLiteral("Dir"), QStringLiteral("History1"), QString()), QStringLiteral("/a"));
    EXPECT_TRUE(saved.ReadBool(QStringLiteral("Dir"), QStringLiteral("Fileview"), false));
    EXPECT_TRUE(saved.ValueExists(QStringLiteral("Dir"), QStringLiteral("DirWidth")));
}

TEST(ShellDir, HiddenFoldersAndZipFilesAsAsked) {
    QTemporaryDir tmp;
    QDir().mkpath(tmp.filePath(QStringLiteral("visible")));
    QDir().mkpath(tmp.filePath(QStringLiteral(".hidden")));
    MakeFile(tmp.filePath(QStringLiteral("unit.pas")));
    MakeFile(tmp.filePath(QStringLiteral("pack.zip")));
    struct Case {
        bool hidden, zipAsFiles;
        int folders;
        QStringList files;
    };
    const Case cases[] = {
        {false, false, 1, {"unit.pas"}},
        {true, true, 2, {"pack.zip", "unit.pas"}},
    };
    for (const Case& c : cases) {
        // Each case gets a new dialog, so no model keeps the folder contents of the case before.
        TShellDirDialog dialog;
        dialog.cbxFiles->setChecked(true);
        QString dir = tmp.path();
        TScriptedModal script([&](QDialog& d) {
            auto& s = static_cast<TShellDirDialog&>(d);
            auto* tree = qobject_cast<QFileSystemModel*>(s.ShellTreeView->model());
            auto* list = qobject_cast<QSortFilterProxyModel*>(s.ShellListView->model());
            // ASSERT macros return without a value and so can't be used in a function that returns
            // int. The failure is added by hand and the script left before a null model is used.
            if (!tree || !list) {
                ADD_FAILURE() << "models";
                // The casts give all return statements the type int, which a lambda without a
                // declared return type needs.
                return int(QDialog::Rejected);
            }
            // Both models read the folder in the background: wait until it is read.
            const QModelIndex folder = s.ShellTreeView->currentIndex();
            EXPECT_TRUE(Eventually([&] { return tree->rowCount(folder) == c.folders; })) << c.hidden;
            // The list's root is compared by name before its rows are counted, since a matching
            // number of rows in some other folder would prove nothing.
            EXPECT_TRUE(Eventually([&] {
                return s.ShellListView->rootIndex().data().toString() == QFileInfo(tmp.path()).fileName() &&
                       list->rowCount(s.ShellListView->rootIndex()) == c.files.size();
            })) << c.zipAsFiles;
            // The root is asked for again after the wait, because an index taken before the model
            // changed may no longer be valid.
            const QModelIndex root = s.ShellListView->rootIndex();
            QStringList files;
            for (int row = 0; row < list->rowCount(root); ++row) files << list->index(row, 0, root).data().toString();
            // Sorting makes the comparison independent of the order in which the view lists the
            // files.
            files.sort();
            EXPECT_EQ(files, c.files);
            return int(QDialog::Rejected);
        });
        dialog.Execute(QStringLiteral("t"), c.hidden, true, c.zipAsFiles, QString(), dir);
    }
}

TEST(ShellDir, DeleteToTheTrash) {
    QTemporaryDir tmp;
    const QString victim = tmp.filePath(QStringLiteral("old"));
    MakeFile(victim + QStringLiteral("/f.txt"));
    TShellDirDialog dialog;
    TScriptedAnswers answers;
    QString dir = victim;
    TScriptedModal script([&](QDialog& d) {
        if (auto* select = qobject_cast<TSelectDialog*>(&d)) {
            QTest::mouseClick(select->Buttons[1], Qt::LeftButton);  // To recycle bin
            return select->result();
        }
        static_cast<TShellDirDialog&>(d).pmiDeleteClick();
        return int(QDialog::Rejected);
    });
    dialog.Execute(QStringLiteral("t"), false, false, false, QString(), dir);
    EXPECT_FALSE(QFileInfo::exists(victim));
    // This is where the freedesktop trash keeps its files. The folder is moved there as a whole,
    // so f.txt is still inside it under the same name.
    const QString trashed = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                            QStringLiteral("/Trash/files/old/f.txt");
    EXPECT_TRUE(QFileInfo::exists(trashed)) << trashed.toStdString();
    ASSERT_EQ(answers.Questions().size(), 1);
    EXPECT_EQ(answers.Questions()[0].Text, QStringLiteral("%1 moved to Recycle Bin!").arg(victim));
}

// A file dialog's completion pop-up, still open when the dialog ends, closes with it.
TEST(ModalRunner, CompletionPopupClosesWithItsDialog) {
    QTemporaryDir dir;
    // Both names start with "al", so the completer has something to offer for the prefix set
    // below.
    QFile(dir.filePath(QStringLiteral("alpha.po"))).open(QIODevice::WriteOnly);
    QFile(dir.filePath(QStringLiteral("alpine.po"))).open(QIODevice::WriteOnly);
    QFileDialog dialog(nullptr, QString(), dir.path());
    // A native file dialog would have no Qt completer to find among its children.
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    // The pointer stays null if the script ends early, which the check after RunModal reports.
    QWidget* popup = nullptr;
    TScriptedModal script([&](QDialog& d) {
        d.show();
        auto* completer = d.findChild<QCompleter*>();
        if (!completer) return int(QDialog::Rejected);
        completer->setCompletionPrefix(QStringLiteral("al"));
        completer->complete();
        popup = completer->popup();
        // The dialog ends here while its pop-up is still open.
        d.reject();
        return d.result();
    });
    RunModal(dialog);
    ASSERT_NE(popup, nullptr);
    // The dialog object still exists at this point, so the pop-up it holds can still be asked.
    EXPECT_FALSE(popup->isVisible());
}
