// SPDX-License-Identifier: MIT
// The workbench window's controls and their layout.
#include "common/PathUtils.h"
#include "common/Translate.h"
#include "dialogs/FileListDlg.h"
#include "dialogs/ListSelectDlg.h"
#include "dialogs/ShellDirDlg.h"
#include "workbench/gui/PoStatDlg.h"
#include "workbench/ExtractCommand.h"
#include "workbench/ExtractConfig.h"
#include "workbench/gui/TransMain.h"
#include "workbench/gui/TransMainDraw.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Builds the workbench window's widgets, gives them object names and arranges them in layouts; no
// signal is connected here. CreateControls drives the work: it makes each container first, then
// calls the builder that fills it, since the builders use members such as paTop and pcOptions as
// parents. The builders store what they create in members of the window, which the other methods
// read and change later. Inside a builder an input comes before its label, because the label takes
// it as buddy, and ilGlyphs must be filled before CreateStatusArea picks icons from it.
template <class T>
T* Named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// The icon comes from the parent's style, so the parent must exist already. Auto-raise keeps the
// button flat until the mouse is over it, and as it has no caption the hint is its only text.
QToolButton* ToolButton(QWidget* parent, const char* name, QStyle::StandardPixmap glyph,
                        const QString& hint) {
    auto* button = Named(new QToolButton(parent), name);
    button->setIcon(parent->style()->standardIcon(glyph));
    button->setToolTip(hint);
    button->setAutoRaise(true);
    return button;
}

// The style sheet aligns icon and caption to the left, so that buttons stacked in a column line
// up. Without a hint the tooltip is set to an empty string, which shows none.
QPushButton* CommandButton(QWidget* parent, const char* name, const QString& caption,
                           QStyle::StandardPixmap glyph, const QString& hint = QString()) {
    auto* button = Named(new QPushButton(caption, parent), name);
    button->setIcon(parent->style()->standardIcon(glyph));
    button->setToolTip(hint);
    button->setStyleSheet(QStringLiteral("text-align: left; padding: 3px 6px;"));
    return button;
}

// The buddy must be created before this call: an ampersand shortcut in the caption moves the focus
// to it, and a member not yet assigned would be passed on as a stray pointer.
QLabel* Label(QWidget* parent, const char* name, const QString& caption, QWidget* buddy) {
    auto* label = Named(new QLabel(caption, parent), name);
    label->setBuddy(buddy);
    return label;
}

// Starts from the system's fixed-pitch font, so family and size follow the platform and only the
// weight is set here.
QFont FixedFont(bool bold = false) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setBold(bold);
    return font;
}

}  // namespace

