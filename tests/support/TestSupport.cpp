#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <stdexcept>

namespace testsupport {

QString FixturePath(const QString& relative) {
    return QDir(QStringLiteral(WM_TEST_DATA)).filePath(relative);
}

QString BinPath(const QString& program) {
    return QDir(QStringLiteral(WM_BIN_DIR)).filePath(program);
}

QByteArray ReadBytes(const QString& fileName) {
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly)) throw std::runtime_error("cannot read " + fileName.toStdString());
    return f.readAll();
}

void WriteBytes(const QString& fileName, const QByteArray& bytes) {
    QFile f(fileName);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + fileName.toStdString());
}

RunResult Run(const QString& program, const QStringList& args, const QString& workDir, int timeoutMs) {
    QProcess p;
    if (!workDir.isEmpty()) p.setWorkingDirectory(workDir);
    p.start(program, args);
    RunResult r;
    if (!p.waitForStarted(timeoutMs)) return r;
    p.closeWriteChannel();
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput();
    r.err = p.readAllStandardError();
    return r;
}

}  // namespace testsupport
