// SPDX-License-Identifier: MIT
#include "tools/gleaner/GleanerMain.h"

#include "common/CommandIo.h"
#include "common/IniFile.h"
#include "common/InitProg.h"
#include "common/PathUtils.h"
#include "common/StringUtils.h"
#include "common/Translate.h"
#include "common/WmlConsts.h"
#include "common/WmlVersion.h"
#include "common/gui/HistoryCombo.h"
#include "common/gui/ToolControls.h"
#include "common/gui/TranslateComponent.h"
#include "common/gui/WindowPlacement.h"
#include "dialogs/ModalRunner.h"
#include "dialogs/DialogPrompter.h"
#include "dialogs/HelpViewer.h"
#include "dialogs/PathDisplay.h"
#include "dialogs/MsgDialogs.h"
#include "tools/gleaner/GleanerCore.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <exception>

namespace {

// Shows a window that holds two PO catalogues, one to be edited and one to import from, and hands
// both to ImportAndSave when the import button is pressed. The constructor builds the controls and
// then reads file names and histories from the ini file; the catalogues are loaded only after the
// first show event. A file picked with an open button, chosen from a list or typed goes through
// TakeFile, which keeps the name, the catalogue and EdStamp in step. After each load the save
// button is enabled or disabled by whether both catalogues are loaded. Closing the window writes
// names and histories back.
const QString kConfigSection = QStringLiteral("Config");
// In the ini file the edited file goes by Template and the import file by Translation; the two
// plural names below are the sections of their history lists. Renaming one loses what users have
// stored.
const QString kTemplateKey = QStringLiteral("Template");
const QString kTranslationKey = QStringLiteral("Translation");
const QString kTemplatesSection = QStringLiteral("Templates");
const QString kTranslationsSection = QStringLiteral("Translations");
const QString kPoExt = QStringLiteral("po");

// Selected items of the history lists.
const QColor kSkyBlue(0xA6, 0xCA, 0xF0);

// Passes on only the status text of a run; lines and progress are dropped. The label is borrowed,
// so it must outlive the log, which bbSaveClick keeps on its stack.
class TStatusLog : public TCommandLog {
public:
    explicit TStatusLog(QLabel* label) : label_(label) {}
    void Line(const QString&) override {}
    void Status(const QString& text) override { label_->setText(text); }
    void Progress(int, int) override {}

private:
    QLabel* label_;
};

// Draws the items of both history lists through the window's cbDrawItem.
class THistoryItemDelegate : public QStyledItemDelegate {
public:
    // The form is const here and so cannot be given to Qt as the parent; CreateControls sets the
    // parent afterwards.
    explicit THistoryItemDelegate(const TfrmMain* form) : QStyledItemDelegate(nullptr), form_(form) {}
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        form_->cbDrawItem(painter, option, index.data(Qt::DisplayRole).toString());
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // A fixed item height: one line of text, whatever the text.
        return {QStyledItemDelegate::sizeHint(option, index).width(), option.fontMetrics.height() + 2};
    }

private:
    const TfrmMain* form_;
};

// Keeps the trailing delimiter, so applying it twice changes nothing: with "/" as PathDelim,
// "/po/de.po" gives "/po/" and "/po/" gives "/po/" again. SelectImportFile relies on this, as it
// passes a folder to SelectPoFile, which calls FolderOf once more. A name without a delimiter
// gives "".
QString FolderOf(const QString& fileName) {
    const qsizetype delim = fileName.lastIndexOf(PathDelim);
    return delim < 0 ? QString() : fileName.left(delim + 1);
}

QToolButton* MakeOpenButton(QWidget* parent, const QString& name) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(parent->style()->standardIcon(QStyle::SP_DirOpenIcon));
    button->setToolTip(_("Open po file"));
    return button;
}

}  // namespace

// The order matters: FormCreate fills the combo boxes and sets the state of bbSave, so
// CreateControls must have made them.
TfrmMain::TfrmMain(const QStringList& args, QWidget* parent) : QWidget(parent) {
    RunOpenDialog = [](QFileDialog& dialog) {
        // value(0) gives an empty string for an empty selection, which callers treat like a
        // cancelled dialog.
        return RunModal(dialog) == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    };
    CreateControls();
    FormCreate(args);
}

