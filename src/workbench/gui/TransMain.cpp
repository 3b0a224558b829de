// SPDX-License-Identifier: MIT
#include "workbench/gui/TransMain.h"

#include "common/History.h"
#include "common/IniFile.h"
#include "common/InitProg.h"
#include "common/PathUtils.h"
#include "common/StringUtils.h"
#include "common/Translate.h"
#include "common/WmlConsts.h"
#include "common/WmlVersion.h"
#include "common/gui/HistoryCombo.h"
#include "common/gui/TranslateComponent.h"
#include "common/gui/WindowPlacement.h"
#include "dialogs/ModalRunner.h"
#include "dialogs/EditHistListDlg.h"
#include "dialogs/FileListDlg.h"
#include "dialogs/HelpViewer.h"
#include "dialogs/ListSelectDlg.h"
#include "dialogs/MsgDialogs.h"
#include "dialogs/ShellDirDlg.h"
#include "extract/XGetText.h"
#include "platform/ExecuteApp.h"
#include "platform/Folders.h"
#include "workbench/ExtractConfig.h"
#include "workbench/gui/PoStatDlg.h"
#include "workbench/ProgramSettings.h"
#include "workbench/ScanChoice.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <QThread>
#include <algorithm>
#include <QThreadPool>
#include <QTimer>
#include <QToolButton>
#include <exception>

namespace {

// Drives the workbench's main window: it wires the controls, restores and saves the program-wide
// settings, opens a project and decides which commands may be used. The constructor creates the
// controls, connects them and then fills them, in that order, because each step uses what the one
// before has made. Choosing the project waits for the first show event. Button states are derived
// in UpdateCommandButtons from run_, projectDir_, the single-directory choice and the language
// selection, so a change to one of these calls for a new update. Closing is put off while run_ or
// editWaits_ reports work under way.
const QString kDirectoriesSection = QStringLiteral("Directories");
const QString kFilesSection = QStringLiteral("Files");

// The folder dialog of the exclusion picker lets the user pick several folders at once.
QStringList RunMultiFolderDialog(QFileDialog& dialog) {
    // Qt's own file dialog holds a list view and a tree view; both are switched, so picking
    // several folders works in either layout.
    for (QAbstractItemView* view : dialog.findChildren<QAbstractItemView*>())
        view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    return RunModal(dialog) == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
}

}  // namespace

TfrmTransMain::TfrmTransMain(QWidget* parent) : QWidget(parent) {
    // Held as a replaceable function, like the two other choosers below. A cancelled dialog gives
    // an empty string, which the callers take as "nothing chosen".
    SelectDirectory = [this](const QString& title, const QString& start, const QString& home) {
        QString dir = start;
        return ShellDirDialog->Execute(title, false, false, false, home, dir) ? dir : QString();
    };
    RunFolderDialog = RunMultiFolderDialog;
    // Owned by the window. The limit set below cannot fall under one: eight cores give seven
    // threads, and a single core gives max(1, 0), which is one.
    statusReads_ = new QThreadPool(this);
    // A catalogue of many megabytes takes a while to read: the files are read side by side, on all
    // cores but one, which stays for the window.
    statusReads_->setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
    // Has to exist before ConnectControls runs, which connects to its signal.
    statusWatch_ = new QFileSystemWatcher(this);
    SelectTextEditor = [this](const QString& start) {
        return SelectProgramFile(this, _("Select text editor"), start);
    };
    CreateControls();
    ConnectControls();
    FormCreate();
}

TfrmTransMain::~TfrmTransMain() {
    // The controls are still alive here, because Qt deletes child widgets only in the base class
    // destructor that runs afterwards. FormDestroy depends on that when it reads them.
    FormDestroy();
}

