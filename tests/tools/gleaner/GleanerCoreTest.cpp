// SPDX-License-Identifier: MIT
// The import without a window: what is copied, what never is, and how the file is replaced.
#include "RecordingIo.h"
#include "common/FileUtils.h"
#include "TestSupport.h"
#include "po/PoIdentifier.h"
#include "tools/gleaner/GleanerCore.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <functional>

using testsupport::FixturePath;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

namespace {

// Joins the forms of a plural entry into one string, so "%d file", NUL, "%d files" is a single
// lookup key. An untranslated entry with two plural forms therefore reads as one lone NUL, not as
// an empty string.
const QChar NUL = QChar(0);

// Gives each test its own folder with a copy of edited.po, so imports can rewrite the file without
// touching the fixture. GoogleTest builds a new object of this class per test, so both catalogues
// and the recorded messages start out empty. A test fills edited and source first, imports, then
// compares the bytes on disk and what io recorded.
class GleanerCore : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, so no test starts without its copy in
    // place.
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        edFile = dir.filePath(QStringLiteral("de.po"));
        ASSERT_TRUE(QFile::copy(FixturePath(QStringLiteral("edited.po")), edFile));
        original = ReadBytes(edFile);
    }

    // Loads both fixtures the way the window does.
    void LoadBoth() {
        // An ASSERT that fails in this helper ends the helper alone; the calling test goes on with
        // whatever was loaded by then.
        ASSERT_TRUE(LoadPoFile(edFile, edited, io));
        ASSERT_TRUE(LoadPoFile(FixturePath(QStringLiteral("import.po")), source, io));
        ASSERT_TRUE(io.Errors.isEmpty()) << io.Errors.join(u'\n').toStdString();
    }

    // QFileInfo::exists follows symbolic links, so a link whose target is gone counts as not
    // existing.
    bool Exists(const QString& suffix) const { return QFileInfo::exists(edFile + suffix); }

    // The folder and whatever a test left in it are deleted when the fixture object goes away.
    QTemporaryDir dir;
    QString edFile;
    // The bytes of the copy before any import: the yardstick for "nothing was written" and for
    // what the first backup must hold.
    QByteArray original;
    TPoEntryList edited;
    TPoEntryList source;
    // Passed for both of the last reference arguments of ImportAndSave, so errors and status
    // messages land in one object. They pile up over several calls, which is why tests read the
    // last status or clear the errors in between.
    TRecordingIo io;
};

TEST_F(GleanerCore, ImportFillsOnlyUntranslatedEntries) {
    LoadBoth();
    const TImportOutcome outcome = ImportAndSave(edited, source, edFile, io, io);
    EXPECT_TRUE(outcome.Saved);
    // Open, Close, Print and "%d file"; "Empty in import" and the obsolete block get no text.
    EXPECT_EQ(outcome.Imported, 4);
    // Compared as a whole list, so a second status message would fail the test as well as a wrong
    // one.
    EXPECT_EQ(io.Statuses, QStringList{QStringLiteral("4 strings imported")});
    EXPECT_TRUE(io.Errors.isEmpty()) << io.Errors.join(u'\n').toStdString();

    // Read back from disk into a fresh list, so the checks below see what was written and not what
    // edited holds in memory.
    TPoEntryList saved;
    ASSERT_EQ(saved.LoadFromFile(edFile), 0);
    struct Case {
        QString msgId;
        QString msgStr;
        bool fuzzy;
    };
    const Case cases[] = {
        {QStringLiteral("Open"), QStringLiteral("Öffnen"), false},
        // a translation the file already has wins over the import file's
        {QStringLiteral("Save"), QStringLiteral("Sichern"), false},
        // an imported guess stays a guess: the import entry's fuzzy mark comes along
        {QStringLiteral("Close"), QStringLiteral("Schließen"), true},
        {QStringLiteral("Print"), QStringLiteral("Drucken"), true},
        {QStringLiteral("%d file") + NUL + QStringLiteral("%d files"),
         QStringLiteral("%d Datei") + NUL + QStringLiteral("%d Dateien"), false},
        // msgid_plural differs
        {QStringLiteral("%d folder") + NUL + QStringLiteral("%d folders"), NUL, false},
        // case differs from the import file's "Exit"
        {QStringLiteral("exit"), QString(), false},
        {QStringLiteral("Empty in import"), QString(), false},
        {QStringLiteral("Only here"), QString(), false},
    };
    for (const Case& c : cases) {
        const TPoEntry* po = saved.FindEntry(c.msgId);
        // Has to be an ASSERT: the next two lines dereference the pointer.
        ASSERT_NE(po, nullptr) << c.msgId.toStdString();
        EXPECT_EQ(po->MsgStr, c.msgStr) << c.msgId.toStdString();
        EXPECT_EQ(po->Fuzzy, c.fuzzy) << c.msgId.toStdString();
    }
    // The obsolete entry keeps its "#~" lines as comments, so it is found by walking the stored
    // entries for the Block mark rather than by its msgid. The loop ends at the first such entry.
    const TPoEntry* obsolete = nullptr;
    for (int i = 0; i < saved.StoredCount() && !obsolete; ++i)
        if (saved.Stored(i)->Block) obsolete = saved.Stored(i);
    ASSERT_NE(obsolete, nullptr);
    EXPECT_EQ(obsolete->HistCommentList.join(u'\n'), QStringLiteral("#~ msgid \"Old\"\n#~ msgstr \"Alt\""));
    EXPECT_EQ(saved.Header(hiProjectId), QStringLiteral("sample"));

    const QByteArray bytes = ReadBytes(edFile);
    EXPECT_TRUE(bytes.contains("#: main.pas:10\nmsgid \"Open\"")) << "comments stay with their entry";
    EXPECT_LT(bytes.indexOf("msgid \"Save\""), bytes.indexOf("msgid \"Close\"")) << "the entry order stays";
}

