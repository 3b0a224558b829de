// SPDX-License-Identifier: MIT
// wordmill-cli extract: the workbench's "Create template from project sources" without its window.
#include "cli/Commands.h"
#include "common/CommandIo.h"
#include "common/StringUtils.h"
#include "common/Translate.h"
#include "extract/XGetText.h"
#include "workbench/ExtractCommand.h"
#include "workbench/ExtractConfig.h"
#include "workbench/ProjectSettings.h"

#include <unistd.h>
#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>
#include <optional>

namespace cli {

namespace {

// Runs one template extraction from the command line. RunExtract loads the project's settings,
// lays the options of TOverrides over that copy, configures the engine with the result and runs it
// with the log and the prompter defined here. Progress texts replace one another in the log, and
// the last one is printed once the run has completed. A wrong option throws UsageError; a missing
// project directory or a run that does not complete returns ecFailed.
class TExtractCliLog : public TCommandLog {
public:
    void Line(const QString& text) override { Out(text); }
    // The status repeats the last progress line; the closing one is printed by the command.
    void Status(const QString& text) override { status = text; }
    void Progress(int, int) override {}
    QString status;
};

// The overwrite question goes to the terminal; without one the answer is no.
class TTerminalPrompter : public TPrompter {
public:
    bool Confirm(const QString&, const QString& text) override {
        // The answer is read from stdin, so stdin is what has to be a terminal. With redirected
        // input the question is still reported, but nothing waits for a reply.
        if (!isatty(STDIN_FILENO)) {
            Err(text);
            Err(_("No terminal to ask: the file is kept. Give --overwrite to replace it."));
            return false;
        }
        // Written to stderr, so that redirecting stdout does not hide the question, and flushed
        // because no line end follows it before the wait for input.
        const QByteArray question = (text + QStringLiteral(" [y/N] ")).toUtf8();
        std::fwrite(question.constData(), 1, size_t(question.size()), stderr);
        std::fflush(stderr);
        char answer[64] = {};
        // End of input counts as no. Otherwise " Y" with its line end becomes "y" and agrees,
        // while a bare Enter leaves an empty reply and declines.
        if (!std::fgets(answer, sizeof answer, stdin)) return false;
        const QString reply = QString::fromLocal8Bit(answer).trimmed().toLower();
        return reply == QLatin1String("y") || reply == QLatin1String("yes");
    }
    void Error(const QString&, const QString& text) override { Err(text); }
    // Shows the text without the choices and picks none of them: -1 is no index into the list.
    int Choose(const QString&, const QString& text, const QStringList&) override {
        Err(text);
        return -1;
    }
};

// A negative number from EncodingByName marks an unknown name. Zero is a valid encoding, so the
// result must not be tested as a truth value.
int EncodingOption(const QString& value) {
    const int encoding = EncodingByName(value);
    if (encoding >= 0) return encoding;
    throw UsageError{SafeFormat(_("Unknown code page \"%s\": use us-ascii, iso-8859-1 or utf-8"), {value})};
}

// The options that override the project's settings for this run only.
struct TOverrides {
    bool recurse = false, sort = false, updateIgnore = false, useIgnore = false;
    // An unset optional leaves the project's value alone, while an empty one replaces it:
    // --exclude with an empty value clears the project's exclusions for this run.
    std::optional<QString> exclude, mask, files, domain;
    std::optional<int> encoding;

    explicit TOverrides(ArgReader& reader) {
        QString value;
        recurse = reader.Flag(QStringLiteral("--recurse"));
        sort = reader.Flag(QStringLiteral("--sort"));
        updateIgnore = reader.Flag(QStringLiteral("--update-ignore"));
        useIgnore = reader.Flag(QStringLiteral("--use-ignore"));
        if (reader.Value(QStringLiteral("--exclude"), value)) exclude = value;
        if (reader.Value(QStringLiteral("--mask"), value)) mask = value;
        if (reader.Value(QStringLiteral("--files"), value)) files = value;
        // ApplyTo would set UseMask to true for the mask and then to false for the files, so
        // without this check the mask would be dropped silently.
        if (mask && files) throw UsageError{_("--mask and --files exclude each other.")};
        if (reader.Value(QStringLiteral("--domain"), value)) {
            if (value.isEmpty()) throw UsageError{_("The text domain must not be empty.")};
            if (!IsUsableDomainName(value))
                throw UsageError{SafeFormat(_("The text domain \"%s\" cannot hold a template: it names a folder "
                                              "or the ignore list ignore.po."),
                                            {value})};
            domain = value;
        }
        if (reader.Value(QStringLiteral("--code-page"), value)) encoding = EncodingOption(value);
    }

    // The four flags can only switch something on: a project that has Sort set stays sorted
    // without --sort. The other options replace the stored value.
    void ApplyTo(TProjectSettings& s) const {
        s.Recurse = s.Recurse || recurse;
        s.Sort = s.Sort || sort;
        s.UpdateIgnore = s.UpdateIgnore || updateIgnore;
        s.UseIgnore = s.UseIgnore || useIgnore;
        if (exclude) s.Exclude = *exclude;
        if (mask) {
            s.UseMask = true;
            s.Mask = *mask;
        }
        if (files) {
            s.UseMask = false;
            s.Files = *files;
        }
        // The name and its switch are set together, as with UseMask above; OutputName alone would
        // leave the project's own NoDefault in force.
        if (domain) {
            s.NoDefault = true;
            s.OutputName = *domain;
        }
        if (encoding) s.Encoding = *encoding;
    }
};

}  // namespace

int RunExtract(const QStringList& args) {
    ArgReader reader(args);
    const bool overwrite = reader.Flag(QStringLiteral("--overwrite"));
    const bool quiet = reader.Flag(QStringLiteral("--quiet"));
    const TOverrides overrides(reader);
    const QStringList positional = reader.Positional();
    if (positional.size() != 1) throw UsageError{_("Exactly one project directory is needed.")};
    const QString projectDir = QFileInfo(positional.first()).absoluteFilePath();
    if (!QFileInfo(projectDir).isDir()) {
        Err(SafeFormat(_("Project directory not found: %s"), {positional.first()}));
        return ecFailed;
    }
    QStringList names = CliLanguageNames();
    TProjectSettings settings = LoadProjectSettings(projectDir, names);
    // Must come before ConfigureExtraction, which is given the merged settings. Nothing here
    // writes them back to the project.
    overrides.ApplyTo(settings);

    TXGetText engine(ProgramGeneratorName());
    ConfigureExtraction(engine, settings, projectDir,
                        TExtractEnvironment{QCoreApplication::applicationDirPath(), engine.Generator});

    TExtractCliLog log;
    TTerminalPrompter prompter;
    TExtractHandlers handlers(log, prompter, overwrite || settings.Overwrite);
    // Only the running progress is silenced by --quiet; the closing status line below is printed
    // either way.
    handlers.LogProgress = !quiet;
    const bool completed = RunExtraction(engine, handlers, log);
    if (completed) Out(log.status);
    return completed ? ecOk : ecFailed;
}

}  // namespace cli
