// SPDX-License-Identifier: MIT
// The workbench window's language list: editing, import, the incomplete check and the
// per-language options.
#include "common/PathUtils.h"
#include "common/StringUtils.h"
#include "common/Translate.h"
#include "common/gui/BackgroundRun.h"
#include "workbench/PoStatistics.h"
#include "dialogs/MsgDialogs.h"
#include "workbench/ExistingTranslations.h"
#include "workbench/LanguageCodes.h"
#include "workbench/ProjectLayout.h"
#include "workbench/gui/TransMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QPlainTextEdit>
#include <QPointer>
#include <QThreadPool>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QToolButton>
#include <exception>

// Keeps the language list, its selection and the per-language options in step, and reads the state
// of the translation files in the background. The button handlers change the list through a
// short-lived TLanguageListEditor and then call lbLangClick, which refreshes captions, buttons and
// option boxes. ReadLanguageStatus numbers each read, lets a worker of statusReads_ do it and
// posts the result to the window's thread, where ShowLanguageStatus looks up the matching rows
// again. The list and the read counters are touched only on that thread.
TLanguageListEditor TfrmTransMain::LanguageEditor() const {
    return TLanguageListEditor(*LangModel, *lbLang->selectionModel());
}

// Called directly by the handlers after they change list or selection, since the captions depend
// on the number of selected rows.
void TfrmTransMain::lbLangClick() {
    const int selected = int(LanguageEditor().SelectedRows().size());
    btMerge->setText(MergeButtonCaption(selected));
    btCopy->setText(CopyButtonCaption(selected));
    UpdateCommandButtons();
    ShowLanguageOptions();
}

void TfrmTransMain::ShowLanguageOptions() {
    const int row = LanguageEditor().OptionsRow();
    // Without a row to show, the labels and boxes keep their last content.
    if (row < 0) return;
    const TLanguageEntry& entry = LangModel->At(row);
    laMergeLanguage->setText(entry.Text);
    laSaveLanguage->setText(entry.Text);
    // The bit test becomes a bool. setChecked emits toggled on a change but never clicked, so a
    // handler tied to toggled would write the bit straight back.
    cbMergeAutoComments->setChecked(entry.Word & lwAutoComments);
    cbMergeHistory->setChecked(entry.Word & lwHistory);
    cbBackup->setChecked(entry.Word & lwBackup);
}

// Changes the bit only in the row whose options are shown, not in every selected row; without such
// a row the click has no effect on the model.
void TfrmTransMain::MergeOptionClick(quint32 bit, bool checked) {
    const int row = LanguageEditor().OptionsRow();
    if (row >= 0) LangModel->SetBits(row, bit, checked);
}

void TfrmTransMain::sbSetAllBuClick() {
    for (int i = 0; i < LangModel->Count(); ++i) LangModel->SetBits(i, lwBackup, true);
    // The model has changed behind cbBackup, so the boxes are loaded again.
    ShowLanguageOptions();
}

void TfrmTransMain::bbAddClick() {
    // The box offers the named languages and takes any other by its code.
    const QString text = cbLanguage->currentText().trimmed();
    if (text.isEmpty()) return;
    // Compares the whole text without regard to case, so typing an entry's full name in lower case
    // still finds it.
    int index = cbLanguage->findText(text, Qt::MatchFixedString);
    if (index < 0) {
        // The blanks around the dash are part of the separator: "sr@latin - Serbian" is cut at
        // position 8 and leaves "sr@latin", while text without the separator is taken whole as the
        // code.
        const qsizetype dash = text.indexOf(QLatin1String(" - "));
        const QString code = (dash < 0 ? text : text.left(dash)).trimmed();
        if (!IsLanguageCode(code)) {
            ErrorDialog(SafeFormat(_("\"%s\" is not a language code (ll, ll_CC or ll@variant)"), {code}));
            return;
        }
        index = FindOrAddLanguage(LanguageNames, code);
        SyncLanguageBox();
    }
    // The index serves both LanguageNames and the box, so SyncLanguageBox must have added a new
    // name before this line.
    cbLanguage->setCurrentIndex(index);
    const int row = LanguageEditor().Add(LanguageNames.value(index), index);
    // Until its first merge a new language has no translation: it shows as work to do.
    ReadLanguageStatus(row, true);
    lbLangClick();
    OfferExistingTranslations(row);
}

// Asks only when a project is open and the language has no translation file yet, as the files
// found are used solely by the merge that creates it.
void TfrmTransMain::OfferExistingTranslations(int row) {
    const QString dir = TranslationDir(row);
    if (projectDir_.isEmpty() || QFileInfo::exists(TranslationFile(dir, DomainName()))) return;
    const QStringList found = ExistingTranslations(projectDir_, LanguageCode(row), dir);
    if (found.isEmpty()) return;
    QStringList shown;
    for (const QString& file : found) shown << MakeRelativePath(projectDir_, file);
    if (!ConfirmDialog(SafeFormat(_("The project already holds translations for %s:\r\n%s\r\n\r\nTake their "
                                    "translations into the new translation when it is first merged?"),
                                  {LanguageName(row), shown.join(QStringLiteral("\r\n"))})))
        return;
    // Keyed by translation directory, not by row, so moving rows does no harm. btMergeClick
    // removes the entry with take(), and inserting again for the same directory replaces the
    // earlier files.
    importExisting_.insert(dir, found);
    meProgress->appendPlainText(
        SafeFormat(_("The first merge of %s takes the translations of %s"), {LanguageName(row), shown.join(QStringLiteral(", "))}));
}

