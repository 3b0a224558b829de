#pragma once
// Replacing a user's file by a new version written beside it, keeping the previous version.
#include "common/CommandIo.h"

#include <QString>

// Puts NewFile (complete, written beside FileName) in the place of FileName and keeps the
// previous FileName as BakName, replacing an older backup. Every failure is reported through
// Ask and gives False; FileName is then as it was (or, when even that cannot be restored, the
// message says where both versions are), and NewFile is removed unless it is one of them.
bool ReplaceKeepingBackup(const QString& newFile, const QString& fileName, const QString& bakName,
                          TPrompter& ask);

// The reason a file operation failed, on a line of its own below the message.
QString WithReason(const QString& message, const QString& reason);
