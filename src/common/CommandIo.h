// SPDX-License-Identifier: MIT
#pragma once
// What a core command talks to instead of widgets: the window implements these with its memo,
// status label and message boxes, wordmill-cli with stdout/stderr and flags, tests with recorders.
#include <QString>
#include <QStringList>

// Where a command reports what it does.
class TCommandLog {
public:
    virtual ~TCommandLog() = default;
    // One line of the log.
    virtual void Line(const QString& text) = 0;
    // A line of the log that tells of a failure ("  *** ..."); the command line puts it on stderr.
    virtual void ErrorLine(const QString& text) { Line(text); }
    // The one-line result of the command.
    virtual void Status(const QString& text) = 0;
    virtual void Progress(int pos, int max) = 0;
};

// How a command asks the user; an empty title means the standard caption of the kind of question.
class TPrompter {
public:
    virtual ~TPrompter() = default;
    virtual bool Confirm(const QString& title, const QString& text) = 0;
    virtual void Error(const QString& title, const QString& text) = 0;
    // The index of the choice taken, or -1 when the user declined to choose.
    virtual int Choose(const QString& title, const QString& text, const QStringList& choices) = 0;
};
