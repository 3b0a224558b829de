// SPDX-License-Identifier: MIT
#pragma once
// The embed command without a window: choose the translations below the folder of executables,
// then the executables in it, and embed the chosen translations into each.
#include "common/CommandIo.h"

#include <QList>
#include <QString>
#include <QStringList>

class TAssembleEngine;

// How the command lets the user tick items of a list (a check list with OK and Cancel).
class TItemChooser {
public:
    virtual ~TItemChooser() = default;
    // Offers Items with their states in Selected. False on Cancel; on OK, Selected holds the new
    // states. Name is the folder the items belong to.
    virtual bool ChooseItems(const QString& title, const QString& description, const QString& name,
                             const QStringList& items, QList<bool>& selected) = 0;
};

// The executables of Folder the command offers (no subfolders), sorted by name.
QStringList OfferedExecutables(const QString& folder);
// The same; none shows the problem through Ask.
QStringList OfferedExecutables(const QString& folder, TPrompter& ask);

// A name of the engine's table ("locale\de\LC_MESSAGES\default.mo") as the file system writes it.
QString ShownTranslationName(const QString& tableName);

// An engine for Folder that embeds the .mo files below it where the runtime looks for them
// (locale/<language>/LC_MESSAGES/<domain>.mo), its list prepared. False, with the problem shown
// through Ask, when none is found or a name cannot be stored.
bool PrepareTranslations(TAssembleEngine& engine, TPrompter& ask);

// True when every translation left in the engine's list reads whole as a compiled catalogue; else
// each one that does not is logged with its reason, and nothing should be embedded.
bool TranslationsReadable(const TAssembleEngine& engine, TCommandLog& log);

// Runs the engine for each executable, logging each one and each failure; the count of
// executables embedded into. Names are what the log calls them.
int EmbedInto(TAssembleEngine& engine, const QStringList& exeFiles, const QStringList& names,
              TCommandLog& log);

// The status line: "No files processed" for a count below 1.
void ReportProcessed(int count, TCommandLog& log);

// The whole command of the window: -1 when it ended before the executables were confirmed,
// else the count of executables embedded into.
int EmbedTranslations(const QString& folder, TCommandLog& log, TPrompter& ask, TItemChooser& choose);
