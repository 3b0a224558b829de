// SPDX-License-Identifier: MIT
#include "workbench/ProjectSettings.h"

#include "common/History.h"
#include "common/IniFile.h"
#include "common/PathUtils.h"
#include "common/TextDomain.h"
#include "extract/XGetText.h"
#include "extract/XGetTextTools.h"
#include "workbench/LanguageCodes.h"

#include <algorithm>
#include <limits>

namespace {

// Loads and saves a project's settings, which are spread over three sections of one file in the
// project folder. Languages are held as indexes into a name list owned by the caller, which
// loading may extend; saving needs that same list to turn the indexes back into codes. Two
// language formats are read, numbered keys and the older SelectedLanguages list, but only numbered
// keys are written. Texts go through SettingsAsRead before saving, so that the file gives back
// what was stored.
const QString secGg = QStringLiteral("ggdxgettext");
const QString secDx = QStringLiteral("dxgettext");
const QString secWm = QStringLiteral("wordmill");

// Options when a language key gives none.
constexpr int DefaultLanguageOptions = 4;

// One past the highest "Language" key number in the section: a count beyond it names nothing,
// and a huge count from a damaged file must not turn into a long loop.
int LanguageKeyLimit(const IniFile& ini) {
    int limit = 0;
    static const QString prefix = QStringLiteral("Language");
    for (const QString& key : ini.ReadSection(secWm)) {
        // LanguageDir and LanguageCount share the prefix too; they drop out below because the rest
        // of their names is no number.
        if (!key.startsWith(prefix, Qt::CaseInsensitive)) continue;
        bool ok = false;
        const int number = key.mid(prefix.size()).toInt(&ok);
        // The largest int is left out because number + 1 would overflow. With Language0 and
        // Language7 present the limit is 8.
        if (ok && number >= 0 && number < std::numeric_limits<int>::max())
            limit = std::max(limit, number + 1);
    }
    return limit;
}

// Every index of the language-name list counts, the first entry's too: a language the user added
// and saved must come back on the next load.
// True when the list had to fall back to German because no key named a language.
bool ReadLanguageKeys(const IniFile& ini, int count, QStringList& names, QList<TProjectLanguage>& languages) {
    // A count of 1000000 with Language4 as the highest key is cut to 5. A zero or negative count
    // skips the loop and ends in the German fallback.
    count = std::min(count, LanguageKeyLimit(ini));
    for (int i = 0; i < count; ++i) {
        const QString value =
            ini.ReadString(secWm, QStringLiteral("Language") + QString::number(i), QString());
        // Gaps in the numbering are allowed: an empty or missing key is passed over and the later
        // ones still count.
        if (value.isEmpty()) continue;
        // "pt_BR,6" gives the code pt_BR with options 6. A plain "de", or a comma followed by no
        // valid number, keeps the default options 4.
        const qsizetype comma = value.indexOf(u',');
        const QString code = comma < 0 ? value : value.left(comma);
        int options = DefaultLanguageOptions;
        if (comma >= 0) {
            bool ok = false;
            const int number = TrimLeftBlanks(value.mid(comma + 1)).toInt(&ok);
            if (ok) options = number;
        }
        const int index = FindOrAddLanguage(names, code);
        if (index >= 0) languages << TProjectLanguage{index, options};
    }
    if (!languages.isEmpty()) return false;
    // The fallback language gets options 0, not the default used for keys without a number.
    const int de = FindOrAddLanguage(names, QStringLiteral("de"));
    if (de >= 0) languages << TProjectLanguage{de, 0};
    return true;
}

// Reads the older list, whose items are codes or positions. The result is true when the key was
// empty or no item gave a language.
bool ReadSelectedLanguages(const IniFile& ini, QStringList& names, QList<TProjectLanguage>& languages) {
    QString value = ini.ReadString(secWm, QStringLiteral("SelectedLanguages"), QString());
    const bool defaulted = value.isEmpty();
    if (defaulted) value = QStringLiteral("de");
    for (QString item : SplitDelimitedText(value)) {
        bool isNumber = false;
        const int number = item.toInt(&isNumber);
        // Stored positions start at 1, the code list at 0: a stored 4 takes element 3, which is
        // "de". A number outside the range is left as it is and looked up like a code.
        if (isNumber && number >= 1 && number <= LegacyLanguageCodes().size())
            item = LegacyLanguageCodes()[number - 1];
        const int index = FindOrAddLanguage(names, item);
        if (index >= 0) languages << TProjectLanguage{index, 0};
    }
    return defaulted || languages.isEmpty();
}

}  // namespace

