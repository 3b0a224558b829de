// SPDX-License-Identifier: MIT
#pragma once
// The statistics of one translation file: its header fields and its counts. The caller learns
// whether the translation is incomplete and marks its language entry accordingly.
#include "po/PoCheck.h"
#include "po/PoParser.h"
#include "workbench/PoStatistics.h"

#include <QDialog>
#include <QPoint>
#include <QString>
#include <optional>

class QGroupBox;
class QLabel;
class QPushButton;
class QTreeWidget;

class TPoStatDialog : public QDialog {
    Q_OBJECT

public:
    explicit TPoStatDialog(QWidget* parent = nullptr);
    ~TPoStatDialog() override;

    QLabel* laPoFile;
    QLabel* Label6;
    QTreeWidget* lvHeader;
    QGroupBox* gbStat;
    QLabel* Label1;
    QLabel* laEntries;
    QLabel* Label3;
    QLabel* laNumTrans;
    QLabel* Label4;
    QLabel* laNumNoTrans;
    QLabel* Label5;
    QLabel* laNumFuzzy;
    QLabel* Label7;
    QLabel* laNumChars;
    QLabel* Label8;
    QLabel* laChecks;     // errors and warnings of the checks
    QPushButton* btReports;  // the reports in the text viewer
    QPushButton* bbExit;

    // Remembers where the position and size are kept and reads them; a missing key keeps the
    // dialog's current value.
    void LoadFromIni(const QString& iniName, const QString& section);
    // Shows PoFilename's statistics modally; true when the translation has untranslated or
    // fuzzy entries. A file that cannot be read is shown without values and gives false.
    bool Execute(const QString& poFilename);

    bool InComplete = false;

    void bbExitClick();
    void btReportsClick();
    // The check reports of the last file shown.
    const std::vector<TCheckReport>& Reports() const { return reports_; }

private:
    void ClearStatistics();
    void ReadStatistics(const QString& poFilename);
    void ShowStatistics(const TPoStatistics& stats);
    void SaveToIni();

    QString FIniName;
    std::optional<QPoint> storedPos_;
    bool shownOnce_ = false;
    QString FIniSection;
    TPoEntryList PoList;
    std::vector<TCheckReport> reports_;
};
