// SPDX-License-Identifier: MIT
#include "common/gui/ToolControls.h"

#include <QPushButton>

// Builds a button owned by Parent, which must not be null because its style supplies the picture;
// Name becomes the object name for later lookup.
QPushButton* MakeGlyphButton(QWidget* parent, const QString& name, QStyle::StandardPixmap glyph,
                             const QString& hint, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setIcon(parent->style()->standardIcon(glyph));
    button->setIconSize(QSize(20, 20));
    button->setMinimumSize(40, 30);
    button->setToolTip(hint);
    return button;
}
