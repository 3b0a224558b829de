#include "common/BackupReplace.h"

#include "common/StringUtils.h"
#include "common/Translate.h"

#include <QFile>

QString WithReason(const QString& message, const QString& reason) {
    return reason.isEmpty() ? message : message + QStringLiteral("\r\n") + reason;
}

bool ReplaceKeepingBackup(const QString& newFile, const QString& fileName, const QString& bakName,
                          TPrompter& ask) {
    QFile current(fileName);
    const bool hadFile = current.exists();
    if (hadFile) {
        QFile::setPermissions(newFile, current.permissions());
        QFile oldBak(bakName);
        if (oldBak.exists() && !oldBak.remove()) {
            QFile::remove(newFile);
            ask.Error(QString(), WithReason(SafeFormat(_("Could not delete \"%s\"; \"%s\" was not saved."),
                                                       {bakName, fileName}),
                                            oldBak.errorString()));
            return false;
        }
        if (!current.rename(bakName)) {
            QFile::remove(newFile);
            ask.Error(QString(),
                      WithReason(SafeFormat(_("Could not rename \"%s\" to \"%s\"; the file was not saved."),
                                            {fileName, bakName}),
                                 current.errorString()));
            return false;
        }
    }
    QFile saved(newFile);
    if (saved.rename(fileName)) return true;

    QString message = WithReason(
        SafeFormat(_("Could not rename \"%s\" to \"%s\"; the file was not saved."), {newFile, fileName}),
        saved.errorString());
    // Without the file in its place the user would look for it in vain: put the old one back.
    if (hadFile && !QFile::rename(bakName, fileName))
        message += QStringLiteral("\r\n") +
                   SafeFormat(_("The previous version is kept in \"%s\", the new one in \"%s\"."),
                              {bakName, newFile});
    else
        QFile::remove(newFile);
    ask.Error(QString(), message);
    return false;
}
