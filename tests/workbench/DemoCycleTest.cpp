// SPDX-License-Identifier: MIT
// The quick start's cycle (scripts/demo-cycle.sh) with the built programs on a copy of the sample
// project: template, merged translations, compiled catalogues deployed where a program reads them,
// the statistics of each language with the incomplete one named, and the sample itself untouched.
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

using testsupport::ReadBytes;

const QString kSample = QStringLiteral(WM_SOURCE_DIR "/examples/sample-project");
const QString kCycle = QStringLiteral(WM_SOURCE_DIR "/scripts/demo-cycle.sh");

// Every folder and file below Dir with its contents and permissions.
QMap<QString, QByteArray> Snapshot(const QString& dir) {
    QMap<QString, QByteArray> tree;
    QDirIterator it(dir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo f(it.next());
        const QByteArray permissions = QByteArray::number(int(f.permissions()));
        tree.insert(
            QDir(dir).relativeFilePath(f.filePath()),
            f.isDir() ? QByteArray("folder ") + permissions : permissions + ' ' + ReadBytes(f.filePath()));
    }
    return tree;
}

void CopyTree(const QString& from, const QString& to) {
    QDir().mkpath(to);
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo f(it.next());
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(f.filePath()));
        if (f.isDir())
            ASSERT_TRUE(QDir().mkpath(target)) << target.toStdString();
        else
            ASSERT_TRUE(QFile::copy(f.filePath(), target)) << target.toStdString();  // keeps permissions
    }
}

class DemoCycle : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"sh", "msgfmt", "xgettext", "msgunfmt", "gettext"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                GTEST_SKIP() << tool << " is not installed";
        CopyTree(kSample, project);
    }
    testsupport::RunResult Cycle() const {
        return testsupport::Run(QStringLiteral("sh"), {kCycle, QStringLiteral(WM_BIN_DIR), project});
    }
    QString path(const QString& relative) const { return QDir(project).filePath(relative); }
    QTemporaryDir tmp;
    const QString project = tmp.filePath(QStringLiteral("sample-project"));
};

