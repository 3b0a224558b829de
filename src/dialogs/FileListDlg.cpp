// SPDX-License-Identifier: MIT
#include "dialogs/FileListDlg.h"

#include "common/FileUtils.h"
#include "common/PathUtils.h"
#include "common/StringUtils.h"
#include "common/Translate.h"
#include "common/WmlConsts.h"
#include "common/gui/WindowPlacement.h"
#include "dialogs/DialogButtons.h"
#include "dialogs/ModalRunner.h"
#include "dialogs/MsgDialogs.h"
#include "dialogs/PathDisplay.h"
#include "platform/AnsiCodePage.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

// Lets the user edit an ordered list of file names in a modal dialog; the list comes from one line
// of text or from a list file with one name per line. Execute fills the list widget, runs the
// dialog and returns the joined line or the list file's name, or an empty string when there is no
// result. While the dialog runs the widget alone holds the entries, and Items reads them back for
// every way of writing. SplitFileList and JoinFileList are counterparts, as are ReadFileList and
// WriteFileList, so a change of quoting or line ends concerns both sides.
QStringList SplitFileList(const QString& text) {
    QStringList items;
    QString item;
    bool quoted = false, inItem = false;
    const auto flush = [&] {
        // Empty items are dropped: "a,,b" gives two items, and a pair of quotes with nothing
        // inside gives none.
        if (inItem && !item.isEmpty()) items << item;
        item.clear();
        inItem = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Inside quotes commas and spaces belong to the item, and a doubled quote stands for one:
        // "a b","c""d" gives the items a b and c"d.
        if (quoted) {
            if (c != u'"')
                item += c;
            else if (i + 1 < text.size() && text[i + 1] == u'"')
                item += text[++i];
            else
                quoted = false;
        } else if (c == u'"') {
            // A quote may also open in the middle of an item: ab"c d"e is the single item abc de.
            quoted = inItem = true;
        } else if (c == u',' || c.isSpace()) {
            flush();
        } else {
            item += c;
            inItem = true;
        }
    }
    // The last item has no separator behind it; an item whose closing quote is absent ends here
    // too.
    flush();
    return items;
}

QString JoinFileList(const QStringList& items) {
    QStringList out;
    for (const QString& item : items) {
        // Whatever SplitFileList would take as a separator is quoted.
        const bool quote = std::any_of(item.begin(), item.end(),
                                       [](QChar c) { return c.isSpace() || c == u',' || c == u'"'; });
        // The copy is needed because replace works in place and item is const. The items a b and c
        // become "a b",c.
        out << (quote ? u'"' + QString(item).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"'
                      : item);
    }
    return out.join(u',');
}

QStringList ReadTextLines(const QString& fileName) {
    // The decoding drops the one byte order mark at the start, and keeps any U+FEFF after it.
    const QString text = platform::DecodeUtf8OrAnsi(ReadFileBytes(fileName));
    if (text.isEmpty()) return {};
    QStringList lines = text.split(u'\n');
    // Only one empty piece goes, so blank lines before the end are kept: "a\n\n" gives a and an
    // empty line.
    if (lines.last().isEmpty()) lines.removeLast();  // the break ending the last line
    for (QString& line : lines)
        if (line.endsWith(u'\r')) line.chop(1);
    return lines;
}

// Lines of nothing but white space are skipped; the others keep their leading and trailing spaces,
// which may belong to a file name.
QStringList ReadFileList(const QString& fileName) {
    QStringList items;
    for (const QString& line : ReadTextLines(fileName))
        if (!line.trimmed().isEmpty()) items << line;
    return items;
}

void WriteFileList(const QString& fileName, const QStringList& items) {
    // A list written before keeps its line ends; a new one gets those of the programs it is for.
    QByteArray lineEnd = "\r\n";
    // The beginning of the file is enough to tell its line ends. The QFile lives only as long as
    // this if statement, so the old file is closed again before Replace writes to the same name.
    if (QFile old(fileName); QFileInfo(fileName).isFile() && old.open(QIODevice::ReadOnly))
        lineEnd = LineEndOf(old.read(64 * 1024), lineEnd);
    // The reader takes CR LF for a line end: an item that ends with CR keeps it only before CR LF.
    if (lineEnd == "\n" && std::any_of(items.begin(), items.end(), [](const QString& item) {
            return item.endsWith(u'\r');
        }))
        lineEnd = "\r\n";
    QByteArray bytes;
    // The reader drops one byte order mark: a first item that begins with U+FEFF keeps it behind one.
    if (!items.isEmpty() && items.first().startsWith(QChar(0xFEFF))) bytes = "\xEF\xBB\xBF";
    // The last item gets a line end as well; ReadTextLines takes it off again.
    for (const QString& item : items) bytes += item.toUtf8() + lineEnd;
    AtomicFile::Replace(fileName, bytes);
}

