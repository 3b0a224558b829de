// SPDX-License-Identifier: MIT
#include "common/FileUtils.h"

#include "FileSizeLimit.h"
#include "TempFolderTest.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <cstdio>
#include <QFile>

#include <unistd.h>
#include <cerrno>

using testsupport::ReadBytes;
using testsupport::WriteBytes;

namespace {

using FileUtilsTest = TempFolderTest;

// Exercises the stream class, the BOM test, the file times and the copying against real files in a
// temporary folder. A test writes its input with WriteBytes, makes the call and then judges the
// result by reading back content, mode, time or the folder's listing. Opening and copying report
// failure by exceptions that carry an errno value and a message, while reads, writes and time
// setting return the number. That is why the throwing calls sit in a try block with FAIL() behind
// them: without it a call that wrongly succeeds would pass unnoticed.
TEST_F(FileUtilsTest, StreamOpenFailuresNameTheFileAndTheCode) {
    const QString missing = Path(QStringLiteral("missing.txt"));
    try {
        TExtFileStream f(missing, FileMode::OpenRead);
        FAIL() << "opened a missing file";
    } catch (const EExtFileStreamError& e) {
        EXPECT_EQ(e.ErrorCode(), ENOENT);
        EXPECT_EQ(e.Message(), QStringLiteral("Cannot open file \"") + missing +
                                   QStringLiteral("\". No such file or directory (0x00000002)"));
    }
    // Create makes the file but not the folders on the way to it, so the missing folder shows up
    // as ENOENT here too. The different start of the message tells which of the two operations
    // failed.
    try {
        TExtFileStream f(Path(QStringLiteral("no/such/dir.txt")), FileMode::Create);
        FAIL() << "created a file in a missing folder";
    } catch (const EExtFileStreamError& e) {
        EXPECT_EQ(e.ErrorCode(), ENOENT);
        EXPECT_TRUE(e.Message().startsWith(u"Cannot create file \"")) << e.what();
    }
    try {
        // open(2) accepts a folder for plain reading on Linux, so EISDIR cannot come from that
        // call alone; the constructor has to report it before anyone reads.
        TExtFileStream f(tmp.path(), FileMode::OpenRead);
        FAIL() << "opened a folder as a file";
    } catch (const EExtFileStreamError& e) {
        EXPECT_EQ(e.ErrorCode(), EISDIR);
    }
    // A file whose name is not UTF-8, by the name the system's listing gave for it.
    const QByteArray odd = QFile::encodeName(tmp.path()) + "/caf\xE9.po";
    // The file gets its odd name through std::rename on raw bytes, because a QString cannot carry
    // it: with UTF-8 file names the lone byte E9 decodes to a replacement character, and encoding
    // that gives other bytes.
    WriteBytes(QFile::decodeName(QFile::encodeName(tmp.path()) + "/plain.po"), "x");
    ASSERT_EQ(std::rename((QFile::encodeName(tmp.path()) + "/plain.po").constData(), odd.constData()), 0);
    try {
        ReadFileBytes(QFile::decodeName(odd));
        FAIL() << "read under another name";
    } catch (const EExtFileStreamError& e) {
        EXPECT_EQ(e.Message(), QFile::decodeName(odd) + QStringLiteral(" is not a valid UTF-8 file name"));
    }
    // A FIFO or a device is refused at once, never waited on or read without end.
    const QString fifo = Path(QStringLiteral("fifo"));
    // Opening a FIFO for reading normally blocks until a writer comes, and /dev/zero never reaches
    // an end. If the refusal is lost, this test hangs or eats memory instead of failing.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    for (const QString& name : {fifo, QStringLiteral("/dev/zero")}) {
        try {
            ReadFileBytes(name);
            FAIL() << "read " << name.toStdString();
        } catch (const EFileNotRegular& e) {
            EXPECT_EQ(e.Message(), name + QStringLiteral(" is not a regular file"));
        }
    }
}

