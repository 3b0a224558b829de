// SPDX-License-Identifier: MIT
#include "common/gui/HistoryCombo.h"

#include "common/History.h"
#include "common/IniFile.h"

#include <QComboBox>

namespace {

// Bridges combo boxes and the history functions that work on string lists: the item texts are
// copied out, handed to the list form, and the box is then rebuilt from the result. The forms that
// take an ini name open the file and pass on to those that take an IniFile. Whether the button is
// hidden is kept in the box's own style sheet, where this exact text is both the rule and the mark
// that it is set.
const QString kHideDropDown =
    QStringLiteral("QComboBox::drop-down{width:0px;border:none;}QComboBox::down-arrow{image:none;}");

int Limit(const QComboBox* box, int maxCount) {
    return maxCount < 0 ? box->maxVisibleItems() : maxCount;
}

QStringList Items(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i) items << box->itemText(i);
    return items;
}

// Rebuilds the box from texts alone, so icons or data attached to the old items are lost. With
// AdjustDropDown one item hides the button and two show it.
void ShowItems(QComboBox* box, const QStringList& items, bool adjustDropDown) {
    box->clear();
    box->addItems(items);
    if (box->count() > 0) box->setCurrentIndex(0);
    if (adjustDropDown) SetDropDownButton(box, box->count() > 1);
}

}  // namespace

void LoadHistory(const IniFile& ini, const QString& section, QComboBox* box, bool decode, int maxCount,
                 bool adjustDropDown) {
    QStringList items = Items(box);
    LoadHistory(ini, section, QString(), decode, Limit(box, maxCount), items);
    ShowItems(box, items, adjustDropDown);
}

void LoadHistory(const QString& iniName, const QString& section, QComboBox* box, bool decode, int maxCount,
                 bool adjustDropDown) {
    const IniFile ini(iniName);
    LoadHistory(ini, section, box, decode, maxCount, adjustDropDown);
}

void SaveHistory(IniFile& ini, const QString& section, const QComboBox* box, bool encode, int maxCount) {
    SaveHistory(ini, section, QString(), true, Items(box), Limit(box, maxCount), encode);
}

void SaveHistory(const QString& iniName, const QString& section, const QComboBox* box, bool encode,
                 int maxCount) {
    IniFile ini(iniName);
    SaveHistory(ini, section, box, encode, maxCount);
    ini.UpdateFile();
}

void AddToHistory(QComboBox* box, const QString& s, bool adjustDropDown) {
    QStringList items = Items(box);
    AddToHistory(items, s, box->maxVisibleItems());
    ShowItems(box, items, adjustDropDown);
}

void SetDropDownButton(QComboBox* box, bool visible) {
    QString sheet = box->styleSheet();
    // Taking the rule out first keeps it from piling up on repeated calls; the rest of the sheet
    // stays.
    sheet.remove(kHideDropDown);
    if (!visible) sheet += kHideDropDown;
    if (sheet != box->styleSheet()) box->setStyleSheet(sheet);
}

bool HasDropDownButton(const QComboBox* box) {
    return !box->styleSheet().contains(kHideDropDown);
}