// Entries below the common path are stored relative to it: if SetDirName gives /data/, the file
// /data/a.txt becomes a.txt. The comparison is case-sensitive, and a file from elsewhere keeps its
// full name.
QString FileListEntry(const QString& path, const QString& file) {
    const QString dir = SetDirName(path);
    if (!dir.isEmpty() && file.startsWith(dir)) return file.mid(dir.size());
    return file;
}

// Builds everything that stays the same from run to run; titles, filters, folders and entries are
// set by Execute.
TFileListDialog::TFileListDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FileListDialog"));
    setWindowTitle(dgettext(kDomainDialogs, "Dialog"));
    // Both file dialogs are run through these function members, which the click handlers and
    // Execute call. Cancelling gives an empty list or string, and the callers take that as nothing
    // chosen.
    RunOpenDialog = [](QFileDialog& dialog) {
        return RunModal(dialog) == QDialog::Accepted ? dialog.selectedFiles() : QStringList();
    };
    RunSaveDialog = [](QFileDialog& dialog) {
        // value(0) gives an empty string for an empty selection, where indexing would be out of
        // range.
        return RunModal(dialog) == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
    };

    paTop = new QWidget(this);
    paTop->setObjectName(QStringLiteral("paTop"));
    laName = new QLabel(dgettext(kDomainDialogs, "Name:"), paTop);
    laName->setObjectName(QStringLiteral("laName"));
    lblListfile = new QLabel(paTop);
    lblListfile->setObjectName(QStringLiteral("lblListfile"));
    QFont bold = font();
    bold.setBold(true);
    lblListfile->setFont(bold);
    auto* top = new QHBoxLayout(paTop);
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(laName);
    top->addWidget(lblListfile, 1);

    auto* pathCaption = new QLabel(dgettext(kDomainDialogs, "Common path:"), this);
    lblPath = new QLabel(this);
    lblPath->setObjectName(QStringLiteral("lblPath"));
    lblPath->setFont(bold);
    // Ignored keeps a long path from widening the dialog; Execute shortens the text to the width
    // there is.
    lblPath->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* listCaption = new QLabel(dgettext(kDomainDialogs, "List of files:"), this);
    lbxFiles = new QListWidget(this);
    lbxFiles->setObjectName(QStringLiteral("lbxFiles"));
    lbxFiles->setSelectionMode(QAbstractItemView::SingleSelection);
    listCaption->setBuddy(lbxFiles);

    const auto tool = [this](const char* name, QStyle::StandardPixmap glyph, const QString& hint) {
        auto* b = new QToolButton(this);
        b->setObjectName(QString::fromLatin1(name));
        b->setIcon(style()->standardIcon(glyph));
        b->setToolTip(hint);
        b->setAutoRaise(true);
        return b;
    };
    UpBtn = tool("UpBtn", QStyle::SP_ArrowUp, dgettext(kDomainDialogs, "Move file up"));
    DownBtn = tool("DownBtn", QStyle::SP_ArrowDown, dgettext(kDomainDialogs, "Move file down"));
    InsertBtn = tool("InsertBtn", QStyle::SP_FileDialogNewFolder, dgettext(kDomainDialogs, "Add files"));
    DeleteBtn = tool("DeleteBtn", QStyle::SP_TrashIcon, dgettext(kDomainDialogs, "Remove file"));
    btSaveAs =
        tool("btSaveAs", QStyle::SP_DialogSaveButton, dgettext(kDomainDialogs, "Save list as new file"));
    // Sets OKBtn and CancelBtn, so it has to come before the layout and the connections that use
    // them.
    MakeCloseButtons(this, dgettext(kDomainDialogs, "OK"), OKBtn, CancelBtn);

    OpenDialog = new QFileDialog(this);
    OpenDialog->setObjectName(QStringLiteral("OpenDialog"));
    OpenDialog->setFileMode(QFileDialog::ExistingFiles);
    OpenDialog->setAcceptMode(QFileDialog::AcceptOpen);
    SaveDialog = new QFileDialog(this);
    SaveDialog->setObjectName(QStringLiteral("SaveDialog"));
    SaveDialog->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog->setFileMode(QFileDialog::AnyFile);

    auto* buttons = new QVBoxLayout;
    for (QToolButton* b : {UpBtn, DownBtn, InsertBtn, DeleteBtn, btSaveAs}) buttons->addWidget(b);
    buttons->addStretch();
    auto* grid = new QGridLayout(this);
    grid->addWidget(paTop, 0, 0, 1, 2);
    grid->addWidget(pathCaption, 1, 0, 1, 2);
    grid->addWidget(lblPath, 2, 0, 1, 2);
    grid->addWidget(listCaption, 3, 0, 1, 2);
    grid->addWidget(lbxFiles, 4, 0);
    grid->addLayout(buttons, 4, 1);
    grid->setRowStretch(4, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(OKBtn);
    bottom->addWidget(CancelBtn);
    grid->addLayout(bottom, 5, 0, 1, 2);

    lbxFiles->installEventFilter(this);
    connect(lbxFiles, &QListWidget::currentRowChanged, this, &TFileListDialog::UpdateButtons);
    // The current row alone is not enough: a file added below the last, current row leaves it
    // unchanged, yet DownBtn must become enabled.
    connect(lbxFiles->model(), &QAbstractItemModel::rowsInserted, this, &TFileListDialog::UpdateButtons);
    connect(lbxFiles->model(), &QAbstractItemModel::rowsRemoved, this, &TFileListDialog::UpdateButtons);
    connect(lbxFiles->model(), &QAbstractItemModel::modelReset, this, &TFileListDialog::UpdateButtons);
    connect(UpBtn, &QToolButton::clicked, this, &TFileListDialog::UpBtnClick);
    connect(DownBtn, &QToolButton::clicked, this, &TFileListDialog::DownBtnClick);
    connect(InsertBtn, &QToolButton::clicked, this, &TFileListDialog::InsertBtnClick);
    connect(DeleteBtn, &QToolButton::clicked, this, &TFileListDialog::DeleteBtnClick);
    connect(btSaveAs, &QToolButton::clicked, this, &TFileListDialog::btSaveAsClick);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    // Execute reads width() before the dialog is shown, and this gives it a definite value.
    resize(ScaleValue(371), ScaleValue(425));
    if (const QScreen* s = screen()) ScaleButtonGlyphs(this, 96, qRound(s->logicalDotsPerInch()));
}

