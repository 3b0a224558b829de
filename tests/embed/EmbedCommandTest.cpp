// SPDX-License-Identifier: MIT
// The embed command with its two check lists answered by a recorder: what is offered, what is
// embedded where, the log and the status line.
#include "EmbedFolderTest.h"
#include "RecordingIo.h"
#include "TestSupport.h"
#include "embed/EmbedCommand.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>

using embedtest::MakeExe;
using testsupport::ReadBytes;
using testsupport::WriteBytes;

namespace {

// Answers each check list in turn: Cancel (nullopt) or OK after unticking the names given.
class TRecordingChooser : public TItemChooser {
public:
    // One call's arguments, kept so that a test can check the wording and the items after the
    // command has returned.
    struct Offer {
        QString title, description, name;
        QStringList items;
    };
    // Grows by one per list shown, cancelled ones included, so its size tells how far the command
    // got.
    QList<Offer> Offers;
    QList<std::optional<QStringList>> Answers;  // names to untick; nullopt = Cancel

    bool ChooseItems(const QString& title, const QString& description, const QString& name,
                     const QStringList& items, QList<bool>& selected) override {
        Offers << Offer{title, description, name, items};
        EXPECT_FALSE(selected.contains(false)) << "every item is offered ticked";
        const std::optional<QStringList> answer =
            Answers.isEmpty() ? std::optional<QStringList>() : Answers.takeFirst();
        if (!answer) return false;
        // Translations are shown as the file system names them, answered by their table names.
        for (qsizetype i = 0; i < items.size(); ++i)
            selected[i] = !std::any_of(answer->begin(), answer->end(),
                                       [&](const QString& a) { return ShownTranslationName(a) == items[i]; });
        return true;
    }
};

class EmbedCommand : public EmbedFolderTest {
protected:
    // The base goes first because it sets folder and original. The extra program in the subfolder
    // is a full copy with its marker, so if it is not offered, its location is the reason and not
    // its content.
    void SetUp() override {
        EmbedFolderTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/sub")));
        WriteBytes(folder + QStringLiteral("/sub/other.exe"), original);
    }

    int Run() { return EmbedTranslations(folder, io, io, chooser); }

