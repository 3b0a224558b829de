#include "common/FileUtils.h"

#include "common/PathUtils.h"
#include "common/StringUtils.h"
#include "common/SystemError.h"
#include "common/Translate.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <vector>

namespace {

QByteArray Native(const QString& fileName) {
    return QFile::encodeName(fileName);
}

QString CannotCreateText(const QString& fileName, int code) {
    return SafeFormat(_("Cannot create file \"%s\". %s"),
                      {QFileInfo(fileName).absoluteFilePath(), SystemErrorText(code)});
}

QString CannotOpenText(const QString& fileName, int code) {
    return SafeFormat(_("Cannot open file \"%s\". %s"),
                      {QFileInfo(fileName).absoluteFilePath(), SystemErrorText(code)});
}

// Reads until Count bytes or the end of the file; 0 or errno.
int ReadFully(int fd, void* buffer, qint64 count, qint64& done) {
    done = 0;
    auto* p = static_cast<char*>(buffer);
    while (done < count) {
        const ssize_t n = ::read(fd, p + done, size_t(count - done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) break;
        done += n;
    }
    return 0;
}

// Writes all Count bytes; 0 or errno, ENOSPC when the system takes no more.
int WriteFully(int fd, const void* buffer, qint64 count, qint64& done) {
    done = 0;
    const auto* p = static_cast<const char*>(buffer);
    while (done < count) {
        const ssize_t n = ::write(fd, p + done, size_t(count - done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return ENOSPC;
        done += n;
    }
    return 0;
}

timespec ToTimespec(const QDateTime& time) {
    const qint64 ms = time.toMSecsSinceEpoch();
    qint64 seconds = ms / 1000;
    qint64 rest = ms % 1000;
    if (rest < 0) {
        rest += 1000;
        --seconds;
    }
    timespec ts{};
    ts.tv_sec = time_t(seconds);
    ts.tv_nsec = long(rest * 1000000);
    return ts;
}

// The time Check of SetFileDateTime lets through: an invalid or far-future time becomes now.
QDateTime CheckedTime(const QDateTime& time) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    if (!time.isValid() || time > now.addDays(1)) return now;
    return time;
}

// Whether both names refer to one file, so that copying would destroy the source.
bool SameFile(const QString& a, const QString& b) {
    if (a == b) return true;
    struct stat sa {};
    struct stat sb {};
    if (::stat(Native(a).constData(), &sa) != 0 || ::stat(Native(b).constData(), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace

EExtFileStreamError::EExtFileStreamError(const QString& message, int errorCode)
    : std::runtime_error(message.toStdString()), message_(message), errorCode_(errorCode) {}

TExtFileStream::TExtFileStream(const QString& fileName, unsigned mode, unsigned rights)
    : fileName_(fileName) {
    const bool create = (mode & 0xFF00u) == FileMode::Create;
    int flags = O_CLOEXEC;
    if (create) {
        flags |= O_CREAT | O_TRUNC | O_RDWR;
    } else {
        switch (mode & 3u) {
            case FileMode::OpenWrite:
                flags |= O_WRONLY;
                break;
            case FileMode::OpenReadWrite:
                flags |= O_RDWR;
                break;
            default:
                flags |= O_RDONLY;
        }
    }
    int error = 0;
    fd_ = ::open(Native(fileName).constData(), flags, mode_t(rights));
    if (fd_ < 0) {
        error = errno;
    } else {
        // A folder opens for reading here, but it is not a file to stream.
        struct stat st {};
        if (::fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) error = EISDIR;
    }
    if (error != 0) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        if (create) throw EExtFileStreamError(CannotCreateText(fileName, error), error);
        throw EExtFileStreamError(CannotOpenText(fileName, error), error);
    }
}

TExtFileStream::~TExtFileStream() {
    if (fd_ >= 0) ::close(fd_);
}

int TExtFileStream::Read(void* buffer, qint64 count, qint64& readCount) {
    return ReadFully(fd_, buffer, count, readCount);
}

int TExtFileStream::Write(const void* buffer, qint64 count, qint64& writeCount) {
    return WriteFully(fd_, buffer, count, writeCount);
}

int TExtFileStream::Seek(qint64 position) {
    return ::lseek(fd_, off_t(position), SEEK_SET) < 0 ? errno : 0;
}

qint64 TExtFileStream::Size() const {
    struct stat st {};
    return ::fstat(fd_, &st) == 0 ? qint64(st.st_size) : -1;
}

QByteArray ReadFileBytes(const QString& fileName) {
    TExtFileStream file(fileName, FileMode::OpenRead | FileMode::ShareDenyNone);
    QByteArray bytes;
    // The size is a hint only: a file may grow or shrink while it is read.
    qint64 chunk = qMax<qint64>(file.Size(), 0) + 1;
    for (;;) {
        const qsizetype start = bytes.size();
        bytes.resize(start + chunk);
        qint64 got = 0;
        if (const int error = file.Read(bytes.data() + start, chunk, got))
            throw EExtFileStreamError(CannotOpenText(fileName, error), error);
        bytes.truncate(start + got);
        if (got < chunk) return bytes;
        chunk = 65536;
    }
}

int HasUtf8Bom(const QString& fileName) {
    try {
        TExtFileStream file(fileName, FileMode::OpenRead | FileMode::ShareDenyNone);
        char head[3];
        qint64 got = 0;
        if (const int error = file.Read(head, 3, got)) return error;
        return got == 3 && std::memcmp(head, "\xEF\xBB\xBF", 3) == 0 ? -1 : 0;
    } catch (const EExtFileStreamError& e) {
        return e.ErrorCode();
    }
}

QDateTime GetFileDateTime(const QString& fileName) {
    struct stat st {};
    if (fileName.isEmpty() || ::stat(Native(fileName).constData(), &st) != 0) return {};
    const qint64 ms = qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

int SetFileDateTime(const QString& fileName, const QDateTime& time, bool check) {
    const QDateTime t = check ? CheckedTime(time) : time;
    if (!t.isValid()) return EINVAL;
    const timespec times[2] = {{0, UTIME_OMIT}, ToTimespec(t)};
    return ::utimensat(AT_FDCWD, Native(fileName).constData(), times, 0) == 0 ? 0 : errno;
}

// ---------------------------------------------------------------------------------------------

struct AtomicFile::Data {
    QString target;  // the file that is replaced (the end of a symbolic link)
    QString temp;
    int fd = -1;
    bool committed = false;
};

AtomicFile::AtomicFile(const QString& fileName) : d(std::make_unique<Data>()) {
    const QFileInfo info(fileName);
    d->target = fileName;
    if (info.isSymLink()) d->target = info.exists() ? info.canonicalFilePath() : info.symLinkTarget();

    struct stat old {};
    const bool replacing = ::stat(Native(d->target).constData(), &old) == 0;

    const QFileInfo targetInfo(d->target);
    const QString stem = AddPath(targetInfo.absolutePath(), u'.' + targetInfo.fileName() + u'.');
    int error = EEXIST;
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
        d->temp = stem + QString::number(QRandomGenerator::global()->generate(), 16) + QStringLiteral(".tmp");
        // 0666 lets the umask decide for a new file, as for any file the program creates.
        d->fd = ::open(Native(d->temp).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        error = d->fd < 0 ? errno : 0;
    }
    if (error != 0) throw EExtFileStreamError(CannotCreateText(fileName, error), error);
    if (replacing) ::fchmod(d->fd, old.st_mode & 07777);
}

AtomicFile::~AtomicFile() {
    if (d->fd >= 0) ::close(d->fd);
    if (!d->committed) ::unlink(Native(d->temp).constData());
}

int AtomicFile::Write(const void* data, qint64 count) {
    qint64 done = 0;
    return WriteFully(d->fd, data, count, done);
}

int AtomicFile::WriteAt(qint64 position, const void* data, qint64 count) {
    const auto* p = static_cast<const char*>(data);
    while (count > 0) {
        const ssize_t n = ::pwrite(d->fd, p, size_t(count), off_t(position));
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return ENOSPC;
        p += n;
        position += n;
        count -= n;
    }
    return 0;
}

int AtomicFile::SetPermissions(unsigned mode) {
    return ::fchmod(d->fd, mode_t(mode & 07777)) == 0 ? 0 : errno;
}

int AtomicFile::SetModifiedTime(const QDateTime& time) {
    if (!time.isValid()) return EINVAL;
    const timespec times[2] = {{0, UTIME_OMIT}, ToTimespec(time)};
    return ::futimens(d->fd, times) == 0 ? 0 : errno;
}

int AtomicFile::Commit() {
    // The data must be on the disk before the name points at it.
    if (::fsync(d->fd) != 0) return errno;
    const int fd = d->fd;
    d->fd = -1;
    if (::close(fd) != 0) return errno;
    if (::rename(Native(d->temp).constData(), Native(d->target).constData()) != 0) return errno;
    d->committed = true;
    return 0;
}

void AtomicFile::Replace(const QString& fileName, const QByteArray& data) {
    AtomicFile file(fileName);
    int error = file.Write(data.constData(), data.size());
    if (error == 0) error = file.Commit();
    if (error != 0) throw EExtFileStreamError(CannotCreateText(fileName, error), error);
}

// ---------------------------------------------------------------------------------------------

void CopyFileTS(const QString& source, const QString& dest, int attr, qint64 bufferSize) {
    if (SameFile(source, dest)) return;
    if (dest.isEmpty() || !QFileInfo::exists(source))
        throw ECopyError(SafeFormat(_("File not found: \"%s\""), {source}), ENOENT);

    const QDateTime time = GetFileDateTime(source);
    struct stat st {};
    const bool haveMode = ::stat(Native(source).constData(), &st) == 0;
    const unsigned mode = attr >= 0 ? unsigned(attr) : (haveMode ? unsigned(st.st_mode & 07777) : 0644u);

    std::unique_ptr<TExtFileStream> in;
    try {
        in = std::make_unique<TExtFileStream>(source, FileMode::OpenRead | FileMode::ShareDenyNone);
    } catch (const EExtFileStreamError& e) {
        throw ECopyError(SafeFormat(_("Error opening \"%s\""), {source}), e.ErrorCode());
    }
    std::unique_ptr<AtomicFile> out;
    try {
        out = std::make_unique<AtomicFile>(dest);
    } catch (const EExtFileStreamError& e) {
        throw ECopyError(SafeFormat(_("Error creating \"%s\""), {dest}), e.ErrorCode());
    }

    if (bufferSize <= 0) bufferSize = 262144;
    std::vector<char> buffer(static_cast<size_t>(bufferSize));
    for (;;) {
        qint64 got = 0;
        if (const int error = in->Read(buffer.data(), bufferSize, got))
            throw ECopyError(SafeFormat(_("Error reading from \"%s\""), {source}), error);
        if (const int error = out->Write(buffer.data(), got))
            throw ECopyError(SafeFormat(_("Error writing to \"%s\""), {dest}), error);
        if (got < bufferSize) break;
    }
    in.reset();

    if (const int error = out->SetModifiedTime(CheckedTime(time)))
        throw ECopyError(SafeFormat(_("Error setting timestamps of \"%s\""), {dest}), error);
    if (const int error = out->SetPermissions(mode))
        throw ECopyError(SafeFormat(_("Error setting attributes of \"%s\""), {dest}), error);
    if (const int error = out->Commit())
        throw ECopyError(SafeFormat(_("Error writing to \"%s\""), {dest}), error);
}