TFileListDialog::~TFileListDialog() {
    // The list's items go after this object's own part: their removal must not reach it.
    lbxFiles->removeEventFilter(this);
    // With null for signal and method, every connection from this sender to the dialog is cut,
    // however many the constructor made.
    disconnect(lbxFiles->model(), nullptr, this, nullptr);
    disconnect(lbxFiles, nullptr, this, nullptr);
}

QStringList TFileListDialog::Items() const {
    QStringList items;
    for (int row = 0; row < lbxFiles->count(); ++row) items << lbxFiles->item(row)->text();
    return items;
}

// fName has two meanings: with fromFile it names the list file and may be empty for a new list,
// otherwise it is the list itself as one line of text.
QString TFileListDialog::Execute(const QString& title, const QString& fileFilter, const QString& path,
                                 const QString& fName, const QString& listFilter, const QString& defExt,
                                 bool fromFile) {
    setWindowTitle(title);
    // InsertBtnClick shortens added files by FPath, so it must be set before the dialog runs.
    FPath = SetDirName(path);
    FFilename = fName;
    paTop->setVisible(fromFile);
    btSaveAs->setVisible(fromFile);
    lblListfile->setText(QFileInfo(fName).fileName());
    lblPath->setToolTip(path);

    // The same dialog object can run again, so entries of an earlier run are removed first.
    lbxFiles->clear();
    OpenDialog->setDirectory(path);
    OpenDialog->setNameFilters(DialogFilters(fileFilter));
    SaveDialog->setDirectory(path);
    SaveDialog->setNameFilters(DialogFilters(listFilter));
    // One leading dot is taken off the extension: ".lst" becomes "lst".
    SaveDialog->setDefaultSuffix(QString(defExt).remove(QRegularExpression(QStringLiteral("^\\."))));
    if (!fName.isEmpty()) {
        lbxFiles->addItems(fromFile ? ReadFileList(fName) : SplitFileList(fName));
        if (lbxFiles->count() > 0) lbxFiles->setCurrentRow(0);
    }
    // Centred on the screen, the path shortened to the room the label has there.
    CenterOnScreen(this);
    lblPath->setText(ShortenPathToWidth(path, lblPath->fontMetrics(), width() - ScaleValue(30)));

    // Cancelling discards the entries, but a list that btSaveAsClick has already written stays on
    // the disk.
    if (RunModal(*this) != QDialog::Accepted) return QString();
    const QStringList items = Items();
    // Confirming an empty list returns the same as cancelling, and no file is written: an existing
    // list file keeps its contents.
    if (items.isEmpty()) return QString();
    if (!fromFile) return JoinFileList(items);
    // A name is asked for only when neither the caller nor btSaveAsClick has supplied one.
    if (FFilename.isEmpty()) FFilename = RunSaveDialog(*SaveDialog);
    if (FFilename.isEmpty()) return QString();
    // Nothing is caught here: an error in writing goes to the caller of Execute, whereas
    // btSaveAsClick reports it in a message box.
    WriteFileList(FFilename, items);
    return FFilename;
}