// Appends just the missing tail: with 40 entries and 42 names it adds indexes 40 and 41. This
// relies on LanguageNames growing only at its end.
void TfrmTransMain::SyncLanguageBox() {
    for (int i = cbLanguage->count(); i < LanguageNames.size(); ++i) cbLanguage->addItem(LanguageNames[i]);
}

void TfrmTransMain::bbRemClick() {
    LanguageEditor().RemoveSelected();
    lbLangClick();
}

void TfrmTransMain::bbUpClick() {
    LanguageEditor().MoveUp();
    lbLangClick();
}

void TfrmTransMain::bbDownClick() {
    LanguageEditor().MoveDown();
    lbLangClick();
}

void TfrmTransMain::btSelAllClick() {
    LanguageEditor().SelectAll();
    lbLangClick();
}

void TfrmTransMain::btSelNoneClick() {
    LanguageEditor().SelectNone();
    lbLangClick();
}

// Asks again until the chosen directory has a settings file or the user cancels; a failed import
// ends the loop with the message.
void TfrmTransMain::bbImportClick() {
    QString start = ParentDir(projectDir_);
    for (;;) {
        const QString dir = SelectDirectory(_("Select project directory for the import"), start, UserPath);
        if (dir.isEmpty()) return;
        const QString iniFile = ProjectSettingsFile(dir);
        if (!QFileInfo(iniFile).isFile()) {
            ErrorDialog(SafeFormat(_("File not found: \"%s\""), {iniFile}));
            // The next round opens where the user last was, not at the starting directory again.
            start = dir;
            continue;
        }
        try {
            LangModel->SetLanguages(ImportLanguageList(dir, LanguageNames), LanguageNames);
            SyncLanguageBox();
        } catch (const std::exception& e) {
            ErrorDialog(QString::fromUtf8(e.what()));
            return;
        }
        break;
    }
    LanguageEditor().SelectOnly(0);
    lbLangClick();
    // The imported languages' translations are this project's: their bars and marks come at once.
    ReadLanguageStatus();
}

void TfrmTransMain::btUpdateClick() {
    ReadLanguageStatus();
}

// The row is resolved to its file at once, because row numbers may have shifted by the time the
// read is done.
void TfrmTransMain::ReadLanguageStatus(int row, bool missingIsIncomplete) {
    ReadLanguageStatus(EditTargetOf(row), missingIsIncomplete);
}

void TfrmTransMain::ReadLanguageStatus(const TEditTarget& target, bool missingIsIncomplete) {
    if (target.File.isEmpty()) return;
    // A watcher cannot watch a file that does not exist, and a path already watched need not be
    // added again.
    if (QFileInfo::exists(target.File) && !statusWatch_->files().contains(target.File))
        statusWatch_->addPath(target.File);
    // Files are read side by side; of two reads of one file only the later one is shown.
    const quint64 read = ++statusReadCount_[target.File];
    // The window may be gone before a read finishes; the pointer then turns null and the result is
    // dropped.
    QPointer<TfrmTransMain> self(this);
    statusReads_->start([self, target, missingIsIncomplete, read] {
        const TTranslationStatus status = ReadTranslationStatus(target.File);
        PostToGuiThread([self, target, missingIsIncomplete, read, status] {
            // If read 2 of a file starts before read 1 is delivered, the counter stands at 2 and
            // the result of read 1 is discarded. A missing file counts as incomplete only if the
            // caller asked for it.
            if (self && self->statusReadCount_.value(target.File) == read)
                self->ShowLanguageStatus(target, status, missingIsIncomplete && !status.Exists);
        });
    });
}

void TfrmTransMain::ReadLanguageStatus() {
    // Fetched once and used for every row, so all targets come from the same settings.
    const TProjectSettings files = FileSettings();
    for (int i = 0; i < LangModel->Count(); ++i) ReadLanguageStatus(EditTargetOf(i, files));
}

void TfrmTransMain::ShowLanguageStatus(const TEditTarget& target, const TTranslationStatus& status,
                                       bool missingIsIncomplete) {
    // The list may have changed while the file was read: the result goes to the row that still
    // names the file, if any.
    bool shown = false;
    const TProjectSettings files = FileSettings();
    for (int i = 0; i < LangModel->Count(); ++i) {
        // There is no early exit: every row naming this file gets the result.
        if (!(EditTargetOf(i, files) == target)) continue;
        LangModel->SetIncompleteMark(i, missingIsIncomplete || status.Incomplete());
        LangModel->SetErrorMark(i, status.ErrorMark(), status.Refused);
        // A null pointer stands for no figures, passed when the file is missing or was refused.
        LangModel->SetCompletion(i, status.Exists && status.Refused.isEmpty() ? &status.Stats : nullptr);
        shown = true;
    }
    // Logged once however many rows matched, and not at all if the language has left the list.
    if (shown && !status.Refused.isEmpty()) meProgress->appendPlainText(QStringLiteral("  *** ") + status.Refused);
}

// Waiting alone is not enough: finished workers have only posted their results, and
// sendPostedEvents delivers them before this returns. It must run on the window's thread, and it
// delivers other pending posted events as well.
void TfrmTransMain::WaitForLanguageStatus() {
    statusReads_->waitForDone();
    QCoreApplication::sendPostedEvents();
}
