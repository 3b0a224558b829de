// Merging a translation with its template: what each kind of match writes, that the result is a
// catalogue the compiler takes, and that every failure leaves the old translation as it was.
#include "RecordingIo.h"
#include "TestSupport.h"
#include "common/FileUtils.h"
#include "common/IniFile.h"
#include "common/MoFile.h"
#include "extract/ExecuteApp.h"
#include "po/PoParser.h"
#include "workbench/MergeCommand.h"
#include "workbench/ProjectLayout.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

using testsupport::ReadBytes;
using testsupport::WriteBytes;

const QByteArray kOldHeader =
    "msgid \"\"\nmsgstr \"\"\n\"Language: xx\\n\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
    "\"Plural-Forms: nplurals=2; plural=(n != 1);\\n\"\n\n";
const QByteArray kPotHeader =
    "msgid \"\"\nmsgstr \"\"\n\"POT-Creation-Date: 2024-01-02 03:04+0000\\n\"\n"
    "\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";

bool HaveMsgfmt() {
    return !FindConsoleTool(QStringLiteral("msgfmt"), QString()).isEmpty();
}

// The compiler's verdict on a file: empty when it takes it.
QString MsgfmtErrors(const QString& po) {
    QProcess p;
    p.start(QStringLiteral("msgfmt"), {po, QStringLiteral("-o"), QStringLiteral("/dev/null")});
    p.waitForFinished();
    return p.exitCode() == 0 ? QString() : QString::fromUtf8(p.readAllStandardError());
}

struct Opt {
    bool A = false, O = false, similar = false, previous = false;
    int measure = 5;
};

