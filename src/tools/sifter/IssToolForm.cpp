// SPDX-License-Identifier: MIT
#include "tools/sifter/IssToolForm.h"

#include "common/IniFile.h"
#include "common/InitProg.h"
#include "common/PathUtils.h"
#include "common/Translate.h"
#include "common/WmlConsts.h"
#include "common/WmlVersion.h"
#include "common/gui/HistoryCombo.h"
#include "common/gui/ToolControls.h"
#include "common/gui/TranslateComponent.h"
#include "common/gui/WindowPlacement.h"
#include "dialogs/ModalRunner.h"
#include "dialogs/HelpViewer.h"
#include "dialogs/PathDisplay.h"
#include "tools/sifter/IssTools.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <exception>

namespace {

// Builds the window for working on an installer script, with input file, language prefix, output
// name, run button and status bar, and offers the steps a tool needs around it. InitWindow must
// come first, because ReadWindowSettings and WriteWindowSettings use the IniName it sets. The
// first show event runs FormShow and closing runs FormClose. CreateControls connects only the
// help, info and exit buttons. The combo boxes carry the histories, which are read from the ini
// file and written back to it.
const QString kConfigSection = QStringLiteral("Config");
const QString kLanguagesSection = QStringLiteral("Languages");

QToolButton* MakeToolButton(QWidget* parent, const QString& name, QStyle::StandardPixmap glyph,
                            const QString& hint) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(parent->style()->standardIcon(glyph));
    button->setToolTip(hint);
    return button;
}

// With NoInsert, Enter on a typed text adds no entry; the lists are filled through LoadHistory and
// AddToHistory.
QComboBox* MakeHistoryBox(QWidget* parent, const QString& name) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMaxVisibleItems(8);
    return box;
}

}  // namespace

// Only builds the controls; title, version and paths are set by InitWindow.
TIssToolForm::TIssToolForm(const TTexts& texts, QWidget* parent) : QWidget(parent), texts_(texts) {
    RunOpenDialog = [](QFileDialog& dialog) {
        // An empty selection gives "" here, the same as a cancelled dialog.
        return RunModal(dialog) == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    };
    CreateControls(texts);
}

