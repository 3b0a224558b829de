// SPDX-License-Identifier: MIT
#include "common/gui/WindowPlacement.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {

// n * numerator / denominator in integers, rounded half away from zero.
int MulDiv(int n, int numerator, int denominator) {
    // A zero denominator gives n back unchanged instead of dividing by zero.
    if (denominator == 0) return n;
    // The product is formed in 64 bits, so two large int factors cannot overflow before the
    // division.
    const qint64 product = qint64(n) * numerator;
    const qint64 half = denominator / 2;
    // Integer division cuts towards zero, so the half takes the sign of the product. For -5 * 144
    // / 96 the product is -720, less 48 is -768, and the result is -8 for the exact -7.5.
    return int(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

// The screen holding p, else the one whose rectangle is closest to it. Null when there are no
// screens at all, which callers have to test.
const QScreen* ScreenNearest(QPoint p) {
    if (const QScreen* s = QGuiApplication::screenAt(p)) return s;
    const QScreen* best = QGuiApplication::primaryScreen();
    qint64 bestDistance = -1;
    for (const QScreen* s : QGuiApplication::screens()) {
        const QRect g = s->geometry();
        // QRect's right() is the last column inside, so a point on it has distance 0. With columns
        // 0 to 1919, x = 2000 lies 81 away. Squares are compared, so no root is needed.
        const qint64 dx = p.x() < g.left() ? g.left() - p.x() : (p.x() > g.right() ? p.x() - g.right() : 0);
        const qint64 dy = p.y() < g.top() ? g.top() - p.y() : (p.y() > g.bottom() ? p.y() - g.bottom() : 0);
        const qint64 d = dx * dx + dy * dy;
        // The start value -1 lets the first screen in; after that a tie keeps the earlier one.
        if (bestDistance < 0 || d < bestDistance) {
            bestDistance = d;
            best = s;
        }
    }
    return best;
}

// The percentage is cut to a whole number: 96 to 115 gives 119 and counts as below, 96 to 120
// gives 125 and does not. A fromDpi of 0 or less also counts as below, which keeps the callers
// from dividing by it.
bool BelowThreshold(int fromDpi, int toDpi) {
    return fromDpi <= 0 || toDpi * 100 / fromDpi < 120;
}

// The size a window will have on the screen; before its first show, the size it will be given.
QSize OuterSize(const QWidget* w) {
    if (w->isVisible()) return w->frameGeometry().size();
    // WA_Resized marks a size set explicitly; without it size() says nothing useful before the
    // first show, and the size hint is taken.
    if (w->testAttribute(Qt::WA_Resized)) return w->size();
    return w->sizeHint().expandedTo(w->minimumSize());
}

// Prefers a visible QMainWindow and falls back to the active window. The window to be placed is
// passed as except, so that it is never centred on itself; the result may be null.
QWidget* MainWindow(const QWidget* except) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != except && w->isVisible() && qobject_cast<QMainWindow*>(w)) return w;
    QWidget* active = QApplication::activeWindow();
    return active != except ? active : nullptr;
}

}  // namespace

// Without any screen 96 is assumed and n comes back unchanged. On a screen of 144 dots per inch,
// 20 becomes 30.
int ScaleValue(int n, const QScreen* monitor) {
    if (!monitor) monitor = QGuiApplication::primaryScreen();
    const int dpi = monitor ? int(std::lround(monitor->logicalDotsPerInch())) : 96;
    return MulDiv(n, dpi, 96);
}

// The caller's x and y are changed in place, and only on the axis where the window sticks out.
void FitToWorkArea(int& x, int& y, int width, int height) {
    const QScreen* screen = ScreenNearest(QPoint(x, y));
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    // Edges as the work area's extent: right and bottom lie just outside it.
    const int left = area.x(), top = area.y(), right = area.x() + area.width(),
              bottom = area.y() + area.height();
    // With a work area from 0 to 1920 at 96 dots per inch, a window 400 wide at x = 1800 would end
    // at 2200 and moves to 1500.
    if (x + width > right) x = right - width - ScaleValue(20, screen);
    // Tested after the right edge, so for a window wider than the area the left edge wins and
    // stays visible. Top and bottom follow the same order.
    if (x < left) x = left + ScaleValue(20, screen);
    if (y + height > bottom) y = bottom - height - ScaleValue(30, screen);
    if (y < top) y = top + ScaleValue(20, screen);
}

namespace {

// Before the first show the frame is not known yet: the height its title bar adds.
int TitleAllowance(const QWidget* window, const QScreen* screen) {
    // A visible window's frameGeometry already holds the title bar, so adding it again would count
    // it twice.
    return window->isVisible() ? 0 : ScaleValue(30, screen);
}

// Shrinks Window to what Screen's work area holds with a margin and its title bar; its outer size.
QSize FitWindowSize(QWidget* window, const QScreen* screen) {
    const QRect area = screen->availableGeometry();
    const int margin = ScaleValue(20, screen);
    QSize size = OuterSize(window);
    // An unshown window on a work area of 1920 x 1040 at 96 dots per inch may take 1880 x 970: two
    // margins of 20 each way, and 30 for the title bar.
    const QSize most(area.width() - 2 * margin, area.height() - 2 * margin - TitleAllowance(window, screen));
    if (size.width() > most.width() || size.height() > most.height()) {
        size = size.boundedTo(most);
        window->resize(size);
    }
    return size;
}

}  // namespace