void TfrmTransMain::ConnectControls() {
    connect(btProjDir, &QToolButton::clicked, this, &TfrmTransMain::btProjDirClick);
    connect(cbProjDir, &QComboBox::activated, this, &TfrmTransMain::cbProjDirCloseUp);
    connect(cbProjDir->lineEdit(), &QLineEdit::returnPressed, this, [this] { TakeTypedProject(); });
    // The combo box and the line edit inside it are separate widgets with separate signals, so
    // each gets its own connection and maps the position from its own coordinates.
    connect(cbProjDir, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { pmDirectorytList->popup(cbProjDir->mapToGlobal(pos)); });
    connect(cbProjDir->lineEdit(), &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { pmDirectorytList->popup(cbProjDir->lineEdit()->mapToGlobal(pos)); });
    // Without this policy the line edit would show its standard menu and not send the signal
    // connected above.
    cbProjDir->lineEdit()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(pmiEdit, &QAction::triggered, this, &TfrmTransMain::pmiEditClick);
    connect(pmiClear, &QAction::triggered, this, &TfrmTransMain::pmiClearClick);
    // The signal comes when the button is switched on and when it is switched off, so this one
    // connection serves both pages.
    connect(rbMask, &QRadioButton::toggled, this,
            [this] { pcMode->setCurrentIndex(rbMask->isChecked() ? 0 : 1); });
    connect(cbRecurse, &QCheckBox::toggled, ExcludeDirs, &QLineEdit::setEnabled);
    connect(rbOther, &QRadioButton::toggled, OutputName, &QLineEdit::setEnabled);
    connect(btDefMask, &QToolButton::clicked, this, &TfrmTransMain::btDefMaskClick);
    connect(btnNew, &QPushButton::clicked, this, &TfrmTransMain::btnNewClick);
    connect(btnEdit, &QPushButton::clicked, this, &TfrmTransMain::btnEditClick);
    connect(bbExclude, &QToolButton::clicked, this, &TfrmTransMain::bbExcludeClick);
    connect(btCopyDir, &QToolButton::clicked, this, &TfrmTransMain::btCopyDirClick);
    connect(rbSingle, &QRadioButton::toggled, this, &TfrmTransMain::rbSingleClick);
    connect(btnClipBoard, &QToolButton::clicked, this, &TfrmTransMain::btnClipBoardClick);
    connect(btnHelp, &QToolButton::clicked, this, &TfrmTransMain::btnHelpClick);
    connect(btnManual, &QToolButton::clicked, this, &TfrmTransMain::btnManualClick);
    connect(btnInfo, &QToolButton::clicked, this, &TfrmTransMain::btnInfoClick);
    connect(EndeBtn, &QToolButton::clicked, this, &TfrmTransMain::EndeBtnClick);
    connect(btExtract, &QPushButton::clicked, this, &TfrmTransMain::btExtractClick);
    connect(btAssemble, &QPushButton::clicked, this, &TfrmTransMain::btAssembleClick);
    connect(btMerge, &QPushButton::clicked, this, &TfrmTransMain::btMergeClick);
    connect(btCopy, &QPushButton::clicked, this, &TfrmTransMain::btCopyClick);
    connect(statusWatch_, &QFileSystemWatcher::fileChanged, this, [this](const QString& path) {
        // The search goes on after a match, so that each entry whose file has this path is read
        // again.
        for (int i = 0; i < LangModel->Count(); ++i)
            if (EditTargetOf(i).File == path) ReadLanguageStatus(i);
    });
    // Selection and current row can change independently of each other, so both signals lead to
    // the same handler. The connections belong to the present selection model: giving lbLang
    // another model would replace it and lose them.
    connect(lbLang->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TfrmTransMain::lbLangClick);
    connect(lbLang->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TfrmTransMain::lbLangClick);
    connect(bbAdd, &QPushButton::clicked, this, &TfrmTransMain::bbAddClick);
    // Enter in the box of available languages adds the language it shows, as the button does. The
    // box signals one key press twice once its text changes: the press is taken once, after it.
    connect(cbLanguage->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        if (addOnEnter_) return;
        addOnEnter_ = true;
        QTimer::singleShot(0, this, [this] {
            addOnEnter_ = false;
            bbAddClick();
        });
    });
    connect(bbRem, &QToolButton::clicked, this, &TfrmTransMain::bbRemClick);
    connect(bbUp, &QToolButton::clicked, this, &TfrmTransMain::bbUpClick);
    connect(bbDown, &QToolButton::clicked, this, &TfrmTransMain::bbDownClick);
    connect(btSelAll, &QPushButton::clicked, this, &TfrmTransMain::btSelAllClick);
    connect(btSelNone, &QPushButton::clicked, this, &TfrmTransMain::btSelNoneClick);
    connect(bbImport, &QToolButton::clicked, this, &TfrmTransMain::bbImportClick);
    connect(btUpdate, &QToolButton::clicked, this, &TfrmTransMain::btUpdateClick);
    // clicked, not toggled: only the user's change of a box changes an entry, never the display
    // of another entry's options.
    connect(cbMergeAutoComments, &QCheckBox::clicked, this,
            [this](bool on) { MergeOptionClick(lwAutoComments, on); });
    connect(cbMergeHistory, &QCheckBox::clicked, this, [this](bool on) { MergeOptionClick(lwHistory, on); });
    connect(cbBackup, &QCheckBox::clicked, this, [this](bool on) { MergeOptionClick(lwBackup, on); });
    connect(sbSetAllBu, &QToolButton::clicked, this, &TfrmTransMain::sbSetAllBuClick);
    // Unlike the option boxes above, this one also reacts when the program changes the box.
    connect(cbPoEdit, &QCheckBox::toggled, this, &TfrmTransMain::cbPoEditClick);
    connect(btStatus, &QToolButton::clicked, this, &TfrmTransMain::btStatusClick);
    connect(btPoEdit, &QPushButton::clicked, this, &TfrmTransMain::btPoEditClick);
    connect(lbLang, &QListView::doubleClicked, this, &TfrmTransMain::btPoEditClick);
    connect(btEditIgnore, &QPushButton::clicked, this, &TfrmTransMain::btEditIgnoreClick);
}

