// SPDX-License-Identifier: MIT
#include "dialogs/ShellDirDlg.h"

#include "common/History.h"
#include "common/IniFile.h"
#include "common/PathUtils.h"
#include "common/StringUtils.h"
#include "common/Translate.h"
#include "common/WmlConsts.h"
#include "common/gui/HistoryCombo.h"
#include "common/gui/WindowPlacement.h"
#include "dialogs/InpText.h"
#include "dialogs/ModalRunner.h"
#include "dialogs/PathDisplay.h"
#include "dialogs/MsgDialogs.h"
#include "dialogs/SelectDlg.h"
#include "platform/FileSystem.h"
#include "platform/Folders.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Lets the user choose a folder from a tree, by typing or from a history, with free space and, if
// wanted, the folder's files shown beside it. The tree's current index is the state the rest
// follows: SelectInTree moves it, and the change signal runs NodeChanged, which updates the OK
// button, the text, the free space and the file list. The models read folders in the background,
// so positions are applied again when loading reports back. Execute prepares a call, runs it and
// saves the settings, for which LoadFromIni must have supplied the file and section.
constexpr int kHistoryCount = 15;

// The user's decimal separator, no grouping.
// Numbers in the interface language ("75,11 GiB frei"), not in the system's, which may be C.
QLocale SizeLocale() {
    const QString language = translate::CurrentLanguage();
    QLocale locale = translate::TranslationOff(language) ? QLocale(QLocale::English) : QLocale(language);
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale;
}

QString FormatSize(double value, const char* unit, bool dropDecimals) {
    // Keeps about three digits: 9.5 is shown as 9.50, 42.37 as 42.4 and 512.3 as 512.
    int decimals = value < 10 ? 2 : value < 100 ? 1 : 0;
    if (dropDecimals && decimals > 0) {
        const double step = decimals == 2 ? 0.01 : 0.1;
        // A value this close to a whole number loses its decimals: 4.003 becomes 4, while 4.25
        // keeps both.
        if (std::fabs(value - std::round(value)) < step) decimals = 0;
    }
    return SizeLocale().toString(value, 'f', decimals) + u' ' + QLatin1String(unit);
}

// The list shows the files of one folder: the model holds the folders too (the way down to
// that folder), so the folder's own subfolders are left out here, and so are zip files while
// they count as folders.
class TListFilter : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    bool HideZip = true;
    // The folder whose files are shown, as an index of the source model. A persistent index
    // follows the model when rows are inserted or removed while it loads. NodeChanged sets it.
    QPersistentModelIndex Folder;

    // The column titles in the suite's language rather than the toolkit's.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole) switch (section) {
                case 0:
                    return dgettext(kDomainDialogs, "Name");
                case 1:
                    return dgettext(kDomainDialogs, "Size");
                case 2:
                    return dgettext(kDomainDialogs, "Type");
                case 3:
                    return dgettext(kDomainDialogs, "Modified");
            }
        return QSortFilterProxyModel::headerData(section, orientation, role);
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        // Rows elsewhere must pass: if a folder on the way to Folder were filtered out, Folder
        // itself could not be mapped into this model and the view would have no root.
        if (parent != Folder) return true;
        auto* model = static_cast<QFileSystemModel*>(sourceModel());
        const QModelIndex index = model->index(row, 0, parent);
        if (model->isDir(index)) return false;
        return !HideZip || !index.data().toString().endsWith(QStringLiteral(".zip"), Qt::CaseInsensitive);
    }
};

// Cleaning removes a trailing separator and doubled ones, so "/a/b/" becomes "/a/b". An empty name
// stays empty, which GoToDir takes as no folder given.
QString CleanDir(const QString& dir) {
    return dir.isEmpty() ? dir : QDir::cleanPath(dir);
}

}  // namespace

// Divides by the base until the value is below it: 1536 bytes are 1.50 KiB, and 1500 bytes with
// base1000 are 1.50 kB. Plain bytes are written without decimals.
QString SizeToStr(qint64 bytes, bool base1000, bool dropDecimals) {
    const double base = base1000 ? 1000.0 : 1024.0;
    if (bytes < qint64(base)) return QString::number(bytes) + QStringLiteral(" B");
    const double k = double(bytes) / base;
    if (k < base) return FormatSize(k, base1000 ? "kB" : "KiB", dropDecimals);
    const double m = k / base;
    if (m < base) return FormatSize(m, base1000 ? "MB" : "MiB", dropDecimals);
    const double g = m / base;
    // This is the largest unit, so bigger sizes stay in it with two decimals: 2 TiB reads 2048.00
    // GiB.
    QString text = SizeLocale().toString(g, 'f', 2);
    if (dropDecimals && std::fabs(g - std::round(g)) < 0.01) text = SizeLocale().toString(g, 'f', 0);
    return text + (base1000 ? QStringLiteral(" GB") : QStringLiteral(" GiB"));
}

