// SPDX-License-Identifier: MIT
#pragma once
// The form scanner: string property values of text and binary form files (.dfm, .xfm, .lfm). It does
// not parse the form grammar; it follows the indentation of each line.
#include "extract/ScanSink.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class QIODevice;
class TXExcludes;

// Reads the bytes up to the next LF into Line, dropping CR bytes and decoding them with Decode (the
// ANSI code page when none). False when the stream ended before a LF; Line then holds what was read.
// Throws EExtractError when Stream is null.
bool StreamReadln(QIODevice* stream, QString& line, QString (*decode)(const QByteArray&) = nullptr);

// Number of U+0020 characters at the start of S; a tab is not counted.
int CountLeadingBlanks(const QString& s);

// The non-empty Names joined by ".", then "." when anything was joined, then Property.
QString JoinPropertyPath(const QStringList& names, const QString& property);

class TFormScanner {
public:
    TFormScanner(TScanSink& sink, const TXExcludes& excludes, const QString& defaultDomain);

    // Scans one form file (its full name); errors of the file leave as exceptions.
    void ScanFormFile(const QString& name);

private:
    void ScanLine(QString line);
    void EmitFormString(const QString& value);

    TScanSink& sink_;
    const TXExcludes& excludes_;
    const QString defaultDomain_;

    // The state of one scan.
    QString fileName_;
    int linenr = 0;
    QStringList classes;    // item k: class of the innermost object whose header had indentation <= k
    QStringList instances;  // item k: instance name of that object
    QStringList names;      // per indentation below the line: the object that opened the level
    int collectionDepth = 0;
    QString collectionName;
    QString propertyName;
    bool pending = false;  // a value that goes on over the following lines
    QString pendingText;
    QString previousLine;
    qsizetype k = 0;  // indentation of the line
    bool classExcluded = false;
    bool instanceExcluded = false;
};
