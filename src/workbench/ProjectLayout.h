// SPDX-License-Identifier: MIT
#pragma once
// Where a project keeps its files: the template in the project folder, each language's
// translation in a subfolder named by the translations pattern.
#include <QString>

class TPoEntryList;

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

// Whether a translation still has work in it: an entry (not the header, not an obsolete block)
// that is untranslated or fuzzy. False when the file does not exist or the reader stops at a
// line; a catalogue error (a duplicate msgid, an unreadable file) leaves as EPoError.
bool IsIncomplete(const QString& poFile, QString* refused = nullptr);
// The translation has entries whose format strings no longer fit (the errors of the checks); a
// missing or unreadable file has none.
bool HasCheckErrors(const QString& poFile);
// The same for a catalogue already loaded from poFile.
bool HasCheckErrors(const TPoEntryList& list, const QString& poFile);