// Near misses for the context rule. "Open %s" must take the text under its own msgctxt, not the
// one without context; "Close" under other.rsclose fits neither "Close" in the edited file; and an
// empty msgctxt is a different key from none at all, so "Exit" stays empty. That leaves one import
// out of four candidates.
TEST_F(GleanerCore, ContextsMatchOnlyTheirOwnAndFlagsSurvive) {
    WriteBytes(edFile,
               "msgid \"\"\nmsgstr \"Language: de\\n\"\n\n"
               "#, object-pascal-format\nmsgctxt \"unit.rsopen\"\nmsgid \"Open %s\"\nmsgstr \"\"\n\n"
               "#, fuzzy, badformat\nmsgctxt \"unit.rsclose\"\nmsgid \"Close\"\nmsgstr \"\"\n\n"
               "msgid \"Close\"\nmsgstr \"\"\n\n"
               "msgctxt \"\"\nmsgid \"Exit\"\nmsgstr \"\"\n");
    const QString from = dir.filePath(QStringLiteral("from.po"));
    WriteBytes(from,
               "msgctxt \"unit.rsopen\"\nmsgid \"Open %s\"\nmsgstr \"%s \xC3\xB6" "ffnen\"\n\n"
               "msgid \"Open %s\"\nmsgstr \"wrong context\"\n\n"
               "msgctxt \"other.rsclose\"\nmsgid \"Close\"\nmsgstr \"wrong context\"\n\n"
               "msgid \"Exit\"\nmsgstr \"no context is not the empty one\"\n");
    ASSERT_TRUE(LoadPoFile(edFile, edited, io));
    ASSERT_TRUE(LoadPoFile(from, source, io));
    const TImportOutcome outcome = ImportAndSave(edited, source, edFile, io, io);
    EXPECT_EQ(outcome.Imported, 1);
    ASSERT_TRUE(outcome.Saved) << io.Errors.join(u'\n').toStdString();
    // Only the filled entry changes; the others, the header included, stay as they were read.
    EXPECT_EQ(ReadBytes(edFile),
              "msgid \"\"\nmsgstr \"Language: de\\n\"\n\n"
              "#, object-pascal-format\nmsgctxt \"unit.rsopen\"\nmsgid \"Open %s\"\nmsgstr \"%s \xC3\xB6" "ffnen\"\n\n"
              "#, fuzzy, badformat\nmsgctxt \"unit.rsclose\"\nmsgid \"Close\"\nmsgstr \"\"\n\n"
              "msgid \"Close\"\nmsgstr \"\"\n\n"
              "msgctxt \"\"\nmsgid \"Exit\"\nmsgstr \"\"\n");
}

