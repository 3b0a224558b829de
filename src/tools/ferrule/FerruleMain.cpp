// SPDX-License-Identifier: MIT
#include "tools/ferrule/FerruleMain.h"

#include "common/IniFile.h"
#include "common/StringUtils.h"
#include "common/Translate.h"
#include "common/gui/HistoryCombo.h"
#include "dialogs/MsgDialogs.h"
#include "tools/ferrule/FerruleCore.h"
#include "tools/gleaner/GleanerCore.h"
#include "tools/sifter/IssTools.h"

#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <exception>

namespace {

// Drives the window that turns a PO file into installer script lines. PoFile, LangId and OutName
// hold the values in use, while the edit boxes hold what the user sees. They can differ after
// typing, so bbConvertClick copies the boxes into the members before it calls ConvertPoFile.
// FormCreate fills the members from the stored settings and then from the arguments, and FormClose
// stores the file and prefix again.
const QString kConfigSection = QStringLiteral("Config");
const QString kPoFilesSection = QStringLiteral("PoFiles");
const QString kPoExt = QStringLiteral("po");

}  // namespace

TfrmMain::TfrmMain(const QStringList& args, QWidget* parent)
    : TIssToolForm({_("Convert po strings to CustomMessages used in Inno Setup"), _("Read from po file:"),
                    _("Open po file"), _("Convert strings"), QString()},
                   parent) {
    // Qt emits activated only for a choice made by the user, so the setEditText calls in the
    // handlers don't set off further handlers.
    connect(edPoFile, &QComboBox::activated, this, &TfrmMain::edPoFileCloseUp);
    connect(bbPoFile, &QToolButton::clicked, this, &TfrmMain::bbPoFileClick);
    connect(edLanguage, &QComboBox::activated, this, &TfrmMain::edLanguageCloseUp);
    connect(bbCopyName, &QToolButton::clicked, this, &TfrmMain::bbCopyNameClick);
    connect(bbConvert, &QPushButton::clicked, this, &TfrmMain::bbConvertClick);
    FormCreate(args);
}

TfrmMain::~TfrmMain() = default;

void TfrmMain::FormCreate(const QStringList& args) {
    InitWindow(_("Convert strings from po to iss"));
    const IniFile ini = ReadWindowSettings(kPoFilesSection);
    PoFile = ini.ReadString(kConfigSection, kLastFileKey, QString());
    QString folderId = FolderName(PoFile);
    // Only the default for a missing stored prefix: a folder "locale" (6 characters) gives "de",
    // while a two-letter or empty name is kept.
    if (folderId.size() > 2) folderId = QStringLiteral("de");
    LangId = ini.ReadString(kConfigSection, kLastLanguageKey, folderId);

    OutName.clear();
    const TIssToolArgs options = ReadIssToolArgs(args);
    if (options.HasPrefix) LangId = options.Prefix;
    if (options.HasOut) OutName = options.Out;
    if (!options.File.isEmpty()) {
        PoFile = ExpandFileName(options.File);
        // Applied last, so a file in a folder "fr" gives "fr" even over a prefix from the
        // arguments.
        if (const QString id = LanguageOfFile(PoFile); !id.isEmpty()) LangId = id;
    }
    // Needs the final PoFile, which the arguments may just have replaced.
    if (OutName.isEmpty()) OutName = DefaultOutName(PoFile);

    ShowStartValues(PoFile, LangId, OutName);
    // ReadPoFile dereferences the list, so it has to exist before FormShow runs.
    PoList = std::make_unique<TPoEntryList>();
}

void TfrmMain::FormShow() {
    if (QFileInfo::exists(PoFile))
        ReadPoFile();
    else
        edPoFile->setEditText(QString());
}

void TfrmMain::FormClose() {
    WriteWindowSettings(kPoFilesSection, PoFile, LangId);
}

bool TfrmMain::ReadPoFile() {
    if (!QFileInfo(PoFile).isFile()) {
        InfoDialog(SafeFormat(_("File not found: %s"), {PoFile}));
        return false;
    }
    TDialogPrompter ask;
    return LoadFerrulePo(PoFile, *PoList, ask);
}

bool TfrmMain::SelectPoFile() {
    const QString chosen = RunSelectDialog(PoFile, _("Select po file with translation"),
                                           SafeFormat(_("po files|*.%s|all|*.*"), {kPoExt}), kPoExt);
    if (chosen.isEmpty()) return false;
    PoFile = chosen;
    AddToHistory(edPoFile, PoFile);
    if (const QString id = LanguageOfFile(PoFile); !id.isEmpty()) edLanguage->setEditText(id);
    return true;
}

void TfrmMain::bbPoFileClick() {
    if (SelectPoFile()) ReadPoFile();
}

void TfrmMain::edPoFileCloseUp(int index) {
    // Only the name is taken here; ConvertPoFile reads the file afresh.
    if (index >= 0) PoFile = edPoFile->itemText(index);
}

void TfrmMain::edLanguageCloseUp(int index) {
    if (index < 0) return;
    const QString chosen = edLanguage->itemText(index);
    // Only the folder named after the old prefix changes, never the rest of the path.
    PoFile = SwitchLanguage(ShownFile(), LangId, chosen);
    // Set after SwitchLanguage, which compares the folder with the old prefix: going from "de" to
    // "fr" turns .../de/app.po into .../fr/app.po. Set earlier, the folder would no longer match
    // and the path would stay.
    LangId = chosen;
    edPoFile->setEditText(PoFile);
}

void TfrmMain::bbCopyNameClick() {
    OutName = DefaultOutName(ShownFile());
    edOutName->setText(OutName);
}

void TfrmMain::bbConvertClick() {
    // The file the box shows is the one converted, whether picked from the list or typed.
    const QString shown = ShownFile();
    // Compared before PoFile is overwritten. With the file unchanged, a prefix typed by hand stays
    // as it is.
    if (shown != PoFile) {
        // A typed file gives the prefix from its folder, as a picked one does.
        if (const QString id = LanguageOfFile(shown); !id.isEmpty()) edLanguage->setEditText(id);
    }
    PoFile = shown;
    if (edOutName->text().trimmed().isEmpty()) edOutName->setText(DefaultOutName(PoFile));
    OutName = edOutName->text();
    LangId = edLanguage->currentText().trimmed();
    if (!QFileInfo(PoFile).isFile()) {
        InfoDialog(SafeFormat(_("File not found: %s"), {PoFile}));
        return;
    }
    TStatusLog log(this);
    TDialogPrompter ask;
    // An output that is already up to date counts as success too; after a failure the histories
    // stay unchanged.
    if (const TFerruleOutcome outcome = ConvertPoFile(PoFile, LangId, OutName, *PoList, log, ask);
        outcome.Written || outcome.UpToDate) {
        AddToHistory(edPoFile, PoFile);
        AddToHistory(edLanguage, LangId);
        edLanguage->setEditText(LangId);
    }
}