void TIssToolForm::CreateControls(const TTexts& texts) {
    setObjectName(QStringLiteral("frmMain"));
    resize(511, 196);

    laTitle = new QLabel(texts.Title, this);
    laTitle->setObjectName(QStringLiteral("laTitle"));
    // A copy of the label's own font, so that family and size stay and only the weight changes.
    QFont bold = laTitle->font();
    bold.setBold(true);
    laTitle->setFont(bold);
    laTitle->setAlignment(Qt::AlignCenter);

    Label2 = new QLabel(texts.FileLabel, this);
    Label2->setObjectName(QStringLiteral("Label2"));
    edFile = MakeHistoryBox(this, QStringLiteral("edFile"));
    edFile->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    edFile->setMinimumContentsLength(30);
    // Sized by the 30 characters set above, not by the longest path, so the history cannot widen
    // the window.
    edFile->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    bbFile = MakeToolButton(this, QStringLiteral("bbFile"), QStyle::SP_DirOpenIcon, texts.FileHint);
    Label2->setBuddy(edFile);

    Label1 = new QLabel(_("Language prefix"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    edLanguage = MakeHistoryBox(this, QStringLiteral("edLanguage"));
    edLanguage->setMinimumContentsLength(4);
    edLanguage->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    Label1->setBuddy(edLanguage);

    laOutName = new QLabel(_("Output file:"), this);
    laOutName->setObjectName(QStringLiteral("laOutName"));
    edOutName = new QLineEdit(this);
    edOutName->setObjectName(QStringLiteral("edOutName"));
    laOutName->setBuddy(edOutName);
    bbCopyName = MakeToolButton(this, QStringLiteral("bbCopyName"), QStyle::SP_FileIcon, QString());

    bbRun = MakeGlyphButton(this, QStringLiteral("bbRun"), QStyle::SP_DialogApplyButton, texts.RunHint,
                            texts.RunCaption);
    btnHelp = MakeGlyphButton(this, QStringLiteral("btnHelp"), QStyle::SP_MessageBoxQuestion,
                              _("Show program help"));
    bbInfo = MakeGlyphButton(this, QStringLiteral("bbInfo"), QStyle::SP_MessageBoxInformation,
                             _("About the program"));
    bbExit = MakeGlyphButton(this, QStringLiteral("bbExit"), QStyle::SP_DialogCloseButton, _("Quit program"));

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    laStatus = new QLabel(StatusBar);
    laStatus->setObjectName(QStringLiteral("laStatus"));
    laStatus->setWordWrap(true);
    // A label in the bar can wrap its text and let the user select it for copying, which the bar's
    // own messages cannot.
    laStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);
    StatusBar->addWidget(laStatus, 1);

    OpenDialog = new QFileDialog(this);
    OpenDialog->setObjectName(QStringLiteral("OpenDialog"));
    OpenDialog->setFileMode(QFileDialog::ExistingFile);
    OpenDialog->setAcceptMode(QFileDialog::AcceptOpen);

    // The file list stretches with the window; prefix and output name share the row below it.
    auto* grid = grid_ = new QGridLayout;
    grid->setContentsMargins(8, 6, 8, 4);
    grid->setVerticalSpacing(3);
    grid->setHorizontalSpacing(10);
    grid->addWidget(laTitle, 0, 0, 1, 4);
    grid->addWidget(Label2, 1, 0, 1, 4);
    grid->addWidget(edFile, 2, 0, 1, 3);
    grid->addWidget(bbFile, 2, 3);
    grid->addWidget(Label1, 3, 0);
    grid->addWidget(laOutName, 3, 1, 1, 3);
    grid->addWidget(edLanguage, 4, 0);
    grid->addWidget(edOutName, 4, 1, 1, 2);
    grid->addWidget(bbCopyName, 4, 3);
    // Spare width goes to column 1, which edFile and edOutName both span; the language box in
    // column 0 does not stretch.
    grid->setColumnStretch(1, 1);
    // Row 5 is empty at first. It keeps the buttons at the bottom by taking the spare height, and
    // it is the place where AddOutputOption puts its widget.
    grid->setRowMinimumHeight(5, 8);
    grid->setRowStretch(5, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(bbRun);
    buttons->addStretch(1);
    for (QPushButton* b : {btnHelp, bbInfo, bbExit}) buttons->addWidget(b);
    grid->addLayout(buttons, 6, 0, 1, 4);

    auto* outer = new QVBoxLayout(this);
    // No outer margin, so that the status bar reaches the window's edges; the grid brings its own
    // margins.
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(2);
    outer->addLayout(grid, 1);
    outer->addWidget(StatusBar);

    connect(btnHelp, &QPushButton::clicked, this, &TIssToolForm::btnHelpClick);
    connect(bbInfo, &QPushButton::clicked, this, &TIssToolForm::bbInfoClick);
    connect(bbExit, &QPushButton::clicked, this, &TIssToolForm::bbExitClick);
}

// Call it after construction, when the controls to be translated exist. InitPaths has to run
// before IniName is built from AppPath, and InitVersion before its name becomes the title.
void TIssToolForm::InitWindow(const QString& programTitle) {
    TranslateComponent(this);
    QGuiApplication::setApplicationDisplayName(programTitle);
    InitPaths(AppPath, UserPath, ProgPath, true);
    InitVersion(programTitle, QStringLiteral(" - Vers. 3.1"), QStringLiteral(WM_COPYRIGHT), 3, ProgVersName,
                ProgVersDate);
    setWindowTitle(ProgVersName);
    if (const QScreen* screen = this->screen())
        ScaleButtonGlyphs(this, 96, int(screen->logicalDotsPerInch()));
    IniName = MakeFileName(AppPath, PrgName(), kIniExt);
}

// Gives back the opened ini file so that the caller can read further values from it.
IniFile TIssToolForm::ReadWindowSettings(const QString& filesSection) {
    IniFile ini(IniName);
    const QString left = QStringLiteral("Left"), top = QStringLiteral("Top");
    // Stays empty unless both coordinates are stored: Left = 100 without Top counts as no
    // position, rather than as the point (100, 0).
    std::optional<QPoint> stored;
    if (ini.ValueExists(kConfigSection, left) && ini.ValueExists(kConfigSection, top))
        stored = QPoint(ini.ReadInteger(kConfigSection, left, 0), ini.ReadInteger(kConfigSection, top, 0));
    // Where it was left, else in the middle of the screen; whole on the screen either way.
    PlaceWindow(this, stored);
    LoadHistory(ini, filesSection, edFile, false);
    LoadHistory(ini, kLanguagesSection, edLanguage, false);
    return ini;
}

void TIssToolForm::ShowStartValues(const QString& file, const QString& langId, const QString& outName) {
    AddToHistory(edFile, file);
    AddToHistory(edLanguage, langId);
    // Sets the field to exactly this prefix, even an empty one, whatever entry the history call
    // above has selected.
    edLanguage->setEditText(langId);
    edOutName->setText(outName);
}

void TIssToolForm::WriteWindowSettings(const QString& filesSection, const QString& lastFile,
                                       const QString& lastLanguage, const std::function<void(IniFile&)>& writeOwn) {
    // A file that cannot be written is reported here, and the exception does not reach the caller.
    try {
        IniFile ini(IniName);
        // ReadWindowSettings reads these two back as QPoint(Left, Top), so x() must stay with Left
        // and y() with Top.
        ini.WriteInteger(kConfigSection, QStringLiteral("Top"), y());
        ini.WriteInteger(kConfigSection, QStringLiteral("Left"), x());
        ini.WriteString(kConfigSection, kLastFileKey, lastFile);
        ini.WriteString(kConfigSection, kLastLanguageKey, lastLanguage);
        SaveHistory(ini, filesSection, edFile, false);
        SaveHistory(ini, kLanguagesSection, edLanguage, false);
        // An empty function would throw when called, hence the test. It runs before UpdateFile so
        // that the tool's own values go out with the rest.
        if (writeOwn) writeOwn(ini);
        ini.UpdateFile();
    } catch (const std::exception& e) {
        ErrorDialog(QString::fromUtf8(e.what()));
    }
}

QString TIssToolForm::RunSelectDialog(const QString& current, const QString& title, const QString& filter,
                                      const QString& defaultSuffix) {
    const qsizetype delim = current.lastIndexOf(PathDelim);
    // A name without a folder starts in UserPath. Otherwise the folder is cut before the last
    // delimiter, "/in/setup.iss" giving "/in" where "/" is PathDelim, and UserPath is the
    // fallback.
    OpenDialog->setDirectory(
        current.isEmpty() || delim < 0 ? UserPath : GetExistingParentDir(current.left(delim), UserPath));
    // The dialog is kept between calls and would still show the name from its last use; title,
    // suffix and filters are set each time for the same reason.
    OpenDialog->selectFile(QString());
    OpenDialog->setWindowTitle(title);
    OpenDialog->setDefaultSuffix(defaultSuffix);
    OpenDialog->setNameFilters(DialogFilters(filter));
    return RunOpenDialog(*OpenDialog);
}

QString TIssToolForm::ShownFile() const {
    // Takes the text in the field, which may be typed and not in the list, without outer spaces
    // and expanded to a full name.
    return ExpandFileName(edFile->currentText().trimmed());
}

void TIssToolForm::ShowStatus(const QString& text) {
    laStatus->setText(text);
    // The tooltip repeats the text for when the label is too small to show all of it.
    laStatus->setToolTip(text);
}

void TIssToolForm::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shown_) return;
    // Set before FormShow, so that another show event raised while it runs cannot start it a
    // second time.
    shown_ = true;
    FormShow();
}

void TIssToolForm::closeEvent(QCloseEvent* event) {
    // Qt hides the window only after this handler has returned, so FormClose still finds it in
    // place, with its position and texts.
    FormClose();
    CloseHelp();
    QWidget::closeEvent(event);
}

void TIssToolForm::btnHelpClick() {
    ShowHelp(kHelpTopicIssTrans);
}

void TIssToolForm::bbInfoClick() {
    ShowAboutBox(AboutText(ProgVersName, ProgVersDate, QStringLiteral(WM_COPYRIGHT), QStringLiteral("\r"),
                           QStringLiteral("\r")),
                 bbInfo);
}

void TIssToolForm::bbExitClick() {
    // Ends through closeEvent, so FormClose runs for this button too.
    close();
}

// Puts the option under the output name, in columns 1 to 3 of the spare row, and the layout makes
// it a child of the window. AlignTop keeps it there when the row grows. There is one cell only: a
// second option would lie on top of the first.
void TIssToolForm::AddOutputOption(QWidget* option) {
    grid_->addWidget(option, 5, 1, 1, 3, Qt::AlignTop);
}