// Meant to run once per window, as every call would create a second set of widgets and overwrite
// the members. The order of the steps matters: containers first, then their contents, with the
// dialogs last.
void TfrmTransMain::CreateControls() {
    setObjectName(QStringLiteral("frmTransMain"));
    // Other code picks these by position: CreateStatusArea takes index 0 for btMerge and index 2
    // for btExtract. A new glyph belongs at the end, or those buttons change their icons.
    ilGlyphs = {style()->standardIcon(QStyle::SP_ArrowRight),
                style()->standardIcon(QStyle::SP_FileDialogContentsView),
                style()->standardIcon(QStyle::SP_FileDialogNewFolder),
                style()->standardIcon(QStyle::SP_BrowserStop)};

    // CreateFilesArea uses paTop as parent, so it has to be assigned before the call below.
    paTop = Named(new QWidget(this), "paTop");
    auto* top = new QHBoxLayout(paTop);
    top->setContentsMargins(0, 0, 0, 0);
    // The stretch of 1 here and the same for the right-hand column below share spare width equally
    // between the two halves.
    top->addWidget(CreateFilesArea(), 1);

    auto* right = new QVBoxLayout;
    gbCopy = Named(new QGroupBox(CopyGroupCaption(), paTop), "gbCopy");
    rbSingle = Named(new QRadioButton(_("In single directory"), gbCopy), "rbSingle");
    rbMulti = Named(new QRadioButton(_("In multiple directories"), gbCopy), "rbMulti");
    // Both radio buttons have gbCopy as parent, which makes them exclude each other without a
    // button group. btCopyClick reads only rbMulti, so a checked rbSingle means the
    // single-directory form.
    rbSingle->setChecked(true);
    edTargetDir = Named(new QLineEdit(gbCopy), "edTargetDir");
    laTargetDir = Label(gbCopy, "laTargetDir", _("Folder of project executables:"), edTargetDir);
    btCopyDir =
        ToolButton(gbCopy, "btCopyDir", QStyle::SP_DirOpenIcon, _("Select program directory of project"));
    // Three columns: the edit field spans the first two and leaves the third to the folder button,
    // while the label above runs across all three.
    auto* copy = new QGridLayout(gbCopy);
    copy->addWidget(rbSingle, 0, 0);
    copy->addWidget(rbMulti, 0, 1, 1, 2);
    copy->addWidget(laTargetDir, 1, 0, 1, 3);
    copy->addWidget(edTargetDir, 2, 0, 1, 2);
    copy->addWidget(btCopyDir, 2, 2);
    right->addWidget(gbCopy);

    // Has to exist before CreateLanguagePage and CreateOptionPages, which create their pages as
    // its children.
    pcOptions = Named(new QTabWidget(paTop), "pcOptions");
    pcOptions->addTab(CreateLanguagePage(), _("Languages"));
    // One call builds three pages but returns only tsOptions, so the result is ignored and the
    // pages are added from their members. The order of the addTab calls is the order of the tabs.
    CreateOptionPages();
    pcOptions->addTab(tsOptions, _("Processing"));
    pcOptions->addTab(tsMerge, _("Merging"));
    pcOptions->addTab(tsSaveOptions, _("Saving"));
    right->addWidget(pcOptions, 1);
    top->addLayout(right, 1);

    auto* main = new QVBoxLayout(this);
    main->setContentsMargins(6, 6, 6, 6);
    // The stretch factors 3 and 2 divide spare height: of 500 pixels to share, 300 would go to the
    // upper area and 200 to the log and commands.
    main->addWidget(paTop, 3);
    main->addWidget(CreateStatusArea(), 2);

    // The dialogs are created once and owned by the window, so they are deleted with it.
    FileOpenDialog = Named(new QFileDialog(this), "FileOpenDialog");
    FileOpenDialog->setFileMode(QFileDialog::Directory);
    // Qt honours ShowDirsOnly only in Directory mode, which is why the file mode is set as well.
    FileOpenDialog->setOption(QFileDialog::ShowDirsOnly, true);
    FileOpenDialog->setOption(QFileDialog::DontUseNativeDialog, true);
    ShellDirDialog = Named(new TShellDirDialog(this), "ShellDirDialog");
    FileListDialog = Named(new TFileListDialog(this), "FileListDialog");
    ListSelectDialog = Named(new TListSelectDialog(this), "ListSelectDialog");
    PoStatDialog = Named(new TPoStatDialog(this), "PoStatDialog");
}

// The path stays outside the translatable text, so translators see only the words before it. With
// a slash as PathDelim the caption ends in "locale/../LC_MESSAGES/", quotes included; it is
// display text and is not resolved as a path here.
QString TfrmTransMain::CopyGroupCaption() {
    const QString path = QStringLiteral("locale") + PathDelim + QStringLiteral("..") + PathDelim +
                         QStringLiteral("LC_MESSAGES") + PathDelim;
    return _("Copy mo file to ") + u'"' + path + u'"';
}

