// SPDX-License-Identifier: MIT
// The template command's log: the lines a run writes, and the overwrite question.
#include "TestSupport.h"
#include "RecordingIo.h"
#include "extract/XGetText.h"
#include "workbench/ExtractCommand.h"
#include "workbench/ExtractConfig.h"
#include "workbench/ProjectSettings.h"

#include <gtest/gtest.h>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// The first line of a message gets "* " and the following ones two spaces; the place is added
// below. File, line number and source line are each left out when empty or 0, so the last case
// gives only "* " and "  Line: 3". The message's CR LF must not survive into the log lines.
TEST(ExtractCommand, WarningLines) {
    struct Case {
        const char* title;
        QString msg;
        QString line;
        QString file;
        int lineNumber;
        QStringList lines;
    };
    const Case cases[] = {
        {"two message lines, a file, a line number and a source line",
         QStringLiteral("Exception Error\r\nbad things"),
         QStringLiteral("s := x;"),
         QStringLiteral("/p/unit1.pas"),
         12,
         {"* Exception Error", "  bad things", "  File: /p/unit1.pas", "  Line: 12", "  Last line read: s := x;"}},
        {"no place", QStringLiteral("xgettext not found!"), QString(), QString(), 0, {"* xgettext not found!"}},
        {"empty message", QString(), QString(), QString(), 3, {"* ", "  Line: 3"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ExtractWarningLines(c.msg, c.line, c.file, c.lineNumber), c.lines) << c.title;
}

class ExtractRun : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::WriteBytes(dir.filePath(QStringLiteral("u.pas")), "s := _(#);\n");
        testsupport::WriteBytes(dir.filePath(QStringLiteral("v.pas")), "s := _(#);\n");
        testsupport::WriteBytes(dir.filePath(QStringLiteral("w.pas")), "s := _('Caf'#233);\ns := _('ok');\n");
    }
    // Makes a new engine for each run, so nothing carries over from an earlier one. Sources and
    // template share a folder; the mask *.pas keeps the written default.po from being read as a
    // source.
    std::unique_ptr<TXGetText> Engine() const {
        auto x = std::make_unique<TXGetText>(QStringLiteral("test"));
        x->DestinationPath = dir.path() + u'/';
        x->AddBaseDirectory(x->DestinationPath);
        x->AddFilemask(QStringLiteral("*.pas"));
        return x;
    }
    QTemporaryDir dir;
};

TEST_F(ExtractRun, CompletedRunCountsItsWarnings) {
    TRecordingIo log;
    // A question would be answered with no and end the run. The folder holds no template yet, so
    // none may be asked, which the last check confirms.
    log.Answer = false;
    TRecordingIo& ask = log;
    TExtractHandlers handlers(log, ask, false);
    QStringList shown;
    handlers.ShowLineNumber = [&](const QString& text) { shown << text; };
    auto x = Engine();
    ASSERT_TRUE(RunExtraction(*x, handlers, log));
    EXPECT_EQ(handlers.WarnCount, 3u);
    ASSERT_GE(log.Lines.size(), 3);
    // The summary is followed by an empty line, which is why a completed run's last line is empty.
    EXPECT_EQ(log.Lines.mid(log.Lines.size() - 2), (QStringList{"==> 3 warnings or errors", ""}));
    EXPECT_EQ(log.Lines.first(), QStringLiteral("Reading ") + dir.filePath(QStringLiteral("u.pas")));
    EXPECT_TRUE(log.Lines.contains(QStringLiteral("* msgid contains non-ascii characters: \"Café\"")));
    // Reading through value() gives an empty string for an empty list, so a run without a status
    // fails the check instead of crashing the test.
    EXPECT_EQ(log.Statuses.value(log.Statuses.size() - 1), QStringLiteral("Template was created"));
    EXPECT_TRUE(ask.Questions.isEmpty());
}

