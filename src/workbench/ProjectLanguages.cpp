// SPDX-License-Identifier: MIT
#include "workbench/ProjectLanguages.h"

#include "workbench/LanguageList.h"
#include "workbench/ProjectLayout.h"

#include <algorithm>

// Resolves the language indexes of the project settings to codes, names and translation folders,
// then narrows them to the requested codes. Matches are first collected in the order of the
// request and afterwards put back into project order.
QList<TProjectLanguageRef> ProjectLanguages(const QString& projectDir, const TProjectSettings& settings,
                                            const QStringList& languageNames, const QStringList& codes,
                                            QStringList& unknown) {
    QList<TProjectLanguageRef> all;
    for (const TProjectLanguage& lang : settings.Languages) {
        // value() gives an empty string for an index outside the list, where operator[] would not
        // be allowed.
        const QString text = languageNames.value(lang.Index);
        all.append({LanguageCodeOf(text), LanguageNameOf(text), lang.Options,
                    TranslationDir(projectDir, settings.LanguageDir, LanguageCodeOf(text))});
    }
    // Without a request the list is returned as it stands, repeated languages included, and
    // Unknown is not touched.
    if (codes.isEmpty()) return all;
    QList<TProjectLanguageRef> chosen;
    for (const QString& code : codes) {
        bool found = false;
        for (const TProjectLanguageRef& lang : all) {
            if (lang.Code.compare(code.trimmed(), Qt::CaseInsensitive) != 0) continue;
            found = true;
            bool twice = false;
            for (const TProjectLanguageRef& c : chosen) twice = twice || c.Code == lang.Code;
            if (!twice) chosen.append(lang);
        }
        // The code is reported as it was given, not trimmed; earlier content of Unknown stays.
        if (!found) unknown << code;
    }
    // List order, as the window processes a selection; a language the list holds twice is
    // processed once, at its first place.
    QList<TProjectLanguageRef> ordered;
    // With a project list of de, fr, es and the request "ES", "de", the result is de, es.
    for (const TProjectLanguageRef& lang : all) {
        const auto same = [&lang](const TProjectLanguageRef& c) { return c.Code == lang.Code; };
        if (std::any_of(chosen.begin(), chosen.end(), same) && std::none_of(ordered.begin(), ordered.end(), same))
            ordered.append(lang);
    }
    return ordered;
}