QString FreeSpaceText(const QString& dir) {
    if (dir.isEmpty()) return QString();
    const QStorageInfo storage(SetDirName(dir));
    // A volume that cannot be queried gives an empty text, which leaves the label blank.
    if (!storage.isValid() || !storage.isReady()) return QString();
    // bytesAvailable() is what the current user may still use, which can be less than all free
    // blocks.
    return SizeToStr(storage.bytesAvailable()) + dgettext(kDomainDialogs, " free of ") +
           SizeToStr(storage.bytesTotal());
}

// Deletes depth first: subfolders by recursion, then the files, then the folder itself. base stays
// the same in all calls while sub grows, from "" to "a" to "a/b"; an empty sub therefore marks the
// top folder, the one to which deleteTop applies. A folder with two files and a subfolder holding
// one file counts 3 files and 2 folders.
void DeleteTree(const QString& base, const QString& sub, bool deleteTop, TDeleteCount& count) {
    const QString folder = sub.isEmpty() ? base : SetDirName(base) + sub;
    const QFileInfo info(folder);
    // A link named as the folder is not followed either: chosen itself, it is deleted as a link.
    if (info.isSymLink()) {
        // The conditional picks the counter to raise, Links on success and Errors on failure.
        if (sub.isEmpty() && deleteTop) ++(platform::RemoveName(folder) == 0 ? count.Links : count.Errors);
        return;
    }
    if (!info.exists() || !info.isDir()) return;
    const QDir dir(folder);
    const QDir::Filters all = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
    for (const QFileInfo& entry : dir.entryInfoList(all))
        if (entry.isDir() && !entry.isSymLink())
            DeleteTree(base, sub.isEmpty() ? entry.fileName() : sub + PathDelim + entry.fileName(), true, count);
    bool kept = false;
    // The folder is read again because the recursion has removed subfolders since the first
    // listing.
    for (const QFileInfo& entry : dir.entryInfoList(all)) {
        if (entry.isDir() && !entry.isSymLink()) continue;  // a subfolder that stayed
        // QFile::remove on a link removes the link itself.
        if (QFile::remove(entry.filePath())) {
            ++count.Files;
        } else {
            ++count.Errors;
            // With a file left over rmdir could not succeed, so it is skipped and the failure is
            // not counted a second time for this folder.
            kept = true;
        }
    }
    if (kept || (sub.isEmpty() && !deleteTop)) return;
    if (QDir().rmdir(folder))
        ++count.Folders;
    else
        ++count.Errors;
}

// Gives the target of a link to a folder, for the text and the free space, while the tree stays on
// the link. A link whose target is missing fails isDir() and is returned unchanged.
QString ShownFolder(const QString& path) {
    const QFileInfo info(path);
    if (info.isSymLink() && info.isDir()) return CleanDir(info.symLinkTarget());
    return path;
}

// Desktop and documents fall back to the home folder when their own folder does not exist.
// rfNetwork has no folder and gives an empty path.
QString RootFolderPath(TRootFolder root) {
    switch (root) {
        case TRootFolder::rfDesktop: {
            const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
            return QFileInfo(desktop).isDir() ? desktop : QDir::homePath();
        }
        case TRootFolder::rfPersonal: {
            const QString docs = platform::ShellFolder(platform::ShellFolderId::Personal);
            return docs.isEmpty() || !QFileInfo(docs).isDir() ? QDir::homePath() : docs;
        }
        case TRootFolder::rfMyComputer:
            return QDir::rootPath();
        case TRootFolder::rfNetwork:
            break;
    }
    return QString();
}

