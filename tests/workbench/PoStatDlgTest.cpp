// SPDX-License-Identifier: MIT
// The statistics dialog in-process: what it shows for a file, the errors it reports, what it
// tells its caller, and where it keeps its place.
#include "TestSupport.h"
#include "common/IniFile.h"
#include "dialogs/ModalRunner.h"
#include "dialogs/MsgDialogs.h"
#include "dialogs/ShowText.h"
#include "workbench/gui/PoStatDlg.h"

#include <gtest/gtest.h>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

using testsupport::WriteBytes;

namespace {

// Drives TPoStatDialog through .po files written to a temporary directory and checks what its
// widgets hold while it runs. A TScriptedModal handler stands in for the user: it gets the running
// dialog, copies texts out of the widgets and returns the dialog's result, so the checks after
// Execute work on copies. Where errors matter, a TScriptedAnswers object collects the message
// boxes so that their type and text can be compared. Both have to exist before Execute is called.
// The test of the stored place runs no dialog at all; it depends on the dialog being destroyed
// before the settings are read back.
const QByteArray kHeader =
    "msgid \"\"\nmsgstr \"\"\n\"Project-Id-Version: demo 1.0\\n\"\n\"Language: de\\n\"\n\n";

// The prefixes t and u plus a running number keep the msgids distinct, since a duplicate would
// make the file unreadable. With one-digit numbers each msgid has 2 characters and each
// translation 1, so Entries(1, 7) adds 16 source characters and 1 translated one.
QByteArray Entries(int translated, int untranslated) {
    QByteArray text;
    for (int i = 0; i < translated; ++i) text += "msgid \"t" + QByteArray::number(i) + "\"\nmsgstr \"x\"\n\n";
    for (int i = 0; i < untranslated; ++i)
        text += "msgid \"u" + QByteArray::number(i) + "\"\nmsgstr \"\"\n\n";
    return text;
}

// What the dialog showed: every value label and the header rows.
struct Shown {
    // The order of these fields matters: Read and the case table both fill them by position.
    QString file, entries, trans, noTrans, fuzzy, chars;
    QStringList header;
    bool operator==(const Shown&) const = default;
};

Shown Read(const TPoStatDialog& d) {
    Shown s{d.laPoFile->text(),
            d.laEntries->text(),
            d.laNumTrans->text(),
            d.laNumNoTrans->text(),
            d.laNumFuzzy->text(),
            d.laNumChars->text(),
            {}};
    // Each header row is flattened to "name|value", so one list comparison covers both columns,
    // the number of rows and their order.
    for (int i = 0; i < d.lvHeader->topLevelItemCount(); ++i)
        s.header << d.lvHeader->topLevelItem(i)->text(0) + u'|' + d.lvHeader->topLevelItem(i)->text(1);
    return s;
}

// Has to stay in the namespace of Shown, where argument-dependent lookup finds it; without it
// googletest would print a failed comparison as raw bytes.
std::ostream& operator<<(std::ostream& os, const Shown& s) {
    const QStringList values{s.file, s.entries, s.trans, s.noTrans, s.fuzzy, s.chars};
    return os << (values.join(u'/') + u'/' + s.header.join(u';')).toStdString();
}

}  // namespace