// A second run over unchanged sources leaves the template as it was, creation date and file time
// included; a new string or a moved one (its reference) makes a new template.
TEST_F(ExtractRun, AnUnchangedTemplateIsNotWritten) {
    struct Case {
        const char* what;
        QByteArray source;  // w.pas before the second run
        bool written;
    };
    const QByteArray same = "s := _('Caf'#233);\ns := _('ok');\n";
    for (const Case& c : {Case{"nothing changed", same, false}, Case{"a new string", same + "s := _('new');\n", true},
                          Case{"a string on another line", "\n" + same, true}}) {
        testsupport::WriteBytes(dir.filePath(QStringLiteral("w.pas")), same);
        const QString templ = dir.filePath(QStringLiteral("default.po"));
        // The template of the previous case must go, or the first run would compare against it
        // instead of creating one.
        QFile::remove(templ);
        {
            TRecordingIo log;
            // With overwriting allowed, the second run over the existing template does not ask.
            TExtractHandlers handlers(log, log, true);
            auto x = Engine();
            ASSERT_TRUE(RunExtraction(*x, handlers, log)) << c.what;
        }
        const QByteArray first = testsupport::ReadBytes(templ);
        // Two runs can follow each other faster than file times can tell apart. Setting the
        // template back by a day makes any rewrite visible in its time.
        const QDateTime old = QDateTime::currentDateTime().addDays(-1);
        {
            // setFileTime needs an open file. ReadWrite does not truncate, so the contents
            // compared later stay as they are, and the block closes the file before the second
            // run.
            QFile f(templ);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            f.setFileTime(old, QFileDevice::FileModificationTime);
        }
        testsupport::WriteBytes(dir.filePath(QStringLiteral("w.pas")), c.source);
        TRecordingIo log;
        TExtractHandlers handlers(log, log, true);
        auto x = Engine();
        ASSERT_TRUE(RunExtraction(*x, handlers, log)) << c.what;
        EXPECT_EQ(QFileInfo(templ).lastModified() != old, c.written) << c.what;
        EXPECT_EQ(testsupport::ReadBytes(templ) != first, c.written) << c.what;
        EXPECT_EQ(log.Lines.contains(QStringLiteral("The template is up to date")), !c.written)
            << c.what << "\n" << log.Lines.join(u'\n').toStdString();
        EXPECT_EQ(log.Statuses.value(log.Statuses.size() - 1),
                  c.written ? QStringLiteral("Template was created") : QStringLiteral("The template is up to date"))
            << c.what;
    }
}

// A domain setting that names no usable template falls back to the default domain, and the log says
// which setting is at fault; the files of the project follow the same name.
TEST(ExtractSettings, DomainThatCannotHoldATemplate) {
    struct Case {
        QByteArray output;
        QString domain;
        bool warned;
    };
    // IGNORE falls back to "default"; ignore.po is the name IgnoreCatalogue gives to a project's
    // list of ignored strings. An ordinary name such as forms is used as it stands, without a
    // warning.
    const Case cases[] = {{"", QStringLiteral("default"), true},
                          {"IGNORE", QStringLiteral("default"), true},
                          {"forms", QStringLiteral("forms"), false}};
    for (const Case& c : cases) {
        QTemporaryDir dir;
        testsupport::WriteBytes(dir.filePath(QStringLiteral("a.pas")), "s := _('Hello');\n");
        testsupport::WriteBytes(dir.filePath(QStringLiteral("dxgettext.ini")),
                                "[ggdxgettext]\nnodefault=1\n[dxgettext]\noutput=" + c.output + "\n");
        QStringList names = BuiltInLanguageNames();
        const TProjectSettings settings = LoadProjectSettings(dir.path(), names);
        EXPECT_EQ(DomainName(settings), c.domain) << c.output.constData();
        TXGetText x(QStringLiteral("test"));
        // The log does not exist yet when the settings are applied, so the warning about the
        // domain has to be kept until the run can report it.
        ConfigureExtraction(x, settings, dir.path(), {});
        TRecordingIo log;
        TExtractHandlers handlers(log, log, false);
        ASSERT_TRUE(RunExtraction(x, handlers, log)) << c.output.constData();
        const QString warning = QStringLiteral("* The text domain \"%1\" of the setting \"output\" in %2 cannot hold a "
                                               "template: the domain \"default\" is used instead")
                                    .arg(QString::fromUtf8(c.output), ProjectSettingsFile(dir.path()));
        EXPECT_EQ(log.Lines.contains(warning), c.warned) << log.Lines.join(u'\n').toStdString();
        // DomainName and the engine have to agree: the template must lie under the name that the
        // rest of the project expects.
        EXPECT_TRUE(testsupport::ReadBytes(dir.filePath(c.domain + QStringLiteral(".po"))).contains("msgid \"Hello\""))
            << c.output.constData();
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral(".po"))));
    }
}

