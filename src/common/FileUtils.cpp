// SPDX-License-Identifier: MIT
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
#include <optional>
#include <vector>

namespace {

// Offers file streams, whole-file reading, timestamps, copying and replacement in one step on top
// of POSIX calls. AtomicFile is the centre: its constructor notes the target's state and opens a
// hidden temporary beside it, the write methods fill that, and Commit syncs it, checks that the
// target is unchanged, makes the backup and renames the temporary into place. CopyFileTS writes
// through AtomicFile, and MakeBackup falls back on CopyFileTS when it cannot make a hard link. The
// low-level helpers return 0 or an errno value, while constructors, ReadFileBytes and CopyFileTS
// throw.
QByteArray Native(const QString& fileName) {
    return QFile::encodeName(fileName);
}

QString CannotCreateText(const QString& fileName, int code) {
    return SafeFormat(_("Cannot create file \"%s\". %s"),
                      {QFileInfo(fileName).absoluteFilePath(), SystemErrorText(code)});
}

// A copy's error: its message, then the system's reason.
ECopyError CopyError(const QString& message, int code) {
    return ECopyError(message + QStringLiteral(". ") + SystemErrorText(code), code);
}

QString CannotOpenText(const QString& fileName, int code) {
    return SafeFormat(_("Cannot open file \"%s\". %s"),
                      {QFileInfo(fileName).absoluteFilePath(), SystemErrorText(code)});
}

// Reads until Count bytes or the end of the file; 0 or errno.
int ReadFully(int fd, void* buffer, qint64 count, qint64& done) {
    // Counts what has arrived so far, so the caller knows the amount even when an error is
    // returned.
    done = 0;
    auto* p = static_cast<char*>(buffer);
    while (done < count) {
        const ssize_t n = ::read(fd, p + done, size_t(count - done));
        if (n < 0) {
            // A signal interrupted the call before any data was moved; the same read is tried
            // again.
            if (errno == EINTR) continue;
            return errno;
        }
        // The end of the file is no error: the result is 0 and the caller recognises it by a count
        // smaller than asked for.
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
        // Without this, a write that accepts nothing would repeat forever.
        if (n == 0) return ENOSPC;
        done += n;
    }
    return 0;
}

timespec ToTimespec(const QDateTime& time) {
    const qint64 ms = time.toMSecsSinceEpoch();
    qint64 seconds = ms / 1000;
    qint64 rest = ms % 1000;
    // Division rounds toward zero, but the nanoseconds must not be negative. For -1500 ms it gives
    // -1 s and -500 ms, which become -2 s and +500 ms, the same moment.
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
    // One day of tolerance lets through times that are slightly ahead, for instance from another
    // machine's clock.
    if (!time.isValid() || time > now.addDays(1)) return now;
    return time;
}

// Whether both names refer to one file, so that copying would destroy the source.
bool SameFile(const QString& a, const QString& b) {
    if (a == b) return true;
    struct stat sa {};
    struct stat sb {};
    // The destination's own name counts: a link there is replaced, not written through.
    if (::stat(Native(a).constData(), &sa) != 0 || ::lstat(Native(b).constData(), &sb) != 0) return false;
    // Device and inode together identify a file, so two hard links to the same data count as one
    // file too.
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
    // Not blocking in the open: a FIFO would wait there for a writer before it could be refused.
    if (!create) flags |= O_NONBLOCK;
    int error = 0;
    fd_ = ::open(Native(fileName).constData(), flags, mode_t(rights));
    if (fd_ < 0) {
        error = errno;
    } else {
        // A folder opens for reading here, but it is not a file to stream.
        struct stat st {};
        if (::fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) error = EISDIR;
        if (error == 0 && !S_ISREG(st.st_mode)) {
            ::close(fd_);
            fd_ = -1;
            throw EFileNotRegular(fileName, create || (mode & 3u) != FileMode::OpenRead);
        }
        if (error == 0 && !create) ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
    }
    if (error != 0) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
        // Not a missing file: a name the system gave in bytes that are not UTF-8.
        if (error == ENOENT && platform::IsMangledName(fileName))
            throw EExtFileStreamError(InvalidFileNameText(fileName), error);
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

// Gives -1 when the size cannot be found; ReadFileBytes treats that as 0.
qint64 TExtFileStream::Size() const {
    struct stat st {};
    return ::fstat(fd_, &st) == 0 ? qint64(st.st_size) : -1;
}

QByteArray ReadFileBytes(const QString& fileName) {
    TExtFileStream file(fileName, FileMode::OpenRead | FileMode::ShareDenyNone);
    QByteArray bytes;
    // The size is a hint only: a file may grow or shrink while it is read.
    qint64 chunk = qMax<qint64>(file.Size(), 0) + 1;
    // The one byte beyond the size lets a single pass see the end: for 10 bytes, 11 are asked for,
    // 10 arrive and the loop returns. A file that has grown, or that reports size 0 but has
    // content, is read on in blocks of 65536 bytes.
    for (;;) {
        const qsizetype start = bytes.size();
        bytes.resize(start + chunk);
        qint64 got = 0;
        if (const int error = file.Read(bytes.data() + start, chunk, got))
            throw EExtFileStreamError(CannotOpenText(fileName, error), error);
        // Cuts off the part of the buffer that was not filled.
        bytes.truncate(start + got);
        if (got < chunk) return bytes;
        chunk = 65536;
    }
}

bool FileHoldsBytes(const QString& fileName, const QByteArray& bytes) {
    const QFileInfo info(fileName);
    if (!info.isFile() || info.size() != bytes.size()) return false;
    try {
        return ReadFileBytes(fileName) == bytes;
    } catch (const EExtFileStreamError&) {
        return false;
    }
}

// Three kinds of result: -1 with the mark, 0 without it, and otherwise an error code. It must not
// be used as a plain truth value. A file shorter than three bytes gives 0.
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

// Returns an invalid time for an empty name or a file that cannot be examined. Fractions below a
// millisecond are dropped.
QDateTime GetFileDateTime(const QString& fileName) {
    struct stat st {};
    if (fileName.isEmpty() || ::stat(Native(fileName).constData(), &st) != 0) return {};
    const qint64 ms = qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}

bool IsFileNewer(const QString& file, const QString& other) {
    struct stat a {};
    struct stat b {};
    if (file.isEmpty() || ::stat(Native(file).constData(), &a) != 0) return false;
    if (other.isEmpty() || ::stat(Native(other).constData(), &b) != 0) return true;
    if (a.st_mtim.tv_sec != b.st_mtim.tv_sec) return a.st_mtim.tv_sec > b.st_mtim.tv_sec;
    return a.st_mtim.tv_nsec > b.st_mtim.tv_nsec;
}

int SetFileDateTime(const QString& fileName, const QDateTime& time, bool check) {
    const QDateTime t = check ? CheckedTime(time) : time;
    // Reached with an invalid time only when check is off, since CheckedTime replaces such a time
    // by the present one.
    if (!t.isValid()) return EINVAL;
    // The first entry is the access time, which UTIME_OMIT leaves as it is; the second is the
    // modification time.
    const timespec times[2] = {{0, UTIME_OMIT}, ToTimespec(t)};
    return ::utimensat(AT_FDCWD, Native(fileName).constData(), times, 0) == 0 ? 0 : errno;
}

// ---------------------------------------------------------------------------------------------

namespace {

// One hook shared by every AtomicFile in the process, created on first use and empty until it is
// set.
std::function<void(const QString&)>& BeforeReplaceHook() {
    static std::function<void(const QString&)> hook;
    return hook;
}

// Hidden names beside FinalName: ".NAME.<process id>.<random>.tmp".
QString TempStem(const QString& finalName) {
    // The temporary must be in the target's own folder, because a rename works only within one
    // file system. "/p/de.po" gives the stem "/p/.de.po.".
    const QFileInfo info(finalName);
    return AddPath(info.absolutePath(), u'.' + info.fileName() + u'.');
}

QString NewTempName(const QString& stem) {
    // With process 1234 the name becomes, for example, "/p/.de.po.1234.9f3a.tmp". The process id
    // lets RemoveStaleTemporaries tell whether the writer still runs.
    return stem + QString::number(platform::CurrentProcessId()) + u'.' +
           QString::number(QRandomGenerator::global()->generate(), 16) + QStringLiteral(".tmp");
}

// Removes what writers of FinalName that were killed left beside it: their temporaries, and what a
// program writing into such a temporary made beside it (".NAME.<pid>.<random>.tmp.<its own>").
void RemoveStaleTemporaries(const QString& finalName) {
    const QFileInfo info(finalName);
    const QString prefix = u'.' + info.fileName() + u'.';
    const qint64 self = platform::CurrentProcessId();
    for (const QString& name : platform::FolderEntries(info.absolutePath())) {
        if (!name.startsWith(prefix)) continue;
        const QStringList parts = name.mid(prefix.size()).split(u'.');
        if (parts.size() < 3 || parts[2] != QLatin1String("tmp") || (parts.size() > 3 && parts.size() != 4)) continue;
        bool numeric = false, hex = false;
        const qint64 pid = parts[0].toLongLong(&numeric);
        parts[1].toULongLong(&hex, 16);
        if (!numeric || !hex || pid == self || platform::ProcessRuns(pid)) continue;
        platform::RemoveName(AddPath(info.absolutePath(), name));
    }
}

std::unique_ptr<AtomicFile> CopyBeside(const QString& source, const QString& dest, int attr, qint64 bufferSize,
                                       const TReplaceOptions& replace);

// The previous version of a file, made ready as its backup before the new version takes its name
// and put in place under the backup's name only after that: a failed replace keeps the old backup.
class PendingBackup {
public:
    // A hard link to Target under a fresh hidden name beside Backup, else a copy. Throws ECopyError.
    PendingBackup(const QString& target, const QString& backup) : backup_(backup) {
        RemoveStaleTemporaries(backup);
        const QString stem = TempStem(backup);
        int error = EEXIST;
        for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
            link_ = NewTempName(stem);
            error = platform::HardLink(target, link_);
        }
        if (error == 0) return;
        link_.clear();
        // A file system without hard links, or the target on another device: a copy serves as well.
        // The backup is the suite's own name: whatever mode it has, it is replaced.
        TReplaceOptions own;
        own.FollowLink = false;
        own.RefuseReadOnly = false;
        copy_ = CopyBeside(target, backup, -1, 262144, own);
    }
    ~PendingBackup() {
        if (!link_.isEmpty()) platform::RemoveName(link_);
    }
    PendingBackup(const PendingBackup&) = delete;
    PendingBackup& operator=(const PendingBackup&) = delete;

    // 0 or the system's error code.
    int Commit() {
        if (copy_) {
            try {
                return copy_->Commit();
            } catch (const EExtFileStreamError& e) {
                return e.ErrorCode() != 0 ? e.ErrorCode() : EBUSY;
            }
        }
        const int error = platform::RenameFile(link_, backup_);
        if (error == 0) link_.clear();
        return error;
    }
    // Puts the previous version back at Target, after a backup that could not take its name.
    void Restore(const QString& target) {
        if (platform::RenameFile(copy_ ? copy_->TempName() : link_, target) == 0) link_.clear();
    }

private:
    QString backup_;
    QString link_;
    std::unique_ptr<AtomicFile> copy_;
};

}  // namespace

EFileReadOnly::EFileReadOnly(const QString& fileName)
    : EExtFileStreamError(SafeFormat(_("%s is read-only; nothing was written"), {fileName}), EACCES),
      fileName_(fileName) {}

EFileNotRegular::EFileNotRegular(const QString& fileName, bool writing)
    : EExtFileStreamError(SafeFormat(writing ? _("%s is not a regular file; nothing was written")
                                             : _("%s is not a regular file"),
                                     {fileName}),
                          EINVAL) {}

bool IsThereButNotRegular(const QString& name) {
    const platform::FileStamp s = platform::StampOf(name);
    return s.exists && !s.isRegular;
}

QString InvalidFileNameText(const QString& name) {
    return SafeFormat(_("%s is not a valid UTF-8 file name"), {name});
}

EFileChanged::EFileChanged(const QString& fileName)
    : EExtFileStreamError(
          SafeFormat(_("%s was changed by another program meanwhile; nothing was written"), {fileName}), 0) {}

struct AtomicFile::Data {
    QString name;    // as the caller gave it
    QString target;  // the name replaced (the end of the user's link)
    QString temp;
    TReplaceOptions options;
    platform::FileStamp expected;
    std::optional<unsigned> mode;  // given to the new version; none: what the umask gives
    int fd = -1;
    bool committed = false;

