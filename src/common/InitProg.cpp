// SPDX-License-Identifier: MIT
#include "common/InitProg.h"

#include "common/IniFile.h"
#include "common/PathUtils.h"
#include "common/Translate.h"
#include "common/WmlConsts.h"
#include "common/WmlVersion.h"
#include "platform/Environment.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <optional>

namespace {

// Settles at start-up which settings file and interface language a program uses, and keeps its
// version data. A single process-wide TStartValues holds the state, and the accessors return
// references into it. InitProgram builds the default settings file name, lets the start-up options
// move it, then takes the language from the options, that file or the user's system, in this
// order. StartProgram stores the compiled-in version block before that, and InitVersion later
// turns the block into the caption. The option and version helpers work on their arguments and can
// be called by themselves.
struct TStartValues {
    QString prgPath = platform::ExecutableFolder();
    QString prgName = QFileInfo(platform::ExecutableFilePath()).completeBaseName();
    QString appSubDir;
    QString cfgName;
    QString uiLanguage;
    TFileVersionInfo versionInfo;
    // The version block compiled into this program, once the program has named itself.
    std::optional<TFileVersionInfo> ownVersionBlock;
};

// The values are built on the first call, so PrgPath and PrgName are ready before InitProgram
// runs. The result is a reference: what one function writes here, all accessors see.
TStartValues& Values() {
    static TStartValues values;
    return values;
}

// Folder part of a name ("" without a separator; "/" for a name in the root).
QString FolderPart(const QString& name) {
    // "/a/b" gives "/a", without the separator; callers put it back with SetDirName.
    const qsizetype delim = name.lastIndexOf(PathDelim);
    if (delim < 0) return {};
    return delim == 0 ? QString(PathDelim) : name.left(delim);
}

// Without a separator lastIndexOf gives -1, so the text is taken from 0 and the whole name comes
// back. A name ending in a separator gives "".
QString NamePart(const QString& name) {
    return name.mid(name.lastIndexOf(PathDelim) + 1);
}

// A missing file or key gives "", which ChooseLanguage takes as "not chosen". The code is cut to
// two characters, so "de_AT" becomes "de".
QString ReadLangId(const QString& cfgName) {
    const IniFile cfg(cfgName);
    return cfg.ReadString(kLangSection, kLangIdKey, QString()).left(2);
}

// Canonical paths resolve links, so a link to the executable counts as the executable. A file that
// does not exist has an empty canonical path and equals nothing, not even itself.
bool SameFile(const QString& a, const QString& b) {
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

// The language the options and the start-up settings file choose; moves CfgName as they say.
QString LanguageOfStartOptions(QStringList* args) {
    TStartValues& v = Values();
    const QStringList given = args ? *args : platform::ProcessArguments();
    const TStartOptions options =
        ParseStartOptions(given, v.cfgName, v.prgPath, SetDirName(QDir::currentPath()));
    // Must be stored before ReadLangId below, so that the language is read from the file the
    // options lead to.
    v.cfgName = options.CfgName;
    // UsedArgs is in ascending order; removing from the back keeps the smaller indexes valid.
    if (args)
        for (qsizetype i = options.UsedArgs.size() - 1; i >= 0; --i) args->removeAt(options.UsedArgs[i]);
    // A language on the command line wins, and the settings file is then not read at all.
    if (!options.LangCode.isEmpty()) return options.LangCode;
    return ReadLangId(v.cfgName);
}

// Stores the result for UiLanguage as well as returning it. The system's language is asked for
// only when neither the options nor the settings file name one.
QString ChooseLanguage(QStringList* args) {
    QString code = LanguageOfStartOptions(args);
    if (code.isEmpty()) code = GetWindowsLanguage();
    Values().uiLanguage = code.left(2);
    return Values().uiLanguage;
}

}  // namespace

const QString& PrgPath() {
    return Values().prgPath;
}
const QString& PrgName() {
    return Values().prgName;
}
const QString& AppSubDir() {
    return Values().appSubDir;
}
// Empty until InitProgram has run; ReadStartOptions and SelectUiLanguage can move it again later.
const QString& CfgName() {
    return Values().cfgName;
}
const QString& UiLanguage() {
    return Values().uiLanguage;
}
const TFileVersionInfo& VersionInfo() {
    return Values().versionInfo;
}

void InitProgram(const QString& subDir, const QString& cfgFile, const QStringList& domains,
                 QStringList* args) {
    TStartValues& v = Values();
    // Without a given name the file is called after the executable, with the extension kCfgExt.
    const QString cfg = cfgFile.isEmpty() ? v.prgName + u'.' + kCfgExt : cfgFile;
    QString folder;
    // A relative SubDir is placed below the user's AppData folder and remembered for InitPaths; a
    // full path is used as it stands.
    if (!ContainsFullPath(subDir)) {
        folder = SetDirName(GetShellFolder(platform::ShellFolderId::AppData)) + subDir;
        v.appSubDir = subDir;
    } else {
        folder = subDir;
        v.appSubDir.clear();
    }
    // ChooseLanguage below needs this name: it is the default that the options change and the file
    // the language is read from.
    v.cfgName = SetDirName(folder) + cfg;
    for (const QString& domain : domains) translate::AddDomain(domain);
    translate::UseLanguage(ChooseLanguage(args));
}

void StartProgram(const QString& internalName, QStringList* args) {
    SetProgramVersionInfo(internalName);
    // The empty file name makes InitProgram derive it from the executable's name.
    InitProgram(kAppSubDir, QString(), {kDomainDelphi, kDomainUnits}, args);
}

TStartOptions ParseStartOptions(const QStringList& args, const QString& cfgName, const QString& prgPath,
                                const QString& currentDir) {
    TStartOptions result;
    result.CfgName = cfgName;
    QString value;
    bool portable = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        // Arguments without "/" or "-" are left for the program. A full path also starts with "/",
        // but it is skipped below unless its text matches an option.
        if (!arg.startsWith(u'/') && !arg.startsWith(u'-')) continue;
        QString option = arg.mid(1);
        // ReadOptionValue changes the option only on a match, so the next test still sees the
        // whole text. "-l:de" is enough for "lang", since leading parts of a keyword match.
        if (ReadOptionValue(option, QStringLiteral("lang"))) {
            result.LangCode = option.left(2);
        } else if (ReadOptionValue(option, QStringLiteral("ini"))) {
            value = ExpandEnvVars(option);
        } else if (MatchesOption(option, QStringLiteral("portable"))) {
            portable = true;
            // The program folder is only a fallback: an "ini" value given earlier is kept, and one
            // given later replaces it.
            if (value.isEmpty()) value = prgPath;
        } else {
            continue;
        }
        result.UsedArgs << i;
    }
    // Neither "ini" nor "portable" gave a place, so CfgName stays as it was passed in.
    if (value.isEmpty()) return result;