// A file the Lazarus IDE wrote is keyed by identifier: a reference without a line number, and for a
// text under several names the name as its context. The suite's template carries the same
// references, so each entry takes the translation of its own identifier first, then that of its text.
TEST_F(GleanerCore, TranslationsAreFoundByIdentifierFirst) {
    // Nine entries without a translation, each a different way to be found or missed. Those with a
    // dotted reference such as u.rsopendoor can be looked up by identifier; "Save" and "Print"
    // have none and depend on their text.
    WriteBytes(edFile,
               "msgid \"\"\nmsgstr \"Language: de\\n\"\n\n"
               "#: u.pas:3\n#: u.rsopendoor\nmsgid \"Open\"\nmsgstr \"\"\n\n"
               "#: u.pas:4\nmsgid \"Save\"\nmsgstr \"\"\n\n"
               "#: u.pas:5\n#: u.rsrenamed\nmsgid \"New text\"\nmsgstr \"\"\n\n"
               "#: u.pas:6\n#: u.rschanged\nmsgid \"Changed\"\nmsgstr \"\"\n\n"
               "#: u.rsfuzzy\nmsgid \"Fuzzy\"\nmsgstr \"\"\n\n"
               "#: u.rsbad\nmsgid \"%s files\"\nmsgstr \"\"\n\n"
               "msgid \"Print\"\nmsgstr \"\"\n\n"
               "#: u.rsclose\nmsgid \"Close\"\nmsgstr \"\"\n\n"
               "#: u.rsnone\nmsgid \"Nowhere\"\nmsgstr \"\"\n");
    const QString lazarus = dir.filePath(QStringLiteral("u.de.po"));
    WriteBytes(lazarus,
               "msgid \"\"\nmsgstr \"Language: de\\n\"\n\n"
               "#: u.rsopen\nmsgctxt \"u.rsopen\"\nmsgid \"Open\"\nmsgstr \"\xC3\x96" "ffnen\"\n\n"
               "#: u.rsopendoor\nmsgctxt \"u.rsopendoor\"\nmsgid \"Open\"\nmsgstr \"Aufmachen\"\n\n"
               "#: u.rssave\nmsgid \"Save\"\nmsgstr \"Speichern\"\n\n"
               "#: u.rsrenamed\nmsgid \"Old text\"\nmsgstr \"Alter Text\"\n\n"
               "#: u.rschanged\nmsgid \"Changed before\"\nmsgstr \"Vorher\"\n\n"
               "#, fuzzy\n#: u.rsfuzzy\nmsgid \"Fuzzy\"\nmsgstr \"Unsicher\"\n\n"
               "#, badformat\n#: u.rsbad\nmsgid \"%s files\"\nmsgstr \"%d Dateien\"\n\n"
               "#: u.rsprint\nmsgctxt \"U.RSPRINT\"\nmsgid \"Print\"\nmsgstr \"Drucken\"\n");
    // A second file: the first one's texts win, but its exact text beats a guess of the first.
    const QString second = dir.filePath(QStringLiteral("second.po"));
    // "New text" shows the ranking: the first file has its identifier u.rsrenamed, but over "Old
    // text", so "Alter Text" would be a guess, and the exact text found here wins. "Changed" has
    // no exact text in either file, so the guess "Vorher" is taken and marked fuzzy. "Save" is in
    // both files and keeps the first one's "Speichern".
    WriteBytes(second,
               "msgid \"Save\"\nmsgstr \"Sichern\"\n\n"
               "msgid \"New text\"\nmsgstr \"Neuer Text\"\n\n"
               "msgid \"Close\"\nmsgstr \"Schlie\xC3\x9F" "en\"\n");
    TPoEntryList other;
    ASSERT_TRUE(LoadPoFile(edFile, edited, io));
    ASSERT_TRUE(LoadPoFile(lazarus, source, io));
    ASSERT_TRUE(LoadPoFile(second, other, io));
    // The order of the list is the order of preference: swapping the two would make "Save" come
    // out as "Sichern".
    const TImportOutcome outcome = ImportAndSave(edited, {&source, &other}, edFile, io, io);
    ASSERT_TRUE(outcome.Saved);
    // Eight of the nine entries are filled; "Nowhere" has no match. Open, Changed, Fuzzy and "%s
    // files" are found by identifier, which makes four. Of these only "Changed" counts as fuzzy
    // for a changed text: the other two fuzzy ones have the same msgid in both files and are fuzzy
    // because of the flags on the import entry.
    EXPECT_EQ(io.Statuses.last(),
              QStringLiteral("8 strings imported; 4 of them found by their identifier, 1 of these fuzzy: their "
                             "text has changed"));
    const struct {
        const char* msgid;
        QString msgstr;
        bool fuzzy;
    } cases[] = {
        {"Open", QStringLiteral("Aufmachen"), false},       // its own identifier, not the other "Open"
        {"Save", QStringLiteral("Speichern"), false},       // by text, from the first file
        {"New text", QStringLiteral("Neuer Text"), false},  // by text, from the second file
        {"Changed", QStringLiteral("Vorher"), true},        // its identifier under an older text
        {"Fuzzy", QStringLiteral("Unsicher"), true},
        {"%s files", QStringLiteral("%d Dateien"), true},   // the IDE found its format letters wrong
        {"Print", QStringLiteral("Drucken"), false},        // a context that only names the identifier
        {"Close", QStringLiteral("Schlie\u00DFen"), false},
        {"Nowhere", QString(), false},
    };
    // Looks at the list in memory: the import fills the entries of edited itself, and the file is
    // written from them.
    for (const auto& c : cases) {
        const TPoEntry* po = edited.FindEntry(QString::fromUtf8(c.msgid));
        ASSERT_NE(po, nullptr) << c.msgid;
        EXPECT_EQ(po->MsgStr, c.msgstr) << c.msgid;
        EXPECT_EQ(po->Fuzzy, c.fuzzy) << c.msgid;
    }
}