TEST_F(FileUtilsTest, StreamCreatesReplacesAndReads) {
    const QString name = Path(QStringLiteral("s.bin"));
    WriteBytes(name, "old content that is longer");
    {
        // The block closes the stream before ReadBytes looks at the file. The old content has 26
        // bytes, so a Create that did not truncate would leave "new" followed by 23 old ones.
        TExtFileStream f(name, FileMode::Create);
        qint64 written = 0;
        EXPECT_EQ(f.Write("new", 3, written), 0);
        EXPECT_EQ(written, 3);
    }
    EXPECT_EQ(ReadBytes(name), "new");
    TExtFileStream f(name, FileMode::OpenRead | FileMode::ShareDenyWrite);
    EXPECT_EQ(f.Size(), 3);
    // The buffer is larger than the file on purpose: 8 bytes asked, 3 there. A short read counts
    // as success, and only got tells how much of the buffer is filled.
    char buffer[8] = {};
    qint64 got = 0;
    EXPECT_EQ(f.Read(buffer, sizeof buffer, got), 0);
    EXPECT_EQ(got, 3);
    qint64 written = 0;
    EXPECT_NE(f.Write("x", 1, written), 0) << "a stream opened for reading wrote";
    EXPECT_EQ(written, 0);
}

TEST_F(FileUtilsTest, HasUtf8Bom) {
    // The result has three kinds: -1 for a BOM, 0 for none and a positive errno value when the
    // file cannot be read. Used as a plain condition it would take a missing file (ENOENT, 2) for
    // one with a BOM.
    struct Case {
        const char* name;
        QByteArray content;
        int expected;
    };
    // Two of the three BOM bytes, or no bytes at all, count as no BOM and not as a read error. A
    // text put behind \xBF must not start with a hex digit, or the escape would swallow it.
    const Case cases[] = {
        {"bom.txt", "\xEF\xBB\xBFtext", -1},
        {"plain.txt", "text", 0},
        {"short.txt", "\xEF\xBB", 0},
        {"empty.txt", "", 0},
    };
    for (const Case& c : cases) {
        WriteBytes(Path(QString::fromUtf8(c.name)), c.content);
        EXPECT_EQ(HasUtf8Bom(Path(QString::fromUtf8(c.name))), c.expected) << c.name;
    }
    EXPECT_EQ(HasUtf8Bom(Path(QStringLiteral("missing.txt"))), ENOENT);
}

TEST_F(FileUtilsTest, FileTimesInUtc) {
    const QString name = Path(QStringLiteral("t.txt"));
    WriteBytes(name, "x");
    EXPECT_FALSE(GetFileDateTime(Path(QStringLiteral("missing"))).isValid());

    // The 890 milliseconds make a time cut to whole seconds fail the comparison.
    const QDateTime stamp(QDate(2021, 3, 4), QTime(5, 6, 7, 890), Qt::UTC);
    EXPECT_EQ(SetFileDateTime(name, stamp, false), 0);
    EXPECT_EQ(GetFileDateTime(name), stamp);
    // QDateTime compares moments, so the same instant given in local time would pass the line
    // above; the time spec needs its own check.
    EXPECT_EQ(GetFileDateTime(name).timeSpec(), Qt::UTC);

    // A link reports the time of its target.
    const QString link = Path(QStringLiteral("link"));
    ASSERT_TRUE(QFile::link(name, link));
    EXPECT_EQ(GetFileDateTime(link), stamp);

    // Check replaces a time far in the future, and only that.
    const QDateTime future = QDateTime::currentDateTimeUtc().addDays(3);
    EXPECT_EQ(SetFileDateTime(name, future, true), 0);
    // With the check on, the call still returns 0 but stores another time. The bound of one day
    // below the wanted time keeps the test free of the exact replacement and of the clock moving
    // on.
    EXPECT_LT(GetFileDateTime(name), future.addDays(-1));
    EXPECT_EQ(SetFileDateTime(name, future, false), 0);
    EXPECT_EQ(GetFileDateTime(name), future);

    EXPECT_EQ(SetFileDateTime(Path(QStringLiteral("missing")), stamp, false), ENOENT);
    // The file exists here, so EINVAL can only come from the invalid date.
    EXPECT_EQ(SetFileDateTime(name, QDateTime(), false), EINVAL);
}

