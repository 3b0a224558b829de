// SPDX-License-Identifier: MIT
// Replacing files: fresh temporaries beside the target, links at the suite's own names replaced
// and the user's links written through, backups, the version read, modes, stale temporaries.
#include "common/FileUtils.h"
#include "common/IniFile.h"

#include "TempFolderTest.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <unistd.h>
#include <functional>

using testsupport::ReadBytes;
using testsupport::WriteBytes;

namespace {

// Checks how AtomicFile::Replace, and the copy and ini writers, put new content in place of a
// file. The tests plant links, backups, read-only modes, leftovers and changes by others, then
// compare content, mode and the folder's listing with what should remain. TReplaceOptions selects
// the behaviour: whether links are followed, where the backup goes, whether read-only files are
// refused and which version of the file is expected. The hook that runs before the replacement is
// static state shared by all tests, so TearDown clears it even when a test stops early; its lambda
// refers to locals of that test.
class ReplaceTest : public TempFolderTest {
protected:
    void TearDown() override { AtomicFile::SetBeforeReplaceHook({}); }
    // A file outside the folder the writers work in, which a planted link points to.
    QString Outside() {
        // Writes the file anew at each call, so a round that removed it or wrote into it does not
        // affect the next one.
        const QString name = outside.filePath(QStringLiteral("victim"));
        WriteBytes(name, "victim");
        return name;
    }
    // True for a dangling link as well, since isSymLink looks at the link itself and not at its
    // target.
    static bool IsLink(const QString& name) { return QFileInfo(name).isSymLink(); }
    // A folder of its own, so what happens to the victim never appears in Entries().
    QTemporaryDir outside;
};

TEST_F(ReplaceTest, ALinkAtANameTheSuiteInventsIsReplacedNeverFollowed) {
    const QString source = Path(QStringLiteral("de.mo"));
    WriteBytes(source, "compiled");
    struct Case {
        const char* title;
        QString name;
        std::function<void(const QString& name)> write;
        QByteArray written;
    };
    TReplaceOptions own;
    // Following is the default, meant for links the user made; a writer that invents the name
    // itself has to switch it off.
    own.FollowLink = false;
    const Case cases[] = {
        {"replace", Path(QStringLiteral("a.tmp")), [&](const QString& n) { AtomicFile::Replace(n, "new", own); }, "new"},
        {"copy", Path(QStringLiteral("copy.mo")), [&](const QString& n) { CopyFileTS(source, n); }, "compiled"},
        {"merge record", Path(QStringLiteral("default.ini")),
         [](const QString& n) {
             IniFile ini(n);
             ini.WriteBool(QStringLiteral("ggmerge"), QStringLiteral("createbackup"), true);
             ini.UpdateFile(false);
         },
         "[ggmerge]\r\ncreatebackup=1\r\n"},
        {"backup", Path(QStringLiteral("t.~po")),
         [&](const QString& n) {
             // Written again in each round, because the round before left "new" in it and the
             // backup is expected to hold "old".
             WriteBytes(Path(QStringLiteral("t.po")), "old");
             TReplaceOptions backup;
             backup.BackupName = n;
             AtomicFile::Replace(Path(QStringLiteral("t.po")), "new", backup);
         },
         "old"},
    };
    for (const Case& c : cases) {
        // The dangling round catches a writer that follows the link: it would create the missing
        // victim, and the exists check below would find it.
        for (const bool dangling : {false, true}) {
            const QString victim = Outside();
            if (dangling) QFile::remove(victim);
            ASSERT_TRUE(QFile::link(victim, c.name));
            c.write(c.name);
            EXPECT_FALSE(IsLink(c.name)) << c.title;
            // The merge record keeps what it found in the file it read; what matters is what it wrote.
            EXPECT_TRUE(ReadBytes(c.name).startsWith(c.written)) << c.title;
            EXPECT_EQ(QFileInfo::exists(victim), !dangling) << c.title;
            if (!dangling) {
                EXPECT_EQ(ReadBytes(victim), "victim") << c.title;
            }
            // QFile::link fails when the name is taken, so the written file has to go before the
            // next round.
            QFile::remove(c.name);
        }
    }
}

TEST_F(ReplaceTest, TheUsersLinkIsWrittenThroughAndStays) {
    const QString victim = Outside();
    const QString link = Path(QStringLiteral("de.po"));
    ASSERT_TRUE(QFile::link(victim, link));
    // A mode unlike the usual default, so the check below shows that the new content took over the
    // mode of the link's target and not that of a fresh file.
    SetMode(victim, 0600);
    AtomicFile::Replace(link, "new");
    EXPECT_TRUE(IsLink(link));
    EXPECT_EQ(ReadBytes(victim), "new");
    EXPECT_EQ(Mode(victim), 0600u);
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("de.po")});
}

