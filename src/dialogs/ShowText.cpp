// SPDX-License-Identifier: MIT
#include "dialogs/ShowText.h"

#include "common/FileUtils.h"
#include "common/IniFile.h"
#include "common/StringUtils.h"
#include "common/Translate.h"
#include "common/WmlConsts.h"
#include "common/gui/WindowPlacement.h"
#include "dialogs/FileListDlg.h"
#include "dialogs/ModalRunner.h"
#include "dialogs/MsgDialogs.h"
#include "dialogs/PathDisplay.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QStyle>
#include <QTextBlock>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Page geometry in units of 0.1 mm, the scale PrintLines sets on its painter: a text line takes
// 4.3 mm, and kRuleGap keeps the first line clear of the rule under the page header. LayoutPrint
// and PrintLines must both use these values, or lines would be drawn outside the space they were
// measured for.
constexpr int kLeft = 200, kRightMargin = 100, kTop = 150, kBottomMargin = 150, kLineStep = 43, kRuleGap = 20;
constexpr int kCaptionChars = 72;

// A line may be cut after one of these characters. The path separators are included so that long
// file names wrap between folders.
bool IsBreak(QChar c) {
    return c == u' ' || c == u'\\' || c == u'/';
}

// The pieces of a line that fit Avail, each continuation after the first with "* " in front.
QStringList WrapLine(const QString& line, int avail, const std::function<int(const QString&)>& width) {
    // With a width of one per character and avail 10, "aaaa bbbb cccc" gives "aaaa bbbb " and then
    // "* cccc". The break character stays at the end of its piece, so no text is lost, and an
    // empty line still gives one empty piece.
    QStringList out;
    QString prefix, rest = line;
    // A single remaining character is put out even if it is too wide. Together with taking at
    // least one character per round, this ensures that the loop ends however small avail is.
    while (rest.size() > 1 && width(prefix + rest) > avail) {
        qsizetype taken = 0;
        for (qsizetype i = 0; i < rest.size(); ++i) {
            if (!IsBreak(rest[i])) continue;
            // Stopping at the first break that does not fit relies on the width growing with the
            // text; taken then holds the last break that did fit.
            if (width(prefix + rest.left(i + 1)) > avail) break;
            taken = i + 1;
        }
        if (taken == 0) {
            // No break fits: cut where the line is full, at least one character.
            taken = 1;
            while (taken < rest.size() && width(prefix + rest.left(taken + 1)) <= avail) ++taken;
        }
        // A cut must leave something for the next piece. If the measured widths would let the
        // whole rest through here, the line after the loop puts it out instead.
        if (taken >= rest.size()) break;
        out << prefix + rest.left(taken);
        rest = rest.mid(taken);
        prefix = QStringLiteral("* ");
    }
    out << prefix + rest;
    return out;
}

QFont FixedFont() {
    return QFontDatabase::systemFont(QFontDatabase::FixedFont);
}

}  // namespace

// Turns a requested line, counted from 1, into the line for the caret. With 10 lines, 3 stays 3
// and 10 stays 10, while 0, -1 and 50 all give 11, the empty line after the text.
int ViewerStartLine(int lpos, int lineCount) {
    // A position equal to the line count names the last line, not the end.
    return lpos > 0 && lpos <= lineCount ? lpos : lineCount + 1;
}

// Works out the pages without a printer, as the width comes from textWidth. The items are in
// drawing order with page numbers that never fall, which PrintLines needs because it can only move
// forward. No lines give no items, not even a header.
QList<TPrintItem> LayoutPrint(const QStringList& lines, int pageWidth, int pageHeight,
                              const std::function<int(const QString&)>& textWidth) {
    QList<TPrintItem> items;
    const int right = pageWidth - kRightMargin;
    const int bottom = pageHeight - kBottomMargin;
    int page = 0, y = kTop;
    for (const QString& line : lines) {
        for (const QString& piece : WrapLine(line, right - kLeft, textWidth)) {
            // On a page 2900 high, bottom is 2750. The header is at 150, text starts at 213, and
            // the 59th line is at 2707 and ends at 2750, so the 60th opens a new page. The page
            // check comes before the header check below, which relies on y having been put back to
            // kTop.
            if (page == 0 || y >= bottom) {
                ++page;
                y = kTop;
            }
            if (y == kTop) {
                items << TPrintItem{page, y, QString(), true};
                // Moving y past kTop also keeps the header from being repeated for the next piece
                // on the same page.
                y += kLineStep + kRuleGap;
            }
            items << TPrintItem{page, y, piece, false};
            y += kLineStep;
        }
    }
    return items;
}