// Returns paFiles for the caller to place. The grid has two columns, the second just wide enough
// for the folder button, and everything else spans both.
QWidget* TfrmTransMain::CreateFilesArea() {
    paFiles = Named(new QWidget(paTop), "paFiles");
    auto* grid = new QGridLayout(paFiles);
    grid->setContentsMargins(0, 0, 0, 0);

    cbProjDir = Named(new QComboBox(paFiles), "cbProjDir");
    cbProjDir->setEditable(true);
    // Pressing Enter in the editable box must not add the typed text as an entry; the list changes
    // only where code changes it.
    cbProjDir->setInsertPolicy(QComboBox::NoInsert);
    cbProjDir->setMaxVisibleItems(20);
    // The width is derived from the 20 characters set below and not from the longest entry, so one
    // long path in the list cannot force the window wider.
    cbProjDir->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbProjDir->setMinimumContentsLength(20);
    // With this policy Qt shows no menu by itself but emits customContextMenuRequested;
    // pmDirectorytList appears only when code opens it.
    cbProjDir->setContextMenuPolicy(Qt::CustomContextMenu);
    laProjDir = Label(paFiles, "laProjDir", _("Project directory:"), cbProjDir);
    btProjDir = ToolButton(paFiles, "btProjDir", QStyle::SP_DirOpenIcon, _("Select project directory"));
    pmDirectorytList = Named(new QMenu(this), "pmDirectorytList");
    pmiEdit = pmDirectorytList->addAction(_("Edit list"));
    pmiEdit->setObjectName(QStringLiteral("pmiEdit"));
    pmiClear = pmDirectorytList->addAction(_("Clear list"));
    pmiClear->setObjectName(QStringLiteral("pmiClear"));
    pmDirectorytList->addSeparator();
    // No member keeps this action, since choosing it has nothing to do beyond closing the menu.
    pmDirectorytList->addAction(_("Cancel"));
    grid->addWidget(laProjDir, 0, 0, 1, 2);
    grid->addWidget(cbProjDir, 1, 0);
    grid->addWidget(btProjDir, 1, 1);

    rbMask = Named(new QRadioButton(_("All files matching to mask"), paFiles), "rbMask");
    rbFiles = Named(new QRadioButton(_("Only the following files"), paFiles), "rbFiles");
    // Must agree with the page pcMode shows at first, which is tsMask because it is added first.
    rbMask->setChecked(true);
    grid->addWidget(rbMask, 2, 0, 1, 2);
    grid->addWidget(rbFiles, 3, 0, 1, 2);

    pcMode = Named(new QStackedWidget(paFiles), "pcMode");
    tsMask = Named(new QWidget(pcMode), "tsMask");
    // The default is a list of masks separated by blanks, unlike ExcludeDirs and cbFiles, whose
    // texts ask for commas.
    EditMask = Named(new QLineEdit(QStringLiteral("*.pas *.dfm *.inc *.rc *.xfm *.dpr"), tsMask), "EditMask");
    EditMask->setToolTip(_("Here you can specify which files you want to scan."));
    laEditMask = Label(tsMask, "laEditMask", _("Filemask:"), EditMask);
    btDefMask = ToolButton(tsMask, "btDefMask", QStyle::SP_FileDialogListView, _("Select file mask"));
    cbRecurse = Named(new QCheckBox(_("Also scan subdirectories"), tsMask), "cbRecurse");
    ExcludeDirs = Named(new QLineEdit(tsMask), "ExcludeDirs");
    laExcludeDirs =
        Label(tsMask, "laExcludeDirs", _("Exclude subdirectories (comma separated):"), ExcludeDirs);
    bbExclude =
        ToolButton(tsMask, "bbExclude", QStyle::SP_DirOpenIcon, _("Select subdirectories to be excluded"));
    auto* mask = new QGridLayout(tsMask);
    // The left margin of 16 indents the page, so that it reads as belonging to the radio buttons
    // above; tsFiles uses the same value.
    mask->setContentsMargins(16, 0, 0, 0);
    mask->addWidget(laEditMask, 0, 0, 1, 2);
    mask->addWidget(EditMask, 1, 0);
    mask->addWidget(btDefMask, 1, 1);
    mask->addWidget(cbRecurse, 2, 0, 1, 2);
    mask->addWidget(laExcludeDirs, 3, 0, 1, 2);
    mask->addWidget(ExcludeDirs, 4, 0);
    mask->addWidget(bbExclude, 4, 1);
    // Row 5 holds no widget and takes up spare height, which keeps the fields together at the top.
    mask->setRowStretch(5, 1);

    tsFiles = Named(new QWidget(pcMode), "tsFiles");
    cbFiles = Named(new QComboBox(tsFiles), "cbFiles");
    cbFiles->setEditable(true);
    cbFiles->setInsertPolicy(QComboBox::NoInsert);
    cbFiles->setMaxVisibleItems(8);
    // As for cbProjDir, a long list of filenames as an entry must not set the width of the window.
    cbFiles->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    cbFiles->setMinimumContentsLength(20);
    cbFiles->setToolTip(_("Insert filenames separated by commas"));
    laFiles = Label(tsFiles, "laFiles", _("Files to be scanned:"), cbFiles);
    btnNew = Named(new QPushButton(style()->standardIcon(QStyle::SP_FileIcon), QString(), tsFiles), "btnNew");
    btnNew->setToolTip(_("Create new file list"));
    btnEdit =
        Named(new QPushButton(style()->standardIcon(QStyle::SP_FileDialogDetailedView), QString(), tsFiles),
              "btnEdit");
    btnEdit->setToolTip(_("Edit file list"));
    auto* files = new QGridLayout(tsFiles);
    files->setContentsMargins(16, 0, 0, 0);
    files->addWidget(laFiles, 0, 0, 1, 3);
    files->addWidget(cbFiles, 1, 0);
    files->addWidget(btnNew, 1, 1);
    files->addWidget(btnEdit, 1, 2);
    files->setRowStretch(2, 1);
    // The order fixes the page indexes: tsMask is 0 and tsFiles is 1. The first page added becomes
    // the current one.
    pcMode->addWidget(tsMask);
    pcMode->addWidget(tsFiles);
    grid->addWidget(pcMode, 4, 0, 1, 2);

    gbDomain = Named(new QGroupBox(_("Text domain"), paFiles), "gbDomain");
    rbDefault = Named(new QRadioButton(_("default"), gbDomain), "rbDefault");
    rbOther = Named(new QRadioButton(_("other"), gbDomain), "rbOther");
    // In a group of their own, Tab reaches the checked one of the two.
    auto* domainChoice = new QButtonGroup(gbDomain);
    // A QButtonGroup is exclusive by default, so checking one of the two unchecks the other.
    domainChoice->addButton(rbDefault);
    domainChoice->addButton(rbOther);
    rbDefault->setChecked(true);
    OutputName = Named(new QLineEdit(gbDomain), "OutputName");
    // Starts disabled to match the checked rbDefault: a name is needed only for the other choice.
    OutputName->setEnabled(false);
    laOutputName = Label(gbDomain, "laOutputName", _("Name:"), OutputName);
    auto* domain = new QHBoxLayout(gbDomain);
    domain->addWidget(rbDefault);
    domain->addWidget(rbOther);
    domain->addWidget(laOutputName);
    domain->addWidget(OutputName, 1);
    grid->addWidget(gbDomain, 5, 0, 1, 2);
    // Row 4 holds pcMode, so spare height goes to the mode page and not between the single-line
    // fields.
    grid->setRowStretch(4, 1);
    return paFiles;
}

