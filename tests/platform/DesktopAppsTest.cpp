// SPDX-License-Identifier: MIT
// The desktop's programs for a file: Exec= lines, the MIME associations, and the wait for a
// real program started through them. Every case runs on XDG folders of its own.
#include "TestSupport.h"
#include "XdgFolders.h"
#include "platform/DesktopApps.h"

#include <gtest/gtest.h>
#include <QFileInfo>

using testsupport::ReadBytes;
using testsupport::WriteBytes;

using testsupport::XdgFolders;

// Feeds desktop entries, association lists and small shell scripts, written into an XdgFolders
// object, to the platform functions and compares the results. The tests follow the path of opening
// a file: an Exec line becomes an argument list, a MIME type leads to a desktop id, a text editor
// is chosen, and OpenAndWait joins these steps and starts a program. Within a test, later steps
// overwrite the files of earlier ones and build on those left in place, so their order matters.
TEST(DesktopApps, ExecLinesFollowTheDesktopEntryRules) {
    struct Case {
        const char* name;
        QByteArray exec;
        QStringList files;
        QStringList argv;
    };
    const QString a = QStringLiteral("/tmp/my files/de.po");
    // Blanks, a semicolon, a tilde and quotes in one name: it must arrive as a single argument,
    // unchanged.
    const QString b = QStringLiteral("/tmp/x;rm -rf ~ \"q\".po");
    // Two layers of escapes are undone in turn. In the row with four backslashes the string rules
    // leave two and the quoting rules one; \s becomes a blank before the line is split, so a\sb
    // ends as two arguments. A list code with no files vanishes, whereas "" remains as an empty
    // argument.
    const Case cases[] = {
        {"quoted path with a blank and a quoted placeholder",
         "\"/opt/My Editor/edit\" \"%f\"",
         {a},
         {"/opt/My Editor/edit", a}},
        {"unquoted path, then a placeholder", "/usr/bin/edit %f", {a}, {"/usr/bin/edit", a}},
        {"file list", "poeditor %F", {a, b}, {"poeditor", a, b}},
        {"URL list", "ed %U", {a}, {"ed", "file:///tmp/my%20files/de.po"}},
        {"file code inside an argument", "ed --file=%f", {a}, {"ed", "--file=" + a}},
        {"no file code: the file is appended", "ed -n", {a}, {"ed", "-n", a}},
        {"no files for a list code", "ed %F --x", {}, {"ed", "--x"}},
        {"icon, name and percent; deprecated codes dropped",
         "ed %i %c 100%% %d %m %f",
         {a},
         {"ed", "--icon", "ted", "Test Editor", "100%", a}},
        {"escapes inside quotes", R"(ed "a \"b\" \$c \`d\`")", {}, {"ed", R"(a "b" $c `d`)"}},
        {"string escapes come first: four backslashes give one",
         R"(ed "x\\\\y" a\sb)",
         {},
         {"ed", R"(x\y)", "a", "b"}},
        {"an empty quoted argument stays", "ed \"\" %f", {b}, {"ed", "", b}},
        {"shell characters are plain text", "ed ; rm x | y", {}, {"ed", ";", "rm", "x", "|", "y"}},
        {"tabs and repeated blanks separate", "ed\t  -a   %f", {b}, {"ed", "-a", b}},
    };
    XdgFolders xdg;
    for (const Case& c : cases) {
        // The same file is rewritten for each row, so the entry has to be read again every time.
        xdg.App("data/applications/t.desktop", c.exec);
        platform::TDesktopEntry entry;
        // Without an entry there is nothing to expand, so a failed read ends the test.
        ASSERT_TRUE(platform::ReadDesktopEntry(xdg.Path("data/applications/t.desktop"), entry)) << c.name;
        QStringList argv;
        QString error;
        EXPECT_TRUE(platform::ExpandDesktopExec(entry, c.files, argv, error)) << c.name;
        EXPECT_EQ(argv, c.argv) << c.name;
    }
    // %k stands for the path of the desktop file itself. That path is known only once the folders
    // exist, so the case is kept out of the table.
    xdg.App("data/applications/k.desktop", "ed %k");
    platform::TDesktopEntry entry;
    ASSERT_TRUE(platform::ReadDesktopEntry(xdg.Path("data/applications/k.desktop"), entry));
    QStringList argv;
    QString error;
    ASSERT_TRUE(platform::ExpandDesktopExec(entry, {}, argv, error));
    EXPECT_EQ(argv,
              (QStringList{"ed", QFileInfo(xdg.Path("data/applications/k.desktop")).absoluteFilePath()}));

    // One Exec line has a quote that is never closed, the other is blank. Refusing such an entry
    // while reading is accepted too; otherwise the expansion must fail.
    for (const QByteArray& bad : {QByteArray("\"/opt/ed %f"), QByteArray("   ")}) {
        xdg.Write("data/applications/bad.desktop", "[Desktop Entry]\nExec=" + bad + "\n");
        platform::TDesktopEntry e;
        if (!platform::ReadDesktopEntry(xdg.Path("data/applications/bad.desktop"), e)) continue;
        EXPECT_FALSE(platform::ExpandDesktopExec(e, {"f"}, argv, error)) << bad.constData();
        EXPECT_FALSE(error.isEmpty());
        // The list still held the result of the %k case, so this shows that a failure empties it.
        EXPECT_TRUE(argv.isEmpty());
    }
}

