// SPDX-License-Identifier: MIT
#pragma once
// The in-memory INI object: the whole file is read when the object is made and written back in
// one piece by UpdateFile. Sections and keys are compared without regard to case, their order is
// kept, and everything the program does not touch (other sections, keys, comments) goes back
// to the file as it was read. Values are plain key=value texts: nothing is quoted or escaped.
#include <QString>
#include <QStringList>
#include <memory>

// Value as the file gives it back once written: without the blanks (space, tab, CR, LF) at
// either end, which the reader drops.
QString IniValueAsRead(const QString& value);

class IniFile {
public:
    // Reads FileName at once; a missing file is an empty one. A file that exists but cannot be
    // read also reads as empty, and UpdateFile then refuses to overwrite it. A value above 64 KB
    // is refused: its key reads as absent and UpdateFile refuses, naming the key.
    explicit IniFile(const QString& fileName);
    ~IniFile();
    IniFile(IniFile&&) noexcept;
    IniFile& operator=(IniFile&&) noexcept;
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    QString FileName() const;

    QString ReadString(const QString& section, const QString& ident, const QString& defaultValue) const;
    // Line breaks in Value become blanks: a value is one line of the file.
    void WriteString(const QString& section, const QString& ident, const QString& value);

    // A value that is not an optionally signed decimal number gives Default.
    int ReadInteger(const QString& section, const QString& ident, int defaultValue) const;
    void WriteInteger(const QString& section, const QString& ident, int value);

    // "1"/"0" and "true"/"false" (any case); any other integer is true when it is not 0.
    bool ReadBool(const QString& section, const QString& ident, bool defaultValue) const;
    // Written as "1" or "0".
    void WriteBool(const QString& section, const QString& ident, bool value);

    bool SectionExists(const QString& section) const;
    bool ValueExists(const QString& section, const QString& ident) const;
    // Names of the sections in file order.
    QStringList Sections() const;
    // Key names of Section in file order; empty when the section does not exist.
    QStringList ReadSection(const QString& section) const;
    // "key=value" for every key of Section in file order.
    QStringList ReadSectionValues(const QString& section) const;

    void EraseSection(const QString& section);
    void DeleteKey(const QString& section, const QString& ident);

    // Why the file was not read in full (it is then never overwritten); "" when it was.
    QString LoadProblem() const;

    // Writes the whole file through a temporary file beside it and a rename, keeping the
    // permissions of the file it replaces. FollowLink: a link there is written through (the
    // user's settings), else replaced (a file the suite invents). Throws EExtFileStreamError
    // naming the file; the old file is then left as it was.
    void UpdateFile(bool followLink = true);

private:
    struct Data;
    std::unique_ptr<Data> d;
};