TEST_F(ReplaceTest, BackupModesAndReadOnlyFiles) {
    const QString file = Path(QStringLiteral("de.po"));
    const QString bak = Path(QStringLiteral("de.po.bak"));
    struct Case {
        unsigned mode;
        bool refuse;
        bool written;
    };
    // Read-only alone does not stop a replacement: 0444 without RefuseReadOnly is written, since a
    // rename needs rights on the folder and not on the file. With RefuseReadOnly a mode without
    // any write bit, 0444 or 0400, is refused.
    const Case cases[] = {{0600, true, true}, {0640, true, true}, {0444, false, true}, {0444, true, false}, {0400, true, false}};
    for (const Case& c : cases) {
        WriteBytes(file, "old");
        WriteBytes(bak, "older");
        SetMode(file, c.mode);
        TReplaceOptions options;
        options.BackupName = bak;
        options.RefuseReadOnly = c.refuse;
        try {
            AtomicFile::Replace(file, "new", options);
            EXPECT_TRUE(c.written) << c.mode;
        } catch (const EFileReadOnly& e) {
            EXPECT_FALSE(c.written) << c.mode;
            EXPECT_EQ(e.Message(), file + QStringLiteral(" is read-only; nothing was written"));
        }
        EXPECT_EQ(ReadBytes(file), c.written ? "new" : "old") << c.mode;
        // After a refusal the backup still holds "older": the mode has to be checked before the
        // backup is touched.
        EXPECT_EQ(ReadBytes(bak), c.written ? "old" : "older") << c.mode;
        // A replaced file keeps its mode, even 0444, although its content comes from a new
        // temporary.
        EXPECT_EQ(Mode(file), c.mode);
        EXPECT_EQ(Entries(), (QStringList{QStringLiteral("de.po"), QStringLiteral("de.po.bak")})) << c.mode;
        // Without the write bit the next round's WriteBytes could not open the file, unless root
        // runs the test.
        SetMode(file, 0644);
    }
}

TEST_F(ReplaceTest, AFileChangedAfterItWasReadIsNotReplaced) {
    const QString file = Path(QStringLiteral("de.po"));
    const QString bak = Path(QStringLiteral("de.po.bak"));
    struct Case {
        const char* title;
        std::function<void()> change;
        bool refused;
    };
    // A rename puts another inode under the name, while rewriting in place keeps the inode and
    // changes the content. Both have to be noticed, so comparing inodes alone would not do. A file
    // that vanished counts as changed too.
    const Case cases[] = {
        {"unchanged", [] {}, false},
        {"replaced by a rename",
         [&] {
             WriteBytes(Path(QStringLiteral("other")), "theirs");
             ASSERT_EQ(::rename(QFile::encodeName(Path(QStringLiteral("other"))).constData(),
                                QFile::encodeName(file).constData()),
                       0);
         },
         true},
        {"rewritten in place", [&] { WriteBytes(file, "theirs, longer"); }, true},
        {"deleted", [&] { QFile::remove(file); }, true},
    };
    for (const Case& c : cases) {
        WriteBytes(file, "read");
        // Starts without a backup, so one found after a refusal was made by that refused call.
        QFile::remove(bak);
        TReplaceOptions options;
        // The stamp stands for the version the caller read; Replace compares it with what it finds
        // at the end.
        options.Expected = platform::StampOf(file);
        options.BackupName = bak;
        // The other program writes between the read and the replace.
        AtomicFile::SetBeforeReplaceHook([&](const QString& target) {
            EXPECT_EQ(target, file);
            // The temporary carries the writer's process id.
            const QString prefix = QStringLiteral(".de.po.%1.").arg(::getpid());
            EXPECT_TRUE(Entries().filter(prefix).size() == 1) << Entries().join(u' ').toStdString();
            c.change();
        });
        try {
            AtomicFile::Replace(file, "mine", options);
            EXPECT_FALSE(c.refused) << c.title;
            EXPECT_EQ(ReadBytes(file), "mine");
            EXPECT_EQ(ReadBytes(bak), "read");
        } catch (const EFileChanged& e) {
            EXPECT_TRUE(c.refused) << c.title;
            EXPECT_EQ(e.Message(), file + QStringLiteral(" was changed by another program meanwhile; nothing was written"));
            // For the deleted case the file must not come back with our content; otherwise the
            // other program's text has to be still there.
            EXPECT_TRUE(!QFile::exists(file) || ReadBytes(file) != "mine");
            EXPECT_FALSE(QFile::exists(bak)) << c.title;
        }
        // The lambda holds a reference to this round's case, so it is taken out before the next
        // round starts.
        AtomicFile::SetBeforeReplaceHook({});
        // Nothing but the file itself and its backup.
        for (const QString& name : Entries())
            EXPECT_TRUE(name == QLatin1String("de.po") || name == QLatin1String("de.po.bak")) << c.title << name.toStdString();
    }
}

