// SPDX-License-Identifier: MIT
#include "platform/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <QStringDecoder>
#include <cerrno>

namespace platform {

namespace {

// Wraps POSIX file calls for QString paths: this conversion gives the system's bytes, and the
// wrappers that create, link, rename or remove names hand back 0 or errno. Nothing is remembered
// between calls, so a stamp or a writability answer holds only for the moment it was taken. Names
// read from a folder come back through QFile::decodeName, which can lose bytes that are not UTF-8;
// the name checks further down find the names that no longer lead back to their file.
QByteArray Native(const QString& path) {
    return QFile::encodeName(path);
}

}  // namespace

FileStamp StampOf(const QString& path, bool followLink) {
    FileStamp s;
    struct stat st {};
    const QByteArray name = Native(path);
    if (::lstat(name.constData(), &st) != 0) return s;
    s.isLink = S_ISLNK(st.st_mode);
    // A link whose target cannot be reached keeps isLink set with exists false, unlike a bare
    // missing path, where both are false. When stat succeeds it overwrites st, so the fields below
    // describe the target.
    if (s.isLink && followLink && ::stat(name.constData(), &st) != 0) {
        s.exists = false;
        return s;
    }
    s.exists = true;
    s.device = quint64(st.st_dev);
    s.inode = quint64(st.st_ino);
    s.size = qint64(st.st_size);
    // Nanoseconds tell apart two rewrites within one second: 5 s and 20 ns become 5000000020.
    s.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.mode = unsigned(st.st_mode & 07777);
    s.isRegular = S_ISREG(st.st_mode);
    s.isDir = S_ISDIR(st.st_mode);
    return s;
}

bool HasNoWriteBit(unsigned mode) {
    return (mode & 0222u) == 0;
}

bool FolderNotWritable(const QString& folder) {
    const FileStamp s = StampOf(folder);
    if (!s.exists || !s.isDir) return true;
    // A new name needs search permission on the folder as well as write permission, hence both
    // flags.
    return HasNoWriteBit(s.mode) || ::access(Native(folder).constData(), W_OK | X_OK) != 0;
}

int CreateFresh(const QString& path, unsigned mode, int& fd) {
    // An existing name, even a dangling link, fails with EEXIST. On success the caller owns the
    // descriptor and must close it.
    fd = ::open(Native(path).constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode_t(mode));
    return fd < 0 ? errno : 0;
}

int HardLink(const QString& target, const QString& link) {
    // A name already present at link fails with EEXIST, where RenameFile would replace it.
    return ::linkat(AT_FDCWD, Native(target).constData(), AT_FDCWD, Native(link).constData(), 0) == 0 ? 0 : errno;
}

int RenameFile(const QString& from, const QString& to) {
    return ::rename(Native(from).constData(), Native(to).constData()) == 0 ? 0 : errno;
}

int RemoveName(const QString& path) {
    return ::unlink(Native(path).constData()) == 0 ? 0 : errno;
}

qint64 CurrentProcessId() {
    return qint64(::getpid());
}

bool ProcessRuns(qint64 pid) {
    // Zero and negative ids address process groups in kill, so they must not reach it. Signal 0
    // only tests for existence and delivers nothing.
    if (pid <= 0) return false;
    // EPERM: the process exists but belongs to someone else.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

bool IsTerminal(int fd) {
    return ::isatty(fd) == 1;
}

bool IsMangledName(const QString& path) {
    if (!path.contains(QChar(0xFFFD))) return false;
    struct stat st {};
    return ::lstat(Native(path).constData(), &st) != 0;
}

bool IsValidUtf8Name(const char* bytes) {
    // Stateless: a sequence cut at the end is an error, not the start of more to come.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(QByteArrayView(bytes));
    return !utf8.hasError();
}

QStringList UndecodableEntries(const QString& folder, bool folders) {
    QStringList names;
    DIR* dir = ::opendir(Native(folder.isEmpty() ? QStringLiteral(".") : folder).constData());
    if (!dir) return names;
    while (const dirent* entry = ::readdir(dir)) {
        if (IsValidUtf8Name(entry->d_name)) continue;
        // The type is the entry's own, so a link to a folder is listed with the other entries, not
        // with the folders.
        if ((entry->d_type == DT_DIR) == folders) names << QFile::decodeName(entry->d_name);
    }
    ::closedir(dir);
    return names;
}

QStringList FolderEntries(const QString& folder) {
    QStringList names;
    DIR* dir = ::opendir(Native(folder.isEmpty() ? QStringLiteral(".") : folder).constData());
    if (!dir) return names;
    while (const dirent* entry = ::readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name != QLatin1String(".") && name != QLatin1String("..")) names << name;
    }
    ::closedir(dir);
    return names;
}

}  // namespace platform
