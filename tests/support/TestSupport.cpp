// SPDX-License-Identifier: MIT
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <stdexcept>

namespace testsupport {

// Each test executable's own folders, from a file CMake generates for it.
namespace paths {
extern const char* const kHome;
extern const char* const kFixtures;
}  // namespace paths

namespace {
// Kept at file scope because an atexit handler takes no arguments; it is set before RemoveHome is
// registered.
std::string g_home;
void RemoveHome() { QDir(QString::fromStdString(g_home)).removeRecursively(); }
}  // namespace

void IsolateEnvironment() {
    // One folder per process: ctest runs the cases of one executable side by side.
    const std::string home = std::string(paths::kHome) + "/p" + std::to_string(getpid());
    for (const char* sub : {"", "/config", "/data", "/runtime"})
        QDir().mkpath(QString::fromStdString(home + sub));
    // The XDG specification wants the runtime folder open to its owner alone, so the mode is set
    // outright rather than left to the umask.
    QFile::setPermissions(QString::fromStdString(home + "/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    g_home = home;
    std::atexit(RemoveHome);
    const struct { const char* name; std::string value; } vars[] = {
        {"HOME", home},
        {"XDG_CONFIG_HOME", home + "/config"},
        {"XDG_DATA_HOME", home + "/data"},
        {"XDG_RUNTIME_DIR", home + "/runtime"},
        {"QT_QPA_PLATFORM", "offscreen"},
        // A test run under another locale names it in WM_TEST_LANG.
        {"LANG", std::getenv("WM_TEST_LANG") ? std::getenv("WM_TEST_LANG") : "C.UTF-8"},
    };
    for (const auto& v : vars) setenv(v.name, v.value.c_str(), 1);
    // These would take precedence over the LANG set above, so messages could still come out in the
    // language of whoever runs the tests.
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) unsetenv(name);
}

QString FixturePath(const QString& relative) {
    return QDir(QString::fromUtf8(paths::kFixtures)).filePath(relative);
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
    // A short write counts as a failure too, so a test never goes on with a truncated fixture.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + fileName.toStdString());
}

// An exit code of -1 stands for a program that did not start, ran out of time or crashed. After a
// timeout the output is dropped as well, while a crash still returns what was printed.
RunResult Run(const QString& program, const QStringList& args, const QString& workDir, int timeoutMs) {
    QProcess p;
    if (!workDir.isEmpty()) p.setWorkingDirectory(workDir);
    p.start(program, args);
    RunResult r;
    if (!p.waitForStarted(timeoutMs)) return r;
    // A program that reads standard input gets end of file here instead of waiting until the
    // timeout.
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

void PlaceObstacle(TObstacle kind, const QString& name) {
    // mkfifo fails on a name that exists, and a read-only file left from before could not be
    // opened for writing.
    QFile::remove(name);
    if (kind == TObstacle::Fifo) {
        if (::mkfifo(QFile::encodeName(name).constData(), 0644) != 0) throw std::runtime_error("mkfifo failed");
        return;
    }
    WriteBytes(name, "previous");
    QFile::setPermissions(name, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
}

bool ObstacleStands(TObstacle kind, const QString& name) {
    struct stat st {};
    // lstat does not follow links, so a symbolic link put in the obstacle's place counts as a
    // change even when it leads to a matching file.
    if (::lstat(QFile::encodeName(name).constData(), &st) != 0) return false;
    if (kind == TObstacle::Fifo) return S_ISFIFO(st.st_mode);
    return S_ISREG(st.st_mode) && (st.st_mode & 0222) == 0 && ReadBytes(name) == "previous";
}

QString ObstacleRefusal(TObstacle kind) {
    return kind == TObstacle::Fifo ? QStringLiteral(" is not a regular file; nothing was written")
                                   : QStringLiteral(" is read-only; nothing was written");
}

}  // namespace testsupport
