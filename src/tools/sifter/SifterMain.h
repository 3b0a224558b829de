// SPDX-License-Identifier: MIT
#pragma once
// Sifter's window: the script and the language to take, the unit to write. The work itself is
// SifterCore's.
#include "tools/sifter/IssToolForm.h"

#include <QStringList>

class QCheckBox;

class TfrmMain : public TIssToolForm {
    Q_OBJECT

public:
    // Args: the command-line arguments (without the program name).
    explicit TfrmMain(const QStringList& args, QWidget* parent = nullptr);

    QComboBox*& edIssFile = edFile;
    QToolButton*& bbIssFile = bbFile;
    QPushButton*& bbSave = bbRun;

    QString IssName;
    QString LangId;
    QString PasName;
    // Writes the unit as UTF-8 for projects whose sources are UTF-8 (Lazarus projects).
    QCheckBox* cbUtf8;

    void bbIssFileClick();
    void edLanguageCloseUp(int index);
    void bbCopyNameClick();
    void bbSaveClick();

protected:
    void FormShow() override;
    void FormClose() override;

private:
    void FormCreate(const QStringList& args);
    bool SelectIssFile();
    // The languages IssName's CustomMessages hold join the prefix list (the history stays first).
    void OfferScriptLanguages(const QString& issName);
    QStringList offered_;  // prefixes in the list that only a script offered
};
