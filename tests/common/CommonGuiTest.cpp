// SPDX-License-Identifier: MIT
// Window placement and scaling, combo-box histories and translating a widget tree.
#include "CatalogueFixture.h"
#include "TestSupport.h"
#include "common/IniFile.h"
#include "common/Translate.h"
#include "common/gui/GuiStartUp.h"
#include "common/gui/HistoryCombo.h"
#include "common/gui/TranslateComponent.h"
#include "common/gui/WindowPlacement.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <optional>

namespace {

// The screen without panels and docks. It need not start at 0,0, so expected positions are built
// from its corner.
QRect WorkArea() {
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// An icon that is not null, for buttons that must count as having a glyph; its colour plays no
// part.
QIcon SomeIcon() {
    QPixmap p(16, 16);
    p.fill(Qt::red);
    return QIcon(p);
}

}  // namespace

// FitToWorkArea changes x and y in place. Each row puts the window wrong on one axis at most, and
// the other coordinate must come back unchanged.
TEST(WindowPlacement, FitToWorkArea) {
    const QRect a = WorkArea();
    // The first pixel beyond the area. QRect::right() and bottom() are one less, which would shift
    // the expected positions by a pixel.
    const int right = a.x() + a.width(), bottom = a.y() + a.height();
    // A window that has to move does not land flush with the edge: it keeps a scaled gap of 20 at
    // the left, right and top, and of 30 at the bottom.
    const int m20 = ScaleValue(20), m30 = ScaleValue(30);
    struct Case {
        const char* name;
        QPoint in;
        QSize size;
        QPoint out;
    };
    // An edge that is merely touched still fits: right - 100 plus the width of 100 is right. From
    // right - 50 the window would end 50 too far and moves to right - 100 - m20. For a window
    // wider than the area the left edge wins, since lining it up on the right would push its start
    // out of the area.
    const Case cases[] = {
        {"inside", a.topLeft() + QPoint(10, 10), QSize(100, 100), a.topLeft() + QPoint(10, 10)},
        {"touching the right edge", QPoint(right - 100, a.y() + 5), QSize(100, 50),
         QPoint(right - 100, a.y() + 5)},
        {"past the right edge", QPoint(right - 50, a.y() + 5), QSize(100, 50),
         QPoint(right - 100 - m20, a.y() + 5)},
        {"left of the area", QPoint(a.x() - 30, a.y() + 5), QSize(100, 50), QPoint(a.x() + m20, a.y() + 5)},
        {"wider than the area", QPoint(a.x() + 5, a.y() + 5), QSize(a.width() + 10, 50),
         QPoint(a.x() + m20, a.y() + 5)},
        {"past the bottom", QPoint(a.x() + 5, bottom - 10), QSize(50, 100),
         QPoint(a.x() + 5, bottom - 100 - m30)},
        {"above the area", QPoint(a.x() + 5, a.y() - 40), QSize(50, 100), QPoint(a.x() + 5, a.y() + m20)},
    };
    for (const Case& c : cases) {
        int x = c.in.x(), y = c.in.y();
        FitToWorkArea(x, y, c.size.width(), c.size.height());
        EXPECT_EQ(QPoint(x, y), c.out) << c.name;
    }
}

TEST(WindowPlacement, DialogPositionAndControlCorners) {
    QMainWindow main;
    main.setGeometry(100, 80, 400, 300);
    auto* central = new QWidget(&main);
    main.setCentralWidget(central);
    auto* button = new QPushButton(QStringLiteral("b"), central);
    // Placed by hand with no layout on the central widget, so showing the window leaves the button
    // at 80 by 25, the sizes the corners below count on.
    button->setGeometry(30, 40, 80, 25);
    main.show();

    // Asked for after show(), once the window has its place, and used as the base so that the
    // frame and the window's own position drop out of the comparison.
    const QPoint origin = button->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(ControlTopLeft(button), origin);
    EXPECT_EQ(ControlBottomLeft(button, QPoint(0, 10)), origin + QPoint(0, 25 + 10));
    EXPECT_EQ(ControlTopRight(button), origin + QPoint(80, 0));
    // Corners lie at the top left plus the full size, and the offset is added to that: here x is
    // 80 - 1 = 79 and y is 25 + 2 = 27 from the origin.
    EXPECT_EQ(ControlBottomRight(button, QPoint(-1, 2)), origin + QPoint(80 - 1, 25 + 2));

    QWidget dialog;
    dialog.resize(120, 60);
    SetDialogPosition(&dialog, QPoint(200, 200));
    EXPECT_EQ(dialog.pos(), QPoint(200, 200));
    // A dialog not shown yet gets a title bar on top of its height.
    const int title = ScaleValue(30);
    // With the last argument true the dialog stands above the point: 200 less its height of 60
    // gives 140, less the title bar allowed for.
    SetDialogPosition(&dialog, QPoint(200, 200), true);
    EXPECT_EQ(dialog.pos(), QPoint(200, 140 - title));
    // CenterPos is a marker and not a place. The main window is not passed in, so the call has to
    // find it. For a frame 400 wide starting at x 100, the dialog of 120 goes to 100 + (400 - 120)
    // / 2 = 240.
    SetDialogPosition(&dialog, CenterPos);
    const QRect m = main.frameGeometry();
    EXPECT_EQ(dialog.pos(), QPoint(m.x() + (m.width() - 120) / 2, m.y() + (m.height() - 60 - title) / 2))
        << "centred on the main window";

    // Beside a button low on the screen, a tall dialog goes up, and one taller than the screen
    // shrinks: its bottom (and its buttons) stay on the screen.
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // Half the area's height fits on the screen but not below the point, so moving up is enough.
    // Twice the height fits nowhere, so the dialog has to become smaller too.
    for (const int height : {area.height() / 2, area.height() * 2}) {
        dialog.resize(120, height);
        SetDialogPosition(&dialog, QPoint(area.x() + 10, area.bottom() - 20));
        EXPECT_GE(dialog.y(), area.y()) << height;
        // The height is read after the call, so this holds for the tall dialog only if it was
        // really shrunk.
        EXPECT_LE(dialog.y() + title + dialog.height(), area.y() + area.height()) << height;
    }
}

TEST(WindowPlacement, TextMeasures) {
    const QFontMetrics fm(QApplication::font());
    // The width rows tell the widest line by "W" against "i"; in a font where both are equally
    // wide they would prove nothing.
    ASSERT_GT(fm.horizontalAdvance(QStringLiteral("W")), fm.horizontalAdvance(QStringLiteral("i")));
    struct WidthCase {
        const char* text;
        // The part of the text whose width is expected, measured with the same font metrics so
        // that no pixel numbers depend on the font.
        const char* widest;
    };
    const WidthCase widths[] = {
        {"i\r\nW", "W"},                            // the last line counts, though nothing ends it
        {"WWW\r\ni", "WWW"}, {"ab\ncd", "ab\ncd"},  // a lone LF does not separate lines
        {"\r\n", ""},        {"", ""},
    };
    for (const WidthCase& c : widths)
        EXPECT_EQ(MaxTextWidth(QString::fromUtf8(c.text), fm),
                  fm.horizontalAdvance(QString::fromUtf8(c.widest)))
            << c.text;

    struct CountCase {
        const char* text;
        int lines;
    };
    // The count is the number of CR LF pairs plus one: "" gives 1, "a\r\n" gives 2 and two bare
    // pairs give 3. A CR or LF on its own does not count.
    const CountCase counts[] = {{"", 1},      {"a", 1},        {"a\r\nb", 2}, {"a\nb", 1},
                                {"a\r\n", 2}, {"\r\n\r\n", 3}, {"a\rb", 1}};
    for (const CountCase& c : counts) EXPECT_EQ(TextLineCount(QString::fromUtf8(c.text)), c.lines) << c.text;
}

TEST(WindowPlacement, ScaleButtonGlyphs) {
    struct Case {
        int from, to;
        int pushSize;  // the glyph of the nested tool button scales alike
    };
    // Small changes leave the glyph alone, which avoids blurring it: 115 / 96 is about 1.198 and
    // keeps 16, while 116 / 96 is about 1.208 and gives 16 * 1.208 = 19.3, so 19. A starting value
    // of 0 cannot be used as a divisor and changes nothing.
    const Case cases[] = {{96, 96, 16},  {96, 110, 16}, {96, 115, 16}, {96, 116, 19},
                          {96, 144, 24}, {96, 192, 32}, {0, 192, 16}};
    for (const Case& c : cases) {
        QWidget window;
        auto* push = new QPushButton(SomeIcon(), QStringLiteral("p"), &window);
        auto* plain = new QPushButton(QStringLiteral("no glyph"), &window);
        auto* group = new QGroupBox(&window);
        // Sits inside the group box and not directly in the window, so it is scaled only if the
        // call goes down through the children.
        auto* tool = new QToolButton(group);
        tool->setIcon(SomeIcon());
        auto* check = new QCheckBox(QStringLiteral("c"), &window);
        check->setIcon(SomeIcon());
        // The default icon size depends on the style, so all four buttons start from a fixed 16.
        for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{push, plain, tool, check})
            b->setIconSize(QSize(16, 16));

        ScaleButtonGlyphs(&window, c.from, c.to);
        EXPECT_EQ(push->iconSize(), QSize(c.pushSize, c.pushSize)) << c.from << "->" << c.to;
        EXPECT_EQ(tool->iconSize(), QSize(c.pushSize, c.pushSize)) << c.from << "->" << c.to;
        EXPECT_EQ(plain->iconSize(), QSize(16, 16));
        EXPECT_EQ(check->iconSize(), QSize(16, 16)) << "only push and tool buttons carry glyphs";
    }
}

