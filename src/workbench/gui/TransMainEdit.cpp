// SPDX-License-Identifier: MIT
// The workbench window's statistics and external editors: "Show statistics", "Edit translation"
// (also a double click on a language), "Edit ignores" and the text editor's lookup.
#include "common/StringUtils.h"
#include "common/Translate.h"
#include "dialogs/ModalRunner.h"
#include "dialogs/MsgDialogs.h"
#include "workbench/EditorCommands.h"
#include "workbench/gui/PoStatDlg.h"
#include "workbench/ProjectLayout.h"
#include "workbench/gui/TransMain.h"
#include "workbench/gui/WindowLog.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QListView>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QToolButton>
#include <exception>

namespace {

// Keeps folders and, while "Programs" is the chosen filter, only the files the user may run:
// programs here are files with an execute bit, whatever their name.
class TProgramFilter : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;
    void SetProgramsOnly(bool on) {
        programsOnly_ = on;
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override {
        if (!programsOnly_) return true;
        const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
        if (!files) return true;
        const QFileInfo info = files->fileInfo(files->index(row, 0, parent));
        return info.isDir() || info.isExecutable();
    }

private:
    bool programsOnly_ = true;
};

}  // namespace

QString SelectProgramFile(QWidget* parent, const QString& title, const QString& start) {
    QFileDialog dialog(parent, title, start);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setFileMode(QFileDialog::ExistingFile);
    const QString programs = _("Programs") + QStringLiteral(" (*)");
    dialog.setNameFilters({programs, _("all") + QStringLiteral(" (*)")});
    auto* filter = new TProgramFilter(&dialog);
    dialog.setProxyModel(filter);
    QObject::connect(&dialog, &QFileDialog::filterSelected, filter,
                     [filter, programs](const QString& f) { filter->SetProgramsOnly(f == programs); });
    if (RunModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().first();
}

bool TfrmTransMain::LookUpTextEditor() {
    TextEditor = ::LookUpTextEditor(TextEditor);
    if (!TextEditor.isEmpty()) return true;
    if (!ConfirmDialog(_("No text editor was found to open ignore.po and the template: the desktop names none "
                         "for text files or PO files, and none of the usual ones is installed.\n\n"
                         "Select the program of a text editor?")))
        return false;
    TextEditor = SelectTextEditor(ProgPath);
    return !TextEditor.isEmpty();
}

void TfrmTransMain::btStatusClick() {
    const int row = LanguageEditor().OptionsRow();
    if (row < 0) return;
    SetIncompleteMark(row, PoStatDialog->Execute(TranslationFile(TranslationDir(row), DomainName())));
    ReadLanguageStatus(row);
    lbLang->viewport()->update();
}

TEditTarget TfrmTransMain::EditTargetOf(int row) const {
    return EditTargetOf(row, FileSettings());
}

TEditTarget TfrmTransMain::EditTargetOf(int row, const TProjectSettings& files) const {
    if (row < 0 || row >= LangModel->Count()) return {};
    const QString code = LanguageCode(row);
    return {projectDir_, code,
            TranslationFile(::TranslationDir(projectDir_, files.LanguageDir, code), ::DomainName(files))};
}

void TfrmTransMain::WaitForPoEditor(const QString& poFile, TCommandLog& log) {
    ++editWaits_;
    EditTranslation(poFile, log, [this] { return closeAfterRun_; });
    --editWaits_;
}

void TfrmTransMain::btPoEditClick() {
    const int row = LanguageEditor().OptionsRow();
    if (row < 0) return;
    const TEditTarget target = EditTargetOf(row);
    TWindowLog log(meProgress, laProgress);
    WaitForPoEditor(target.File, log);
    if (closeAfterRun_) {
        if (editWaits_ == 0) close();
        return;
    }
    // The wait let the user switch the project, remove or move languages: the mark goes to the
    // entry that still names this file, and to none when there is no such entry any more.
    for (int i = 0; i < LangModel->Count(); ++i) {
        if (!(EditTargetOf(i) == target)) continue;
        ReadLanguageStatus(i);
        break;
    }
}

void TfrmTransMain::btEditIgnoreClick() {
    if (projectDir_.isEmpty() || !LookUpTextEditor()) return;
    TWindowLog log(meProgress, laProgress);
    EditIgnores(TextEditor, projectDir_, TemplateFile(projectDir_, DomainName()), log);
}

void TfrmTransMain::cbPoEditClick() {
    btMerge->setIcon(ilGlyphs[cbPoEdit->isChecked() ? 1 : 0]);
}