// Chosen files go to the end of the list in the order the dialog gives them; one already listed is
// added again.
void TFileListDialog::InsertBtnClick() {
    for (const QString& file : RunOpenDialog(*OpenDialog)) lbxFiles->addItem(FileListEntry(FPath, file));
}

void TFileListDialog::DeleteBtnClick() {
    const int row = lbxFiles->currentRow();
    // A row can be current without being selected, for instance after a Ctrl click on it, so both
    // are tested.
    if (row < 0 || !lbxFiles->item(row)->isSelected()) return;
    // takeItem hands the item over to the caller, who has to delete it.
    delete lbxFiles->takeItem(row);
    // The following file moves up into the gap and becomes current. After removing the last of
    // five, row 4, std::min(4, 3) picks the new last one.
    if (lbxFiles->count() > 0) lbxFiles->setCurrentRow(std::min(row, lbxFiles->count() - 1));
}

void TFileListDialog::MoveSelected(int by) {
    const int row = lbxFiles->currentRow();
    const int to = row + by;
    // Leaves the list alone when there is no current row, the file is not selected, or the move
    // would pass either end.
    if (row < 0 || to < 0 || to >= lbxFiles->count() || !lbxFiles->item(row)->isSelected()) return;
    QListWidgetItem* item = lbxFiles->takeItem(row);
    // The target needs no correction for the removed row: moving A down in A, B, C leaves B, C,
    // and inserting at 1 gives B, A, C.
    lbxFiles->insertItem(to, item);
    // Taking the item out lets the current row pass to a neighbour, so it is set again; the next
    // click then moves the same file on.
    lbxFiles->setCurrentRow(to);
    lbxFiles->setFocus();
}

bool TFileListDialog::eventFilter(QObject* watched, QEvent* event) {
    // The Delete key in the list removes the selected file, as the button does.
    if (watched == lbxFiles && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->matches(QKeySequence::Delete)) {
        DeleteBtnClick();
        // True ends the handling here, so the list widget does not see the key as well.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFileListDialog::UpdateButtons() {
    // Only what can happen is offered: a file to move up or down, a file to remove.
    const int row = lbxFiles->currentRow();
    // With no current row, -1, all three buttons are disabled.
    UpBtn->setEnabled(row > 0);
    DownBtn->setEnabled(row >= 0 && row + 1 < lbxFiles->count());
    DeleteBtn->setEnabled(row >= 0);
}

void TFileListDialog::UpBtnClick() {
    MoveSelected(-1);
}

void TFileListDialog::DownBtnClick() {
    MoveSelected(1);
}

void TFileListDialog::btSaveAsClick() {
    if (!FFilename.isEmpty()) SaveDialog->setDirectory(QFileInfo(FFilename).absolutePath());
    const QString name = RunSaveDialog(*SaveDialog);
    if (name.isEmpty()) return;
    // The new name replaces the old one for the rest of the run: OK writes to it again, and
    // Execute returns it.
    FFilename = name;
    lblListfile->setText(QFileInfo(name).fileName());
    try {
        // Writes the entries as they stand and leaves the dialog open; after an error message the
        // user can choose another name.
        WriteFileList(FFilename, Items());
    } catch (const EExtFileStreamError& e) {
        ErrorDialog(e.Message());
    }
}
