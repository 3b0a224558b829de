// SPDX-License-Identifier: MIT
#pragma once
// The per-project settings of the workbench, kept in dxgettext.ini in the project directory.
// Window-free: the window copies them to and from its controls, wordmill-cli uses them directly.
#include <QList>
#include <QString>
#include <QStringList>

// The language-name list every program has when no Lang/languages.xx file is there: "code - name".
const QStringList& BuiltInLanguageNames();
// Codes that older settings name by their position (the "Language" key of section "Config" by
// the position, "SelectedLanguages" by the position plus one).
const QStringList& LegacyLanguageCodes();

// One entry of the project's language list.
struct TProjectLanguage {
    int Index = 0;    // in the language-name list
    int Options = 0;  // 1 retain automatic comments, 2 retain obsolete translations, 4 backup
    // The language entry's word: the index in bits 0-11, the options from bit 13 on.
    quint32 Word() const { return quint32(Index) + quint32(Options) * 8192u; }
    bool operator==(const TProjectLanguage&) const = default;
};

struct TProjectSettings {
    bool Recurse = false;
    QString Exclude;
    bool UseMask = true;
    bool UpdateIgnore = false;
    bool UseIgnore = false;
    int Encoding = 0;  // item of the encoding choice: 0 US-ASCII, 1 ISO-8859-1, 2 UTF-8 (-1 none)
    bool NoDefault = false;
    QString OutputName;  // the text domain when NoDefault, else empty
    QString Mask = QStringLiteral("*.pas *.dfm *.inc *.rc *.xfm *.dpr");
    bool Sort = false;
    QString Files;
    bool Overwrite = false;
    QString LanguageDir = QStringLiteral("languages");
    QList<TProjectLanguage> Languages;
    // No key named a usable language: Languages holds the German entry every new project gets.
    bool LanguagesDefaulted = false;
    bool StartEditor = false;
    bool MultiCopy = false;
    int SimMeasure = 5;
    bool MergeSimilar = false;
    bool MergePrevious = true;  // "#| msgid" lines for fuzzy matches
    QString CopyPath;
};

// The settings as dxgettext.ini gives them back: the window's texts without the blanks at their
// ends that the file keeps no record of, so that a command sees what the window showed.
TProjectSettings SettingsAsRead(TProjectSettings settings);

// Dir + "dxgettext.ini".
QString ProjectSettingsFile(const QString& dir);

// Reads dxgettext.ini of Dir; a missing file gives the defaults. LanguageNames is the list the
// language entries refer to ("code - name" items); a language code it lacks is appended to it
// (FindOrAddLanguage). A file without "LanguageDir" gives "languages", whatever project came before.
TProjectSettings LoadProjectSettings(const QString& Dir, QStringList& languageNames);

// Writes every key into dxgettext.ini of Dir, keeping other sections and keys; the older
// "SelectedLanguages" key is removed.
void SaveProjectSettings(const QString& Dir, const TProjectSettings& settings,
                         const QStringList& languageNames);

// The language list of another project's dxgettext.ini, read as loading reads the "Language"
// keys (the older "SelectedLanguages" form is not read); German when nothing is taken.
QList<TProjectLanguage> ImportLanguageList(const QString& Dir, QStringList& languageNames);

// The text domain of the project: "default" unless another one is chosen.
QString DomainName(const TProjectSettings& settings);
