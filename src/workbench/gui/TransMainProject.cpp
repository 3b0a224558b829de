// SPDX-License-Identifier: MIT
// The workbench window's project: its settings in and out, switching projects, and the
// template and embed commands.
#include "common/CommandIo.h"
#include "common/InitProg.h"
#include "common/PathUtils.h"
#include "common/StringUtils.h"
#include "common/Translate.h"
#include "common/gui/BackgroundRun.h"
#include "common/gui/HistoryCombo.h"
#include "common/gui/WindowPlacement.h"
#include "dialogs/DialogPrompter.h"
#include "dialogs/MsgDialogs.h"
#include "dialogs/SelectListItems.h"
#include "embed/EmbedCommand.h"
#include "workbench/gui/SelectListChooser.h"
#include "extract/XGetText.h"
#include "workbench/ExtractCommand.h"
#include "workbench/ExtractConfig.h"
#include "workbench/ProjectLayout.h"
#include "workbench/gui/TransMain.h"
#include "workbench/gui/WindowLog.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabWidget>
#include <exception>
#include <memory>

namespace {

// Moves a project's settings between the window's widgets and the project directory, and runs the
// template and embed commands on that project. projectDir_ names the project the widgets belong
// to: a switch saves them there, then loads the new directory and only then changes projectDir_.
// Directories pass through CleanDir first, so that typed, chosen and loaded paths can be compared
// as strings. Extraction works in the background while run_ turns its button into Cancel;
// embedding runs directly within its click.
QString CleanDir(const QString& dir) {
    return dir.trimmed().isEmpty() ? QString() : QDir::cleanPath(dir.trimmed());
}

}  // namespace

// Reads just the fields that decide file and folder names, for DomainName, TranslationDir and
// TargetFolder. They must be read the same way as in ProjectSettings, or a command would look in
// other places than the saved settings name.
TProjectSettings TfrmTransMain::FileSettings() const {
    TProjectSettings s;
    s.NoDefault = rbOther->isChecked();
    // Text left in the edit does not count while the default name is chosen.
    s.OutputName = s.NoDefault ? OutputName->text() : QString();
    s.LanguageDir = edLangSubDir->text();
    s.CopyPath = edTargetDir->text();
    return SettingsAsRead(s);
}

// The counterpart of ApplyProjectSettings: a setting added to one needs its line in the other, or
// it is lost when projects are switched.
TProjectSettings TfrmTransMain::ProjectSettings() const {
    TProjectSettings s;
    s.Recurse = cbRecurse->isChecked();
    s.Exclude = ExcludeDirs->text();
    s.UseMask = rbMask->isChecked();
    s.UpdateIgnore = cbCreateIgnore->isChecked();
    s.UseIgnore = cbRemoveIgnore->isChecked();
    // checkedId() is -1 when no button is checked, the state ApplyProjectSettings leaves for an
    // encoding without a button.
    s.Encoding = rgEncodingItems->checkedId();
    s.NoDefault = rbOther->isChecked();
    s.OutputName = s.NoDefault ? OutputName->text() : QString();
    s.Mask = EditMask->text();
    s.Sort = cbOrder->isChecked();
    s.Files = cbFiles->currentText();
    s.Overwrite = cbOverwrite->isChecked();
    s.LanguageDir = edLangSubDir->text();
    s.Languages = LangModel->Languages();
    s.StartEditor = cbPoEdit->isChecked();
    s.MultiCopy = rbMulti->isChecked();
    s.SimMeasure = udSimLength->value();
    s.MergeSimilar = cbMergeSimilar->isChecked();
    s.MergePrevious = cbMergePrevious->isChecked();
    s.CopyPath = edTargetDir->text();
    return SettingsAsRead(s);
}

void TfrmTransMain::ApplyProjectSettings(const TProjectSettings& s) {
    cbRecurse->setChecked(s.Recurse);
    ExcludeDirs->setEnabled(s.Recurse);
    ExcludeDirs->setText(s.Exclude);
    (s.UseMask ? rbMask : rbFiles)->setChecked(true);
    cbCreateIgnore->setChecked(s.UpdateIgnore);
    cbRemoveIgnore->setChecked(s.UseIgnore);
    if (QAbstractButton* item = rgEncodingItems->button(s.Encoding)) {
        item->setChecked(true);
    } else {
        // An exclusive group does not let its checked button be unchecked, so exclusivity is
        // lifted while all are cleared. Otherwise the previous project's encoding would stay
        // selected and be saved into this one.
        rgEncodingItems->setExclusive(false);
        for (QAbstractButton* b : rgEncodingItems->buttons()) b->setChecked(false);
        rgEncodingItems->setExclusive(true);
    }
    (s.NoDefault ? rbOther : rbDefault)->setChecked(true);
    OutputName->setEnabled(s.NoDefault);
    OutputName->setText(s.NoDefault ? s.OutputName : QString());
    EditMask->setText(s.Mask);
    cbOrder->setChecked(s.Sort);
    cbFiles->setEditText(s.Files);
    UpdateFilesHint();
    pcMode->setCurrentIndex(rbMask->isChecked() ? 0 : 1);
    cbOverwrite->setChecked(s.Overwrite);
    edLangSubDir->setText(s.LanguageDir);

    // The list is filled before a row is selected, and the selection is made before the two calls
    // that refresh what depends on it. An empty list gets no selection.
    LangModel->SetLanguages(s.Languages, LanguageNames);
    if (LangModel->Count() > 0) LanguageEditor().SelectOnly(0);
    ShowLanguageOptions();
    lbLangClick();

    cbPoEdit->setChecked(s.StartEditor);
    (s.MultiCopy ? rbMulti : rbSingle)->setChecked(true);
    // setChecked() does not emit clicked(), so the handler is called by hand to bring the
    // dependent controls in line.
    rbSingleClick();
    udSimLength->setValue(s.SimMeasure);
    cbMergeSimilar->setChecked(s.MergeSimilar);
    cbMergePrevious->setChecked(s.MergePrevious);
    edTargetDir->setText(s.CopyPath);
}