// The list is shared and constant, so a caller that wants languages added has to work on its own
// copy. New entries belong at the end, and each needs the "code - name" form because the code is
// cut off at the dash.
const QStringList& BuiltInLanguageNames() {
    // The first 29 in their old order (older settings name them by position), then the languages
    // added since, so that every language Lazarus ships catalogues for has its name.
    static const QStringList names{
        QStringLiteral("bg - Bulgarian"),
        QStringLiteral("cs - Czech"),
        QStringLiteral("da - Danish"),
        QStringLiteral("de - German"),
        QStringLiteral("el - Greek"),
        QStringLiteral("en - English"),
        QStringLiteral("es - Spanish"),
        QStringLiteral("et - Estonian"),
        QStringLiteral("fi - Finnish"),
        QStringLiteral("fr - French"),
        QStringLiteral("hr - Croatian"),
        QStringLiteral("hu - Hungarian"),
        QStringLiteral("it - Italian"),
        QStringLiteral("lt - Lithuanian"),
        QStringLiteral("lv - Latvian"),
        QStringLiteral("nl - Dutch"),
        QStringLiteral("no - Norwegian"),
        QStringLiteral("pl - Polish"),
        QStringLiteral("pt - Portuguese"),
        QStringLiteral("ro - Romanian"),
        QStringLiteral("ru - Russian"),
        QStringLiteral("sk - Slovak"),
        QStringLiteral("sl - Slovenian"),
        QStringLiteral("sq - Albanian"),
        QStringLiteral("sr - Serbian"),
        QStringLiteral("sv - Swedish"),
        QStringLiteral("tr - Turkish"),
        QStringLiteral("uk - Ukrainian"),
        QStringLiteral("zh - Chinese"),
        QStringLiteral("ca - Catalan"),
        QStringLiteral("co - Corsican"),
        QStringLiteral("he - Hebrew"),
        QStringLiteral("id - Indonesian"),
        QStringLiteral("ja - Japanese"),
        QStringLiteral("pt_BR - Portuguese (Brazil)"),
        QStringLiteral("se - Northern Sami"),
        QStringLiteral("zh_CN - Chinese (Simplified)"),
    };
    return names;
}

const QStringList& LegacyLanguageCodes() {
    // The positions older settings store: the first 29 entries, as the list stood then.
    static const QStringList codes = [] {
        QStringList list;
        // Taken from the built-in list, so the order of its first 29 entries is part of the old
        // file format. An entry inserted at the front would make a stored 4 mean "da" instead of
        // "de".
        for (const QString& entry : BuiltInLanguageNames().mid(0, 29)) list << GetNameAt(QStringList{entry}, 0, u'-');
        return list;
    }();
    return codes;
}

QString ProjectSettingsFile(const QString& dir) {
    return SetDirName(dir) + QStringLiteral("dxgettext.ini");
}

// Works on its own copy and returns it, leaving the caller's settings alone. A new text field that
// is saved to the file has to join this list, or its value in memory could differ from the one
// loaded later.
TProjectSettings SettingsAsRead(TProjectSettings s) {
    for (QString* text : {&s.Exclude, &s.OutputName, &s.Mask, &s.Files, &s.LanguageDir, &s.CopyPath})
        *text = IniValueAsRead(*text);
    return s;
}

TProjectSettings LoadProjectSettings(const QString& Dir, QStringList& languageNames) {
    const IniFile ini(ProjectSettingsFile(Dir));
    TProjectSettings s;
    s.Recurse = ini.ReadBool(secGg, QStringLiteral("recurse"), false);
    s.Exclude = ini.ReadString(secGg, QStringLiteral("exclude"), QString());
    // This and MergePrevious are the switches that are on when their key is missing.
    s.UseMask = ini.ReadBool(secGg, QStringLiteral("usemask"), true);
    s.UpdateIgnore = ini.ReadBool(secGg, QStringLiteral("updateignore"), false);
    s.UseIgnore = ini.ReadBool(secGg, QStringLiteral("useignore"), false);
    // A choice of three keeps an out-of-range number inside -1 (none) .. 2.
    s.Encoding = std::clamp(ini.ReadInteger(secGg, QStringLiteral("CodePage"), 0), -1, 2);
    s.NoDefault = ini.ReadBool(secGg, QStringLiteral("nodefault"), false);
    // The stored output name is read only when the default domain is turned off; otherwise
    // OutputName keeps the struct's initial value.
    if (s.NoDefault)
        s.OutputName = ini.ReadString(secDx, QStringLiteral("output"), QStringLiteral("default"));
    // The section does not follow from the topic: "usemask" is in one section and "mask" in
    // another. SaveProjectSettings has to use the same pairs, or a saved value is not found again.
    s.Mask = ini.ReadString(secDx, QStringLiteral("mask"), s.Mask);
    s.Sort = ini.ReadBool(secDx, QStringLiteral("sort"), false);
    s.Files = ini.ReadString(secGg, QStringLiteral("files"), QString());
    s.Overwrite = ini.ReadBool(secDx, QStringLiteral("overwrite"), false);
    s.LanguageDir = ini.ReadString(secWm, QStringLiteral("LanguageDir"), s.LanguageDir);
    const int count = ini.ReadInteger(secWm, QStringLiteral("LanguageCount"), 0);
    // Any count other than zero selects the numbered keys; zero or a missing count selects the
    // older list. Both may add names to languageNames, so its indexes are to be used with the
    // extended list.
    s.LanguagesDefaulted = count != 0 ? ReadLanguageKeys(ini, count, languageNames, s.Languages)
                                      : ReadSelectedLanguages(ini, languageNames, s.Languages);
    s.StartEditor = ini.ReadBool(secWm, QStringLiteral("StartEditor"), false);
    s.MultiCopy = ini.ReadBool(secWm, QStringLiteral("MultiCopy"), false);
    // Held to the range that TMergeOptions gives for SimMeasure: a stored 2 becomes 4 and a stored
    // 20 becomes 12.
    s.SimMeasure = std::clamp(ini.ReadInteger(secWm, QStringLiteral("SimMeasure"), 5), 4, 12);
    s.MergeSimilar = ini.ReadBool(secWm, QStringLiteral("MergeSimilar"), false);
    s.MergePrevious = ini.ReadBool(secWm, QStringLiteral("MergePrevious"), true);
    // Without a stored path the project folder itself is the target.
    s.CopyPath = ini.ReadString(secWm, QStringLiteral("CopyPath"), Dir);
    return s;
}

