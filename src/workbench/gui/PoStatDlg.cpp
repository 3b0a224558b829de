// SPDX-License-Identifier: MIT
#include "workbench/gui/PoStatDlg.h"

#include "common/IniFile.h"
#include "common/StringUtils.h"
#include "common/Translate.h"
#include "common/gui/ToolControls.h"
#include "common/gui/WindowPlacement.h"
#include "dialogs/ModalRunner.h"
#include "dialogs/MsgDialogs.h"
#include "dialogs/ShowText.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <exception>

namespace {

// Shows one translation file's header, counts and check results in a modal dialog and keeps the
// dialog's size and place in an ini section. Execute reads the file into PoList and fills the
// controls from the statistics; the checks then run over the same PoList, so the read has to come
// first. InComplete and reports_ outlive the modal run and are replaced by the next Execute. The
// destructor saves to the ini name and section given to LoadFromIni, and writes nothing when
// either is empty.
const QString kTop = QStringLiteral("Top");
const QString kLeft = QStringLiteral("Left");
const QString kWidth = QStringLiteral("Width");
const QString kHeight = QStringLiteral("Height");
constexpr int kIdColumnWidth = 180;

// Gives the widget back with its own type, so that creating, naming and assigning it fit in one
// expression.
template <typename T>
T* Named(T* widget, const char* name) {
    widget->setObjectName(QLatin1String(name));
    return widget;
}

}  // namespace

TPoStatDialog::TPoStatDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("PoStatDialog"));
    setWindowTitle(_("Show statistics of po file"));
    resize(ScaleValue(441), ScaleValue(471));

    laPoFile = Named(new QLabel(this), "laPoFile");
    QFont bold = laPoFile->font();
    bold.setBold(true);
    laPoFile->setFont(bold);
    laPoFile->setStyleSheet(QStringLiteral("color: navy"));
    laPoFile->setTextInteractionFlags(Qt::TextSelectableByMouse);
    laPoFile->setWordWrap(true);
    Label6 = Named(new QLabel(_("Header:"), this), "Label6");

    lvHeader = Named(new QTreeWidget(this), "lvHeader");
    lvHeader->setColumnCount(2);
    lvHeader->setHeaderLabels({_("ID"), _("Value")});
    lvHeader->setRootIsDecorated(false);
    lvHeader->setAllColumnsShowFocus(true);
    // "Value" takes the list's width beyond the "ID" column, also when the dialog is resized.
    lvHeader->header()->setStretchLastSection(true);
    lvHeader->setColumnWidth(0, ScaleValue(kIdColumnWidth));

    gbStat = Named(new QGroupBox(_("Statistics"), this), "gbStat");
    auto* grid = new QGridLayout(gbStat);
    // Builds one row of the grid: the value label goes into the member passed by reference, and
    // the caption label is returned for the caller to assign.
    const auto pair = [&](int row, const char* name, const QString& caption, QLabel*& value,
                          const char* valueName) {
        QLabel* label = Named(new QLabel(caption, gbStat), name);
        value = Named(new QLabel(gbStat), valueName);
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        grid->addWidget(label, row, 0, Qt::AlignTop);
        grid->addWidget(value, row, 1, Qt::AlignTop);
        return label;
    };
    Label1 = pair(0, "Label1", _("Number of entries:"), laEntries, "laEntries");
    Label3 = pair(1, "Label3", _("Translated:"), laNumTrans, "laNumTrans");
    Label4 = pair(2, "Label4", _("Not translated:"), laNumNoTrans, "laNumNoTrans");
    Label5 = pair(3, "Label5", _("Needs revision:"), laNumFuzzy, "laNumFuzzy");
    Label7 = pair(4, "Label7", _("Number of characters:"), laNumChars, "laNumChars");
    Label8 = pair(5, "Label8", _("Checks:"), laChecks, "laChecks");
    btReports = Named(new QPushButton(_("Show reports"), gbStat), "btReports");
    btReports->setEnabled(false);
    grid->addWidget(btReports, 5, 2, Qt::AlignTop);
    connect(btReports, &QPushButton::clicked, this, &TPoStatDialog::btReportsClick);
    // The value column takes the spare width, which pushes the reports button in column 2 to the
    // right edge.
    grid->setColumnStretch(1, 1);

    bbExit = MakeGlyphButton(this, QStringLiteral("bbExit"), QStyle::SP_DialogCloseButton, _("Quit program"),
                             _("Close"));
    bbExit->setDefault(true);
    connect(bbExit, &QPushButton::clicked, this, &TPoStatDialog::bbExitClick);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(bbExit);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(laPoFile);
    layout->addWidget(Label6);
    layout->addWidget(lvHeader, 1);
    layout->addWidget(gbStat);
    layout->addLayout(buttons);
}

TPoStatDialog::~TPoStatDialog() {
    // An exception that left a destructor would end the program, so a failed save is only
    // reported.
    try {
        SaveToIni();
    } catch (const std::exception& e) {
        ErrorDialog(QString::fromUtf8(e.what()));
    }
}