// Builds two independent models: treeModel_ feeds the folder tree and cannot be edited, listModel_
// feeds the file list through a TListFilter and allows renaming. Signals are connected after all
// widgets exist, because the handlers use widgets from both panels.
TShellDirDialog::TShellDirDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("ShellDirDialog"));
    setWindowTitle(dgettext(kDomainDialogs, "Select directory"));

    PanelLeft = new QWidget(this);
    PanelLeft->setObjectName(QStringLiteral("PanelLeft"));
    panRoot = new QWidget(PanelLeft);
    panRoot->setObjectName(QStringLiteral("panRoot"));
    panRoot->setFixedWidth(ScaleValue(96));
    // A button group is exclusive by default, so checking one root button releases the others.
    auto* rootGroup = new QButtonGroup(this);
    const auto rootButton = [&](const char* name, const QString& caption, QStyle::StandardPixmap glyph,
                                TRootFolder root) {
        auto* b = new QToolButton(panRoot);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(caption);
        b->setIcon(style()->standardIcon(glyph));
        b->setIconSize(QSize(32, 32));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setAutoRaise(true);
        b->setCheckable(true);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        rootGroup->addButton(b);
        // root is captured by value, since the lambda that creates the buttons is gone by the time
        // of a click. SetRoot's own setChecked() does not emit clicked, so this does not run in a
        // circle.
        connect(b, &QToolButton::clicked, this, [this, root] { SetRoot(root); });
        return b;
    };
    spbDesktop = rootButton("spbDesktop", dgettext(kDomainDialogs, "Desktop"), QStyle::SP_DesktopIcon,
                            TRootFolder::rfDesktop);
    spbMyFiles = rootButton("spbMyFiles", dgettext(kDomainDialogs, "Documents"), QStyle::SP_DirHomeIcon,
                            TRootFolder::rfPersonal);
    spbComputer = rootButton("spbComputer", dgettext(kDomainDialogs, "Computer"), QStyle::SP_ComputerIcon,
                             TRootFolder::rfMyComputer);
    spbNetwork = rootButton("spbNetwork", dgettext(kDomainDialogs, "Network"), QStyle::SP_DriveNetIcon,
                            TRootFolder::rfNetwork);
    // There is no network neighbourhood to browse on this system.
    spbNetwork->hide();
    spbComputer->setChecked(true);
    auto* rootLayout = new QVBoxLayout(panRoot);
    rootLayout->setContentsMargins(2, 2, 2, 2);
    for (QToolButton* b : {spbDesktop, spbMyFiles, spbComputer, spbNetwork}) rootLayout->addWidget(b);
    rootLayout->addStretch();

    treeModel_ = new QFileSystemModel(this);
    treeModel_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    treeModel_->setReadOnly(true);
    ShellTreeView = new QTreeView(PanelLeft);
    ShellTreeView->setObjectName(QStringLiteral("ShellTreeView"));
    ShellTreeView->setModel(treeModel_);
    // Column 0 is the name; size, type and date are left to the file list.
    for (int c = 1; c < treeModel_->columnCount(); ++c) ShellTreeView->hideColumn(c);
    ShellTreeView->setHeaderHidden(true);
    ShellTreeView->setRootIsDecorated(true);
    ShellTreeView->setContextMenuPolicy(Qt::CustomContextMenu);

    Panel1 = new QWidget(PanelLeft);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* dirLabel = new QLabel(dgettext(kDomainDialogs, "Directory:"), Panel1);
    cbxFiles = new QCheckBox(dgettext(kDomainDialogs, "Show files"), Panel1);
    cbxFiles->setObjectName(QStringLiteral("cbxFiles"));
    const auto tool = [this](const char* name, QStyle::StandardPixmap glyph, const QString& hint) {
        auto* b = new QToolButton(Panel1);
        b->setObjectName(QString::fromLatin1(name));
        b->setIcon(style()->standardIcon(glyph));
        b->setToolTip(hint);
        b->setAutoRaise(true);
        return b;
    };
    spbHome = tool("spbHome", QStyle::SP_DirHomeIcon, dgettext(kDomainDialogs, "Go to default folder"));
    spbUp = tool("spbUp", QStyle::SP_FileDialogToParent, dgettext(kDomainDialogs, "One folder up"));
    spbNew = tool("spbNew", QStyle::SP_FileDialogNewFolder, dgettext(kDomainDialogs, "Create new folder"));
    cbxSelectedDir = new QComboBox(Panel1);
    cbxSelectedDir->setObjectName(QStringLiteral("cbxSelectedDir"));
    cbxSelectedDir->setEditable(true);
    // Keeps Enter from adding the typed text to the box. Entries come from DirList through
    // UpdateDirItems, so the box and the saved history agree.
    cbxSelectedDir->setInsertPolicy(QComboBox::NoInsert);
    cbxSelectedDir->setMaxVisibleItems(kHistoryCount);
    cbxSelectedDir->setToolTip(dgettext(kDomainDialogs, "Directory"));
    cbxSelectedDir->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    cbxSelectedDir->setMinimumContentsLength(20);
    dirLabel->setBuddy(cbxSelectedDir);
    laVolHint = new QLabel(Panel1);
    laVolHint->setObjectName(QStringLiteral("laVolHint"));
    btbOK = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), dgettext(kDomainDialogs, "OK"), Panel1);
    btbOK->setObjectName(QStringLiteral("btbOK"));
    btbOK->setDefault(true);
    btbCancel = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton),
                                dgettext(kDomainDialogs, "Cancel"), Panel1);
    btbCancel->setObjectName(QStringLiteral("btbCancel"));
    btbCancel->setAutoDefault(false);

    auto* p1 = new QGridLayout(Panel1);
    p1->setContentsMargins(4, 4, 4, 4);
    auto* row0 = new QHBoxLayout;
    row0->addWidget(dirLabel);
    row0->addStretch();
    row0->addWidget(cbxFiles);
    row0->addWidget(spbHome);
    row0->addWidget(spbUp);
    row0->addWidget(spbNew);
    p1->addLayout(row0, 0, 0, 1, 3);
    p1->addWidget(cbxSelectedDir, 1, 0, 1, 3);
    p1->addWidget(laVolHint, 2, 0);
    p1->setColumnStretch(0, 1);
    p1->addWidget(btbOK, 2, 1);
    p1->addWidget(btbCancel, 2, 2);

    auto* left = new QGridLayout(PanelLeft);
    left->setContentsMargins(0, 0, 0, 0);
    left->addWidget(panRoot, 0, 0);
    left->addWidget(ShellTreeView, 0, 1);
    left->addWidget(Panel1, 1, 0, 1, 2);
    left->setRowStretch(0, 1);

    PanelRight = new QWidget(this);
    PanelRight->setObjectName(QStringLiteral("PanelRight"));
    listModel_ = new QFileSystemModel(this);
    listModel_->setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot);
    listModel_->setReadOnly(false);  // names can be edited in place
    auto* filter = new TListFilter(this);
    filter->setSourceModel(listModel_);
    // TListFilter is local to this file, and the other methods cast this member back to it with
    // static_cast. Nothing but a TListFilter may be stored here.
    listFilter_ = filter;
    ShellListView = new QTreeView(PanelRight);
    ShellListView->setObjectName(QStringLiteral("ShellListView"));
    ShellListView->setModel(listFilter_);
    ShellListView->setRootIsDecorated(false);
    ShellListView->setItemsExpandable(false);
    ShellListView->setSortingEnabled(true);
    ShellListView->sortByColumn(0, Qt::AscendingOrder);
    ShellListView->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    auto* right = new QVBoxLayout(PanelRight);
    right->setContentsMargins(0, 0, 0, 0);
    right->addWidget(ShellListView);

    Splitter = new QSplitter(Qt::Horizontal, this);
    Splitter->setObjectName(QStringLiteral("Splitter"));
    Splitter->addWidget(PanelLeft);
    Splitter->addWidget(PanelRight);
    Splitter->setChildrenCollapsible(false);
    // Extra width on resizing goes to the tree side, as the file list keeps a stretch factor of 0.
    Splitter->setStretchFactor(0, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Splitter);

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    pmiCreate = PopupMenu->addAction(dgettext(kDomainDialogs, "Create folder"));
    pmiDelete = PopupMenu->addAction(dgettext(kDomainDialogs, "Delete folder"));
    PopupMenu->addSeparator();
    pmiUpdate = PopupMenu->addAction(dgettext(kDomainDialogs, "Update"));
    pmiCancel = PopupMenu->addAction(dgettext(kDomainDialogs, "Cancel"));

    connect(treeModel_, &QFileSystemModel::directoryLoaded, this, [this] { TreeLoaded(); });
    connect(treeModel_, &QFileSystemModel::layoutChanged, this, [this] { TreeLoaded(); });
    // The list's folder may be mapped before the model has read the way to it: map it again.
    const auto showListFolder = [this] {
        // Reads Folder at the time of the signal, so a late report about an earlier folder cannot
        // move the list back to it.
        const QModelIndex folder = static_cast<TListFilter*>(listFilter_)->Folder;
        if (folder.isValid()) ShellListView->setRootIndex(listFilter_->mapFromSource(folder));
    };
    connect(listModel_, &QFileSystemModel::directoryLoaded, this, showListFolder);
    connect(listModel_, &QFileSystemModel::layoutChanged, this, showListFolder);
    connect(ShellTreeView->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { NodeChanged(); });
    connect(ShellTreeView, &QTreeView::customContextMenuRequested, this, [this](const QPoint& at) {
        const QModelIndex index = ShellTreeView->indexAt(at);
        // The menu acts on the current folder, so the one under the mouse is made current first. A
        // click on empty space leaves the selection as it is.
        if (index.isValid()) ShellTreeView->setCurrentIndex(index);
        Refresh();
        PopupMenu->popup(ShellTreeView->viewport()->mapToGlobal(at));
    });
    connect(pmiCreate, &QAction::triggered, this, &TShellDirDialog::spbNewClick);
    connect(pmiDelete, &QAction::triggered, this, &TShellDirDialog::pmiDeleteClick);
    connect(pmiUpdate, &QAction::triggered, this, &TShellDirDialog::Refresh);
    connect(spbUp, &QToolButton::clicked, this, &TShellDirDialog::spbUpClick);
    connect(spbHome, &QToolButton::clicked, this, &TShellDirDialog::spbHomeClick);
    connect(spbNew, &QToolButton::clicked, this, &TShellDirDialog::spbNewClick);
    // clicked comes from the user only; setChecked() in LoadFromIni does not emit it and so does
    // not resize the dialog.
    connect(cbxFiles, &QCheckBox::clicked, this, [this](bool checked) {
        if (isVisible()) ShowFiles(checked);
    });
    // textEdited reports typing but not setEditText(), so text written by NodeChanged does not
    // come back here as input.
    connect(cbxSelectedDir->lineEdit(), &QLineEdit::textEdited, this, &TShellDirDialog::cbxSelectedDirChange);
    // activated likewise reports the user's choice, not a setCurrentIndex() from the code.
    connect(cbxSelectedDir, &QComboBox::activated, this, &TShellDirDialog::cbxSelectedDirSelect);
    // The editable box keeps Enter to itself; there it confirms what OK would confirm.
    connect(cbxSelectedDir->lineEdit(), &QLineEdit::returnPressed, this, [this] {
        if (btbOK->isEnabled()) btbOKClick();
    });
    connect(btbOK, &QPushButton::clicked, this, &TShellDirDialog::btbOKClick);
    connect(btbCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Splitter, &QSplitter::splitterMoved, this, [this] { UpdateColumns(); });

    resize(ScaleValue(801), ScaleValue(406));
    // The sizes are set while both panels are in place; the right one is hidden afterwards until
    // files are wanted.
    Splitter->setSizes({width() - ScaleValue(390), ScaleValue(390)});
    PanelRight->hide();
    CenterOnScreen(this);
}

