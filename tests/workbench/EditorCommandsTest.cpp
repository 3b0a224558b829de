// SPDX-License-Identifier: MIT
// The editor commands on a test's own MIME associations and programs.
#include "RecordingIo.h"
#include "TestSupport.h"
#include "XdgFolders.h"
#include "workbench/EditorCommands.h"

#include <gtest/gtest.h>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QThread>
#include <algorithm>

using testsupport::ReadBytes;
using testsupport::XdgFolders;

// One log collects four failed calls, and each step removes the cause of the failure before it: no
// file, then a file with no associated program, then a program that does not exist, then a command
// line that cannot be split. Comparing all lines at once also proves that each failure writes
// exactly one line.
TEST(EditorCommands, TheLogSaysWhyNothingWasOpened) {
    XdgFolders xdg;
    const QString po = xdg.Path("p/de.po");
    TRecordingIo io;
    EXPECT_FALSE(EditTranslation(po, io));
    xdg.Write("p/de.po", "msgid \"a\"\nmsgstr \"\"\n");
    EXPECT_FALSE(EditTranslation(po, io));
    xdg.Write("config/mimeapps.list", "[Default Applications]\ntext/x-gettext-translation=ed.desktop\n");
    xdg.App("data/applications/ed.desktop", "no-such-po-editor %f");
    EXPECT_FALSE(EditTranslation(po, io));
    xdg.App("data/applications/ed.desktop", "\"no-such-po-editor %f");
    EXPECT_FALSE(EditTranslation(po, io));
    EXPECT_EQ(io.Lines, (QStringList{
                            "  *** File not found: " + po,
                            "  *** No program is associated with files of type text/x-gettext-translation",
                            "  *** Could not start no-such-po-editor",
                            "  *** Invalid command line in " + xdg.Path("data/applications/ed.desktop") +
                                ": a quote is not closed",
                        }));

    // The program's name holds a space, so the desktop entry has to quote it. The script appends
    // to the file it is given, which makes the translation itself the proof that it ran.
    xdg.App("data/applications/ed.desktop",
            "\"" + xdg.Script("bin/po ed", "echo '#. seen' >> \"$1\"\n").toUtf8() + "\" %f");
    io.Lines.clear();
    EXPECT_TRUE(EditTranslation(po, io));
    EXPECT_TRUE(io.Lines.isEmpty());
    // Read without polling, so this holds only if EditTranslation returns after the editor has
    // finished, unlike EditIgnores below.
    EXPECT_TRUE(ReadBytes(po).endsWith("#. seen\n"));
}

TEST(EditorCommands, TextEditorAndEditIgnores) {
    XdgFolders xdg;
    const QString log = xdg.Path("opened.txt");
    // Logs the argument count and the first argument: "1:" shows that a path with a space arrived
    // in one piece.
    const QString editor = xdg.Script("bin/ed it", "echo \"$#:$1\" >> \"" + log.toUtf8() + "\"\n");
    EXPECT_EQ(LookUpTextEditor(editor), editor);
    EXPECT_EQ(LookUpTextEditor(xdg.Path("bin/gone")), QString());
    xdg.Write("notes.txt", "text");
    EXPECT_EQ(LookUpTextEditor(xdg.Path("notes.txt")), QString()) << "not a program";
    xdg.Write("config/mimeapps.list", "[Default Applications]\ntext/plain=t.desktop\n");
    xdg.App("data/applications/t.desktop", "\"" + editor.toUtf8() + "\" %F");
    // The same missing program gave an empty result above; now the text/plain association steps
    // in.
    EXPECT_EQ(LookUpTextEditor(xdg.Path("bin/gone")), editor);

    EXPECT_EQ(IgnoreCatalogue(QStringLiteral("/p/my project")), QStringLiteral("/p/my project/ignore.po"));
    const QString project = xdg.Path("my project");
    xdg.Write("my project/ignore.po", "");
    xdg.Write("my project/default.po", "");
    TRecordingIo io;
    EditIgnores(editor, project, project + QStringLiteral("/default.po"), io);
    EXPECT_TRUE(io.Lines.isEmpty());
    // Neither start is waited for: the two lines arrive when the editors have run.
    QByteArray lines;
    for (QDeadlineTimer deadline(30000); !deadline.hasExpired() && lines.count('\n') < 2; QThread::msleep(20))
        lines = QFileInfo::exists(log) ? ReadBytes(log) : QByteArray();
    // The editors may finish in either order, hence the sort. The last newline leaves an empty
    // piece, which sorts first.
    QList<QByteArray> opened = lines.split('\n');
    std::sort(opened.begin(), opened.end());
    EXPECT_EQ(opened, (QList<QByteArray>{"", "1:" + project.toUtf8() + "/default.po",
                                         "1:" + project.toUtf8() + "/ignore.po"}));
}