TEST(WindowPlacement, ScaleImageList) {
    TImageList list;
    list.ImageSize = QSize(16, 16);
    // Each image is coloured in its left 8 columns and transparent in the rest, so one picture
    // shows both its colour and its transparency after scaling.
    for (QColor color : {QColor(Qt::red), QColor(Qt::blue)}) {
        QImage image(16, 16, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        // The painter is a temporary that ends with this statement, so painting is finished before
        // the image is turned into a pixmap.
        QPainter(&image).fillRect(0, 0, 8, 16, color);
        list.Images << QPixmap::fromImage(image);
    }
    // From 96 to 110 is too small a step, as for the button glyphs, so the size stays at 16.
    ScaleImageList(list, 96, 110);
    EXPECT_EQ(list.ImageSize, QSize(16, 16));
    ScaleImageList(list, 96, 192);
    EXPECT_EQ(list.ImageSize, QSize(32, 32));
    ASSERT_EQ(list.Images.size(), 2);
    const QImage first = list.Images[0].toImage(), second = list.Images[1].toImage();
    EXPECT_EQ(first.size(), QSize(32, 32));
    // Doubled, the colour fills columns 0 to 15 and the rest is transparent. Columns 2 and 29 lie
    // far from the border, where smoothing could mix the two.
    EXPECT_EQ(first.pixelColor(2, 16), QColor(Qt::red)) << "order kept";
    EXPECT_EQ(second.pixelColor(2, 16), QColor(Qt::blue));
    EXPECT_EQ(first.pixelColor(29, 16).alpha(), 0) << "transparency kept";
}

TEST(HistoryCombo, LoadSaveAndAdd) {
    QTemporaryDir dir;
    const QString iniName = dir.filePath(QStringLiteral("t.ini"));
    // Files holds more entries than the box will take and an empty one among them; Other is there
    // to show that saving leaves foreign sections alone.
    testsupport::WriteBytes(iniName,
                            "[Files]\nHistory0=a #1#\nHistory1=\nHistory2=b\nHistory3=c\nHistory4=d\n"
                            "[Single]\nHistory0=only\n[Other]\nKey=kept\n");
    QComboBox box;
    box.setEditable(true);
    // This is also the limit for the history when a call gives none.
    box.setMaxVisibleItems(3);
    box.addItems({QStringLiteral("x"), QStringLiteral("y")});

    LoadHistory(iniName, QStringLiteral("Missing"), &box, false);
    EXPECT_EQ(box.count(), 2) << "a missing section leaves the items";
    EXPECT_EQ(box.currentIndex(), 0);

    LoadHistory(iniName, QStringLiteral("Files"), &box, true);  // at most the 3 items the box shows
    // The limit counts the keys read, not the items gained: History0 to History2 are read, the
    // empty History1 is skipped, and two items remain. The true flag turns # back into a quotation
    // mark.
    ASSERT_EQ(box.count(), 2);
    EXPECT_EQ(box.itemText(0), QStringLiteral("a \"1\""));
    EXPECT_EQ(box.itemText(1), QStringLiteral("b"));
    EXPECT_TRUE(HasDropDownButton(&box));

    LoadHistory(iniName, QStringLiteral("Single"), &box, false, 10);
    EXPECT_EQ(box.count(), 1);
    EXPECT_FALSE(HasDropDownButton(&box)) << "one item: a plain edit field";
    EXPECT_EQ(box.currentText(), QStringLiteral("only"));

    // New texts go to the front. After "second" and "third" the list is third, second, only.
    // "ONLY" matches "only" without regard to case, so that item moves up in its new spelling and
    // the count stays at 3.
    AddToHistory(&box, QStringLiteral("second"));
    AddToHistory(&box, QStringLiteral("third"));
    AddToHistory(&box, QStringLiteral("ONLY"));
    EXPECT_EQ(box.itemText(0), QStringLiteral("ONLY"));
    EXPECT_EQ(box.count(), 3);
    EXPECT_EQ(box.currentIndex(), 0);
    EXPECT_TRUE(HasDropDownButton(&box));
    // The list becomes fourth, ONLY, third, and "second" drops off the end.
    AddToHistory(&box, QStringLiteral("fourth"));
    EXPECT_EQ(box.count(), 3) << "a full list drops its last item";
    EXPECT_EQ(box.itemText(2), QStringLiteral("third"));

    box.setItemText(1, QStringLiteral("say \"hi\""));
    SaveHistory(iniName, QStringLiteral("Files"), &box, true);
    const IniFile ini(iniName);
    // The section had five keys before. Exactly three may be left, or entries of the longer old
    // list would come back at the next load.
    EXPECT_EQ(
        ini.ReadSection(QStringLiteral("Files")),
        QStringList({QStringLiteral("History0"), QStringLiteral("History1"), QStringLiteral("History2")}));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Files"), QStringLiteral("History1"), QString()),
              QStringLiteral("say #hi#"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("Other"), QStringLiteral("Key"), QString()),
              QStringLiteral("kept"));

    // A list whose drop-down button is left as it is.
    QComboBox fixed;
    // This overload reads from an IniFile already open. With the last argument false the button
    // must stay, though a single item would otherwise hide it.
    LoadHistory(ini, QStringLiteral("Single"), &fixed, false, -1, false);
    EXPECT_TRUE(HasDropDownButton(&fixed));
    AddToHistory(&fixed, QStringLiteral("new"), false);
    EXPECT_EQ(fixed.currentText(), QStringLiteral("new"));
    // Hiding twice and showing once must bring the button back and leave the style sheet empty, so
    // a repeated hide may not pile up text that a single show does not remove.
    SetDropDownButton(&fixed, false);
    SetDropDownButton(&fixed, false);
    SetDropDownButton(&fixed, true);
    EXPECT_TRUE(HasDropDownButton(&fixed));
    EXPECT_TRUE(fixed.styleSheet().isEmpty());
}