TShellDirDialog::~TShellDirDialog() = default;

// The selected folder as the tree names it, links unresolved. It is empty when nothing is
// selected, a case callers have to check before using the path.
QString TShellDirDialog::TreePath() const {
    const QModelIndex index = ShellTreeView->currentIndex();
    return index.isValid() ? treeModel_->filePath(index) : QString();
}

// Switches the top of the tree and checks the matching button, but selects no folder; callers that
// want one follow with SelectInTree.
void TShellDirDialog::SetRoot(TRootFolder root) {
    root_ = root;
    QToolButton* button = root == TRootFolder::rfDesktop    ? spbDesktop
                          : root == TRootFolder::rfPersonal ? spbMyFiles
                          : root == TRootFolder::rfNetwork  ? spbNetwork
                                                            : spbComputer;
    button->setChecked(true);
    const QString path = RootFolderPath(root);
    const QModelIndex index = treeModel_->setRootPath(path);
    // The computer shows "/" itself as the one top node; the others show their folders.
    ShellTreeView->setRootIndex(root == TRootFolder::rfMyComputer ? index.parent() : index);
    if (root == TRootFolder::rfMyComputer) ShellTreeView->expand(index);
}

void TShellDirDialog::SelectInTree(const QString& dir) {
    const QModelIndex index = treeModel_->index(dir);
    // A folder the model cannot find leaves the selection unchanged.
    if (!index.isValid()) return;
    // When this changes the current index, NodeChanged runs before the call returns.
    // cbxSelectedDirChange relies on that order.
    ShellTreeView->setCurrentIndex(index);
    ShellTreeView->expand(index);
    ShellTreeView->scrollTo(index);
}

