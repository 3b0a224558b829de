// SPDX-License-Identifier: MIT
#include "dialogs/PathDisplay.h"

#include "common/PathUtils.h"

#include <QFontMetrics>
#include <QScreen>
#include <QWidget>
#include <algorithm>

// Fits long paths into little room, turns filter strings into the form Qt's file dialogs take, and
// centres windows. ShortenPath holds the one loop; the two wrappers hand it a test in characters
// or in pixels and fall back to a cut through the text when it returns an empty string. With "/"
// as delimiter, "/a/b/c.txt" is tried whole, then as "/a/.../c.txt", then as "/.../c.txt".
QString ShortenPath(const QString& path, const std::function<bool(const QString&)>& fits) {
    if (fits(path)) return path;
    const QStringList parts = path.split(PathDelim);
    const QString& file = parts.last();
    const QStringList folders = parts.mid(0, parts.size() - 1);
    const QString dots = QStringLiteral("...");
    for (qsizetype replaced = 1; replaced <= folders.size(); ++replaced) {
        const QStringList kept = folders.mid(0, folders.size() - replaced);
        QString text;
        if (!kept.isEmpty()) text = kept.join(PathDelim);
        if (!kept.isEmpty() || path.startsWith(PathDelim)) text += PathDelim;
        text += dots + PathDelim + file;
        if (text.startsWith(QString(PathDelim) + PathDelim)) text.remove(0, 1);
        if (fits(text)) return text;
    }
    return QString();
}

QString ShortenPathToChars(const QString& path, int maxChars) {
    const QString text = ShortenPath(path, [maxChars](const QString& t) { return t.size() <= maxChars; });
    // With 3 characters or fewer there is no room for dots and text, so the bare end is returned.
    // Otherwise "verylongname.txt" at 10 gives "...ame.txt".
    if (!text.isEmpty() || maxChars <= 3) return text.isEmpty() ? path.right(std::max(0, maxChars)) : text;
    return QStringLiteral("...") + path.right(maxChars - 3);
}

QString ShortenPathToWidth(const QString& path, const QFontMetrics& metrics, int width) {
    const QString text =
        ShortenPath(path, [&](const QString& t) { return metrics.horizontalAdvance(t) <= width; });
    return text.isEmpty() ? metrics.elidedText(path, Qt::ElideLeft, width) : text;
}

QStringList DialogFilters(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    QStringList result;
    // Name and mask are taken in pairs; a last name without a mask is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList masks = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        for (QString& mask : masks)
            if (mask.trimmed() == QStringLiteral("*.*")) mask = QStringLiteral("*");
        result << parts[i] + QStringLiteral(" (") + masks.join(u' ') + u')';
    }
    return result;
}

void CenterOnScreen(QWidget* window) {
    if (const QScreen* screen = window->screen()) {
        const QRect area = screen->availableGeometry();
        window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
    }
}
