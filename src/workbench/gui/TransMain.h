// SPDX-License-Identifier: MIT
#pragma once
// The workbench window: the project, the options of the template, merge and deployment, the
// language list, the log and the command buttons. Its handlers gather the controls' state and
// hand it to the plain classes beside it (ProjectSettings, ExtractCommand, LanguageList, ...).
#include "common/Progress.h"
#include "workbench/EditorCommands.h"
#include "workbench/LanguageList.h"
#include "workbench/ProjectLayout.h"
#include "workbench/ProjectSettings.h"

#include <QHash>
#include <QIcon>
#include <QList>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFileDialog;
class QFileSystemWatcher;
class QThreadPool;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListView;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTabWidget;
class QToolButton;
class QWidget;
class TFileListDialog;
class TListSelectDialog;
class TPoStatDialog;
class TShellDirDialog;
class TXGetText;
struct TCompileEnv;

// A file dialog for choosing a program: its filter "Programs" lists the files with an execute bit.
// The path chosen, "" when cancelled.
QString SelectProgramFile(QWidget* parent, const QString& title, const QString& start);

class TfrmTransMain : public QWidget {
    Q_OBJECT

public:
    explicit TfrmTransMain(QWidget* parent = nullptr);
    ~TfrmTransMain() override;

    // Upper area: files to scan.
    QWidget* paTop;
    QWidget* paFiles;
    QLabel* laProjDir;
    QComboBox* cbProjDir;
    QToolButton* btProjDir;
    QMenu* pmDirectorytList;
    QAction* pmiEdit;
    QAction* pmiClear;
    QRadioButton* rbMask;
    QRadioButton* rbFiles;
    QStackedWidget* pcMode;
    QWidget* tsMask;
    QWidget* tsFiles;
    QLabel* laEditMask;
    QLineEdit* EditMask;
    QToolButton* btDefMask;
    QCheckBox* cbRecurse;
    QLabel* laExcludeDirs;
    QLineEdit* ExcludeDirs;
    QToolButton* bbExclude;
    QLabel* laFiles;
    QComboBox* cbFiles;
    QPushButton* btnNew;
    QPushButton* btnEdit;
    QGroupBox* gbDomain;
    QRadioButton* rbDefault;
    QRadioButton* rbOther;
    QLabel* laOutputName;
    QLineEdit* OutputName;

    // Upper area: deployment and options.
    QGroupBox* gbCopy;
    QRadioButton* rbSingle;
    QRadioButton* rbMulti;
    QLabel* laTargetDir;
    QLineEdit* edTargetDir;
    QToolButton* btCopyDir;
    QTabWidget* pcOptions;
    QWidget* tsLang;
    QListView* lbLang;
    TLanguageListModel* LangModel;
    QLabel* laLangSubDir;
    QLineEdit* edLangSubDir;
    QLabel* laLanguage;
    QComboBox* cbLanguage;
    QPushButton* bbAdd;
    QToolButton* bbRem;
    QToolButton* bbUp;
    QToolButton* bbDown;
    QPushButton* btSelAll;
    QPushButton* btSelNone;
    QToolButton* btStatus;
    QToolButton* btUpdate;
    QToolButton* bbImport;
    QWidget* tsOptions;
    QGroupBox* rgEncoding;
    QButtonGroup* rgEncodingItems;
    QCheckBox* cbCreateIgnore;
    QCheckBox* cbRemoveIgnore;
    QCheckBox* cbPoEdit;
    QWidget* tsMerge;
    QCheckBox* cbMergeSimilar;
    QCheckBox* cbMergePrevious;  // "#| msgid" lines for similar matches
    QLabel* laSimLength;
    QSpinBox* udSimLength;  // its read-only edit field is edSimLength
    QGroupBox* gbLangMerge;
    QLabel* laMergeLanguage;
    QCheckBox* cbMergeAutoComments;
    QCheckBox* cbMergeHistory;
    QWidget* tsSaveOptions;
    QCheckBox* cbOrder;
    QCheckBox* cbOverwrite;
    QGroupBox* gbSaveLanguage;
    QLabel* laSaveLanguage;
    QCheckBox* cbBackup;
    QToolButton* sbSetAllBu;

