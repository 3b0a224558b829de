// SPDX-License-Identifier: MIT
#pragma once
// Ferrule's window: the PO file and the language prefix to write, the output file. The work
// itself is FerruleCore's.
#include "po/PoParser.h"
#include "tools/sifter/IssToolForm.h"

#include <QStringList>
#include <memory>

class TfrmMain : public TIssToolForm {
    Q_OBJECT

public:
    // Args: the command-line arguments (without the program name).
    explicit TfrmMain(const QStringList& args, QWidget* parent = nullptr);
    ~TfrmMain() override;

    QComboBox*& edPoFile = edFile;
    QToolButton*& bbPoFile = bbFile;
    QPushButton*& bbConvert = bbRun;

    QString PoFile;
    QString LangId;
    QString OutName;
    std::unique_ptr<TPoEntryList> PoList;

    void edPoFileCloseUp(int index);
    void bbPoFileClick();
    void edLanguageCloseUp(int index);
    void bbCopyNameClick();
    void bbConvertClick();

protected:
    void FormShow() override;
    void FormClose() override;

private:
    void FormCreate(const QStringList& args);
    bool SelectPoFile();
    bool ReadPoFile();
};