TEST_F(ExtractRun, ExistingTemplateAsksOrNot) {
    testsupport::WriteBytes(dir.filePath(QStringLiteral("default.po")), "old");
    const QString question = QStringLiteral("Do you want to overwrite the file named %1?")
                                 .arg(dir.filePath(QStringLiteral("default.po")));
    struct Case {
        bool overwriteSetting;
        bool answer;
        bool completed;
        int questions;
    };
    // The first case would refuse if asked, but the setting allows overwriting, so it completes
    // without a question. In the other two the setting is off, one question is asked, and its
    // answer decides whether the run completes or is canceled.
    const Case cases[] = {{true, false, true, 0}, {false, true, true, 1}, {false, false, false, 1}};
    for (const Case& c : cases) {
        TRecordingIo log;
        log.Answer = c.answer;
        TRecordingIo& ask = log;
        TExtractHandlers handlers(log, ask, c.overwriteSetting);
        // Turns off the "Reading" lines, which CompletedRunCountsItsWarnings finds with the
        // default; the check below makes sure they are gone.
        handlers.LogProgress = false;
        auto x = Engine();
        EXPECT_EQ(RunExtraction(*x, handlers, log), c.completed);
        EXPECT_EQ(ask.Questions.size(), c.questions);
        if (c.questions) EXPECT_EQ(ask.Questions.first(), question);
        EXPECT_EQ(log.Lines.last(), c.completed ? QString() : QStringLiteral("Canceled by user"));
        EXPECT_FALSE(log.Lines.contains(QStringLiteral("Reading ") + dir.filePath(QStringLiteral("u.pas"))));
        // A completed run has replaced the template, so the old contents are put back for the next
        // case.
        testsupport::WriteBytes(dir.filePath(QStringLiteral("default.po")), "old");
    }
}

// The token the window cancels with: set before the walk, or while a file is read.
TEST_F(ExtractRun, CancelThroughTheSharedToken) {
    // The window's button, pressed as soon as the first file is being read.
    struct TCancellingIo : TRecordingIo {
        TCancelToken token;
        // The text is recorded before the token is canceled, so the status of the file being read
        // stays in the list. The closing status comes through here too and cancels again, which
        // changes nothing.
        void Status(const QString& text) override {
            TRecordingIo::Status(text);
            token.Cancel();
        }
    };
    for (const bool beforeTheRun : {true, false}) {
        TCancellingIo log;
        TExtractHandlers handlers(log, log, true);
        auto x = Engine();
        // The engine must have the token before the run starts. It then sees a cancel made here,
        // before the walk, as well as one made from within Status.
        x->SetCancelToken(log.token);
        if (beforeTheRun) log.token.Cancel();
        EXPECT_FALSE(RunExtraction(*x, handlers, log));
        EXPECT_EQ(log.Lines.last(), QStringLiteral("Canceled by user"));
        EXPECT_EQ(log.Statuses.last(), QStringLiteral("Canceled by user")) << "not the last file read";
        // Canceled beforehand, the run reports only the cancellation. Canceled at the first file,
        // it reports that file and then the cancellation, hence 2; a third status would mean that
        // it went on to v.pas.
        EXPECT_EQ(log.Statuses.size(), beforeTheRun ? 1 : 2);
        EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("default.po"))));
    }
}

// The files done of the files found, one step per file, whether or not a file was read.
TEST_F(ExtractRun, ProgressCountsTheFilesFound) {
    TRecordingIo log;
    TExtractHandlers handlers(log, log, true);
    auto x = Engine();
    TProgress files(log, 0);
    // The engine gets only a pointer, so the progress object has to live until the run has ended.
    x->FileProgress = &files;
    ASSERT_TRUE(RunExtraction(*x, handlers, log));
    // Each pair is files done and files found. The total starts at 0 because nothing has been
    // searched yet, becomes 3 once the sources are known, and only then do the steps count up to
    // 3.
    EXPECT_EQ(log.Progresses, (QList<QPair<int, int>>{{0, 0}, {0, 3}, {1, 3}, {2, 3}, {3, 3}}));
}

}  // namespace
