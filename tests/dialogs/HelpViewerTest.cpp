// SPDX-License-Identifier: MIT
// The help window, the manual and the about box.
#include "ManualAside.h"
#include "TestSupport.h"
#include "XdgFolders.h"
#include "common/InitProg.h"
#include "common/Translate.h"
#include "common/WmlConsts.h"
#include "common/gui/WindowPlacement.h"
#include "dialogs/HelpViewer.h"
#include "dialogs/MsgDialogs.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QThread>
#include <QFile>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextBrowser>
#include <QUrl>

namespace {

// Drives the help window, the manual and the about box through real widgets and reads the outcome
// back from the running application. After ShowHelp the window is looked up by object name among
// the visible top-level widgets; a closed one may linger there, hidden, until its deferred
// deletion. TUrlCatcher receives the files meant for the desktop's opener, and TScriptedAnswers
// records the message boxes. The help window and the chosen language belong to the whole program,
// so tests that change them close the window and reset the language at their end.
QList<QWidget*> HelpWindows() {
    QList<QWidget*> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("HelpWindow") && w->isVisible()) windows << w;
    return windows;
}

// Gives null when no help window is visible, so callers assert the result before they use it. With
// several windows it would take the first, which is why their number is checked separately.
QTextBrowser* Browser() {
    const auto windows = HelpWindows();
    return windows.isEmpty() ? nullptr
                             : windows.first()->findChild<QTextBrowser*>(QStringLiteral("HelpBrowser"));
}

// Receives what the desktop would be asked to open.
class TUrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    // Qt finds this slot by its name at run time. Renaming it means changing the string given to
    // setUrlHandler as well, and the compiler won't notice a mismatch.
    void Open(const QUrl& url) { urls << url; }
};

}  // namespace

TEST(HelpViewer, OpensTheTopicsInOneWindow) {
    const QString page = QStringLiteral(WM_BIN_DIR "/help/tools.html");
    ASSERT_TRUE(QFile::exists(page)) << "the build copies the help pages beside the programs";
    struct Case {
        QString topic;
        const char* anchor;
    };
    // The row without a topic comes last, when the earlier rows have already moved the scroll bar.
    // Position 0 then shows a return to the start, not a bar that was left alone.
    const Case cases[] = {
        {kHelpTopicImport, "import"},
        {kHelpTopicTranslate, "translate"},
        {kHelpTopicIssTrans, "isstrans"},
        {QString(), ""},
    };
    // No scroll position is negative, so the first topic differs from this in any case.
    int lastScroll = -1;
    for (const Case& c : cases) {
        ShowHelp(c.topic);
        // Each further call must leave one visible window, not add a second.
        ASSERT_EQ(HelpWindows().size(), 1) << c.anchor;
        QTextBrowser* browser = Browser();
        ASSERT_TRUE(browser);
        EXPECT_EQ(browser->source().toLocalFile(), page) << c.anchor;
        EXPECT_EQ(browser->source().fragment(), QString::fromUtf8(c.anchor));
        const int scroll = browser->verticalScrollBar()->value();
        if (c.topic.isEmpty())
            EXPECT_EQ(scroll, 0) << "no topic: the start of the help file";
        else
            EXPECT_NE(scroll, lastScroll) << c.anchor << ": each topic is a place of its own";
        lastScroll = scroll;
        EXPECT_EQ(HelpWindows().first()->windowTitle(), QStringLiteral("Wordmill help"));
    }
    // indexOf gives -1 for a missing text, so this asks for the name somewhere after the start of
    // the page.
    EXPECT_GT(Browser()->toPlainText().indexOf(QStringLiteral("Gleaner")), 0);

    // A QPointer becomes null when its object is destroyed, which tells real deletion from mere
    // hiding.
    QPointer<QWidget> window = HelpWindows().first();
    CloseHelp();
    // Deferred deletions wait for an event loop, and none runs here, so they are delivered by
    // hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(HelpWindows().isEmpty());
    CloseHelp();  // nothing open: nothing happens
}