    const QString defaultName = NamePart(cfgName);
    // A value ending in a separator is a folder and takes the default file name. "portable" alone
    // comes through here, as PrgPath ends in a separator.
    if (value.endsWith(PathDelim)) {
        result.CfgName = value + defaultName;
        return result;
    }
    // Without portable mode the value names only a folder: its file name is not used.
    const QString name = portable ? NewExt(NamePart(value), kCfgExt) : defaultName;
    // With PrgPath "/opt/app/" and CurrentDir "/work/", the value "sub/x" leads to
    // "/opt/app/sub/x" plus the settings extension in portable mode, and otherwise to the default
    // name in "/work/sub/". A bare "x" without portable mode leaves the default file unchanged.
    const bool hasFolder = value.contains(PathDelim);
    QString folder;
    if (ContainsFullPath(value))
        folder = FolderPart(value);
    else if (portable)
        folder = hasFolder ? SetDirName(prgPath) + FolderPart(value) : prgPath;
    else
        folder = hasFolder ? SetDirName(currentDir) + FolderPart(value) : FolderPart(cfgName);
    result.CfgName = SetDirName(folder) + name;
    return result;
}

QString ReadStartOptions() {
    return LanguageOfStartOptions(nullptr);
}

QString SelectUiLanguage() {
    return ChooseLanguage(nullptr);
}

