// SPDX-License-Identifier: MIT
#include "workbench/ExtractConfig.h"

#include "common/PathUtils.h"
#include "common/StringUtils.h"
#include "common/Translate.h"
#include "common/WmlVersion.h"
#include "extract/XGetText.h"
#include "extract/XGetTextTools.h"
#include "platform/AnsiCodePage.h"

#include <QCoreApplication>
#include <QFileInfo>

// Carries project settings over into the extraction engine and builds the program name for the
// templates. ConfigureExtraction is the centre: it copies the settings, takes the code page from
// EncodingCodePage and feeds in the file masks one by one. The number of an encoding item is
// shared by EncodingNames, EncodingByName and EncodingCodePage, so names and cases must keep the
// same order. Item 1 is called ISO-8859-1 but selects Windows-1252.
int EncodingCodePage(int encoding) {
    switch (encoding) {
        case 1:
            return platform::cpWindows1252;
        case 2:
            return platform::cpUtf8;
        default:
            return 0;
    }
}

const QStringList& EncodingNames() {
    // Built once and kept, so the returned reference stays valid.
    static const QStringList names{QStringLiteral("US-ASCII"), QStringLiteral("ISO-8859-1"), QStringLiteral("UTF-8")};
    return names;
}

int EncodingByName(const QString& name) {
    for (int i = 0; i < EncodingNames().size(); ++i)
        if (EncodingNames()[i].compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QString GeneratorName(const QString& programFile, const QString& version) {
    QString shortVersion = version;
    const qsizetype dot = shortVersion.lastIndexOf(u'.');
    if (dot >= 0) shortVersion.truncate(dot);
    // completeBaseName() drops only the last extension: "my.tool.exe" gives "my.tool". A version
    // without a dot is kept whole.
    return QFileInfo(programFile).completeBaseName() + u' ' + shortVersion;
}

QString ProgramGeneratorName() {
    return GeneratorName(QCoreApplication::applicationFilePath(), QStringLiteral(WM_VERSION_STRING));
}

void ConfigureExtraction(TXGetText& engine, const TProjectSettings& settings, const QString& projectDir,
                         const TExtractEnvironment& environment) {
    engine.ExePath = SetDirName(environment.ProgramFolder);
    engine.Recurse = settings.Recurse;
    engine.OrderbyMsgid = settings.Sort;
    engine.SetExcludeDirs(settings.Exclude);
    engine.UpdateIgnore = settings.UpdateIgnore;
    engine.UseIgnoreFile = settings.UseIgnore;
    // Must be set before the base directory and the ignore-marker file, which are both derived
    // from it; the latter appends a bare file name, so the path has to end in a separator.
    engine.DestinationPath = SetDirName(projectDir);
    engine.Generator = environment.Generator;
    engine.AddBaseDirectory(engine.DestinationPath);
    // Item 0 and a -1 from EncodingByName both give false here and code page 0.
    engine.AllowNonAscii = settings.Encoding > 0;
    engine.CodePage = EncodingCodePage(settings.Encoding);
    if (settings.NoDefault && IsUsableDomainName(settings.OutputName)) {
        engine.defaultDomain = settings.OutputName;
    } else if (settings.NoDefault) {
        // Strings would all be dropped, or the template would replace the ignore list: keep the
        // engine's own domain and say which setting is at fault.
        const QString iniFile = ProjectSettingsFile(projectDir);
        // The engine's defaultDomain has not been changed on this path, so the message names the
        // domain really in use.
        engine.AddSetupWarning(
            wtParameterError,
            SafeFormat(_("The text domain \"%s\" of the setting \"output\" in %s cannot hold a template: the "
                         "domain \"%s\" is used instead"),
                       {settings.OutputName, iniFile, engine.defaultDomain}),
            iniFile);
    }
    // The same setting decides how the items are read: either Mask, split by SplitMask with
    // wildcards on, or the names in Files with wildcards off.
    engine.NoWildcards = !settings.UseMask;
    const QStringList items =
        settings.UseMask ? SplitMask(settings.Mask) : SplitDelimitedText(settings.Files);
    for (const QString& item : items) engine.AddFilemask(item);
    engine.SetIgnoreListFile(engine.DestinationPath + QStringLiteral("IgnoreObjects.txt"));
}
