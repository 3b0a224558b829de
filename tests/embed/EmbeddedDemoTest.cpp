// SPDX-License-Identifier: MIT
// End to end: a Pascal program prepared for embedded translations is built, gets a German and a
// French catalogue embedded by the engine, and then finds and reads them inside itself.
#include "TestSupport.h"
#include "embed/AssembleEngine.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

using testsupport::ReadBytes;

namespace {

// Builds a real program, embeds two compiled catalogues into it with the engine and lets the
// program itself report what it finds. The catalogue files are deleted after the embed, so the
// answers can come from inside the program alone. The sizes measured beforehand predict where the
// table must start, and the program's listing is compared with that. These two names are both the
// keys passed to the program and the names expected in its listing.
const QString kDe = QStringLiteral("locale\\de\\LC_MESSAGES\\default.mo");
const QString kFr = QStringLiteral("locale\\fr\\LC_MESSAGES\\default.mo");

// A tool that is not installed is recorded as a failure and an empty path is returned, as a
// function with a result cannot use the ASSERT macros.
QString Tool(const char* name) {
    const QString path = QStandardPaths::findExecutable(QLatin1String(name));
    EXPECT_FALSE(path.isEmpty()) << name << " is missing: install the packages of scripts/quickstart.sh";
    return path;
}

// Compiles the .po fixture of Lang to Dir/locale/Lang/LC_MESSAGES/default.mo; its size.
qint64 Compile(const QString& dir, const char* lang) {
    const QString out = dir + QStringLiteral("/locale/%1/LC_MESSAGES").arg(QLatin1String(lang));
    EXPECT_TRUE(QDir().mkpath(out));
    const auto r = testsupport::Run(
        Tool("msgfmt"), {QStringLiteral("-o"), out + QStringLiteral("/default.mo"),
                         testsupport::FixturePath(QStringLiteral("demo/%1.po").arg(QLatin1String(lang)))});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    return QFileInfo(out + QStringLiteral("/default.mo")).size();
}

TEST(EmbeddedDemo, ProgramReadsTheTranslationsEmbeddedInIt) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString demo = dir.filePath(QStringLiteral("embedded_demo"));
    const QString source = QStringLiteral(WM_SOURCE_DIR "/examples/embedded-demo/embedded_demo.pas");
    const auto built =
        testsupport::Run(Tool("fpc"),
                         {QStringLiteral("-FE") + dir.path(), QStringLiteral("-FU") + dir.path(),
                          QStringLiteral("-o") + demo, source},
                         dir.path(), 120000);
    ASSERT_EQ(built.exitCode, 0) << built.out.toStdString() << built.err.toStdString();
    // The baseline: before the embed the program must find nothing, so the later listing is owed
    // to the engine.
    ASSERT_EQ(testsupport::Run(demo, {}).out, QByteArray("nothing embedded\n"));

    // Measured before Execute, which makes the file grow; the table position below is computed
    // from the original size.
    const qint64 exeSize = QFileInfo(demo).size();
    const qint64 deSize = Compile(dir.path(), "de");
    const qint64 frSize = Compile(dir.path(), "fr");
    TAssembleEngine engine(dir.path());
    engine.SetGnuGettextPatchCode();
    engine.filemask = QStringLiteral("*.mo");
    // Comes after both Compile calls and after the mask is set, as the list is gathered from the
    // .mo files on disk.
    ASSERT_TRUE(engine.PrepareFileList());
    engine.exefilename = demo;
    ASSERT_NO_THROW(engine.Execute());
    // Only what is inside the program can answer now.
    ASSERT_TRUE(QDir(dir.filePath(QStringLiteral("locale"))).removeRecursively());

    // The catalogues follow the program's own bytes and the table starts at the next multiple of
    // 256. A sum of 1000 gives 1024, and a sum of exactly 1024 stays there.
    const qint64 tableStart = (exeSize + deSize + frSize + 255) / 256 * 256;
    const QByteArray listing = QStringLiteral("table at %1\n%2 %3\n%4 %5\n")
                                   .arg(tableStart)
                                   .arg(kDe)
                                   .arg(deSize)
                                   .arg(kFr)
                                   .arg(frSize)
                                   .toUtf8();
    struct Case {
        QStringList args;
        QByteArray lookUp;  // the line after the listing
        int exitCode;
    };
    // A text without translation still exits with 0; a catalogue that is not embedded gives 1. The
    // first expected text is split because the f after the escape would be read as a hex digit.
    const Case cases[] = {
        {{kDe, QStringLiteral("Open")},
         "Open -> \xc3\x96"
         "ffnen\n",
         0},
        {{kFr, QStringLiteral("Save the file?")}, "Save the file? -> Enregistrer le fichier ?\n", 0},
        {{kDe, QStringLiteral("Not in the catalogue")}, "Not in the catalogue is not translated\n", 0},
        {{QStringLiteral("locale\\it\\LC_MESSAGES\\default.mo"), QStringLiteral("Open")},
         "locale\\it\\LC_MESSAGES\\default.mo is not embedded\n",
         1},
    };
    for (const Case& c : cases) {
        const auto r = testsupport::Run(demo, c.args);
        EXPECT_EQ(r.exitCode, c.exitCode) << r.out.toStdString();
        EXPECT_EQ(r.out, listing + c.lookUp);
    }

    // A second embed is refused and leaves the program as it is.
    const QByteArray once = ReadBytes(demo);
    try {
        // The catalogue files are gone by now, yet the message expected is the one about the
        // modified program, so the refusal must not depend on them.
        engine.Execute();
        ADD_FAILURE() << "embedded twice";
    } catch (const EAssembleError& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("This file has already been modified. Please recompile this .exe file"));
    }
    EXPECT_EQ(ReadBytes(demo), once);
}

}  // namespace
