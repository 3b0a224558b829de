// SPDX-License-Identifier: MIT
#include "common/BackupReplace.h"

#include "common/StringUtils.h"
#include "common/Translate.h"

#include <exception>

// Runs a caller's write function under a set of replace rules and turns the exceptions it throws
// into messages for the prompter. ReplaceKeepingBackup returns false after such a message and
// brings the caller's stamp up to date after a success.
QString WithReason(const QString& message, const QString& reason) {
    return reason.isEmpty() ? message : message + QStringLiteral("\r\n") + reason;
}

bool ReplaceKeepingBackup(const QString& fileName, const QString& bakName, platform::FileStamp* read,
                          bool refuseReadOnly, const std::function<void(const TReplaceOptions&)>& write,
                          TPrompter& ask) {
    TReplaceOptions replace;
    replace.BackupName = bakName;
    replace.RefuseReadOnly = refuseReadOnly;
    // Without a stamp from the caller, AtomicFile compares with the state it finds when it is
    // constructed.
    if (read) replace.Expected = *read;
    try {
        write(replace);
    } catch (const ECopyError& e) {
        ask.Error(QString(),
                  WithReason(SafeFormat(_("Could not rename \"%s\" to \"%s\"; the file was not saved."),
                                        {fileName, bakName}),
                             e.Message()));
        return false;
    } catch (const std::exception& e) {
        ask.Error(QString(), QString::fromUtf8(e.what()));
        return false;
    }
    // The next save must compare with the version just written, not with the one read at first.
    if (read) *read = platform::StampOf(fileName);
    return true;
}
