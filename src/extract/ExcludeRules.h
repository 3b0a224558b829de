// SPDX-License-Identifier: MIT
#pragma once
// The exclusion rules of one base directory, read from its "ggexclude.cfg": folders and files
// that are not scanned, and form classes, instances and properties whose strings are left out.
#include "extract/XGetTextTypes.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// Names in case-insensitive order; adding a name already there changes nothing.
class TSortedNames {
public:
    void Add(const QString& name);
    bool Contains(const QString& name) const;
    const QStringList& Items() const { return items_; }
    bool IsEmpty() const { return items_.isEmpty(); }
    void Clear() { items_.clear(); }

private:
    QStringList items_;
};

// The excluded properties of one form class.
class TXExcludeFormClassProperties {
public:
    const QString& NameOfClass() const { return FNameOfClass; }
    void SetNameOfClass(const QString& value);  // trims

    TSortedNames FProperties;  // property names, trimmed

private:
    QString FNameOfClass;
};

// The excluded properties per form class, in the order the classes were first named.
class TXExcludeFormClassPropertyList {
public:
    int Count() const { return int(items_.size()); }
    TXExcludeFormClassProperties& Items(int index) const { return *items_.at(size_t(index)); }
    void SetItem(int index, const TXExcludeFormClassProperties& value) { *items_.at(size_t(index)) = value; }
    TXExcludeFormClassProperties& Add();
    void Clear() { items_.clear(); }

    // "Class.Property" (the property part may hold further dots); an empty text adds nothing.
    void AddFormClassProperty(const QString& aClassPropertyname);
    // The first item whose class is the trimmed name, ignoring case; nullptr when none.
    TXExcludeFormClassProperties* FindItem(const QString& aClassname) const;

private:
    std::vector<std::unique_ptr<TXExcludeFormClassProperties>> items_;
};

class TXExcludes {
public:
    // Relative entries are taken relative to it; it ends in a path delimiter.
    const QString& BaseDirectory() const { return FBaseDirectory; }
    void SetBaseDirectory(const QString& value) { FBaseDirectory = value; }
    // Text of the last rejected entry; a later success keeps it.
    const QString& LastErrorMsg() const { return FLastErrorMsg; }

    // Each returns true when the entry is accepted or ignored, false with LastErrorMsg set when
    // it is rejected.
    bool AddDirectory(const QString& aDirectory);
    bool AddFormFile(const QString& aFilename);
    bool AddFormClass(const QString& aClassname);
    bool AddFormClassProperty(const QString& aPropertyname);
    bool AddFormInstance(const QString& aInstanceName);
    void Clear();

    bool ExcludeDirectory(const QString& aDirectory) const;
    bool ExcludeFormFile(const QString& aFilename) const;
    bool ExcludeFormClass(const QString& aClassname) const;
    bool FormClassHasWildcard(const QString& aClassname) const;
    bool ExcludeFormInstance(const QString& aFilename, const QString& aInstanceName) const;
    bool ExcludeFormClassProperty(const QString& aClassname, const QString& aPropertyname) const;
    bool ExcludeFormClassProperty(const QString& aClassname) const;

    const TSortedNames& FormClasses() const { return FFormClasses; }
    const QStringList& FormInstances() const { return FFormInstances; }
    const TSortedNames& Directories() const { return FDirectories; }
    const TSortedNames& Files() const { return FFiles; }
    const TXExcludeFormClassPropertyList& FormClassProperties() const { return FExcludeFormClassPropertyList; }

private:
    QString AbsolutePath(const QString& name) const;
    bool Reject(const QString& message);

    TSortedNames FFormClasses;    // trimmed, a trailing "*" kept
    QStringList FFormInstances;   // lower-cased absolute file name, ":", instance as written
    TSortedNames FDirectories;    // absolute, without trailing delimiter
    TSortedNames FFiles;          // absolute
    QString FBaseDirectory;
    TXExcludeFormClassPropertyList FExcludeFormClassPropertyList;
    QString FLastErrorMsg;
};

// Name of the rules file of a base directory.
inline constexpr char ExcludeRulesFileName[] = "ggexclude.cfg";

// Clears Excludes, sets its base directory and reads the rules file of that directory when there
// is one. Rejected entries and bad section lines go to Warning as wtExcludeFile with their line
// numbers; the rest of the file is still read. A rules file that cannot be read throws
// EExtractError. The file is read in the ANSI code page, or as UTF-8 after a byte order mark.
void LoadExcludeRulesFile(TXExcludes& excludes, const QString& baseDirectory, const TOnProgress& progress,
                          const TOnWarning& warning);
