// wordmill-cli merge and deploy end to end: usage, the file-to-file merge, and a project's merge,
// compile and deployment.
#include "TestSupport.h"
#include "common/MoFile.h"
#include "extract/ExecuteApp.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

using testsupport::ReadBytes;
using testsupport::WriteBytes;

testsupport::RunResult Cli(const QStringList& args) {
    return testsupport::Run(testsupport::BinPath(QStringLiteral("wordmill-cli")), args);
}

const QByteArray kOld = "msgid \"\"\nmsgstr \"\"\n\"Language: pt_BR\\n\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                        "msgid \"Robert\"\nmsgstr \"Roberto\"\n\nmsgid \"Gone\"\nmsgstr \"Foi\"\n";
const QByteArray kPot = "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                        "msgid \"Rupert\"\nmsgstr \"\"\n";

TEST(MergeCli, FileToFile) {
    QTemporaryDir dir;
    const QString old = dir.filePath(QStringLiteral("old.po")), pot = dir.filePath(QStringLiteral("t.pot")),
                  out = dir.filePath(QStringLiteral("out.po"));
    WriteBytes(old, kOld);
    WriteBytes(pot, kPot);
    struct Case {
        QStringList args;
        int exitCode;
        QStringList has, lacks;
    };
    const Case cases[] = {
        {{old, pot}, 2, {}, {}},
        {{old, pot, QStringLiteral("-o"), old}, 2, {}, {}},
        {{old, pot, QStringLiteral("-o"), out, QStringLiteral("--similar"), QStringLiteral("3")}, 2, {}, {}},
        {{old, pot, QStringLiteral("-o"), out, QStringLiteral("--lang"), QStringLiteral("de")}, 2, {}, {}},
        {{old, pot, QStringLiteral("-o"), out}, 0, {"\"Language: pt_BR\\n\"", "msgid \"Rupert\"\r\nmsgstr \"\""}, {"Foi"}},
        {{old, pot, QStringLiteral("-o"), out, QStringLiteral("--similar"), QStringLiteral("4"),
          QStringLiteral("--keep-obsolete"), QStringLiteral("--previous")},
         0,
         {"#, fuzzy\r\n#| msgid \"Robert\"\r\nmsgid \"Rupert\"\r\nmsgstr \"Roberto\"", "#~ msgid \"Gone\"\r\n#~ msgstr \"Foi\""},
         {}},
    };
    for (const Case& c : cases) {
        QFile::remove(out);
        const auto r = Cli(QStringList{QStringLiteral("merge")} + c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.join(u' ').toStdString() << r.err.toStdString();
        EXPECT_EQ(ReadBytes(old), kOld);
        if (c.exitCode != 0) {
            EXPECT_FALSE(QFile::exists(out));
            continue;
        }
        const QString text = QString::fromUtf8(ReadBytes(out));
        for (const QString& s : c.has) EXPECT_TRUE(text.contains(s)) << s.toStdString() << "\n" << text.toStdString();
        for (const QString& s : c.lacks) EXPECT_FALSE(text.contains(s)) << s.toStdString();
    }
}

TEST(MergeCli, ProjectMergeAndDeploy) {
    if (FindConsoleTool(QStringLiteral("msgfmt"), QString()).isEmpty()) GTEST_SKIP() << "msgfmt is not installed";
    QTemporaryDir dir;
    const QString p = dir.path();
    WriteBytes(p + QStringLiteral("/default.po"), kPot);
    QDir().mkpath(p + QStringLiteral("/lang/de"));
    QDir().mkpath(p + QStringLiteral("/bin"));
    WriteBytes(p + QStringLiteral("/lang/de/default.po"), kOld);
    WriteBytes(p + QStringLiteral("/dxgettext.ini"),
               "[wordmill]\nLanguageDir=lang\nLanguageCount=2\nLanguage0=de,6\nLanguage1=fr,0\n"
               "MergeSimilar=1\nSimMeasure=4\nCopyPath=bin\n");

    auto r = Cli({QStringLiteral("merge"), QStringLiteral("--project"), p, QStringLiteral("--lang"), QStringLiteral("de,xx")});
    EXPECT_EQ(r.exitCode, 2) << r.err.toStdString();
    r = Cli({QStringLiteral("merge"), QStringLiteral("--project"), p});
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("Merging with German template\nThe template was merged into the translation file\n"
                               "Compiled to MO file: " + p.toUtf8() + "/lang/de/default.mo\n\nMerging with French template"))
        << r.out.toStdString();
    EXPECT_EQ(ReadBytes(p + QStringLiteral("/lang/de/default.~po")), kOld);
    const QString merged = QString::fromUtf8(ReadBytes(p + QStringLiteral("/lang/de/default.po")));
    EXPECT_TRUE(merged.contains(u"#~ msgid \"Gone\"")) << merged.toStdString();
    EXPECT_TRUE(merged.contains(u"\"Language: de\\n\"")) << merged.toStdString();

    // The relative folder of executables is the project's, not the one the command runs in.
    QTemporaryDir elsewhere;
    r = testsupport::Run(testsupport::BinPath(QStringLiteral("wordmill-cli")),
                         {QStringLiteral("deploy"), QStringLiteral("--project"), p}, elsewhere.path());
    EXPECT_FALSE(QFileInfo::exists(elsewhere.filePath(QStringLiteral("bin"))));
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("2 files processed (2 copies - 0 errors)")) << r.out.toStdString();
    EXPECT_TRUE(QFile::exists(p + QStringLiteral("/bin/locale/fr/LC_MESSAGES/default.mo")));
    TMoFile mo;
    mo.LoadFromFile(p + QStringLiteral("/bin/locale/de/LC_MESSAGES/default.mo"));
    EXPECT_EQ(mo.Count(), 1);  // the similar match is fuzzy, so only the header is compiled

    r = Cli({QStringLiteral("deploy"), QStringLiteral("--project"), p, QStringLiteral("--target"), p + QStringLiteral("/none")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("Folder for executables not found: ")) << r.err.toStdString();
}

}  // namespace