// Brings the selected folder into view again after the model has grown. The zero timer lets the
// model finish its own signal first, and with this as its context it does not fire once the dialog
// is destroyed.
void TShellDirDialog::TreeLoaded() {
    // The model reads folders in the background: once the way to the selected folder is read,
    // the folder can be shown.
    QTimer::singleShot(0, this, [this] {
        // Read when the timer fires, so it is the selection of that moment, not of the signal.
        const QModelIndex index = ShellTreeView->currentIndex();
        if (!index.isValid()) return;
        for (QModelIndex p = index.parent(); p.isValid(); p = p.parent()) ShellTreeView->expand(p);
        ShellTreeView->scrollTo(index, QAbstractItemView::PositionAtCenter);
    });
}

// Selects dir, or FDefaultDir when dir is empty. With both empty the desktop is shown and nothing
// is selected; a name that is not an existing folder is replaced by the documents folder. Tests
// for existence come before the tree is touched.
void TShellDirDialog::GoToDir(const QString& dir) {
    QString d = CleanDir(dir.isEmpty() ? FDefaultDir : dir);
    if (d.isEmpty()) {
        SetRoot(TRootFolder::rfDesktop);
        // Makes TreePath() empty, which in turn keeps OK disabled until a folder is picked.
        ShellTreeView->setCurrentIndex(QModelIndex());
        return;
    }
    if (!QFileInfo(d).isDir()) {
        d = RootFolderPath(TRootFolder::rfPersonal);
        if (d.isEmpty()) d = QDir::currentPath();
    }
    // With the whole file system as root the wanted folder can be reached wherever it lies.
    SetRoot(TRootFolder::rfMyComputer);
    SelectInTree(d);
}

// Brings everything in line with the tree's current folder. It runs on each change of the current
// index, and ShowFiles and Execute call it directly when the file list appears without such a
// change.
void TShellDirDialog::NodeChanged() {
    const QString path = TreePath();
    const QString shown = ShownFolder(path);
    btbOK->setEnabled(!path.isEmpty() && QFileInfo(path).isDir());
    // What the user is typing is never overwritten by the tree following it.
    if (!typing_) cbxSelectedDir->setEditText(shown);
    laVolHint->setText(FreeSpaceText(shown));
    // isHidden() rather than !isVisible(): Execute calls this before the dialog is on screen, when
    // no child counts as visible yet although the panel has been switched on.
    if (!PanelRight->isHidden()) {
        const QModelIndex index = listModel_->setRootPath(path);
        auto* filter = static_cast<TListFilter*>(listFilter_);
        // The folder has to be set before invalidate(), because filtering compares each row's
        // parent with it, and the root can be mapped only after that.
        filter->Folder = index;
        filter->invalidate();
        ShellListView->setRootIndex(listFilter_->mapFromSource(index));
    }
}

