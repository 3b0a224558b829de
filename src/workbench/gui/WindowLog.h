// SPDX-License-Identifier: MIT
#pragma once
// The workbench window's log for its commands.
#include "common/CommandIo.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>

// The window's log: the memo, the status label and the progress bar, which shows while a run
// reports steps.
class TWindowLog : public TCommandLog {
public:
    TWindowLog(QPlainTextEdit* memo, QLabel* status, QProgressBar* bar = nullptr)
        : memo_(memo), status_(status), bar_(bar) {}
    void Line(const QString& text) override {
        memo_->appendPlainText(text);
        // The newest line stays in view, also once long lines have brought a horizontal bar.
        memo_->verticalScrollBar()->setValue(memo_->verticalScrollBar()->maximum());
    }
    void Status(const QString& text) override {
        status_->setText(text);
    }
    void Progress(int pos, int max) override {
        if (!bar_) return;
        bar_->setRange(0, max);
        bar_->setValue(pos);
        bar_->setVisible(max > 0);
    }

private:
    QPlainTextEdit* memo_;
    QLabel* status_;
    QProgressBar* bar_;
};