    // Collects lines, statuses and errors across runs; a test that runs the command twice assigns
    // a new one in between.
    TRecordingIo io;
    TRecordingChooser chooser;
};

TEST_F(EmbedCommand, EmbedsTheChosenTranslationsIntoTheChosenExecutables) {
    // The project's own translations folder holds catalogues the runtime never reads from a program.
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/languages/de")));
    WriteBytes(folder + QStringLiteral("/languages/de/default.mo"), ReadBytes(folder + QStringLiteral("/") + ShownTranslationName(kDe)));
    chooser.Answers = {QStringList{}, QStringList{}};
    EXPECT_EQ(Run(), 2);
    ASSERT_EQ(chooser.Offers.size(), 2);
    EXPECT_EQ(chooser.Offers[0].title, QStringLiteral("Embed translations"));
    EXPECT_EQ(chooser.Offers[0].description,
              QStringLiteral("Select the translations you want to embed into your executables"));
    EXPECT_EQ(chooser.Offers[0].name, folder);
    QStringList offered = chooser.Offers[0].items;
    offered.sort();
    EXPECT_EQ(offered, (QStringList{"locale/de/LC_MESSAGES/default.mo", "locale/fr/LC_MESSAGES/default.mo"}))
        << "only where the runtime looks, with the file system's separators";
    EXPECT_EQ(chooser.Offers[1].title, QStringLiteral("Executable files"));
    EXPECT_EQ(chooser.Offers[1].description,
              QStringLiteral("Select all executables where you want to embed the translations"));
    EXPECT_EQ(chooser.Offers[1].items, (QStringList{QStringLiteral("app.exe"), QStringLiteral("tool.dll")}))
        << "executables in subfolders are not offered";

    EXPECT_EQ(io.Lines, (QStringList{QStringLiteral("Embedding translation in app.exe"),
                                     QStringLiteral("Embedding translation in tool.dll"), QString()}));
    EXPECT_EQ(io.Statuses, QStringList{QStringLiteral("2 files processed")});
    EXPECT_EQ(Embedded("app.exe"), (QStringList{kDe, kFr}));
    EXPECT_EQ(Embedded("tool.dll"), (QStringList{kDe, kFr}));

    // A second run refuses every executable and leaves it as it is.
    const QByteArray once = ReadBytes(Exe("app.exe"));
    io = TRecordingIo();
    chooser.Answers = {QStringList{}, QStringList{}};
    EXPECT_EQ(Run(), 0);
    const QString modified =
        QStringLiteral("  This file has already been modified. Please recompile this .exe file");
    const QString failed = QStringLiteral("  *** Error on embedding translations:");
    EXPECT_EQ(io.Lines, (QStringList{QStringLiteral("Embedding translation in app.exe"), failed, modified,
                                     QStringLiteral("Embedding translation in tool.dll"), failed, modified,
                                     QString()}));
    EXPECT_EQ(io.Statuses, QStringList{QStringLiteral("No files processed")});
    EXPECT_EQ(ReadBytes(Exe("app.exe")), once);
}

// A chosen catalogue that does not read whole (cut short here) is named with the reason before the
// executables are offered, and nothing is embedded; left unticked, it is no obstacle.
TEST_F(EmbedCommand, AChosenCatalogueThatCannotBeReadStopsTheCommand) {
    const QString fr = folder + QStringLiteral("/") + ShownTranslationName(kFr);
    const QByteArray whole = ReadBytes(fr);
    WriteBytes(fr, whole.first(whole.size() - 10));
    chooser.Answers = {QStringList{}, QStringList{}};
    EXPECT_EQ(Run(), -1);
    EXPECT_EQ(chooser.Offers.size(), 1) << "the executables are not offered";
    ASSERT_EQ(io.Lines.size(), 3) << io.Lines.join(u'\n').toStdString();
    EXPECT_EQ(io.Lines[0], QStringLiteral("  *** Error on embedding translations:"));
    EXPECT_TRUE(io.Lines[1].startsWith(QStringLiteral("  Catalogue \"%1\" is damaged").arg(fr)))
        << io.Lines[1].toStdString();
    EXPECT_EQ(io.Statuses, QStringList{QStringLiteral("No files processed")});
    EXPECT_EQ(ReadBytes(Exe("app.exe")), original);
    EXPECT_EQ(ReadBytes(Exe("tool.dll")), original);

    io = TRecordingIo();
    chooser = TRecordingChooser();
    chooser.Answers = {QStringList{kFr}, QStringList{}};
    EXPECT_EQ(Run(), 2);
    EXPECT_EQ(Embedded("app.exe"), QStringList{kDe});
}

TEST_F(EmbedCommand, AnswersDecideWhatIsEmbedded) {
    struct Case {
        const char* what;
        QList<std::optional<QStringList>> answers;
        int offers;  // how many check lists were shown
        QString status;
        QStringList app, tool;  // what each executable carries afterwards
    };
    const Case cases[] = {
        {"fr unticked",
         {QStringList{kFr}, QStringList{}},
         2,
         QStringLiteral("2 files processed"),
         {kDe},
         {kDe}},
        {"one executable",
         {QStringList{}, QStringList{QStringLiteral("app.exe")}},
         2,
         QStringLiteral("1 file processed"),
         {},
         {kDe, kFr}},
        {"no executable",
         {QStringList{}, QStringList{QStringLiteral("app.exe"), QStringLiteral("tool.dll")}},
         2,
         QStringLiteral("No files processed"),
         {},
         {}},
        // With every translation unticked nothing is embedded, not everything.
        {"no translation", {QStringList{kDe, kFr}}, 1, QStringLiteral("No files processed"), {}, {}},
        {"cancel the translations", {std::nullopt}, 1, QStringLiteral("No files processed"), {}, {}},
        {"cancel the executables",
         {QStringList{}, std::nullopt},
         2,
         QStringLiteral("No files processed"),
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RestoreExecutables();
        io = TRecordingIo();
        chooser = TRecordingChooser();
        chooser.Answers = c.answers;
        Run();
        EXPECT_EQ(chooser.Offers.size(), c.offers);
        EXPECT_EQ(io.Statuses, QStringList{c.status});
        EXPECT_TRUE(io.Errors.isEmpty());
        EXPECT_EQ(Embedded("app.exe"), c.app);
        EXPECT_EQ(Embedded("tool.dll"), c.tool);
        EXPECT_TRUE(
            !QDir(folder).entryList(QDir::Files | QDir::Hidden).join(u' ').contains(QStringLiteral(".tmp")));
    }
}

TEST_F(EmbedCommand, ProblemsBeforeTheChoice) {
    // No folder: an error box and nothing else.
    EXPECT_EQ(EmbedTranslations(Path(QStringLiteral("nowhere")), io, io, chooser), -1);
    EXPECT_EQ(io.Errors, QStringList{QStringLiteral("Folder for executables not found: ") +
                                     Path(QStringLiteral("nowhere"))});
    EXPECT_TRUE(io.Lines.isEmpty());
    EXPECT_TRUE(io.Statuses.isEmpty());

    // A name the table cannot hold is reported before anything is offered or touched.
    const QString refused = folder + QString::fromUtf8("/locale/ja/LC_MESSAGES/\xe6\x97\xa5.mo");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(refused).path()));
    WriteBytes(refused, "x");
    io = TRecordingIo();
    EXPECT_EQ(Run(), -1);
    ASSERT_EQ(io.Errors.size(), 1);
    EXPECT_TRUE(io.Errors[0].contains(refused)) << io.Errors[0].toStdString();
    EXPECT_TRUE(chooser.Offers.isEmpty());
    EXPECT_EQ(io.Statuses, QStringList{QStringLiteral("No files processed")});