// The help window opens whole on the screen, centred on the window it was asked from (the small
// offscreen screen makes it smaller), and Escape closes it.
TEST(HelpViewer, FitsTheScreenAndEscapeClosesIt) {
    QWidget main;
    main.resize(300, 200);
    main.move(40, 60);
    main.show();
    QApplication::setActiveWindow(&main);
    ShowHelp(QString());
    ASSERT_EQ(HelpWindows().size(), 1);
    QPointer<QWidget> window = HelpWindows().first();
    const QRect area = window->screen()->availableGeometry();
    // frameGeometry includes the title bar and borders, which have to fit as well.
    EXPECT_TRUE(area.contains(window->frameGeometry())) << "whole on the screen";
    EXPECT_LE(window->width(), area.width());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::setActiveWindow(window);
    // Qt sends keys to the widget with the focus, usually a child of the window. When nothing has
    // the focus, the window itself gets the key.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window.data();
    QApplication::sendEvent(target, &escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Closing may delete the window or just hide it, and both will do. The null test has to come
    // first, because a deleted window can't be asked whether it is visible.
    EXPECT_TRUE(window.isNull() || !window->isVisible()) << "Escape closes the help window";
    CloseHelp();
}

// The German help file, named by the catalogue, has every place the English one has, and the topics
// of the programs open there.
TEST(HelpViewer, GermanPagesHaveEveryTopic) {
    // Collects the anchor names in the order of the page, repeated ones included, so comparing two
    // lists also compares order and number.
    const auto anchors = [](const QString& file) {
        QStringList names;
        const QString html = QString::fromUtf8(testsupport::ReadBytes(file));
        static const QRegularExpression name(QStringLiteral("<a name=\"([^\"]+)\""));
        for (auto it = name.globalMatch(html); it.hasNext();) names << it.next().captured(1);
        return names;
    };
    const QString german = QStringLiteral(WM_BIN_DIR "/help/de/tools.html");
    const QStringList english = anchors(QStringLiteral(WM_BIN_DIR "/help/tools.html"));
    // Guards the comparison that follows: if the pattern matched nothing, two empty lists would be
    // equal and prove nothing.
    EXPECT_TRUE(english.contains(QStringLiteral("statistics")) && english.contains(QStringLiteral("editors")));
    EXPECT_EQ(anchors(german), english);

    translate::UseLanguage(QStringLiteral("de"));
    ASSERT_EQ(HelpFileName(), QStringLiteral("help/de/tools.html"));
    for (const QString& topic : {kHelpTopicTranslate, kHelpTopicIssTrans, kHelpTopicImport}) {
        ShowHelp(topic);
        ASSERT_TRUE(Browser());
        EXPECT_EQ(Browser()->source().toLocalFile(), german) << topic.toStdString();
        // Takes the part after the '#': "page.html#import" gives "import". Without a '#', indexOf
        // is -1 and the whole topic would be expected.
        EXPECT_EQ(Browser()->source().fragment(), topic.mid(topic.indexOf(u'#') + 1));
        EXPECT_EQ(HelpWindows().first()->windowTitle(), QStringLiteral("Wordmill-Hilfe"));
    }
    CloseHelp();
    // Back to the built-in English, which the other tests expect in titles and messages.
    translate::UseLanguage(QString());
}

TEST(HelpViewer, MissingPageIsReportedInTheWindow) {
    ShowHelp(QStringLiteral("missing.html#x"));
    ASSERT_TRUE(Browser());
    EXPECT_TRUE(Browser()->toPlainText().contains(QStringLiteral("The help file ") + PrgPath() +
                                                  QStringLiteral("help/missing.html was not found.")))
        << Browser()->toPlainText().toStdString();
    CloseHelp();
}

TEST(HelpViewer, Manual) {
    TUrlCatcher catcher;
    // Until unsetUrlHandler at the end, file URLs opened through QDesktopServices land in the
    // catcher and start no program.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "Open");
    testsupport::XdgFolders xdg;
    const QString beside = PrgPath() + kManualName;
    {
        TManualAside aside;
        ASSERT_TRUE(aside.Absent());
        TScriptedAnswers answers;
        ShowManual();
        // A missing manual gives a single error box with the full path, and nothing is passed on
        // to the desktop.
        ASSERT_EQ(answers.Questions().size(), 1);
        EXPECT_EQ(answers.Questions()[0].Type, TMsgDlgType::mtError);
        EXPECT_EQ(answers.Questions()[0].Text, QStringLiteral("Manual not found: ") + beside);
        EXPECT_TRUE(catcher.urls.isEmpty());
    }
    // The manual the build laid out, or a stand-in where this build makes none.
    const bool standIn = !QFile::exists(beside);
    if (standIn) testsupport::WriteBytes(beside, "%PDF-1.4\n");

    // Without a PDF viewer the desktop knows of, the desktop's own opener is asked.
    {
        TScriptedAnswers answers;
        ShowManual();
        EXPECT_TRUE(answers.Questions().isEmpty());
        EXPECT_EQ(catcher.urls, QList<QUrl>({QUrl::fromLocalFile(beside)}));
    }
    // The PDF viewer of the desktop's associations gets the file and runs on its own.
    catcher.urls.clear();
    // The script writes each argument on a line of its own to a log named after itself. The blank
    // in its name is deliberate work for the launcher, which must not split the program's path
    // there.
    const QString viewer = xdg.Script(QStringLiteral("bin/pdf viewer"), "printf '%s\\n' \"$@\" >\"$0.log\"\n");
    xdg.Write(QStringLiteral("config/mimeapps.list"), "[Default Applications]\napplication/pdf=viewer.desktop\n");
    // In a desktop entry %f stands for one file path. The quotes hold the program's path together
    // despite its blank.
    xdg.App(QStringLiteral("data/applications/viewer.desktop"), "\"" + viewer.toUtf8() + "\" %f");
    {
        TScriptedAnswers answers;
        ShowManual();
        EXPECT_TRUE(answers.Questions().isEmpty());
        QByteArray opened;
        QElapsedTimer waited;
        waited.start();
        // The viewer is a process of its own, so its log is polled every 50 ms for up to 10
        // seconds. The shell creates the log before printf fills it, so the loop waits for content
        // and not just for the file.
        while (opened.isEmpty() && waited.elapsed() < 10000) {
            QThread::msleep(50);
            QFile f(viewer + QStringLiteral(".log"));
            if (f.open(QIODevice::ReadOnly)) opened = f.readAll();
        }
        // One line means one argument: the manual's path arrived whole and with nothing beside it.
        EXPECT_EQ(opened, beside.toUtf8() + "\n");
        EXPECT_TRUE(catcher.urls.isEmpty()) << "the desktop's opener is not asked as well";
    }
    // A viewer that cannot be started is reported, with the manual's path.
    xdg.App(QStringLiteral("data/applications/viewer.desktop"), "/no/such/viewer %f");
    {
        TScriptedAnswers answers;
        ShowManual();
        ASSERT_EQ(answers.Questions().size(), 1);
        EXPECT_EQ(answers.Questions()[0].Text, QStringLiteral("No program could open the manual. It is the file\r\n") + beside);
        // A viewer that fails to start ends in the message; the desktop's opener isn't tried as a
        // second choice.
        EXPECT_TRUE(catcher.urls.isEmpty());
    }
    if (standIn) QFile::remove(beside);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

TEST(HelpViewer, AboutBox) {
    const QString mail = QStringLiteral("team@wordmill.test");
    EXPECT_EQ(AboutText(QStringLiteral("Wordmill (Version 3.3.0)"), QStringLiteral("1/2/26"),
                        QStringLiteral("(C) us"), QStringLiteral("\r\n"), QStringLiteral("\r\n"), mail),
              QStringLiteral("Wordmill (Version 3.3.0) - 1/2/26\r\n(C) us\r\nE-Mail: ") + mail);
    EXPECT_EQ(AboutText(QStringLiteral("Gleaner (Version 3.3.0)"), QStringLiteral("d"), QStringLiteral("c"),
                        QStringLiteral("\r"), QStringLiteral("\r\n"), mail),
              QStringLiteral("Gleaner (Version 3.3.0) - d\rc\r\nE-Mail: ") + mail);
    // A build that names no address shows none, not a made-up one.
    EXPECT_EQ(AboutText(QStringLiteral("Sifter"), QStringLiteral("d"), QStringLiteral("c"), QStringLiteral("\r"),
                        QStringLiteral("\r"), QString()),
              QStringLiteral("Sifter - d\rc"));
    EXPECT_FALSE(kContactAddress.contains(QLatin1String("example")));

    QWidget window;
    window.setGeometry(50, 60, 300, 200);
    auto* info = new QPushButton(QStringLiteral("i"), &window);
    info->setGeometry(10, 150, 40, 24);
    window.show();
    TScriptedAnswers answers;
    ShowAboutBox(QStringLiteral("about"), info);
    // Without a widget to stand beside, the box is asked for at CenterPos.
    ShowAboutBox(QStringLiteral("about"), nullptr);
    ASSERT_EQ(answers.Questions().size(), 2);
    const TMsgQuestion& q = answers.Questions()[0];
    EXPECT_EQ(q.Type, TMsgDlgType::mtInformation);
    EXPECT_EQ(q.Text, QStringLiteral("about"));
    EXPECT_EQ(q.Buttons, QMessageBox::Ok);
    // The box goes 10 pixels below the button's lower left corner, in screen coordinates. The
    // button is 24 high and at (10, 150) in a window at (50, 60), which makes (60, 244).
    EXPECT_EQ(q.Pos, info->mapToGlobal(QPoint(0, 24 + 10)));
    EXPECT_EQ(answers.Questions()[1].Pos, CenterPos);
}

#include "HelpViewerTest.moc"
