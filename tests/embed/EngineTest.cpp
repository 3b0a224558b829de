// SPDX-License-Identifier: MIT
// The embedding engine: the layout it writes, where it finds markers, what it scans, and that a
// failure leaves the executable exactly as it was.
#include "../common/FileSizeLimit.h"
#include "../common/TempFolderTest.h"
#include "EmbedTestUtil.h"
#include "TestSupport.h"
#include "common/FileUtils.h"
#include "embed/AssembleEngine.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using embedtest::Int64At;
using embedtest::kMarker;
using embedtest::MakeExe;
using embedtest::ReadTable;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

namespace {

struct FileSpec {
    QString path;  // below the base folder, "/"-separated
    qint64 size;
};

// Gives each test a temporary folder with two parts: base holds the files to embed, bin holds the
// executable. Keeping them apart means the scan of base does not meet the executable unless a test
// puts it there, and anything left behind in bin shows up in BinEntries.
class AssembleEngine : public TempFolderTest {
protected:
    // The parent's SetUp has to run first, because tmp is used right after it. A failed ASSERT
    // here also stops the test body from running, so tests can rely on both folders.
    void SetUp() override {
        TempFolderTest::SetUp();
        ASSERT_TRUE(QDir(tmp.path()).mkpath(QStringLiteral("base")));
        ASSERT_TRUE(QDir(tmp.path()).mkpath(QStringLiteral("bin")));
        base = Path(QStringLiteral("base"));
        exe = Path(QStringLiteral("bin/app.exe"));
    }

    // Writes a file whose bytes tell which file they belong to.
    QByteArray AddFile(const FileSpec& f) {
        const QString full = base + u'/' + f.path;
        EXPECT_TRUE(QDir().mkpath(QFileInfo(full).path()));
        QByteArray bytes(f.size, Qt::Uninitialized);
        // The path length shifts the first letter: "a.mo" has 4 characters and starts with 'e',
        // then runs on through the alphabet and wraps after 'z'. The loop sets each byte, which is
        // what makes the uninitialized buffer above usable.
        for (qint64 i = 0; i < f.size; ++i) bytes[i] = char('a' + (i + f.path.size()) % 26);
        WriteBytes(full, bytes);
        return bytes;
    }

