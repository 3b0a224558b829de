// SPDX-License-Identifier: MIT
#pragma once
// Replacing a user's file by a new version, keeping the previous version.
#include "common/CommandIo.h"
#include "common/FileUtils.h"

#include <QString>
#include <functional>

// Calls Write with the replace rules for FileName: the new version is written beside it, the
// previous one kept as BakName (replacing an older backup), and one rename puts the new one in
// place, so FileName is never missing. Read, when given, is the version the caller read: a file
// changed since then is not replaced; after a save it becomes the version written. With
// RefuseReadOnly a file without any write bit is not replaced either. Every failure is reported through Ask and gives False;
// FileName, BakName and the folder are then as they were.
bool ReplaceKeepingBackup(const QString& fileName, const QString& bakName, platform::FileStamp* read,
                          bool refuseReadOnly, const std::function<void(const TReplaceOptions&)>& write,
                          TPrompter& ask);

// The reason a file operation failed, on a line of its own below the message.
QString WithReason(const QString& message, const QString& reason);
