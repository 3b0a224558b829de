// SPDX-License-Identifier: MIT
#pragma once
// File and folder names as texts. Folders are separated by PathDelim only, and "." starts an
// extension only after the last PathDelim. Nothing here touches the disk except
// GetExistingParentDir.
#include <QString>

// The one folder separator the helpers split on (Qt's own separator on every platform).
inline constexpr QChar PathDelim = u'/';

// True when S names a place by itself, not relative to the current folder.
bool ContainsFullPath(const QString& s);

// "" stays ""; otherwise Dir with a trailing PathDelim.
QString SetDirName(const QString& dir);

// Text after the last "." of the last component, without the dot; "" when there is none.
QString GetExt(const QString& name);
// Name without its extension and its dot.
QString DelExt(const QString& name);
// Name with its extension replaced by Ext (one leading "." of Ext dropped; "" removes it).
QString NewExt(const QString& name, const QString& ext);

// How AddExt treats a name that already has an extension.
enum class AddExtMode {
    KeepSame = 0,  // append Ext unless the name already ends in it (ignoring case)
    Replace = 1,   // NewExt
    Always = 2,    // always append
};
QString AddExt(const QString& name, const QString& ext, AddExtMode mode = AddExtMode::KeepSame);

// Dir when Name is empty, Name when Dir is empty, else Dir + PathDelim + Name.
QString AddPath(const QString& dir, const QString& name);

// Name in Dir, with Ext added when Name holds no "." at all. A full path in Name wins over Dir.
QString MakeFileName(const QString& dir, const QString& name, const QString& ext);

// Folder above Dir ("/a/b" gives "/a", "/a" gives "/"); a name without a separator stays.
QString ParentDir(const QString& dir);
// Last component of Dir after a trailing separator is removed ("/po/de/" gives "de").
QString LastFolderName(const QString& dir);

// Whether Path lies in Base or below it; texts compared ignoring case.
bool IsSubPath(const QString& base, const QString& path);
// "" when both name the same folder, Path relative to Base when below it, else Path unchanged.
QString MakeRelativePath(const QString& base, const QString& path);

// False for "." and "..".
bool IsSubdirName(const QString& name);

// Dir, or the nearest existing folder above it; Default for a relative or empty Dir, or when
// only the root is left.
QString GetExistingParentDir(const QString& dir, const QString& defaultDir);