// Opens or closes the file panel by changing the dialog's width, so that the tree keeps its own. A
// tree of 400 and a list of 390 give 790 plus the splitter handle.
void TShellDirDialog::ShowFiles(bool show) {
    if (show) {
        // Taken before the panel appears, as the splitter then divides the width anew.
        const int leftWidth = PanelLeft->width();
        PanelRight->show();
        const QString text = cbxSelectedDir->currentText();
        // Text that names a folder takes precedence over the tree's selection, which may lag
        // behind it.
        if (!text.isEmpty() && QFileInfo(text).isDir()) SelectInTree(CleanDir(text));
        const int rightWidth = PanelRight->width() > 0 ? PanelRight->width() : ScaleValue(390);
        resize(leftWidth + Splitter->handleWidth() + rightWidth, height());
        Splitter->setSizes({leftWidth, rightWidth});
        // If the selection did not change there was no signal, and the list would still show the
        // folder from when it was last open.
        NodeChanged();
    } else {
        // Read before hiding, after which the tree may spread over the freed space.
        const int leftWidth = PanelLeft->width();
        PanelRight->hide();
        resize(leftWidth, height());
    }
    const QString path = TreePath();
    cbxSelectedDir->setEditText(ShownFolder(path));
    laVolHint->setText(FreeSpaceText(ShownFolder(path)));
    btbOK->setEnabled(!path.isEmpty() && QFileInfo(path).isDir());
    UpdateColumns();
}

// Does nothing while the list cannot be seen; showEvent and ShowFiles call it once it can.
void TShellDirDialog::UpdateColumns() {
    if (!isVisible() || !cbxFiles->isChecked() || PanelRight->isHidden()) return;
    const int x = fontMetrics().averageCharWidth();
    // The lower bound of 1 prevents a division by zero for a font that reports no width.
    const int chars = ShellListView->viewport()->width() / std::max(1, x);
    // Widths in average characters. The name gets what is left but at least 16: a view of 100
    // characters gives it 52, one of 60 gives 16 and the columns overrun the view.
    const int widths[] = {std::max(16, chars - 48), 12, 15, 17};
    for (int c = 0; c < 4; ++c) ShellListView->setColumnWidth(c, widths[c] * x);
}

void TShellDirDialog::Refresh() {
    // The model watches the folders it shows; reading the root again catches what it missed.
    const QString path = TreePath();
    const QString rootPath = treeModel_->rootPath();
    // Setting the path already in force does nothing in QFileSystemModel, so the root is emptied
    // first to make the second call take effect.
    treeModel_->setRootPath(QString());
    treeModel_->setRootPath(rootPath);
    // A folder deleted in the meantime is not selected again.
    if (!path.isEmpty() && QFileInfo(path).isDir()) SelectInTree(path);
}

// Goes to the parent of the selected folder. With the documents folder as root and selected, its
// parent lies outside the shown tree, so the root changes to the computer before the parent is
// selected.
void TShellDirDialog::spbUpClick() {
    const QString path = TreePath();
    const QString top = RootFolderPath(root_);
    // Nothing lies above the file system root, and without a selection there is no parent; both
    // cases just show the computer.
    if (path.isEmpty() || path == QDir::rootPath()) {
        SetRoot(TRootFolder::rfMyComputer);
    } else {
        const QString parent = QFileInfo(path).absolutePath();
        // Above the top of the documents or the desktop the computer takes over.
        if (root_ != TRootFolder::rfMyComputer && !IsSubPath(top, parent)) SetRoot(TRootFolder::rfMyComputer);
        SelectInTree(parent);
    }
    ShellTreeView->scrollTo(ShellTreeView->currentIndex());
    ShellTreeView->setFocus();
}

void TShellDirDialog::spbHomeClick() {
    if (!QFileInfo(FDefaultDir).isDir()) {
        ErrorDialog(SafeFormat(dgettext(kDomainDialogs, "Directory not found:\r\n%s!"), {FDefaultDir}));
        // A default folder that no longer exists is also taken out of the history.
        RemoveFromDirList(FDefaultDir);
        return;
    }
    SetRoot(TRootFolder::rfMyComputer);
    SelectInTree(CleanDir(FDefaultDir));
}

void TShellDirDialog::spbNewClick() {
    const QString path = TreePath();
    if (path.isEmpty()) return;
    QString name;
    if (!InputText(CenterPos, path, dgettext(kDomainDialogs, "New subdirectory:"), false, QString(), nullptr, false,
                   name) ||
        name.trimmed().isEmpty())
        return;
    const QString full = SetDirName(path) + name.trimmed();
    // mkpath() creates missing folders in between, so a name like "a/b" makes both, and it
    // succeeds when the folder already exists.
    if (!QDir().mkpath(full)) {
        ErrorDialog(SafeFormat(dgettext(kDomainDialogs, "Could not create directory:\r\n%s!"), {full}));
        return;
    }
    // The new folder may lie outside the present root, hence the change to the computer before
    // selecting it.
    SetRoot(TRootFolder::rfMyComputer);
    SelectInTree(CleanDir(full));
}

