// SPDX-License-Identifier: MIT
#include "platform/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace platform {

namespace {

// Works out where the user's folders, the running program and its shipped data are, from Qt's
// standard paths, /proc and the build-time WM_INSTALL_DATADIR. ExecutableFilePath feeds
// ExecutableFolder, which heads the list of DataFolders that FindDataFile searches in order.
// Folders in that chain end with a separator so that a name can be appended directly, while
// ShellFolder trims it.
QString WithoutTrailingSeparator(QString path) {
    while (path.size() > 1 && path.endsWith(u'/')) path.chop(1);
    return path;
}

QString WithTrailingSeparator(const QString& path) {
    // An empty path stays empty, since a separator added to it would name the root folder.
    if (path.isEmpty() || path.endsWith(u'/')) return path;
    return path + u'/';
}

}  // namespace

QString ShellFolder(ShellFolderId id) {
    switch (id) {
        case ShellFolderId::AppData:
            return WithoutTrailingSeparator(
                QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
        case ShellFolderId::Personal: {
            const QString docs = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
            // The documents folder can be configured without existing; the home folder then takes
            // its place.
            if (!docs.isEmpty() && QFileInfo(docs).isDir()) return WithoutTrailingSeparator(docs);
            return WithoutTrailingSeparator(QDir::homePath());
        }
        case ShellFolderId::ProgramFiles:
            return QStringLiteral("/usr/bin");
    }
    // Reached only for a number cast to the enum that matches none of its names.
    return {};
}

QString ExecutableFilePath() {
    // The kernel's link works before an application object exists.
    const QString target = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
    if (!target.isEmpty()) return target;
    // Qt can name the executable only once an application object exists, so without one the answer
    // is empty.
    if (QCoreApplication::instance()) return QCoreApplication::applicationFilePath();
    return {};
}

QString ExecutableFolder() {
    const QString exe = ExecutableFilePath();
    if (exe.isEmpty()) return WithTrailingSeparator(QDir::currentPath());
    return WithTrailingSeparator(QFileInfo(exe).absolutePath());
}

QStringList ProcessArguments() {
    if (QCoreApplication::instance()) return QCoreApplication::arguments().mid(1);
    QFile f(QStringLiteral("/proc/self/cmdline"));
    QStringList result;
    if (!f.open(QIODevice::ReadOnly)) return result;
    const QByteArray all = f.readAll();
    // "prog\0-x\0a b\0" splits into "prog", "-x", "a b" and an empty part; the loop starts at 1 to
    // drop the program name and returns "-x" and "a b".
    const QList<QByteArray> parts = all.split('\0');
    // The buffer ends with a NUL, which leaves one empty part at the end.
    for (qsizetype i = 1; i + 1 < parts.size(); ++i) result << QString::fromLocal8Bit(parts[i]);
    return result;
}

QStringList DataFolders() {
    QStringList folders{ExecutableFolder()};
    // An executable in "/opt/w/bin/" gives "/opt/w/share/wordmill/". cleanPath resolves the ".."
    // in the text and drops a final separator, so one is added again.
    const QString beside =
        WithTrailingSeparator(QDir::cleanPath(ExecutableFolder() + QStringLiteral("../share/wordmill")));
    // Cleaned in the same way as beside, so that the two compare equal and are listed once when
    // they name the same folder.
    const QString installed = WithTrailingSeparator(QDir::cleanPath(QStringLiteral(WM_INSTALL_DATADIR)));
    for (const QString& f : {beside, installed})
        if (!folders.contains(f)) folders << f;
    return folders;
}

QString FindDataFile(const QString& relative) {
    for (const QString& folder : DataFolders()) {
        const QString candidate = folder + relative;
        // Folders pass this test as well as files, so a subfolder can be looked up too.
        if (QFileInfo::exists(candidate)) return candidate;
    }
    return {};
}

}  // namespace platform
