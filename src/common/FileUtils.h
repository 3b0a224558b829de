// SPDX-License-Identifier: MIT
#pragma once
// Files below the level of QFile: streams that report the system's error codes (errno values),
// time stamps, copies that keep the time stamp, and replacing a file in one piece.
#include "platform/FileSystem.h"

#include <QDateTime>
#include <QString>
#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

// A file error with its (translated) message and the system's error code.
class EExtFileStreamError : public std::runtime_error {
public:
    EExtFileStreamError(const QString& message, int errorCode);
    const QString& Message() const { return message_; }
    int ErrorCode() const { return errorCode_; }

private:
    QString message_;
    int errorCode_;
};

// Raised by CopyFileTS.
class ECopyError : public EExtFileStreamError {
public:
    using EExtFileStreamError::EExtFileStreamError;
};

// Open modes of TExtFileStream. The sharing flags are accepted and have no effect here: the
// system knows no mandatory sharing locks.
namespace FileMode {
inline constexpr unsigned Create = 0xFF00;  // create, replacing an existing file
inline constexpr unsigned OpenRead = 0x0000;
inline constexpr unsigned OpenWrite = 0x0001;
inline constexpr unsigned OpenReadWrite = 0x0002;
inline constexpr unsigned ShareExclusive = 0x0010;
inline constexpr unsigned ShareDenyWrite = 0x0020;
inline constexpr unsigned ShareDenyNone = 0x0040;
}  // namespace FileMode

// A file stream whose reads and writes return an error code instead of raising.
class TExtFileStream {
public:
    // Throws EExtFileStreamError "Cannot create file ..." or "Cannot open file ...". Rights are
    // the permissions of a created file (before the process's umask).
    TExtFileStream(const QString& fileName, unsigned mode, unsigned rights = 0666);
    ~TExtFileStream();
    TExtFileStream(const TExtFileStream&) = delete;
    TExtFileStream& operator=(const TExtFileStream&) = delete;

    const QString& FileName() const { return fileName_; }

    // Both return 0 or the system's error code and set the count of bytes moved. Read stops
    // short only at the end of the file.
    int Read(void* buffer, qint64 count, qint64& readCount);
    int Write(const void* buffer, qint64 count, qint64& writeCount);

    // Moves to Position bytes from the start; 0 or the error code.
    int Seek(qint64 position);
    // Size in bytes, or -1 when it cannot be queried.
    qint64 Size() const;

private:
    QString fileName_;
    int fd_ = -1;
};

// The whole file; throws EExtFileStreamError "Cannot open file ..." when it cannot be read.
QByteArray ReadFileBytes(const QString& fileName);
// True when FileName is a file that holds exactly Bytes; False when it differs, is missing or
// cannot be read. A writer leaves such a file (and its backup) alone: rewriting it would change
// nothing but its time.
bool FileHoldsBytes(const QString& fileName, const QByteArray& bytes);

// An I/O error code (> 0) when the file cannot be opened; -1 when it begins with EF BB BF; 0 else.
int HasUtf8Bom(const QString& fileName);

// Last-write time in UTC, links followed; an invalid QDateTime when it cannot be queried.
QDateTime GetFileDateTime(const QString& fileName);

// Whether File was last written after Other, to the nanosecond the system keeps: a file written in
// the same instant is not newer. False when File cannot be queried, true when only Other cannot.
bool IsFileNewer(const QString& file, const QString& other);

// Sets the last-write time; 0 or the error code. With Check, an invalid time or one more than a
// day in the future is replaced by the current time.
int SetFileDateTime(const QString& fileName, const QDateTime& time, bool check);

// Raised when a file without any write bit was to be replaced; nothing was written.
class EFileReadOnly : public EExtFileStreamError {
public:
    explicit EFileReadOnly(const QString& fileName);
    const QString& FileName() const { return fileName_; }

private:
    QString fileName_;
};

// Raised when the name to be written or read is a FIFO, a device or a socket: writing would replace
// it by a regular file or write into the device, reading would wait for ever or never end.
class EFileNotRegular : public EExtFileStreamError {
public:
    // Writing: "... is not a regular file; nothing was written"; else "... is not a regular file".
    EFileNotRegular(const QString& fileName, bool writing);
};