TShowtextDialog::TShowtextDialog(QWidget* parent) : QDialog(parent, Qt::Window) {
    setObjectName(QStringLiteral("ShowtextDialog"));
    setSizeGripEnabled(true);
    // PrintBtnClick calls this before it draws. True means that the user accepted, and the choices
    // made are then in printer.
    RunPrintDialog = [this](QPrinter& printer) {
        QPrintDialog dialog(&printer, this);
        return RunModal(dialog) == QDialog::Accepted;
    };
    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    const auto button = [this](const char* name, const QString& caption, QStyle::StandardPixmap glyph) {
        auto* b = new QPushButton(style()->standardIcon(glyph), caption, Panel2);
        b->setObjectName(QString::fromLatin1(name));
        // In a QDialog, push buttons are auto-default unless told otherwise, and Enter would then
        // press one of them while the user reads or edits.
        b->setAutoDefault(false);
        return b;
    };
    PrintBtn = button("PrintBtn", dgettext(kDomainDialogs, "&Print"), QStyle::SP_FileDialogDetailedView);
    DeleteBtn = button("DeleteBtn", dgettext(kDomainDialogs, "&Erase"), QStyle::SP_TrashIcon);
    SearchBtn = button("SearchBtn", dgettext(kDomainDialogs, "&Search"), QStyle::SP_FileDialogContentsView);
    CopyBtn = button("CopyBtn", dgettext(kDomainDialogs, "&Copy"), QStyle::SP_FileIcon);
    UpdateBtn = new QToolButton(Panel2);
    UpdateBtn->setObjectName(QStringLiteral("UpdateBtn"));
    UpdateBtn->setIcon(style()->standardIcon(QStyle::SP_BrowserReload));
    UpdateBtn->setToolTip(dgettext(kDomainDialogs, "Update"));
    EndeBtn = button("EndeBtn", dgettext(kDomainDialogs, "Close"), QStyle::SP_DialogCloseButton);
    auto* top = new QHBoxLayout(Panel2);
    top->setContentsMargins(2, 2, 2, 2);
    top->setSpacing(1);
    for (QWidget* w : std::initializer_list<QWidget*>{PrintBtn, DeleteBtn, SearchBtn, CopyBtn, UpdateBtn})
        top->addWidget(w);
    top->addStretch();
    top->addWidget(EndeBtn);

    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setFont(FixedFont());
    // Without wrapping, one line of text is one row, so the scroll position and the line numbers
    // in the status bar go together.
    Memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    Memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(Panel2);
    layout->addWidget(Memo, 1);
    layout->addWidget(StatusBar);

    FindDialog = new QDialog(this);
    FindDialog->setObjectName(QStringLiteral("FindDialog"));
    FindDialog->setWindowTitle(dgettext(kDomainDialogs, "Find"));
    auto* findLabel = new QLabel(dgettext(kDomainDialogs, "Find what:"), FindDialog);
    FindText = new QLineEdit(FindDialog);
    FindText->setObjectName(QStringLiteral("FindText"));
    findLabel->setBuddy(FindText);
    FindMatchCase = new QCheckBox(dgettext(kDomainDialogs, "Match case"), FindDialog);
    FindWholeWord = new QCheckBox(dgettext(kDomainDialogs, "Whole words only"), FindDialog);
    FindUp = new QRadioButton(dgettext(kDomainDialogs, "Up"), FindDialog);
    FindDown = new QRadioButton(dgettext(kDomainDialogs, "Down"), FindDialog);
    FindDown->setChecked(true);
    auto* findNext = new QPushButton(dgettext(kDomainDialogs, "Find next"), FindDialog);
    findNext->setDefault(true);
    auto* findClose = new QPushButton(dgettext(kDomainDialogs, "Cancel"), FindDialog);
    findClose->setAutoDefault(false);
    auto* findGrid = new QGridLayout(FindDialog);
    findGrid->addWidget(findLabel, 0, 0);
    findGrid->addWidget(FindText, 0, 1, 1, 2);
    findGrid->addWidget(findNext, 0, 3);
    findGrid->addWidget(FindWholeWord, 1, 0, 1, 2);
    findGrid->addWidget(FindUp, 1, 2);
    findGrid->addWidget(findClose, 1, 3);
    findGrid->addWidget(FindMatchCase, 2, 0, 1, 2);
    findGrid->addWidget(FindDown, 2, 2);
    connect(findNext, &QPushButton::clicked, this, [this] { FindNext(); });
    connect(findClose, &QPushButton::clicked, FindDialog, &QDialog::close);

    connect(PrintBtn, &QPushButton::clicked, this, &TShowtextDialog::PrintBtnClick);
    connect(DeleteBtn, &QPushButton::clicked, this, &TShowtextDialog::DeleteBtnClick);
    connect(SearchBtn, &QPushButton::clicked, this, &TShowtextDialog::SearchBtnClick);
    connect(CopyBtn, &QPushButton::clicked, this, &TShowtextDialog::CopyBtnClick);
    connect(UpdateBtn, &QToolButton::clicked, this, &TShowtextDialog::UpdateBtnClick);
    connect(EndeBtn, &QPushButton::clicked, this, &QDialog::reject);
    // The status bar follows each caret move. Changes that alter the line count without moving the
    // caret need their own call to UpdateStatus.
    connect(Memo, &QPlainTextEdit::cursorPositionChanged, this, &TShowtextDialog::UpdateStatus);

    resize(ScaleValue(513), ScaleValue(442));
    if (const QScreen* s = screen()) ScaleButtonGlyphs(this, 96, qRound(s->logicalDotsPerInch()));
}

