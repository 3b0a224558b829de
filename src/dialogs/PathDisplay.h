// SPDX-License-Identifier: MIT
#pragma once
// Showing long paths in little room, the file-dialog filters the callers write as
// "name|mask;mask|name|mask", and centring a dialog on the screen.
#include <QString>
#include <QStringList>
#include <functional>

class QFontMetrics;
class QWidget;

// Replaces whole folder names before the file name by "...", starting with the folder next to
// the file name and extending to the left, until Fits accepts the text; the part before the
// first replaced folder and the file name stay. "" when not even the shortest form fits.
QString ShortenPath(const QString& path, const std::function<bool(const QString&)>& fits);
// ShortenPath to at most MaxChars characters, else "..." and the last MaxChars - 3 characters.
QString ShortenPathToChars(const QString& path, int maxChars);
// ShortenPath to Width pixels, else the end of the path that fits behind "...".
QString ShortenPathToWidth(const QString& path, const QFontMetrics& metrics, int width);

// "name|mask;mask|..." as the file dialogs take it ("name (mask mask)"); "*.*" means every file.
QStringList DialogFilters(const QString& filter);

// Centres Window on the work area of its screen (the dialogs that open in the middle of the
// screen rather than over the main window).
void CenterOnScreen(QWidget* window);
