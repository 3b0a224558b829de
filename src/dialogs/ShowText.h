// SPDX-License-Identifier: MIT
#pragma once
// A viewer for a list of lines or a text file: fixed-pitch text with the caret's line in the
// status line, and, as the caller chooses, printing, erasing the file, searching, copying and
// reloading. Shown modally or as a free window.
#include <QFlags>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QDialog>
#include <functional>

class QCheckBox;
class QLineEdit;
class QPainter;
class QPlainTextEdit;
class QPrinter;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QToolButton;

enum class TShowDlgBtn { sbErase = 1, sbPrint = 2, sbSearch = 4 };
using TShowDlgButtons = QFlags<TShowDlgBtn>;
Q_DECLARE_OPERATORS_FOR_FLAGS(TShowDlgButtons)
enum class TShowDlgType { stShow, stShowModal };

// The line (from 1) the caret starts on for a line position LPos: LPos itself when it names a
// line, else the line after the last one (LineCount + 1).
int ViewerStartLine(int lpos, int lineCount);

// Printing: units of 0.1 mm, y growing downwards.
struct TPrintItem {
    int Page = 1;
    int Y = 0;
    QString Text;
    bool Header = false;  // the caption at the left, "Page: n" at the right, a rule below
};
// Lays out Lines on pages PageWidth x PageHeight: text from x 200 to PageWidth - 100, from y 150
// to PageHeight - 150, 43 a line, a header on every page. A line wider than the text area is
// wrapped at blanks and separators, its continuation starting with "* "; a piece without such a
// break is cut where it fills the line. TextWidth measures a text in the same units.
QList<TPrintItem> LayoutPrint(const QStringList& lines, int pageWidth, int pageHeight,
                              const std::function<int(const QString&)>& textWidth);

class TShowtextDialog : public QDialog {
    Q_OBJECT

public:
    explicit TShowtextDialog(QWidget* parent = nullptr);
    // Writes position and size to the section given to LoadFromIni.
    ~TShowtextDialog() override;

    QWidget* Panel2;
    QPushButton* PrintBtn;
    QPushButton* DeleteBtn;
    QPushButton* SearchBtn;
    QPushButton* CopyBtn;
    QToolButton* UpdateBtn;
    QPushButton* EndeBtn;
    QPlainTextEdit* Memo;
    QStatusBar* StatusBar;
    QDialog* FindDialog;
    QLineEdit* FindText;
    QCheckBox* FindMatchCase;
    QCheckBox* FindWholeWord;
    QRadioButton* FindUp;
    QRadioButton* FindDown;

    int LPos = 0;
    QString FIniName;
    QString FIniSection;
    QString FName;

    // Runs the print dialog for Printer; replaceable so that a test prints to a PDF file.
    std::function<bool(QPrinter&)> RunPrintDialog;

    void Execute(QPoint pos, const QString& title, const QString& name, const QStringList& textList, int line,
                 TShowDlgType dlgType, TShowDlgButtons buttons);
    // Shows TextFile with its name as the caption; a missing file gives an error box.
    void Execute(QPoint pos, const QString& textFile, int line, TShowDlgType dlgType, TShowDlgButtons buttons);
    void LoadFromIni(const QString& iniName, const QString& section);

    // The caret's line (from 1) and the number of lines, as the status line shows them.
    int CaretLine() const;
    int LineCount() const { return lineCount_; }

    void UpdateBtnClick();
    void CopyBtnClick();
    void SearchBtnClick();
    // One search as the find dialog sets it; false (after the error box) when nothing was found.
    bool FindNext();
    void DeleteBtnClick();
    void PrintBtnClick();
    // Prints Lines on Printer, as the print button does after its dialog.
    void PrintLines(QPrinter& printer, const QStringList& lines);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void SetLines(const QStringList& lines);
    void PlaceCaret();
    void UpdateStatus();

    int lineCount_ = 0;
};
