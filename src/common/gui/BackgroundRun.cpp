// SPDX-License-Identifier: MIT
#include "common/gui/BackgroundRun.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <exception>

namespace {

// Moves calls from a worker thread to the GUI thread, either queued or waited for, and builds the
// background run, the log and the prompter on these two ways. Without an application object every
// thread counts as the GUI thread, so calls run at once. Exceptions are caught on the thread where
// they occur and rethrown on the one that waits.
bool OnGuiThread() {
    return !QCoreApplication::instance() || QThread::currentThread() == QCoreApplication::instance()->thread();
}

}  // namespace

void PostToGuiThread(std::function<void()> call) {
    if (OnGuiThread()) {
        call();
        return;
    }
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(call), Qt::QueuedConnection);
}

void CallOnGuiThread(const std::function<void()>& call) {
    // A blocking call from the GUI thread to itself would wait forever, so it runs directly.
    if (OnGuiThread()) {
        call();
        return;
    }
    std::exception_ptr failure;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [&] {
            try {
                call();
            } catch (...) {
                failure = std::current_exception();
            }
        },
        Qt::BlockingQueuedConnection);
    if (failure) std::rethrow_exception(failure);
}

void RunInBackground(const std::function<void()>& work) {
    std::exception_ptr failure;
    QEventLoop loop;
    QPointer<QEventLoop> waiting(&loop);
    bool ended = false;
    QThread* worker = QThread::create([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        // Posted after every line and question of the work, so it arrives after them.
        PostToGuiThread([&] {
            ended = true;
            if (waiting) waiting->quit();
        });
    });
    worker->start();
    if (!ended) loop.exec();
    // The end is posted from inside the worker, which may still be running then; it must have
    // finished before it is deleted and failure is read.
    worker->wait();
    delete worker;
    if (failure) std::rethrow_exception(failure);
}

void TGuiThreadLog::Line(const QString& text) {
    // The text is captured by value because the caller goes on before the line is shown.
    PostToGuiThread([this, text] { target_.Line(text); });
}

void TGuiThreadLog::Status(const QString& text) {
    PostToGuiThread([this, text] { target_.Status(text); });
}

void TGuiThreadLog::Progress(int pos, int max) {
    // Posted lines could pile up faster than the log shows them: the user would cancel at a file
    // the run has long left behind.
    CallOnGuiThread([this, pos, max] { target_.Progress(pos, max); });
}

bool TGuiThreadPrompter::Confirm(const QString& title, const QString& text) {
    bool answer = false;
    // Capturing by reference works here because this frame waits until the question is answered.
    CallOnGuiThread([&] { answer = target_.Confirm(title, text); });
    return answer;
}

void TGuiThreadPrompter::Error(const QString& title, const QString& text) {
    CallOnGuiThread([&] { target_.Error(title, text); });
}

int TGuiThreadPrompter::Choose(const QString& title, const QString& text, const QStringList& choices) {
    int answer = -1;
    CallOnGuiThread([&] { answer = target_.Choose(title, text, choices); });
    return answer;
}
