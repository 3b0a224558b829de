// SPDX-License-Identifier: MIT
#pragma once
// The window both installer-message tools share: a title, a file with its history and open
// button, the language prefix with its history, the output name with a button that proposes
// one, the run button, help, about and quit, and a status bar. Each tool adds its handlers.
#include "common/CommandIo.h"
#include "common/IniFile.h"
#include "dialogs/DialogPrompter.h"

#include <QString>
#include <QWidget>
#include <functional>

class QComboBox;
class QFileDialog;
class QLabel;
class QLineEdit;
class QPushButton;
class QStatusBar;
class QToolButton;

// Keys of the section "Config" both tools keep.
inline const QString kLastFileKey = QStringLiteral("LastFile");
inline const QString kLastLanguageKey = QStringLiteral("LastLanguage");

class TIssToolForm : public QWidget {
    Q_OBJECT

public:
    QLabel* laTitle;
    QLabel* Label2;
    QComboBox* edFile;  // edIssFile or edPoFile
    QToolButton* bbFile;
    QLabel* Label1;
    QComboBox* edLanguage;
    QLabel* laOutName;
    QLineEdit* edOutName;
    QToolButton* bbCopyName;
    QPushButton* bbRun;  // bbSave or bbConvert
    QPushButton* btnHelp;
    QPushButton* bbInfo;
    QPushButton* bbExit;
    QStatusBar* StatusBar;
    // The result of the last run, wrapped onto as many lines as it needs: a count at its end must
    // not be cut off with the file name before it.
    QLabel* laStatus;
    QFileDialog* OpenDialog;

    // Runs OpenDialog and gives the chosen file, or "" when the user cancelled; replaceable so
    // that a test picks the file itself.
    std::function<QString(QFileDialog&)> RunOpenDialog;

    QString ProgVersName, ProgVersDate, AppPath, UserPath, IniName, ProgPath;

    void btnHelpClick();
    void bbInfoClick();
    void bbExitClick();

protected:
    struct TTexts {
        QString Title, FileLabel, FileHint, RunCaption, RunHint;
    };
    TTexts texts_;
    explicit TIssToolForm(const TTexts& texts, QWidget* parent = nullptr);

    // Caption, folders, version and settings file name, as every main window sets them up.
    void InitWindow(const QString& programTitle);
    // Opens the settings file, moves the window to its position and loads the histories of the
    // file list (FilesSection) and the language list; the caller reads its own keys from it.
    IniFile ReadWindowSettings(const QString& filesSection);
    // Puts the start values at the top of the histories and shows them.
    void ShowStartValues(const QString& file, const QString& langId, const QString& outName);
    // Writes position, last file, last language and both histories back; failures are shown.
    // WriteOwn adds the tool's own keys.
    void WriteWindowSettings(const QString& filesSection, const QString& lastFile, const QString& lastLanguage,
                             const std::function<void(IniFile&)>& writeOwn = {});
    // The file dialog in the folder of Current (or its nearest existing parent, else the
    // documents folder); "" when the user cancelled.
    QString RunSelectDialog(const QString& current, const QString& title, const QString& filter,
                            const QString& defaultSuffix);
    // The file the box shows, as a full path.
    QString ShownFile() const;
    void ShowStatus(const QString& text);
    // Puts an option of the output below its name.
    void AddOutputOption(QWidget* option);
    // The status bar as the log of a command.
    class TStatusLog : public TCommandLog {
    public:
        explicit TStatusLog(TIssToolForm* form) : form_(form) {}
        void Line(const QString&) override {}
        void Status(const QString& text) override { form_->ShowStatus(text); }
        void Progress(int, int) override {}

    private:
        TIssToolForm* form_;
    };

    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    virtual void FormShow() = 0;
    virtual void FormClose() = 0;

private:
    void CreateControls(const TTexts& texts);
    class QGridLayout* grid_ = nullptr;
    bool shown_ = false;
};
