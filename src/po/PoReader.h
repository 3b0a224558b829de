// SPDX-License-Identifier: MIT
#pragma once
// The PO reader: a file read entry by entry, and what it says when it refuses one.
#include "po/PoEntry.h"
#include "po/PoLayout.h"

#include <memory>

// Why a file could not be read: the line (1-based) and the reason.
struct TPoLoadError {
    int Line = 0;
    QString Reason;
};

// A file the reader refuses; Message names the file, the line and the reason.
class EPoLoadError : public EPoError {
public:
    EPoLoadError(const QString& fileName, const TPoLoadError& error);
    TPoLoadError Error;
};

// "Error in line %u of file "%s": %s".
QString PoLoadErrorText(const QString& fileName, const TPoLoadError& error);

// Reads a PO file entry by entry as GNU gettext's tools read it: keywords and strings are tokens
// (entries need no empty line between them), escapes give bytes, and the bytes of every text are
// decoded in the charset the header names. Comment blocks without a message come back as blocks
// of their own (msgid "#*" and a number, as obsolete entries). A byte that is not valid in the
// charset is refused with its line, or with ReplaceInvalid read as U+FFFD.
class TPoReader {
public:
    // Fails with EPoError when the file cannot be opened or read. Without keepBytes the memory of
    // a large file's bytes is handed back as they are read, and Bytes() is no longer whole.
    explicit TPoReader(const QString& fileName, bool replaceInvalid = false, bool keepBytes = false);
    // Reads bytes already in memory; fileName is only used in messages.
    TPoReader(const QByteArray& bytes, const QString& fileName, bool replaceInvalid = false);
    ~TPoReader();
    TPoReader(const TPoReader&) = delete;
    TPoReader& operator=(const TPoReader&) = delete;

    // The next entry (the reader's own object, valid until the next call); nullptr at the end.
    // Fails with EPoLoadError.
    TPoEntry* ReadNextEntry();
    // The charset in effect (known once the header was read) and the line-end style.
    const TPoFileFormat& Format() const;
    // Bytes that were not valid in the charset were read as U+FFFD (only with replaceInvalid).
    bool InvalidBytes() const;
    const QString& FileName() const;
    // The bytes of the file, and where among them the last entry returned stands (Begin and Size).
    const QByteArray& Bytes() const;
    const TPoSpan& Span() const;
    // An obsolete entry with the context and msgid of another message, which GNU's tools refuse, is
    // read as a block of its own from here on, so that the merge can clean such a file up.
    void AcceptObsoleteTwins();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
