// SPDX-License-Identifier: MIT
#pragma once
// The external editors: the translation opens in the desktop's PO editor and is waited for; the
// ignore catalogue and the template open in the text editor, not waited for.
#include "common/CommandIo.h"

#include <QString>
#include <functional>

// Opens PoFile in its associated program and waits until that program ends (Stop ends the wait
// early). False when the file is missing or nothing could open it; the log then says why.
bool EditTranslation(const QString& poFile, TCommandLog& log, const std::function<bool()>& stop = {});

// The file an edit was started on. During the wait the user may switch the project or remove the
// language; afterwards the result belongs to the entry only when both are still the same.
struct TEditTarget {
    QString ProjectDir;
    QString LanguageCode;
    QString File;

    bool operator==(const TEditTarget&) const = default;
};

// The stored text editor when it still names an executable file, else the desktop's; "" when the
// user has to choose one.
QString LookUpTextEditor(const QString& stored);

// ProjectDir/ignore.po, the ignore catalogue the extraction writes.
QString IgnoreCatalogue(const QString& projectDir);

// Opens the ignore catalogue and then the template in Editor, each in a window of its own; a file
// that does not exist (yet) is not handed to the editor, and the log says so.
void EditIgnores(const QString& editor, const QString& projectDir, const QString& templateFile, TCommandLog& log);
