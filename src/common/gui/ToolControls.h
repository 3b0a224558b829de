// SPDX-License-Identifier: MIT
#pragma once
// The buttons with pictures of the small tools' windows.
#include <QString>
#include <QStyle>

class QPushButton;
class QWidget;

// A push button with one of the style's pictures, a hint, and an optional caption.
QPushButton* MakeGlyphButton(QWidget* parent, const QString& name, QStyle::StandardPixmap glyph,
                             const QString& hint, const QString& caption = QString());
