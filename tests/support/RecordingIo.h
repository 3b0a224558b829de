// SPDX-License-Identifier: MIT
#pragma once
// A log and a prompter that remember what a command said and asked, with set answers.
#include "common/CommandIo.h"

class TRecordingIo : public TCommandLog, public TPrompter {
public:
    QStringList Lines;
    QStringList Statuses;
    QStringList Errors;
    QStringList Questions;
    QList<QPair<int, int>> Progresses;  // pos and max
    bool Answer = true;

    void Line(const QString& text) override { Lines << text; }
    void Status(const QString& text) override { Statuses << text; }
    void Progress(int pos, int max) override { Progresses.append({pos, max}); }
    bool Confirm(const QString&, const QString& text) override {
        Questions << text;
        return Answer;
    }
    void Error(const QString&, const QString& text) override { Errors << text; }
    int Choose(const QString&, const QString& text, const QStringList&) override {
        Questions << text;
        return -1;
    }
};
