#pragma once
// The workbench window's log for its commands.
#include "common/CommandIo.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>

// The window's log: the memo and the status label, repainted at once while a command runs.
class TWindowLog : public TCommandLog {
public:
    TWindowLog(QPlainTextEdit* memo, QLabel* status) : memo_(memo), status_(status) {}
    void Line(const QString& text) override {
        memo_->appendPlainText(text);
        // The newest line stays in view, also once long lines have brought a horizontal bar.
        memo_->verticalScrollBar()->setValue(memo_->verticalScrollBar()->maximum());
    }
    void Status(const QString& text) override {
        status_->setText(text);
        status_->repaint();
    }
    void Progress(int, int) override {}

private:
    QPlainTextEdit* memo_;
    QLabel* status_;
};
