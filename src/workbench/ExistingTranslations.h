// SPDX-License-Identifier: MIT
#pragma once
// The translations a project already holds for a language that the suite did not write: Lazarus
// packages ship languages/UNIT.CODE.po, gettext projects locale/CODE/LC_MESSAGES/DOMAIN.po. When
// the language is added, their translations can be taken into the new translation.
#include "common/CommandIo.h"

#include <QString>
#include <QStringList>

// The files, full paths in name order: NAME.<code>.po anywhere in the project, and the .po files
// below a folder <code> that stands in a "languages" or "locale" folder, except those in OwnDir (the
// language's own translation folder). Codes and folder names compare without regard to case; links
// to folders are not followed.
QStringList ExistingTranslations(const QString& projectDir, const QString& code, const QString& ownDir);

// Fills the untranslated entries of Translation from Files (by identifier, then by text; the first
// file with the same text wins; fuzzy stays fuzzy) and writes it back in place. Logs which files
// were read and how many entries got a text; a file that cannot be read is reported through Ask and
// left out. Returns that count; 0 leaves Translation untouched.
int TakeExistingTranslations(const QString& translation, const QStringList& files, TCommandLog& log,
                             TPrompter& ask);
