// SPDX-License-Identifier: MIT
#pragma once
// Where a project keeps its files: the template in the project folder, each language's
// translation in a subfolder named by the translations pattern.
#include "workbench/PoStatistics.h"

#include <QString>

// The translations subfolder of one language: every "%s" of Pattern (in any case) replaced by
// Code; a pattern without the placeholder gets a separator and "%s" appended first. The pattern
// is never used as a format, so "%20" or "100%" stay as they are.
QString TranslationSubDir(const QString& pattern, const QString& code);

// ProjectDir/<substituted pattern>/, with a trailing separator.
QString TranslationDir(const QString& projectDir, const QString& pattern, const QString& code);
// ProjectDir/<domain>.po (the domain is never cut at a dot of its own)
QString TemplateFile(const QString& projectDir, const QString& domain);
// The translation directory + <domain>.po
QString TranslationFile(const QString& translationDir, const QString& domain);
// The translation file with its final extension ("po") replaced by "mo".
QString CompiledFile(const QString& translationFile);

// The folder of the project's executables as its settings name it. A relative path is taken from
// the project directory, not from wherever the program was started, so a project that names "bin"
// deploys into its own bin folder wherever it is checked out. Empty stays empty.
QString ExecutablesFolder(const QString& projectDir, const QString& copyPath);

// What the language list shows of one translation, all from one reading of the file: its counts,
// whether work remains, and the error mark.
struct TTranslationStatus {
    bool Exists = false;
    QString Refused;           // why the file cannot be read, naming it and the line; empty when read
    TPoStatistics Stats;       // the counts of the statistics
    bool CheckErrors = false;  // an entry whose format strings no longer fit
    // Untranslated or fuzzy entries remain (never for a file missing or refused).
    bool Incomplete() const { return Refused.isEmpty() && Stats.InComplete(); }
    // The error mark: format strings that no longer fit, or a file the reader refuses.
    bool ErrorMark() const { return CheckErrors || !Refused.isEmpty(); }
};
// Reads PoFile entry by entry, without keeping the catalogue; never throws.
TTranslationStatus ReadTranslationStatus(const QString& poFile);
// ReadTranslationStatus(poFile).Incomplete().
bool IsIncomplete(const QString& poFile);
