#pragma once
// Pieces the small tools' windows share: file-dialog filters and the buttons with pictures.
#include <QString>
#include <QStringList>
#include <QStyle>

class QPushButton;
class QWidget;

// "name|pattern|name|pattern" as the file dialog wants it: "name (pattern)" per filter, with
// "*" standing for "*.*" so that a file without extension can be chosen.
QStringList DialogFilters(const QString& filter);

// A push button with one of the style's pictures, a hint, and an optional caption.
QPushButton* MakeGlyphButton(QWidget* parent, const QString& name, QStyle::StandardPixmap glyph,
                             const QString& hint, const QString& caption = QString());