void TShellDirDialog::pmiDeleteClick() {
    // The folder named in the question is the one deleted, whatever the tree selects meanwhile.
    const QString folder = TreePath();
    // The file system root cannot be deleted from here, nor can anything when no folder is
    // selected.
    if (folder.isEmpty() || folder == QDir::rootPath()) return;
    // The order of the captions fixes the answer: 0 deletes for good, 1 moves to the trash, and
    // cancel or closing gives -1. No option text is passed, so no option bit can be added.
    const int choice = SelectOption(
        dgettext(kDomainDialogs, "Delete directory"), SafeFormat(dgettext(kDomainDialogs, "Delete \"%s\""), {folder}),
        TMsgDlgType::mtConfirmation, dgettext(kDomainDialogs, "Cancel"), 0, 0, QString(),
        {dgettext(kDomainDialogs, "Definitely"), dgettext(kDomainDialogs, "To recycle bin")}, TFontStyle::fsBold);
    if (choice < 0) return;
    // The selection moves to the parent first, so the tree and the file list do not stand on the
    // folder while it disappears.
    spbUpClick();
    bool ok = false;
    if (choice == 1) {
        // The trash lives below the data folder; without it the file would land in the working folder.
        QDir().mkpath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
        ok = QFile::moveToTrash(folder);
        if (ok) InfoDialog(SafeFormat(dgettext(kDomainDialogs, "%s moved to Recycle Bin!"), {folder}));
    } else {
        TDeleteCount count;
        DeleteTree(folder, QString(), true, count);
        ok = count.Errors == 0;
        // DeleteTree raises Links only when the chosen folder itself is a link, so a count here
        // means nothing behind it was touched.
        if (ok && count.Links > 0)
            InfoDialog(SafeFormat(dgettext(kDomainDialogs, "The link %s was deleted; the folder it points to was kept!"),
                                  {folder}));
        else if (ok)
            InfoDialog(SafeFormat(dgettext(kDomainDialogs, "%u directories with %u files deleted!"),
                                  {count.Folders, count.Files}));
    }
    if (!ok) ErrorDialog(SafeFormat(dgettext(kDomainDialogs, "Error deleting directory:\r\n%s!"), {folder}));
    // Needed after a failure too, because part of the tree may already be gone.
    Refresh();
}

void TShellDirDialog::btbOKClick() {
    // A typed relative name means a folder below the current one: the caller gets it in full.
    const QString text = cbxSelectedDir->currentText();
    // The name is completed from the process's working directory: "docs" becomes "/home/u/docs"
    // when that is "/home/u". An empty text is left alone, as it would otherwise turn into the
    // working directory.
    if (!text.isEmpty()) cbxSelectedDir->setEditText(QDir::cleanPath(QFileInfo(text).absoluteFilePath()));
    // The history grows on OK only, and before accept(), so that the SaveToIni in Execute already
    // writes the new entry.
    AddToDirList(cbxSelectedDir->currentText());
    accept();
}

// Follows the typing: OK is enabled only while the text names an existing folder, and the tree
// moves only then.
void TShellDirDialog::cbxSelectedDirChange(const QString& text) {
    const bool exists = !text.isEmpty() && QFileInfo(text).isDir();
    btbOK->setEnabled(exists);
    if (!exists) return;
    // SelectInTree runs NodeChanged at once, and the flag keeps it from writing the cleaned path
    // into the box. Otherwise "/home/" would turn into "/home" under the user's hands and no
    // subfolder could be typed.
    typing_ = true;
    SelectInTree(CleanDir(text));
    typing_ = false;
}

void TShellDirDialog::cbxSelectedDirSelect(int index) {
    if (index < 0) return;
    GoToDir(cbxSelectedDir->itemText(index));
}

void TShellDirDialog::UpdateDirItems() {
    // clear() also empties the edit field, so the text is kept here and put back after the list is
    // filled.
    const QString text = cbxSelectedDir->currentText();
    cbxSelectedDir->clear();
    cbxSelectedDir->addItems(DirList);
    cbxSelectedDir->setEditText(text);
    SetDropDownButton(cbxSelectedDir, cbxSelectedDir->count() > 0);
}

// kHistoryCount is passed as the limit, the same one used for loading and saving the history.
void TShellDirDialog::AddToDirList(const QString& dir) {
    AddToHistory(DirList, dir, kHistoryCount);
    UpdateDirItems();
}

void TShellDirDialog::RemoveFromDirList(const QString& dir) {
    // Runs from the end, so that a removal does not shift entries still to be checked. Every entry
    // equal but for case goes.
    for (qsizetype i = DirList.size() - 1; i >= 0; --i)
        if (DirList[i].compare(dir, Qt::CaseInsensitive) == 0) DirList.removeAt(i);
    UpdateDirItems();
    if (cbxSelectedDir->count() > 0) cbxSelectedDir->setCurrentIndex(0);
}

// F5 reads the tree again. Enter ends here even when OK is disabled, so QDialog does not get to
// press a default button of its own choice; other keys, Escape among them, go on to QDialog.
void TShellDirDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F5 && event->modifiers() == Qt::NoModifier) {
        Refresh();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter confirms only what OK would confirm.
        if (btbOK->isEnabled()) btbOKClick();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TShellDirDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    UpdateColumns();
}

// Scrolling and column widths depend on the shown size of the views, and UpdateColumns returns
// early while the dialog is hidden, so both are done here.
void TShellDirDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    TreeLoaded();
    ShellTreeView->setFocus();
    UpdateColumns();
}