TEST(DesktopApps, DefaultApplicationFollowsTheAssociationRules) {
    struct Case {
        const char* name;
        // Each pair is a path below the test's root and the content to write there.
        QList<QPair<QString, QByteArray>> files;
        const char* desktop;
        const char* id;
    };
    const QByteArray app = "[Desktop Entry]\nType=Application\nExec=ed %f\n";
    // Ends at the equals sign, so that a row only appends its ids, separated by semicolons.
    const QString po = QStringLiteral("[Default Applications]\ntext/x-gettext-translation=");
    // Most rows install two candidates, so a wrong order of precedence gives the other id and not
    // just an empty one. An id that is not installed, like gone.desktop, is passed over for the
    // next. In the last row the dash of kde-ed.desktop stands for the subfolder: the file is
    // kde/ed.desktop.
    const Case cases[] = {
        {"nothing associated", {{"data/applications/a.desktop", app}}, "", ""},
        {"the first installed default",
         {{"config/mimeapps.list", (po + "gone.desktop;a.desktop;b.desktop\n").toUtf8()},
          {"data/applications/a.desktop", app},
          {"share/applications/b.desktop", app}},
         "",
         "a.desktop"},
        {"the desktop's own list first",
         {{"config/mimeapps.list", (po + "a.desktop\n").toUtf8()},
          {"config/xfce-mimeapps.list", (po + "b.desktop\n").toUtf8()},
          {"data/applications/a.desktop", app},
          {"data/applications/b.desktop", app}},
         "X-Generic:XFCE",
         "b.desktop"},
        {"the user's config before the system's data",
         {{"share/applications/mimeapps.list", (po + "a.desktop\n").toUtf8()},
          {"etc/mimeapps.list", (po + "b.desktop\n").toUtf8()},
          {"data/applications/a.desktop", app},
          {"data/applications/b.desktop", app}},
         "",
         "b.desktop"},
        {"an added association without a default",
         {{"config/mimeapps.list", "[Added Associations]\ntext/x-gettext-translation=b.desktop;\n"},
          {"share/applications/mimeinfo.cache", "[MIME Cache]\ntext/x-gettext-translation=a.desktop;\n"},
          {"data/applications/a.desktop", app},
          {"data/applications/b.desktop", app}},
         "",
         "b.desktop"},
        {"the cache without the removed association",
         {{"config/mimeapps.list", "[Removed Associations]\ntext/x-gettext-translation=a.desktop\n"},
          {"share/applications/mimeinfo.cache",
           "[MIME Cache]\ntext/x-gettext-translation=a.desktop;b.desktop;\ntext/plain=c.desktop;\n"},
          {"share/applications/a.desktop", app},
          {"share/applications/b.desktop", app}},
         "",
         "b.desktop"},
        {"an id naming a subfolder",
         {{"config/mimeapps.list", (po + "kde-ed.desktop\n").toUtf8()},
          {"share/applications/kde/ed.desktop", app}},
         "",
         "kde-ed.desktop"},
    };
    for (const Case& c : cases) {
        // New folders for each row, or the lists of one row would decide the next.
        XdgFolders xdg;
        // The value may name several desktops, separated by colons. For "X-Generic:XFCE" only the
        // second has a list, whose file name uses the lower-case form.
        xdg.env.Set("XDG_CURRENT_DESKTOP", c.desktop);
        for (const auto& f : c.files) xdg.Write(f.first, f.second);
        EXPECT_EQ(platform::DefaultDesktopId(QStringLiteral("text/x-gettext-translation")),
                  QString::fromUtf8(c.id))
            << c.name;
    }
    // The test creates no such file: the type follows from the name alone, and the case of the
    // extension does not matter.
    EXPECT_EQ(platform::MimeTypeOfFile(QStringLiteral("/x/de.po")),
              QStringLiteral("text/x-gettext-translation"));
    EXPECT_EQ(platform::MimeTypeOfFile(QStringLiteral("/x/manual.PDF")), QStringLiteral("application/pdf"));
}