void TfrmTransMain::FormCreate() {
    TranslateComponent(this);
    QGuiApplication::setApplicationDisplayName(_("Wordmill translation workbench"));
    // AppPath and UserPath are set here. The ini name below is built from AppPath, so this call
    // has to come first.
    InitPaths(AppPath, UserPath, ProgPath, true);
    InitVersion(QGuiApplication::applicationDisplayName(), QStringLiteral("3.3"),
                QStringLiteral(WM_COPYRIGHT), 3, ProgVersName, ProgVersDate);
    setWindowTitle(ProgVersName);

    // A window must not hang on a tool: xgettext and msgfmt run under a limit scaled by their input.
    platform::SetConsoleAppTimeLimit(true);
    LanguageNames = LoadLanguageNames(platform::DataFolders(), UiLanguage());
    cbLanguage->addItems(LanguageNames);

    IniName = MakeFileName(AppPath, PrgName(), kIniExt);
    const IniFile ini(IniName);
    // The stored language is an index into LanguageNames, so the list is loaded beforehand. The
    // box is brought in line with the list before the index is applied to it.
    const TProgramSettings settings = LoadProgramSettings(ini, LanguageNames);
    SyncLanguageBox();
    edLangSubDir->setText(settings.LanguageDir);
    // An empty list has no item to select, and -1 leaves the box without a current one.
    cbLanguage->setCurrentIndex(LanguageNames.isEmpty() ? -1 : settings.LanguageIndex);
    LastDir = settings.LastDir;
    TextEditor = settings.Editor;
    // The size is set before the place, so that PlaceWindow works with the final size. A stored
    // place counts only when both coordinates are zero or more: Left 100 with Top -1 gives none.
    resize(settings.Width, settings.Height);
    PlaceWindow(this, settings.Left >= 0 && settings.Top >= 0 ? std::optional<QPoint>({settings.Left, settings.Top})
                                                              : std::nullopt);
    LoadHistory(ini, kDirectoriesSection, cbProjDir, false);
    LoadHistory(ini, kFilesSection, cbFiles, false);

    if (const QScreen* screen = this->screen())
        ScaleButtonGlyphs(this, 96, int(screen->logicalDotsPerInch()));
    UpdateCommandButtons();
}