// Runs one selection, starting at dir. On OK dir receives the folder from the edit field and the
// result is true; otherwise dir is left as it was. FDefaultDir and the filters must be set before
// GoToDir, which uses them.
bool TShellDirDialog::Execute(const QString& title, bool hidden, bool fileView, bool zipAsFiles,
                              const QString& homeDir, QString& dir) {
    setWindowTitle(title);
    FDefaultDir = homeDir;
    hidden_ = hidden;
    // Both models get the same extra flags, so hidden folders and hidden files appear or vanish
    // together.
    const QDir::Filters hiddenFlags = hidden ? QDir::Hidden | QDir::System : QDir::Filters();
    treeModel_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives | hiddenFlags);
    listModel_->setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot | hiddenFlags);
    static_cast<TListFilter*>(listFilter_)->HideZip = !zipAsFiles;
    listFilter_->invalidate();

    GoToDir(dir);
    // Text, free space and OK are set directly because GoToDir may land on the folder already
    // selected, in which case no signal runs NodeChanged.
    cbxSelectedDir->setEditText(ShownFolder(TreePath()));
    laVolHint->setText(FreeSpaceText(ShownFolder(TreePath())));
    btbOK->setEnabled(QFileInfo(TreePath()).isDir());
    cbxFiles->setVisible(fileView);
    spbHome->setVisible(!FDefaultDir.isEmpty());
    spbHome->setToolTip(dgettext(kDomainDialogs, "Default: ") + FDefaultDir);
    UpdateDirItems();

    // The first call keeps the centred position from the constructor. After that, or once
    // LoadFromIni has placed the dialog, the position is fitted to the work area, which may have
    // changed since.
    if (!placed_) {
        placed_ = true;
    } else {
        int x = this->x(), y = this->y();
        FitToWorkArea(x, y, frameGeometry().width(), frameGeometry().height());
        move(x, y);
    }
    const bool files = fileView && cbxFiles->isChecked();
    PanelRight->setVisible(files);
    if (files) {
        // The panel was just switched on, so the list has to be pointed at the folder selected
        // above.
        NodeChanged();
    }
    const bool confirmed = RunModal(*this) == QDialog::Accepted;
    // Runs after Cancel as well, so position, widths and the file view setting are kept either
    // way.
    SaveToIni();
    if (!confirmed) return false;
    dir = SetDirName(CleanDir(cbxSelectedDir->currentText()));
    return true;
}

void TShellDirDialog::ResetPosition() {
    move(50, 50);
}

// Remembers file and section even when the file does not exist yet, so the first SaveToIni has
// somewhere to write. In that case the history, size and position stay as they are.
void TShellDirDialog::LoadFromIni(const QString& iniName, const QString& section) {
    FIniName = iniName;
    FIniSection = section;
    if (iniName.isEmpty() || section.isEmpty() || !QFileInfo::exists(iniName)) return;
    const IniFile ini(iniName);
    DirList.clear();
    LoadHistory(ini, section, QString(), false, kHistoryCount, DirList);
    const int top = ini.ReadInteger(section, QStringLiteral("Top"), 0);
    const int left = ini.ReadInteger(section, QStringLiteral("Left"), x());
    const int h = ini.ReadInteger(section, QStringLiteral("Height"), height());
    const int dirWidth = ini.ReadInteger(section, QStringLiteral("DirWidth"), PanelLeft->width());
    const int fileWidth = ini.ReadInteger(section, QStringLiteral("FileWidth"), ScaleValue(390));
    cbxFiles->setChecked(ini.ReadBool(section, QStringLiteral("Fileview"), false));
    Splitter->setSizes({dirWidth, fileWidth});
    // The saved widths are those of the panels, so the dialog's width is their sum with the
    // handle, or the tree's width alone without the file view.
    resize(dirWidth + (cbxFiles->isChecked() ? Splitter->handleWidth() + fileWidth : 0), h);
    // 0 is also what a missing Top entry reads as, so a section without a position centres the
    // dialog.
    if (top == 0) {
        CenterOnScreen(this);
    } else {
        move(left, top);
    }
    // Tells Execute that the position came from here and has to be checked against the work area.
    placed_ = true;
    UpdateDirItems();
}

// Does nothing unless LoadFromIni has supplied both names.
void TShellDirDialog::SaveToIni() {
    if (FIniName.isEmpty() || FIniSection.isEmpty()) return;
    try {
        IniFile ini(FIniName);
        // Erasing comes first: a history shorter than the saved one would otherwise leave its old
        // last entries behind. Everything below is then written anew.
        ini.EraseSection(FIniSection);
        SaveHistory(ini, FIniSection, QString(), false, DirList, kHistoryCount, false);
        ini.WriteInteger(FIniSection, QStringLiteral("Top"), y());
        ini.WriteInteger(FIniSection, QStringLiteral("Left"), x());
        ini.WriteInteger(FIniSection, QStringLiteral("Height"), height());
        ini.WriteInteger(FIniSection, QStringLiteral("DirWidth"), PanelLeft->width());
        // A panel without a width is saved with the standard one, so that the next load does not
        // open it at 0.
        ini.WriteInteger(FIniSection, QStringLiteral("FileWidth"),
                         PanelRight->width() > 0 ? PanelRight->width() : ScaleValue(390));
        ini.WriteBool(FIniSection, QStringLiteral("Fileview"), cbxFiles->isChecked());
        ini.UpdateFile();
    } catch (...) {
        // Settings that cannot be written cost the history and the layout, nothing else.
    }
}