void TPoStatDialog::LoadFromIni(const QString& iniName, const QString& section) {
    FIniName = iniName;
    FIniSection = section;
    const IniFile ini(iniName);
    resize(ini.ReadInteger(section, kWidth, width()), ini.ReadInteger(section, kHeight, height()));
    // A place from an earlier call must not survive. Left and Top count only as a pair: with just
    // one of them in the file, the dialog has no stored place.
    storedPos_.reset();
    if (ini.ValueExists(section, kLeft) && ini.ValueExists(section, kTop))
        storedPos_ = QPoint(ini.ReadInteger(section, kLeft, 0), ini.ReadInteger(section, kTop, 0));
}

void TPoStatDialog::SaveToIni() {
    // A dialog never shown has no place of its own: the one read stays (none gives none).
    if (shownOnce_) storedPos_ = pos();
    if (FIniName.isEmpty() || FIniSection.isEmpty()) return;
    IniFile ini(FIniName);
    // Without a place the two position keys stay untouched, while the size is written in either
    // case.
    if (storedPos_) {
        ini.WriteInteger(FIniSection, kTop, storedPos_->y());
        ini.WriteInteger(FIniSection, kLeft, storedPos_->x());
    }
    ini.WriteInteger(FIniSection, kWidth, width());
    ini.WriteInteger(FIniSection, kHeight, height());
    ini.UpdateFile();
}

bool TPoStatDialog::Execute(const QString& poFilename) {
    // Reset before the read: when reading fails, ShowStatistics is not reached and this value is
    // what the caller gets.
    InComplete = false;
    ReadStatistics(poFilename);
    // Where it was left, else centred on the window it belongs to.
    if (!isVisible()) PlaceWindow(this, storedPos_, parentWidget());
    // From now on SaveToIni takes the dialog's real position instead of the one read from the ini
    // file.
    shownOnce_ = true;
    RunModal(*this);
    return InComplete;
}

void TPoStatDialog::bbExitClick() {
    accept();
}

void TPoStatDialog::btReportsClick() {
    // The lines are made anew from reports_ at each click, so they belong to the file shown last.
    QStringList lines;
    for (const TCheckReport& r : reports_) lines << ReportLine(r);
    TShowtextDialog viewer(this);
    // Beside the button, kept on the screen; no file name, so there is nothing to reload.
    viewer.Execute(ControlTopLeft(btReports), _("Checks of the translation"), QString(), lines, 1,
                   TShowDlgType::stShowModal, TShowDlgBtn::sbPrint | TShowDlgBtn::sbSearch);
}

// Drops everything that belongs to the previous file, so that a failed read does not leave old
// numbers under the new file name.
void TPoStatDialog::ClearStatistics() {
    for (QLabel* value : {laEntries, laNumTrans, laNumNoTrans, laNumFuzzy, laNumChars, laChecks}) value->clear();
    lvHeader->clear();
    reports_.clear();
    btReports->setEnabled(false);
}

void TPoStatDialog::ReadStatistics(const QString& poFilename) {
    // The name goes into the label first because ShowStatistics hands the label's text to the
    // checks as the file name.
    laPoFile->setText(poFilename);
    ClearStatistics();
    try {
        // The leading :: picks the free function; without it the method of the same name would
        // hide it. It fills PoList, which the checks in ShowStatistics use again.
        ShowStatistics(::ReadStatistics(PoList, poFilename));
    } catch (const EStatError& e) {
        // This message is shown as it is, while other exceptions get the file name and a general
        // text in front.
        ErrorDialog(ControlTopLeft(gbStat), e.Message);
    } catch (const std::exception& e) {
        ErrorDialog(ControlTopLeft(gbStat),
                    poFilename + QStringLiteral(": ") + _("Error reading po file!") + u' ' + QString::fromUtf8(e.what()));
    }
}

void TPoStatDialog::ShowStatistics(const TPoStatistics& stats) {
    laEntries->setText(QString::number(stats.Entries));
    laNumTrans->setText(StatCountText(stats.Translated, stats.Entries));
    laNumNoTrans->setText(StatCountText(stats.Untranslated, stats.Entries));
    laNumFuzzy->setText(QString::number(stats.Fuzzy));
    InComplete = stats.InComplete();
    // The label breaks lines at "\n"; the shared text keeps the CR LF of the log.
    laNumChars->setText(StatCharsText(stats).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    lvHeader->clear();
    for (const auto& row : stats.HeaderRows)
        lvHeader->addTopLevelItem(new QTreeWidgetItem({row.first, row.second}));
    // Needs PoList as the read left it. The reports are kept in the member because the button's
    // click handler lists them later.
    reports_ = CheckCatalogue(PoList, laPoFile->text());
    const TCheckCounts n = CountReports(reports_);
    // Each count chooses its own singular or plural form: one error and two warnings give "1
    // error, 2 warnings".
    laChecks->setText(SafeFormat(NGetText("%u error", "%u errors", n.Errors), {n.Errors}) + QStringLiteral(", ") +
                      SafeFormat(NGetText("%u warning", "%u warnings", n.Warnings), {n.Warnings}));
    btReports->setEnabled(!reports_.empty());
}