void TfrmTransMain::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shown_) return;
    // Set before FormShow, which can open modal dialogs. Those run an event loop, and a further
    // show event arriving in it must not start the whole sequence again.
    shown_ = true;
    FormShow();
}

// Prepares the shared dialogs and then finds the project: the last directory if it still exists,
// else the first existing one in the history, else the user's choice. A project is loaded only
// when one of these gives a directory.
void TfrmTransMain::FormShow() {
    PoStatDialog->LoadFromIni(IniName, QStringLiteral("PoStat"));
    ListSelectDialog->Clear();
    ListSelectDialog->SetSorted(false);
    const QStringList presets = MaskPresetNames();
    // The second argument is the preset's number. OnSelect receives it again when an item is
    // picked and passes it on to SetMaskPreset.
    for (int k = 0; k < presets.size(); ++k) ListSelectDialog->AddItem(presets[k], k);
    ListSelectDialog->OnSelect = [this](int k) { SetMaskPreset(k); };
    pcOptions->setCurrentIndex(0);
    // Called directly because the box sends no signal as long as its state does not change, and
    // the controls that depend on it need their first state.
    cbPoEditClick();

    QString dir;
    if (!LastDir.isEmpty() && QFileInfo(LastDir).isDir()) {
        dir = LastDir;
    } else {
        // The loop ends at the first history entry that is still a directory; entries that have
        // vanished are passed over and stay in the list.
        for (int i = 0; i < cbProjDir->count() && dir.isEmpty(); ++i)
            if (QFileInfo(cbProjDir->itemText(i)).isDir()) dir = cbProjDir->itemText(i);
    }
    if (dir.isEmpty()) {
        LastDir.clear();
        // Repeats until a directory is chosen or the user declines the question that follows a
        // cancelled dialog.
        for (;;) {
            dir = SelectDirectory(_("Select project directory"), UserPath, UserPath);
            if (!dir.isEmpty()) break;
            // The program ends without a project: the user is told why, and may choose after all.
            if (!ConfirmDialog(_("The workbench works on the sources of a project and ends without a project "
                                 "directory.\n\nChoose a project directory?"))) {
                // Closing from inside the show event would leave a half-shown window behind.
                QTimer::singleShot(0, this, &QWidget::close);
                // Leaves before the history and the settings are touched, so no project is loaded
                // in the time until the queued close runs.
                return;
            }
        }
    }
    // Comes before the load, which takes its directory from the current text of the box.
    AddToHistory(cbProjDir, QDir::cleanPath(dir));
    try {
        LoadProjectSettings(cbProjDir->currentText());
    } catch (const std::exception& e) {
        ErrorDialog(QString::fromUtf8(e.what()));
    }
}

// Puts closing off in two cases by ignoring the event and setting closeAfterRun_. A command run is
// also told to cancel, whereas the wait for an editor is just left to end.
void TfrmTransMain::closeEvent(QCloseEvent* event) {
    if (run_ != TRun::None) {
        // The run's worker reports to this window: it ends first, then the window closes.
        closeAfterRun_ = true;
        CancelRun();
        event->ignore();
        return;
    }
    if (editWaits_ > 0) {
        // The wait for the PO editor ends first (the editor stays open), then the window closes.
        closeAfterRun_ = true;
        event->ignore();
        return;
    }
    // Trouble with closing the help must not keep the window open, so whatever is thrown here is
    // dropped.
    try {
        CloseHelp();
    } catch (...) {
    }
    QWidget::closeEvent(event);
}

