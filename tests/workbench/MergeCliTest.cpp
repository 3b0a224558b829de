// SPDX-License-Identifier: MIT
// wordmill-cli merge and deploy end to end: usage, the file-to-file merge, and a project's merge,
// compile and deployment.
#include "TestSupport.h"
#include "common/MoFile.h"
#include "platform/ExecuteApp.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

namespace {

using testsupport::ReadBytes;
using testsupport::WriteBytes;

// Runs wordmill-cli as a separate process and returns its exit code, stdout and stderr, so the
// tests see what a shell would. It passes no working directory; the deploy that must run from
// another folder calls testsupport::Run itself.
testsupport::RunResult Cli(const QStringList& args) {
    return testsupport::Run(testsupport::BinPath(QStringLiteral("wordmill-cli")), args);
}

// Chosen to go with kPot: "Robert" is one letter short of the template's "Roberts", so it can
// match as similar but not exactly, and "Gone" has no counterpart there, so it ends up dropped or
// kept as a #~ record.
const QByteArray kOld = "msgid \"\"\nmsgstr \"\"\n\"Language: pt_BR\\n\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                        "msgid \"Robert\"\nmsgstr \"Roberto\"\n\nmsgid \"Gone\"\nmsgstr \"Foi\"\n";
// The message has an extracted comment and a reference, so a merge shows whether automatic
// comments were written. The header has no Language field, so a Language in a merged file comes
// from the translation or from the project's language code.
const QByteArray kPot = "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                        "#. shown beside the name\n#: main.pas:3\nmsgid \"Roberts\"\nmsgstr \"\"\n";

// Runs one table of command lines over the same two input files. Exit code 2 marks a refused
// command line, which must leave no output file behind; 0 marks a merge whose text is then
// searched.
TEST(MergeCli, FileToFile) {
    QTemporaryDir dir;
    const QString old = dir.filePath(QStringLiteral("old.po")), pot = dir.filePath(QStringLiteral("t.pot")),
                  out = dir.filePath(QStringLiteral("out.po"));
    WriteBytes(old, kOld);
    // The added entry gives "Robert" an exact match beside the merely similar "Roberts", so one
    // template serves both kinds. The leading line break supplies the blank line between the
    // entries.
    WriteBytes(pot, kPot + "\n#: main.pas:9\nmsgid \"Robert\"\nmsgstr \"\"\n");
    struct Case {
        QStringList args;
        int exitCode;
        // Substrings the output must and must not contain. A case with a non-zero exit code leaves
        // both empty, because the loop moves on before it reads the output.
        QStringList has, lacks;
    };
    // The refused command lines: no output file, an output that is the old translation itself, a
    // similarity of 3 (4 is taken further down), --lang without a project, and two options that
    // contradict each other.
    const Case cases[] = {
        {{old, pot}, 2, {}, {}},
        {{old, pot, QStringLiteral("-o"), old}, 2, {}, {}},
        {{old, pot, QStringLiteral("-o"), out, QStringLiteral("--similar"), QStringLiteral("3")}, 2, {}, {}},
        {{old, pot, QStringLiteral("-o"), out, QStringLiteral("--lang"), QStringLiteral("de")}, 2, {}, {}},
        {{old, pot, QStringLiteral("-o"), out, QStringLiteral("--keep-comments"), QStringLiteral("--drop-comments")},
         2, {}, {}},
        // The template's comments are written unless dropped.
        {{old, pot, QStringLiteral("-o"), out},
         0,
         {"\"Language: pt_BR\\n\"", "#. shown beside the name\n#: main.pas:3\nmsgid \"Roberts\"\nmsgstr \"\"",
          "#: main.pas:9\nmsgid \"Robert\"\nmsgstr \"Roberto\""},
         {"Foi"}},
        {{old, pot, QStringLiteral("-o"), out, QStringLiteral("--drop-comments")}, 0, {"\nmsgid \"Robert\"\nmsgstr \"Roberto\""}, {"#: main.pas:9"}},
        {{old, pot, QStringLiteral("-o"), out, QStringLiteral("--similar"), QStringLiteral("4"),
          QStringLiteral("--keep-obsolete"), QStringLiteral("--previous")},
         0,
         {"#, fuzzy\n#| msgid \"Robert\"\nmsgid \"Roberts\"\nmsgstr \"Roberto\"", "#~ msgid \"Gone\"\n#~ msgstr \"Foi\""},
         {}},
    };
    for (const Case& c : cases) {
        // The output of an earlier case must go, or the check for a missing file and the text
        // searches could judge a file this run did not write.
        QFile::remove(out);
        const auto r = Cli(QStringList{QStringLiteral("merge")} + c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.join(u' ').toStdString() << r.err.toStdString();
        // Holds for the refused cases too, above all the one that names the old translation as its
        // own output.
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

// Takes one project through its life: a refused merge, a merge that also compiles, a deployment, a
// deployment to a missing folder and one with obstacles in place. The steps build on each other,
// since deploying needs the translations that the merge wrote.
TEST(MergeCli, ProjectMergeAndDeploy) {
    if (platform::FindConsoleTool(QStringLiteral("msgfmt"), QString()).isEmpty()) GTEST_SKIP() << "msgfmt is not installed";
    QTemporaryDir dir;
    const QString p = dir.path();
    WriteBytes(p + QStringLiteral("/default.po"), kPot);
    QDir().mkpath(p + QStringLiteral("/lang/de"));
    QDir().mkpath(p + QStringLiteral("/bin"));
    // The file says pt_BR but lies in the German folder, so the Language check further down can
    // tell whether the merge put the project's code in its place.
    WriteBytes(p + QStringLiteral("/lang/de/default.po"), kOld);
    // German has 6 after its code and French 0. As in the Job helper of MergeCommandTest.cpp, 4
    // stands for the backup and 2 for obsolete records, so 6 asks for both; the checks on
    // default.~po and on "Gone" rest on it.
    WriteBytes(p + QStringLiteral("/dxgettext.ini"),
               "[wordmill]\nLanguageDir=lang\nLanguageCount=2\nLanguage0=de,6\nLanguage1=fr,0\n"
               "MergeSimilar=1\nSimMeasure=4\nCopyPath=bin\n");

    // One code the project does not have spoils the whole list: "de" is a project language, yet
    // the command ends with 2 as a usage error.
    auto r = Cli({QStringLiteral("merge"), QStringLiteral("--project"), p, QStringLiteral("--lang"), QStringLiteral("de,xx")});
    EXPECT_EQ(r.exitCode, 2) << r.err.toStdString();
    r = Cli({QStringLiteral("merge"), QStringLiteral("--project"), p});
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    // The expected text runs across the end of German into the start of French, so it also fixes
    // the order of the languages and the empty line between them.
    EXPECT_TRUE(r.out.contains("Merging with German template\nThe template was merged into the translation file\n"
                               "Compiled to MO file: " + p.toUtf8() + "/lang/de/default.mo\n\nMerging with French template"))
        << r.out.toStdString();
    // The backup holds the translation as it was before the merge, byte for byte, not a rewritten
    // copy.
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
    // Two languages with one compiled file each make two copies.
    EXPECT_TRUE(r.out.contains("2 files processed (2 copies - 0 errors)")) << r.out.toStdString();
    // This is the folder layout gettext looks in: locale, language code, LC_MESSAGES, then the
    // text domain as the file name.
    EXPECT_TRUE(QFile::exists(p + QStringLiteral("/bin/locale/fr/LC_MESSAGES/default.mo")));
    TMoFile mo;
    mo.LoadFromFile(p + QStringLiteral("/bin/locale/de/LC_MESSAGES/default.mo"));
    EXPECT_EQ(mo.Count(), 1);  // the similar match is fuzzy, so only the header is compiled

    // --target takes the place of the CopyPath setting. The command line is well formed, so the
    // missing folder gives 1, the code for work that failed, and not 2.
    r = Cli({QStringLiteral("deploy"), QStringLiteral("--project"), p, QStringLiteral("--target"), p + QStringLiteral("/none")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("Folder for executables not found: ")) << r.err.toStdString();

    // A link planted at a deployed name is replaced, never written through; a failed copy is told on
    // stderr with the system's reason.
    QTemporaryDir outside;
    const QString victim = outside.filePath(QStringLiteral("victim"));
    WriteBytes(victim, "victim");
    const QString deDeployed = p + QStringLiteral("/bin/locale/de/LC_MESSAGES/default.mo");
    const QString frDeployed = p + QStringLiteral("/bin/locale/fr/LC_MESSAGES/default.mo");
    // The copy from the earlier deployment has to go first, because QFile::link does not replace
    // an existing file.
    QFile::remove(deDeployed);
    ASSERT_TRUE(QFile::link(victim, deDeployed));
    QFile::remove(frDeployed);
    // A directory at the French name makes that copy fail, while the German one can still succeed,
    // so a single run shows both outcomes.
    QDir().mkpath(frDeployed + QStringLiteral("/in-the-way"));
    r = Cli({QStringLiteral("deploy"), QStringLiteral("--project"), p});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(ReadBytes(victim), "victim");
    EXPECT_FALSE(QFileInfo(deDeployed).isSymLink());
    EXPECT_TRUE(r.err.contains("  *** Error copying file:  Error creating \"" + frDeployed.toUtf8() + "\". Is a directory"))
        << r.err.toStdString();
    // The failure belongs on stderr; the same marker on stdout would mean it was told on the wrong
    // stream or twice.
    EXPECT_FALSE(r.out.contains("*** ")) << r.out.toStdString();
}

// Covers inputs the command must turn down by what they are on disk, not by their contents: a
// translation without write permission, a FIFO and a device.
TEST(MergeCli, ReadOnlyTranslationsAndInputsThatAreNoFiles) {
    QTemporaryDir dir;
    const QString p = dir.path();
    WriteBytes(p + QStringLiteral("/default.po"), kPot);
    QDir().mkpath(p + QStringLiteral("/lang/de"));
    const QString de = p + QStringLiteral("/lang/de/default.po");
    WriteBytes(de, kOld);
    // Replacing a file by rename needs write permission on its folder, not on the file, so a
    // read-only translation stays as it is only if the merge looks at the mode itself.
    ASSERT_TRUE(QFile::setPermissions(de, QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    WriteBytes(p + QStringLiteral("/dxgettext.ini"), "[wordmill]\nLanguageDir=lang\nLanguageCount=1\nLanguage0=de,6\n");
    auto r = Cli({QStringLiteral("merge"), QStringLiteral("--project"), p});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains(de.toUtf8() + " is read-only; the merge was not written")) << r.err.toStdString();
    EXPECT_EQ(ReadBytes(de), kOld);
    // The mode must survive as well: making the file writable and then giving up would also leave
    // its bytes unchanged.
    EXPECT_FALSE(QFile::permissions(de) & (QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther));

    // A FIFO is refused at once instead of being waited on; so is a device.
    const QString fifo = p + QStringLiteral("/fifo.po");
    // Opening a FIFO for reading blocks until something writes to it, and nothing does here, so a
    // command that opened it would hang the test instead of failing it.
    ASSERT_EQ(QProcess::execute(QStringLiteral("mkfifo"), {fifo}), 0);
    const QString pot = p + QStringLiteral("/default.po");
    const QString zero = QStringLiteral("/dev/zero");
    // The FIFO is tried as the input of stats, as the old translation and as the template, since
    // each of these is a separate read. /dev/zero has no end, so reading it to the end would not
    // finish.
    for (const QStringList& args : {QStringList{QStringLiteral("stats"), fifo},
                                    QStringList{QStringLiteral("merge"), fifo, pot, QStringLiteral("-o"), p + QStringLiteral("/o.po")},
                                    QStringList{QStringLiteral("merge"), de, fifo, QStringLiteral("-o"), p + QStringLiteral("/o.po")},
                                    QStringList{QStringLiteral("stats"), zero}}) {
        r = Cli(args);
        EXPECT_EQ(r.exitCode, 1) << args.join(u' ').toStdString();
        // The message must name the input that was refused, and in the merge cases a regular file
        // stands beside it.
        const QString refused = args.contains(zero) ? zero : fifo;
        EXPECT_TRUE(r.err.contains((refused + QStringLiteral(" is not a regular file")).toUtf8())) << r.err.toStdString();
    }
}

// An extraction that replaces the template while the project's languages are merged changes none of
// them: every language is merged against the template as it was when the command began.
TEST(MergeCli, EveryLanguageIsMergedAgainstOneTemplate) {
    // Looked up before PATH is changed. Afterwards the search would find the script written below,
    // which would then run itself for ever.
    const QString real = platform::FindConsoleTool(QStringLiteral("msgfmt"), QString());
    if (real.isEmpty()) GTEST_SKIP() << "msgfmt is not installed";
    QTemporaryDir dir;
    const QString p = dir.path();
    const QString pot = p + QStringLiteral("/default.po");
    WriteBytes(pot, kPot);
    QDir().mkpath(p + QStringLiteral("/lang/de"));
    WriteBytes(p + QStringLiteral("/lang/de/default.po"), kOld);
    WriteBytes(p + QStringLiteral("/dxgettext.ini"),
               "[wordmill]\nLanguageDir=lang\nLanguageCount=2\nLanguage0=de,0\nLanguage1=fr,0\n");
    // The first compile stands for the extraction: it empties the template, then compiles.
    const QString tools = p + QStringLiteral("/tools");
    QDir().mkpath(tools);
    // The script overwrites the template with a bare header and then hands its arguments to the
    // real msgfmt, so the compile still succeeds and the merge goes on to the next language.
    WriteBytes(tools + QStringLiteral("/msgfmt"), "#!/bin/sh\nprintf 'msgid \"\"\\nmsgstr \"\"\\n' > '" + pot.toUtf8() +
                                                  "'\nexec '" + real.toUtf8() + "' \"$@\"\n");
    // Without the execute bit the script could not be run as a program.
    QFile::setPermissions(tools + QStringLiteral("/msgfmt"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    // The child process inherits this environment, so the script's folder, being first, wins the
    // lookup. The old value is put back right after the run, before the checks, so later tests
    // find the real tool.
    qputenv("PATH", tools.toUtf8() + ':' + path);
    const auto r = Cli({QStringLiteral("merge"), QStringLiteral("--project"), p});
    qputenv("PATH", path);
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Guards the test itself: had the script not run, the template would still be whole and the
    // check on both languages would prove nothing.
    EXPECT_FALSE(ReadBytes(pot).contains("Roberts")) << "the stand-in did not run";
    // French is the telling one. German is merged before the first compile, but by the time French
    // is merged the template on disk no longer has "Roberts".
    for (const char* code : {"de", "fr"})
        EXPECT_TRUE(ReadBytes(p + QStringLiteral("/lang/%1/default.po").arg(QLatin1String(code))).contains("msgid \"Roberts\""))
            << code;
}

// The project's languages as they stand, a text domain with a dot, and the failures said as they are.
// A new language of a Lazarus package takes the translations the package ships for it; a language
// merged before, or a merge without the option, takes nothing.
TEST(MergeCli, NewLanguageTakesTheProjectsExistingTranslations) {
    if (platform::FindConsoleTool(QStringLiteral("msgfmt"), QString()).isEmpty()) GTEST_SKIP() << "msgfmt is not installed";
    QTemporaryDir dir;
    const QString p = dir.path();
    WriteBytes(p + QStringLiteral("/default.po"),
               kPot + "\n#: u.pas:4\n#: u.rsopen\nmsgid \"Open\"\nmsgstr \"\"\n");
    QDir().mkpath(p + QStringLiteral("/languages"));
    // The package's file keys its text by the identifier u.rsopen, which the template gives as a
    // reference and not as a context.
    WriteBytes(p + QStringLiteral("/languages/u.pt_BR.po"),
               "#: u.rsopen\nmsgctxt \"u.rsopen\"\nmsgid \"Open\"\nmsgstr \"Abrir\"\n");
    WriteBytes(p + QStringLiteral("/dxgettext.ini"),
               "[wordmill]\nLanguageDir=lang\nLanguageCount=2\nLanguage0=pt_BR\nLanguage1=de\n");
    // The package has no German file, so nothing is taken. Limiting the run to German also leaves
    // pt_BR unmerged, and therefore still new for the next command.
    auto r = Cli({QStringLiteral("merge"), QStringLiteral("--project"), p, QStringLiteral("--lang"), QStringLiteral("de"),
                  QStringLiteral("--import-existing")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_FALSE(r.out.contains("taken from")) << "nothing for German";
    r = Cli({QStringLiteral("merge"), QStringLiteral("--project"), p, QStringLiteral("--import-existing")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The count is 1 because the package's file translates "Open" and has nothing for "Roberts".
    EXPECT_TRUE(r.out.contains("1 translations taken from " + p.toUtf8() + "/languages/u.pt_BR.po")) << r.out.toStdString();
    EXPECT_TRUE(ReadBytes(p + QStringLiteral("/lang/pt_BR/default.po")).contains("msgid \"Open\"\nmsgstr \"Abrir\""));
    // The compiled file holds what was taken.
    TMoFile mo;
    mo.LoadFromFile(p + QStringLiteral("/lang/pt_BR/default.mo"));
    EXPECT_EQ(mo.Translate(QStringLiteral("Open")), QStringLiteral("Abrir"));
    // Merged before: the translation is the translator's now.
    WriteBytes(p + QStringLiteral("/languages/u.pt_BR.po"), "msgid \"Roberts\"\nmsgstr \"Robertos\"\n");
    // "Roberts" is still untranslated and the package now offers "Robertos" for it, so there would
    // be something to take. What stops it is that pt_BR was merged by the command before.
    r = Cli({QStringLiteral("merge"), QStringLiteral("--project"), p, QStringLiteral("--import-existing")});
    EXPECT_FALSE(r.out.contains("taken from")) << r.out.toStdString();
    // The option needs a project, so the file-to-file form refuses it as a usage error. The files
    // named here do not exist, yet the code is 2 and not 1.
    EXPECT_EQ(Cli({QStringLiteral("merge"), QStringLiteral("a.po"), QStringLiteral("b.po"), QStringLiteral("-o"),
                   QStringLiteral("c.po"), QStringLiteral("--import-existing")}).exitCode, 2);
}

TEST(MergeCli, AnyLanguageCodeAndDottedDomain) {
    if (platform::FindConsoleTool(QStringLiteral("msgfmt"), QString()).isEmpty()) GTEST_SKIP() << "msgfmt is not installed";
    QTemporaryDir dir;
    const QString p = dir.path();
    WriteBytes(p + QStringLiteral("/my.app.po"), kPot);
    // A decoy: cutting "my.app" at its dot, as if ".app" were a file extension, would lead to this
    // file instead of the template.
    WriteBytes(p + QStringLiteral("/my.po"), "not the template");
    QDir().mkpath(p + QStringLiteral("/bin"));
    // The text ends inside the [wordmill] section, so the language lines each step appends land in
    // that section.
    const QByteArray settings = "[ggdxgettext]\nnodefault=1\n[dxgettext]\noutput=my.app\n"
                                "[wordmill]\nLanguageDir=lang\nCopyPath=bin\n";
    WriteBytes(p + QStringLiteral("/dxgettext.ini"),
               settings + "LanguageCount=2\nLanguage0=ja,4\nLanguage1=pt_BR,0\n");

    auto r = Cli({QStringLiteral("merge"), QStringLiteral("--project"), p, QStringLiteral("--lang"), QStringLiteral("ja")});
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(QFile::exists(p + QStringLiteral("/lang/ja/my.app.po")));
    EXPECT_TRUE(QFile::exists(p + QStringLiteral("/lang/ja/my.app.mo")));
    // The merge was limited to ja, so the project's other language must not even get a folder.
    EXPECT_FALSE(QFile::exists(p + QStringLiteral("/lang/pt_BR")));
    r = Cli({QStringLiteral("merge"), QStringLiteral("--project"), p});
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(QString::fromUtf8(ReadBytes(p + QStringLiteral("/lang/pt_BR/my.app.po"))).contains(u"msgid \"Roberts\""));
    EXPECT_FALSE(QFile::exists(p + QStringLiteral("/lang/de"))) << "no German nobody chose";
    // Every file of the domain keeps its whole name: backup, merge record, compiled file.
    for (const char* name : {"my.app.po", "my.app.~po", "my.app.ini", "my.app.mo"})
        EXPECT_TRUE(QFile::exists(p + QStringLiteral("/lang/ja/") + QLatin1String(name))) << name;
    // Exactly the four files named above, the backup among them because ja has the option 4.
    // Hidden files are listed too, so a leftover temporary file would show.
    EXPECT_EQ(QDir(p + QStringLiteral("/lang/ja")).entryList(QDir::Files | QDir::Hidden).size(), 4);
    r = Cli({QStringLiteral("deploy"), QStringLiteral("--project"), p});
    EXPECT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(QFile::exists(p + QStringLiteral("/bin/locale/pt_BR/LC_MESSAGES/my.app.mo")));

    // A language that was never merged has no translation to compile.
    WriteBytes(p + QStringLiteral("/dxgettext.ini"), settings + "LanguageCount=1\nLanguage0=pl\n");
    // Deploying compiles first, and pl has no translation yet. The error must name the missing
    // file; "Execution of" would mean that the blame went to a run of the compiler.
    r = Cli({QStringLiteral("deploy"), QStringLiteral("--project"), p});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("File not found: " + p.toUtf8() + "/lang/pl/my.app.po")) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains("Execution of")) << r.err.toStdString();

    // No usable language: an error, never German.
    for (const QByteArray& languages : {QByteArray("LanguageCount=1\nLanguage0=../x\n"), QByteArray()}) {
        // Tried with a code that is a path out of the language folder, and with no language lines
        // at all. Both commands must stop with the same error in both cases.
        WriteBytes(p + QStringLiteral("/dxgettext.ini"), settings + languages);
        for (const char* command : {"merge", "deploy"}) {
            r = Cli({QString::fromLatin1(command), QStringLiteral("--project"), p});
            EXPECT_EQ(r.exitCode, 1) << command << languages.constData();
            EXPECT_TRUE(r.err.contains("The project names no usable language")) << r.err.toStdString();
        }
    }
    EXPECT_FALSE(QFile::exists(p + QStringLiteral("/lang/de")));
}

}  // namespace
