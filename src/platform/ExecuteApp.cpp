// SPDX-License-Identifier: MIT
#include "platform/ExecuteApp.h"

#include "platform/AnsiCodePage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <limits>

namespace platform {

namespace {

bool timeLimited = false;

// QProcess tells why a start failed only as text; find the errno whose text it ends with.
int StartErrorCode(const QProcess& process) {
    const QString text = process.errorString();
    for (int code = 1; code < 200; ++code) {
        const QString known = QString::fromLocal8Bit(std::strerror(code));
        if (!known.isEmpty() && text.endsWith(known)) return code;
    }
    return EIO;
}

// What a start would fail with, told before trying, so the common causes give exact codes.
int PreStartError(const QString& program, const QString& workingFolder) {
    const QFileInfo info(program);
    if (!info.exists()) return ENOENT;
    if (info.isDir() || !info.isExecutable()) return EACCES;
    if (!workingFolder.isEmpty() && !QFileInfo(workingFolder).isDir()) return ENOENT;
    return 0;
}

// Error output in blocks of 1024 bytes, each decoded in the ANSI code page up to its first NUL.
QString DecodeErrorOutput(const QByteArray& bytes) {
    QString text;
    for (qsizetype at = 0; at < bytes.size(); at += 1024) {
        QByteArray block = bytes.mid(at, 1024);
        const qsizetype nul = block.indexOf('\0');
        if (nul >= 0) block.truncate(nul);
        text += platform::AnsiToString(block);
    }
    return text;
}

// Lines as a string list reads them: CR LF, LF or CR end a line; a final break adds no line.
QStringList TextLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    while (start < n) {
        qsizetype end = start;
        while (end < n && text[end] != u'\n' && text[end] != u'\r') ++end;
        lines << text.mid(start, end - start);
        if (end + 1 < n && text[end] == u'\r' && text[end + 1] == u'\n') ++end;
        start = end + 1;
    }
    return lines;
}

}  // namespace

void SetConsoleAppTimeLimit(bool limited) {
    timeLimited = limited;
}

int ConsoleAppWaitPeriods(qint64 inputBytes) {
    if (!timeLimited) return NoWaitLimit;
    const qint64 mb = 1024 * 1024;
    const qint64 megabytes = inputBytes <= 0 ? 0 : (inputBytes + mb - 1) / mb;
    return int(qMin<qint64>(50 + 10 * megabytes, std::numeric_limits<int>::max()));
}

bool StartProgram(const QString& program, const QStringList& args, qint64* pid) {
    return QProcess::startDetached(program, args, QString(), pid);
}

int RunConsoleApp(const QString& program, const QStringList& parameters, const QString& workingFolder,
                  QStringList* outputLines, int waitPeriods) {
    if (const int code = PreStartError(program, workingFolder)) return -code;

    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    if (!workingFolder.isEmpty()) process.setWorkingDirectory(workingFolder);
    process.start(program, parameters, QIODevice::ReadOnly);
    if (!process.waitForStarted()) return -StartErrorCode(process);

    bool ended = false;
    for (int period = 0; (waitPeriods < 0 || period < waitPeriods) && !ended; ++period) {
        // Waiting also drains the error output into the process's buffer, so a chatty tool never stalls.
        ended = process.waitForFinished(100) || process.state() == QProcess::NotRunning;
        if (!ended && QCoreApplication::instance()) QCoreApplication::processEvents();
    }
    if (!ended) {
        // A tool left running could go on writing into a file the caller already reads or rewrites.
        process.kill();
        process.waitForFinished(5000);
        return ConsoleAppTimeout;
    }

    int result = process.exitCode();
    if (process.exitStatus() == QProcess::CrashExit && result <= 0) result = 1;
    if (outputLines) {
        *outputLines = TextLines(DecodeErrorOutput(process.readAllStandardError()));
    }
    return result;
}

QString FindConsoleTool(const QString& name, const QString& programFolder) {
    if (!programFolder.isEmpty()) {
        const QString beside = QStandardPaths::findExecutable(name, {QDir(programFolder).absolutePath()});
        if (!beside.isEmpty()) return beside;
    }
    return QStandardPaths::findExecutable(name);
}

}  // namespace platform
