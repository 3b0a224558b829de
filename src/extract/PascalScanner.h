// SPDX-License-Identifier: MIT
#pragma once
// The Pascal scanner: a line-oriented heuristic, not a parser of the language. It finds the calls of
// the translation functions, the declarations of resource strings and, inside scan-all regions, the
// named string constants of units, project files and include files.
#include "extract/ScanSink.h"

#include <QHash>
#include <QString>
#include <QStringView>

class TSourceLines;

// The part of a code line the scanner has not read yet. Terms are taken from its front by moving a
// mark, so reading a line costs time in proportion to its length however many terms it holds.
class TCodeRest {
public:
    TCodeRest() = default;
    explicit TCodeRest(const QString& text) { Assign(text); }
    void Assign(const QString& text) {
        text_ = text;
        begin_ = 0;
        end_ = text.size();
        thread_local unsigned lastSerial = 0;
        serial_ = ++lastSerial;
    }

    bool isEmpty() const { return begin_ >= end_; }
    qsizetype size() const { return end_ - begin_; }
    QChar operator[](qsizetype i) const { return text_[begin_ + i]; }
    QStringView View() const { return QStringView(text_).mid(begin_, end_ - begin_); }
    bool StartsWith(QChar c) const { return !isEmpty() && text_[begin_] == c; }
    bool Is(QChar c) const { return size() == 1 && text_[begin_] == c; }

    void Skip(qsizetype n) { begin_ = n >= size() ? end_ : begin_ + n; }
    void Clear() { begin_ = end_; }
    void TrimLeft();
    void Trim();

    // The whole line and the place of the rest in it; every Assign gives a new Serial.
    const QString& Text() const { return text_; }
    qsizetype Begin() const { return begin_; }
    qsizetype End() const { return end_; }
    unsigned Serial() const { return serial_; }

private:
    QString text_;
    qsizetype begin_ = 0;
    qsizetype end_ = 0;
    unsigned serial_ = 0;
};

// One string constant of the unit being scanned.
struct TConst {
    QString name;   // as written in the source
    QString value;  // after evaluation
};
// The unit's string constants by upper-case name.
using TConstList = QHash<QString, TConst>;

// Evaluates the string terms at the front of S on this line (literals, "#" codes, constants and a few
// known identifiers, joined by "+") and takes them from S. Constants may be null. In a const section
// an unknown identifier ends the expression; elsewhere it is passed over. Throws EExtractError for
// a "#" without digits.
QString ScanStringTerms(TCodeRest& s, const TConstList* constants, bool constSection);

class TPascalScanner {
public:
    TPascalScanner(TScanSink& sink, const QString& defaultDomain, int codePage);

    // Scans one Pascal source file; errors of the file leave as exceptions.
    void ScanPascalUnit(const QString& name);

private:
    QString ReadCodeLine();
    void NoteLine(const QString& line);
    void HandleDirective(const QString& line);
    // Tells the sink of an include directive that opens Comment.
    void NoteInclude(QStringView comment);
    // The name a "unit", "program" or "library" line gives the file.
    void TakeUnitName(const TCodeRest& s);
    void ScanDeclarations(TCodeRest& s);
    void ScanCalls(TCodeRest& s);
    void SkipArgumentComma(TCodeRest& s);
    QString ReadStringExpression(TCodeRest& s);
    void ClearConstants() { constlist.clear(); }
    void AppendNameComment(const QString& name);
    // Whether FUNCTION or PROCEDURE stands outside quotes in the rest of the line.
    bool DeclaresRoutine(const TCodeRest& s);

    TScanSink& sink_;
    const QString defaultDomain_;
    const int codePage_;

    TSourceLines* source_ = nullptr;
    int linenr = 0;
    int resourcestringmode = 0;  // 0 code, 1 const, 2 resourcestring
    QString commentmode;         // closing token of a comment that goes on to the next line
    QString lastcomment;         // pending programmer comment, lines joined by CR LF
    QString definedDomain;       // domain of an open scan-all region
    QString pendingName_;        // a declaration's name whose value starts on the next line
    bool sectionEmpty_ = false;  // no declaration since the section keyword
    TConstList constlist;
    QString unitName_;  // the first part of a resource string's identifier; empty in an include file
    QString includeFile_;  // the name of the include file being scanned, lower case; else empty
    // Last place at which a routine keyword stands outside quotes in the line of that serial.
    unsigned routineSerial_ = 0;
    qsizetype lastRoutine_ = -1;
};
