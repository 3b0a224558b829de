// SPDX-License-Identifier: MIT
#pragma once
// What Sifter and Ferrule share: their command line and the section they move messages through.
#include <QString>
#include <QStringList>

// The section of an installer script that holds the messages of every language.
inline const QString kCustomMessages = QStringLiteral("CustomMessages");

// The command line of both tools: "/prefix:ID" (or "-prefix:ID"), "/out:NAME" and a file name,
// the last of each winning. Options are abbreviable and typed in any case; the start-up options
// and other options are passed over. An argument that begins with "/" and is no option is a
// file name, as every full path here begins with one.
struct TIssToolArgs {
    bool HasPrefix = false;
    QString Prefix;
    bool HasOut = false;
    QString Out;
    QString File;  // as given; "" when none
};
TIssToolArgs ReadIssToolArgs(const QStringList& args);

// FileName as a full path against the current folder ("" stays "").
QString ExpandFileName(const QString& fileName);
