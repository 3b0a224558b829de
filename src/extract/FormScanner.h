// SPDX-License-Identifier: MIT
#pragma once
// The form scanner: string property values of text and binary form files (.dfm, .xfm, .lfm). It does
// not parse the form grammar; it follows the indentation of each line.
#include "extract/ScanSink.h"

#include <QByteArray>
#include <QString>
#include <QSet>
#include <QStringList>
#include <vector>

class QFile;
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
    void ScanLines(QFile& file, const QString& name, QString (*decode)(const QByteArray&));
    void ScanLine(QString line);
    void EmitFormString(const QString& value);
    // Follows the objects and collections that enclose the line, for identifiers.
    void TrackNesting(const QString& line, const QString& lower, bool header);
    QString Identifier() const;
    // Hands the strings of the file to the sink, now that every component name is known.
    void Flush();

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

    // What a Lazarus identifier is made of: the objects and the collections around the line.
    struct TObjectLevel {
        qsizetype indent;
        QString name;
        QString className;
        bool frame;  // "inline": its components are named below it, not below the form
    };
    struct TCollectionLevel {
        QString name;
        int item;  // index of the item being read, -1 before the first
    };
    bool identifiers_ = false;  // Lazarus forms: their strings are looked up by identifier
    std::vector<TObjectLevel> objects_;
    std::vector<TCollectionLevel> collections_;
    bool inList_ = false;  // the values of a string list have no identifier of their own
    // The strings found so far and where, kept until the file's component names are all known.
    struct TPlacedString {
        int line;
        QString lineText;
        TFoundString found;
    };
    std::vector<TPlacedString> found_;
    QString lineText_;
    QSet<QString> componentNames_;  // case-folded
};