QString GetWindowsLanguage() {
    return platform::UserUiLanguage();
}

QString LanguageFromLangId(unsigned langId) {
    struct TLangCode {
        unsigned id;
        const char* code;
    };
    static constexpr TLangCode table[] = {
        {0x01, "ar"}, {0x02, "bg"}, {0x03, "ca"}, {0x04, "zh"}, {0x05, "cs"}, {0x06, "da"}, {0x07, "de"},
        {0x08, "el"}, {0x09, "en"}, {0x0A, "es"}, {0x0B, "fi"}, {0x0C, "fr"}, {0x0E, "hu"}, {0x0F, "is"},
        {0x10, "it"}, {0x11, "ja"}, {0x12, "ko"}, {0x13, "nl"}, {0x14, "no"}, {0x15, "pl"}, {0x16, "pt"},
        {0x17, "rm"}, {0x18, "ro"}, {0x19, "ru"}, {0x1A, "hr"}, {0x1B, "sk"}, {0x1C, "sq"}, {0x1D, "sv"},
        {0x1E, "th"}, {0x1F, "tr"}, {0x20, "ur"}, {0x21, "id"}, {0x22, "uk"}, {0x23, "be"}, {0x24, "sl"},
        {0x25, "et"}, {0x26, "lv"}, {0x27, "lt"}, {0x29, "fa"}, {0x2A, "vi"}, {0x2B, "hy"}, {0x2F, "mk"},
        {0x30, "st"}, {0x33, "ve"}, {0x34, "xh"}, {0x35, "zu"}, {0x36, "af"}, {0x37, "ka"}, {0x38, "fo"},
        {0x39, "hi"}, {0x3A, "mt"}, {0x3B, "se"}, {0x3C, "ga"}, {0x3F, "kk"}, {0x40, "ky"}, {0x41, "sw"},
        {0x42, "tk"}, {0x43, "uz"}, {0x44, "tt"}, {0x46, "pa"}, {0x48, "or"}, {0x49, "ta"}, {0x4F, "sa"},
        {0x50, "mn"}, {0x51, "bo"}, {0x52, "cy"}, {0x54, "lo"}, {0x56, "gl"}, {0x61, "ne"}, {0x62, "fy"},
        {0x63, "ps"}, {0x6A, "yo"}, {0x6E, "lb"}, {0x72, "om"}, {0x77, "so"}, {0x78, "ii"}, {0x80, "ug"},
        {0x81, "mi"}, {0x83, "co"}, {0x88, "wo"}, {0x91, "gd"}, {0x92, "ku"},
    };
    // Stops the build when an entry is lost or added by mistake; change the number together with
    // the table.
    static_assert(std::size(table) == 82);
    // The higher bits hold the sublanguage: 0x0407 & 0x3FF is 0x07, which gives "de", as does
    // 0x0807.
    const unsigned primary = langId & 0x3FF;
    for (const TLangCode& entry : table)
        if (entry.id == primary) return QString::fromLatin1(entry.code);
    return QStringLiteral("en");
}

QString ExpandEnvVars(const QString& s) {
    QString result = s;
    qsizetype from = 0;
    for (;;) {
        // The search runs over S, which does not change, because replacements shift the positions
        // in the result. A name that occurs twice is replaced everywhere on its first turn, and
        // its second turn finds nothing.
        const qsizetype open = s.indexOf(u'%', from);
        if (open < 0) break;
        const qsizetype close = s.indexOf(u'%', open + 1);
        if (close < 0) break;
        const QString name = s.mid(open + 1, close - open - 1);
        result.replace(u'%' + name + u'%', platform::EnvironmentValue(name), Qt::CaseInsensitive);
        from = close + 1;
    }
    return result;
}

bool MatchesOption(const QString& word, const QString& keyword) {
    // For "lang" the words "l", "LA" and "lang" match, while "language" is too long. Only Word is
    // lowered, so a keyword with capitals would not match them.
    return !word.isEmpty() && word.size() <= keyword.size() && word.toLower() == keyword.left(word.size());
}