void PlaceWindow(QWidget* window, std::optional<QPoint> stored, const QWidget* around) {
    if (!window) return;
    const QWidget* parent = around ? around->window() : nullptr;
    // A stored place that lies on no screen any more (a monitor unplugged) counts as none.
    if (stored && !QGuiApplication::screenAt(*stored)) stored.reset();
    // The stored place decides the screen, then the parent's window, then the window's own screen,
    // and last the primary one.
    const QScreen* screen = stored ? ScreenNearest(*stored)
                            : parent ? parent->screen()
                                     : (window->screen() ? window->screen() : QGuiApplication::primaryScreen());
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const int title = TitleAllowance(window, screen);
    const QSize size = FitWindowSize(window, screen);
    QPoint at;
    if (stored) {
        at = *stored;
    } else {
        // A hidden parent still chooses the screen, but the window is then centred on the work
        // area.
        const QRect centre = parent && parent->isVisible() ? parent->frameGeometry() : area;
        at = QPoint(centre.x() + (centre.width() - size.width()) / 2,
                    centre.y() + (centre.height() - size.height() - title) / 2);
    }
    // std::clamp needs its lower bound not to exceed the upper. FitWindowSize guarantees that here
    // and for y, since the size it returns leaves room for the margins and the title bar.
    at.setX(std::clamp(at.x(), area.left(), area.x() + area.width() - size.width()));
    // Whichever corner the window system takes the position for, the title bar stays on the screen.
    at.setY(std::clamp(at.y(), area.top() + title, area.y() + area.height() - size.height()));
    window->move(at);
}

void SetDialogPosition(QWidget* form, QPoint pos, bool above) {
    if (!form) return;
    if (pos.x() < 0 || pos.y() < 0) {
        PlaceWindow(form, std::nullopt, MainWindow(form));
        return;
    }
    const QScreen* screen = ScreenNearest(pos);
    if (!screen) return;
    // Whole on the screen, its title bar counted: a long text must not push the buttons below it.
    const QSize size = FitWindowSize(form, screen);
    const int title = TitleAllowance(form, screen);
    int x = pos.x();
    // Above makes pos the bottom edge: with pos.y() 600, a height of 300 and a title allowance of
    // 30, y becomes 270.
    int y = above ? pos.y() - size.height() - title : pos.y();
    FitToWorkArea(x, y, size.width(), size.height() + title);
    form->move(x, y);
}

QPoint ControlTopLeft(const QWidget* control, QPoint offset) {
    return control->mapToGlobal(QPoint(0, 0)) + offset;
}

// The row at height() is the first one below the control, so a window opened there leaves the
// control uncovered.
QPoint ControlBottomLeft(const QWidget* control, QPoint offset) {
    return control->mapToGlobal(QPoint(0, control->height())) + offset;
}

QPoint ControlTopRight(const QWidget* control, QPoint offset) {
    return control->mapToGlobal(QPoint(control->width(), 0)) + offset;
}

QPoint ControlBottomRight(const QWidget* control, QPoint offset) {
    return control->mapToGlobal(QPoint(control->width(), control->height())) + offset;
}

int MaxTextWidth(const QString& text, const QFontMetrics& metrics) {
    int widest = 0;
    // Only CR LF separates, as in TextLineCount; a lone LF stays part of its line. Empty text
    // gives one empty line of width 0.
    for (const QString& line : text.split(QStringLiteral("\r\n")))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest;
}

int TextLineCount(const QString& text) {
    return 1 + int(text.count(QStringLiteral("\r\n")));
}

// Works from each button's present icon size, so a second call with the same values enlarges the
// icons again.
void ScaleButtonGlyphs(QWidget* container, int fromDpi, int toDpi) {
    if (!container || BelowThreshold(fromDpi, toDpi)) return;
    for (QAbstractButton* button : container->findChildren<QAbstractButton*>()) {
        // Check boxes and radio buttons are QAbstractButtons too, but keep their icon size.
        if (button->icon().isNull() ||
            !(qobject_cast<QPushButton*>(button) || qobject_cast<QToolButton*>(button)))
            continue;
        const QSize s = button->iconSize();
        button->setIconSize(QSize(s.width() * toDpi / fromDpi, s.height() * toDpi / fromDpi));
    }
}

void ScaleImageList(TImageList& list, int fromDpi, int toDpi) {
    if (BelowThreshold(fromDpi, toDpi)) return;
    // The size is set first because the loop stretches each image to exactly this size; 16 x 16
    // from 96 to 120 becomes 20 x 20.
    list.ImageSize =
        QSize(list.ImageSize.width() * toDpi / fromDpi, list.ImageSize.height() * toDpi / fromDpi);
    for (QPixmap& image : list.Images)
        image = image.scaled(list.ImageSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