    // Lower area.
    QWidget* pnStatus;
    QPlainTextEdit* meProgress;
    QLabel* laProgress;
    QLabel* laLineNr;
    QProgressBar* pbProgress;  // files of the extraction, languages of a merge; hidden between runs
    QPushButton* btExtract;
    QPushButton* btMerge;
    QPushButton* btPoEdit;
    QPushButton* btEditIgnore;
    QPushButton* btCopy;
    QPushButton* btAssemble;
    QToolButton* btnClipBoard;
    QToolButton* btnManual;
    QToolButton* btnHelp;
    QToolButton* btnInfo;
    QToolButton* EndeBtn;
    QFileDialog* FileOpenDialog;
    // The reusable dialogs the window uses: directory, file list and the mask-preset pop-up.
    TShellDirDialog* ShellDirDialog;
    TFileListDialog* FileListDialog;
    TListSelectDialog* ListSelectDialog;
    TPoStatDialog* PoStatDialog;
    // Merge, merge-and-edit, extract, cancel.
    QList<QIcon> ilGlyphs;

    QString ProgVersName, ProgVersDate, AppPath, UserPath, IniName, ProgPath;
    QString LastDir;
    QString TextEditor;
    QStringList ErrorOutput;
    unsigned WarnCount = 0;
    TXGetText* XGetText = nullptr;  // the running extraction
    // The language-name list, the items of cbLanguage.
    QStringList LanguageNames;

    // The directory dialog: title, start folder and home folder in, the chosen folder out ("" when
    // cancelled). Replaceable, so that a test answers it without the dialog.
    std::function<QString(const QString& title, const QString& start, const QString& home)> SelectDirectory;
    // Runs FileOpenDialog and gives the folders chosen (none when cancelled).
    std::function<QStringList(QFileDialog&)> RunFolderDialog;
    // The text editor's selection dialog: start folder in, the program chosen out ("" when
    // cancelled). Replaceable like SelectDirectory.
    std::function<QString(const QString& start)> SelectTextEditor;

    // The project whose settings the window shows; SaveProjectSettings writes there.
    const QString& ProjectDir() const { return projectDir_; }
    void LoadProjectSettings(const QString& Dir);
    void SaveProjectSettings();
    // The window's project settings as dxgettext.ini keeps them.
    TProjectSettings ProjectSettings() const;

    QString DomainName() const;
    QString LanguageCode(int i) const;
    QString LanguageName(int i) const;
    QString TranslationDir(int i) const;
    // The folder named by edTargetDir, a relative one taken from the project directory.
    QString TargetFolder() const;
    void SetIncompleteMark(int i, bool flag);
    // Reads the translation of Row (of every row) off the GUI thread and then shows its
    // incomplete mark and completion; the file is watched for changes from then on.
    // missingIsIncomplete: a translation not made yet counts as work to do (a language just added).
    void ReadLanguageStatus(int row, bool missingIsIncomplete = false);
    void ReadLanguageStatus();
    // Waits until the reads started so far have been shown.
    void WaitForLanguageStatus();
    void ShowLanguageOptions();
    // The list's editing commands, on the list view's selection.
    TLanguageListEditor LanguageEditor() const;

    void SetMaskPreset(int k);
    QString GeneratorName() const;