bool ReadOptionValue(QString& arg, const QString& keyword) {
    const qsizetype colon = arg.indexOf(u':');
    // Only the first colon separates, so later ones stay in the value: "ini:a:b" becomes "a:b".
    if (colon < 0 || !MatchesOption(arg.left(colon), keyword)) return false;
    arg.remove(0, colon + 1);
    return true;
}

QString GetShellFolder(platform::ShellFolderId id) {
    return platform::ShellFolder(id);
}

QString GetSettingsFolder(const QString& subDir, bool create) {
    const QString appData = GetShellFolder(platform::ShellFolderId::AppData);
    if (appData.isEmpty()) return PrgPath();
    const QString folder = SetDirName(appData) + subDir;
    // With Create false the folder is returned without a test whether it exists.
    if (create && !QDir().mkpath(folder)) return PrgPath();
    return folder;
}

void InitPaths(QString& appPath, QString& userPath, QString& progPath, bool create) {
    appPath = SetDirName(GetSettingsFolder(AppSubDir(), create));
    // SetDirName leaves "" as it is, so a folder the system lacks stays empty and does not become
    // the root.
    userPath = SetDirName(GetShellFolder(platform::ShellFolderId::Personal));
    progPath = SetDirName(GetShellFolder(platform::ShellFolderId::ProgramFiles));
}

void SetProgramVersionInfo(const QString& internalName) {
    TFileVersionInfo block;
    block.Description = QStringLiteral(WM_DESCRIPTION);
    // Four components, as a file version is written: the caption shows three of them.
    block.Version = QStringLiteral(WM_VERSION_STRING ".0");
    block.InternalName = internalName;
    block.Copyright = QStringLiteral(WM_COPYRIGHT);
    Values().ownVersionBlock = block;
}

bool ReadVersionInfo(const QString& fileName, TFileVersionInfo& info) {
    // Cleared before the test, so a false result never leaves old data in Info.
    info = TFileVersionInfo();
    const TStartValues& v = Values();
    // Only the running program carries version data, compiled in from the build.
    if (!v.ownVersionBlock || !SameFile(fileName, platform::ExecutableFilePath())) return false;
    info = *v.ownVersionBlock;
    return true;
}

QString GetFileVersion(const QString& fileName, const QString& defaultVersion) {
    TFileVersionInfo info;
    if (!ReadVersionInfo(fileName, info)) return defaultVersion;
    const qsizetype dot = info.Version.lastIndexOf(u'.');
    return dot < 0 ? info.Version : info.Version.left(dot);
}

QString FormatVersion(const QString& vers, int count) {
    QString shortened = vers;
    const qsizetype dots = vers.count(u'.');
    if (count >= 0 && dots >= count)
        for (qsizetype i = 0; i < dots - count + 1; ++i) shortened.truncate(shortened.lastIndexOf(u'.'));
    return _("Version") + u' ' + shortened;
}

void InitVersion(const QString& appName, const QString& vers, const QString& copyright, int count,
                 QString& versName, QString& versDate) {
    // A reference to the stored data: filling it here is what VersionInfo returns afterwards.
    TFileVersionInfo& info = Values().versionInfo;
    const QString exe = platform::ExecutableFilePath();
    if (ReadVersionInfo(exe, info)) {
        if (info.InternalName.isEmpty()) info.InternalName = appName;
    } else {
        info.InternalName = appName;
        info.Version = vers;
        info.Copyright = copyright;
    }
    const QString v = info.Version.isEmpty() ? GetFileVersion(exe, QStringLiteral("0.0.0.0")) : info.Version;
    info.Comments = FormatVersion(v, count);
    versName = info.InternalName + QStringLiteral(" (") + info.Comments + u')';
    // The date is the file's last modification, written in the short form of the system's locale.
    versDate = QLocale::system().toString(QFileInfo(exe).lastModified().date(), QLocale::ShortFormat);
}
