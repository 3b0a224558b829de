// SPDX-License-Identifier: MIT
#pragma once
// The settings file of the program a window test has started, in the test's own settings folder.
#include "common/InitProg.h"
#include "common/PathUtils.h"

#include <QFile>
#include <QString>

namespace testsupport {

inline QString ProgramIniName() {
    QString appPath, userPath, progPath;
    InitPaths(appPath, userPath, progPath, true);
    return MakeFileName(appPath, PrgName(), QStringLiteral("ini"));
}

// The same file removed, so that the test starts with the program's defaults.
inline QString FreshProgramIni() {
    const QString name = ProgramIniName();
    QFile::remove(name);
    return name;
}

}  // namespace testsupport
