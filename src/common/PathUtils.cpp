// SPDX-License-Identifier: MIT
#include "common/PathUtils.h"

#include <QFileInfo>

namespace {

// Dir without trailing separators; the root keeps its one.
QString WithoutTrailingDelim(const QString& dir) {
    // Stopping at one character keeps the root: "/a//" gives "/a" and "//" gives "/".
    qsizetype n = dir.size();
    while (n > 1 && dir[n - 1] == PathDelim) --n;
    return dir.left(n);
}

// Position of the dot that starts the extension, or -1.
qsizetype ExtDot(const QString& name) {
    const qsizetype dot = name.lastIndexOf(u'.');
    // A dot before the last separator belongs to a folder: "/a.b/c" has no extension. In
    // ".profile" the dot at 0 counts, so its extension is "profile".
    return dot > name.lastIndexOf(PathDelim) ? dot : -1;
}

// Lets callers give an extension as "txt" or ".txt".
QString WithoutLeadingDot(const QString& ext) {
    return ext.startsWith(u'.') ? ext.mid(1) : ext;
}

QString AppendExt(QString name, const QString& ext) {
    // A trailing dot is dropped first, so "a." with "txt" gives "a.txt" and not "a..txt".
    if (name.endsWith(u'.')) name.chop(1);
    return ext.startsWith(u'.') ? name + ext : name + u'.' + ext;
}

}  // namespace

bool ContainsFullPath(const QString& s) {
    return s.startsWith(PathDelim);
}

QString SetDirName(const QString& dir) {
    // An empty name stays empty; a separator added to it would turn it into the root.
    if (dir.isEmpty() || dir.endsWith(PathDelim)) return dir;
    return dir + PathDelim;
}

QString GetExt(const QString& name) {
    const qsizetype dot = ExtDot(name);
    return dot < 0 ? QString() : name.mid(dot + 1);
}

QString DelExt(const QString& name) {
    const qsizetype dot = ExtDot(name);
    return dot < 0 ? name : name.left(dot);
}

// Only the last extension is exchanged: "a.b.txt" with "cfg" gives "a.b.cfg". An empty Ext just
// removes it.
QString NewExt(const QString& name, const QString& ext) {
    if (name.isEmpty()) return {};
    const QString base = DelExt(name);
    const QString e = WithoutLeadingDot(ext);
    return e.isEmpty() ? base : base + u'.' + e;
}

QString AddExt(const QString& name, const QString& ext, AddExtMode mode) {
    if (name.isEmpty() || ext.isEmpty()) return name;
    switch (mode) {
        case AddExtMode::KeepSame:
            // The comparison ignores case, so "a.TXT" is kept for "txt", while "a.bak" becomes
            // "a.bak.txt".
            if (GetExt(name).compare(WithoutLeadingDot(ext), Qt::CaseInsensitive) == 0) return name;
            return AppendExt(name, ext);
        case AddExtMode::Replace:
            return NewExt(name, ext);
        case AddExtMode::Always:
            break;
    }
    return AppendExt(name, ext);
}

QString AddPath(const QString& dir, const QString& name) {
    if (name.isEmpty()) return dir;
    if (dir.isEmpty()) return name;
    return SetDirName(dir) + name;
}

QString MakeFileName(const QString& dir, const QString& name, const QString& ext) {
    const QString e = WithoutLeadingDot(ext);
    QString fileName = name;
    // Ext is only a default, for a name that has no dot.
    if (!fileName.contains(u'.') && !e.isEmpty()) fileName += u'.' + e;
    if (ContainsFullPath(fileName) || dir.isEmpty()) return fileName;
    return SetDirName(dir) + fileName;
}

QString ParentDir(const QString& dir) {
    const QString trimmed = WithoutTrailingDelim(dir);
    const qsizetype last = trimmed.lastIndexOf(PathDelim);
    // A relative name with a single part has no parent and is returned itself.
    if (last < 0) return trimmed;
    // The root is the top: "/a" gives "/", and "/" stays.
    if (last == 0) return QString(PathDelim);
    return WithoutTrailingDelim(trimmed.left(last));
}

QString LastFolderName(const QString& dir) {
    QString trimmed = dir;
    if (trimmed.endsWith(PathDelim)) trimmed.chop(1);
    // "/a/b/" and "/a/b" both give "b"; the root gives "".
    return trimmed.mid(trimmed.lastIndexOf(PathDelim) + 1);
}

bool IsSubPath(const QString& base, const QString& path) {
    if (base.isEmpty()) return false;
    // Both sides get a separator so that "/ab" does not pass as lying below "/a". A folder counts
    // as a sub-path of itself.
    return SetDirName(path).startsWith(SetDirName(base), Qt::CaseInsensitive);
}

QString MakeRelativePath(const QString& base, const QString& path) {
    const QString baseDir = SetDirName(base);
    if (baseDir.compare(SetDirName(path), Qt::CaseInsensitive) == 0) return {};
    // Base "/a" and Path "/a/b/c" give "b/c"; a path outside Base is returned unchanged.
    if (IsSubPath(base, path)) return path.mid(baseDir.size());
    return path;
}

bool IsSubdirName(const QString& name) {
    return name != u"." && name != u"..";
}

QString GetExistingParentDir(const QString& dir, const QString& defaultDir) {
    if (dir.isEmpty() || !ContainsFullPath(dir)) return defaultDir;
    if (QFileInfo(dir).isDir()) return dir;
    // The root plays the part of the drive: reaching it means nothing of Dir exists.
    const QString root(PathDelim);
    QString current = dir;
    for (;;) {
        const QString parent = ParentDir(current);
        // ParentDir shortens the path on each turn until it reaches the root, so the loop ends.
        if (parent == current || parent == root) return defaultDir;
        if (QFileInfo(parent).isDir()) return parent;
        current = parent;
    }
}
