// SPDX-License-Identifier: MIT
#pragma once
// A one-line text input with a history of earlier texts and, on request, the character table.
#include <QDialog>
#include <QPoint>
#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QPushButton;

class TInputTextDialog : public QDialog {
    Q_OBJECT

public:
    explicit TInputTextDialog(QWidget* parent = nullptr);
    // Writes the history back to the settings section given to LoadFromIni.
    ~TInputTextDialog() override;

    QLabel* Descriptor;
    QComboBox* TextFeld;
    QPushButton* CharTabBtn;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;
    QString FIniName;
    QString FIniSection;
    int defWidth = 0;

    // Edits Text; on OK Text is the new text, which also goes to the top of the history.
    bool Execute(QPoint pos, const QString& titel, const QString& desc, bool showTable, const QString& fontName,
                 QString& text);
    // Keeps the history (at most 15 texts) in Section of the settings file IniName.
    void LoadFromIni(const QString& iniName, const QString& section);

    void CharTabBtnClick();

private:
    QString typed_;
};

// Asks for a text with a fresh input dialog. With History the field offers those texts (sorted
// when asked), and after OK History is the field's list with the new text at the top.
bool InputText(QPoint pos, const QString& title, const QString& desc, bool showTable, const QString& fontName,
               QStringList* history, bool sorted, QString& text);