// Gives each test a temporary locale tree with two German catalogues, default and dialogs, and
// switches the translation runtime to it for the length of the test.
class TranslateComponentTest : public ::testing::Test {
protected:
    void SetUp() override {
        const QString lc = dir_.filePath(QStringLiteral("locale/de/LC_MESSAGES/"));
        QByteArray po = testsupport::PoHeader();
        // "Ignored" and "DejaVu Sans" have a translation on purpose: if an exclusion stopped
        // working, "Falsch" would appear instead of the text merely staying as it was.
        const char* pairs[][2] = {
            {"Main window", "Hauptfenster"},
            {"&Open", "Ö&ffnen"},
            {"Opens a file", "Öffnet eine Datei"},
            {"Status", "Statuszeile"},
            {"Name:", "Name:"},
            {"Type a name", "Namen eingeben"},
            {"Options", "Optionen"},
            {"First", "Erstes"},
            {"Second", "Zweites"},
            {"Page", "Seite"},
            {"Column", "Spalte"},
            {"&File", "&Datei"},
            {"&Quit", "&Beenden"},
            {"Leave", "Verlassen"},
            {" items", " Einträge"},
            {"Ignored", "Falsch"},
            {"DejaVu Sans", "Falsch"},
            {"Tip of page", "Tipp der Seite"},
        };
        // The texts go into the PO source unescaped, so a quotation mark or a line break in the
        // table would need escaping as PO requires.
        for (const auto& p : pairs) po += QByteArray("msgid \"") + p[0] + "\"\nmsgstr \"" + p[1] + "\"\n\n";
        ASSERT_EQ(testsupport::CompileCatalogue(po, lc + QStringLiteral("default.mo")), QString());
        // Holds only "Options", with another translation than the default catalogue, so a test can
        // see which of the two answered.
        ASSERT_EQ(testsupport::CompileCatalogue(
                      testsupport::PoHeader() + "msgid \"Options\"\nmsgstr \"Einstellungen\"\n",
                      lc + QStringLiteral("dialogs.mo")),
                  QString());
        // Comes last, when both catalogues are in place.
        scope_.emplace(dir_.path(), QStringLiteral("de"));
    }
    // Ends the scope while the folder still exists; dir_ removes its files only when the fixture
    // is destroyed.
    void TearDown() override { scope_.reset(); }
    QTemporaryDir dir_;
    // Optional because the scope can be neither copied nor built before SetUp has made the
    // catalogues; emplace constructs it in place.
    std::optional<testsupport::TTranslationScope> scope_;
};

