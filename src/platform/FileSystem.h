// SPDX-License-Identifier: MIT
#pragma once
// The file-system calls the suite's writers need below Qt: identity of a file, fresh exclusive
// files that never follow a link, hard links, renames, and whether a process still runs.
// Every function that can fail returns 0 or the system's error code (an errno value).
#include <QString>
#include <QStringList>

namespace platform {

// What tells one version of a file from another: a file replaced by a rename has another inode,
// one rewritten in place another size or modification time.
struct FileStamp {
    bool exists = false;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    unsigned mode = 0;  // permission bits (07777), not part of the comparison
    bool isLink = false;
    bool isRegular = false;
    bool isDir = false;
    friend bool operator==(const FileStamp& a, const FileStamp& b) {
        return a.exists == b.exists &&
               (!a.exists || (a.device == b.device && a.inode == b.inode && a.size == b.size &&
                              a.modifiedNs == b.modifiedNs));
    }
};

// The stamp of Path; with FollowLink a link gives its target's, else the link's own.
FileStamp StampOf(const QString& path, bool followLink = true);

// True when no write bit is set: such a file is treated as read-only even for the superuser,
// whom the system itself would let write.
bool HasNoWriteBit(unsigned mode);
// True when Folder cannot take new names: the system says so, or it has no write bit.
bool FolderNotWritable(const QString& folder);

// Creates Path as a new regular file (exclusive create; a link found there is never followed)
// with Mode before the umask; the descriptor, open for reading and writing, in Fd.
int CreateFresh(const QString& path, unsigned mode, int& fd);

// Makes Link another name of the existing file Target (a hard link; a link at Target is not
// followed).
int HardLink(const QString& target, const QString& link);
// Puts From in the place of To; a link at To is replaced, never followed.
int RenameFile(const QString& from, const QString& to);
// Removes the name Path (a link itself, never what it points to).
int RemoveName(const QString& path);

// The id of this process, and whether the process Pid still runs.
qint64 CurrentProcessId();
bool ProcessRuns(qint64 pid);

// True when the descriptor is a terminal, which would act on control characters it is sent.
bool IsTerminal(int fd);

// True when Path names nothing because a name in it was not valid UTF-8: the text holds U+FFFD,
// which the system's bytes did not, and no file of that name exists. Such a name cannot be given
// back to the system; writing under it would make a file of another name.
bool IsMangledName(const QString& path);
// True when the bytes are valid UTF-8, the only encoding of file names the suite can hand back.
bool IsValidUtf8Name(const char* bytes);

// The entries directly in Folder whose names are not valid UTF-8 (as the text shows them, with
// U+FFFD), folders or the other entries: a listing by name leaves them out.
QStringList UndecodableEntries(const QString& folder, bool folders);

// The names of the entries directly in Folder (files, links and folders), unsorted.
QStringList FolderEntries(const QString& folder);

}  // namespace platform
