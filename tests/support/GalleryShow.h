// SPDX-License-Identifier: MIT
#pragma once
// The screenshot galleries: every modal run shows its dialog at the top left for a while, then
// cancels it, so scripts/screenshots.sh can take the picture in between.
#include <QDialog>
#include <QEventLoop>
#include <QTimer>

namespace gallery {

inline int& ShowMilliseconds() {
    static int ms = 4000;
    return ms;
}

inline int ShowForAWhile(QDialog& dialog) {
    dialog.move(20, 20);
    dialog.show();
    dialog.raise();
    QEventLoop loop;
    QTimer::singleShot(ShowMilliseconds(), &loop, &QEventLoop::quit);
    loop.exec();
    return QDialog::Rejected;
}

}  // namespace gallery
