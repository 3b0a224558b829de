// SPDX-License-Identifier: MIT
#include "dialogs/HelpViewer.h"

#include "common/InitProg.h"
#include "common/StringUtils.h"
#include "common/Translate.h"
#include "common/WmlConsts.h"
#include "common/gui/WindowPlacement.h"
#include "dialogs/MsgDialogs.h"
#include "platform/DesktopApps.h"
#include "platform/Folders.h"

#include <QApplication>
#include <QDir>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Shows the program's help pages in a window of their own, opens the manual in an outside viewer
// and builds the about box. ShowHelp turns a topic into a page path and an anchor, looks the page
// up in the data folders and passes the result to Open of a window it reuses or creates. The
// windows delete themselves on closing, so the shared list from HelpWindows holds guarded pointers
// that turn null by themselves. Failures reach the user as text in the help window or as an error
// box.
class THelpWindow : public QWidget {
public:
    THelpWindow() {
        setObjectName(QStringLiteral("HelpWindow"));
        // Closing deletes the window, so nobody else may own it or keep a plain pointer to it.
        setAttribute(Qt::WA_DeleteOnClose);
        // The help must not keep the program running once its main window has closed.
        setAttribute(Qt::WA_QuitOnClose, false);
        browser_ = new QTextBrowser(this);
        browser_->setObjectName(QStringLiteral("HelpBrowser"));
        browser_->setOpenExternalLinks(true);
        auto* back = new QPushButton(_("Back"), this);
        auto* forward = new QPushButton(_("Forward"), this);
        auto* home = new QPushButton(_("Start page"), this);
        auto* close = new QPushButton(_("Close"), this);
        // There is no history yet; the browser's availability signals switch both buttons from
        // here on.
        back->setEnabled(false);
        forward->setEnabled(false);
        connect(back, &QPushButton::clicked, browser_, &QTextBrowser::backward);
        connect(forward, &QPushButton::clicked, browser_, &QTextBrowser::forward);
        connect(home, &QPushButton::clicked, browser_, &QTextBrowser::home);
        connect(close, &QPushButton::clicked, this, &QWidget::close);
        connect(browser_, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
        connect(browser_, &QTextBrowser::forwardAvailable, forward, &QPushButton::setEnabled);
        // Runs after a page change; a page without a title gets the general caption.
        connect(browser_, &QTextBrowser::sourceChanged, this, [this] {
            const QString title = browser_->documentTitle();
            setWindowTitle(title.isEmpty() ? _("Help") : title);
        });
        auto* buttons = new QHBoxLayout;
        buttons->addWidget(back);
        buttons->addWidget(forward);
        buttons->addWidget(home);
        buttons->addStretch();
        buttons->addWidget(close);
        auto* layout = new QVBoxLayout(this);
        layout->addLayout(buttons);
        layout->addWidget(browser_);
        setWindowTitle(_("Help"));
        resize(ScaleValue(760), ScaleValue(600));
        // A plain QWidget, unlike a QDialog, does not close on Escape by itself.
        auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
        connect(escape, &QShortcut::activated, this, &QWidget::close);
    }

    // An empty page means the lookup failed; expected is used only then, to name the missing file.
    void Open(const QString& page, const QString& anchor, const QString& expected) {
        if (page.isEmpty()) {
            // The message is escaped because a path may hold characters such as & or <, which the
            // browser would read as HTML.
            browser_->setHtml(QStringLiteral("<p>") +
                              SafeFormat(_("The help file %s was not found."), {expected}).toHtmlEscaped() +
                              QStringLiteral("</p>"));
            setWindowTitle(_("Help"));
            return;
        }
        QUrl url = QUrl::fromLocalFile(page);
        if (!anchor.isEmpty()) url.setFragment(anchor);
        browser_->setSource(url);
        // A page already shown is not reloaded, but the anchor must still be reached.
        if (!anchor.isEmpty()) browser_->scrollToAnchor(anchor);
    }

private:
    QTextBrowser* browser_;
};

QList<QPointer<THelpWindow>>& HelpWindows() {
    static QList<QPointer<THelpWindow>> windows;
    return windows;
}

}  // namespace

QString HelpFileName() {
    return _("help/tools.html");
}

void ShowHelp(const QString& topic) {
    // With a bare QCoreApplication, or none, the cast gives null, and no widget may be created.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        ErrorDialog(CenterPos, _("Help is not available on this system!"));
        return;
    }
    const QString helpFile = HelpFileName();
    QString relative = helpFile;
    QString anchor;
    if (!topic.isEmpty()) {
        // For "tools.html#import" hash is 10, giving the page "tools.html" and the anchor
        // "import"; without a # the whole topic is the page.
        const qsizetype hash = topic.indexOf(u'#');
        const QString page = hash < 0 ? topic : topic.left(hash);
        anchor = hash < 0 ? QString() : topic.mid(hash + 1);
        // The page is taken from the help file's own folder: "help/tools.html" gives "help/". A
        // topic of only "#import" keeps the help file's name.
        const qsizetype slash = helpFile.lastIndexOf(u'/');
        relative = (slash < 0 ? QString() : helpFile.left(slash + 1)) +
                   (page.isEmpty() ? helpFile.mid(slash + 1) : page);
    }
    const QString found = platform::FindDataFile(relative);

    auto& windows = HelpWindows();
    // Drops windows closed since the last call. A null left in front would hide the live window
    // behind it, and each call would create another.
    windows.removeAll(nullptr);
    THelpWindow* window = windows.isEmpty() ? nullptr : windows.first().data();
    if (!window) {
        window = new THelpWindow;
        windows << window;
        // Centred on the window the help was asked from, made to fit the screen.
        PlaceWindow(window, std::nullopt, QApplication::activeWindow());
    }
    window->Open(found, anchor, PrgPath() + relative);
    window->show();
    window->raise();
    window->activateWindow();
}

void CloseHelp() {
    // The list is emptied as well, so a later ShowHelp cannot pick up a window still waiting for
    // its deletion.
    for (const QPointer<THelpWindow>& w : HelpWindows())
        if (w) w->close();
    HelpWindows().clear();
}

void ShowManual(QWidget*) {
    const QString found = platform::FindDataFile(kManualName);
    if (found.isEmpty()) {
        ErrorDialog(CenterPos, SafeFormat(_("Manual not found: %s"), {PrgPath() + kManualName}));
        return;
    }
    // The desktop's own PDF viewer first; without an association known here, the desktop's opener
    // (a portal, xdg-open) may still know one.
    const platform::TOpenResult opened = platform::OpenDetached(found);
    if (opened.Status == platform::TOpenResult::Opened) return;
    // Only a missing association leads to the second attempt; any other failure goes straight to
    // the error box.
    if (opened.Status == platform::TOpenResult::NoApplication &&
        QDesktopServices::openUrl(QUrl::fromLocalFile(found)))
        return;
    // Where no program reads PDF files, the user can still take the file elsewhere: its full path.
    ErrorDialog(CenterPos, SafeFormat(_("No program could open the manual. It is the file\r\n%s"),
                                      {QDir::toNativeSeparators(QFileInfo(found).absoluteFilePath())}));
}

QString AboutText(const QString& versName, const QString& versDate, const QString& copyright,
                  const QString& break1, const QString& break2, const QString& contact) {
    const QString text = versName + QStringLiteral(" - ") + versDate + break1 + copyright;
    return contact.isEmpty() ? text : text + break2 + _("E-Mail: ") + contact;
}

void ShowAboutBox(const QString& text, const QWidget* below) {
    InfoDialog(below ? ControlBottomLeft(below, QPoint(0, 10)) : CenterPos, QString(), text);
}
