// SPDX-License-Identifier: MIT
#pragma once
// Compiling translations to MO files and copying them beside a program's executables, without a
// window.
#include "common/CommandIo.h"
#include "common/MoFile.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// What the compile step needs of its caller.
struct TCompileEnv {
    QString ProgramFolder;  // searched first for msgfmt, then PATH
    // Receives the compiler's error output of the last run when given.
    QStringList* ErrorOutput = nullptr;
    // Shows a failed compile (message and the compiler's error output) instead of the prompter's
    // error box, so a window can offer the output to read.
    std::function<void(const QString& message, const QStringList& output)> Failed;
};

// The compiled file of the translation is readable and was written after the translation.
bool MoFileIsCurrent(const QString& translationFile);

// Compiles PoFile to PoFile with extension "mo" in Dir, never changing PoFile (one that begins
// with a byte-order mark is compiled from a copy without it). The compiler writes beside the MO
// file; its output replaces the MO file only when it reads back whole, so a failed or cut compile
// leaves the previous MO file. Logs "Compiled to MO file: %s" or
// "  *** Error compiling to MO file: %s" after the error box.
bool CompileToMo(const QString& poFile, const QString& dir, const TCompileEnv& env, TCommandLog& log,
                 TPrompter& prompter);

// "locale/<code>/LC_MESSAGES/"
QString DeploySubDir(const QString& code);

// Copies Mo into every folder below Dir (Dir included, subfolders first) whose path ends with
// "/" + Sub; folders are never created and links to folders never followed. Every folder is
// visited even after a failed copy; false when any copy failed.
bool CopyToLocaleDirs(const QString& dir, const QString& sub, const QString& mo, int& errors, int& copies,
                      TCommandLog& log);

struct TDeployTarget {
    QString Folder;  // folder of the executables, or their parent folder with Multi
    bool Multi = false;
};

// Compiles the translation file of language Code when its MO file is older or cannot be read,
// then copies the MO file. Sets the status "MO file was copied" or "Copying of MO file failed"; a failed compile also
// counts in NotCompiled when given.
bool CopyMoFile(const QString& translationFile, const QString& code, const TDeployTarget& target,
                const TCompileEnv& env, int& copies, int& errors, TCommandLog& log, TPrompter& prompter,
                int* notCompiled = nullptr);

struct TDeployLanguage {
    QString Code;
    QString TranslationFile;
};

struct TDeployCounts {
    int Processed = 0;
    int Copies = 0;
    int Errors = 0;
    int Failed = 0;  // languages whose compile or copy failed ("Copying of MO file failed")
    int NotCompiled = 0;  // languages whose compile failed
};

// The copy command over the given languages: the missing-folder error box, then each language,
// then the status "%u files processed (%u copies - %u errors)" or "No files processed" and an empty
// log line. When a compile failed, the status says so: "... - compiling failed for %u)".
TDeployCounts DeployLanguages(const QList<TDeployLanguage>& languages, const TDeployTarget& target,
                              const TCompileEnv& env, TCommandLog& log, TPrompter& prompter);