// Reads the settings before it touches projectDir_ or the project's widgets: if reading throws,
// the window still holds the former project and a later save goes there.
void TfrmTransMain::LoadProjectSettings(const QString& Dir) {
    const QString dir = CleanDir(Dir);
    const TProjectSettings s = ::LoadProjectSettings(dir, LanguageNames);
    SyncLanguageBox();
    // From here on the window holds this project: a save goes here even if the check below fails.
    projectDir_ = dir;
    ApplyProjectSettings(s);
    meProgress->clear();
    laProgress->clear();
    UpdateIncompleteMarks();
    // Set last, so the message appears only once the marks were updated without an exception.
    laProgress->setText(_("Settings loaded for this project"));
}

void TfrmTransMain::SaveProjectSettings() {
    // Without a loaded project there is no directory to save to, as on the first switch.
    if (projectDir_.isEmpty()) return;
    ::SaveProjectSettings(projectDir_, ProjectSettings(), LanguageNames);
}

void TfrmTransMain::UpdateFilesHint() {
    const QString text = cbFiles->currentText();
    const bool wider = cbFiles->fontMetrics().horizontalAdvance(text) > cbFiles->width();
    cbFiles->setToolTip(wider ? text : _("Insert filenames separated by commas"));
}

void TfrmTransMain::UpdateIncompleteMarks() {
    // Files watched so far may belong to the former project. The check is there because
    // removePaths() warns about an empty list.
    if (!statusWatch_->files().isEmpty()) statusWatch_->removePaths(statusWatch_->files());
    ReadLanguageStatus();
}

// Saving comes first because loading overwrites both the widgets and projectDir_. Each step has
// its own try block, so a failed save is reported and the switch still goes on.
void TfrmTransMain::SwitchProject(const QString& Dir) {
    const QString dir = CleanDir(Dir);
    try {
        SaveProjectSettings();
    } catch (const std::exception& e) {
        ErrorDialog(QString::fromUtf8(e.what()));
    }
    AddToHistory(cbProjDir, dir);
    pcOptions->setCurrentIndex(0);
    try {
        LoadProjectSettings(dir);
    } catch (const std::exception& e) {
        ErrorDialog(QString::fromUtf8(e.what()));
    }
}

// Makes the directory typed in the box the current project before a command uses it. Typing
// "/src/app/" while "/src/app" is loaded switches nothing, since cleaning drops the trailing
// slash.
bool TfrmTransMain::TakeTypedProject() {
    const QString typed = CleanDir(cbProjDir->currentText());
    if (typed == projectDir_) return true;
    if (typed.isEmpty() || !QFileInfo(typed).isDir()) {
        // The message shows the text as it was typed; after it the box goes back to the project
        // that is still loaded.
        ErrorDialog(SafeFormat(_("Project directory not found: %s"), {cbProjDir->currentText()}));
        cbProjDir->setEditText(projectDir_);
        return false;
    }
    SwitchProject(typed);
    return true;
}

void TfrmTransMain::btProjDirClick() {
    const QString dir =
        SelectDirectory(_("Select project source directory"), cbProjDir->currentText(), UserPath);
    if (!dir.isEmpty()) SwitchProject(dir);
}

void TfrmTransMain::cbProjDirCloseUp(int index) {
    // The box already shows the chosen entry: the settings go to the project loaded before it.
    if (index >= 0) SwitchProject(cbProjDir->itemText(index));
}

QString TfrmTransMain::DomainName() const {
    // The rule of the commands without a window: an unusable name stands for the default domain.
    return ::DomainName(FileSettings());
}

QString TfrmTransMain::LanguageCode(int i) const {
    return LangModel->LanguageCode(i);
}

QString TfrmTransMain::LanguageName(int i) const {
    return LangModel->LanguageName(i);
}

// Built on projectDir_, not on the text of the box, so a directory that is typed but not yet taken
// over has no effect.
QString TfrmTransMain::TranslationDir(int i) const {
    return ::TranslationDir(projectDir_, FileSettings().LanguageDir, LanguageCode(i));
}