void SaveProjectSettings(const QString& Dir, const TProjectSettings& settings, const QStringList& languageNames) {
    // Everything below writes from this copy, not from the parameter, so that the texts are
    // already in the form a load returns.
    const TProjectSettings s = SettingsAsRead(settings);
    IniFile ini(ProjectSettingsFile(Dir));
    ini.WriteBool(secGg, QStringLiteral("recurse"), s.Recurse);
    ini.WriteString(secGg, QStringLiteral("exclude"), s.Exclude);
    ini.WriteBool(secGg, QStringLiteral("usemask"), s.UseMask);
    ini.WriteBool(secGg, QStringLiteral("updateignore"), s.UpdateIgnore);
    ini.WriteBool(secGg, QStringLiteral("useignore"), s.UseIgnore);
    ini.WriteInteger(secGg, QStringLiteral("CodePage"), s.Encoding);
    ini.WriteBool(secGg, QStringLiteral("nodefault"), s.NoDefault);
    // An unused name is cleared in the file instead of being left from an earlier save.
    ini.WriteString(secDx, QStringLiteral("output"), s.NoDefault ? s.OutputName : QString());
    ini.WriteString(secDx, QStringLiteral("mask"), s.Mask);
    ini.WriteBool(secDx, QStringLiteral("sort"), s.Sort);
    ini.WriteString(secGg, QStringLiteral("files"), s.Files);
    ini.WriteBool(secDx, QStringLiteral("overwrite"), s.Overwrite);
    ini.WriteString(secWm, QStringLiteral("LanguageDir"), s.LanguageDir);
    // The count bounds the next load. After a change from five languages to three, Language3 and
    // Language4 may still be in the file but are not read.
    ini.WriteInteger(secWm, QStringLiteral("LanguageCount"), int(s.Languages.size()));
    for (qsizetype i = 0; i < s.Languages.size(); ++i) {
        const TProjectLanguage& language = s.Languages[i];
        // Code and options are joined as "de,4", the form ReadLanguageKeys takes apart at the
        // first comma. Storing the code keeps the entry valid when the name list has another order
        // next time.
        ini.WriteString(
            secWm, QStringLiteral("Language") + QString::number(i),
            GetNameAt(languageNames, language.Index, u'-') + u',' + QString::number(language.Options));
    }
    // The numbered keys now hold the languages; an old list left here would be read again as soon
    // as the count is 0.
    ini.DeleteKey(secWm, QStringLiteral("SelectedLanguages"));
    ini.WriteBool(secWm, QStringLiteral("StartEditor"), s.StartEditor);
    ini.WriteBool(secWm, QStringLiteral("MultiCopy"), s.MultiCopy);
    ini.WriteInteger(secWm, QStringLiteral("SimMeasure"), s.SimMeasure);
    ini.WriteBool(secWm, QStringLiteral("MergeSimilar"), s.MergeSimilar);
    ini.WriteBool(secWm, QStringLiteral("MergePrevious"), s.MergePrevious);
    ini.WriteString(secWm, QStringLiteral("CopyPath"), s.CopyPath);
    ini.UpdateFile();
}

// Takes only the numbered keys of another project's file and does not look at the older list. With
// a count of 0 the result is German alone, and the caller is not told that this was the fallback.
QList<TProjectLanguage> ImportLanguageList(const QString& Dir, QStringList& languageNames) {
    const IniFile ini(ProjectSettingsFile(Dir));
    QList<TProjectLanguage> languages;
    ReadLanguageKeys(ini, ini.ReadInteger(secWm, QStringLiteral("LanguageCount"), 0), languageNames,
                     languages);
    return languages;
}

// Use this, not OutputName directly, to name a project's files: OutputName counts only while
// NoDefault is set, and even then it may be replaced.
QString DomainName(const TProjectSettings& settings) {
    // A name the extraction refuses is replaced there by the default domain; the files follow it.
    return settings.NoDefault ? UsableDomainName(settings.OutputName) : DefaultDomainName();
}
