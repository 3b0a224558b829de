// SPDX-License-Identifier: MIT
#pragma once
// The closing buttons of the suite's dialogs.
#include <QString>

class QDialog;
class QPushButton;

// The confirming button (named OKBtn, the default button) and Cancel (CancelBtn, never the default),
// both owned by the dialog.
void MakeCloseButtons(QDialog* dialog, const QString& okText, QPushButton*& ok, QPushButton*& cancel);
