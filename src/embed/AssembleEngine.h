// SPDX-License-Identifier: MIT
#pragma once
// Appends files (normally the .mo files of a locale tree) to a finished executable, appends a table
// that names them, and writes the table's position after the marker the translation runtime
// compiled into the program. The engine works on bytes only; it knows no executable format.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

class TExtFileStream;

// A failure of the engine; the message is translated and names what went wrong.
class EAssembleError : public std::runtime_error {
public:
    explicit EAssembleError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& Message() const { return message_; }

private:
    QString message_;
};

// One file to embed.
struct TFileInfo {
    QByteArray filename;  // the name in the table: relative, "\"-separated, in the ANSI code page
    QString path;         // the same file relative to the base folder, as the file system names it
    qint64 offset = 0;    // where its bytes start in the executable
    qint64 size = 0;
};

// The list of files to embed: the item text is the table name as text.
class TFileList {
public:
    struct Item {
        QString text;
        std::unique_ptr<TFileInfo> info;
    };

    int Count() const { return int(items_.size()); }
    bool IsEmpty() const { return items_.empty(); }
    const QString& Text(int i) const { return items_[size_t(i)].text; }
    TFileInfo& Info(int i) const { return *items_[size_t(i)].info; }
    QStringList Texts() const;
    // The index of the item with that text compared without regard to case, or -1.
    int IndexOf(const QString& text) const;
    void Add(const QString& text, std::unique_ptr<TFileInfo> info);
    void Delete(int i);
    void Clear();
    // Stable sort by text without regard to case.
    void Sort();

private:
    std::vector<Item> items_;
};

class TAssembleEngine {
public:
    // The size of the blocks the executable is read and searched in.
    static constexpr qint64 kBlockSize = 100000;
    // The bytes after the marker that hold the table's position.
    static constexpr int kSlotSize = 8;

    explicit TAssembleEngine(const QString& baseDir);

    QString exefilename;   // full path of the executable to modify
    QByteArray patchcode;  // the marker to look for
    QString filemask = QStringLiteral("*");
    TFileList filelist;

    const QString& basedirectory() const { return basedirectory_; }

    // Sets patchcode to the marker the translation runtime compiles into a program.
    void SetGnuGettextPatchCode();

    // Adds locale\L\LC_MESSAGES\default.mo and locale\L\LC_MESSAGES\N.mo for the languages L of
    // the comma-separated Languages and the domains N of Domains, where they exist. False, with
    // nothing added, when either text holds a character above U+00FF.
    bool AssignLangList(const QString& languages, const QString& domains);

    // Fills filelist by scanning the base folder and its subfolders for filemask, unless it is
    // already filled. False when a file name cannot be stored in the table: then RefusedName()
    // names that file and the list holds only the files found before it.
    bool PrepareFileList();
    // The full path of the file whose name stopped the last scan, "" when none did.
    const QString& RefusedName() const { return refusedName_; }
    // The message for RefusedName().
    QString RefusedNameMessage() const;

    // Removes one file from the list; raises EAssembleError when it is not in it.
    void SkipFile(const QString& filename);

    // Embeds filelist (sorted by name; scanned first when empty) into exefilename. The work is done
    // on a copy beside the executable that replaces it, with its permissions, only when everything
    // succeeded: on any error, raised as EAssembleError or EExtFileStreamError, the executable is
    // left as it was.
    void Execute();

    // The position of the first marker at or after From whose slot is complete, or -1 when there
    // is none. Raises the "already been modified" error when that marker's slot is not all zeros.
    qint64 FindPatchCode(TExtFileStream& stream, qint64 from = 0);

    static bool HasOnlyByteChars(const QString& text);

private:
    // Where a name found by the scan goes: added when it can be stored, else refused.
    bool AddFound(TFileList& list, const QString& path);
    bool ScanFiles(TFileList& list, const QString& start);
    void AddIfExists(const QString& rel);
    void RequirePatchCode() const;
    // Reads Stream from From to its end in blocks, hands every block to Sink (when given) and
    // every complete marker occurrence to Found (position, slot bytes); Found returns false to
    // stop the search.
    void SearchPatchCode(TExtFileStream& stream, qint64 from,
                         const std::function<void(const char*, qint64)>& sink,
                         const std::function<bool(qint64, const char*)>& found);

    QString basedirectory_;
    QString refusedName_;
};
