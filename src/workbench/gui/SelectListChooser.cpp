// SPDX-License-Identifier: MIT
#include "workbench/gui/SelectListChooser.h"

#include "dialogs/SelectListItems.h"

// Shows the items as a check list that starts with the marks in selected. Confirming copies the
// marks back; cancelling returns false and leaves selected unchanged. selected needs an entry for
// each item.
bool TSelectListChooser::ChooseItems(const QString& title, const QString& description, const QString& name,
                                     const QStringList& items, QList<bool>& selected) {
    TSelectItems list;
    for (qsizetype i = 0; i < items.size(); ++i) list << TSelectItem{items[i], selected[i] ? 1u : 0u};
    if (!dialog_.Execute(pos_, title, description, name, list)) return false;
    for (qsizetype i = 0; i < items.size(); ++i) selected[i] = list[i].Selected();
    return true;
}