TEST_F(ReplaceTest, StaleTemporariesOfEndedProcessesGo) {
    // A process that told its id and ended.
    QProcess probe;
    // $$ is the shell's own process id, and waitForFinished makes sure that it has ended. The
    // system may give the number to a new process, hence the assertion below.
    probe.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("echo $$")});
    ASSERT_TRUE(probe.waitForFinished());
    const QString deadPid = QString::fromLatin1(probe.readAllStandardOutput()).trimmed();
    ASSERT_FALSE(platform::ProcessRuns(deadPid.toLongLong()));
    const QString file = Path(QStringLiteral("de.po"));
    WriteBytes(file, "old");
    // The pattern is a dot, the target's name, the writer's process id, eight hex digits and .tmp.
    // The names that follow each differ from it in one point.
    const QString stale = QStringLiteral(".de.po.%1.1a2b3c4d.tmp").arg(deadPid);
    const QString running = QStringLiteral(".de.po.1.1a2b3c4d.tmp");         // process 1 runs
    const QString otherTarget = QStringLiteral(".fr.po.%1.1a2b3c4d.tmp").arg(deadPid);
    const QString usersOwn = QStringLiteral(".de.po.notes.tmp");
    // What a program that wrote into a temporary left beside it (msgfmt's own temporary).
    const QString toolsOwn = QStringLiteral(".de.po.%1.1a2b3c4d.tmp.Xq9ZrT").arg(deadPid);
    for (const QString& name : {stale, running, otherTarget, usersOwn, toolsOwn}) WriteBytes(Path(name), "x");
    const QString victim = Outside();
    // A leftover may itself be a link. The cleanup has to remove the link and leave the file it
    // points to.
    const QString staleLink = QStringLiteral(".de.po.%1.00000001.tmp").arg(deadPid);
    ASSERT_TRUE(QFile::link(victim, Path(staleLink)));
    AtomicFile::Replace(file, "new");
    // The stale file, the tool's leftover behind it and the stale link are gone. What stays
    // belongs to a running process, to another target or to the user, whose "notes" is no process
    // id.
    EXPECT_EQ(Entries(), (QStringList{running, usersOwn, otherTarget, QStringLiteral("de.po")}));
    EXPECT_EQ(ReadBytes(victim), "victim");
}

TEST_F(ReplaceTest, AFolderIsNeverReplaced) {
    const QString folder = Path(QStringLiteral("out.txt"));
    // The subfolder makes a loss visible: a folder removed and created again would lack it.
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/inside")));
    try {
        AtomicFile::Replace(folder, "text");
        FAIL() << "a folder was replaced";
    } catch (const EExtFileStreamError& e) {
        EXPECT_EQ(e.ErrorCode(), EISDIR);
        EXPECT_TRUE(e.Message().contains(folder));
    }
    EXPECT_TRUE(QFileInfo(folder + QStringLiteral("/inside")).isDir());
    // The refused call leaves no temporary beside the folder either.
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("out.txt")});
}

}  // namespace