TEST_F(TranslateComponentTest, EveryVisibleTextOfTheTree) {
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Main window"));
    QMenu* menu = window.menuBar()->addMenu(QStringLiteral("&File"));
    QAction* quit = menu->addAction(QStringLiteral("&Quit"));
    QAction* tipped = menu->addAction(QStringLiteral("&Open"));
    tipped->setToolTip(QStringLiteral("Opens a file"));
    auto* central = new QWidget;
    window.setCentralWidget(central);
    auto* layout = new QVBoxLayout(central);
    auto* open = new QPushButton(QStringLiteral("&Open"));
    open->setToolTip(QStringLiteral("Opens a file"));
    open->setStatusTip(QStringLiteral("Status"));
    auto* label = new QLabel(QStringLiteral("Name:"));
    auto* edit = new QLineEdit(QStringLiteral("Name:"));  // the user's text is no msgid
    edit->setPlaceholderText(QStringLiteral("Type a name"));
    auto* group = new QGroupBox(QStringLiteral("Options"));
    auto* combo = new QComboBox;
    // "Unknown" is in no catalogue and must come through unchanged.
    combo->addItems({QStringLiteral("First"), QStringLiteral("Second"), QStringLiteral("Unknown")});
    auto* list = new QListWidget;
    list->addItems({QStringLiteral("First"), QStringLiteral("Second")});
    auto* tabs = new QTabWidget;
    tabs->addTab(new QWidget, QStringLiteral("Page"));
    tabs->setTabToolTip(0, QStringLiteral("Tip of page"));
    auto* tree = new QTreeWidget;
    tree->setHeaderLabels({QStringLiteral("Column")});
    auto* spin = new QSpinBox;
    spin->setSuffix(QStringLiteral(" items"));
    auto* ignored = new QLabel(QStringLiteral("Ignored"));
    IgnoreObject(ignored);
    // QFontComboBox is a QComboBox, whose items are translated, so the class has to be excluded by
    // name to keep the font names.
    IgnoreClass("QFontComboBox");
    auto* fonts = new QFontComboBox;
    const int dejaVu = fonts->findText(QStringLiteral("DejaVu Sans"));
    // The list names QWidget* as its type because the pointers are of different classes. The
    // layout hands the widgets to central, so the window deletes them.
    for (QWidget* w : std::initializer_list<QWidget*>{open, label, edit, group, combo, list, tabs, tree, spin,
                                                      ignored, fonts})
        layout->addWidget(w);

    TranslateComponent(&window);
    TranslateComponent(&window);  // a second pass changes nothing

    EXPECT_EQ(window.windowTitle(), QStringLiteral("Hauptfenster"));
    EXPECT_EQ(menu->title(), QStringLiteral("&Datei"));
    EXPECT_EQ(quit->text(), QStringLiteral("&Beenden"));
    EXPECT_EQ(quit->toolTip(), QStringLiteral("Beenden"))
        << "a tool tip nobody set follows the translated text";
    EXPECT_EQ(tipped->toolTip(), QStringLiteral("Öffnet eine Datei"));
    EXPECT_EQ(open->text(), QStringLiteral("Ö&ffnen"));
    EXPECT_EQ(open->toolTip(), QStringLiteral("Öffnet eine Datei"));
    EXPECT_EQ(open->statusTip(), QStringLiteral("Statuszeile"));
    EXPECT_EQ(label->text(), QStringLiteral("Name:"));
    EXPECT_EQ(edit->text(), QStringLiteral("Name:"));
    EXPECT_EQ(edit->placeholderText(), QStringLiteral("Namen eingeben"));
    EXPECT_EQ(group->title(), QStringLiteral("Optionen"));
    EXPECT_EQ(combo->itemText(0), QStringLiteral("Erstes"));
    EXPECT_EQ(combo->itemText(1), QStringLiteral("Zweites"));
    EXPECT_EQ(combo->itemText(2), QStringLiteral("Unknown"));
    EXPECT_EQ(list->item(1)->text(), QStringLiteral("Zweites"));
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Seite"));
    EXPECT_EQ(tabs->tabToolTip(0), QStringLiteral("Tipp der Seite"));
    EXPECT_EQ(tree->headerItem()->text(0), QStringLiteral("Spalte"));
    EXPECT_EQ(spin->suffix(), QStringLiteral(" Einträge"));
    EXPECT_EQ(ignored->text(), QStringLiteral("Ignored"));
    // findText gives -1 when the font is not installed; this stops the test before that value is
    // used as an index.
    ASSERT_GE(dejaVu, 0) << "fonts-dejavu-core is needed";
    EXPECT_EQ(fonts->itemText(dejaVu), QStringLiteral("DejaVu Sans")) << "font names are never translated";
}

