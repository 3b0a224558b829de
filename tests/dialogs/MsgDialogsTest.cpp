// SPDX-License-Identifier: MIT
// Message boxes: the questions asked through the answerer, and the real box.
#include "../common/ScopedEnv.h"
#include "ManualAside.h"
#include "TestSupport.h"
#include "common/InitProg.h"
#include "common/Translate.h"
#include "common/WmlConsts.h"
#include "dialogs/HelpViewer.h"
#include "dialogs/MsgDialogs.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>

namespace {

using Button = QMessageBox::StandardButton;

// Runs Inspect on the modal box as soon as it shows, which must then close it.
void WhenBoxShows(std::function<void(QMessageBox*)> inspect) {
    // A box blocks its caller, so this must be called before the box is opened: the timer fires
    // once the box's own event loop runs. Inspect is copied into the timer, but what it captures
    // by reference must live until the box has closed.
    QTimer::singleShot(0, [inspect] {
        // Null for a modal window of another kind as well as for none at all.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            ADD_FAILURE() << "no message box is showing";
            return;
        }
        inspect(box);
    });
}

// Sends the key straight to the widget, so the test needs neither the focus nor an active window.
void PressEscape(QWidget* w) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
}

}  // namespace

// One table covers the overloads. Each case states the call and everything the question should
// carry, so a variant that passes its arguments on in the wrong place shows up in the field
// concerned.
TEST(MsgDialogs, EveryVariantAsksItsQuestion) {
    const QPoint at(120, 90);
    struct Case {
        const char* name;
        std::function<bool()> call;  // the variant's result (true for boxes without one)
        // The scripted replies. With an empty list the question is answered by its default button:
        // the case that defaults to No returns false and the one that defaults to Yes returns
        // true.
        QList<Button> answers;
        TMsgDlgType type;
        const char* title;
        QMessageBox::StandardButtons buttons;
        Button defaultButton;
        QPoint pos;
        bool result;
    };
    const auto yesNo = QMessageBox::Yes | QMessageBox::No;
    const Case cases[] = {
        {"error",
         [] {
             // The text alone: the title comes from the kind of box and the place is the centre.
             ErrorDialog(QStringLiteral("m"));
             return true;
         },
         {},
         TMsgDlgType::mtError,
         "Error",
         QMessageBox::Ok,
         QMessageBox::Ok,
         CenterPos,
         true},
        {"error with title",
         [] {
             // With two strings the first is the title and the second the message.
             ErrorDialog(QStringLiteral("T"), QStringLiteral("m"));
             return true;
         },
         {},
         TMsgDlgType::mtError,
         "T",
         QMessageBox::Ok,
         QMessageBox::Ok,
         CenterPos,
         true},
        {"error at a place",
         [at] {
             // A leading point places the box and leaves the title at its default.
             ErrorDialog(at, QStringLiteral("m"));
             return true;
         },
         {},
         TMsgDlgType::mtError,
         "Error",
         QMessageBox::Ok,
         QMessageBox::Ok,
         at,
         true},
        {"info",
         [at] {
             InfoDialog(at, QStringLiteral("T"), QStringLiteral("m"));
             return true;
         },
         {},
         TMsgDlgType::mtInformation,
         "T",
         QMessageBox::Ok,
         QMessageBox::Ok,
         at,
         true},
        {"info untitled",
         [] {
             InfoDialog(QStringLiteral("m"));
             return true;
         },
         {},
         TMsgDlgType::mtInformation,
         "Information",
         QMessageBox::Ok,
         QMessageBox::Ok,
         CenterPos,
         true},
        {"confirm yes",
         [] { return ConfirmDialog(QStringLiteral("m")); },
         {QMessageBox::Yes},
         TMsgDlgType::mtConfirmation,
         "Confirm",
         yesNo,
         QMessageBox::Yes,
         CenterPos,
         true},
        {"confirm no",
         [at] { return ConfirmDialog(at, QStringLiteral("T"), QStringLiteral("m")); },
         {QMessageBox::No},
         TMsgDlgType::mtConfirmation,
         "T",
         yesNo,
         QMessageBox::Yes,
         at,
         false},
        {"confirm defaulting to no",
         [] { return ConfirmDialog(QStringLiteral("m"), QMessageBox::No); },
         {},
         TMsgDlgType::mtConfirmation,
         "Confirm",
         yesNo,
         QMessageBox::No,
         CenterPos,
         false},
        {"confirm at a place, default yes",
         [at] { return ConfirmDialog(at, QStringLiteral("m"), QMessageBox::Yes); },
         {},
         TMsgDlgType::mtConfirmation,
         "Confirm",
         yesNo,
         QMessageBox::Yes,
         at,
         true},
    };
    for (const Case& c : cases) {
        // A fresh answerer for each case, so that the count below covers one call only.
        TScriptedAnswers answers(c.answers);
        EXPECT_EQ(c.call(), c.result) << c.name;
        // Stops here if nothing was asked, since first() needs an entry.
        ASSERT_EQ(answers.Questions().size(), 1) << c.name;
        const TMsgQuestion& q = answers.Questions().first();
        EXPECT_EQ(q.Type, c.type) << c.name;
        EXPECT_EQ(q.Title, QString::fromUtf8(c.title)) << c.name;
        // Each case uses m as its message and never as its title, so swapped strings would fail
        // here.
        EXPECT_EQ(q.Text, QStringLiteral("m")) << c.name;
        EXPECT_EQ(q.Buttons, c.buttons) << c.name;
        EXPECT_EQ(q.DefaultButton, c.defaultButton) << c.name;
        EXPECT_EQ(q.Pos, c.pos) << c.name;
    }
}