// Needs pcOptions as parent and returns tsLang for the caller to add as a tab. The model belongs
// to the window and not to the page, as the other methods work on it directly.
QWidget* TfrmTransMain::CreateLanguagePage() {
    tsLang = Named(new QWidget(pcOptions), "tsLang");
    LangModel = new TLanguageListModel(this);
    lbLang = Named(new QListView(tsLang), "lbLang");
    // setModel also creates the view's selection model, which LanguageEditor dereferences. Setting
    // another model later would replace it, and connections made to the old one would no longer
    // report anything.
    lbLang->setModel(LangModel);
    // Several rows can be selected at once, since merging and copying work on all selected
    // languages.
    lbLang->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lbLang->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lbLang->setFont(FixedFont());
    // The view measures one item and assumes the same size for the others, so the delegate must
    // not give rows different heights.
    lbLang->setUniformItemSizes(true);
    // A view does not take ownership of its delegate; the parent passed here is what deletes it.
    // The same holds for the delegate of cbLanguage.
    lbLang->setItemDelegate(new TLanguageItemDelegate(lbLang));

    edLangSubDir = Named(new QLineEdit(QStringLiteral("languages"), tsLang), "edLangSubDir");
    laLangSubDir = Label(tsLang, "laLangSubDir", _("Translations subdirectory:"), edLangSubDir);
    cbLanguage = Named(new QComboBox(tsLang), "cbLanguage");
    cbLanguage->setMaxVisibleItems(12);
    // A language without an entry is added by typing its code.
    cbLanguage->setEditable(true);
    // Typed text is not inserted by the box itself: bbAddClick checks the code first, and
    // SyncLanguageBox appends the entry so that box and LanguageNames keep the same indexes.
    cbLanguage->setInsertPolicy(QComboBox::NoInsert);
    cbLanguage->setFont(FixedFont(true));
    cbLanguage->setItemDelegate(new TLanguageComboDelegate(cbLanguage));
    laLanguage = Label(tsLang, "laLanguage", _("Available languages:"), cbLanguage);

    bbAdd = CommandButton(tsLang, "bbAdd", _("Add to list"), QStyle::SP_ArrowLeft,
                          _("Add selected language to list"));
    bbRem =
        ToolButton(tsLang, "bbRem", QStyle::SP_DialogDiscardButton, _("Remove selected language from list"));
    bbUp = ToolButton(tsLang, "bbUp", QStyle::SP_ArrowUp, _("Move item up"));
    bbDown = ToolButton(tsLang, "bbDown", QStyle::SP_ArrowDown, _("Move item down"));
    btSelAll = Named(new QPushButton(_("Select all"), tsLang), "btSelAll");
    btSelNone = Named(new QPushButton(_("Deselect all"), tsLang), "btSelNone");
    btStatus = ToolButton(tsLang, "btStatus", QStyle::SP_FileDialogInfoView,
                          _("Show statitstics of selected translation"));
    btUpdate =
        ToolButton(tsLang, "btUpdate", QStyle::SP_BrowserReload, _("Check for incomplete translations"));
    bbImport = ToolButton(tsLang, "bbImport", QStyle::SP_DialogOpenButton,
                          _("Import language list from another project"));

    auto* grid = new QGridLayout(tsLang);
    auto* side = new QHBoxLayout;
    for (QToolButton* b : {bbRem, bbUp, bbDown, btStatus, btUpdate, bbImport}) side->addWidget(b);
    side->addStretch(1);
    // The list covers rows 0 to 5 of the first column and its tool buttons sit in row 6, level
    // with the two selection buttons. Stretched row 5 lets the list grow while the fields on the
    // right stay at the top.
    grid->addWidget(lbLang, 0, 0, 6, 1);
    grid->addLayout(side, 6, 0);
    grid->addWidget(laLangSubDir, 0, 1, 1, 2);
    grid->addWidget(edLangSubDir, 1, 1, 1, 2);
    grid->addWidget(laLanguage, 2, 1, 1, 2);
    grid->addWidget(cbLanguage, 3, 1, 1, 2);
    grid->addWidget(bbAdd, 4, 1, 1, 2);
    grid->addWidget(btSelAll, 6, 1);
    grid->addWidget(btSelNone, 6, 2);
    grid->setRowStretch(5, 1);
    grid->setColumnStretch(0, 1);
    return tsLang;
}