// "Options" is in both catalogues and takes its text from dialogs; "&Open" is missing there and
// falls back to the default one.
TEST_F(TranslateComponentTest, NamedDomainFirst) {
    QGroupBox group(QStringLiteral("Options"));
    auto* button = new QPushButton(QStringLiteral("&Open"), &group);
    TranslateComponent(&group, QStringLiteral("dialogs"));
    EXPECT_EQ(group.title(), QStringLiteral("Einstellungen"));
    EXPECT_EQ(button->text(), QStringLiteral("Ö&ffnen")) << "the suite's one catalogue serves every domain";
}

// Qt's own texts (standard buttons, file dialogs, edit menus) follow the interface language, and a
// change of language takes the previous catalogue out instead of stacking them.
TEST(QtTranslations, FollowTheInterfaceLanguage) {
    // Builds a new box at each call, so the button takes its text from the translator installed at
    // that moment. The & is removed because the accelerator is not what is compared.
    const auto cancelText = [] {
        QDialogButtonBox box(QDialogButtonBox::Cancel);
        return box.button(QDialogButtonBox::Cancel)->text().remove(u'&');
    };
    ASSERT_TRUE(InstallQtTranslations(QStringLiteral("de")))
        << "Qt's German catalogue is missing (Debian package qt6-translations-l10n)";
    EXPECT_EQ(cancelText(), QStringLiteral("Abbrechen"));
    // A language without a catalogue returns false, yet the German one must be gone, so the button
    // is back to Qt's built-in English.
    EXPECT_FALSE(InstallQtTranslations(QStringLiteral("xx")));
    EXPECT_EQ(cancelText(), QStringLiteral("Cancel"));
    EXPECT_TRUE(InstallQtTranslations(QStringLiteral("de")));
    // English also returns false and also takes the German catalogue out, which leaves no
    // translator behind for the tests that follow.
    EXPECT_FALSE(InstallQtTranslations(QStringLiteral("en")));
    EXPECT_EQ(cancelText(), QStringLiteral("Cancel"));
}