    // Handlers, named after their control and event.
    void btProjDirClick();
    void cbProjDirCloseUp(int index);
    void pmiEditClick();
    void pmiClearClick();
    void btDefMaskClick();
    void btnNewClick();
    void btnEditClick();
    void bbExcludeClick();
    void btCopyDirClick();
    void rbSingleClick();
    void btnClipBoardClick();
    void btnHelpClick();
    void btnManualClick();
    void btnInfoClick();
    void EndeBtnClick();
    void btExtractClick();
    void btAssembleClick();
    void btMergeClick();
    void btCopyClick();
    // A failed compile: the error box, and on request the compiler's messages in the text viewer.
    void ShowCompileFailure(const QString& message, const QStringList& output);
    void lbLangClick();
    void bbAddClick();
    // Adds the entries of LanguageNames that the language box does not show yet.
    void SyncLanguageBox();
    // A language just added: the translations the project already holds for it are named, and
    // when the user wants them, taken into its translation at its first merge.
    void OfferExistingTranslations(int row);
    void bbRemClick();
    void bbUpClick();
    void bbDownClick();
    void btSelAllClick();
    void btSelNoneClick();
    void bbImportClick();
    void btUpdateClick();
    void MergeOptionClick(quint32 bit, bool checked);
    void sbSetAllBuClick();
    void btStatusClick();
    void btPoEditClick();
    void btEditIgnoreClick();
    void cbPoEditClick();
    // The stored text editor, else the desktop's or an installed common one, else the user's
    // choice after a question that says why; false when there is none. Looked up when first needed.
    bool LookUpTextEditor();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // "Copy mo file to " and the locale path in double quotes.
    static QString CopyGroupCaption();
    void CreateControls();
    QWidget* CreateFilesArea();
    QWidget* CreateLanguagePage();
    QWidget* CreateOptionPages();
    QWidget* CreateStatusArea();
    void ConnectControls();
    void FormCreate();
    void FormShow();
    void FormDestroy();

    void ApplyProjectSettings(const TProjectSettings& s);
    // Saves the shown project, then shows Dir's settings with Dir at the top of the history.
    void SwitchProject(const QString& Dir);
    // A path typed into the project box that differs from the shown project is a project switch.
    // False when it names no folder (the command then stops).
    bool TakeTypedProject();
    void UpdateFilesHint();
    // Runs the file list dialog on Initial; a confirmed list becomes the files to scan.
    void EditFileList(const QString& title, const QString& initial);
    void UpdateIncompleteMarks();
    void UpdateCommandButtons();
    // What runs on the worker thread; the command buttons follow it.
    enum class TRun { None, Extract, Merge };
    void SetRunning(TRun run);
    // Where the merge and copy commands find the compiler and put its messages.
    TCompileEnv CompileEnv();
    void CancelRun();
    QPoint MousePos() const;

    QString projectDir_;
    bool shown_ = false;
    bool addOnEnter_ = false;
    bool closeAfterRun_ = false;
    // The file an edit of Row works on (empty for a row that does not exist).
    TEditTarget EditTargetOf(int row) const;
    // The same with the settings that name the files taken once, for a walk over every row.
    TEditTarget EditTargetOf(int row, const TProjectSettings& files) const;
    // The settings that name a language's files (domain, translations folder, executables folder),
    // as read from the file.
    TProjectSettings FileSettings() const;
    // Opens PoFile in the PO editor and waits; a window closed meanwhile ends the wait.
    void WaitForPoEditor(const QString& poFile, TCommandLog& log);
    // Waits for the PO editor in progress; closing the window ends them first.
    int editWaits_ = 0;
    TRun run_ = TRun::None;
    QThreadPool* statusReads_ = nullptr;
    QFileSystemWatcher* statusWatch_ = nullptr;
    // Shows what a read of Target's file found, when a row still names that file; a file refused
    // is marked and its reason logged.
    void ShowLanguageStatus(const TEditTarget& target, const TTranslationStatus& status, bool missingIsIncomplete);
    void ReadLanguageStatus(const TEditTarget& target, bool missingIsIncomplete = false);
    // The reads begun of each file, so that only the latest one is shown.
    QHash<QString, quint64> statusReadCount_;
    // Translation folder of a new language -> the project's files whose translations its first
    // merge takes in.
    QHash<QString, QStringList> importExisting_;
    // Checked by the extraction and between the languages of a merge; the button and closing
    // the window set it.
    TCancelToken cancelToken_;
};
