// SPDX-License-Identifier: MIT
#pragma once
// Editing an ordered list of file names relative to a common folder. The list comes in and goes
// out as one comma-separated text, or lives in a list file of its own (one name per line).
#include <QDialog>
#include <QString>
#include <QStringList>
#include <functional>

class QFileDialog;
class QLabel;
class QListWidget;
class QToolButton;
class QPushButton;
class QWidget;

// Items of a comma-separated list: outside double quotes commas and blanks separate items; a
// quoted item may hold both, and a doubled quote in it stands for one.
QStringList SplitFileList(const QString& text);
// The items joined by commas; an item with white space, a comma or a double quote is quoted.
QString JoinFileList(const QStringList& items);
// The lines of a text file (valid UTF-8 as UTF-8, other bytes in the ANSI code page; a byte
// order mark is dropped). Throws EExtFileStreamError naming the file.
QStringList ReadTextLines(const QString& fileName);
// A list file: one item per line (UTF-8, or the ANSI code page for other bytes). Throws
// EExtFileStreamError naming the file.
QStringList ReadFileList(const QString& fileName);
// Writes the items one per line with CR LF, replacing the file in one piece. Throws
// EExtFileStreamError naming the file.
void WriteFileList(const QString& fileName, const QStringList& items);
// File as the list holds it: relative to Path when inside it, else its full name.
QString FileListEntry(const QString& path, const QString& file);

class TFileListDialog : public QDialog {
    Q_OBJECT

public:
    explicit TFileListDialog(QWidget* parent = nullptr);
    ~TFileListDialog() override;

    QWidget* paTop;
    QLabel* laName;
    QLabel* lblListfile;
    QLabel* lblPath;
    QListWidget* lbxFiles;
    QToolButton* UpBtn;
    QToolButton* DownBtn;
    QToolButton* InsertBtn;
    QToolButton* DeleteBtn;
    QToolButton* btSaveAs;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QFileDialog* OpenDialog;
    QFileDialog* SaveDialog;
    QString FPath;
    QString FFilename;

    // Run the open dialog (the files chosen, none when cancelled) and the save dialog (the name
    // chosen, "" when cancelled); replaceable so that a test chooses itself.
    std::function<QStringList(QFileDialog&)> RunOpenDialog;
    std::function<QString(QFileDialog&)> RunSaveDialog;

    // On OK the comma-separated list (FromFile false) or the name of the list file it was written
    // to (FromFile true); "" for an empty list, on Cancel, and when no list file was named.
    // Errors reading or writing the list file are thrown (EExtFileStreamError).
    QString Execute(const QString& title, const QString& fileFilter, const QString& path, const QString& fName,
                    const QString& listFilter, const QString& defExt, bool fromFile);

    QStringList Items() const;

    void InsertBtnClick();
    void DeleteBtnClick();
    void UpBtnClick();
    void DownBtnClick();
    void btSaveAsClick();

private:
    void MoveSelected(int by);
    void UpdateButtons();
    bool eventFilter(QObject* watched, QEvent* event) override;
};