// Saves the position and size under the names given to LoadFromIni; without both names nothing is
// written. The catch-all is needed because an exception leaving a destructor ends the program.
TShowtextDialog::~TShowtextDialog() {
    if (FIniName.isEmpty() || FIniSection.isEmpty()) return;
    try {
        IniFile ini(FIniName);
        ini.WriteInteger(FIniSection, QStringLiteral("Top"), y());
        ini.WriteInteger(FIniSection, QStringLiteral("Left"), x());
        ini.WriteInteger(FIniSection, QStringLiteral("Height"), height());
        ini.WriteInteger(FIniSection, QStringLiteral("Width"), width());
        ini.UpdateFile();
    } catch (...) {
        // A settings file that cannot be written costs the position, nothing else.
    }
}

void TShowtextDialog::LoadFromIni(const QString& iniName, const QString& section) {
    // The names are kept even when no settings are read, as the destructor decides by them whether
    // to save.
    FIniName = iniName;
    FIniSection = section;
    if (iniName.isEmpty() || section.isEmpty()) return;
    const IniFile ini(iniName);
    // The current geometry serves as the default, so a missing entry leaves that value as it is.
    // The position is that of the window with its frame and the size is without it, matching what
    // the destructor writes.
    const int top = ini.ReadInteger(section, QStringLiteral("Top"), y());
    const int left = ini.ReadInteger(section, QStringLiteral("Left"), x());
    resize(ini.ReadInteger(section, QStringLiteral("Width"), width()),
           ini.ReadInteger(section, QStringLiteral("Height"), height()));
    move(left, top);
}

void TShowtextDialog::SetLines(const QStringList& lines) {
    // Holds the number of real lines, not of text blocks: "a" and "b" become "a\nb\n", which is 2
    // lines but 3 blocks. It is set before the text so that a caret signal sent while the text
    // changes already finds the new count.
    lineCount_ = int(lines.size());
    // Every line ends with a break, so that the caret can stand after the last one.
    Memo->setPlainText(lines.isEmpty() ? QString() : lines.join(u'\n') + u'\n');
}

void TShowtextDialog::Execute(QPoint pos, const QString& title, const QString& name, const QStringList& textList,
                              int line, TShowDlgType dlgType, TShowDlgButtons buttons) {
    if (isVisible()) {
        raise();
        activateWindow();
        return;
    }
    setWindowTitle(title);
    FName = name;
    LPos = line;
    PrintBtn->setVisible(buttons.testFlag(TShowDlgBtn::sbPrint));
    DeleteBtn->setVisible(buttons.testFlag(TShowDlgBtn::sbErase));
    SearchBtn->setVisible(buttons.testFlag(TShowDlgBtn::sbSearch));
    UpdateBtn->setVisible(!FName.isEmpty());
    SetLines(textList);
    Memo->setReadOnly(!buttons.testFlag(TShowDlgBtn::sbErase));
    PlaceCaret();
    // Placed once its buttons and lines are in: they decide its size.
    SetDialogPosition(this, pos);
    if (dlgType == TShowDlgType::stShowModal) {
        setModal(true);
        RunModal(*this);
    } else {
        setModal(false);
        show();
    }
}