    // Runs a fresh engine, so no file list or setting carries over between calls. It returns the
    // exception's message, or an empty string on success, which lets a test compare with QString()
    // and see the message when that comparison fails.
    QString Embed() {
        TAssembleEngine engine(base);
        engine.SetGnuGettextPatchCode();
        engine.exefilename = exe;
        try {
            engine.Execute();
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
        return QString();
    }

    // Hidden entries are included so that a leftover working file whose name starts with a dot is
    // noticed too.
    QStringList BinEntries() const {
        return QDir(Path(QStringLiteral("bin")))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    QString base;
    QString exe;
};

// The table and the file list use backslashes between folders, while the tests name files with
// "/". The copy is needed because replace changes the string in place.
QString Name(const QString& path) {
    return QString(path).replace(u'/', u'\\');
}

// Each case embeds files into a generated executable and then checks the result from the marker's
// slot onwards: slot to table, table to records, records to file data. Case values of -1 are not
// checked; the consistency checks run for all cases.
TEST_F(AssembleEngine, WritesTheLayoutTheRuntimeReads) {
    const QString longName =
        QStringLiteral("locale/de/LC_MESSAGES/") + QString(207, u'x') + QStringLiteral(".mo");
    ASSERT_EQ(longName.size(), 232) << "a record of 24 + 232 bytes ends on a multiple of 256";
    const FileSpec de{QStringLiteral("locale/de/LC_MESSAGES/default.mo"), 1000};
    const FileSpec fr{QStringLiteral("locale/fr/LC_MESSAGES/default.mo"), 700};
    struct Case {
        const char* what;
        qint64 exeSize;
        QList<qint64> markers;
        QList<FileSpec> files;  // in the order they must be embedded
        qint64 tableStart;      // -1: not fixed by the case
        // Length of the whole executable after embedding, including the terminator; -1 when the
        // case does not fix it.
        qint64 length;
        qint64 firstPadding;
    };
    // In the first case the data ends at 10,000 + 1,000 = 11,000 and is filled up to 11,008, a
    // multiple of 256. The record takes 24 bytes plus a 32-character name, then 200 bytes of
    // padding up to 11,264, and the 8-byte terminator makes 11,272. Data that already ends on a
    // multiple of 256 gets no fill, but a record that does so still gets a full 256 bytes of
    // padding, as the second case shows: 10,240 + 512 + 8.
    const Case cases[] = {
        {"one 1,000-byte file after 10,000 bytes", 10000, {100}, {de}, 11008, 11272, 11264 - 11008 - 24 - 32},
        {"a name ending exactly on a multiple of 256",
         10000,
         {100},
         {{longName, 10}},
         10240,
         10240 + 512 + 8,
         256},
        {"no files: alignment and terminator only", 1000, {100}, {}, 1024, 1032, -1},
        {"data already ending on a multiple of 256",
         9984,
         {100},
         {{QStringLiteral("a.mo"), 256}},
         10240,
         10504,
         -1},
        {"sorted by name without regard to case",
         5000,
         {0},
         {{QStringLiteral("a.mo"), 5}, {QStringLiteral("B.mo"), 6}, {QStringLiteral("c.mo"), 7}},
         -1,
         -1,
         -1},
        {"marker at byte 0", 3000, {0}, {de}, -1, -1, -1},
        {"marker across a block border", 250000, {99990}, {de}, -1, -1, -1},
        {"marker at the start of the second block", 250000, {100000}, {de}, -1, -1, -1},
        {"marker at window position 100,100", 250000, {100099}, {de}, -1, -1, -1},
        {"markers in the last short block", 150000, {120000, 140000}, {de}, -1, -1, -1},
        {"two markers in different blocks", 300000, {5000, 180000}, {de, fr}, -1, -1, -1},
        {"marker ending the file", 1000, {1000 - 44}, {de}, -1, -1, -1},
        {"marker ending a file of whole blocks", 200000, {200000 - 44}, {de}, -1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The engine embeds what it finds in the base folder, so files left from the previous case
        // would turn up in this one's table.
        ASSERT_TRUE(QDir(base).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(base));
        QList<QByteArray> contents;
        for (const FileSpec& f : c.files) contents << AddFile(f);
        const QByteArray original = MakeExe(c.exeSize, c.markers);
        WriteBytes(exe, original);

        ASSERT_EQ(Embed(), QString());
        const QByteArray result = ReadBytes(exe);
        // The 8 bytes right after a marker hold the table's position, counted from the start of
        // the file. The first marker's slot is read here, and the others are compared with it
        // below.
        const qint64 tableStart = Int64At(result, c.markers[0] + kMarker.size());
        if (c.tableStart >= 0) {
            EXPECT_EQ(tableStart, c.tableStart);
        }
        if (c.length >= 0) {
            EXPECT_EQ(result.size(), c.length);
        }

        // The executable's own bytes are unchanged but for the slot after each marker.
        QByteArray expected = original;
        // Copying the slots from the result into the expected bytes takes them out of the
        // comparison, so startsWith fails on a change to any other original byte. What the slots
        // hold is tested separately.
        for (const qint64 at : c.markers)
            expected.replace(at + kMarker.size(), 8, result.mid(at + kMarker.size(), 8));
        EXPECT_TRUE(result.startsWith(expected));
        for (const qint64 at : c.markers) EXPECT_EQ(Int64At(result, at + kMarker.size()), tableStart) << at;

        const embedtest::Table table = ReadTable(result, tableStart);
        ASSERT_EQ(table.problem, QString());
        ASSERT_EQ(table.records.size(), c.files.size());
        qint64 data = c.exeSize;  // the files follow one another directly
        for (int i = 0; i < c.files.size(); ++i) {
            const embedtest::Record& r = table.records[i];
            EXPECT_EQ(r.name, Name(c.files[i].path).toLatin1());
            // Record offsets count from the start of the executable: the first file begins at the
            // old end of the file, 10,000 in the first case, and the next one directly after it
            // without alignment.
            EXPECT_EQ(r.offset, data);
            EXPECT_EQ(result.mid(r.offset, r.size), contents[i]);
            data += r.size;
        }
        // The gap between the last file and the table must be zeros, 8 of them in the first case.
        // When the data already ends on the boundary, both sides are empty.
        EXPECT_EQ(result.mid(data, tableStart - data), QByteArray(tableStart - data, '\0'));
        if (c.firstPadding >= 0) {
            EXPECT_EQ(table.records[0].padding, c.firstPadding);
        }
        EXPECT_TRUE(BinEntries() == QStringList{QStringLiteral("app.exe")})
            << BinEntries().join(u' ').toStdString();
    }
}

// Every case makes Execute fail at a different stage and then compares content, mode and folder
// listing with the state before, so neither a half-written executable nor a leftover working file
// passes.
TEST_F(AssembleEngine, FailuresLeaveTheExecutableAsItWas) {
    const QString patchCodeError = QStringLiteral("Patch code \"") + QString::fromLatin1(kMarker) +
                                   QStringLiteral("\" was not found in .exe file.\r\nAre you sure");
    const QString modified =
        QStringLiteral("This file has already been modified. Please recompile this .exe file");
    QByteArray patched = MakeExe(250000, {1000, 200000});
    // The marker takes 36 bytes and its slot 8, so index 36 + 7 is the slot's last byte. One
    // nonzero byte there is enough to count as set, and the free slot at 1,000 must not be filled
    // before the later one has been looked at.
    patched[200000 + 36 + 7] = 1;  // the later slot already holds a value
    struct Case {
        const char* what;
        QByteArray exeBytes;
        std::function<void()> meanwhile;  // after the list is prepared, before Execute
        // The disk-full case allows 300,500 bytes: more than the 300,000-byte executable, less
        // than the 302,000 it reaches with both 1,000-byte files. Writing therefore fails partway
        // through the added data.
        qint64 fileSizeLimit;             // 0: none
        QString error;                    // the start of the message
    };
    const Case cases[] = {
        {"no marker", MakeExe(5000, {}), {}, 0, patchCodeError},
        {"a marker without its whole slot at the end", MakeExe(1000, {1000 - 40}), {}, 0, patchCodeError},
        {"slot already set",
         [] {
             QByteArray b = MakeExe(5000, {10});
             b[10 + 36] = 'x';
             return b;
         }(),
         {},
         0,
         modified},
        {"a later marker already set", patched, {}, 0, modified},
        {"an embedded file gone before it is read", MakeExe(5000, {10}),
         [this] { QFile::remove(base + QStringLiteral("/locale/fr/LC_MESSAGES/default.mo")); }, 0,
         QStringLiteral("Cannot open file")},
        {"the disk fills up", MakeExe(300000, {10}), {}, 300500, QStringLiteral("Error writing to \"")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The files are written again in each round, because one case deletes the French one.
        AddFile({QStringLiteral("locale/de/LC_MESSAGES/default.mo"), 1000});
        AddFile({QStringLiteral("locale/fr/LC_MESSAGES/default.mo"), 1000});
        WriteBytes(exe, c.exeBytes);
        SetMode(exe, 0751);

        TAssembleEngine engine(base);
        engine.SetGnuGettextPatchCode();
        engine.exefilename = exe;
        // The list is prepared here instead of inside Execute so that meanwhile can remove a file
        // that is already listed. Embed() leaves no room for such a step.
        ASSERT_TRUE(engine.PrepareFileList());
        if (c.meanwhile) c.meanwhile();
        QString error;
        try {
            std::unique_ptr<FileSizeLimit> limit;
            // The limit ends with the try block, also when Execute throws, so the test's own
            // writes in the next round are not restricted.
            if (c.fileSizeLimit > 0) limit = std::make_unique<FileSizeLimit>(c.fileSizeLimit);
            engine.Execute();
        } catch (const std::exception& e) {
            error = QString::fromUtf8(e.what());
        }
        // An empty message, meaning that Execute succeeded, does not start with the expected text
        // and so fails here as well.
        EXPECT_TRUE(error.startsWith(c.error)) << error.toStdString();
        EXPECT_EQ(ReadBytes(exe), c.exeBytes);
        EXPECT_EQ(Mode(exe), 0751u);
        EXPECT_TRUE(BinEntries() == QStringList{QStringLiteral("app.exe")})
            << BinEntries().join(u' ').toStdString();
    }
}

TEST_F(AssembleEngine, RefusesWhatItCannotDo) {
    const QByteArray original = MakeExe(5000, {10});
    WriteBytes(exe, original);
    AddFile({QStringLiteral("locale/de/LC_MESSAGES/default.mo"), 10});
    TAssembleEngine engine(base);
    // The lambda holds the engine by reference, so each call sees the settings made since the last
    // one. The sequence below also fixes the order of the checks: executable name first, then
    // patch code, then opening the file.
    auto errorOf = [&] {
        try {
            engine.Execute();
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
        return QString();
    };
    EXPECT_EQ(errorOf(), QStringLiteral("No .exe filename specified"));
    engine.exefilename = exe;
    EXPECT_EQ(errorOf(), QStringLiteral("No patch code has been specified"));
    engine.SetGnuGettextPatchCode();
    engine.exefilename = Path(QStringLiteral("bin/missing.exe"));
    EXPECT_TRUE(errorOf().startsWith(QStringLiteral("Cannot open file"))) << errorOf().toStdString();
    // Opening must not create the file that was missing.
    EXPECT_FALSE(QFileInfo::exists(engine.exefilename));
    try {
        engine.SkipFile(QStringLiteral("locale\\xx\\LC_MESSAGES\\default.mo"));
        ADD_FAILURE() << "no error for a name not in the list";
    } catch (const EAssembleError& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral(
                      "Internal error. Filename not found in list: locale\\xx\\LC_MESSAGES\\default.mo"));
    }
    EXPECT_EQ(ReadBytes(exe), original);
}

// A name the table cannot hold stops the scan; the run refuses before anything is written.
TEST_F(AssembleEngine, NameAboveByteCharsIsReportedBeforeAnythingIsTouched) {
    const QByteArray original = MakeExe(5000, {10});
    WriteBytes(exe, original);
    for (const char* path : {"a/de.mo", "b/\xe6\x97\xa5\xe6\x9c\xac.mo", "c/fr.mo"})
        AddFile({QString::fromUtf8(path), 10});
    TAssembleEngine engine(base);
    engine.SetGnuGettextPatchCode();
    engine.exefilename = exe;
    EXPECT_FALSE(engine.PrepareFileList());
    // The refused name is the full path with "/", whereas the list holds names relative to the
    // base folder with backslashes. Since "a" comes before the refused file and "c" after it, only
    // the first is in the list.
    EXPECT_EQ(engine.RefusedName(), base + QString::fromUtf8("/b/\xe6\x97\xa5\xe6\x9c\xac.mo"));
    EXPECT_EQ(engine.filelist.Texts(), QStringList{QStringLiteral("a\\de.mo")})
        << "files found before it stay";

    // Emptying the list must not lift the refusal. Execute still has to throw and name the file,
    // rather than embed nothing or an incomplete set.
    engine.filelist.Clear();
    try {
        engine.Execute();
        ADD_FAILURE() << "embedded a list cut short";
    } catch (const EAssembleError& e) {
        EXPECT_TRUE(e.Message().contains(engine.RefusedName())) << e.Message().toStdString();
    }
    EXPECT_EQ(ReadBytes(exe), original);
    // Names are stored with one Latin-1 byte per character, so 255 is the highest character code
    // that fits and 256 the first that does not.
    EXPECT_TRUE(TAssembleEngine::HasOnlyByteChars(QString::fromUtf8("\xc3\xbf")));   // U+00FF
    EXPECT_FALSE(TAssembleEngine::HasOnlyByteChars(QString::fromUtf8("\xc4\x80")));  // U+0100
}

TEST_F(AssembleEngine, ScanNamesFilesRelativeToTheBaseFolder) {
    for (const char* path : {"top.mo", "top.txt", "locale/de/LC_MESSAGES/default.mo",
                             "locale/de/LC_MESSAGES/extra.MO", "app.mo"})
        AddFile({QString::fromLatin1(path), 3});
    // A link back to a folder above must not make the walk endless or list files twice.
    ASSERT_TRUE(QFile::link(base + QStringLiteral("/locale"), base + QStringLiteral("/locale/de/loop")));
    TAssembleEngine engine(base);
    engine.filemask = QStringLiteral("*.mo");
    engine.exefilename = QStringLiteral("APP.mo");  // relative to the base folder: never embedded into itself
    ASSERT_TRUE(engine.PrepareFileList());
    QStringList names = engine.filelist.Texts();
    // Sorting keeps the test independent of the order in which the walk visits the folders.
    names.sort(Qt::CaseInsensitive);
    // "extra.MO" is matched by "*.mo" and "app.mo" is left out as "APP.mo", so both comparisons
    // ignore case. "top.txt" does not fit the mask.
    EXPECT_EQ(names,
              (QStringList{QStringLiteral("locale\\de\\LC_MESSAGES\\default.mo"),
                           QStringLiteral("locale\\de\\LC_MESSAGES\\extra.MO"), QStringLiteral("top.mo")}));
    EXPECT_EQ(engine.filelist.Info(engine.filelist.IndexOf(QStringLiteral("TOP.MO"))).filename,
              QByteArray("top.mo"));

    // A prepared list is not scanned again; skipped files stay out.
    engine.SkipFile(QStringLiteral("TOP.mo"));
    ASSERT_TRUE(engine.PrepareFileList());
    // Three files were found and one skipped. A second scan would bring top.mo back and give 3.
    EXPECT_EQ(engine.filelist.Count(), 2);
}

TEST_F(AssembleEngine, AssignLangListAddsExistingCataloguesOnce) {
    for (const char* path : {"locale/de/LC_MESSAGES/default.mo", "locale/de/LC_MESSAGES/units.mo",
                             "locale/fr/LC_MESSAGES/delphi10.mo"})
        AddFile({QString::fromLatin1(path), 3});
    TAssembleEngine engine(base);
    // One language name with a character above U+00FF refuses the whole call: German is not added
    // either, although its catalogue exists.
    EXPECT_FALSE(engine.AssignLangList(QString::fromUtf8("de,\xc4\x80"), QStringLiteral("units")));
    EXPECT_TRUE(engine.filelist.IsEmpty());
    // The "default" catalogue is tried for each language without being named. Of the combinations
    // of de, fr and it with default, units and delphi10, three exist as files; the others are
    // passed over without an error. The next call names German again, and its default.mo must not
    // be listed twice.
    ASSERT_TRUE(engine.AssignLangList(QStringLiteral("de,fr,it"), QStringLiteral("units,delphi10")));
    ASSERT_TRUE(engine.AssignLangList(QStringLiteral("de"), QStringLiteral("")));
    EXPECT_EQ(engine.filelist.Texts(), (QStringList{QStringLiteral("locale\\de\\LC_MESSAGES\\default.mo"),
                                                    QStringLiteral("locale\\de\\LC_MESSAGES\\units.mo"),
                                                    QStringLiteral("locale\\fr\\LC_MESSAGES\\delphi10.mo")}));
}

TEST_F(AssembleEngine, FindPatchCodeFromAnyPosition) {
    const QString file = Path(QStringLiteral("bin/find.bin"));
    QByteArray bytes = MakeExe(250000, {0, 150000, 249000});
    bytes[249000 + 36] = 5;
    WriteBytes(file, bytes);
    TExtFileStream stream(file, FileMode::OpenRead);
    TAssembleEngine engine(base);
    EXPECT_THROW(engine.FindPatchCode(stream, 0), EAssembleError) << "no marker was set";
    engine.SetGnuGettextPatchCode();
    // The search stops at the first marker at or after the given position, so the filled slot at
    // 249,000 does not matter yet. The start position itself counts, which is why 150,000 finds
    // the marker there and 150,001 goes on to the last one.
    EXPECT_EQ(engine.FindPatchCode(stream, 0), 0);
    EXPECT_EQ(engine.FindPatchCode(stream, 1), 150000);
    EXPECT_EQ(engine.FindPatchCode(stream, 150000), 150000);
    EXPECT_THROW(engine.FindPatchCode(stream, 150001), EAssembleError) << "the last slot holds a value";
    engine.patchcode = QByteArrayLiteral("not there");
    // Text that does not occur gives -1 and no exception; throwing is kept for a missing patch
    // code and for a slot that is already filled.
    EXPECT_EQ(engine.FindPatchCode(stream, 0), -1);
}

TEST_F(AssembleEngine, KeepsPermissionsAndLinks) {
    AddFile({QStringLiteral("x.mo"), 10});
    const QString real = Path(QStringLiteral("bin/real"));
    WriteBytes(real, MakeExe(3000, {0}));
    SetMode(real, 0705);
    ASSERT_TRUE(QFile::link(real, exe));
    ASSERT_EQ(Embed(), QString());
    // The path given to the engine is a link. It has to stay one, with the new content and the old
    // mode 0705 on the file it points to; putting a new file in place of the link would fail here.
    EXPECT_TRUE(QFileInfo(exe).isSymLink());
    EXPECT_EQ(Mode(real), 0705u);
    // 3,000 + 10 bytes of data, aligned to 3,072; one record up to 3,328; the terminator.
    EXPECT_EQ(ReadBytes(real).size(), 3336) << "the table went into the link's target";
}

}  // namespace