// Collects the program-wide settings from the controls and saves them with both histories. It is
// called from the destructor, so standard exceptions are caught and shown here.
void TfrmTransMain::FormDestroy() {
    try {
        IniFile ini(IniName);
        TProgramSettings settings;
        settings.LanguageDir = edLangSubDir->text();
        settings.LanguageIndex = cbLanguage->currentIndex();
        // The opened project goes before the text of the box, which may hold a path that was typed
        // but never taken.
        settings.LastDir = projectDir_.isEmpty() ? cbProjDir->currentText() : projectDir_;
        settings.Top = y();
        settings.Left = x();
        settings.Width = width();
        settings.Height = height();
        settings.Editor = TextEditor;
        SaveProgramSettings(ini, settings, LanguageNames);
        SaveHistory(ini, kDirectoriesSection, cbProjDir, false);
        SaveHistory(ini, kFilesSection, cbFiles, false);
        // Comes after the settings and both histories have been handed to the same ini object, so
        // one update covers them all.
        ini.UpdateFile();
    } catch (const std::exception& e) {
        ErrorDialog(QString::fromUtf8(e.what()));
    }
}

// Saves the project's settings first and closes only if that worked. The close request still
// passes through closeEvent, which can put it off while a run or an editor wait is active.
void TfrmTransMain::EndeBtnClick() {
    try {
        SaveProjectSettings();
    } catch (const std::exception& e) {
        // The window stays open, so the settings the user sees are not lost with it.
        ErrorDialog(QString::fromUtf8(e.what()));
        return;
    }
    close();
}

QPoint TfrmTransMain::MousePos() const {
    return QCursor::pos();
}

void TfrmTransMain::pmiClearClick() {
    if (!ConfirmDialog(MousePos(), _("Clear whole directory list?"))) return;
    // Kept in a variable because clear() on an editable box empties the text along with the list.
    const QString text = cbProjDir->currentText();
    cbProjDir->clear();
    // The box keeps showing the project whose settings the window holds.
    cbProjDir->setEditText(text);
    // With no entries left, there is nothing to drop down.
    SetDropDownButton(cbProjDir, false);
}

void TfrmTransMain::pmiEditClick() {
    try {
        EditComboHistory(MousePos(), QString(), _("Project directories"), cbProjDir);
    } catch (const std::exception& e) {
        ErrorDialog(QString::fromUtf8(e.what()));
    }
}

void TfrmTransMain::SetMaskPreset(int k) {
    EditMask->setText(MaskPreset(k));
    // A preset without an encoding of its own gives -1, for which the group has no button, so the
    // user's choice stays. Lazarus gives 2 and checks the UTF-8 button.
    if (QAbstractButton* encoding = rgEncodingItems->button(MaskPresetEncoding(k))) encoding->setChecked(true);
}

void TfrmTransMain::btDefMaskClick() {
    ListSelectDialog->ShowList(ControlBottomLeft(btDefMask, QPoint(0, 2)));
}

void TfrmTransMain::btnNewClick() {
    EditFileList(_("Create new file list"), QString());
}

void TfrmTransMain::btnEditClick() {
    const QString files = cbFiles->currentText();
    // With no file list named in the box, the same dialog opens under the title for a new one.
    EditFileList(files.isEmpty() ? _("Create new file list") : _("Edit file list"), files);
}

// Serves both buttons, which differ only in the title and the file list to start with.
void TfrmTransMain::EditFileList(const QString& title, const QString& initial) {
    try {
        const QString files = FileListDialog->Execute(title, FileListFilter(), projectDir_, initial,
                                                      QString(), QString(), false);
        // An empty result means that no list was chosen, and then the box, the hint and the stored
        // settings all stay as they were.
        if (files.isEmpty()) return;
        AddToHistory(cbFiles, files);
        UpdateFilesHint();
        // Runs after the box has taken the new name, so that the settings are saved with it.
        SaveProjectSettings();
    } catch (const std::exception& e) {
        ErrorDialog(QString::fromUtf8(e.what()));
    }
}