void TShowtextDialog::Execute(QPoint pos, const QString& textFile, int line, TShowDlgType dlgType,
                              TShowDlgButtons buttons) {
    QStringList lines;
    try {
        // Throwing here sends a missing file or a folder to the same message as a file that fails
        // to be read, and the dialog is not opened.
        if (!QFileInfo(textFile).isFile()) throw EExtFileStreamError(QString(), 2);
        lines = ReadTextLines(textFile);
    } catch (const EExtFileStreamError&) {
        ErrorDialog(SafeFormat(dgettext(kDomainDialogs, "File: \"%s\" not found!"), {textFile}));
        return;
    }
    // The path serves as both title and name, so the update and erase commands act on this file.
    Execute(pos, textFile, textFile, lines, line, dlgType, buttons);
}

// Puts the caret on LPos, or at the end of the text when LPos names no line. For 10 lines and LPos
// 0 the start line is 11, which is block 10, the empty one after the last break; for an empty text
// it is block 0.
void TShowtextDialog::PlaceCaret() {
    const int line = ViewerStartLine(LPos, lineCount_);
    QTextCursor cursor(Memo->document()->findBlockByNumber(std::min(line - 1, Memo->blockCount() - 1)));
    if (line > lineCount_) cursor.movePosition(QTextCursor::End);
    Memo->setTextCursor(cursor);
    // Scrolling to the maximum shows the end of the text at the bottom of the window, where
    // ensureCursorVisible alone would do no more than bring the caret into view.
    if (line > lineCount_) Memo->verticalScrollBar()->setValue(Memo->verticalScrollBar()->maximum());
    Memo->ensureCursorVisible();
    UpdateStatus();
}

int TShowtextDialog::CaretLine() const {
    return Memo->textCursor().blockNumber() + 1;
}

void TShowtextDialog::UpdateStatus() {
    StatusBar->showMessage(SafeFormat(dgettext(kDomainDialogs, " Line: %u of %u"), {CaretLine(), lineCount_}));
}

void TShowtextDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Execute places the caret before the window is shown, when the visible area may not have its
    // final size, so it is done again here. Showing the window again therefore also returns the
    // caret to LPos.
    PlaceCaret();
    Memo->setFocus();
}

void TShowtextDialog::closeEvent(QCloseEvent* event) {
    // The find dialog is a separate modeless window, so it is closed along with the viewer.
    FindDialog->close();
    QDialog::closeEvent(event);
}

// Reads the file again and keeps the caret on its line number rather than going back to LPos. If
// reading fails, the old text stays, since the exception comes before SetLines is entered.
void TShowtextDialog::UpdateBtnClick() {
    if (!QFileInfo(FName).isFile()) {
        ErrorDialog(SafeFormat(dgettext(kDomainDialogs, "File: \"%s\" not found!"), {FName}));
        return;
    }
    const int line = CaretLine();
    try {
        SetLines(ReadTextLines(FName));
    } catch (const EExtFileStreamError& e) {
        ErrorDialog(e.Message());
        return;
    }
    QTextCursor cursor(Memo->document()->findBlockByNumber(std::clamp(line, 1, std::max(1, lineCount_)) - 1));
    Memo->setTextCursor(cursor);
    Memo->ensureCursorVisible();
    UpdateStatus();
    Memo->setFocus();
}

void TShowtextDialog::CopyBtnClick() {
    Memo->copy();
}

void TShowtextDialog::SearchBtnClick() {
    // Without a selection the field keeps the text of the previous search.
    if (Memo->textCursor().hasSelection()) FindText->setText(Memo->textCursor().selectedText());
    FindDialog->show();
    FindDialog->raise();
    FindText->setFocus();
}

// Searches from the caret and selects the match, so repeated calls go on to the next one. The
// search does not wrap around: past the last match in the chosen direction it reports that nothing
// was found. False means no match or an empty search text.
bool TShowtextDialog::FindNext() {
    const QString text = FindText->text();
    if (text.isEmpty()) return false;
    QTextDocument::FindFlags flags;
    if (FindMatchCase->isChecked()) flags |= QTextDocument::FindCaseSensitively;
    if (FindWholeWord->isChecked()) flags |= QTextDocument::FindWholeWords;
    if (FindUp->isChecked()) flags |= QTextDocument::FindBackward;
    if (!Memo->find(text, flags)) {
        ErrorDialog(SafeFormat(dgettext(kDomainDialogs, "\"%s\" not found!"), {text}));
        return false;
    }
    Memo->ensureCursorVisible();
    UpdateStatus();
    return true;
}

