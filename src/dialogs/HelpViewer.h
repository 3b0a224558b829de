// SPDX-License-Identifier: MIT
#pragma once
// The about box, the suite's help window and the manual.
#include "common/WmlConsts.h"

#include <QString>

class QWidget;

// Opens the help pages at Topic ("tools.html#import": a page beside the help file and an anchor
// on it); an empty Topic opens the help file's start page. One help window serves every call.
void ShowHelp(const QString& topic);
// Closes every help window the program opened.
void CloseHelp();
// The help file's name below the program's data folders (a translated text, so a language can
// bring pages of its own).
QString HelpFileName();

// Opens manual.pdf from the program's folder or the installed data folder with the desktop's
// PDF viewer; without the file, an error box names the full path expected beside the program,
// and another says so when no program could open it.
void ShowManual(QWidget* owner = nullptr);

// VersName + " - " + VersDate, Break1, Copyright, then Break2, "E-Mail: " and Contact when there
// is a contact address.
QString AboutText(const QString& versName, const QString& versDate, const QString& copyright,
                  const QString& break1 = QStringLiteral("\r\n"),
                  const QString& break2 = QStringLiteral("\r\n"), const QString& contact = kContactAddress);
// Shows Text in an information box whose top-left corner lies 10 pixels below Below's
// bottom-left corner (centred when Below is null).
void ShowAboutBox(const QString& text, const QWidget* below);