// True when Name (links followed) is there but is no regular file: a FIFO, a device, a socket or a
// folder. An input like that is refused with the text of EFileNotRegular, before anything opens it;
// telling the user it was not found would send them looking for a file that is there.
bool IsThereButNotRegular(const QString& name);

// "%s is not a valid UTF-8 file name": the text for a name the suite cannot hand back to the system.
QString InvalidFileNameText(const QString& name);

// Raised when the file to be replaced is no longer the version that was read (another program
// wrote it meanwhile); nothing was written.
class EFileChanged : public EExtFileStreamError {
public:
    explicit EFileChanged(const QString& fileName);
};

// Copies Source to Dest with its last-write time and with the permissions Attr (Source's own
// when Attr is negative); a Dest without any write bit, or one that is not a regular file, is
// refused (ECopyError with the reason of EFileReadOnly or EFileNotRegular). Dest is
// written beside its final name and renamed into place, so a failed copy leaves an existing
// Dest whole; a link at Dest is replaced, never followed. Nothing happens when both names are
// one file. Throws ECopyError, its message ending with the system's reason.
void CopyFileTS(const QString& source, const QString& dest, int attr = -1, qint64 bufferSize = 262144);

// How AtomicFile treats the file it replaces.
struct TReplaceOptions {
    // The user's own file: a link there is written through and stays a link. Off for the names the
    // suite invents (backups, merge records, copies): a link there is replaced, never followed.
    bool FollowLink = true;
    // The version the caller read (platform::StampOf before reading). The replace is refused with
    // EFileChanged when the file is another one by then; without it, the version found when
    // writing began counts.
    std::optional<platform::FileStamp> Expected;
    // Where the previous version is kept (a hard link to it, or a copy), made before the one
    // rename that puts the new version in place; empty for none.
    QString BackupName;
    // A file without any write bit is not replaced: EFileReadOnly. Off only for the suite's own
    // backups and settings, whose modes nobody sets to protect them.
    bool RefuseReadOnly = true;
};

// Writes a file beside its final name and renames it over the old one in Commit, so the old
// file stays whole until the new one is complete and the name is never missing. The file beside
// it is created fresh (exclusive, never through a link) under a hidden name that carries the
// process id; such names of the same target left by processes that no longer run are removed,
// with the names a program that wrote into the temporary made beside it. An existing target
// that is not a regular file is refused (EFileNotRegular). When the target exists, the new file
// gets its permissions. Without a Commit the temporary file is removed.
class AtomicFile {
public:
    // Throws EExtFileStreamError "Cannot create file ..." when the temporary file cannot be made or
    // the target is a folder, EFileNotRegular, and EFileReadOnly (with RefuseReadOnly).
    explicit AtomicFile(const QString& fileName, const TReplaceOptions& options = {});
    ~AtomicFile();
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    // Each returns 0 or the system's error code; Write gives ENOSPC when the disk takes less.
    int Write(const void* data, qint64 count);
    // Overwrites bytes already written at Position; later Writes still append.
    int WriteAt(qint64 position, const void* data, qint64 count);
    int SetPermissions(unsigned mode);
    int SetModifiedTime(const QDateTime& time);
    // The same to the nanosecond, as another file's stat gives it.
    int SetModifiedTime(const timespec& time);
    // The hidden temporary, for a program that writes the new version itself (by name, in place or
    // by a rename of its own). Whatever regular file then stands at that name is what Commit puts in
    // place, with the target's permissions.
    QString TempName() const;
    // The bytes the temporary holds now; 0 or the system's error code.
    int ReadBack(QByteArray& bytes);
    // Empties the temporary, so that the next Write starts it anew; 0 or the error code.
    int Truncate();

    // 0 or the system's error code of the last steps. Throws EFileChanged when the target is no
    // longer the expected version, and ECopyError when the backup cannot be made; the target is
    // then untouched. The previous backup is replaced only once the new version is in place.
    int Commit();

    // The name that is replaced: FileName, or the end of the link it is.
    QString TargetName() const;

    // Replaces FileName by Data in one piece; throws EExtFileStreamError "Cannot create file ...".
    static void Replace(const QString& fileName, const QByteArray& data, const TReplaceOptions& options = {});

    // For tests: called with the target's name right before Commit checks the version and renames.
    static void SetBeforeReplaceHook(std::function<void(const QString& target)> hook);

private:
    struct Data;
    std::unique_ptr<Data> d;
};
