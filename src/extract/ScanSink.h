// SPDX-License-Identifier: MIT
#pragma once
// What a scanner may tell the extraction engine while it reads one file. Each scanner keeps its own
// state; the engine keeps the domains, the references and the callbacks of the run.
#include "extract/XGetTextTypes.h"

#include <QString>

// One string a scanner found.
struct TFoundString {
    QString domain;
    QString msgid;
    QString comment;  // zero or more lines
    // The name under which a Lazarus program looks the string up ("unit.name",
    // "tform1.button1.caption"; lower case), empty when it has none.
    QString identifier;
    // A form value that equals the name of a component of its form: rarely text.
    bool namesComponent = false;
    // A resource string of an include file, whose unit is known only from the units that include
    // it: the file's name (lower case) and the string's name.
    QString includeFile;
    QString includedName;
};

class TScanSink {
public:
    // The scanner has read line LineNumber (1-based; 0: none) with this text. Warnings name this
    // place, and strings collected from now on are referenced to this line.
    virtual void Location(int lineNumber, const QString& lineText) = 0;
    // A string found at the current place. Throws EExtractError for a plural with an empty form,
    // which ends the scan of the file.
    virtual void Collect(const TFoundString& found) = 0;
    // The unit Unit, being scanned, includes the file Name ({$I name}).
    virtual void Includes(const QString& name, const QString& unit) = 0;
    // A problem at the current place.
    virtual void Warn(TWarningType kind, const QString& msg) = 0;
    // A step began (Task not empty) or the scanner reached a line (Task empty, LineNumber > 0).
    virtual void Progress(const QString& task, const QString& file, int lineNumber) = 0;
    // The run was canceled: a scanner stops at its next test.
    virtual bool Canceled() const = 0;

protected:
    ~TScanSink() = default;
};
