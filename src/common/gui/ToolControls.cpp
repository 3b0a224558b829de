#include "common/gui/ToolControls.h"

#include <QPushButton>

QStringList DialogFilters(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    QStringList result;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString pattern = QString(parts[i + 1]).replace(u';', u' ');
        if (pattern == QLatin1String("*.*")) pattern = QStringLiteral("*");
        result << parts[i] + QStringLiteral(" (") + pattern + u')';
    }
    return result;
}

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
