// SPDX-License-Identifier: MIT
#pragma once
// The template command's handlers of the engine's events: the log lines they write are the same
// in the window and in wordmill-cli.
#include "common/CommandIo.h"
#include "extract/XGetTextTypes.h"

#include <QString>
#include <QStringList>
#include <functional>

class TXGetText;

// The log lines of one warning: "* " and the first message line, two blanks before every further
// line, then "File: %s" when Filename is not empty, "Line: %u" when LineNumber > 0 and "Last line
// read: %s" when Line is not empty.
QStringList ExtractWarningLines(const QString& Msg, const QString& Line, const QString& Filename, int LineNumber);
// The text of the line-number display: "Line:" and the number.
QString ExtractLineNumberText(int LineNumber);

class TExtractHandlers {
public:
    // OverwriteTemplate: replace an existing template without asking.
    TExtractHandlers(TCommandLog& log, TPrompter& prompter, bool overwriteTemplate);

    void ExtractProgress(const QString& CurrentTask, const QString& CurrentFileName, int LineNumber);
    void ExtractWarning(TWarningType WarningType, const QString& Msg, const QString& Line,
                        const QString& Filename, int LineNumber);
    void ExtractOverwrite(TXGetText& sender, const QString& FileName, bool& Overwrite);

    // Warnings of the run so far.
    unsigned WarnCount = 0;
    // Where a window shows the line number.
    std::function<void(const QString& lineText)> ShowLineNumber;
    // False leaves progress texts out of the log (they still become the status).
    bool LogProgress = true;

private:
    TCommandLog& log_;
    TPrompter& prompter_;
    bool overwriteTemplate_;
};

// Assigns the handlers to the engine, runs it and writes the closing lines: "==> %u warnings or
// errors" and an empty line with the status "Template was created", or "Canceled by user" (a
// cancelled run also gets it as its status).
// Returns what Execute returned; errors of the run leave as exceptions.
bool RunExtraction(TXGetText& engine, TExtractHandlers& handlers, TCommandLog& log);