TEST(MergeCatalogue, Matches) {
    struct Case {
        const char* title;
        Opt opt;
        QByteArray old, pot;
        QStringList has, lacks;
    };
    const Case cases[] = {
        {"exact match keeps translation and fuzzy flag; translator comments from the translation",
         {},
         "# old note\n#: old.pas:1\n#, fuzzy\nmsgid \"Open\"\nmsgstr \"Auf\"\n",
         "#. extracted\n#: new.pas:9\nmsgid \"Open\"\nmsgstr \"\"\n",
         {"# old note\r\n#, fuzzy\r\nmsgid \"Open\"\r\nmsgstr \"Auf\""},
         {"#: new.pas:9", "#. extracted", "old.pas"}},
        {"automatic comments kept with A on",
         {.A = true},
         "msgid \"Open\"\nmsgstr \"Auf\"\n",
         "#. extracted\n#: new.pas:9\nmsgid \"Open\"\nmsgstr \"\"\n",
         {"#. extracted\r\n#: new.pas:9\r\nmsgid \"Open\"\r\nmsgstr \"Auf\""},
         {}},
        {"flags other than fuzzy come from the template; contexts merge by context",
         {},
         "#, fuzzy, c-format\nmsgctxt \"menu\"\nmsgid \"Open\"\nmsgstr \"Menü auf\"\n\nmsgid \"Open\"\nmsgstr \"Auf\"\n",
         "#, pascal-format\nmsgctxt \"menu\"\nmsgid \"Open\"\nmsgstr \"\"\n\nmsgid \"Open\"\nmsgstr \"\"\n",
         {"#, fuzzy, pascal-format\r\nmsgctxt \"menu\"\r\nmsgid \"Open\"\r\nmsgstr \"Menü auf\"",
          "\r\n\r\nmsgid \"Open\"\r\nmsgstr \"Auf\""},
         {"c-format"}},
        {"similar msgid takes the translation fuzzy; an untranslated old entry is never used",
         {.similar = true, .measure = 4},
         "msgid \"Robert\"\nmsgstr \"Robert DE\"\n\nmsgid \"Tymczak\"\nmsgstr \"\"\n",
         "msgid \"Rupert\"\nmsgstr \"\"\n\nmsgid \"Tymczakk\"\nmsgstr \"\"\n",
         {"#, fuzzy\r\nmsgid \"Rupert\"\r\nmsgstr \"Robert DE\"", "msgid \"Tymczakk\"\r\nmsgstr \"\""},
         {"#| msgid"}},
        {"previous msgid of a similar match on request",
         {.similar = true, .previous = true, .measure = 4},
         "msgid \"Robert\"\nmsgstr \"Robert DE\"\n",
         "msgid \"Rupert\"\nmsgstr \"\"\n",
         {"#, fuzzy\r\n#| msgid \"Robert\"\r\nmsgid \"Rupert\"\r\nmsgstr \"Robert DE\""},
         {}},
        {"a similar match is never the header nor of another plurality",
         {.similar = true, .measure = 4},
         "msgid \"%d file\"\nmsgid_plural \"%d files\"\nmsgstr[0] \"%d Datei\"\nmsgstr[1] \"%d Dateien\"\n",
         "msgid \"0\"\nmsgstr \"\"\n\nmsgid \"%d filE\"\nmsgstr \"\"\n",
         {"msgid \"0\"\r\nmsgstr \"\"", "msgid \"%d filE\"\r\nmsgstr \"\""},
         {"Content-Type: text/plain; charset=UTF-8\\n\"\r\n\r\n#, fuzzy\r\nmsgid \"0\"", "msgstr[0] \"%d Datei\"\r\n\r\n"}},
        {"O on: a msgid that left the template becomes a #~ record",
         {.O = true},
         "msgid \"Gone\"\nmsgstr \"Weg\"\n",
         "msgid \"New\"\nmsgstr \"\"\n",
         {"#~ msgid \"Gone\"\r\n#~ msgstr \"Weg\"\r\n"},
         {}},
        {"O off: old and new obsolete records disappear",
         {},
         "msgid \"Gone\"\nmsgstr \"Weg\"\n\n#~ msgid \"Older\"\n#~ msgstr \"Älter\"\n",
         "msgid \"New\"\nmsgstr \"\"\n",
         {},
         {"Gone", "Older"}},
        {"a newly obsolete plural entry is written with msgid_plural and its forms",
         {.O = true},
         "msgid \"%d file\"\nmsgid_plural \"%d files\"\nmsgstr[0] \"%d Datei\"\nmsgstr[1] \"%d Dateien\"\n",
         "msgid \"New\"\nmsgstr \"\"\n",
         {"#~ msgid \"%d file\"\r\n#~ msgid_plural \"%d files\"\r\n#~ msgstr[0] \"%d Datei\"\r\n#~ msgstr[1] \"%d Dateien\"\r\n"},
         {}},
        {"a wrapped obsolete record is kept with O on",
         {.O = true},
         "#~ msgid \"\"\n#~ \"A long text that another tool wrapped\"\n#~ msgstr \"\"\n#~ \"Ein langer Text\"\n",
         "msgid \"New\"\nmsgstr \"\"\n",
         {"#~ \"A long text that another tool wrapped\""},
         {}},
        {"a returning msgid takes its record's translation fuzzy and the record goes, even with O off",
         {.O = true},
         "# kept note\n#~ msgid \"Back\"\n#~ msgstr \"Zurück\"\n",
         "msgid \"Back\"\nmsgstr \"\"\n",
         {"# kept note\r\n#, fuzzy\r\nmsgid \"Back\"\r\nmsgstr \"Zurück\""},
         {"#~"}},
        {"a returning wrapped msgid is recognised",
         {},
         "#~ msgid \"\"\n#~ \"Back \"\n#~ \"again\"\n#~ msgstr \"Wieder da\"\n",
         "msgid \"Back again\"\nmsgstr \"\"\n",
         {"#, fuzzy\r\nmsgid \"Back again\"\r\nmsgstr \"Wieder da\""},
         {}},
        {"a changed plural text takes the old forms fuzzy and leaves no obsolete twin",
         {.O = true},
         "msgid \"%d file\"\nmsgid_plural \"%d files\"\nmsgstr[0] \"%d Datei\"\nmsgstr[1] \"%d Dateien\"\n",
         "msgid \"%d file\"\nmsgid_plural \"%d files found\"\nmsgstr[0] \"\"\nmsgstr[1] \"\"\n",
         {"#, fuzzy\r\nmsgid \"%d file\"\r\nmsgid_plural \"%d files found\"\r\nmsgstr[0] \"%d Datei\"\r\nmsgstr[1] \"%d Dateien\""},
         {"#~"}},
        {"singular turned plural drops the old translation and leaves no obsolete twin",
         {.O = true},
         "msgid \"%d file\"\nmsgstr \"%d Datei\"\n",
         "msgid \"%d file\"\nmsgid_plural \"%d files\"\nmsgstr[0] \"\"\nmsgstr[1] \"\"\n",
         {"msgid \"%d file\"\r\nmsgid_plural \"%d files\"\r\nmsgstr[0] \"\"\r\nmsgstr[1] \"\""},
         {"#~", "Datei", "fuzzy"}},
        {"a record of a msgid the translation still has is dropped",
         {.O = true},
         "msgid \"Here\"\nmsgstr \"Hier\"\n\n#~ msgid \"Here\"\n#~ msgstr \"Alt hier\"\n",
         "msgid \"Here\"\nmsgstr \"\"\n",
         {"msgid \"Here\"\r\nmsgstr \"Hier\""},
         {"Alt hier"}},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString old = dir.filePath(QStringLiteral("old.po")), pot = dir.filePath(QStringLiteral("t.pot")),
                      out = dir.filePath(QStringLiteral("out.po"));
        WriteBytes(old, kOldHeader + c.old);
        WriteBytes(pot, kPotHeader + c.pot);
        TMergeOptions opt;
        opt.AutoComments = c.opt.A;
        opt.Obsolete = c.opt.O;
        opt.Similar = c.opt.similar;
        opt.Previous = c.opt.previous;
        opt.SimMeasure = c.opt.measure;
        opt.Generator = QStringLiteral("gen 1");
        TRecordingIo io;
        ASSERT_TRUE(MergeCatalogue(old, pot, out, opt, io)) << c.title;
        EXPECT_EQ(ReadBytes(old), kOldHeader + c.old) << c.title;
        const QString text = QString::fromUtf8(ReadBytes(out));
        for (const QString& s : c.has) EXPECT_TRUE(text.contains(s)) << c.title << "\nmissing: " << s.toStdString() << "\n" << text.toStdString();
        for (const QString& s : c.lacks) EXPECT_FALSE(text.contains(s)) << c.title << "\nunwanted: " << s.toStdString() << "\n" << text.toStdString();
        // The header: the translation's, updated; the template's creation date.
        EXPECT_TRUE(text.contains(u"\"POT-Creation-Date: 2024-01-02 03:04+0000\\n\"")) << c.title;
        EXPECT_TRUE(text.contains(u"\"Language: xx\\n\"")) << c.title;
        EXPECT_TRUE(text.contains(u"\"X-Generator: gen 1\\n\"")) << c.title;
        if (HaveMsgfmt()) EXPECT_EQ(MsgfmtErrors(out), QString()) << c.title << "\n" << text.toStdString();
    }
}