    // Follows a program that put a new file at the temporary's name: that file is the new version.
    int Adopt() {
        const QByteArray name = Native(temp);
        struct stat byName {};
        struct stat own {};
        if (::lstat(name.constData(), &byName) != 0) return errno;
        if (!S_ISREG(byName.st_mode)) return EINVAL;
        if (fd >= 0 && ::fstat(fd, &own) == 0 && own.st_dev == byName.st_dev && own.st_ino == byName.st_ino) return 0;
        const int next = ::open(name.constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (next < 0) return errno;
        if (::fstat(next, &own) != 0 || !S_ISREG(own.st_mode)) {
            ::close(next);
            return EINVAL;
        }
        ::fcntl(next, F_SETFL, ::fcntl(next, F_GETFL) & ~O_NONBLOCK);
        if (fd >= 0) ::close(fd);
        fd = next;
        if (mode) ::fchmod(fd, mode_t(*mode));
        return ::lseek(fd, 0, SEEK_END) < 0 ? errno : 0;
    }
};

AtomicFile::AtomicFile(const QString& fileName, const TReplaceOptions& options) : d(std::make_unique<Data>()) {
    d->name = fileName;
    d->target = fileName;
    d->options = options;
    // Only a link to an existing file is the user's file seen through a link; a dangling one is
    // replaced like any name the suite invents.
    if (options.FollowLink && platform::StampOf(fileName, false).isLink && platform::StampOf(fileName).exists)
        d->target = QFileInfo(fileName).canonicalFilePath();

    // A folder whose name was not UTF-8 reads back as another name: nothing is made under that one.
    if (platform::IsMangledName(QFileInfo(d->target).absolutePath()))
        throw EExtFileStreamError(InvalidFileNameText(QFileInfo(d->target).absolutePath()), ENOENT);
    const platform::FileStamp current = platform::StampOf(d->target, false);
    if (current.isDir) throw EExtFileStreamError(CannotCreateText(fileName, EISDIR), EISDIR);
    // A rename over a device or a FIFO would put a regular file in its place (/dev/null as root).
    if (current.exists && !current.isRegular && !current.isLink) throw EFileNotRegular(fileName, true);
    if (options.RefuseReadOnly && current.isRegular && platform::HasNoWriteBit(current.mode))
        throw EFileReadOnly(fileName);
    d->expected = options.Expected ? *options.Expected : current;

    RemoveStaleTemporaries(d->target);
    const QString stem = TempStem(d->target);
    int error = EEXIST;
    for (int attempt = 0; attempt < 100 && error == EEXIST; ++attempt) {
        d->temp = NewTempName(stem);
        // 0666 lets the umask decide for a new file, as for any file the program creates.
        error = platform::CreateFresh(d->temp, 0666, d->fd);
    }
    if (error != 0) throw EExtFileStreamError(CannotCreateText(fileName, error), error);
    if (current.isRegular) {
        d->mode = current.mode;
        ::fchmod(d->fd, current.mode);
    }
}

// Unless Commit succeeded, the temporary is removed and the target's name is left alone; this also
// holds when an exception unwinds the caller.
AtomicFile::~AtomicFile() {
    if (d->fd >= 0) ::close(d->fd);
    if (!d->committed) platform::RemoveName(d->temp);
}

QString AtomicFile::TargetName() const {
    return d->target;
}

void AtomicFile::SetBeforeReplaceHook(std::function<void(const QString&)> hook) {
    BeforeReplaceHook() = std::move(hook);
}

int AtomicFile::Write(const void* data, qint64 count) {
    qint64 done = 0;
    return WriteFully(d->fd, data, count, done);
}

// pwrite does not move the file position, so an earlier part can be filled in later and the next
// Write goes on where the last one ended.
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
    d->mode = mode & 07777;
    return ::fchmod(d->fd, mode_t(mode & 07777)) == 0 ? 0 : errno;
}

QString AtomicFile::TempName() const {
    return d->temp;
}

int AtomicFile::ReadBack(QByteArray& bytes) {
    bytes.clear();
    if (const int error = d->Adopt()) return error;
    struct stat st {};
    if (::fstat(d->fd, &st) != 0 || ::lseek(d->fd, 0, SEEK_SET) < 0) return errno;
    bytes.resize(qsizetype(st.st_size));
    qint64 done = 0;
    const int error = ReadFully(d->fd, bytes.data(), bytes.size(), done);
    bytes.truncate(done);
    // Later Writes append, as before the read.
    if (::lseek(d->fd, 0, SEEK_END) < 0 && error == 0) return errno;
    return error;
}

int AtomicFile::Truncate() {
    if (const int error = d->Adopt()) return error;
    if (::ftruncate(d->fd, 0) != 0) return errno;
    return ::lseek(d->fd, 0, SEEK_SET) < 0 ? errno : 0;
}

int AtomicFile::SetModifiedTime(const QDateTime& time) {
    if (!time.isValid()) return EINVAL;
    return SetModifiedTime(ToTimespec(time));
}

int AtomicFile::SetModifiedTime(const timespec& time) {
    const timespec times[2] = {{0, UTIME_OMIT}, time};
    return ::futimens(d->fd, times) == 0 ? 0 : errno;
}

int AtomicFile::Commit() {
    if (const int error = d->Adopt()) return error;
    // The data must be on the disk before the name points at it.
    if (::fsync(d->fd) != 0) return errno;
    const int fd = d->fd;
    d->fd = -1;
    if (::close(fd) != 0) return errno;
    // The target is no link here unless it is one the suite replaces: its own stamp counts.
    const bool follow = false;
    if (const auto& hook = BeforeReplaceHook()) hook(d->target);
    if (!(platform::StampOf(d->target, follow) == d->expected)) throw EFileChanged(d->name);
    std::optional<PendingBackup> backup;
    if (!d->options.BackupName.isEmpty() && d->expected.exists) {
        backup.emplace(d->target, d->options.BackupName);
        // The backup took a moment: the file must still be the one read.
        if (!(platform::StampOf(d->target, follow) == d->expected)) throw EFileChanged(d->name);
    }
    if (const int error = platform::RenameFile(d->temp, d->target)) return error;
    d->committed = true;
    if (backup) {
        // A new version without the backup asked for is no save: the previous one goes back.
        if (const int error = backup->Commit()) {
            backup->Restore(d->target);
            throw CopyError(SafeFormat(_("Error writing to \"%s\""), {d->options.BackupName}), error);
        }
    }
    return 0;
}

// Commit is skipped after a failed write, so an incomplete file does not replace the target.
void AtomicFile::Replace(const QString& fileName, const QByteArray& data, const TReplaceOptions& options) {
    AtomicFile file(fileName, options);
    int error = file.Write(data.constData(), data.size());
    if (error == 0) error = file.Commit();
    if (error != 0) throw EExtFileStreamError(CannotCreateText(fileName, error), error);
}

// ---------------------------------------------------------------------------------------------

namespace {

// The copy of Source written beside Dest, not yet renamed into place. Throws ECopyError.
std::unique_ptr<AtomicFile> CopyBeside(const QString& source, const QString& dest, int attr, qint64 bufferSize,
                                       const TReplaceOptions& replace) {
    struct stat st {};
    const bool haveMode = ::stat(Native(source).constData(), &st) == 0;
    // The source's time as the system keeps it, to the nanosecond: a copy even a microsecond older
    // than its source is out of date to make and to every tool that compares the two. A time the
    // check of SetFileDateTime would not let through becomes now, as there.
    const QDateTime seconds = QDateTime::fromSecsSinceEpoch(st.st_mtim.tv_sec, Qt::UTC);
    const timespec time = haveMode && CheckedTime(seconds) == seconds ? st.st_mtim : ToTimespec(CheckedTime({}));
    const unsigned mode = attr >= 0 ? unsigned(attr) : (haveMode ? unsigned(st.st_mode & 07777) : 0644u);

    std::unique_ptr<TExtFileStream> in;
    try {
        in = std::make_unique<TExtFileStream>(source, FileMode::OpenRead | FileMode::ShareDenyNone);
    } catch (const EExtFileStreamError& e) {
        throw CopyError(SafeFormat(_("Error opening \"%s\""), {source}), e.ErrorCode());
    }
    std::unique_ptr<AtomicFile> out;
    try {
        out = std::make_unique<AtomicFile>(dest, replace);
    } catch (const EFileReadOnly& e) {
        throw ECopyError(e.Message(), e.ErrorCode());
    } catch (const EFileNotRegular& e) {
        throw ECopyError(e.Message(), e.ErrorCode());
    } catch (const EExtFileStreamError& e) {
        throw CopyError(SafeFormat(_("Error creating \"%s\""), {dest}), e.ErrorCode());
    }

    if (bufferSize <= 0) bufferSize = 262144;
    std::vector<char> buffer(static_cast<size_t>(bufferSize));
    for (;;) {
        qint64 got = 0;
        if (const int error = in->Read(buffer.data(), bufferSize, got))
            throw CopyError(SafeFormat(_("Error reading from \"%s\""), {source}), error);
        if (const int error = out->Write(buffer.data(), got))
            throw CopyError(SafeFormat(_("Error writing to \"%s\""), {dest}), error);
        if (got < bufferSize) break;
    }
    in.reset();

    if (const int error = out->SetModifiedTime(time))
        throw CopyError(SafeFormat(_("Error setting timestamps of \"%s\""), {dest}), error);
    if (const int error = out->SetPermissions(mode))
        throw CopyError(SafeFormat(_("Error setting attributes of \"%s\""), {dest}), error);
    return out;
}

}  // namespace

void CopyFileTS(const QString& source, const QString& dest, int attr, qint64 bufferSize) {
    if (SameFile(source, dest)) return;
    if (dest.isEmpty() || !QFileInfo::exists(source))
        throw ECopyError(SafeFormat(_("File not found: \"%s\""), {source}), ENOENT);
    TReplaceOptions own;
    own.FollowLink = false;
    const std::unique_ptr<AtomicFile> out = CopyBeside(source, dest, attr, bufferSize, own);
    if (const int error = out->Commit())
        throw CopyError(SafeFormat(_("Error writing to \"%s\""), {dest}), error);
}
