// SPDX-License-Identifier: MIT
#pragma once
// Placing windows on the screen and scaling what Qt's own high-DPI scaling leaves alone.
// Pixel constants are written at 96 dots per inch and scaled with ScaleValue.
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QSize>
#include <QString>
#include <optional>

class QFontMetrics;
class QScreen;
class QWidget;

// No position given: centre the window instead.
inline constexpr QPoint CenterPos{-1, -1};

// N pixels at 96 dots per inch on Monitor (the primary screen when null), rounded to nearest.
int ScaleValue(int n, const QScreen* monitor = nullptr);

// Moves (X, Y) so that a window of the given size lies inside the work area of the monitor
// nearest to (X, Y), keeping a margin from the edge it was pushed off.
void FitToWorkArea(int& x, int& y, int width, int height);

// Places Window before it is shown: at Stored (the top-left corner of its frame), or, with none
// stored, centred on Around's window (on the screen when there is none). A window larger than
// the work area is made to fit it, and every window is kept whole inside it, title bar included.
void PlaceWindow(QWidget* window, std::optional<QPoint> stored, const QWidget* around = nullptr);

// Puts Form's top-left corner at Pos (raised by its height when Above), kept inside the work
// area; a negative coordinate in Pos centres Form on the main window instead.
void SetDialogPosition(QWidget* form, QPoint pos, bool above = false);

// The screen position of a corner of Control plus Offset; dialogs open beside their button.
QPoint ControlTopLeft(const QWidget* control, QPoint offset = {});
QPoint ControlBottomLeft(const QWidget* control, QPoint offset = {});
QPoint ControlTopRight(const QWidget* control, QPoint offset = {});
QPoint ControlBottomRight(const QWidget* control, QPoint offset = {});

// Width in pixels of the widest line of Text (lines separated by CR LF).
int MaxTextWidth(const QString& text, const QFontMetrics& metrics);
// 1 + the number of CR LF pairs in Text.
int TextLineCount(const QString& text);

// Below 120 % nothing happens; otherwise the icons of every button inside Container (at any
// depth) are scaled from FromDpi to ToDpi.
void ScaleButtonGlyphs(QWidget* container, int fromDpi, int toDpi);

// A list of equally sized images (tool and tree icons).
struct TImageList {
    QSize ImageSize;
    QList<QPixmap> Images;
};
// Below 120 % nothing happens; otherwise the image size and every image (with its transparency)
// are stretched from FromDpi to ToDpi, in the same order.
void ScaleImageList(TImageList& list, int fromDpi, int toDpi);
