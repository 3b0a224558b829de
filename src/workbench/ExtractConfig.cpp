#include "workbench/ExtractConfig.h"

#include "common/PathUtils.h"
#include "extract/xgettext.h"
#include "extract/xgettexttools.h"
#include "platform/AnsiCodePage.h"

#include <QFileInfo>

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

QString GeneratorName(const QString& programFile, const QString& version) {
    QString shortVersion = version;
    const qsizetype dot = shortVersion.lastIndexOf(u'.');
    if (dot >= 0) shortVersion.truncate(dot);
    return QFileInfo(programFile).completeBaseName() + u' ' + shortVersion;
}

void ConfigureExtraction(TXGetText& engine, const TProjectSettings& settings, const QString& projectDir,
                         const TExtractEnvironment& environment) {
    engine.ExePath = SetDirName(environment.ProgramFolder);
    engine.Recurse = settings.Recurse;
    engine.OrderbyMsgid = settings.Sort;
    engine.SetExcludeDirs(settings.Exclude);
    engine.UpdateIgnore = settings.UpdateIgnore;
    engine.UseIgnoreFile = settings.UseIgnore;
    engine.DestinationPath = SetDirName(projectDir);
    engine.Generator = environment.Generator;
    engine.AddBaseDirectory(engine.DestinationPath);
    engine.AllowNonAscii = settings.Encoding > 0;
    engine.CodePage = EncodingCodePage(settings.Encoding);
    if (settings.NoDefault) engine.defaultDomain = settings.OutputName;
    engine.NoWildcards = !settings.UseMask;
    const QStringList items =
        settings.UseMask ? SplitMask(settings.Mask) : SplitDelimitedText(settings.Files);
    for (const QString& item : items) engine.AddFilemask(item);
    engine.SetIgnoreListFile(engine.DestinationPath + QStringLiteral("IgnoreObjects.txt"));
    engine.LinePauseMs = environment.LinePauseMs;
}
