// SPDX-License-Identifier: MIT
#pragma once
// The embed command's check lists shown in the item selection dialog.
#include "embed/EmbedCommand.h"

#include <QPoint>

class TSelectListItemsDialog;

class TSelectListChooser : public TItemChooser {
public:
    // Pos: where the dialog's upper left corner goes.
    TSelectListChooser(TSelectListItemsDialog& dialog, QPoint pos) : dialog_(dialog), pos_(pos) {}

    bool ChooseItems(const QString& title, const QString& description, const QString& name,
                     const QStringList& items, QList<bool>& selected) override;

private:
    TSelectListItemsDialog& dialog_;
    QPoint pos_;
};