TEST_F(FileUtilsTest, CopyKeepsSourceTimeAndPermissionsAndRefusesAReadOnlyTarget) {
    const QString source = Path(QStringLiteral("de.mo"));
    const QString dest = Path(QStringLiteral("copy.mo"));
    // With a buffer of 65536 bytes this is ten full rounds (655360) and a rest of 44640. The
    // different last byte shows that the tail arrived.
    QByteArray content(700000, 'a');
    content[699999] = 'z';
    WriteBytes(source, content);
    SetMode(source, 0640);
    const QDateTime stamp(QDate(2020, 1, 2), QTime(3, 4, 5), Qt::UTC);
    ASSERT_EQ(SetFileDateTime(source, stamp, false), 0);
    WriteBytes(dest, "old");
    // 0444 and the later 0644 both differ from the source's 0640, so the mode found after the copy
    // tells whose it is.
    SetMode(dest, 0444);

    // Root or not: a target without any write bit stays as it is.
    try {
        // -1 asks for the source's permissions, and the last argument is the buffer size.
        // ADD_FAILURE instead of FAIL lets the test go on to check the target's content.
        CopyFileTS(source, dest, -1, 65536);
        ADD_FAILURE() << "a read-only target was replaced";
    } catch (const ECopyError& e) {
        EXPECT_EQ(e.Message(), dest + QStringLiteral(" is read-only; nothing was written"));
    }
    EXPECT_EQ(ReadBytes(dest), "old");
    SetMode(dest, 0644);

    CopyFileTS(source, dest, -1, 65536);
    EXPECT_EQ(ReadBytes(dest), content);
    EXPECT_EQ(GetFileDateTime(dest), stamp);
    EXPECT_EQ(Mode(dest), 0640u);
    // The exact listing also proves that neither the refused copy nor the finished one left a
    // temporary behind.
    EXPECT_EQ(Entries(), (QStringList{QStringLiteral("copy.mo"), QStringLiteral("de.mo")}));

    // Explicit permissions win over the source's.
    CopyFileTS(source, dest, 0600, 262144);
    EXPECT_EQ(Mode(dest), 0600u);
}

// make, the deployment's own check and anything else that compares times see the copy as old as
// its source, not a fraction of a millisecond older.
TEST_F(FileUtilsTest, CopyKeepsTheSourceTimeToTheNanosecond) {
    const QString source = Path(QStringLiteral("de.mo"));
    const QString dest = Path(QStringLiteral("copy.mo"));
    WriteBytes(source, "mo");
    // UTIME_OMIT leaves the access time alone; the second entry is the modification time,
    // 2020-01-02 03:04:05.123456789 UTC.
    const timespec times[2] = {{0, UTIME_OMIT}, {1577934245, 123456789}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(source).constData(), times, 0), 0);
    CopyFileTS(source, dest);
    // Read with stat, because a QDateTime holds milliseconds only: a copy that passed the time
    // through one would end in .123 and be 456789 ns older than its source.
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(dest).constData(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, 1577934245);
    EXPECT_EQ(st.st_mtim.tv_nsec, 123456789);
}

TEST_F(FileUtilsTest, CopyOfBufferSizedFileAndEmptyFile) {
    const QString source = Path(QStringLiteral("s"));
    // 4096 bytes fill the buffer exactly, so the end shows only as a following read of nothing;
    // the empty file gives that at the first read. The second round also has to shrink the 4096
    // bytes already in the target to none.
    for (const QByteArray& content : {QByteArray(4096, 'q'), QByteArray()}) {
        WriteBytes(source, content);
        CopyFileTS(source, Path(QStringLiteral("d")), -1, 4096);
        EXPECT_EQ(ReadBytes(Path(QStringLiteral("d"))), content);
    }
}

TEST_F(FileUtilsTest, CopyOntoItselfLeavesTheFileAlone) {
    const QString source = Path(QStringLiteral("same.po"));
    WriteBytes(source, "keep me");
    const QString link = Path(QStringLiteral("alias.po"));
    ASSERT_TRUE(QFile::link(source, link));
    CopyFileTS(source, source);
    // Two different names for one file, so comparing the names would not reveal that source and
    // target are the same.
    CopyFileTS(link, source);
    EXPECT_EQ(ReadBytes(source), "keep me");
    // A link as the destination is a name of its own: it becomes the copy, its target stays.
    CopyFileTS(source, link);
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_EQ(ReadBytes(link), "keep me");
    EXPECT_EQ(ReadBytes(source), "keep me");
}