TEST(MsgDialogs, AnswerersNestAndRestore) {
    // The outer answer is No although ConfirmDialog defaults to Yes. A false result further down
    // therefore proves that this answer was used and not the default.
    TScriptedAnswers outer({QMessageBox::No});
    {
        // While it lives, the inner answerer takes the questions in place of the outer one, and
        // its end brings the outer one back.
        TScriptedAnswers inner({QMessageBox::Yes});
        EXPECT_TRUE(ConfirmDialog(QStringLiteral("inner")));
        EXPECT_EQ(inner.Questions().size(), 1);
    }
    EXPECT_FALSE(ConfirmDialog(QStringLiteral("outer")));
    // The inner question was not recorded here as well.
    ASSERT_EQ(outer.Questions().size(), 1);
    EXPECT_EQ(outer.Questions().first().Text, QStringLiteral("outer"));
}

TEST(MsgDialogs, RealBoxPlacedAndAnswered) {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    struct Case {
        const char* name;
        QPoint pos;
        bool escape;  // else Enter takes the default button
        Button defaultButton;
        bool result;
    };
    // The corner case asks for a place where no box would fit, so the box must be shifted back
    // onto the screen. The first three ask for a spot 40 and 30 pixels in from the top left.
    const Case cases[] = {
        {"at a place, escape", area.topLeft() + QPoint(40, 30), true, QMessageBox::Yes, false},
        {"enter takes the default", area.topLeft() + QPoint(40, 30), false, QMessageBox::Yes, true},
        {"enter on default no", area.topLeft() + QPoint(40, 30), false, QMessageBox::No, false},
        {"past the corner", area.bottomRight(), true, QMessageBox::Yes, false},
        {"centred", CenterPos, true, QMessageBox::Yes, false},
    };
    for (const Case& c : cases) {
        QRect shown;
        // Capturing by reference works because MessageDialog returns only after the box has
        // closed, within the same turn of the loop.
        WhenBoxShows([&](QMessageBox* box) {
            shown = box->frameGeometry();
            if (c.escape) {
                PressEscape(box);
            } else {
                // Clicking the default button stands for pressing Enter.
                box->defaultButton()->click();
            }
        });
        const bool result =
            MessageDialog(QString(), QStringLiteral("Question?"), TMsgDlgType::mtConfirmation,
                          QMessageBox::Yes | QMessageBox::No, c.defaultButton, c.pos) == QMessageBox::Yes;
        // Escape counts as No even where Yes is the default, as the first case shows.
        EXPECT_EQ(result, c.result) << c.name;
        // A null rectangle means that the inspection did not run, and the placement checks would
        // then compare nothing real.
        ASSERT_FALSE(shown.isNull()) << c.name;
        EXPECT_TRUE(area.contains(shown)) << c.name;
        if (c.pos == CenterPos) {
            // Two pixels are allowed, since halving an odd width or height rounds.
            EXPECT_LE((shown.center() - area.center()).manhattanLength(), 2) << c.name;
        } else if (area.contains(QRect(c.pos, shown.size()))) {
            // The exact place is demanded only where a box of this size fits there. For the corner
            // case the check that it lies within the screen has to do.
            EXPECT_EQ(shown.topLeft(), c.pos) << c.name;
        }
    }
}

