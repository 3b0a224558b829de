// wordmill-cli import end to end: exit statuses, messages and the files left in the folder.
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>

using testsupport::FixturePath;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

namespace {

testsupport::RunResult Cli(const QStringList& args) {
    return testsupport::Run(testsupport::BinPath(QStringLiteral("wordmill-cli")), args);
}

}  // namespace

TEST(GleanerCli, ImportCommand) {
    QTemporaryDir dir;
    const QString edFile = dir.filePath(QStringLiteral("de.po"));
    const QString from = FixturePath(QStringLiteral("import.po"));
    const QString missing = dir.filePath(QStringLiteral("none.po"));
    const QByteArray original = ReadBytes(FixturePath(QStringLiteral("edited.po")));
    QByteArray latin1 = original;
    latin1.replace("msgid \"Only here\"", "msgid \"Caf\xe9\"");

    struct Case {
        const char* what;
        QByteArray edited;
        std::function<void()> prepare;
        QStringList args;
        int exitCode;
        QString expect;  // on stdout for success, else on stderr
        bool saved;
    };
    const QString bak = edFile + QStringLiteral(".bak");
    const Case cases[] = {
        {"imports and saves", original, [] {}, {edFile, from}, 0, QStringLiteral("4 strings imported"), true},
        {"one file only", original, [] {}, {edFile}, 2, QStringLiteral("Usage: wordmill-cli import"), false},
        {"unknown option",
         original,
         [] {},
         {edFile, from, QStringLiteral("--bogus")},
         2,
         QStringLiteral("--bogus"),
         false},
        {"edited file missing",
         original,
         [] {},
         {missing, from},
         1,
         QStringLiteral("File not found: \"%1\"!").arg(missing),
         false},
        {"import file missing",
         original,
         [] {},
         {edFile, missing},
         1,
         QStringLiteral("File not found: \"%1\"!").arg(missing),
         false},
        {"not valid UTF-8", latin1, [] {}, {edFile, from}, 1, QStringLiteral("invalid byte sequence for the charset UTF-8"),
         false},
        {"not valid UTF-8, forced: still refused, as nothing could be written in its place",
         latin1,
         [] {},
         {edFile, from, QStringLiteral("--force")},
         1,
         QStringLiteral("invalid byte sequence for the charset UTF-8"),
         false},
        {"backup in the way",
         original,
         [&] { QDir().mkpath(bak + QStringLiteral("/inside")); },
         {edFile, from},
         1,
         QStringLiteral("Could not delete \"%1\"").arg(bak),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(bak).removeRecursively();
        QFile::remove(bak);
        WriteBytes(edFile, c.edited);
        c.prepare();
        const auto r = Cli(QStringList{QStringLiteral("import")} + c.args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        const QString shown = QString::fromUtf8(c.exitCode == 0 ? r.out : r.err);
        EXPECT_TRUE(shown.contains(c.expect)) << shown.toStdString();
        EXPECT_FALSE(QFileInfo::exists(edFile + QStringLiteral(".tmp")));
        if (c.saved) {
            EXPECT_EQ(ReadBytes(bak), c.edited);
            EXPECT_TRUE(
                ReadBytes(edFile).contains("msgstr \"\xc3\x96"
                                           "ffnen\""));
        } else {
            EXPECT_EQ(ReadBytes(edFile), c.edited);
            EXPECT_FALSE(QFileInfo(bak).isFile());
        }
    }
}