TEST_F(FileUtilsTest, CopyErrors) {
    const QString missing = Path(QStringLiteral("missing.po"));
    try {
        CopyFileTS(missing, Path(QStringLiteral("x.po")));
        FAIL() << "copied a missing file";
    } catch (const ECopyError& e) {
        EXPECT_EQ(e.ErrorCode(), ENOENT);
        EXPECT_EQ(e.Message(), QStringLiteral("File not found: \"") + missing + QStringLiteral("\""));
    }
    const QString source = Path(QStringLiteral("s.po"));
    WriteBytes(source, "x");
    try {
        // An empty target name is refused with ENOENT, although the source is fine.
        CopyFileTS(source, QString());
        FAIL() << "copied to an empty name";
    } catch (const ECopyError& e) {
        EXPECT_EQ(e.ErrorCode(), ENOENT);
    }
    const QString badDest = Path(QStringLiteral("no/dir/x.po"));
    try {
        CopyFileTS(source, badDest);
        FAIL() << "copied into a missing folder";
    } catch (const ECopyError& e) {
        EXPECT_EQ(e.ErrorCode(), ENOENT);
        EXPECT_EQ(e.Message(), QStringLiteral("Error creating \"") + badDest +
                                   QStringLiteral("\". No such file or directory (0x00000002)"));
    }
    try {
        // EISDIR is 21, which the message shows in hexadecimal as 0x15.
        CopyFileTS(tmp.path(), Path(QStringLiteral("x.po")));
        FAIL() << "copied a folder";
    } catch (const ECopyError& e) {
        EXPECT_EQ(e.ErrorCode(), EISDIR);
        EXPECT_EQ(e.Message(), QStringLiteral("Error opening \"") + tmp.path() +
                                   QStringLiteral("\". Is a directory (0x00000015)"));
    }
}

TEST_F(FileUtilsTest, FailedCopyLeavesTheOldTargetWhole) {
    const QString source = Path(QStringLiteral("big.po"));
    const QString dest = Path(QStringLiteral("de.po"));
    // Both files are written before the limit starts, since the source itself is larger than the
    // limit allows.
    WriteBytes(source, QByteArray(200000, 'n'));
    WriteBytes(dest, "translations");
    {
        // The first buffer of 65536 bytes fits below 100000 and the second does not, so the copy
        // fails with part of the data already written. The inner block lifts the limit again
        // before the checks below.
        FileSizeLimit limit(100000);
        try {
            CopyFileTS(source, dest, -1, 65536);
            FAIL() << "copy beyond the file size limit succeeded";
        } catch (const ECopyError& e) {
            EXPECT_EQ(e.ErrorCode(), EFBIG);
            EXPECT_EQ(e.Message().toStdString(), (QStringLiteral("Error writing to \"") + dest +
                                                  QStringLiteral("\". File too large (0x0000001B)")).toStdString());
        }
    }
    EXPECT_EQ(ReadBytes(dest), "translations");
    EXPECT_EQ(Entries(), (QStringList{QStringLiteral("big.po"), QStringLiteral("de.po")}));
}

TEST_F(FileUtilsTest, CopyOntoALinkReplacesTheLinkNotItsTarget) {
    const QString source = Path(QStringLiteral("s.mo"));
    const QString real = Path(QStringLiteral("real.mo"));
    const QString link = Path(QStringLiteral("link.mo"));
    WriteBytes(source, "new");
    WriteBytes(real, "old");
    ASSERT_TRUE(QFile::link(real, link));
    CopyFileTS(source, link);
    // Unlike AtomicFile::Replace with its default options, CopyFileTS does not write through a
    // link at the target.
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_EQ(ReadBytes(link), "new");
    EXPECT_EQ(ReadBytes(real), "old");
}

}  // namespace
