// SPDX-License-Identifier: MIT
#pragma once
// Small helpers shared by the tests: temporary folders, fixture paths, whole-file reads and writes.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace testsupport {

// Points HOME, the XDG folders and the locale at the test's own folders and selects the offscreen
// window platform, so a test never touches the user's settings and never needs a display.
void IsolateEnvironment();

// Folder of the test's own sources, where its fixtures live.
QString FixturePath(const QString& relative);
// Folder of the built programs (wordmill-cli and friends).
QString BinPath(const QString& program);

QByteArray ReadBytes(const QString& fileName);
void WriteBytes(const QString& fileName, const QByteArray& bytes);

// Runs a program with arguments, returns its exit code; stdout and stderr are captured.
struct RunResult {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};
RunResult Run(const QString& program, const QStringList& args, const QString& workDir = {},
              int timeoutMs = 60000);

// What a writer finds at the name it is to replace: a FIFO (as a device would be), or a regular
// file holding "previous" without any write bit. Both must stay as they are.
enum class TObstacle { Fifo, NoWriteBit };
void PlaceObstacle(TObstacle kind, const QString& name);
// True when the obstacle is still there as placed.
bool ObstacleStands(TObstacle kind, const QString& name);
// What the refusal says after the name.
QString ObstacleRefusal(TObstacle kind);

}  // namespace testsupport