TEST(Identifiers, OfEntriesAndContexts) {
    EXPECT_TRUE(IsIdentifierReference(u"lclstrconsts.rsmbyes"));
    EXPECT_TRUE(IsIdentifierReference(u"tform1.grid.columns[0].title.caption"));
    // Each string breaks the dotted form in its own way: a line number after a colon, no dot, an
    // empty part, an index with no name before it, an unclosed bracket, a leading digit, a
    // trailing colon.
    for (const char16_t* no : {u"main.pas:10", u"rsmbyes", u"a..b", u"x.[0]", u"a.b[", u"9a.b", u"a.b:"})
        EXPECT_FALSE(IsIdentifierReference(no)) << QString::fromUtf16(no).toStdString();
    TPoEntry e;
    // The "#." line is a remark and yields nothing, though it mentions rsA. A "#:" line may hold
    // several references; u.pas:3 is dropped for its line number and u.rsA is kept. Identifiers
    // are compared without regard to case, so U.RSA is a duplicate and the result is two
    // lower-case names in the order they first appear.
    e.AutoCommentList = QStringList{"#. Programmer's name for it: rsA", "#: u.pas:3 u.rsA", "#: v.rsb",
                                    "#: U.RSA"};
    EXPECT_EQ(EntryIdentifiers(e), (QStringList{"u.rsa", "v.rsb"}));
    // A context that repeats one of the entry's own identifiers, in whatever case, says nothing
    // about the text, so TextContext yields no value and the entry can match one without msgctxt.
    // That is how "Print" under U.RSPRINT is found in the test above. A context like "menu" is not
    // among the references and still counts.
    e.MsgCtxt = QStringLiteral("V.RSB");
    EXPECT_TRUE(ContextIsIdentifier(e));
    EXPECT_FALSE(TextContext(e).has_value());
    e.MsgCtxt = QStringLiteral("menu");
    EXPECT_FALSE(ContextIsIdentifier(e));
    EXPECT_EQ(TextContext(e), QStringLiteral("menu"));
}

// Follows the backup through three saves in a row: after a real import, after an import that fills
// nothing, and with the edited file gone.
TEST_F(GleanerCore, SaveKeepsThePreviousVersionBesideTheFile) {
    LoadBoth();
    ASSERT_TRUE(ImportAndSave(edited, source, edFile, io, io).Saved);
    const QByteArray firstSave = ReadBytes(edFile);
    EXPECT_NE(firstSave, original);
    EXPECT_EQ(ReadBytes(edFile + QStringLiteral(".bak")), original);
    EXPECT_FALSE(Exists(QStringLiteral(".tmp")));

    // The catalogue keeps what it imported: a second import gives no entry a text.
    const TImportOutcome again = ImportAndSave(edited, source, edFile, io, io);
    // An import that fills nothing still counts as saved, and it still moves the backup on: .bak
    // goes from the original to the first save, so the original is no longer in the folder.
    EXPECT_TRUE(again.Saved);
    EXPECT_EQ(again.Imported, 0);
    EXPECT_EQ(io.Statuses.last(), QStringLiteral("0 strings imported"));
    EXPECT_EQ(ReadBytes(edFile + QStringLiteral(".bak")), firstSave);
    EXPECT_EQ(ReadBytes(edFile), firstSave);
    EXPECT_FALSE(Exists(QStringLiteral(".tmp")));

    // A file removed meanwhile is written anew; the backup of the last save stays.
    ASSERT_TRUE(QFile::remove(edFile));
    // Called directly, without an import. With no file under the name there is no earlier version
    // to keep, and that is not an error.
    EXPECT_TRUE(SaveKeepingBackup(edited, edFile, io));
    EXPECT_EQ(ReadBytes(edFile), firstSave);
    EXPECT_EQ(ReadBytes(edFile + QStringLiteral(".bak")), firstSave);
    EXPECT_TRUE(io.Errors.isEmpty()) << io.Errors.join(u'\n').toStdString();
}