void TfrmTransMain::bbExcludeClick() {
    // Without an open project the picker starts in the user's directory.
    const QString start = projectDir_.isEmpty() ? UserPath : projectDir_;
    FileOpenDialog->setWindowTitle(_("Select subdirectories to be excluded"));
    FileOpenDialog->setLabelText(QFileDialog::Accept, _("Select"));
    FileOpenDialog->setDirectory(start);
    FileOpenDialog->selectFile(QString());
    const QStringList folders = RunFolderDialog(*FileOpenDialog);
    if (folders.isEmpty()) return;
    // The picked folders are added behind what the field already holds, so exclusions typed by
    // hand are kept.
    ExcludeDirs->setText(AppendExcludeDirs(ExcludeDirs->text(), projectDir_, folders));
}

void TfrmTransMain::btCopyDirClick() {
    // Starts at the target folder already entered, or else one level above the project. A
    // cancelled choice leaves the field alone.
    QString start = TargetFolder();
    if (start.isEmpty()) start = ParentDir(projectDir_);
    const QString dir = SelectDirectory(_("Select program directory of project"), start, projectDir_);
    if (!dir.isEmpty()) edTargetDir->setText(dir);
}

void TfrmTransMain::rbSingleClick() {
    laTargetDir->setText(rbSingle->isChecked() ? _("Directory of project executables:")
                                               : _("Parent directory holding the project executables:"));
    // Embedding is allowed only in single-directory mode, so switching the mode has to refresh the
    // buttons as well.
    UpdateCommandButtons();
}

void TfrmTransMain::btnClipBoardClick() {
    QTextCursor cursor = meProgress->textCursor();
    // A selection marks its line ends with the paragraph separator.
    const QString text = cursor.hasSelection()
                             ? cursor.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'))
                             : meProgress->toPlainText();
    QGuiApplication::clipboard()->setText(text);
    // The cursor is a copy, so the selection vanishes from the memo only when the cursor is set
    // back in the next line.
    cursor.clearSelection();
    meProgress->setTextCursor(cursor);
}

void TfrmTransMain::btnHelpClick() {
    ShowHelp(kHelpTopicTranslate);
}

void TfrmTransMain::btnManualClick() {
    ShowManual(this);
}

void TfrmTransMain::btnInfoClick() {
    ShowAboutBox(AboutText(ProgVersName, ProgVersDate, QStringLiteral(WM_COPYRIGHT)), btnInfo);
}

// Works out each button's state afresh from the current state instead of switching single buttons,
// so it can be called after a change of any kind, in any order.
void TfrmTransMain::UpdateCommandButtons() {
    // While a run writes the template or the translations, no other command may read or change
    // them; the running command's own button cancels it.
    const bool idle = run_ == TRun::None;
    // During an extraction this button stays usable while merging, copying and embedding are off;
    // during a merge the same holds for the merge button.
    btExtract->setEnabled(idle || run_ == TRun::Extract);
    btMerge->setEnabled(idle || run_ == TRun::Merge);
    btCopy->setEnabled(idle);
    // Embedding takes the translations from one folder of executables.
    btAssemble->setEnabled(idle && rbSingle->isChecked());
    const int selected = int(LanguageEditor().SelectedRows().size());
    // Editing needs exactly one selected entry, while removing, further down, accepts several.
    btPoEdit->setEnabled(selected == 1);
    btStatus->setEnabled(LanguageEditor().OptionsRow() >= 0);
    btEditIgnore->setEnabled(!projectDir_.isEmpty());
    // One selected entry that has a place to move to.
    const int single = LanguageEditor().SingleSelected();
    // With three entries, row 0 can only move down, row 2 only up, and row 1 both ways. A negative
    // row fails both tests and turns both buttons off.
    bbUp->setEnabled(single > 0);
    bbDown->setEnabled(single >= 0 && single + 1 < LangModel->Count());
    bbRem->setEnabled(selected > 0);
}