// Fills tsOptions, tsMerge and tsSaveOptions and returns only the first; callers reach the other
// two through their members. pcOptions must exist already.
QWidget* TfrmTransMain::CreateOptionPages() {
    tsOptions = Named(new QWidget(pcOptions), "tsOptions");
    rgEncoding = Named(new QGroupBox(_("Encoding of source files:"), tsOptions), "rgEncoding");
    rgEncodingItems = new QButtonGroup(this);
    auto* encoding = new QHBoxLayout(rgEncoding);
    const QStringList& items = EncodingNames();
    for (int i = 0; i < items.size(); ++i) {
        auto* item = new QRadioButton(items[i], rgEncoding);
        item->setObjectName(QStringLiteral("rgEncoding%1").arg(i));
        // The button's id is its index in EncodingNames, so checkedId() on the group gives the
        // position of the chosen encoding. Reordering the names therefore changes what a given id
        // means.
        rgEncodingItems->addButton(item, i);
        encoding->addWidget(item);
    }
    // EncodingNames must hold at least one name, because button(0) is used without a null check.
    rgEncodingItems->button(0)->setChecked(true);
    cbCreateIgnore =
        Named(new QCheckBox(_("Add likely ignores to ignore.po file"), tsOptions), "cbCreateIgnore");
    cbRemoveIgnore =
        Named(new QCheckBox(_("Remove items from text domain present in ignore.po file"), tsOptions),
              "cbRemoveIgnore");
    cbPoEdit = Named(new QCheckBox(_("Edit translation immediately after merging"), tsOptions), "cbPoEdit");
    auto* processing = new QVBoxLayout(tsOptions);
    // The element type is spelled out because the pointers are of different widget classes, from
    // which a plain braced list could not deduce a common type.
    for (QWidget* w : std::initializer_list<QWidget*>{rgEncoding, cbCreateIgnore, cbRemoveIgnore, cbPoEdit})
        processing->addWidget(w);
    processing->addStretch(1);

    tsMerge = Named(new QWidget(pcOptions), "tsMerge");
    cbMergeSimilar =
        Named(new QCheckBox(_("Accept similar strings and mark as Fuzzy"), tsMerge), "cbMergeSimilar");
    cbMergePrevious = Named(new QCheckBox(_("Keep the previous msgid of fuzzy entries"), tsMerge),
                            "cbMergePrevious");
    udSimLength = Named(new QSpinBox(tsMerge), "udSimLength");
    // The range is set before the value, as setValue clamps to it: 5 is kept, while 3 would become
    // 4 and 20 would become 12.
    udSimLength->setRange(4, 12);
    udSimLength->setValue(5);
    udSimLength->setToolTip(_("Similarity measure"));
    laSimLength = Label(tsMerge, "laSimLength", _("Similarity measure:"), udSimLength);
    udSimLength->findChild<QLineEdit*>()->setObjectName(QStringLiteral("edSimLength"));
    // Only the inner edit field is read-only, so the value changes by the arrows and not by
    // typing. Making the spin box itself read-only would block the arrows too.
    udSimLength->findChild<QLineEdit*>()->setReadOnly(true);
    gbLangMerge = Named(new QGroupBox(_("Language-dependent settings"), tsMerge), "gbLangMerge");
    // Left empty here: ShowLanguageOptions writes the language whose options the boxes below show.
    // The boxes in this group stand for bits of that one language, while those outside it apply to
    // the whole merge.
    laMergeLanguage = Named(new QLabel(gbLangMerge), "laMergeLanguage");
    cbMergeAutoComments =
        Named(new QCheckBox(_("Retain automatic comments"), gbLangMerge), "cbMergeAutoComments");
    cbMergeHistory = Named(new QCheckBox(_("Retain obsolete translations"), gbLangMerge), "cbMergeHistory");
    auto* langMerge = new QVBoxLayout(gbLangMerge);
    for (QWidget* w : std::initializer_list<QWidget*>{laMergeLanguage, cbMergeAutoComments, cbMergeHistory})
        langMerge->addWidget(w);
    auto* merge = new QGridLayout(tsMerge);
    merge->addWidget(cbMergeSimilar, 0, 0);
    auto* similarity = new QHBoxLayout;
    similarity->addWidget(laSimLength);
    similarity->addWidget(udSimLength);
    merge->addLayout(similarity, 0, 1);
    merge->addWidget(cbMergePrevious, 1, 0, 1, 2);
    merge->addWidget(gbLangMerge, 2, 0, 1, 2);
    merge->setRowStretch(3, 1);
    merge->setColumnStretch(0, 1);

    tsSaveOptions = Named(new QWidget(pcOptions), "tsSaveOptions");
    cbOrder = Named(new QCheckBox(_("Sort entries by original strings (msgid)"), tsSaveOptions), "cbOrder");
    cbOverwrite = Named(new QCheckBox(_("Overwrite template file"), tsSaveOptions), "cbOverwrite");
    gbSaveLanguage = Named(new QGroupBox(_("Language-dependent settings"), tsSaveOptions), "gbSaveLanguage");
    laSaveLanguage = Named(new QLabel(gbSaveLanguage), "laSaveLanguage");
    cbBackup = Named(new QCheckBox(_("Create backup file of old translation"), gbSaveLanguage), "cbBackup");
    // Acts on every language in the list, although the box beside it shows the setting of just
    // one.
    sbSetAllBu =
        ToolButton(gbSaveLanguage, "sbSetAllBu", QStyle::SP_DialogApplyButton, _("Tick for all languages"));
    auto* langSave = new QGridLayout(gbSaveLanguage);
    langSave->addWidget(laSaveLanguage, 0, 0, 1, 2);
    langSave->addWidget(cbBackup, 1, 0);
    langSave->addWidget(sbSetAllBu, 1, 1);
    langSave->setColumnStretch(0, 1);
    auto* save = new QVBoxLayout(tsSaveOptions);
    for (QWidget* w : std::initializer_list<QWidget*>{cbOrder, cbOverwrite, gbSaveLanguage})
        save->addWidget(w);
    save->addStretch(1);
    // font() gives a constant reference, so each label's font is copied, changed and set again.
    // Both labels name the language their group applies to.
    for (QLabel* label : {laMergeLanguage, laSaveLanguage}) {
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
    }
    return tsOptions;
}

