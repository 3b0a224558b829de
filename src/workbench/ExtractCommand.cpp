// SPDX-License-Identifier: MIT
#include "workbench/ExtractCommand.h"

#include "common/StringUtils.h"
#include "common/Translate.h"
#include "extract/XGetText.h"
#include "extract/XGetTextTools.h"

// Connects the extraction engine's events to the command log and the prompter, and closes a run
// with its summary. RunExtraction installs three lambdas that forward to a TExtractHandlers
// object, then starts the engine. Warnings are split into lines by ExtractWarningLines and counted
// in WarnCount, which the summary reads after the run. The lambdas stay in the engine and hold the
// handlers by reference, so the handlers must live as long as the engine can raise events.
QStringList ExtractWarningLines(const QString& Msg, const QString& Line, const QString& Filename, int LineNumber) {
    QStringList parts = SplitTextLines(Msg);
    if (parts.isEmpty()) parts << QString();  // an empty message is one empty line
    QStringList lines;
    for (qsizetype i = 0; i < parts.size(); ++i)
        lines << (i == 0 ? QStringLiteral("* ") : QStringLiteral("  ")) + parts[i];
    // A line number is of no use without its file: a project has hundreds.
    if (!Filename.isEmpty()) lines << QStringLiteral("  ") + SafeFormat(_("File: %s"), {Filename});
    if (LineNumber > 0) lines << QStringLiteral("  ") + SafeFormat(_("Line: %u"), {LineNumber});
    if (!Line.isEmpty()) lines << QStringLiteral("  ") + SafeFormat(_("Last line read: %s"), {Line});
    return lines;
}

// The label is translated by itself and the number added after it, so 12 gives "Line: 12" in
// English.
QString ExtractLineNumberText(int LineNumber) {
    return _("Line:") + SafeFormat(QStringLiteral(" %u"), {LineNumber});
}

TExtractHandlers::TExtractHandlers(TCommandLog& log, TPrompter& prompter, bool overwriteTemplate)
    : log_(log), prompter_(prompter), overwriteTemplate_(overwriteTemplate) {}

// An empty task leaves status and log alone but can still update the line number. ShowLineNumber
// is tested because calling an empty std::function throws.
void TExtractHandlers::ExtractProgress(const QString& CurrentTask, const QString&, int LineNumber) {
    if (!CurrentTask.isEmpty()) {
        log_.Status(CurrentTask);
        if (LogProgress) log_.Line(CurrentTask);
    }
    if (LineNumber > 0 && ShowLineNumber) ShowLineNumber(ExtractLineNumberText(LineNumber));
}

void TExtractHandlers::ExtractWarning(TWarningType, const QString& Msg, const QString& Line, const QString& Filename,
                                      int LineNumber) {
    for (const QString& line : ExtractWarningLines(Msg, Line, Filename, LineNumber)) log_.Line(line);
    // Counts calls, not log lines: a message of three lines adds 1.
    ++WarnCount;
}

void TExtractHandlers::ExtractOverwrite(TXGetText&, const QString& FileName, bool& Overwrite) {
    // The prompter is asked only when overwriting was not allowed beforehand; the answer returns
    // through the reference.
    Overwrite = overwriteTemplate_ ||
                prompter_.Confirm(QString(),
                                  SafeFormat(_("Do you want to overwrite the file named %s?"), {FileName}));
}

// WarnCount is not reset here, so each run needs handlers of its own: with reused ones, 2 warnings
// and then 1 would be summed up as 3.
bool RunExtraction(TXGetText& engine, TExtractHandlers& handlers, TCommandLog& log) {
    engine.OnProgress = [&handlers](const QString& task, const QString& file, int line) {
        handlers.ExtractProgress(task, file, line);
    };
    engine.OnWarning = [&handlers](TWarningType kind, const QString& msg, const QString& line,
                                   const QString& file, int lineNumber) {
        handlers.ExtractWarning(kind, msg, line, file, lineNumber);
    };
    engine.OnOverwrite = [&handlers](TXGetText& sender, const QString& file, bool& overwrite) {
        handlers.ExtractOverwrite(sender, file, overwrite);
    };
    // An exception from Execute skips everything below, so such a run gets no closing lines here.
    const bool completed = engine.Execute();
    if (completed) {
        if (handlers.WarnCount > 0)
            log.Line(QStringLiteral("==> ") + SafeFormat(NGetText("%u warning or error", "%u warnings or errors", handlers.WarnCount),
                                                              {handlers.WarnCount}));
        log.Line(QString());
        log.Status(engine.TemplatesUpToDate() ? _("The template is up to date") : _("Template was created"));
    } else {
        log.Line(QStringLiteral("Canceled by user"));  // the one log line that is never translated
        // The last progress text would say the run is still reading a file.
        if (engine.Canceled()) log.Status(_("Canceled by user"));
    }
    return completed;
}
