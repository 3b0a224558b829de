// SPDX-License-Identifier: MIT
// wordmill-cli iss2pas and po2iss end to end, and the whole road of an installer's messages:
// script, unit, template, translation, script lines.
#include "TestSupport.h"
#include "po/PoParser.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using testsupport::ReadBytes;
using testsupport::WriteBytes;

namespace {

// Runs without a working folder of its own, so the cases that give --out a relative name show that
// it is taken from the input file's folder and not from the current one.
testsupport::RunResult Cli(const QStringList& args) {
    return testsupport::Run(testsupport::BinPath(QStringLiteral("wordmill-cli")), args);
}

TEST(IssToolsCli, StatusLinesAndExitStatuses) {
    QTemporaryDir dir;
    const QString iss = dir.filePath(QStringLiteral("setup.iss"));
    WriteBytes(iss, "[CustomMessages]\nen.A=one\nde.A=eins\n");
    const QString po = dir.filePath(QStringLiteral("de/app.po"));
    QDir().mkpath(dir.filePath(QStringLiteral("de")));
    WriteBytes(po, "#. Programmer's name for it: A\n#: setup.pas:6\nmsgid \"one\"\nmsgstr \"eins\"\n");
    const QString plainPo = dir.filePath(QStringLiteral("app.po"));
    // The same catalogue outside a language folder: here po2iss has no folder to take the prefix
    // from and asks for --prefix with exit status 2, while the copy below "de" needs no option.
    QFile::copy(po, plainPo);

    struct Case {
        QStringList args;
        int exitCode;
        QString expect;  // on stdout for 0, else on stderr (stdout for "nothing found")
    };
    // The cases run in order in one folder, and the files they leave are read after the loop. The
    // script holds two messages in two languages, and iss2pas reports 1 string because it takes
    // one language at a time.
    const Case cases[] = {
        {{QStringLiteral("iss2pas"), iss},
         0,
         QStringLiteral("1 string written to \"%1\"").arg(dir.filePath(QStringLiteral("setup.pas")))},
        {{QStringLiteral("iss2pas"), iss, QStringLiteral("--prefix"), QStringLiteral("de"),
          QStringLiteral("--out"), QStringLiteral("Msg.txt")},
         0,
         QStringLiteral("1 string written to \"%1\"").arg(dir.filePath(QStringLiteral("Msg.pas")))},
        {{QStringLiteral("iss2pas"), iss, QStringLiteral("--prefix"), QStringLiteral("fr")},
         1,
         QStringLiteral("No messages found for ID: \"fr\"")},
        {{QStringLiteral("iss2pas")}, 2, QStringLiteral("Usage: wordmill-cli iss2pas")},
        {{QStringLiteral("po2iss"), po, QStringLiteral("--prefix"), QStringLiteral("fr")},
         0,
         QStringLiteral("1 string written to \"%1\"").arg(dir.filePath(QStringLiteral("de/app.txt")))},
        {{QStringLiteral("po2iss"), plainPo, QStringLiteral("--out"), QStringLiteral("setup-fr")},
         2,
         QStringLiteral("--prefix")},
        {{QStringLiteral("po2iss"), plainPo, QStringLiteral("--prefix"), QStringLiteral("fr"),
          QStringLiteral("--out"), QStringLiteral("setup-fr")},
         0,
         QStringLiteral("1 string written to \"%1\"").arg(dir.filePath(QStringLiteral("setup-fr.txt")))},
        {{QStringLiteral("po2iss"), dir.filePath(QStringLiteral("none.po")), QStringLiteral("--prefix"),
          QStringLiteral("fr")},
         1,
         QStringLiteral("File not found: %1").arg(dir.filePath(QStringLiteral("none.po")))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const auto r = Cli(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        // Both streams are joined, so a case states the text it expects and not the stream it
        // comes on.
        const QString shown = QString::fromUtf8(r.out + r.err);
        EXPECT_TRUE(shown.contains(c.expect)) << shown.toStdString();
    }
    // This file comes from the case that passed --prefix fr, yet its line starts with "de.": the
    // folder wins over the option.
    EXPECT_EQ(ReadBytes(dir.filePath(QStringLiteral("de/app.txt"))),
              "\xEF\xBB\xBF"
              "de.A=eins\r\n")
        << "the folder named de gives the prefix";
    EXPECT_EQ(ReadBytes(dir.filePath(QStringLiteral("setup-fr.txt"))),
              "\xEF\xBB\xBF"
              "fr.A=eins\r\n");
}

// A script of 1,200 English messages among German ones, comments and a name without prefix.
QByteArray GeneratedScript(QStringList& names, QStringList& texts) {
    QByteArray script =
        "; generated\r\n[Setup]\r\nAppName=Cycle\r\n\r\n[CustomMessages]\r\n"
        "Description=not a message of any language\r\n";
    // German lines and commented-out ones are mixed in between but are not added to names or
    // texts, so those two lists hold exactly what the cycle must bring back, in script order.
    for (int i = 1; i <= 1200; ++i) {
        // A name the extraction would otherwise take for the start of a type section.
        const QString name = i == 600 ? QStringLiteral("Type") : QStringLiteral("Msg%1").arg(i);
        QString text = QStringLiteral("Message %1").arg(i);
        // The apostrophe ends a Pascal string literal unless it is doubled, so these messages test
        // the quoting on the way into the unit and back.
        if (i % 7 == 0) text += QStringLiteral(" for Max' programs");
        // The dash and the euro sign do not exist in ISO 8859-1, the code page the extraction is
        // later told to read the unit in, and still have to come back unchanged.
        if (i % 11 == 0) text += QStringLiteral(" – Größe 5 €");
        // Two messages share their text: both come back.
        if (i == 1100) text = texts[499];
        names << name;
        texts << text;
        script += ("en." + name + u'=' + text + QStringLiteral("\r\n")).toUtf8();
        if (i % 100 == 0) script += "; en.Commented=out\r\n";
        if (i % 3 == 0) script += ("de." + name + QStringLiteral("=Nachricht %1\r\n").arg(i)).toUtf8();
    }
    return script;
}

TEST(IssToolsCli, WholeCycleKeepsTheScriptOrderAndTheTranslations) {
    QTemporaryDir dir;
    const QString project = dir.filePath(QStringLiteral("setup"));
    ASSERT_TRUE(QDir().mkpath(project));
    QStringList names, texts;
    WriteBytes(project + QStringLiteral("/setup.iss"), GeneratedScript(names, texts));

    auto r = Cli({QStringLiteral("iss2pas"), project + QStringLiteral("/setup.iss"), QStringLiteral("--out"),
                  QStringLiteral("SetupMessages")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // No prefix is given; 1200 is the number of English messages, where the German ones would give
    // 400.
    EXPECT_TRUE(r.out.contains("1200 strings written")) << r.out.toStdString();

    r = Cli({QStringLiteral("extract"), project, QStringLiteral("--mask"), QStringLiteral("*.pas"),
             QStringLiteral("--code-page"), QStringLiteral("iso-8859-1"), QStringLiteral("--overwrite"),
             QStringLiteral("--quiet")});
    ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();

    // The translator's work: every message gets a translation that names its text.
    TPoEntryList po;
    ASSERT_EQ(po.LoadFromFile(project + QStringLiteral("/default.po")), 0);
    // The entry with the empty MsgId is the catalogue's header; its MsgStr holds the charset and
    // must not be overwritten with a translation.
    for (TPoEntry* e = po.FindFirst(); e; e = po.FindNext(e))
        if (!e->MsgId.isEmpty()) e->MsgStr = QStringLiteral("DE ") + e->MsgId;
    // The folder name supplies the prefix, as po2iss is called below without --prefix.
    ASSERT_TRUE(QDir().mkpath(project + QStringLiteral("/de")));
    const QString translation = project + QStringLiteral("/de/setup.po");
    po.SaveToFile(translation, true);

    r = Cli({QStringLiteral("po2iss"), translation});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QString output = project + QStringLiteral("/de/setup.txt");
    // Messages 500 and 1100 share one text and so one translation, but both count here, as each
    // name needs its own line.
    EXPECT_TRUE(r.out.contains(QStringLiteral("1200 strings written to \"%1\"").arg(output).toUtf8()))
        << r.out.toStdString();

    const QByteArray bytes = ReadBytes(output);
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
    // The text ends with a line break, so the split leaves an empty last piece. Taking it off
    // checks that ending and leaves just the message lines to count.
    ASSERT_EQ(lines.takeLast(), QString());
    ASSERT_EQ(lines.size(), 1200);
    // Compared by position, so a changed order fails as well as a changed text. Index 0 must be
    // "de.Msg1=DE Message 1" and index 599 "de.Type=DE Message 600".
    for (int i = 0; i < 1200; ++i)
        ASSERT_EQ(lines[i], QStringLiteral("de.") + names[i] + QStringLiteral("=DE ") + texts[i])
            << "line " << i;
}

}  // namespace