TfrmMain::~TfrmMain() = default;

// Static because main needs the result before there is a window.
QStringList TfrmMain::FileArguments(const QStringList& args) {
    const TStartOptions options =
        ParseStartOptions(args, CfgName(), PrgPath(), SetDirName(QDir::currentPath()));
    QStringList files = args;
    // Removed from the back so that the remaining indexes stay right: with UsedArgs 0 and 2 of
    // three arguments, 2 goes first, then 0, and argument 1 is left. From the front, removing 0
    // would move the last argument to index 1 and make 2 invalid. This needs UsedArgs in ascending
    // order.
    for (qsizetype i = options.UsedArgs.size() - 1; i >= 0; --i) files.removeAt(options.UsedArgs[i]);
    return files;
}

void TfrmMain::CreateControls() {
    setObjectName(QStringLiteral("frmMain"));
    resize(461, 151);

    Label2 = new QLabel(_("po file to be edited:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label5 = new QLabel(_("po file with translations to be imported:"), this);
    Label5->setObjectName(QStringLiteral("Label5"));

    // One delegate serves both lists. setItemDelegate does not take ownership, so the window
    // becomes its parent and deletes it.
    auto* delegate = new THistoryItemDelegate(this);
    delegate->setParent(this);
    cbEdit = new QComboBox(this);
    cbEdit->setObjectName(QStringLiteral("cbEdit"));
    cbEdit->setMaxVisibleItems(10);
    cbTrans = new QComboBox(this);
    cbTrans->setObjectName(QStringLiteral("cbTrans"));
    cbTrans->setMaxVisibleItems(20);
    for (QComboBox* box : {cbEdit, cbTrans}) {
        // A path may be typed or pasted; only Enter takes it, the list is changed by what is taken.
        box->setEditable(true);
        box->setInsertPolicy(QComboBox::NoInsert);
        box->setItemDelegate(delegate);
        // The width follows the minimum of 20 characters set below and not the longest path in the
        // list, so a long path cannot force the window wider.
        box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        box->setMinimumContentsLength(20);
        box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }
    sbEdit = MakeOpenButton(this, QStringLiteral("sbEdit"));
    sbTrans = MakeOpenButton(this, QStringLiteral("sbTrans"));
    Label2->setBuddy(cbEdit);
    Label5->setBuddy(cbTrans);

    laStatus = new QLabel(this);
    laStatus->setObjectName(QStringLiteral("laStatus"));
    // With its width hint ignored, a long status text is cut off instead of widening the window.
    laStatus->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    bbSave = MakeGlyphButton(this, QStringLiteral("bbSave"), QStyle::SP_DialogSaveButton,
                             _("Import translations and save edited file"), _("Import and save"));
    btnHelp = MakeGlyphButton(this, QStringLiteral("btnHelp"), QStyle::SP_MessageBoxQuestion,
                              _("Show program help"));
    bbInfo = MakeGlyphButton(this, QStringLiteral("bbInfo"), QStyle::SP_MessageBoxInformation,
                             _("About the program"));
    bbExit = MakeGlyphButton(this, QStringLiteral("bbExit"), QStyle::SP_DialogCloseButton, _("Quit program"));

    // Shared by both fields, so SelectPoFile sets folder, name, title and filters anew before each
    // run.
    OpenDialog = new QFileDialog(this);
    OpenDialog->setObjectName(QStringLiteral("OpenDialog"));
    OpenDialog->setFileMode(QFileDialog::ExistingFile);
    OpenDialog->setAcceptMode(QFileDialog::AcceptOpen);

    // The lists stretch with the window's width; the buttons keep to the bottom right.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(8, 6, 8, 8);
    grid->setVerticalSpacing(3);
    grid->addWidget(Label2, 0, 0, 1, 2);
    grid->addWidget(cbEdit, 1, 0);
    grid->addWidget(sbEdit, 1, 1);
    grid->addWidget(Label5, 2, 0, 1, 2);
    grid->addWidget(cbTrans, 3, 0);
    grid->addWidget(sbTrans, 3, 1);
    // Row 4 holds no widget: it keeps at least 6 pixels between the lists and the buttons and, by
    // its stretch below, takes all the spare height.
    grid->setRowMinimumHeight(4, 6);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(laStatus, 1, Qt::AlignLeft | Qt::AlignVCenter);
    for (QPushButton* b : {bbSave, btnHelp, bbInfo, bbExit}) bottom->addWidget(b, 0, Qt::AlignBottom);
    grid->addLayout(bottom, 5, 0, 1, 2);
    grid->setRowStretch(4, 1);

    // The activated signal comes from the user's choice only, so the setCurrentIndex in TakeFile
    // does not call these slots again.
    connect(cbEdit, &QComboBox::activated, this, &TfrmMain::cbEditCloseUp);
    connect(cbTrans, &QComboBox::activated, this, &TfrmMain::cbTransCloseUp);
    // lineEdit() is null for a box that is not editable, so setEditable(true) must have come
    // before this.
    for (QComboBox* box : {cbEdit, cbTrans})
        connect(box->lineEdit(), &QLineEdit::returnPressed, this, [this, box] { TypedFile(box); });
    connect(sbEdit, &QToolButton::clicked, this, &TfrmMain::sbEditClick);
    connect(sbTrans, &QToolButton::clicked, this, &TfrmMain::sbTransClick);
    connect(bbSave, &QPushButton::clicked, this, &TfrmMain::bbSaveClick);
    connect(btnHelp, &QPushButton::clicked, this, &TfrmMain::btnHelpClick);
    connect(bbInfo, &QPushButton::clicked, this, &TfrmMain::bbInfoClick);
    connect(bbExit, &QPushButton::clicked, this, &TfrmMain::bbExitClick);
}

// Several steps feed later ones: the display name is read back for InitVersion, ProgVersName
// becomes the window title, and AppPath must be set before IniName is built from it.
void TfrmMain::FormCreate(const QStringList& args) {
    TranslateComponent(this);
    QGuiApplication::setApplicationDisplayName(_("Import translations from po file"));
    InitPaths(AppPath, UserPath, ProgPath, true);
    InitVersion(QGuiApplication::applicationDisplayName(), QStringLiteral(" - Vers. 3.1"),
                QStringLiteral(WM_COPYRIGHT), 3, ProgVersName, ProgVersDate);
    setWindowTitle(ProgVersName);
    if (const QScreen* screen = this->screen())
        ScaleButtonGlyphs(this, 96, int(screen->logicalDotsPerInch()));
    IniName = MakeFileName(AppPath, PrgName(), kIniExt);

    // A file from the command line wins over the stored one. It is made absolute because FormClose
    // stores it and the next start may have another current folder: "de.po" given in /work/po
    // becomes "/work/po/de.po".
    if (!args.isEmpty()) EdFile = QDir::cleanPath(QDir::current().absoluteFilePath(args.first()));
    const IniFile ini(IniName);
    if (EdFile.isEmpty()) EdFile = ini.ReadString(kConfigSection, kTemplateKey, QString());
    ImportFile = ini.ReadString(kConfigSection, kTranslationKey, QString());
    LoadHistory(ini, kTemplatesSection, cbEdit, false, -1, false);
    LoadHistory(ini, kTranslationsSection, cbTrans, false, -1, false);

    // Both catalogues exist from here on, so the slots dereference them without a test; their
    // files are read in FormShow.
    EdList = std::make_unique<TPoEntryList>();
    ImportList = std::make_unique<TPoEntryList>();
    UpdateSaveButton();
}

void TfrmMain::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Show events come again when the window was hidden or minimised; the files are loaded for the
    // first one only.
    if (shown_) return;
    shown_ = true;
    // Once the window is on the screen: a question about last time's files belongs to it.
    QMetaObject::invokeMethod(this, &TfrmMain::FormShow, Qt::QueuedConnection);
}

// Loads the files named by the command line or the last run and asks for one whose name is not an
// existing file. A cancelled dialog leaves the name as it was and the catalogue unloaded, so
// bbSave stays disabled until a later choice succeeds.
void TfrmMain::FormShow() {
    bool edLoaded = false;
    if (QFileInfo(EdFile).isFile())
        edLoaded = LoadPoFile(EdFile, *EdList);
    else if (const QString chosen = SelectEditFile(); !chosen.isEmpty())
        edLoaded = TakeFile(EdFile, chosen, *EdList, cbEdit);
    // Without the edited file an import file is of no use: it is neither loaded nor asked for.
    if (edLoaded) {
        if (QFileInfo(ImportFile).isFile())
            LoadPoFile(ImportFile, *ImportList);
        else if (const QString chosen = SelectImportFile(); !chosen.isEmpty())
            TakeFile(ImportFile, chosen, *ImportList, cbTrans);
    }
    laStatus->clear();
    AddToHistory(cbEdit, EdFile, false);
    AddToHistory(cbTrans, ImportFile, false);
    UpdateSaveButton();
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    FormClose();
    QWidget::closeEvent(event);
}

void TfrmMain::FormClose() {
    // Qt does not support exceptions that leave an event handler, and this runs inside closeEvent.
    // A failure is shown and the window closes all the same.
    try {
        IniFile ini(IniName);
        ini.WriteString(kConfigSection, kTemplateKey, EdFile);
        ini.WriteString(kConfigSection, kTranslationKey, ImportFile);
        SaveHistory(ini, kTemplatesSection, cbEdit, false);
        SaveHistory(ini, kTranslationsSection, cbTrans, false);
        ini.UpdateFile();
    } catch (const std::exception& e) {
        ErrorDialog(QString::fromUtf8(e.what()));
    }
}

bool TfrmMain::LoadPoFile(const QString& fileName, TPoEntryList& list) {
    TDialogPrompter ask;
    // Only the edited file is ever written back, so only its version is recorded; the address of
    // the list tells which of the two is being loaded.
    const bool ok = ::LoadPoFile(fileName, list, ask, &list == EdList.get() ? &EdStamp : nullptr);
    laStatus->clear();
    UpdateSaveButton();
    return ok;
}

// Current is EdFile or ImportFile itself and is changed through the reference. The history is left
// to the callers; here the box is only set back after a missing file: with Current "/po/de.po" and
// a missing "/po/fr.po", Current stays as it was, the two names differ, and the box selects
// "/po/de.po" again.
bool TfrmMain::TakeFile(QString& current, const QString& chosen, TPoEntryList& list, QComboBox* box) {
    TDialogPrompter ask;
    const bool ok = ChangePoFile(current, chosen, list, ask, &list == EdList.get() ? &EdStamp : nullptr);
    laStatus->clear();
    UpdateSaveButton();
    // A missing file was not taken: the list shows the file the catalogue still belongs to.
    if (current != chosen) {
        // MatchFixedString alone ignores case; the added flag keeps names apart that differ only
        // in case.
        const int index = box->findText(current, Qt::MatchFixedString | Qt::MatchCaseSensitive);
        if (index >= 0) box->setCurrentIndex(index);
    }
    return ok;
}

QString TfrmMain::SelectPoFile(const QString& current, const QString& title) {
    OpenDialog->setDirectory(GetExistingParentDir(FolderOf(current), UserPath));
    // The name the dialog shows is its own from the last use (the other field's file) unless set.
    OpenDialog->selectFile(QFileInfo(current).isFile() ? QFileInfo(current).fileName() : QString());
    OpenDialog->setWindowTitle(title);
    // With the extension filled in, the text reads "po files|*.po|all|*.*" before DialogFilters
    // makes the filter list of it.
    OpenDialog->setNameFilters(DialogFilters(SafeFormat(_("po files|*.%s|all|*.*"), {kPoExt})));
    return RunOpenDialog(*OpenDialog);
}

// Gives "" after a cancel, which is no file and so never enters the history. An existing file is
// added here because TakeFile adds nothing.
QString TfrmMain::SelectEditFile() {
    const QString chosen = SelectPoFile(EdFile, _("Select po file to be edited"));
    if (QFileInfo(chosen).isFile()) AddToHistory(cbEdit, chosen, false);
    return chosen;
}

QString TfrmMain::SelectImportFile() {
    // Without an import file yet, the dialog starts in the edited file's folder, with no name.
    const QString chosen = SelectPoFile(ImportFile.isEmpty() ? FolderOf(EdFile) : ImportFile,
                                        _("Select po file from where to import"));
    if (QFileInfo(chosen).isFile()) AddToHistory(cbTrans, chosen, false);
    return chosen;
}

// A failed load can leave a catalogue not loaded, so LoadPoFile and TakeFile call this whatever
// the result. bbSaveClick relies on it and does not test the catalogues itself.
void TfrmMain::UpdateSaveButton() {
    bbSave->setEnabled(EdList && ImportList && EdList->Loaded() && ImportList->Loaded());
}

void TfrmMain::sbEditClick() {
    if (const QString chosen = SelectEditFile(); !chosen.isEmpty()) TakeFile(EdFile, chosen, *EdList, cbEdit);
}

void TfrmMain::sbTransClick() {
    if (const QString chosen = SelectImportFile(); !chosen.isEmpty())
        TakeFile(ImportFile, chosen, *ImportList, cbTrans);
}

// Choosing the entry that is already current loads it again from disk, unlike Enter on an
// unchanged name in TypedFile.
void TfrmMain::cbEditCloseUp(int index) {
    if (index >= 0) TakeFile(EdFile, cbEdit->itemText(index), *EdList, cbEdit);
}

void TfrmMain::cbTransCloseUp(int index) {
    if (index >= 0) TakeFile(ImportFile, cbTrans->itemText(index), *ImportList, cbTrans);
}

void TfrmMain::TypedFile(QComboBox* box) {
    const QString typed = box->currentText().trimmed();
    if (typed.isEmpty()) return;
    // Compared and stored as a clean absolute path: "../de.po" typed with /work/po/new as the
    // current folder becomes "/work/po/de.po", and is recognised if that is the file in use.
    const QString file = QDir::cleanPath(QDir::current().absoluteFilePath(typed));
    const bool edit = box == cbEdit;
    if (file == (edit ? EdFile : ImportFile)) return;
    // Taken only when it is there: the list holds files that were read.
    if (TakeFile(edit ? EdFile : ImportFile, file, edit ? *EdList : *ImportList, box) && QFileInfo(file).isFile())
        AddToHistory(box, file, false);
    // Shows the name now in force, the new one once it was taken or the earlier one if the file
    // was missing. It also replaces a relative name by its full path.
    box->setEditText(edit ? EdFile : ImportFile);
}

void TfrmMain::bbSaveClick() {
    // The result of an earlier import must not stand beside this one's error.
    laStatus->clear();
    TStatusLog log(laStatus);
    TDialogPrompter ask;
    // EdStamp goes in as the version that was read and comes back as the version written. Without
    // that update the next import would take this save for a change made by someone else and
    // refuse to replace the file.
    ImportAndSave(*EdList, *ImportList, EdFile, log, ask, &EdStamp);
}

void TfrmMain::btnHelpClick() {
    ShowHelp(kHelpTopicImport);
}

void TfrmMain::bbInfoClick() {
    ShowAboutBox(AboutText(ProgVersName, ProgVersDate, QStringLiteral(WM_COPYRIGHT), QStringLiteral("\r"),
                           QStringLiteral("\r\n")),
                 bbInfo);
}

void TfrmMain::bbExitClick() {
    // Goes through closeEvent, so names and histories are saved as with the window's own close
    // button.
    close();
}

// Paints the whole item itself, background included, without calling the base delegate.
void TfrmMain::cbDrawItem(QPainter* painter, const QStyleOptionViewItem& option, const QString& text) const {
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    // The view uses one painter for all its items, so pen and font must not carry over to the
    // next.
    painter->save();
    painter->fillRect(option.rect, selected ? QBrush(kSkyBlue) : option.palette.base());
    if (option.state.testFlag(QStyle::State_HasFocus)) {
        QStyleOptionFocusRect focus;
        // Copies only the common part, such as rectangle, state and palette; the option keeps its
        // own type, by which the style recognises a focus rectangle.
        focus.QStyleOption::operator=(option);
        focus.backgroundColor = selected ? kSkyBlue : option.palette.color(QPalette::Base);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, option.widget);
    }
    painter->setPen(Qt::black);
    painter->setFont(option.font);
    // The space in front serves as a left margin.
    painter->drawText(option.rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, u' ' + text);
    painter->restore();
}