QString TfrmTransMain::TargetFolder() const {
    return ExecutablesFolder(projectDir_, FileSettings().CopyPath);
}

void TfrmTransMain::SetIncompleteMark(int i, bool flag) {
    // Valid rows are 0 to Count() - 1; a mark for another row is dropped.
    if (i < 0 || i >= LangModel->Count()) return;
    LangModel->SetIncompleteMark(i, flag);
}

QString TfrmTransMain::GeneratorName() const {
    return ProgramGeneratorName();
}

// The one place here that changes run_, so that the captions and the enabled state of the buttons
// follow it.
void TfrmTransMain::SetRunning(TRun run) {
    run_ = run;
    btExtract->setIcon(ilGlyphs[run == TRun::Extract ? 3 : 2]);
    btExtract->setText(run == TRun::Extract ? _("Cancel") : _("Create template from project sources"));
    if (run == TRun::Merge) {
        btMerge->setText(_("Cancel"));
    } else {
        btMerge->setText(MergeButtonCaption(int(LanguageEditor().SelectedRows().size())));
        btMerge->setIcon(ilGlyphs[cbPoEdit->isChecked() ? 1 : 0]);
    }
    if (run == TRun::None) {
        laLineNr->clear();
        // The window log shows the bar as long as the last reported maximum is above 0, and a run
        // that was cancelled or failed may end in that state.
        pbProgress->hide();
    }
    UpdateCommandButtons();
}

// Only raises the token. run_ stays as it is until the running command returns and calls
// SetRunning itself.
void TfrmTransMain::CancelRun() {
    cancelToken_.Cancel();
}

void TfrmTransMain::btExtractClick() {
    // Reached only while an earlier call of this method is still waiting in its run, since that
    // call resets run_ before it returns.
    if (run_ == TRun::Extract) {
        CancelRun();
        return;
    }
    if (run_ != TRun::None) return;
    try {
        if (!TakeTypedProject()) return;
        SaveProjectSettings();
    } catch (const std::exception& e) {
        ErrorDialog(QString::fromUtf8(e.what()));
        return;
    }
    // Clears a cancellation left from an earlier run. It must come before the button turns into
    // Cancel, or it could wipe out a new click.
    cancelToken_.Reset();
    SetRunning(TRun::Extract);
    pbProgress->setFormat(_("%v of %m files"));
    TWindowLog log(meProgress, laProgress, pbProgress);
    TDialogPrompter ask;
    // The run reads the sources on a worker thread; what it says and asks reaches the window here.
    TGuiThreadLog runLog(log);
    TGuiThreadPrompter runAsk(ask);
    try {
        const auto engine = std::make_unique<TXGetText>(GeneratorName());
        engine->SetCancelToken(cancelToken_);
        XGetText = engine.get();
        meProgress->clear();
        WarnCount = 0;
        // The widgets are read here, before the background work starts, so the worker needs no
        // access to them.
        ConfigureExtraction(*engine, ProjectSettings(), projectDir_, TExtractEnvironment{PrgPath(), engine->Generator});
        TExtractHandlers handlers(runLog, runAsk, cbOverwrite->isChecked());
        // Posted texts can arrive after the label is gone; the QPointer is null by then and the
        // text is dropped.
        QPointer<QLabel> lineNr(laLineNr);
        handlers.ShowLineNumber = [lineNr](const QString& text) {
            PostToGuiThread([lineNr, text] {
                if (lineNr) lineNr->setText(text);
            });
        };
        try {
            RunInBackground([&] {
                // Lives only inside the lambda, so engine->FileProgress is usable just as long as
                // the extraction runs.
                TProgress files(runLog, 0);
                engine->FileProgress = &files;
                RunExtraction(*engine, handlers, runLog);
            });
        } catch (...) {
            // The count lives in handlers, which ends with the outer try block, so it is copied on
            // failure too.
            WarnCount = handlers.WarnCount;
            throw;
        }
        WarnCount = handlers.WarnCount;
    } catch (const std::exception& e) {
        // The engine was destroyed on leaving the try block, and the dialog handles events while
        // it is open: the pointer must be null before that.
        XGetText = nullptr;
        ErrorDialog(QString::fromUtf8(e.what()));
    }
    XGetText = nullptr;
    SetRunning(TRun::None);
    // A close that was put off during the run is made up for now, after run_ is back at None.
    if (closeAfterRun_) close();
}

// Works on the GUI thread, so log and prompter are used without the thread wrappers of
// btExtractClick. The log gets no bar and therefore ignores progress steps.
void TfrmTransMain::btAssembleClick() {
    TWindowLog log(meProgress, laProgress);
    TDialogPrompter ask;
    TSelectListItemsDialog dialog(this);
    TSelectListChooser chooser(dialog, ControlTopRight(btAssemble, QPoint(0, -100)));
    try {
        EmbedTranslations(TargetFolder(), log, ask, chooser);
    } catch (const std::exception& e) {
        ErrorDialog(QString::fromUtf8(e.what()));
    }
}