// Returns pnStatus with the log on the left and the commands on the right. The log takes all spare
// width, as the column of commands is added without stretch.
QWidget* TfrmTransMain::CreateStatusArea() {
    pnStatus = Named(new QWidget(this), "pnStatus");
    meProgress = Named(new QPlainTextEdit(pnStatus), "meProgress");
    meProgress->setReadOnly(true);
    meProgress->setFont(FixedFont());
    meProgress->setLineWrapMode(QPlainTextEdit::NoWrap);
    // A bar that is always present keeps the text area's width constant while lines are appended.
    meProgress->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab passes over the log, but a click still focuses it so that text can be selected and
    // copied.
    meProgress->setFocusPolicy(Qt::ClickFocus);
    laProgress = Named(new QLabel(pnStatus), "laProgress");
    // Ignoring the text's width lets a long status line be cut off where it would otherwise widen
    // the window.
    laProgress->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    laLineNr = Named(new QLabel(pnStatus), "laLineNr");
    laLineNr->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The label's width must not follow its text: a number of more digits would be cut at the left.
    laLineNr->setMinimumWidth(laLineNr->fontMetrics().horizontalAdvance(ExtractLineNumberText(99999999)));
    pbProgress = Named(new QProgressBar(pnStatus), "pbProgress");
    // The text must stay visible, as btMergeClick uses the bar's format to say which language is
    // being merged, such as the second of five.
    pbProgress->setTextVisible(true);
    pbProgress->hide();

    btExtract =
        CommandButton(pnStatus, "btExtract", _("Create template from project sources"), QStyle::SP_FileIcon);
    // CommandButton accepts only a standard pixmap, so its icon is replaced afterwards by the
    // shared glyph; btMerge is treated the same way.
    btExtract->setIcon(ilGlyphs[2]);
    btMerge = CommandButton(pnStatus, "btMerge", _("Merge translation with template"), QStyle::SP_FileIcon);
    btMerge->setIcon(ilGlyphs[0]);
    btPoEdit = CommandButton(pnStatus, "btPoEdit", _("Edit translation"), QStyle::SP_FileDialogDetailedView,
                             _("Edit translation (po file)"));
    btEditIgnore = CommandButton(pnStatus, "btEditIgnore", _("Edit ignores"),
                                 QStyle::SP_FileDialogDetailedView, _("Edit ignore.po"));
    // This caption and that of btMerge are only initial: lbLangClick replaces both according to
    // the number of selected languages.
    btCopy = CommandButton(pnStatus, "btCopy", _("Copy mo files to binary folder of project"),
                           QStyle::SP_DialogSaveButton);
    btAssemble =
        CommandButton(pnStatus, "btAssemble", _("Embed translations in executables"), QStyle::SP_DriveHDIcon);

    btnClipBoard =
        ToolButton(pnStatus, "btnClipBoard", QStyle::SP_FileDialogDetailedView, _("Copy log to clipboard"));
    btnManual = ToolButton(pnStatus, "btnManual", QStyle::SP_FileDialogInfoView, _("Show DxGetText manual"));
    btnHelp = ToolButton(pnStatus, "btnHelp", QStyle::SP_MessageBoxQuestion, _("Show program help"));
    btnInfo = ToolButton(pnStatus, "btnInfo", QStyle::SP_MessageBoxInformation, _("About the program"));
    EndeBtn = ToolButton(pnStatus, "EndeBtn", QStyle::SP_DialogCloseButton, _("Quit program"));

    auto* log = new QGridLayout;
    log->addWidget(meProgress, 0, 0, 1, 2);
    log->addWidget(laProgress, 1, 0);
    log->addWidget(laLineNr, 1, 1);
    log->addWidget(pbProgress, 2, 0, 1, 2);
    log->setColumnStretch(0, 1);
    auto* commands = new QVBoxLayout;
    // The list gives the order from top to bottom; the stretch after it pushes the small buttons
    // to the lower edge.
    for (QPushButton* b : {btExtract, btMerge, btPoEdit, btEditIgnore, btCopy, btAssemble})
        commands->addWidget(b);
    commands->addStretch(1);
    auto* small = new QHBoxLayout;
    small->addStretch(1);
    for (QToolButton* b : {btnClipBoard, btnManual, btnHelp, btnInfo, EndeBtn}) small->addWidget(b);
    commands->addLayout(small);
    auto* area = new QHBoxLayout(pnStatus);
    area->setContentsMargins(0, 0, 0, 0);
    area->addLayout(log, 1);
    area->addLayout(commands);
    return pnStatus;
}
