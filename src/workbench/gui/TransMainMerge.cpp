// SPDX-License-Identifier: MIT
// The workbench window's merge and copy commands: the language selection and the options of the
// window handed to the commands beside it.
#include "common/FileUtils.h"
#include "common/InitProg.h"
#include "common/StringUtils.h"
#include "common/Translate.h"
#include "common/gui/BackgroundRun.h"
#include "dialogs/DialogPrompter.h"
#include "dialogs/MsgDialogs.h"
#include "dialogs/ShowText.h"
#include "workbench/DeployCommand.h"
#include "workbench/ExistingTranslations.h"
#include "workbench/LanguageList.h"
#include "workbench/MergeCommand.h"
#include "workbench/ProjectLayout.h"
#include "workbench/gui/TransMain.h"
#include "workbench/gui/WindowLog.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>
#include <QListView>
#include <QRadioButton>
#include <QSpinBox>
#include <exception>
#include <memory>

// The error box of a failed compile offers what the compiler wrote, in the text viewer.
void TfrmTransMain::ShowCompileFailure(const QString& message, const QStringList& output) {
    if (output.isEmpty()) {
        ErrorDialog(message);
        return;
    }
    if (MessageDialog(QString(), message + QStringLiteral("\n\n") + _("Show the messages of the compiler?"),
                      TMsgDlgType::mtError, QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes)
        != QMessageBox::Yes)
        return;
    TShowtextDialog viewer(this);
    viewer.LoadFromIni(IniName, QStringLiteral("ShowErrors"));
    viewer.Execute(CenterPos, _("Messages of the compiler"), QString(), output, 1, TShowDlgType::stShowModal,
                   TShowDlgBtn::sbSearch | TShowDlgBtn::sbPrint);
}

TCompileEnv TfrmTransMain::CompileEnv() {
    // A merge compiles on its worker thread; the error box belongs to the window's.
    return {PrgPath(), &ErrorOutput, [this](const QString& message, const QStringList& output) {
                CallOnGuiThread([&] { ShowCompileFailure(message, output); });
            }};
}

void TfrmTransMain::btMergeClick() {
    if (run_ == TRun::Merge) {
        CancelRun();
        return;
    }
    if (run_ != TRun::None) return;
    try {
        if (!TakeTypedProject()) return;
    } catch (const std::exception& e) {
        ErrorDialog(QString::fromUtf8(e.what()));
        return;
    }
    const TLanguageListEditor editor = LanguageEditor();
    const int single = editor.SingleSelected();
    const QList<int> rows = single >= 0 ? QList<int>{single} : editor.SelectedRows();
    TWindowLog log(meProgress, laProgress, pbProgress);
    TDialogPrompter ask;
    // Each language is merged and compiled on a worker thread; its log and questions come here.
    TGuiThreadLog runLog(log);
    TGuiThreadPrompter runAsk(ask);
    cancelToken_.Reset();
    SetRunning(TRun::Merge);
    TProgress languages(log, rows.size() > 1 ? int(rows.size()) : 0);
    try {
        // Read once: every language is merged against the same template, whatever an extraction
        // writes meanwhile.
        const QString templ = TemplateFile(projectDir_, DomainName());
        std::shared_ptr<const QByteArray> templateText;
        if (QFileInfo::exists(templ)) templateText = std::make_shared<const QByteArray>(ReadFileBytes(templ));
        for (qsizetype k = 0; k < rows.size(); ++k) {
            if (cancelToken_.Canceled()) {
                log.Line(QStringLiteral("Canceled by user"));  // as the extraction, never translated
                log.Line(QString());
                log.Status(_("Canceled by user"));
                break;
            }
            const int i = rows[k];
            // The bar says which language of how many is being merged.
            pbProgress->setFormat(SafeFormat(_("Language %u of %u: %s"), {int(k + 1), int(rows.size()), LanguageName(i)}));
            TMergeJob job;
            job.TemplateFile = templ;
            job.TemplateText = templateText;
            job.TranslationDir = TranslationDir(i);
            job.Domain = DomainName();
            job.LanguageName = LanguageName(i);
            job.Backup = LangModel->HasBits(i, lwBackup);
            job.Options.AutoComments = LangModel->HasBits(i, lwAutoComments);
            job.Options.Obsolete = LangModel->HasBits(i, lwHistory);
            job.Options.Similar = cbMergeSimilar->isChecked();
            job.Options.SimMeasure = udSimLength->value();
            job.Options.Previous = cbMergePrevious->isChecked();
            job.Options.LanguageCode = LanguageCode(i);
            job.Options.Generator = GeneratorName();
            if (cbPoEdit->isChecked())
                job.Edit = [this, &log](const QString& po) { CallOnGuiThread([&] { WaitForPoEditor(po, log); }); };
            job.Compile = CompileEnv();
            const QStringList existing = importExisting_.take(job.TranslationDir);
            if (!existing.isEmpty())
                job.AfterMerge = [&, existing](const QString& translation, bool created) {
                    if (created) TakeExistingTranslations(translation, existing, runLog, runAsk);
                };
            const TEditTarget target = EditTargetOf(i);
            TMergeResult result;
            RunInBackground([&] { result = MergeTranslation(job, runLog, runAsk); });
            languages.Step();
            // The run let the user switch the project or change the list: the rows still to merge
            // may name other languages now, so the loop ends.
            if (closeAfterRun_ || !(EditTargetOf(i) == target)) break;
            if (result.Merged) SetIncompleteMark(i, result.Incomplete);
            ReadLanguageStatus(i);
            lbLang->viewport()->update();
        }
    } catch (const std::exception& e) {
        ErrorDialog(QString::fromUtf8(e.what()));
    }
    SetRunning(TRun::None);
    if (closeAfterRun_ && editWaits_ == 0) close();
}

void TfrmTransMain::btCopyClick() {
    if (edTargetDir->text().isEmpty()) btCopyDirClick();
    const TLanguageListEditor editor = LanguageEditor();
    const int single = editor.SingleSelected();
    QList<TDeployLanguage> langs;
    for (const int i : single >= 0 ? QList<int>{single} : editor.SelectedRows())
        langs.append({LanguageCode(i), TranslationFile(TranslationDir(i), DomainName())});
    TWindowLog log(meProgress, laProgress);
    TDialogPrompter ask;
    try {
        DeployLanguages(langs, {TargetFolder(), rbMulti->isChecked()}, CompileEnv(), log, ask);
        SaveProjectSettings();
    } catch (const std::exception& e) {
        ErrorDialog(QString::fromUtf8(e.what()));
    }
}