TEST(DesktopApps, TextEditorFromTheAssociationThenTheCommonEditors) {
    XdgFolders xdg;
    // PATH holds only the test's programs, whatever editors the machine has.
    xdg.env.Set("PATH", xdg.Path("bin").toUtf8());
    // The blank in the name makes the quoting in the Exec line further down necessary.
    const QString editor = xdg.Script("bin/my editor", "exit 0\n");
    // EDITOR names a program that does exist, so the empty result shows that the variable is not
    // used, not that the program was missing.
    xdg.env.Set("EDITOR", editor.toUtf8());
    EXPECT_EQ(platform::FindTextEditor(), QString()) << "a terminal editor of EDITOR is never taken";
    const QString mousepad = xdg.Script("bin/mousepad", "exit 0\n");
    EXPECT_EQ(platform::FindTextEditor(), mousepad);
    const QString kate = xdg.Script("bin/kate", "exit 0\n");
    EXPECT_EQ(platform::FindTextEditor(), kate) << "the earlier one of the list";
    // The association points to an entry that is rewritten twice below; the list itself stays.
    xdg.Write("config/mimeapps.list", "[Default Applications]\ntext/plain=t.desktop\n");
    // An editor named through an environment variable is not expanded: the list is used.
    xdg.App("data/applications/t.desktop", "$EDITOR %f");
    EXPECT_EQ(platform::FindTextEditor(), kate);
    xdg.App("data/applications/t.desktop", "\"" + editor.toUtf8() + "\" %F");
    EXPECT_EQ(platform::FindTextEditor(), editor) << "the desktop's association comes first";
    // A terminal program opens no window of its own.
    xdg.Write("data/applications/t.desktop",
              "[Desktop Entry]\nExec=\"" + editor.toUtf8() + "\" %F\nTerminal=true\n");
    // With Terminal=true the associated entry is passed over and the choice falls back to the
    // common editors.
    EXPECT_EQ(platform::FindTextEditor(), kate);
}

TEST(DesktopApps, OpenAndWaitWaitsForTheRealProgram) {
    XdgFolders xdg;
    const QString po = xdg.Path("work/de.po");
    xdg.Write("work/de.po", "msgid \"a\"\nmsgstr \"\"\n");
    EXPECT_EQ(platform::OpenAndWait(po).Status, platform::TOpenResult::NoApplication);
    // The type is filled in even when no application is found for it.
    EXPECT_EQ(platform::OpenAndWait(po).MimeType, QStringLiteral("text/x-gettext-translation"));
    // Nothing is associated yet either, so the missing file takes precedence over the missing
    // application.
    EXPECT_EQ(platform::OpenAndWait(xdg.Path("work/none.po")).Status, platform::TOpenResult::NoFile);

    // The program ends only after a while and after writing: returning before that would show.
    const QString script = xdg.Script("bin/edit po", "sleep 1\necho \"$1|$2\" >> \"$1\"\n");
    xdg.Write("config/mimeapps.list", "[Default Applications]\ntext/x-gettext-translation=ted.desktop\n");
    xdg.App("data/applications/ted.desktop", "\"" + script.toUtf8() + "\" %f");
    // Extra arguments follow the expanded Exec line: the script gets the file as $1 and --extra as
    // $2, and appends both to the file.
    platform::TOpenResult r = platform::OpenAndWait(po, {QStringLiteral("--extra")});
    EXPECT_EQ(r.Status, platform::TOpenResult::Opened);
    EXPECT_TRUE(ReadBytes(po).endsWith((po + "|--extra\n").toUtf8())) << ReadBytes(po).constData();

    // Stop ends the wait while the program goes on.
    // It waits while the file "hold" exists, so it also ends when the test's folders are gone.
    const QString hold = xdg.Path("work/hold");
    // The file must exist before the program starts, or the script's loop would end at once and
    // write "done".
    WriteBytes(hold, "");
    // Replaces the script under the same name, so the entry and the association above still lead
    // to it.
    xdg.Script("bin/edit po",
               "while [ -e \"" + hold.toUtf8() + "\" ]; do sleep 0.1; done\necho done >> \"$1\"\n");
    int polls = 0;
    // The callback asks for the stop on its second call. The count of exactly 2 below shows that
    // it is not asked again after that.
    r = platform::OpenAndWait(po, {}, [&] { return ++polls >= 2; });
    EXPECT_EQ(r.Status, platform::TOpenResult::Opened);
    EXPECT_EQ(polls, 2);
    EXPECT_FALSE(ReadBytes(po).endsWith("done\n"));
    // Lets the script leave its loop. It may append "done" at any moment from here on, so nothing
    // below looks at the content of the file.
    QFile::remove(hold);

    xdg.App("data/applications/ted.desktop", "\"/no/such/editor\" %f");
    r = platform::OpenAndWait(po);
    EXPECT_EQ(r.Status, platform::TOpenResult::NotStarted);
    // The expanded command is reported even though it could not be started.
    EXPECT_EQ(r.Command, (QStringList{"/no/such/editor", po}));
    // The opening quote is never closed, so this fails while the line is expanded, before any
    // start is tried.
    xdg.App("data/applications/ted.desktop", "\"/no/such/editor %f");
    EXPECT_EQ(platform::OpenAndWait(po).Status, platform::TOpenResult::BadCommand);
}
