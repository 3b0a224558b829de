// SPDX-License-Identifier: MIT
// The Free Pascal compiler as the reference for resource strings: it writes every resource string of
// a unit, with its identifier and value, into the unit's .rsj table. The template must hold each of
// them with the same text, under the same identifier.
#include "EngineHarness.h"
#include "po/PoIdentifier.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

namespace {

// The shapes of declarations that real units use, the ones the scanner once read wrong among them.
const char* const kUnit =
    "unit RsShapes;\n"
    "{$mode objfpc}{$H+}\n"
    "interface resourcestring\n"
    "  rsPlain = 'Plain';\n"
    "  rsLineEnding = 'Error message:' + LineEnding + '%s';\n"
    "  rsLineBreaks = 'a' + sLineBreak + 'b'#13#10'c' + lineending;\n"
    "  rsQuote = 'It''s';\n"
    "  rsCodes = #9'tab'#$41;\n"
    "  rsSplit = 'The identifier \"%s\" is not a method.'\n"
    "    +'%sPress Cancel to undo,'\n"
    "    +'%spress Ignore to force it.';\n"
    "  rsTwo = 'two'; rsOnOne = 'on one line';\n"
    "  rsNameAlone =\n"
    "    'on the next line';\n"
    "  rsNameAloneCodes =\n"
    "    #13'after a CR';\n"
    "  rsNameOnItsOwn\n"
    "    = 'equals on the next line';\n"
    "  { a comment 'not a string' }\n"
    "  rsAfterComment = 'after' // trailing comment\n"
    "    + ' comment';\n"
    "const\n"
    "  CName = 'Sample';\n"
    "  CCrLf = #13#10;\n"
    "  CTyped: string = 'typed';\n"
    "  CNumber = 10;\n"
    "resourcestring\n"
    "  rsFromConst = CName + ' viewer';\n"
    "  rsWithCodes = 'a' + CCrLf + 'b';\n"
    "\n"
    "implementation\n"
    "\n"
    "resourcestring\n"
    "  rsHidden = 'In the implementation';\n"
    "{$I rsparts}\n"
    "\n"
    "initialization\n"
    "  if rsHidden = 'x' then ;\n"
    "end.\n";

// Resource strings of an include file belong to the unit that includes it.
const char* const kInclude =
    "resourcestring\n"
    "  rsIncluded = 'From the include file';\n";

TEST(CompilerTables, EveryResourceStringOfTheCompilerIsInTheTemplate) {
    const QString fpc = QStandardPaths::findExecutable(QStringLiteral("fpc"));
    if (fpc.isEmpty()) GTEST_SKIP() << "the Free Pascal compiler is not installed";
    EngineHarness h;
    h.Write(QStringLiteral("rsparts.inc"), kInclude);
    h.Write(QStringLiteral("rsshapes.pas"), kUnit);
    TXGetText& x = h.NewEngine();
    x.AddFilemask(QStringLiteral("*.inc"));  // read before the unit that includes it
    x.AddFilemask(QStringLiteral("*.pas"));
    ASSERT_TRUE(x.Execute());
    EXPECT_EQ(h.WarningTexts(), QStringList());

    QProcess compiler;
    compiler.setWorkingDirectory(h.Root());
    QDir().mkpath(h.Path(QStringLiteral("units")));
    compiler.start(fpc,
                   {QStringLiteral("-FU") + h.Path(QStringLiteral("units")),
                    QStringLiteral("-FE") + h.Path(QStringLiteral("units")), QStringLiteral("rsshapes.pas")});
    ASSERT_TRUE(compiler.waitForFinished(60000));
    ASSERT_EQ(compiler.exitCode(), 0) << compiler.readAllStandardOutput().toStdString();
    QFile table(h.Path(QStringLiteral("units/rsshapes.rsj")));
    ASSERT_TRUE(table.open(QIODevice::ReadOnly));
    const QJsonArray strings = QJsonDocument::fromJson(table.readAll()).object().value(u"strings").toArray();
    ASSERT_EQ(strings.size(), 16);

    QMap<QString, QString> compiled, extracted;
    for (const QJsonValue& s : strings)
        compiled.insert(s.toObject().value(u"name").toString(), s.toObject().value(u"value").toString());
    for (const TFoundEntry& e : h.Entries()) {
        TPoEntry entry;
        entry.AutoCommentList = e.comments;
        for (const QString& id : EntryIdentifiers(entry)) extracted.insert(id, e.msgid);
    }
    EXPECT_EQ(extracted, compiled);
}

}  // namespace