void TShowtextDialog::DeleteBtnClick() {
    if (ConfirmDialog(pos() + QPoint(200, 100), SafeFormat(dgettext(kDomainDialogs, "Delete file \"%s\"?"), {FName}),
                      QMessageBox::Yes)) {
        // Only a file that exists and cannot be removed is an error. If there is no name, or the
        // file is already gone, the viewer is simply emptied as after a successful deletion.
        if (!FName.isEmpty() && QFileInfo::exists(FName) && !QFile::remove(FName)) {
            ErrorDialog(SafeFormat(dgettext(kDomainDialogs, "Could not delete file \"%s\"!"), {FName}));
        } else {
            SetLines({});
            UpdateStatus();
        }
    }
    Memo->setFocus();
}

void TShowtextDialog::PrintBtnClick() {
    QStringList lines;
    for (QTextBlock b = Memo->document()->begin(); b.isValid(); b = b.next()) lines << b.text();
    if (lines.size() > lineCount_) lines.resize(lineCount_);  // the empty line after the last break
    const QTextCursor cursor = Memo->textCursor();
    if (cursor.hasSelection() && ConfirmDialog(dgettext(kDomainDialogs, "Print selected lines?"))) {
        const int first = Memo->document()->findBlock(cursor.selectionStart()).blockNumber();
        const int last = Memo->document()->findBlock(cursor.selectionEnd()).blockNumber();
        lines = lines.mid(first, last - first + 1);
    }
    QPrinter printer;
    printer.setDocName(windowTitle());
    // Cancelling ends here, before a painter is opened on the printer, so no print job is started.
    if (!RunPrintDialog(printer)) return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    PrintLines(printer, lines);
    QApplication::restoreOverrideCursor();
}

// Lets LayoutPrint place the lines and then draws its items in order. If the printer cannot be
// opened, begin fails and nothing is drawn.
void TShowtextDialog::PrintLines(QPrinter& printer, const QStringList& lines) {
    QPainter painter;
    if (!painter.begin(&printer)) return;
    // Units of 0.1 mm.
    const double scale = printer.resolution() / 254.0;
    painter.scale(scale, scale);
    const QRectF mm = printer.pageRect(QPrinter::Millimeter);
    // A printer that reports no page size is treated as having a page of 200 by 290 mm.
    const int pageWidth = mm.width() > 0 ? int(mm.width() * 10) : 2000;
    const int pageHeight = mm.height() > 0 ? int(mm.height() * 10) : 2900;
    QFont font = FixedFont();
    // Given in pixels, the size counts in the painter's scaled units: 40 is 4 mm, just under the
    // line step. The metrics below then measure in the same units as the page width.
    font.setPixelSize(40);
    QFont bold = font;
    bold.setBold(true);
    const QFontMetrics metrics(font);
    const QList<TPrintItem> items =
        LayoutPrint(lines, pageWidth, pageHeight, [&metrics](const QString& t) { return metrics.horizontalAdvance(t); });
    const int right = pageWidth - kRightMargin;
    const QString caption = ShortenPathToChars(windowTitle(), kCaptionChars);
    // The printer starts on its first page, so newPage is due only from page 2 on; starting lower
    // would put out an empty sheet.
    int page = 1;
    painter.setBackground(Qt::white);
    for (const TPrintItem& item : items) {
        if (item.Page != page) {
            printer.newPage();
            page = item.Page;
        }
        if (item.Header) {
            painter.setFont(bold);
            painter.drawText(QRect(kLeft, item.Y, right - kLeft, kLineStep), Qt::AlignLeft | Qt::AlignTop, caption);
            painter.drawText(QRect(kLeft, item.Y, right - kLeft, kLineStep), Qt::AlignRight | Qt::AlignTop,
                             dgettext(kDomainDialogs, "Page: ") + QString::number(item.Page));
            painter.drawLine(kLeft, item.Y + kLineStep, right, item.Y + kLineStep);
            // The header item switched to bold, and the text lines that follow set no font of
            // their own.
            painter.setFont(font);
            continue;
        }
        painter.drawText(QRect(kLeft, item.Y, right - kLeft, kLineStep), Qt::AlignLeft | Qt::AlignTop, item.Text);
    }
    painter.end();
}