TEST_F(DemoCycle, SampleFromSourcesToDeployedCatalogues) {
    const QMap<QString, QByteArray> sample = Snapshot(kSample);
    const auto r = Cycle();
    ASSERT_EQ(r.exitCode, 0) << r.out.toStdString() << r.err.toStdString();
    const QString out = QString::fromUtf8(r.out);

    EXPECT_TRUE(QString::fromUtf8(ReadBytes(path(QStringLiteral("default.po"))))
                    .contains(u"msgid \"Welcome to the sample project\""));
    const struct {
        const char* code;
        const char* name;
        const char* counts;  // the statistics' lines of the language
        const char* verdict;
    } languages[] = {
        {"de", "German", "Translated: 27 (100%)\nNot translated: 0 (0%)\nNeeds revision: 0\n", "complete"},
        {"fr", "French", "Translated: 27 (100%)\nNot translated: 0 (0%)\nNeeds revision: 0\n", "complete"},
        {"es", "Spanish", "Translated: 15 (56%)\nNot translated: 10 (37%)\nNeeds revision: 2\n",
         "incomplete (exit 3)"},
    };
    for (const auto& l : languages) {
        SCOPED_TRACE(l.code);
        const QString code = QString::fromLatin1(l.code);
        const QString po = path(QStringLiteral("languages/%1/default.po").arg(code));
        EXPECT_TRUE(
            out.contains(QStringLiteral("Merging with %1 template").arg(QString::fromLatin1(l.name))));
        // The shipped translation names no generator: the merge wrote this one.
        const QString merged = QString::fromUtf8(ReadBytes(po));
        EXPECT_TRUE(merged.contains(QStringLiteral("\"Language: %1\\n\"\n").arg(code)))
            << merged.toStdString();
        EXPECT_TRUE(merged.contains(u"\"X-Generator: wordmill-cli ")) << merged.toStdString();
        EXPECT_TRUE(
            QFileInfo::exists(path(QStringLiteral("bin/locale/%1/LC_MESSAGES/default.mo").arg(code))));
        const qsizetype stats = out.indexOf(QStringLiteral("File: ") + po + u'\n');
        ASSERT_GE(stats, 0) << out.toStdString();
        const QString block = out.mid(stats, out.indexOf(QStringLiteral("--> "), stats) - stats);
        EXPECT_TRUE(block.contains(QString::fromLatin1(l.counts))) << block.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("--> %1: %2\n").arg(code, QString::fromLatin1(l.verdict))));
    }
    EXPECT_TRUE(out.endsWith(u"Incomplete translations: es\n")) << out.toStdString();

    // The Spanish translation lost a "%s": the first check names it, the merge makes it fuzzy and
    // says so, and the second check finds no error left.
    const QString esPo = path(QStringLiteral("languages/es/default.po"));
    const QString fault = QStringLiteral(": error: a format specification for argument 0 doesn't exist in 'msgstr' "
                                         "[object-pascal-format]\n");
    EXPECT_EQ(out.count(fault), 1) << out.toStdString();
    EXPECT_TRUE(out.contains(esPo + u':')) << out.toStdString();
    EXPECT_TRUE(out.contains(u"--> errors found (exit 4)")) << out.toStdString();
    EXPECT_TRUE(out.contains(u"  Marked fuzzy because their format specifiers no longer fit: 1\n")) << out.toStdString();
    EXPECT_TRUE(out.contains(u"--> no errors left\n")) << out.toStdString();
    EXPECT_TRUE(QString::fromUtf8(ReadBytes(esPo)).contains(
        u"#, fuzzy, object-pascal-format\nmsgid \"Cannot save %s\"\nmsgstr \"No se puede guardar\""));

    // The deployed catalogue holds the German text, and the program beside it says it.
    const auto de = testsupport::Run(QStringLiteral("msgunfmt"),
                                     {path(QStringLiteral("bin/locale/de/LC_MESSAGES/default.mo"))});
    EXPECT_TRUE(de.out.contains(
        "msgid \"Welcome to the sample project\"\nmsgstr \"Willkommen im Beispielprojekt\"\n"))
        << de.out.toStdString();
    // A fuzzy translation is not compiled.
    const auto es = testsupport::Run(QStringLiteral("msgunfmt"),
                                     {path(QStringLiteral("bin/locale/es/LC_MESSAGES/default.mo"))});
    EXPECT_TRUE(es.out.contains("msgstr \"Bienvenido al proyecto de ejemplo\"")) << es.out.toStdString();
    EXPECT_FALSE(es.out.contains("Visor iniciado")) << es.out.toStdString();
    const auto viewer = testsupport::Run(path(QStringLiteral("bin/sample-viewer")), {QStringLiteral("de")});
    EXPECT_EQ(viewer.out, QByteArray("Willkommen im Beispielprojekt\nBeispielbetrachter gestartet\n"
                                     "Bereit - Warte auf Eingabe\n42 Dateien wurden kopiert\n"))
        << viewer.err.toStdString();

    EXPECT_TRUE(Snapshot(kSample) == sample) << "the cycle changed examples/sample-project";
}

// A build server must see a failed step: the cycle stops there with the command's status.
TEST_F(DemoCycle, AFailedStepStopsTheCycle) {
    ASSERT_TRUE(QDir(path(QStringLiteral("bin"))).removeRecursively());
    const auto r = Cycle();
    EXPECT_EQ(r.exitCode, 1) << r.out.toStdString();
    EXPECT_TRUE(r.err.contains("Folder for executables not found: " + path(QStringLiteral("bin")).toUtf8()))
        << r.err.toStdString();
    EXPECT_FALSE(r.out.contains("==== 6.")) << r.out.toStdString();  // no statistics after the failed deploy
}

}  // namespace