TEST(MergeCatalogue, RefusedTranslationIsReportedAndNothingWritten) {
    QTemporaryDir dir;
    const QString old = dir.filePath(QStringLiteral("old.po")), out = dir.filePath(QStringLiteral("out.po"));
    WriteBytes(old, kOldHeader + "msgid \"a\"\nbroken line\n");
    WriteBytes(dir.filePath(QStringLiteral("t.pot")), kPotHeader);
    TRecordingIo io;
    EXPECT_FALSE(MergeCatalogue(old, dir.filePath(QStringLiteral("t.pot")), out, {}, io));
    ASSERT_EQ(io.Errors.size(), 1);
    EXPECT_EQ(io.Errors[0], QStringLiteral("Error in line 8 of file \"%1\"").arg(old));
    EXPECT_FALSE(QFile::exists(out));
}

class MergeProject : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::IsolateEnvironment();
        langDir = dir.filePath(QStringLiteral("languages/de/"));
        T = langDir + QStringLiteral("default.po");
        WriteBytes(dir.filePath(QStringLiteral("default.po")),
                   kPotHeader + "#: u.pas:1\nmsgid \"Open\"\nmsgstr \"\"\n\nmsgid \"Close\"\nmsgstr \"\"\n");
    }
    TMergeJob Job(int options) const {
        TMergeJob job;
        job.TemplateFile = dir.filePath(QStringLiteral("default.po"));
        job.TranslationDir = langDir;
        job.Domain = QStringLiteral("default");
        job.LanguageName = QStringLiteral("German");
        job.Backup = options & 4;
        job.Options.AutoComments = options & 1;
        job.Options.Obsolete = options & 2;
        job.Options.LanguageCode = QStringLiteral("de");
        job.Options.Generator = QStringLiteral("gen 1");
        return job;
    }
    QTemporaryDir dir;
    QString langDir, T;
};

