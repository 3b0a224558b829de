// SPDX-License-Identifier: MIT
#pragma once
// Gleaner's window: two history lists naming the edited file and the import file, and the
// import button. The work itself is GleanerCore's.
#include "platform/FileSystem.h"
#include "po/PoParser.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <memory>

class QComboBox;
class QFileDialog;
class QLabel;
class QPainter;
class QPushButton;
class QStyleOptionViewItem;
class QToolButton;

class TfrmMain : public QWidget {
    Q_OBJECT

public:
    // Args: the command-line arguments without the start-up options; the first names the edited file.
    explicit TfrmMain(const QStringList& args, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // The command-line arguments that are not start-up options.
    static QStringList FileArguments(const QStringList& args);

    QLabel* Label2;
    QComboBox* cbEdit;
    QToolButton* sbEdit;
    QLabel* Label5;
    QComboBox* cbTrans;
    QToolButton* sbTrans;
    QLabel* laStatus;
    QPushButton* bbSave;
    QPushButton* btnHelp;
    QPushButton* bbInfo;
    QPushButton* bbExit;
    QFileDialog* OpenDialog;

    // Runs OpenDialog and gives the chosen file, or "" when the user cancelled; replaceable so
    // that a test picks the file itself.
    std::function<QString(QFileDialog&)> RunOpenDialog;

    QString ProgVersName, ProgVersDate, AppPath, UserPath, IniName, ProgPath;
    QString EdFile;
    QString ImportFile;
    std::unique_ptr<TPoEntryList> EdList;
    platform::FileStamp EdStamp;  // the version of EdFile that EdList holds
    std::unique_ptr<TPoEntryList> ImportList;

    void cbEditCloseUp(int index);
    void cbTransCloseUp(int index);
    void sbEditClick();
    void sbTransClick();
    void bbSaveClick();
    void btnHelpClick();
    void bbInfoClick();
    void bbExitClick();
    void cbDrawItem(QPainter* painter, const QStyleOptionViewItem& option, const QString& text) const;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();
    void FormCreate(const QStringList& args);
    void FormShow();
    void FormClose();

    bool LoadPoFile(const QString& fileName, TPoEntryList& list);
    // Makes Chosen the file of Box (Current being its name) and loads it into List.
    bool TakeFile(QString& current, const QString& chosen, TPoEntryList& list, QComboBox* box);
    QString SelectEditFile();
    QString SelectImportFile();
    // The open dialog in the folder of Current (the nearest existing one), with Current's name
    // filled in when it names a file, so that Enter takes the field's own file.
    QString SelectPoFile(const QString& current, const QString& title);
    // A path typed into Box and confirmed with Enter is taken like a choice from its list.
    void TypedFile(QComboBox* box);
    void UpdateSaveButton();

    bool shown_ = false;
};
