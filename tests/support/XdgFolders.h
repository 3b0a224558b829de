// SPDX-License-Identifier: MIT
#pragma once
// A test's own XDG folders (config, data and their system counterparts) below one temporary
// folder, so nothing of the machine's MIME associations or editors shows through; with helpers
// that write desktop files and executable scripts into them.
#include "../common/ScopedEnv.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <ostream>

// Paths and command lines read as text when a comparison fails.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& s, std::ostream* os) {
    *os << "[\"" << s.join(QStringLiteral("\", \"")).toStdString() << "\"]";
}

namespace testsupport {

class XdgFolders {
public:
    // OwnConfig false keeps XDG_CONFIG_HOME, where a window under test keeps its settings.
    explicit XdgFolders(bool ownConfig = true) {
        if (ownConfig) env.Set("XDG_CONFIG_HOME", Path("config").toUtf8());
        env.Set("XDG_CONFIG_DIRS", Path("etc").toUtf8())
            .Set("XDG_DATA_HOME", Path("data").toUtf8())
            .Set("XDG_DATA_DIRS", Path("share").toUtf8())
            .Set("XDG_CURRENT_DESKTOP", QByteArray())
            .Set("VISUAL", QByteArray())
            .Set("EDITOR", QByteArray());
    }
    QString Path(const QString& relative) const { return root.filePath(relative); }
    void Write(const QString& relative, const QByteArray& text) const {
        QDir().mkpath(QFileInfo(Path(relative)).absolutePath());
        testsupport::WriteBytes(Path(relative), text);
    }
    // An application whose desktop file runs Exec.
    void App(const QString& relative, const QByteArray& exec) const {
        Write(relative, "[Desktop Entry]\nType=Application\nName=Test Editor\nIcon=ted\nExec=" + exec +
                            "\n"
                            "\n[Desktop Action New]\nExec=wrong-group\n");
    }
    // An executable shell script.
    QString Script(const QString& name, const QByteArray& body) const {
        Write(name, "#!/bin/sh\n" + body);
        QFile(Path(name))
            .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return Path(name);
    }

    QTemporaryDir root;
    TScopedEnv env;
};

}  // namespace testsupport
