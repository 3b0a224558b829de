// SPDX-License-Identifier: MIT
#pragma once
// The languages of a project as the commands without a window pick them: by code.
#include "workbench/ProjectSettings.h"

#include <QList>
#include <QString>
#include <QStringList>

struct TProjectLanguageRef {
    QString Code;
    QString Name;
    int Options = 0;         // 1 retain automatic comments, 2 retain obsolete translations, 4 backup
    QString TranslationDir;  // with a trailing separator
};

// The project's languages in list order; with Codes given only those (compared without regard to
// case). A code the project does not have is added to Unknown.
QList<TProjectLanguageRef> ProjectLanguages(const QString& projectDir, const TProjectSettings& settings,
                                            const QStringList& languageNames, const QStringList& codes,
                                            QStringList& unknown);