TEST(MsgDialogs, RealBoxShowsTitleAndLines) {
    // Forty wide letters make the title longer than the short lines of the message, so the text
    // alone would not give the box enough width.
    const QString title(40, u'W');
    QString caption, text;
    int width = 0, titleWidth = 0;
    WhenBoxShows([&](QMessageBox* box) {
        caption = box->windowTitle();
        text = box->text();
        width = box->width();
        // Measured with the box's own font while the box still exists, as it is gone after the
        // call.
        titleWidth = box->fontMetrics().horizontalAdvance(title);
        box->button(QMessageBox::Ok)->click();
    });
    // CR LF must give one line break, not two, while a lone CR gives one as well.
    InfoDialog(title, QStringLiteral("first\rsecond\r\nthird"));
    EXPECT_EQ(caption, title);
    EXPECT_GE(width, titleWidth + 50) << "the box is widened to show its whole title";
    EXPECT_EQ(text, QStringLiteral("first\nsecond\nthird")) << "CR and CR LF both break lines";
}

TEST(MsgDialogs, GermanUnderTheCLocale) {
    // Under the C locale the option alone chooses German.
    QTemporaryDir dir;
    testsupport::TScopedEnv env;
    // Points the user's configuration folder at an empty temporary one, so that settings of the
    // account running the test play no part.
    env.CLocale().Set("XDG_CONFIG_HOME", dir.path().toLocal8Bit());
    QStringList args{QStringLiteral("/lang:de")};
    InitProgram(kAppSubDir, QString(), {kDomainDelphi, kDomainUnits}, &args);
    // The texts below are compared in German, so there is no point in going on in another
    // language.
    ASSERT_EQ(UiLanguage(), QStringLiteral("de"));
    {
        // With the manual moved aside, ShowManual has to report an error, whose title and text can
        // then be checked in translation.
        TManualAside aside;
        TScriptedAnswers answers;
        ShowManual();
        ASSERT_EQ(answers.Questions().size(), 1);
        EXPECT_EQ(answers.Questions()[0].Title, QStringLiteral("Fehler"));
        EXPECT_EQ(answers.Questions()[0].Text,
                  QStringLiteral("Handbuch nicht gefunden: ") + PrgPath() + QStringLiteral("manual.pdf"));
    }
    QStringList buttons;
    // Runs on the real box, as the answerer of the block above is gone by now. The captions are
    // read before Escape closes it.
    WhenBoxShows([&](QMessageBox* box) {
        for (QAbstractButton* b : box->buttons()) buttons << b->text();
        PressEscape(box);
    });
    EXPECT_FALSE(ConfirmDialog(QStringLiteral("?")));
    // The order of the buttons depends on the platform's style, so the captions are sorted before
    // they are compared.
    buttons.sort();
    EXPECT_EQ(buttons, QStringList({QStringLiteral("&Ja"), QStringLiteral("&Nein")}));
    // The language holds for the whole process, and tests that run later expect English titles.
    translate::UseLanguage(QString());
}