// Both obstacles must give the same picture: one error naming the culprit, a status that admits
// the file was not saved, the edited file unchanged and no temporary left behind.
TEST_F(GleanerCore, SaveFailuresAreReportedAndLoseNothing) {
    // The comparison is by bytes, so the backup has to come through with its CRLF line ends
    // intact.
    const QByteArray oldBackup = "msgid \"x\"\r\nmsgstr \"y\"\r\n";
    struct Case {
        const char* what;
        std::function<void()> obstruct;
        QString named;      // the file the message must name
        QByteArray backup;  // what .bak holds afterwards; empty: .bak is the obstacle
    };
    const QString tmp = edFile + QStringLiteral(".tmp");
    const QString bak = edFile + QStringLiteral(".bak");
    const Case cases[] = {
        {"edited file without any write bit",
         [&] {
             WriteBytes(bak, oldBackup);
             QFile::setPermissions(edFile, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
         },
         edFile + QStringLiteral(" is read-only; nothing was written"), oldBackup},
        {"old backup cannot be deleted", [&] { QDir().mkpath(bak + QStringLiteral("/inside")); }, bak, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears what the previous case left. A .bak may be a plain file or a folder by then, and
        // each of the two calls on it removes just one of these kinds. This must come before
        // obstruct, which sets up the new obstacle.
        QDir(tmp).removeRecursively();
        QDir(bak).removeRecursively();
        QFile::remove(bak);
        c.obstruct();
        // New for each case: a list already filled by the case before would import 0 strings
        // instead of 4, and errors in a shared recorder would add up past the one expected.
        TPoEntryList list;
        TRecordingIo ask;
        ASSERT_TRUE(LoadPoFile(edFile, list, ask));
        ASSERT_TRUE(LoadPoFile(FixturePath(QStringLiteral("import.po")), source, ask));

        const TImportOutcome outcome = ImportAndSave(list, source, edFile, ask, ask);
        EXPECT_FALSE(outcome.Saved);
        ASSERT_EQ(ask.Errors.size(), 1);
        EXPECT_TRUE(ask.Errors[0].contains(c.named)) << ask.Errors[0].toStdString();
        // The count stays at 4 although the save failed, since the entries were filled in memory
        // before anything was written.
        EXPECT_EQ(ask.Statuses,
                  QStringList{QStringLiteral("4 strings imported, but the file was not saved")});
        EXPECT_EQ(ReadBytes(edFile), original);
        EXPECT_FALSE(QFileInfo(tmp).isFile());
        if (!c.backup.isEmpty()) {
            EXPECT_EQ(ReadBytes(bak), c.backup);
        }
        // The check above covers the plain .tmp name; this one finds a file with .tmp anywhere in
        // its name, hidden ones included.
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".tmp")).isEmpty());
        // Gives the write bit back, or the next case would stop at the read-only check and never
        // reach its own obstacle.
        QFile::setPermissions(edFile, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

// The stamp taken while loading is handed to the save, which refuses when the file under the name
// is no longer the one that was read.
TEST_F(GleanerCore, AFileChangedSinceItWasReadIsNotReplaced) {
    platform::FileStamp read;
    ASSERT_TRUE(LoadPoFile(edFile, edited, io, &read));
    ASSERT_TRUE(LoadPoFile(FixturePath(QStringLiteral("import.po")), source, io));
    // Another program saves the file meanwhile.
    const QByteArray theirs = original + "\nmsgid \"Theirs\"\nmsgstr \"Ihres\"\n";
    // Written under another name and then renamed into place, so the path ends up naming a
    // different file, not the same one with new contents.
    WriteBytes(dir.filePath(QStringLiteral("theirs")), theirs);
    ASSERT_TRUE(QFile::remove(edFile));
    ASSERT_TRUE(QFile::rename(dir.filePath(QStringLiteral("theirs")), edFile));
    EXPECT_FALSE(ImportAndSave(edited, source, edFile, io, io, &read).Saved);
    EXPECT_EQ(io.Errors, QStringList{edFile + QStringLiteral(" was changed by another program meanwhile; nothing was written")});
    EXPECT_EQ(ReadBytes(edFile), theirs);
    EXPECT_FALSE(Exists(QStringLiteral(".bak")));
    // The full listing rules out a temporary under any name as well as a backup: the refusal comes
    // without leaving a trace in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("de.po")});

    // Read again, saved, and saved once more: the version written is the one the next save expects.
    io.Errors.clear();
    // Reading again takes the entries and the stamp from the same version, so the save that
    // follows includes the other program's "Theirs".
    ASSERT_TRUE(LoadPoFile(edFile, edited, io, &read));
    EXPECT_TRUE(ImportAndSave(edited, source, edFile, io, io, &read).Saved);
    // The save before this one replaced the file, so the stamp from loading no longer fits. This
    // save passes only because the earlier one put the stamp of the file it wrote into read.
    EXPECT_TRUE(ImportAndSave(edited, source, edFile, io, io, &read).Saved);
    EXPECT_TRUE(io.Errors.isEmpty()) << io.Errors.join(u'\n').toStdString();
}

TEST_F(GleanerCore, LinksPlantedBesideTheEditedFileAreNeverFollowed) {
    QTemporaryDir elsewhere;
    const QStringList planted = {QStringLiteral(".tmp"), QStringLiteral(".bak")};
    for (const QString& suffix : planted) {
        // The targets lie in another folder with known contents, so a write that went through
        // either link would show up as a changed "victim".
        WriteBytes(elsewhere.filePath(suffix), "victim");
        ASSERT_TRUE(QFile::link(elsewhere.filePath(suffix), edFile + suffix));
    }
    LoadBoth();
    ASSERT_TRUE(ImportAndSave(edited, source, edFile, io, io).Saved);
    for (const QString& suffix : planted) EXPECT_EQ(ReadBytes(elsewhere.filePath(suffix)), "victim");
    // Reading .bak would follow a link, so its contents alone do not prove that a real file took
    // the link's place.
    EXPECT_FALSE(QFileInfo(edFile + QStringLiteral(".bak")).isSymLink());
    EXPECT_EQ(ReadBytes(edFile + QStringLiteral(".bak")), original);
    EXPECT_FALSE(QFileInfo(edFile).isSymLink());
}

TEST_F(GleanerCore, FileThatCannotBeRenamedStaysAsItWas) {
    // Only an immutable file refuses a rename to root as well; without chattr the case cannot be set up.
    auto chattr = [&](const char* flag) {
        // QProcess::execute gives a negative number when the program cannot be started or crashes,
        // so a missing chattr also counts as a failure here.
        return QProcess::execute(QStringLiteral("chattr"), {QString::fromLatin1(flag), edFile}) == 0;
    };
    if (!chattr("+i")) GTEST_SKIP() << "chattr +i is not available here";
    LoadBoth();
    const TImportOutcome outcome = ImportAndSave(edited, source, edFile, io, io);
    // Lifted before the first check that could end the test: an immutable file cannot be deleted,
    // so the temporary folder would be left behind. An ASSERT failing inside LoadBoth returns to
    // this test, so this line is still reached then.
    chattr("-i");
    EXPECT_FALSE(outcome.Saved);
    ASSERT_EQ(io.Errors.size(), 1);
    EXPECT_TRUE(io.Errors[0].contains(edFile)) << io.Errors[0].toStdString();
    EXPECT_EQ(ReadBytes(edFile), original);
    EXPECT_FALSE(Exists(QStringLiteral(".tmp")));
}

TEST_F(GleanerCore, BytesNotValidInTheCharsetAreRefusedWithTheirLine) {
    QByteArray latin1 = original;
    // 0xE9 is é in Latin-1. In UTF-8 it opens a three-byte sequence, and the quote after it is no
    // continuation byte, so the text cannot be decoded.
    latin1.replace("msgid \"Only here\"", "msgid \"Caf\xe9\"");
    WriteBytes(edFile, latin1);
    EXPECT_FALSE(LoadPoFile(edFile, edited, io));
    ASSERT_EQ(io.Errors.size(), 1);
    const int line = int(latin1.left(latin1.indexOf("Caf\xe9")).count('\n')) + 1;
    EXPECT_EQ(io.Errors[0], QStringLiteral("Error in line %1 of file \"%2\"!\r\ninvalid byte sequence for the charset UTF-8")
                                .arg(line)
                                .arg(edFile));
    EXPECT_EQ(ReadBytes(edFile), latin1);
}

TEST_F(GleanerCore, LoadProblemsAreShownWithTheFileName) {
    const QString file = dir.filePath(QStringLiteral("other.po"));
    struct Case {
        const char* what;
        QByteArray text;  // empty: the file does not exist
        QString message;
        bool staysLoaded;  // the catalogue loaded before is not touched
        bool fifo = false;  // a FIFO stands at the name
    };
    const Case cases[] = {
        {"missing", {}, QStringLiteral("File not found: \"%1\"!").arg(file), true},
        {"a FIFO", {}, QStringLiteral("%1 is not a regular file").arg(file), true, true},
        {"malformed", "msgid \"a\"\nmsgstr \"b\"\n\nmsgctxt c\nmsgid \"d\"\nmsgstr \"\"\n",
         QStringLiteral("Error in line 4 of file \"%1\"!").arg(file), false},
        {"duplicate msgid", "msgid \"a\"\nmsgstr \"b\"\n\nmsgid \"a\"\nmsgstr \"c\"\n",
         QStringLiteral("Error in line 4 of file \"%1\"!\r\nThis list of translations cannot handle").arg(file), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Needed between cases: mkfifo fails if the name is taken, and writing the next case's
        // text into a FIFO left here would wait for a reader.
        QFile::remove(file);
        if (!c.text.isEmpty()) WriteBytes(file, c.text);
        if (c.fifo) ASSERT_EQ(QProcess::execute(QStringLiteral("mkfifo"), {file}), 0);
        TPoEntryList list;
        TRecordingIo ask;
        ASSERT_TRUE(LoadPoFile(edFile, list, ask));
        // Opening a FIFO for reading normally waits for a writer, and none comes here, so a load
        // that simply opened the file would hang the test.
        EXPECT_FALSE(LoadPoFile(file, list, ask));
        ASSERT_EQ(ask.Errors.size(), 1);
        EXPECT_TRUE(ask.Errors[0].startsWith(c.message)) << ask.Errors[0].toStdString();
        // A missing file or a FIFO is turned down before the list is touched, so "Open" from the
        // first load is still there. A file that fails while being parsed has already displaced
        // the old contents, and the list ends up not loaded.
        EXPECT_EQ(list.Loaded(), c.staysLoaded);
        EXPECT_EQ(list.FindEntry(QStringLiteral("Open")) != nullptr, c.staysLoaded);
    }
}

// The name in current and the contents of the list have to belong together after each change,
// whether it succeeds or not; otherwise a later save could write one file's entries under
// another's name.
TEST_F(GleanerCore, ChosenFileThatIsMissingKeepsNameAndCatalogueTogether) {
    QString current;
    ASSERT_TRUE(ChangePoFile(current, edFile, edited, io));
    EXPECT_EQ(current, edFile);

    const QString missing = dir.filePath(QStringLiteral("gone.po"));
    EXPECT_FALSE(ChangePoFile(current, missing, edited, io));
    EXPECT_EQ(current, edFile);
    EXPECT_TRUE(edited.Loaded());
    // Comparing the whole list also shows that the first, successful change reported nothing.
    EXPECT_EQ(io.Errors, QStringList{QStringLiteral("File not found: \"%1\"!").arg(missing)});

    // A file that exists but does not load still becomes the current one, not loaded.
    const QString broken = dir.filePath(QStringLiteral("broken.po"));
    WriteBytes(broken, "msgid \"a\"\nmsgstr \"b\"\nbogus\n");
    // Unlike the missing file, this one moves the name on: the old entries are gone by the time
    // the stray third line is met, so keeping the old name would pair it with an empty list.
    EXPECT_FALSE(ChangePoFile(current, broken, edited, io));
    EXPECT_EQ(current, broken);
    EXPECT_FALSE(edited.Loaded());
}

}  // namespace