TEST(PoStatDialog, ShowsEachFileAndTellsWhetherItIsIncomplete) {
    struct Case {
        const char* name;
        QByteArray text;  // null: the file does not exist
        Shown shown;      // file name left empty: the file's own name
        bool incomplete;
        QString error;  // the error box's text, "" for none
    };
    const QStringList header = {"Project-Id-Version:|demo 1.0", "Language:|de"};
    // The label is expected with a plain line feed, while StatCharsText itself yields a carriage
    // return and line feed.
    const QString chars = QStringLiteral("Template = %1\nTranslation = %2");
    const Case cases[] = {
        {"8 entries, 1 translated",
         kHeader + Entries(1, 7),
         {{}, "8", "1 (12%)", "7 (88%)", "0", chars.arg(16).arg(1), header},
         true,
         {}},
        // A fuzzy translation is not used until revised: it counts as "Needs revision" only.
        {"fuzzy with a translation",
         kHeader + Entries(3, 0) +
             "#, fuzzy\nmsgid \"f\"\nmsgstr \"g\"\n\n#~ msgid \"old\"\n#~ msgstr \"alt\"\n",
         {{}, "4", "3 (75%)", "0 (0%)", "1", chars.arg(7).arg(4), header},
         true,
         {}},
        {"all translated",
         kHeader + Entries(2, 0),
         {{}, "2", "2 (100%)", "0 (0%)", "0", chars.arg(4).arg(2), header},
         false,
         {}},
        {"only a header",
         kHeader,
         {{}, "0", "0 (0%)", "0 (0%)", "0", chars.arg(0).arg(0), header},
         false,
         {}},
        {"missing file", QByteArray(), {}, false, "File not found: %1"},
        {"malformed file",
         kHeader + "msgid \"a\"\nmsgstr \"b\"\n\nmsgid \"c\nmsgstr \"\"\n",
         {},
         false,
         "Error in line 10 of file \"%1\": end-of-line within string"},
        {"a duplicate msgid",
         kHeader + "msgid \"a\"\nmsgstr \"\"\n\nmsgid \"a\"\nmsgstr \"b\"\n",
         {},
         false,
         "Error in line 9 of file \"%1\": This list of translations cannot handle MsgId duplicates. Please "
         "remove the duplicate of \"a\"."},
    };
    QTemporaryDir dir;
    TPoStatDialog dialog;
    // One dialog for every case, in this order: a file never shows what the one before showed.
    for (const Case& c : cases) {
        const QString file = dir.filePath(QString::fromUtf8(c.name) + QStringLiteral(".po"));
        // The test is for null, not for empty: only the default-constructed QByteArray of the
        // missing file skips the write, and an empty text would still create a file.
        if (!c.text.isNull()) WriteBytes(file, c.text);
        // The path is known only once the temporary directory exists, so it is filled in here. It
        // is expected in the error cases too, where every other field stays empty.
        Shown expected = c.shown;
        expected.file = file;
        // Made anew for each case, so that the count of questions below belongs to this file
        // alone.
        TScriptedAnswers answers;
        Shown seen;
        // Runs inside Execute, while the labels still belong to this file.
        TScriptedModal modal([&](QDialog&) {
            seen = Read(dialog);
            return int(QDialog::Accepted);
        });
        EXPECT_EQ(dialog.Execute(file), c.incomplete) << c.name;
        // Holds for the error cases as well: the dialog still comes up once after a failed read,
        // and the message box is not counted as a run.
        EXPECT_EQ(modal.Runs(), 1) << c.name;
        EXPECT_EQ(seen, expected) << c.name;
        // An ASSERT, because Questions()[0] below would be out of range if the expected box never
        // came.
        ASSERT_EQ(answers.Questions().size(), c.error.isEmpty() ? 0 : 1) << c.name;
        if (!c.error.isEmpty()) {
            EXPECT_EQ(answers.Questions()[0].Type, TMsgDlgType::mtError);
            // QString::arg warns when the text has no place marker, hence the look for a percent
            // sign first.
            EXPECT_EQ(answers.Questions()[0].Text, c.error.contains(u'%') ? c.error.arg(file) : c.error)
                << c.name;
        }
    }
}

