// SPDX-License-Identifier: MIT
#include "dialogs/DialogButtons.h"

#include "common/Translate.h"
#include "common/WmlConsts.h"

#include <QDialog>
#include <QPushButton>

// Creates a dialog's two closing buttons as its children and returns them by reference. The caller
// places and connects them. A focused Cancel leaves Enter to the default button.
void MakeCloseButtons(QDialog* dialog, const QString& okText, QPushButton*& ok, QPushButton*& cancel) {
    ok = new QPushButton(okText, dialog);
    ok->setObjectName(QStringLiteral("OKBtn"));
    ok->setDefault(true);
    cancel = new QPushButton(dgettext(kDomainDialogs, "Cancel"), dialog);
    cancel->setObjectName(QStringLiteral("CancelBtn"));
    cancel->setAutoDefault(false);
}
