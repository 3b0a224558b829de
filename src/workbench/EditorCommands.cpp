// SPDX-License-Identifier: MIT
#include "workbench/EditorCommands.h"

#include "common/PathUtils.h"
#include "common/StringUtils.h"
#include "common/Translate.h"
#include "platform/DesktopApps.h"

#include <QFileInfo>

// Opens files in outside programs through the platform layer and reports what stands in the way as
// log lines that begin with "  *** ". EditTranslation turns the status of the finished wait into
// true or into one such line, while EditIgnores looks for each file itself before it starts the
// editor. The editor path it needs can come from LookUpTextEditor, and its first file comes from
// IgnoreCatalogue.
bool EditTranslation(const QString& poFile, TCommandLog& log, const std::function<bool()>& stop) {
    const platform::TOpenResult r = platform::OpenAndWait(poFile, {}, stop);
    switch (r.Status) {
        case platform::TOpenResult::Opened:
            return true;
        case platform::TOpenResult::NoFile:
            log.Line(QStringLiteral("  *** ") + SafeFormat(_("File not found: %s"), {poFile}));
            break;
        case platform::TOpenResult::NoApplication:
            log.Line(QStringLiteral("  *** ") +
                     SafeFormat(_("No program is associated with files of type %s"), {r.MimeType}));
            break;
        case platform::TOpenResult::BadCommand:
            log.Line(QStringLiteral("  *** ") +
                     SafeFormat(_("Invalid command line in %s: %s"), {r.DesktopFile, r.Detail}));
            break;
        case platform::TOpenResult::NotStarted:
            // first() must not be called on an empty list, so without a command the message names
            // the desktop file.
            log.Line(QStringLiteral("  *** ") +
                     SafeFormat(_("Could not start %s"),
                                {r.Command.isEmpty() ? r.DesktopFile : r.Command.first()}));
            break;
    }
    return false;
}

QString LookUpTextEditor(const QString& stored) {
    // A folder can carry the execute permission too, so isFile() is needed beside isExecutable().
    if (!stored.isEmpty() && QFileInfo(stored).isFile() && QFileInfo(stored).isExecutable()) return stored;
    return platform::FindTextEditor();
}

QString IgnoreCatalogue(const QString& projectDir) {
    return MakeFileName(projectDir, QStringLiteral("ignore"), QStringLiteral("po"));
}

void EditIgnores(const QString& editor, const QString& projectDir, const QString& templateFile, TCommandLog& log) {
    for (const QString& file : {IgnoreCatalogue(projectDir), templateFile}) {
        // Tested for each file on its own: a missing ignore catalogue still lets the template
        // open.
        if (QFileInfo(file).isFile())
            platform::StartDetached(editor, {file});
        else
            log.Line(QStringLiteral("  *** ") + SafeFormat(_("File not found: %s"), {file}));
    }
}