TEST(PoStatDialog, KeepsItsPlaceInTheGivenSection) {
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("Wordmill.ini"));
    // The second section is there to show that storing the place leaves foreign keys alone.
    WriteBytes(ini, "[PoStat]\nTop=40\nLeft=50\nWidth=500\nHeight=520\n[Other]\nKey=kept\n");
    {
        TPoStatDialog dialog;
        dialog.LoadFromIni(ini, QStringLiteral("PoStat"));
        EXPECT_EQ(dialog.size(), QSize(500, 520));
        // Differs from the loaded 500 by 520, so the numbers read back below can't be the ones
        // that were in the file from the start.
        dialog.resize(470, 480);
    }
    // Opened only after the block above has destroyed the dialog, so that it sees what was stored
    // by then.
    const IniFile read(ini);
    EXPECT_EQ(read.ReadInteger(QStringLiteral("PoStat"), QStringLiteral("Width"), 0), 470);
    EXPECT_EQ(read.ReadInteger(QStringLiteral("PoStat"), QStringLiteral("Height"), 0), 480);
    EXPECT_EQ(read.ReadString(QStringLiteral("Other"), QStringLiteral("Key"), QString()),
              QStringLiteral("kept"));
    // A run in which the dialog was never opened keeps the place it had, and a first run gives
    // it none: it must not come back in the screen's corner.
    EXPECT_EQ(read.ReadInteger(QStringLiteral("PoStat"), QStringLiteral("Top"), 0), 40);
    EXPECT_EQ(read.ReadInteger(QStringLiteral("PoStat"), QStringLiteral("Left"), 0), 50);
    // This file is never written by the test, so the dialog finds no place to load.
    const QString fresh = dir.filePath(QStringLiteral("fresh.ini"));
    {
        TPoStatDialog dialog;
        dialog.LoadFromIni(fresh, QStringLiteral("PoStat"));
    }
    EXPECT_FALSE(IniFile(fresh).ValueExists(QStringLiteral("PoStat"), QStringLiteral("Top")));
}

TEST(PoStatDialog, CountsTheChecksAndShowsTheirReports) {
    QTemporaryDir dir;
    const QString faulty = dir.filePath(QStringLiteral("faulty.po")), clean = dir.filePath(QStringLiteral("clean.po"));
    WriteBytes(faulty, kHeader + "#, object-pascal-format\nmsgid \"Saved %s\"\nmsgstr \"Gespeichert\"\n\n"
                                 "msgid \"Save as:\"\nmsgstr \"Speichern unter\"\n");
    WriteBytes(clean, kHeader + Entries(2, 0));
    TPoStatDialog dialog;
    QString checks, viewed;
    bool enabled = false;
    // Serves two dialogs. Clicking the reports button opens the text viewer while the outer call
    // is still active, so this handler is entered a second time with the viewer and fills viewed
    // before the first call returns. The comparison of addresses tells the two apart.
    TScriptedModal modal([&](QDialog& shown) {
        if (&shown == &dialog) {
            checks = dialog.laChecks->text();
            enabled = dialog.btReports->isEnabled();
            if (enabled) dialog.btReports->click();
        } else if (auto* viewer = qobject_cast<TShowtextDialog*>(&shown)) {
            viewed = viewer->Memo->toPlainText();
        }
        return int(QDialog::Accepted);
    });
    dialog.Execute(faulty);
    EXPECT_EQ(checks, QStringLiteral("1 error, 1 warning"));
    EXPECT_TRUE(enabled);
    EXPECT_EQ(viewed.toStdString(), (faulty + QStringLiteral(":8: error: a format specification for argument 0 doesn't exist in "
                                              "'msgstr' [object-pascal-format]\n") +
                          faulty + QStringLiteral(":11: warning: the msgid ends with \":\", the translation does "
                                                  "not [punctuation]\n")).toStdString());
    // The next file shows its own counts, and no reports to open.
    viewed.clear();
    // Reuses the dialog that has just shown two findings; counts or an enabled button left over
    // from the faulty file would show here.
    dialog.Execute(clean);
    EXPECT_EQ(checks, QStringLiteral("0 errors, 0 warnings"));
    EXPECT_FALSE(enabled);
    EXPECT_TRUE(viewed.isEmpty());
}
