// SPDX-License-Identifier: MIT
#include "tools/sifter/SifterMain.h"

#include "common/IniFile.h"
#include "common/StringUtils.h"
#include "common/Translate.h"
#include "common/gui/HistoryCombo.h"
#include "dialogs/MsgDialogs.h"
#include "tools/sifter/IssScript.h"
#include "tools/sifter/IssTools.h"
#include "tools/sifter/SifterCore.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <exception>

namespace {

// Connects the window's controls to the extraction and keeps its settings. Start values come from
// the settings file, are overridden by the command line and then shown. IssName, LangId and
// PasName hold the current choice, but typed text reaches all three only when the run button reads
// the boxes back. Prefixes found in a script join the language list and are noted in offered_,
// from which a successful run takes the one used; closing removes the remaining ones before the
// histories are saved.
const QString kConfigSection = QStringLiteral("Config");
const QString kIssFilesSection = QStringLiteral("IssFiles");
const QString kIssExt = QStringLiteral("iss");
const QString kUtf8Key = QStringLiteral("Utf8");

}  // namespace

TfrmMain::TfrmMain(const QStringList& args, QWidget* parent)
    : TIssToolForm({_("Convert CustomMessages from Inno Setup script to Pascal resource strings"),
                    _("Extract from iss script:"), _("Select iss file"), _("Extract strings"),
                    _("Extract strings from InnoSetup script")},
                   parent) {
    connect(bbIssFile, &QToolButton::clicked, this, &TfrmMain::bbIssFileClick);
    connect(edLanguage, &QComboBox::activated, this, &TfrmMain::edLanguageCloseUp);
    // The activated signal comes only from a choice by the user, so entries added or shown by code
    // do not load the script again.
    connect(edIssFile, &QComboBox::activated, this, [this] { OfferScriptLanguages(ShownFile()); });
    connect(bbCopyName, &QToolButton::clicked, this, &TfrmMain::bbCopyNameClick);
    connect(bbSave, &QPushButton::clicked, this, &TfrmMain::bbSaveClick);
    // The box must exist before FormCreate runs, which sets its check mark from the settings.
    cbUtf8 = new QCheckBox(_("Write the unit as UTF-8 (sources in UTF-8)"), this);
    cbUtf8->setObjectName(QStringLiteral("cbUtf8"));
    AddOutputOption(cbUtf8);
    FormCreate(args);
}

void TfrmMain::FormCreate(const QStringList& args) {
    // Goes first because it sets the name of the settings file that the next call opens.
    InitWindow(_("Convert CustomMessages from iss to pas"));
    const IniFile ini = ReadWindowSettings(kIssFilesSection);
    IssName = ini.ReadString(kConfigSection, kLastFileKey, QString());
    LangId = ini.ReadString(kConfigSection, kLastLanguageKey, QStringLiteral("en"));
    cbUtf8->setChecked(ini.ReadBool(kConfigSection, kUtf8Key, false));

    PasName.clear();
    const TIssToolArgs options = ReadIssToolArgs(args);
    // Tests the flag, not the text: a prefix given as empty still replaces the stored one, whereas
    // an empty output name falls back to the default below.
    if (options.HasPrefix) LangId = options.Prefix;
    if (options.HasOut) PasName = options.Out;
    if (!options.File.isEmpty()) IssName = ExpandFileName(options.File);
    // Has to follow the choice of the file: with /a/old.iss stored and /b/new.iss on the command
    // line, the proposal is new.pas.
    if (PasName.isEmpty()) PasName = DefaultPasName(IssName);

    ShowStartValues(IssName, LangId, PasName);
}

void TfrmMain::FormShow() {
    // An empty name, as on a first start without arguments, counts as missing too and opens the
    // file dialog.
    if (!QFileInfo::exists(IssName))
        SelectIssFile();
    else
        OfferScriptLanguages(IssName);
}

void TfrmMain::OfferScriptLanguages(const QString& issName) {
    TIssScript script;
    try {
        script.LoadFromFile(issName);
    } catch (const std::exception&) {
        return;  // the extraction says what is wrong with the file
    }
    for (const QString& id : ScriptLanguages(script)) {
        // This match ignores case, so a script's "DE" is not added beside a "de" from the history.
        // Prefixes offered by an earlier script stay in the list.
        if (edLanguage->findText(id, Qt::MatchFixedString) >= 0) continue;
        edLanguage->addItem(id);
        offered_ << id;
    }
    SetDropDownButton(edLanguage, edLanguage->count() > 1);
}

void TfrmMain::FormClose() {
    // Only prefixes the user took are history; the ones a script offered go with it.
    for (const QString& id : std::as_const(offered_)) {
        // Here case matters, so that only the entry in the offered spelling is removed and not one
        // that differs in case.
        const int i = edLanguage->findText(id, Qt::MatchFixedString | Qt::MatchCaseSensitive);
        if (i >= 0) edLanguage->removeItem(i);
    }
    offered_.clear();
    SetDropDownButton(edLanguage, edLanguage->count() > 1);
    // Must come after the removal above, as it saves the language list as it stands.
    WriteWindowSettings(kIssFilesSection, IssName, LangId,
                        [this](IniFile& ini) { ini.WriteBool(kConfigSection, kUtf8Key, cbUtf8->isChecked()); });
}

bool TfrmMain::SelectIssFile() {
    const QString chosen = RunSelectDialog(IssName, _("Select iss file"),
                                           SafeFormat(_("iss files|*.%s|all|*.*"), {kIssExt}), kIssExt);
    // Cancelling leaves IssName and the list as they were.
    if (chosen.isEmpty()) return false;
    IssName = chosen;
    AddToHistory(edIssFile, IssName);
    OfferScriptLanguages(IssName);
    return true;
}

void TfrmMain::bbIssFileClick() {
    SelectIssFile();
}

void TfrmMain::edLanguageCloseUp(int index) {
    if (index >= 0) LangId = edLanguage->itemText(index);
}

void TfrmMain::bbCopyNameClick() {
    // Takes the file in the box rather than IssName, which lags behind a name just typed.
    PasName = DefaultPasName(ShownFile());
    edOutName->setText(PasName);
}

void TfrmMain::bbSaveClick() {
    // The script the box shows is the one read, whether picked from the list or typed.
    IssName = ShownFile();
    PasName = edOutName->text();
    LangId = edLanguage->currentText();
    TStatusLog log(this);
    TDialogPrompter ask;
    const TSifterOutcome outcome = ExtractMessages(IssName, LangId, PasName, cbUtf8->isChecked(), log, ask);
    // The script joins the history whatever the outcome, the prefix only if the unit holds its
    // messages.
    AddToHistory(edIssFile, IssName);
    if (outcome.Written || outcome.UpToDate) {
        // Taken off the offered list, the prefix is now history and FormClose leaves it in place.
        offered_.removeAll(LangId);
        AddToHistory(edLanguage, LangId);
    }
    edLanguage->setEditText(LangId);
}
