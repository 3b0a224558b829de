// SPDX-License-Identifier: MIT
#pragma once
// The PO writer: entries written in a file's charset, layout and line ends, beside the file
// they replace, and the helpers that write PO text to a device.
#include "po/PoEntry.h"
#include "po/PoLayout.h"
#include "po/PoReader.h"

#include <QIODevice>

#include <memory>

class QDateTime;

struct TReplaceOptions;

// Writes entries as PO text in a file's charset and line-end style, beside the target file, which
// it replaces on Commit. A text the charset cannot hold fails with EPoError naming SourceName, the
// entry's line and the first character that does not fit; then nothing is replaced.
class TPoWriter {
public:
    // Fails with EPoError when the file beside the target cannot be made.
    TPoWriter(const QString& fileName, const TPoFileFormat& format);
    // The same with the replace rules of replace (backup, the version read, read-only files).
    TPoWriter(const QString& fileName, const TPoFileFormat& format, const TReplaceOptions& replace);
    ~TPoWriter();
    TPoWriter(const TPoWriter&) = delete;
    TPoWriter& operator=(const TPoWriter&) = delete;

    // The file named in the message about a character that does not fit (the target by default).
    void SetSourceName(const QString& name);
    const TPoFileFormat& Format() const;
    // The entry in the format's layout, and an empty line after it unless blankAfter is false.
    void Put(const TPoEntry& entry, bool writeComments = true, bool blankAfter = true);
    // Bytes as they are: an entry as it was read, in the charset and line ends of this file.
    void PutRaw(QByteArrayView bytes);
    // One line end in the format's style.
    void PutLineEnd();
    // Nothing is written yet, or what was written ends with a line end.
    bool AtLineStart() const;
    void Commit();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// How PoFormatStreamed went.
enum class TPoStreamed { Written, Refused, NeedsCatalogue };

// Writes the PO file in to out in the suite's layout entry by entry as it is read, holding no
// catalogue: what LoadFromFile(in, replaceInvalid, false) and SaveToFile(out, true, replace) write,
// as long as the header comes before every message and after nothing but comments, no msgid begins
// with "##", and no bytes had to be replaced in a charset other than UTF-8. Otherwise, and when a
// message may stand twice, nothing is written and the answer is NeedsCatalogue: the catalogue decides.
// A file the reader refuses gives Refused with error set, and nothing written.
TPoStreamed PoFormatStreamed(const QString& in, const QString& out, bool replaceInvalid,
                             const TReplaceOptions& replace, TPoLoadError& error);

// Writing to a device: UTF-8 without byte order mark, lines end with LF (new files).
void WriteTextToStream(QIODevice& stream, const QString& text);
void WriteLineToStream(QIODevice& stream, const QString& text);
QString EscapePoString(QStringView s, bool Quote);
int FindLineBreak(QStringView s, int width);
void WritePoString(QIODevice& stream, const QString& keyword, const QString& text, bool EmptyFirst);
void WriteNewTemplateHeader(QIODevice& stream, const QString& generatorName);
// Local date and time with the UTC offset, e.g. 2024-05-01 13:07+0200.
QString PoDateStamp();
QString PoDateStamp(const QDateTime& time);
