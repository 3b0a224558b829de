// SPDX-License-Identifier: MIT
#pragma once
// Reader of binary form streams: turns the streamed component tree of a binary form file into the
// text form that form designers write, so the form scanner can read both kinds alike.
#include <QByteArray>
#include <QString>
#include <functional>
#include <stdexcept>

// A truncated or malformed binary form; names the file and the byte offset at which reading failed.
class EBinaryFormError : public std::runtime_error {
public:
    EBinaryFormError(const QString& message, const QString& fileName, qint64 offset);
    const QString& Message() const { return message_; }
    const QString& FileName() const { return fileName_; }
    qint64 Offset() const { return offset_; }

private:
    QString message_;
    QString fileName_;
    qint64 offset_;
};

// The two families of writers number the value types above 20 differently: in Delphi forms 21 is a
// double, in Lazarus forms 21 is a UTF-16 string and 22 an unsigned 64-bit integer.
enum class TFormDialect { Delphi, Lazarus };

// ".lfm" files are Lazarus forms; every other name is read as a Delphi form.
TFormDialect FormDialectOf(const QString& fileName);

// True when these first bytes of a file start a binary form: a 16-bit resource header (first byte
// 0xFF) or the bare stream signature "TPF0". Needs at most 4 bytes.
bool IsBinaryForm(const QByteArray& head);

// The text form of a binary form stream, with or without the resource header. Lines end in CR LF,
// nesting is shown by two blanks per level; 8-bit strings and identifiers keep their bytes, so the
// result is read in the same code page as a text form. Throws EBinaryFormError; never reads past
// the end of Data.
QByteArray BinaryFormToText(const QByteArray& data, const QString& fileName, TFormDialect dialect);

// The same text form line by line (without line ends), so that nobody has to hold all of it. The
// stream is checked whole first: when it is damaged, EBinaryFormError leaves before any line.
using TFormLineSink = std::function<void(const QByteArray& line)>;
void BinaryFormToLines(const QByteArray& data, const QString& fileName, TFormDialect dialect,
                       const TFormLineSink& line);
inline QByteArray BinaryFormToText(const QByteArray& data, const QString& fileName) {
    return BinaryFormToText(data, fileName, FormDialectOf(fileName));
}

// The classic general floating-point format with 15 significant digits and "." as the decimal
// separator, as used for floating-point values in the text form: 0.5, 1E20, 1.5E-7, -12.25.
QString FloatToStrGeneral(long double value);