    // No executable to embed into: said so, before an empty list is offered.
    const QString noPrograms = Path(QStringLiteral("no programs"));
    ASSERT_TRUE(QDir().mkpath(noPrograms + QStringLiteral("/locale/de/LC_MESSAGES")));
    WriteBytes(noPrograms + QStringLiteral("/locale/de/LC_MESSAGES/default.mo"), ReadBytes(folder + QStringLiteral("/") + ShownTranslationName(kDe)));
    io = TRecordingIo();
    chooser = TRecordingChooser();
    chooser.Answers = {QStringList{}};
    EXPECT_EQ(EmbedTranslations(noPrograms, io, io, chooser), -1);
    EXPECT_EQ(io.Errors, QStringList{QStringLiteral("No executables found in \"%1\"").arg(noPrograms)});
    EXPECT_EQ(chooser.Offers.size(), 1);
    EXPECT_EQ(io.Statuses, QStringList{QStringLiteral("No files processed")});
    chooser = TRecordingChooser();

    // No .mo file at all.
    ASSERT_TRUE(QDir(folder + QStringLiteral("/locale")).removeRecursively());
    io = TRecordingIo();
    EXPECT_EQ(Run(), -1);
    EXPECT_EQ(io.Errors, QStringList{QStringLiteral("No translations (.mo files) found")});
    EXPECT_EQ(io.Statuses, QStringList{QStringLiteral("No files processed")});
    EXPECT_TRUE(chooser.Offers.isEmpty());
    EXPECT_EQ(ReadBytes(Exe("app.exe")), original);
}

TEST_F(EmbedCommand, OffersProgramsOfWindowsAndOfThisSystem) {
    // The literal is split because E is a hex digit: written in one piece, the escape would
    // swallow it. The body comes from MakeExe without a marker, so being offered does not depend
    // on having one.
    const QByteArray elf = QByteArrayLiteral(
                               "\x7f"
                               "ELF") +
                           MakeExe(100, {});
    struct Case {
        const char* name;
        QByteArray bytes;
        unsigned mode;
        bool offered;
    };
    // The .exe, .dll and .so names are offered without an execute bit, in upper or mixed case too.
    // A name without extension needs both the ELF start and an execute bit, the owner's being
    // enough. Another extension such as .bin rules a file out even when it is an executable ELF.
    const Case cases[] = {
        {"Setup.EXE", "MZ", 0644, true},        {"plugin.Dll", "MZ", 0644, true},
        {"libdemo.so", elf, 0644, true},        {"demo", elf, 0755, true},
        {"owner-only", elf, 0700, true},        {"not-executable", elf, 0644, false},
        {"script", "#!/bin/sh\n", 0755, false}, {"demo.bin", elf, 0755, false},
        {"readme.txt", "text", 0644, false},
    };
    const QString dir = Path(QStringLiteral("programs"));
    // A folder with a program's name, which must not turn up among the files offered.
    ASSERT_TRUE(QDir().mkpath(dir + QStringLiteral("/folder.exe")));
    QStringList expected;
    for (const Case& c : cases) {
        const QString file = dir + u'/' + QLatin1String(c.name);
        WriteBytes(file, c.bytes);
        SetMode(file, c.mode);
        if (c.offered) expected << QLatin1String(c.name);
    }
    // A link beside the program it names is not offered again; a link to a program elsewhere is.
    ASSERT_TRUE(QFile::link(dir + QStringLiteral("/Setup.EXE"), dir + QStringLiteral("/setup-link.exe")));
    // Both links sort ahead of their targets, a-demo before demo and setup-link.exe before
    // Setup.EXE, so simply keeping the first name met would offer the link instead of the program.
    ASSERT_TRUE(QFile::link(dir + QStringLiteral("/demo"), dir + QStringLiteral("/a-demo")));
    WriteBytes(Path(QStringLiteral("elsewhere.exe")), "MZ");
    ASSERT_TRUE(QFile::link(Path(QStringLiteral("elsewhere.exe")), dir + QStringLiteral("/linked.exe")));
    expected << QStringLiteral("linked.exe");
    // Ignoring case puts Setup.EXE last, after plugin.Dll; a plain sort would put the capital S
    // first.
    expected.sort(Qt::CaseInsensitive);
    EXPECT_EQ(OfferedExecutables(dir), expected);
}

TEST_F(EmbedCommand, AWritableProgramInAFolderWithoutWriteBitsIsReported) {
    const QByteArray before = ReadBytes(Exe("app.exe"));
    // The mode 0555 leaves the folder readable and searchable but not writable, while app.exe
    // keeps its own permissions. The failure thus comes from the folder and not from the file.
    SetMode(folder, 0555);
    chooser.Answers = {QStringList{}, QStringList{QStringLiteral("tool.dll")}};
    EXPECT_EQ(Run(), 0);
    // Restored before the checks, since the entries of a folder without write permission cannot be
    // deleted when the temporary folder is cleaned up.
    SetMode(folder, 0755);
    EXPECT_EQ(io.Lines, (QStringList{QStringLiteral("Embedding translation in app.exe"),
                                     QStringLiteral("  *** Error on embedding translations:"),
                                     QStringLiteral("  The executable was not changed: the folder %1 is not writable").arg(folder),
                                     QString()}));
    EXPECT_EQ(ReadBytes(Exe("app.exe")), before);
}

}  // namespace