TEST_F(MergeProject, NewLanguageIsMergedCompiledAndRecorded) {
    if (!HaveMsgfmt()) GTEST_SKIP() << "msgfmt is not installed";
    TRecordingIo io;
    const TMergeResult r = MergeTranslation(Job(4), io, io);
    EXPECT_TRUE(r.Merged);
    EXPECT_TRUE(r.Compiled);
    EXPECT_TRUE(r.Incomplete);
    EXPECT_EQ(io.Lines, QStringList({QStringLiteral("Merging with German template"),
                                     QStringLiteral("Compiled to MO file: ") + CompiledFile(T), QString()}));
    EXPECT_EQ(io.Statuses, QStringList{QStringLiteral("The template was merged into the translation file")});
    const QString text = QString::fromUtf8(ReadBytes(T));
    EXPECT_TRUE(text.contains(u"\"Language: de\\n\"")) << text.toStdString();
    EXPECT_FALSE(text.contains(u"#: u.pas:1"));
    IniFile record(langDir + QStringLiteral("default.ini"));
    EXPECT_TRUE(record.ReadBool(QStringLiteral("ggmerge"), QStringLiteral("createbackup"), false));
    EXPECT_FALSE(record.ReadBool(QStringLiteral("ggmerge"), QStringLiteral("ObsoleteTranslations"), true));

    // Translate, merge again: the compiled catalogue holds the translation, the backup the old file.
    const QByteArray translated = QByteArray(ReadBytes(T)).replace("msgid \"Open\"\r\nmsgstr \"\"", "msgid \"Open\"\r\nmsgstr \"Öffnen\"");
    WriteBytes(T, translated);
    ASSERT_TRUE(MergeTranslation(Job(4), io, io).Merged);
    EXPECT_EQ(ReadBytes(langDir + QStringLiteral("default.~po")), translated);
    TMoFile mo;
    mo.LoadFromFile(langDir + QStringLiteral("default.mo"));
    EXPECT_EQ(mo.Translate(QStringLiteral("Open")), QStringLiteral("Öffnen"));

    // Backup off: the old backup goes once the new translation is in place.
    ASSERT_TRUE(MergeTranslation(Job(0), io, io).Merged);
    EXPECT_FALSE(QFile::exists(langDir + QStringLiteral("default.~po")));
    EXPECT_TRUE(QString::fromUtf8(ReadBytes(T)).contains(u"Öffnen"));
}

TEST_F(MergeProject, FailuresLeaveTheOldTranslation) {
    const QByteArray old = kOldHeader + "msgid \"Open\"\nmsgstr \"Auf\"\n";
    struct Case {
        const char* title;
        std::function<void(const QString& root)> spoil;
        bool raises;
    };
    const Case cases[] = {
        {"missing template", [](const QString& root) { QFile::remove(root + QStringLiteral("/default.po")); }, true},
        {"refused template line",
         [](const QString& root) {
             WriteBytes(root + QStringLiteral("/default.po"), kPotHeader + "msgid \"Open\"\nnonsense\n");
         },
         true},
        {"merge output cannot be written",
         [this](const QString&) { QDir().mkpath(langDir + QStringLiteral("default.pox/x")); }, true},
        {"translation cannot be renamed over",
         [this](const QString&) { QDir().mkpath(langDir + QStringLiteral("default.~po/x")); }, false},
    };
    for (const Case& c : cases) {
        SetUp();
        QDir(langDir).removeRecursively();
        QDir().mkpath(langDir);
        WriteBytes(T, old);
        c.spoil(dir.path());
        TRecordingIo io;
        bool raised = false;
        try {
            EXPECT_FALSE(MergeTranslation(Job(4), io, io).Merged) << c.title;
        } catch (const std::exception&) {
            raised = true;
        }
        EXPECT_EQ(raised, c.raises) << c.title;
        EXPECT_EQ(ReadBytes(T), old) << c.title;
        EXPECT_EQ(io.Statuses, QStringList{QStringLiteral("Merging of template failed")}) << c.title;
        EXPECT_FALSE(QFile::exists(langDir + QStringLiteral("default.mo"))) << c.title;
    }
}

}  // namespace
