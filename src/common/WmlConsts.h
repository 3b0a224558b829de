// SPDX-License-Identifier: MIT
#pragma once
// Names the programs of the suite share: settings folder, text domains, help topics.
#include "common/WmlVersion.h"

#include <QString>

// The per-user settings subfolder every program passes to InitProgram.
inline const QString kAppSubDir = QStringLiteral("Wordmill/");

// Extra text domains registered at start-up, in this order, and the reusable dialogs' domain.
inline const QString kDomainDelphi = QStringLiteral("delphi10");
inline const QString kDomainUnits = QStringLiteral("units");
inline const QString kDomainDialogs = QStringLiteral("dialogs");

// The start-up settings file: its extension, and where the interface language is kept.
inline const QString kCfgExt = QStringLiteral("cfg");
inline const QString kIniExt = QStringLiteral("ini");
inline const QString kLangSection = QStringLiteral("Language");
inline const QString kLangIdKey = QStringLiteral("LangID");

// Help topics of the programs, a page of the help files and an anchor on it.
inline const QString kHelpTopicTranslate = QStringLiteral("tools.html#translate");
inline const QString kHelpTopicIssTrans = QStringLiteral("tools.html#isstrans");
inline const QString kHelpTopicImport = QStringLiteral("tools.html#import");

// The manual, looked for beside the program and in the installed data folder.
inline const QString kManualName = QStringLiteral("manual.pdf");

// Where users write to about the suite (shown in the about boxes); empty when the build names none.
inline const QString kContactAddress = QStringLiteral(WM_CONTACT);
