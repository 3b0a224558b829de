// SPDX-License-Identifier: MIT
#pragma once
// Choosing a folder: a folder tree below the desktop, the documents or the whole computer, an
// optional list of the files in the folder, a folder field with a history, and commands to go
// up, home, create, delete (permanently or to the trash) and refresh folders.
#include <QDialog>
#include <QString>
#include <QStringList>

class QAction;
class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QLabel;
class QMenu;
class QSortFilterProxyModel;
class QSplitter;
class QToolButton;
class QTreeView;
class QPushButton;
class QWidget;

// A size in bytes as people read it: base 1024 ("B", "KiB", "MiB", "GiB") or base 1000 ("B",
// "kB", "MB", "GB"), two decimals below 10, one below 100, none above; DropDecimals shows a
// value within a rounding step of an integer as that integer. The user's decimal separator.
QString SizeToStr(qint64 bytes, bool base1000 = false, bool dropDecimals = false);
// "<free> free of <total>" for the volume holding Dir; "" when it cannot be queried.
QString FreeSpaceText(const QString& dir);

// What DeleteTree did.
struct TDeleteCount {
    int Errors = 0;
    int Files = 0;
    int Folders = 0;
    int Links = 0;  // a link chosen as the folder, deleted itself
};
// Deletes the folder Base/Sub with everything in it: subfolders first, then its files; a folder
// that keeps a file stays. A symbolic link is deleted itself, never what it points to, and no
// permission is changed (what the folders allow decides). The top folder goes only with
// DeleteTop; a top folder that is a link is then deleted as a link (counted in Links).
void DeleteTree(const QString& base, const QString& sub, bool deleteTop, TDeleteCount& count);

// The folder a path shows: a symbolic link to a folder shows its target.
QString ShownFolder(const QString& path);

enum class TRootFolder { rfDesktop, rfPersonal, rfMyComputer, rfNetwork };
// The folder a root stands for ("" for the network, which has no meaning here).
QString RootFolderPath(TRootFolder root);

class TShellDirDialog : public QDialog {
    Q_OBJECT

public:
    explicit TShellDirDialog(QWidget* parent = nullptr);
    ~TShellDirDialog() override;

    QString FDefaultDir;
    QString FIniName;
    QString FIniSection;
    QStringList DirList;

    QWidget* PanelLeft;
    QWidget* panRoot;
    QToolButton* spbDesktop;
    QToolButton* spbMyFiles;
    QToolButton* spbComputer;
    QToolButton* spbNetwork;
    QTreeView* ShellTreeView;
    QWidget* Panel1;
    QCheckBox* cbxFiles;
    QToolButton* spbHome;
    QToolButton* spbUp;
    QToolButton* spbNew;
    QComboBox* cbxSelectedDir;
    QLabel* laVolHint;
    QPushButton* btbOK;
    QPushButton* btbCancel;
    QSplitter* Splitter;
    QWidget* PanelRight;
    QTreeView* ShellListView;
    QMenu* PopupMenu;
    QAction* pmiCreate;
    QAction* pmiDelete;
    QAction* pmiUpdate;
    QAction* pmiCancel;

    // True when the user confirmed a folder, which Dir then names with one trailing separator.
    bool Execute(const QString& title, bool hidden, bool fileView, bool zipAsFiles, const QString& homeDir,
                 QString& dir);
    // Keeps the history, position, size, panel widths and file view in Section of IniName.
    void LoadFromIni(const QString& iniName, const QString& section);
    void ResetPosition();

    // The folder selected in the tree ("" when none).
    QString TreePath() const;
    TRootFolder Root() const { return root_; }
    void GoToDir(const QString& dir);
    void ShowFiles(bool show);
    void Refresh();

    void spbUpClick();
    void spbHomeClick();
    void spbNewClick();
    void pmiDeleteClick();
    void btbOKClick();
    void cbxSelectedDirChange(const QString& text);
    void cbxSelectedDirSelect(int index);

    void AddToDirList(const QString& dir);
    void RemoveFromDirList(const QString& dir);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void SetRoot(TRootFolder root);
    void SelectInTree(const QString& dir);
    void TreeLoaded();
    void NodeChanged();
    void UpdateDirItems();
    void UpdateColumns();
    void SaveToIni();

    QFileSystemModel* treeModel_;
    QFileSystemModel* listModel_;
    QSortFilterProxyModel* listFilter_;
    TRootFolder root_ = TRootFolder::rfMyComputer;
    bool hidden_ = false;
    bool typing_ = false;
    bool placed_ = false;
};
