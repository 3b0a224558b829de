// SPDX-License-Identifier: MIT
// Merging a translation with its template: what each kind of match writes, that the result is a
// catalogue the compiler takes, and that every failure leaves the old translation as it was.
#include "RecordingIo.h"
#include "TestSupport.h"
#include "common/FileUtils.h"
#include "common/IniFile.h"
#include "common/MoFile.h"
#include "platform/ExecuteApp.h"
#include "po/PoCheck.h"
#include "po/PoParser.h"
#include "workbench/MergeCommand.h"
#include "workbench/ProjectLayout.h"

#include <gtest/gtest.h>
#include <cstdio>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

using testsupport::ReadBytes;
using testsupport::WriteBytes;

const QByteArray kOldHeader =
    "msgid \"\"\nmsgstr \"\"\n\"Language: xx\\n\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
    "\"Plural-Forms: nplurals=2; plural=(n != 1);\\n\"\n\n";
const QByteArray kPotHeader =
    "msgid \"\"\nmsgstr \"\"\n\"POT-Creation-Date: 2024-01-02 03:04+0000\\n\"\n"
    "\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";

// Lets a test skip itself, or leave out its compiler check, on a machine without the gettext
// tools.
bool HaveMsgfmt() {
    return !platform::FindConsoleTool(QStringLiteral("msgfmt"), QString()).isEmpty();
}

// The compiler's verdict on a file: empty when it takes it.
QString MsgfmtErrors(const QString& po) {
    // The compiled result goes to /dev/null because just the verdict counts. Callers ask
    // HaveMsgfmt first: the exit code says something about the file only if msgfmt has run.
    QProcess p;
    p.start(QStringLiteral("msgfmt"), {po, QStringLiteral("-o"), QStringLiteral("/dev/null")});
    p.waitForFinished();
    return p.exitCode() == 0 ? QString() : QString::fromUtf8(p.readAllStandardError());
}

// A short form of TMergeOptions, so a table row names just the options it turns on. The loop in
// Matches copies A to AutoComments and O to Obsolete.
struct Opt {
    bool A = false, O = false, similar = false, previous = false;
    // A higher measure asks for more likeness: at 5 the threshold is 0.6, at 12 it is 0.88. Rows
    // that want "Robert" to match "Roberts" set 4.
    int measure = 5;
};

// Each row is a small old translation and template; the loop puts the two headers in front, merges
// into a third file and searches the result. The checks after the row's own strings, on the header
// fields and on msgfmt, apply to every row.
TEST(MergeCatalogue, Matches) {
    struct Case {
        const char* title;
        Opt opt;
        QByteArray old, pot;
        // Substrings of the merged text. One that begins with two line breaks before msgid also
        // proves that no comment or flag line stands above that entry.
        QStringList has, lacks;
    };
    // The likeness of two texts is twice the characters they share in order, divided by their
    // total length. "Robert" and "Rupert" share R, e, r and t: 8 / 12 = 0.67, below the 0.88 of
    // measure 12. "Open the file" and "Open the file!" share 13 of 13 and 14: 26 / 27 = 0.96, so
    // that one is taken, marked fuzzy. In the tie row, "Save fileA" and "Save fileB" are equally
    // near to "Save fileC", and the context "y" decides for the second.
    const Case cases[] = {
        {"exact match keeps translation and fuzzy flag; translator comments from the translation",
         {},
         "# old note\n#: old.pas:1\n#, fuzzy\nmsgid \"Open\"\nmsgstr \"Auf\"\n",
         "#. extracted\n#: new.pas:9\nmsgid \"Open\"\nmsgstr \"\"\n",
         {"# old note\n#, fuzzy\nmsgid \"Open\"\nmsgstr \"Auf\""},
         {"#: new.pas:9", "#. extracted", "old.pas"}},
        {"automatic comments kept with A on",
         {.A = true},
         "msgid \"Open\"\nmsgstr \"Auf\"\n",
         "#. extracted\n#: new.pas:9\nmsgid \"Open\"\nmsgstr \"\"\n",
         {"#. extracted\n#: new.pas:9\nmsgid \"Open\"\nmsgstr \"Auf\""},
         {}},
        // Kept on a new entry, they would be dropped by the next merge, which finds it matched.
        {"A off: a message new to the translation, or found only similar, gets no automatic comments either",
         {.similar = true, .measure = 4},
         "msgid \"Robert\"\nmsgstr \"Robert DE\"\n",
         "#. extracted\n#: new.pas:9\nmsgid \"New\"\nmsgstr \"\"\n\n#. similar\n#: new.pas:10\nmsgid \"Roberts\"\nmsgstr \"\"\n",
         {"\n\nmsgid \"New\"\nmsgstr \"\"", "\n\n#, fuzzy\nmsgid \"Roberts\"\nmsgstr \"Robert DE\""},
         {"#.", "#:"}},
        {"A on: a new message keeps the template's automatic comments",
         {.A = true},
         "msgid \"Open\"\nmsgstr \"Auf\"\n",
         "#. extracted\n#: new.pas:9\nmsgid \"New\"\nmsgstr \"\"\n",
         {"#. extracted\n#: new.pas:9\nmsgid \"New\"\nmsgstr \"\""},
         {}},
        {"flags other than fuzzy come from the template; contexts merge by context",
         {},
         "#, fuzzy, c-format\nmsgctxt \"menu\"\nmsgid \"Open\"\nmsgstr \"Menü auf\"\n\nmsgid \"Open\"\nmsgstr \"Auf\"\n",
         "#, pascal-format\nmsgctxt \"menu\"\nmsgid \"Open\"\nmsgstr \"\"\n\nmsgid \"Open\"\nmsgstr \"\"\n",
         {"#, fuzzy, pascal-format\nmsgctxt \"menu\"\nmsgid \"Open\"\nmsgstr \"Menü auf\"",
          "\n\nmsgid \"Open\"\nmsgstr \"Auf\""},
         {"c-format"}},
        // Two previous msgids make a file that GNU's tools and ours refuse.
        {"a fuzzy entry's previous msgid is written once, though the template carries one too",
         {.A = true, .previous = true},
         "#, fuzzy\n#| msgid \"Old\"\nmsgid \"Open\"\nmsgstr \"Auf\"\n",
         "#| msgid \"Old\"\nmsgid \"Open\"\nmsgstr \"\"\n",
         {"#, fuzzy\n#| msgid \"Old\"\nmsgid \"Open\"\nmsgstr \"Auf\""},
         {"#| msgid \"Old\"\n#| msgid"}},
        {"similar msgid takes the translation fuzzy; an untranslated old entry is never used",
         {.similar = true, .measure = 4},
         "msgid \"Robert\"\nmsgstr \"Robert DE\"\n\nmsgid \"Tymczak\"\nmsgstr \"\"\n",
         "msgid \"Roberts\"\nmsgstr \"\"\n\nmsgid \"Tymczakk\"\nmsgstr \"\"\n",
         {"#, fuzzy\nmsgid \"Roberts\"\nmsgstr \"Robert DE\"", "msgid \"Tymczakk\"\nmsgstr \"\""},
         {"#| msgid"}},
        {"previous msgid of a similar match on request",
         {.similar = true, .previous = true, .measure = 4},
         "msgid \"Robert\"\nmsgstr \"Robert DE\"\n",
         "msgid \"Roberts\"\nmsgstr \"\"\n",
         {"#, fuzzy\n#| msgid \"Robert\"\nmsgid \"Roberts\"\nmsgstr \"Robert DE\""},
         {}},
        {"a similar match is never the header; a plural one gives a singular its first form",
         {.similar = true, .measure = 4},
         "msgid \"%d file\"\nmsgid_plural \"%d files\"\nmsgstr[0] \"%d Datei\"\nmsgstr[1] \"%d Dateien\"\n",
         "msgid \"0\"\nmsgstr \"\"\n\nmsgid \"%d filE\"\nmsgstr \"\"\n",
         {"msgid \"0\"\nmsgstr \"\"", "#, fuzzy\nmsgid \"%d filE\"\nmsgstr \"%d Datei\"\n"},
         {"#, fuzzy\nmsgid \"0\""}},
        {"the most similar msgid wins, not one that merely begins alike; none below the threshold",
         {.similar = true, .previous = true},
         "msgid \"Invalid BinHex character\"\nmsgstr \"B\"\n\nmsgid \"Invalid dir value specified\"\nmsgstr \"D\"\n"
         "\nmsgid \"Printing\"\nmsgstr \"P\"\n",
         "msgid \"Invalid dir value specified.\"\nmsgstr \"\"\n\nmsgid \"Print preview\"\nmsgstr \"\"\n",
         {"#| msgid \"Invalid dir value specified\"\nmsgid \"Invalid dir value specified.\"\nmsgstr \"D\"",
          "\nmsgid \"Print preview\"\nmsgstr \"\""},
         {"#| msgid \"Printing\""}},
        {"the threshold rises with the measure: 12 wants 0.88",
         {.similar = true, .measure = 12},
         "msgid \"Robert\"\nmsgstr \"Robert DE\"\n\nmsgid \"Open the file\"\nmsgstr \"Datei öffnen\"\n",
         "msgid \"Rupert\"\nmsgstr \"\"\n\nmsgid \"Open the file!\"\nmsgstr \"\"\n",
         {"msgid \"Rupert\"\nmsgstr \"\"", "#, fuzzy\nmsgid \"Open the file!\"\nmsgstr \"Datei öffnen\""},
         {}},
        {"on a tie the candidate under the same context wins, wherever it stands",
         {.similar = true},
         "msgctxt \"x\"\nmsgid \"Save fileA\"\nmsgstr \"X\"\n\nmsgctxt \"y\"\nmsgid \"Save fileB\"\nmsgstr \"Y\"\n"
         "\nmsgctxt \"x\"\nmsgid \"Load it\"\nmsgstr \"LX\"\n\nmsgctxt \"y\"\nmsgid \"Load it\"\nmsgstr \"LY\"\n",
         "msgctxt \"y\"\nmsgid \"Save fileC\"\nmsgstr \"\"\n\nmsgctxt \"y\"\nmsgid \"Load it!\"\nmsgstr \"\"\n",
         {"msgid \"Save fileC\"\nmsgstr \"Y\"", "msgid \"Load it!\"\nmsgstr \"LY\""},
         {}},
        {"a changed range needs a review",
         {.previous = true},
         "#, range: 0..10\nmsgid \"b\"\nmsgstr \"bb\"\n\n#, range: 1..5\nmsgid \"c\"\nmsgstr \"cc\"\n",
         "#, range: 0..20\nmsgid \"b\"\nmsgstr \"\"\n\n#, range: 1..5\nmsgid \"c\"\nmsgstr \"\"\n",
         {"#, fuzzy, range:", "#| msgid \"b\"\nmsgid \"b\"\nmsgstr \"bb\"", "msgid \"c\"\nmsgstr \"cc\""},
         {"#| msgid \"c\""}},
        {"O on: a msgid that left the template becomes a #~ record",
         {.O = true},
         "msgid \"Gone\"\nmsgstr \"Weg\"\n",
         "msgid \"New\"\nmsgstr \"\"\n",
         {"#~ msgid \"Gone\"\n#~ msgstr \"Weg\"\n"},
         {}},
        {"O off: old and new obsolete records disappear",
         {},
         "msgid \"Gone\"\nmsgstr \"Weg\"\n\n#~ msgid \"Older\"\n#~ msgstr \"Älter\"\n",
         "msgid \"New\"\nmsgstr \"\"\n",
         {},
         {"Gone", "Older"}},
        {"a newly obsolete plural entry is written with msgid_plural and its forms",
         {.O = true},
         "msgid \"%d file\"\nmsgid_plural \"%d files\"\nmsgstr[0] \"%d Datei\"\nmsgstr[1] \"%d Dateien\"\n",
         "msgid \"New\"\nmsgstr \"\"\n",
         {"#~ msgid \"%d file\"\n#~ msgid_plural \"%d files\"\n#~ msgstr[0] \"%d Datei\"\n#~ msgstr[1] \"%d Dateien\"\n"},
         {}},
        {"a wrapped obsolete record is kept with O on",
         {.O = true},
         "#~ msgid \"\"\n#~ \"A long text that another tool wrapped\"\n#~ msgstr \"\"\n#~ \"Ein langer Text\"\n",
         "msgid \"New\"\nmsgstr \"\"\n",
         {"#~ \"A long text that another tool wrapped\""},
         {}},
        {"a returning msgid takes its record's translation fuzzy and the record goes, even with O off",
         {.O = true},
         "# kept note\n#~ msgid \"Back\"\n#~ msgstr \"Zurück\"\n",
         "msgid \"Back\"\nmsgstr \"\"\n",
         {"# kept note\n#, fuzzy\nmsgid \"Back\"\nmsgstr \"Zurück\""},
         {"#~"}},
        {"a returning wrapped msgid is recognised",
         {},
         "#~ msgid \"\"\n#~ \"Back \"\n#~ \"again\"\n#~ msgstr \"Wieder da\"\n",
         "msgid \"Back again\"\nmsgstr \"\"\n",
         {"#, fuzzy\nmsgid \"Back again\"\nmsgstr \"Wieder da\""},
         {}},
        {"a changed plural text takes the old forms fuzzy and leaves no obsolete twin",
         {.O = true},
         "msgid \"%d file\"\nmsgid_plural \"%d files\"\nmsgstr[0] \"%d Datei\"\nmsgstr[1] \"%d Dateien\"\n",
         "msgid \"%d file\"\nmsgid_plural \"%d files found\"\nmsgstr[0] \"\"\nmsgstr[1] \"\"\n",
         {"#, fuzzy\nmsgid \"%d file\"\nmsgid_plural \"%d files found\"\nmsgstr[0] \"%d Datei\"\nmsgstr[1] \"%d Dateien\""},
         {"#~"}},
        {"singular turned plural gives every form its translation, fuzzy, and leaves no obsolete twin",
         {.O = true, .previous = true},
         "msgid \"%d file\"\nmsgstr \"%d Datei\"\n",
         "msgid \"%d file\"\nmsgid_plural \"%d files\"\nmsgstr[0] \"\"\nmsgstr[1] \"\"\n",
         {"#, fuzzy\n#| msgid \"%d file\"\nmsgid \"%d file\"\nmsgid_plural \"%d files\"\nmsgstr[0] \"%d Datei\"\n"
          "msgstr[1] \"%d Datei\""},
         {"#~"}},
        {"plural turned singular, also from an obsolete record, takes the first form fuzzy",
         {.O = true},
         "msgid \"%d file\"\nmsgid_plural \"%d files\"\nmsgstr[0] \"%d Datei\"\nmsgstr[1] \"%d Dateien\"\n\n"
         "#~ msgid \"%d dir\"\n#~ msgid_plural \"%d dirs\"\n#~ msgstr[0] \"%d Ordner\"\n#~ msgstr[1] \"%d Ordnern\"\n",
         "msgid \"%d file\"\nmsgstr \"\"\n\nmsgid \"%d dir\"\nmsgstr \"\"\n",
         {"#, fuzzy\nmsgid \"%d file\"\nmsgstr \"%d Datei\"\n", "#, fuzzy\nmsgid \"%d dir\"\nmsgstr \"%d Ordner\"\n"},
         {"#~", "Dateien"}},
        {"an untranslated plural message gets the forms of the translation's language",
         {},
         "msgid \"Other\"\nmsgstr \"Andere\"\n",
         "msgid \"%d new\"\nmsgid_plural \"%d news\"\nmsgstr[0] \"\"\nmsgstr[1] \"\"\nmsgstr[2] \"\"\n",
         {"msgid_plural \"%d news\"\nmsgstr[0] \"\"\nmsgstr[1] \"\"\n"},
         {"msgstr[2]"}},
        {"a record of a msgid the translation still has is dropped",
         {.O = true},
         "msgid \"Here\"\nmsgstr \"Hier\"\n\n#~ msgid \"Here\"\n#~ msgstr \"Alt hier\"\n",
         "msgid \"Here\"\nmsgstr \"\"\n",
         {"msgid \"Here\"\nmsgstr \"Hier\""},
         {"Alt hier"}},
        {"a record that alone holds the translation outlives its untranslated live twin",
         {.O = true},
         "msgid \"Here\"\nmsgstr \"\"\n\n#~ msgid \"Here\"\n#~ msgstr \"Hier\"\n",
         "msgid \"New\"\nmsgstr \"\"\n",
         {"#~ msgid \"Here\"\n#~ msgstr \"Hier\""},
         {"#~ msgstr \"\""}},
        {"records repeating an earlier record or an entry that becomes obsolete are written once",
         {.O = true},
         "msgid \"Gone\"\nmsgstr \"Weg\"\n\n#~ msgid \"Gone\"\n#~ msgstr \"Alt\"\n\n#~ msgid \"Old\"\n#~ msgstr \"Eins\"\n"
         "#~ msgid \"Old\"\n#~ msgstr \"Zwei\"\n",
         "msgid \"New\"\nmsgstr \"\"\n",
         {"#~ msgid \"Gone\"\n#~ msgstr \"Weg\"", "#~ msgid \"Old\"\n#~ msgstr \"Eins\""},
         {"Alt", "Zwei"}},
        {"the same msgid under another context is the first guess, taken fuzzy",
         {.similar = true},
         "msgctxt \"old.rsopen\"\nmsgid \"Open\"\nmsgstr \"Auf\"\n",
         "msgctxt \"new.rsopen\"\nmsgid \"Open\"\nmsgstr \"\"\n",
         {"#, fuzzy\nmsgctxt \"new.rsopen\"\nmsgid \"Open\"\nmsgstr \"Auf\""},
         {}},
        // A translation the Lazarus IDE wrote is keyed by identifier: a text under two names has each
        // name as its context; the suite's template has the text once, with its names as references.
        {"a translation keyed by identifier: each entry takes its own identifier's, final, none obsolete",
         {.O = true},
         "#: u.rsopen\nmsgctxt \"u.rsopen\"\nmsgid \"Open\"\nmsgstr \"\xC3\x96" "ffnen\"\n\n"
         "#: u.rsopendoor\nmsgctxt \"u.rsopendoor\"\nmsgid \"Open\"\nmsgstr \"Aufmachen\"\n\n"
         "#: u.rsclose\nmsgid \"Close\"\nmsgstr \"Schlie\xC3\x9F" "en\"\n\n"
         "#: u.rsrenamed\nmsgid \"Old text\"\nmsgstr \"Alter Text\"\n\n"
         "#: u.rsgone\nmsgid \"Gone\"\nmsgstr \"Weg\"\n",
         "#: u.pas:3\n#: u.rsopendoor\nmsgid \"Open\"\nmsgstr \"\"\n\n"
         "#: u.pas:4\n#: u.rsclose\nmsgid \"Close\"\nmsgstr \"\"\n\n"
         "#: u.pas:5\n#: u.rsrenamed\nmsgid \"New text\"\nmsgstr \"\"\n\n"
         "msgid \"Open file\"\nmsgstr \"\"\n",
         {"\nmsgid \"Open\"\nmsgstr \"Aufmachen\"", "\nmsgid \"Close\"\nmsgstr \"Schlie\u00DFen\"",
          "#, fuzzy\nmsgid \"New text\"\nmsgstr \"Alter Text\"", "#~ msgid \"Gone\"",
          // The other "Open" found no entry of its own: it stays, as an obsolete record.
          "#~ msgctxt \"u.rsopen\""},
         {"#~ msgid \"Old text\"", "#~ msgctxt \"u.rsopendoor\"", "#~ msgid \"Close\""}},
        {"a context that only names the identifier answers for its text",
         {.O = true},
         "#: u.rsopen\nmsgctxt \"U.RSOPEN\"\nmsgid \"Open\"\nmsgstr \"Auf\"\n",
         "#: u.pas:3\n#: u.rsother\nmsgid \"Open\"\nmsgstr \"\"\n",
         {"\nmsgid \"Open\"\nmsgstr \"Auf\""},
         {"#, fuzzy", "#~"}},
        {"an entry that stays fuzzy keeps its previous msgid while it is asked for",
         {.previous = true},
         "#, fuzzy\n#| msgid \"Opn\"\nmsgid \"Open\"\nmsgstr \"Auf\"\n",
         "msgid \"Open\"\nmsgstr \"\"\n",
         {"#, fuzzy\n#| msgid \"Opn\"\nmsgid \"Open\"\nmsgstr \"Auf\""},
         {}},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString old = dir.filePath(QStringLiteral("old.po")), pot = dir.filePath(QStringLiteral("t.pot")),
                      out = dir.filePath(QStringLiteral("out.po"));
        WriteBytes(old, kOldHeader + c.old);
        WriteBytes(pot, kPotHeader + c.pot);
        // Built afresh for each row, so an option turned on by one row does not carry over to the
        // next.
        TMergeOptions opt;
        opt.AutoComments = c.opt.A;
        opt.Obsolete = c.opt.O;
        opt.Similar = c.opt.similar;
        opt.Previous = c.opt.previous;
        opt.SimMeasure = c.opt.measure;
        // A fixed name makes the X-Generator line of the merged header predictable.
        opt.Generator = QStringLiteral("gen 1");
        TRecordingIo io;
        // Stops the whole test, since after a failed merge there may be no output for the
        // following lines to read.
        ASSERT_TRUE(MergeCatalogue(old, pot, out, opt, io)) << c.title;
        // The output is a third file, so the translation that was read must not change by a single
        // byte.
        EXPECT_EQ(ReadBytes(old), kOldHeader + c.old) << c.title;
        const QString text = QString::fromUtf8(ReadBytes(out));
        for (const QString& s : c.has) EXPECT_TRUE(text.contains(s)) << c.title << "\nmissing: " << s.toStdString() << "\n" << text.toStdString();
        for (const QString& s : c.lacks) EXPECT_FALSE(text.contains(s)) << c.title << "\nunwanted: " << s.toStdString() << "\n" << text.toStdString();
        // The header: the translation's, updated; the template's creation date.
        EXPECT_TRUE(text.contains(u"\"POT-Creation-Date: 2024-01-02 03:04+0000\\n\"")) << c.title;
        // No language code is set in the options here, so the "xx" must have come through from the
        // old translation's header.
        EXPECT_TRUE(text.contains(u"\"Language: xx\\n\"")) << c.title;
        EXPECT_TRUE(text.contains(u"\"X-Generator: gen 1\\n\"")) << c.title;
        // The searches above say nothing about the file as a whole; msgfmt also refuses, for
        // instance, a message defined twice. Without the tool the row still counts by its text.
        if (HaveMsgfmt()) EXPECT_EQ(MsgfmtErrors(out), QString()) << c.title << "\n" << text.toStdString();
    }
}

// A translation that cannot be parsed makes MergeCatalogue return false and report through io. A
// template with a duplicate message, in the next test, raises EPoError instead, so a caller has to
// handle both ways.
TEST(MergeCatalogue, RefusedTranslationIsReportedAndNothingWritten) {
    QTemporaryDir dir;
    const QString old = dir.filePath(QStringLiteral("old.po")), out = dir.filePath(QStringLiteral("out.po"));
    WriteBytes(old, kOldHeader + "msgid \"a\"\nbroken line\n");
    WriteBytes(dir.filePath(QStringLiteral("t.pot")), kPotHeader);
    TRecordingIo io;
    EXPECT_FALSE(MergeCatalogue(old, dir.filePath(QStringLiteral("t.pot")), out, {}, io));
    // Checked with ASSERT because the next line reads the first element, which an empty list does
    // not have.
    ASSERT_EQ(io.Errors.size(), 1);
    EXPECT_EQ(io.Errors[0], QStringLiteral("Error in line 8 of file \"%1\": keyword \"broken\" unknown").arg(old));
    EXPECT_FALSE(QFile::exists(out));
}

// Three parts share the same three paths: a template without a header, a duplicate message, and
// charsets with line ends. Each part rewrites its inputs, and the output is removed where a file
// left by an earlier part could hide a failure.
TEST(MergeCatalogue, HeaderDuplicatesCharsetLineEndsAndCounts) {
    QTemporaryDir dir;
    const QString old = dir.filePath(QStringLiteral("old.po")), pot = dir.filePath(QStringLiteral("t.pot")),
                  out = dir.filePath(QStringLiteral("out.po"));
    TMergeOptions opt;
    opt.Generator = QStringLiteral("gen 1");
    TRecordingIo io;

    // A template without a header and with a message of its own: the translation's header comes first,
    // updated; msgfmt -c takes it.
    WriteBytes(old, "# team\n" + kOldHeader + "#, fuzzy\nmsgid \"a\"\nmsgstr \"A\"\n\nmsgid \"b\"\nmsgstr \"B\"\n");
    // The first entry is a real message and not a header, so the merge has to supply the header
    // from the translation and still treat "a" as a message.
    WriteBytes(pot, "msgid \"a\"\nmsgstr \"\"\n\nmsgid \"b\"\nmsgstr \"\"\n\nmsgid \"c\"\nmsgstr \"\"\n");
    TMergeCounts n;
    ASSERT_TRUE(MergeCatalogue(old, pot, out, opt, io, &n));
    QByteArray bytes = ReadBytes(out);
    // "# team" stands above the old header, so it is that header's comment and must stay in front
    // of it.
    EXPECT_TRUE(bytes.startsWith("# team\nmsgid \"\"\nmsgstr \"\"\n")) << bytes.constData();
    EXPECT_TRUE(bytes.contains("\"X-Generator: gen 1\\n\"")) << bytes.constData();
    // The old header has no revision date, so this field must have been added by the merge.
    EXPECT_TRUE(bytes.contains("PO-Revision-Date: ")) << bytes.constData();
    if (HaveMsgfmt()) {
        // With -c msgfmt also checks the header and the format strings, which MsgfmtErrors does
        // not ask for.
        const auto r = testsupport::Run(QStringLiteral("msgfmt"), {QStringLiteral("-c"), QStringLiteral("-o"), QStringLiteral("/dev/null"), out});
        EXPECT_EQ(r.exitCode, 0) << r.err.constData();
    }
    // An exact match that carries a fuzzy flag counts as fuzzy.
    EXPECT_EQ(n.Exact, 1);
    // "a" matches exactly but has the fuzzy flag, so it counts here, and "b" is the one exact
    // match. The new, untranslated "c" is in neither count.
    EXPECT_EQ(n.Fuzzy, 1);

    // A message twice in the template is refused with its second line; nothing is written.
    QFile::remove(out);
    WriteBytes(pot, kPotHeader + "msgid \"a\"\nmsgstr \"\"\n\nmsgctxt \"c\"\nmsgid \"a\"\nmsgstr \"\"\n\nmsgid \"a\"\nmsgstr \"\"\n");
    try {
        MergeCatalogue(old, pot, out, opt, io);
        FAIL() << "merged";
    } catch (const EPoError& e) {
        EXPECT_EQ(e.Message, QStringLiteral("Error in line 13 of file \"%1\": duplicate message definition (the "
                                            "first is in line 6)")
                                 .arg(pot))
            << e.what();
    }
    // The output was removed before the call, so a file here could come only from the refused
    // merge.
    EXPECT_FALSE(QFile::exists(out));

    // The merged file takes the translation's charset and line ends; a template it cannot hold makes it
    // UTF-8, header included.
    const QByteArray latin1Header = "msgid \"\"\r\nmsgstr \"\"\r\n\"Content-Type: text/plain; charset=ISO-8859-1\\n\"\r\n\r\n";
    // The byte E4 is "ä" in ISO-8859-1 and would not be valid UTF-8 before an "s", so the file
    // reads correctly only if its header's charset is used. Its lines end in CR LF.
    WriteBytes(old, latin1Header + "msgid \"Cheese\"\r\nmsgstr \"K\xe4se\"\r\n");
    // The template is UTF-8, and its "é" also exists in ISO-8859-1, so the merged file can stay in
    // the translation's charset.
    WriteBytes(pot, kPotHeader + "msgid \"Cheese\"\nmsgstr \"\"\n\nmsgid \"caf\xc3\xa9\"\nmsgstr \"\"\n");
    ASSERT_TRUE(MergeCatalogue(old, pot, out, opt, io));
    bytes = ReadBytes(out);
    // "é" came in as the two bytes C3 A9 and must leave as the single byte E9, while "ä" keeps its
    // E4.
    EXPECT_TRUE(bytes.contains("msgid \"Cheese\"\r\nmsgstr \"K\xe4se\"\r\n\r\nmsgid \"caf\xe9\"\r\n")) << bytes.constData();
    // Taking out each CR LF pair leaves a line feed behind only where a line ended without its CR.
    // This changes bytes itself, which is read anew before its next use.
    EXPECT_FALSE(bytes.replace("\r\n", "").contains('\n'));
    QFile::remove(out);
    // The Greek alpha has no place in ISO-8859-1, so the merged file as a whole has to change to
    // UTF-8.
    WriteBytes(pot, kPotHeader + "msgid \"Cheese\"\nmsgstr \"\"\n\nmsgid \"\xce\xb1\"\nmsgstr \"\"\n");
    // Starts from empty counts, so that nothing from the first merge is taken for a result of this
    // one.
    n = TMergeCounts();
    ASSERT_TRUE(MergeCatalogue(old, pot, out, opt, io, &n));
    // WrittenAsUtf8 holds the charset that was given up, not the new one; MergeNotes builds its
    // line from it.
    EXPECT_EQ(n.WrittenAsUtf8, QStringLiteral("ISO-8859-1"));
    EXPECT_EQ(MergeNotes(n), QStringList{QStringLiteral("  written as UTF-8: the template holds characters that "
                                                        "ISO-8859-1 cannot")});
    bytes = ReadBytes(out);
    EXPECT_TRUE(bytes.contains("\"Content-Type: text/plain; charset=UTF-8\\n\"\r\n")) << bytes.constData();
    // The old text is converted along with the rest: E4 becomes C3 A4. The line ends are still the
    // translation's CR LF.
    EXPECT_TRUE(bytes.contains("msgid \"Cheese\"\r\nmsgstr \"K\xc3\xa4se\"\r\n\r\nmsgid \"\xce\xb1\"\r\n")) << bytes.constData();
    if (HaveMsgfmt()) EXPECT_EQ(MsgfmtErrors(out), QString());
}

// A translation in a layout of its own (no wrapping, odd spacing, its own header fields): what the
// merge leaves as it was stays byte for byte; nothing changed, nothing is written.
TEST(MergeCatalogue, OnlyWhatChangedIsWritten) {
    // The creation date is the template's, so the header needs no update. The foreign X-Generator
    // is there on purpose: a generator that differs from ours must not by itself count as a
    // change.
    const QByteArray header = "msgid \"\"\nmsgstr \"\"\n\"POT-Creation-Date: 2024-01-02 03:04+0000\\n\"\n"
                              "\"PO-Revision-Date: 2020-01-01 00:00+0000\\n\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
                              "\"X-Generator: other 2\\n\"\n\n";
    // Longer than a usual line of a PO file, so a writer that wraps would split it and the byte
    // comparison would fail.
    const QByteArray longText(100, 'x');
    // The extra spaces after msgstr and the second blank line are legal but unusual. They survive
    // only if the entry is passed on as read instead of being formatted again.
    const QByteArray body = "#: u.pas:1\nmsgid \"Open\"\nmsgstr   \"Auf\"\n\n\n"
                            "msgid \"" + longText + "\"\nmsgstr \"" + longText + "\"\n";
    const QByteArray pot = kPotHeader + "#: u.pas:1\nmsgid \"Open\"\nmsgstr \"\"\n\nmsgid \"" + longText + "\"\nmsgstr \"\"\n";
    QTemporaryDir dir;
    const QString T = dir.filePath(QStringLiteral("de.po")), P = dir.filePath(QStringLiteral("t.pot")),
                  out = dir.filePath(QStringLiteral("out.po"));
    TMergeOptions opt;
    // Needed for a merge without changes: with automatic comments off, the "#: u.pas:1" line would
    // be dropped and the file would differ. Translation and template have the same reference, so
    // keeping comments changes nothing.
    opt.AutoComments = true;
    opt.Generator = QStringLiteral("gen 1");
    TRecordingIo io;

    // Merged into itself with nothing to do: not written, not even touched.
    WriteBytes(T, header + body);
    WriteBytes(P, pot);
    // A day back, so that a rewrite during the test is certain to show in the modification time,
    // however coarse the file system's clock.
    const QDateTime old = QDateTime::currentDateTime().addDays(-1);
    {
        // setFileTime needs an open file. The inner block closes it before the merge, so no handle
        // of the test is still open on the translation.
        QFile f(T);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.setFileTime(old, QFileDevice::FileModificationTime);
    }
    TMergeCounts n;
    // Input and output are the same path, the way a project's translation is merged.
    ASSERT_TRUE(MergeCatalogue(T, P, T, opt, io, &n));
    EXPECT_TRUE(n.UpToDate);
    EXPECT_EQ(n.Exact, 2);
    EXPECT_EQ(ReadBytes(T), header + body);
    // Equal bytes would not be enough, since a file rewritten with the same contents would have a
    // new time.
    EXPECT_EQ(QFileInfo(T).lastModified(), old);
    // Into another file it is the translation byte for byte.
    n = TMergeCounts();
    // Here the output does not exist yet, so it has to be written although there is nothing to
    // merge; UpToDate speaks of the contents, not of whether a file was written.
    ASSERT_TRUE(MergeCatalogue(T, P, out, opt, io, &n));
    EXPECT_TRUE(n.UpToDate);
    EXPECT_EQ(ReadBytes(out), header + body);

    // A new message: it is added, the revision date and the generator change, the rest stays as read.
    WriteBytes(P, pot + "\nmsgid \"Close\"\nmsgstr \"\"\n");
    // The earlier merges set UpToDate in this variable, and the check below needs it to come from
    // this run.
    n = TMergeCounts();
    ASSERT_TRUE(MergeCatalogue(T, P, T, opt, io, &n));
    EXPECT_FALSE(n.UpToDate);
    QString text = QString::fromUtf8(ReadBytes(T));
    // The revision date is the time of the run. The pattern stops at the backslash of the \n
    // escape that ends the field, so the rest of the header stays in the comparison.
    text.replace(QRegularExpression(QStringLiteral("PO-Revision-Date: [^\\\\]*")), QStringLiteral("PO-Revision-Date: NOW"));
    // The expected text is built from the input itself: the old header with its date and generator
    // exchanged, the untouched body with its odd spacing, then the new entry. A further difference
    // anywhere fails the test.
    EXPECT_EQ(text.toStdString(),
              QString::fromUtf8(QByteArray(header).replace("2020-01-01 00:00+0000", "NOW").replace("other 2", "gen 1") +
                                body + "\nmsgid \"Close\"\nmsgstr \"\"\n")
                  .toStdString());
}

// Compares a whole merged header, so the place of each field is checked along with its value.
TEST(MergeCatalogue, EveryHeaderFieldIsKeptInItsPlace) {
    QTemporaryDir dir;
    const QString old = dir.filePath(QStringLiteral("old.po")), pot = dir.filePath(QStringLiteral("t.pot")),
                  out = dir.filePath(QStringLiteral("out.po"));
    // There is no Language, POT-Creation-Date or X-Generator here, so the merge has to find a
    // place for these. The two X- fields belong to the translation and must stay where they are.
    WriteBytes(old, "msgid \"\"\nmsgstr \"\"\n\"Project-Id-Version: p 1\\n\"\n\"Report-Msgid-Bugs-To: old@x\\n\"\n"
                    "\"PO-Revision-Date: 2020-01-01 00:00+0000\\n\"\n\"X-Poedit-Basepath: ..\\n\"\n"
                    "\"Content-Type: text/plain; charset=UTF-8\\n\"\n\"X-Custom: kept\\n\"\n\n"
                    "msgid \"a\"\nmsgstr \"A\"\n");
    // One field that both headers have with different values, one that the translation lacks, and
    // one that must not be carried over.
    WriteBytes(pot, "msgid \"\"\nmsgstr \"\"\n\"Report-Msgid-Bugs-To: new@x\\n\"\n\"POT-Creation-Date: 2024-01-02 03:04+0000\\n\"\n"
                    "\"X-Template-Only: no\\n\"\n\n"
                    "msgid \"a\"\nmsgstr \"\"\n");
    TMergeOptions opt;
    opt.Generator = QStringLiteral("gen 1");
    opt.LanguageCode = QStringLiteral("de");
    TRecordingIo io;
    ASSERT_TRUE(MergeCatalogue(old, pot, out, opt, io));
    QString text = QString::fromUtf8(ReadBytes(out));
    // The revision date is the merge's own; the rest is fixed.
    text.replace(QRegularExpression(QStringLiteral("PO-Revision-Date: [^\\\\]*")), QStringLiteral("PO-Revision-Date: NOW"));
    // The bug address and the creation date are the template's. The creation date goes in before
    // the revision date, Language after it, and X-Generator after Content-Type. X-Template-Only is
    // gone, while the translation's own fields keep their order.
    EXPECT_EQ(text.toStdString(), QStringLiteral("msgid \"\"\nmsgstr \"\"\n\"Project-Id-Version: p 1\\n\"\n\"Report-Msgid-Bugs-To: new@x\\n\"\n"
                                   "\"POT-Creation-Date: 2024-01-02 03:04+0000\\n\"\n\"PO-Revision-Date: NOW\\n\"\n"
                                   "\"Language: de\\n\"\n\"X-Poedit-Basepath: ..\\n\"\n"
                                   "\"Content-Type: text/plain; charset=UTF-8\\n\"\n\"X-Generator: gen 1\\n\"\n"
                                   "\"X-Custom: kept\\n\"\n\nmsgid \"a\"\nmsgstr \"A\"\n").toStdString());
}

// A project in a temporary folder: the template at the top and the German files below
// languages/de. GoogleTest makes a new fixture for each test, so tests do not see each other's
// files; within a test, the loops clear the language folder themselves.
class MergeProject : public ::testing::Test {
protected:
    // Writes the template but does not create the language folder, so the test for a new language
    // also covers its creation. FailuresLeaveTheOldTranslation calls this again for each case, so
    // it must stay repeatable.
    void SetUp() override {
        testsupport::IsolateEnvironment();
        // The closing slash matters, since file names are appended to langDir directly.
        langDir = dir.filePath(QStringLiteral("languages/de/"));
        T = langDir + QStringLiteral("default.po");
        WriteBytes(dir.filePath(QStringLiteral("default.po")),
                   kPotHeader + "#: u.pas:1\nmsgid \"Open\"\nmsgstr \"\"\n\nmsgid \"Close\"\nmsgstr \"\"\n");
    }
    // Builds the job for German from a number made of bits: 1 keeps automatic comments, 2 keeps
    // obsolete records, 4 makes a backup. Job(4) thus asks for a backup alone and Job(0) for none
    // of the three.
    TMergeJob Job(int options) const {
        TMergeJob job;
        job.TemplateFile = dir.filePath(QStringLiteral("default.po"));
        job.TranslationDir = langDir;
        job.Domain = QStringLiteral("default");
        job.LanguageName = QStringLiteral("German");
        job.Backup = options & 4;
        job.Options.AutoComments = options & 1;
        job.Options.Obsolete = options & 2;
        job.Options.LanguageCode = QStringLiteral("de");
        job.Options.Generator = QStringLiteral("gen 1");
        return job;
    }
    QTemporaryDir dir;
    // Set in SetUp. langDir is the German folder with a closing slash, and T is the path of the
    // translation in it.
    QString langDir, T;
};

// Follows one language through four merges: new, translated by hand, given a new message with the
// backup turned off, and finally unchanged. Each stage starts from the files the one before it
// left.
TEST_F(MergeProject, NewLanguageIsMergedCompiledAndRecorded) {
    if (!HaveMsgfmt()) GTEST_SKIP() << "msgfmt is not installed";
    TRecordingIo io;
    // The same recorder is passed for both output parameters, so its Lines and Statuses together
    // hold what the merge had to say.
    const TMergeResult r = MergeTranslation(Job(4), io, io);
    EXPECT_TRUE(r.Merged);
    EXPECT_TRUE(r.Compiled);
    // A new language begins without translations, so both messages are still open even though the
    // merge and the compile succeeded.
    EXPECT_TRUE(r.Incomplete);
    // The empty string is the line that separates one language from the next when the command
    // merges several.
    EXPECT_EQ(io.Lines, QStringList({QStringLiteral("Merging with German template"),
                                     QStringLiteral("Compiled to MO file: ") + CompiledFile(T), QString()}));
    EXPECT_EQ(io.Statuses, QStringList{QStringLiteral("The template was merged into the translation file")});
    const QString text = QString::fromUtf8(ReadBytes(T));
    EXPECT_TRUE(text.contains(u"\"Language: de\\n\"")) << text.toStdString();
    EXPECT_FALSE(text.contains(u"#: u.pas:1"));
    IniFile record(langDir + QStringLiteral("default.ini"));
    // The defaults given to ReadBool are the opposite of the expected values, here and in the next
    // line, so a key missing from the record fails the check instead of passing by luck.
    EXPECT_TRUE(record.ReadBool(QStringLiteral("ggmerge"), QStringLiteral("createbackup"), false));
    EXPECT_FALSE(record.ReadBool(QStringLiteral("ggmerge"), QStringLiteral("ObsoleteTranslations"), true));

    // Translate, merge again: nothing to merge, so nothing is written and the backup of the first merge
    // stays, but the compiled catalogue, which the translation left behind, holds the translation.
    const QByteArray firstBackup = ReadBytes(langDir + QStringLiteral("default.~po"));
    // Does what a translator would: fills in the empty msgstr of "Open" and leaves everything
    // else, so the merge itself has nothing to add.
    const QByteArray translated = QByteArray(ReadBytes(T)).replace("msgid \"Open\"\nmsgstr \"\"", "msgid \"Open\"\nmsgstr \"Öffnen\"");
    WriteBytes(T, translated);
    QFile compiled(CompiledFile(T));
    ASSERT_TRUE(compiled.open(QIODevice::ReadWrite));
    // Makes the compiled file clearly older than the translation. Written within the same moment,
    // the two could have equal times.
    compiled.setFileTime(QDateTime::currentDateTime().addSecs(-60), QFileDevice::FileModificationTime);
    compiled.close();
    // The recorder adds to its lists, so without this the status of the first merge would still be
    // in front.
    io.Statuses.clear();
    ASSERT_TRUE(MergeTranslation(Job(4), io, io).Merged);
    EXPECT_EQ(io.Statuses, QStringList{QStringLiteral("The translation is up to date")});
    EXPECT_EQ(ReadBytes(T), translated);
    // An up-to-date merge replaces nothing, so it must not exchange the backup for a copy of the
    // current file either.
    EXPECT_EQ(ReadBytes(langDir + QStringLiteral("default.~po")), firstBackup);
    TMoFile mo;
    mo.LoadFromFile(langDir + QStringLiteral("default.mo"));
    // Shows that compiling does not depend on the merge having written something: the translation
    // was up to date, yet its new text reached the compiled file.
    EXPECT_EQ(mo.Translate(QStringLiteral("Open")), QStringLiteral("Öffnen"));

    // A new message in the template, backup off: the old backup goes once the new translation is in place.
    WriteBytes(dir.filePath(QStringLiteral("default.po")),
               kPotHeader + "#: u.pas:1\nmsgid \"Open\"\nmsgstr \"\"\n\nmsgid \"Close\"\nmsgstr \"\"\n\n"
                            "#. new\n#: u.pas:3\nmsgid \"Save\"\nmsgstr \"\"\n");
    // Job(0) turns the backup off, which also removes the one left by the first merge.
    ASSERT_TRUE(MergeTranslation(Job(0), io, io).Merged);
    EXPECT_FALSE(QFile::exists(langDir + QStringLiteral("default.~po")));
    const QByteArray merged = ReadBytes(T);
    EXPECT_TRUE(QString::fromUtf8(merged).contains(u"Öffnen"));
    // The template has an extracted comment and a reference for "Save". The blank line directly
    // before the msgid shows that neither was written.
    EXPECT_TRUE(merged.contains("\n\nmsgid \"Save\"")) << merged.constData();

    // Without automatic comments the new message got none either: merged again, it is up to date.
    io.Statuses.clear();
    // Had the last merge written comments that this one drops, the file would change again with
    // each run. The status and the bytes show that it settles.
    ASSERT_TRUE(MergeTranslation(Job(0), io, io).Merged);
    EXPECT_EQ(io.Statuses, QStringList{QStringLiteral("The translation is up to date")});
    EXPECT_EQ(ReadBytes(T), merged);
}

// Each case spoils one thing in an otherwise good project and then asks for the same outcome: the
// old translation intact, no temporary file, no compiled file and the failure status.
TEST_F(MergeProject, FailuresLeaveTheOldTranslation) {
    const QByteArray old = kOldHeader + "msgid \"Open\"\nmsgstr \"Auf\"\n";
    struct Case {
        const char* title;
        // Called with the project folder once the translation is in place. It may also install a
        // hook that acts later, in the middle of the merge.
        std::function<void(const QString& root)> spoil;
        // Tells the two ways of failing apart: a template that cannot be used raises an exception,
        // while trouble in replacing the translation comes back as a result that is not Merged.
        bool raises;
        const char* reason = "";  // the end of the raised error's text, where it matters
    };
    // In the case of the other program, the hook runs just before the replacement and renames a
    // file with the same contents over the translation. Since the bytes are equal, the merge can
    // notice it only by the file being another one, and the later comparison with the old text
    // still holds. In the case after it, a directory that is not empty occupies the backup's name,
    // which Job(4) needs.
    const Case cases[] = {
        {"missing template", [](const QString& root) { QFile::remove(root + QStringLiteral("/default.po")); }, true},
        {"refused template line",
         [](const QString& root) {
             WriteBytes(root + QStringLiteral("/default.po"), kPotHeader + "msgid \"Open\"\nnonsense\n");
         },
         true},
        {"translation replaced by another program during the merge",
         [this, old](const QString& root) {
             AtomicFile::SetBeforeReplaceHook([this, old, root](const QString&) {
                 WriteBytes(root + QStringLiteral("/theirs"), old);
                 std::rename(QFile::encodeName(root + QStringLiteral("/theirs")).constData(), QFile::encodeName(T).constData());
             });
         },
         false},
        {"translation cannot be renamed over",
         [this](const QString&) { QDir().mkpath(langDir + QStringLiteral("default.~po/x")); }, false},
        // Last: the fixture could not write its template over a FIFO.
        {"template is a FIFO",
         [](const QString& root) {
             QFile::remove(root + QStringLiteral("/default.po"));
             ASSERT_EQ(QProcess::execute(QStringLiteral("mkfifo"), {root + QStringLiteral("/default.po")}), 0);
         },
         true, "/default.po is not a regular file"},
    };
    for (const Case& c : cases) {
        // Brings back the template that the case before may have deleted or damaged. Emptying the
        // language folder next also clears the directory that blocks the backup's name.
        SetUp();
        QDir(langDir).removeRecursively();
        QDir().mkpath(langDir);
        WriteBytes(T, old);
        c.spoil(dir.path());
        TRecordingIo io;
        bool raised = false;
        try {
            // Here an exception is an expected outcome, so it is caught and only noted; whether it
            // was right is decided against c.raises below.
            EXPECT_FALSE(MergeTranslation(Job(4), io, io).Merged) << c.title;
        } catch (const std::exception& e) {
            raised = true;
            EXPECT_TRUE(QString::fromUtf8(e.what()).endsWith(QLatin1String(c.reason))) << c.title << ": " << e.what();
        }
        // The hook is set on AtomicFile as a whole and not on the job, so it would go on to act in
        // the next case. The reset stands after the catch to run on both ways out.
        AtomicFile::SetBeforeReplaceHook({});
        EXPECT_EQ(raised, c.raises) << c.title;
        EXPECT_EQ(ReadBytes(T), old) << c.title;
        // Hidden files are included in the list, so a temporary file is found even if its name
        // begins with a dot.
        EXPECT_TRUE(QDir(langDir).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral(".tmp")).isEmpty())
            << c.title;
        EXPECT_EQ(io.Statuses, QStringList{QStringLiteral("Merging of template failed")}) << c.title;
        // The compile must not run after a failed merge, even though the old translation is still
        // there to be compiled.
        EXPECT_FALSE(QFile::exists(langDir + QStringLiteral("default.mo"))) << c.title;
    }
}

// A replaced file is a new one and would get default permissions, so the merge has to carry the
// mode over. Without write permission for the owner it must refuse before it changes anything.
TEST_F(MergeProject, TheTranslationKeepsItsModeAndAReadOnlyOneIsLeftAlone) {
    const QByteArray old = kOldHeader + "msgid \"Open\"\nmsgstr \"Auf\"\n";
    struct Case {
        unsigned mode;
        bool merged;
    };
    // The first two modes let the owner write and are merged; the last two do not and are refused.
    for (const Case c : {Case{0600, true}, Case{0640, true}, Case{0444, false}, Case{0400, false}}) {
        QDir(langDir).removeRecursively();
        QDir().mkpath(langDir);
        WriteBytes(T, old);
        QFile::setPermissions(T, QFileDevice::Permissions());
        // Sets the exact mode, whatever the process's umask gave the file when it was created.
        ASSERT_EQ(::chmod(QFile::encodeName(T).constData(), c.mode), 0);
        TMergeJob job = Job(4);
        // An edit step that does nothing, so the job is run with one set, which Job leaves out.
        job.Edit = [](const QString&) {};
        TRecordingIo io;
        EXPECT_EQ(MergeTranslation(job, io, io).Merged, c.merged) << c.mode;
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(T).constData(), &st), 0);
        // The mask 07777 removes the file type bits from st_mode, leaving the permissions to
        // compare with the case.
        EXPECT_EQ(st.st_mode & 07777, c.mode);
        if (c.merged) continue;
        EXPECT_EQ(io.Errors, QStringList{T + QStringLiteral(" is read-only; the merge was not written")});
        EXPECT_EQ(ReadBytes(T), old);
        // With a backup asked for, its absence shows that the refusal comes before the first file
        // is written.
        EXPECT_FALSE(QFile::exists(langDir + QStringLiteral("default.~po")));
        // A refusal ends with the same status as the other failures, besides the error that gives
        // its reason.
        EXPECT_EQ(io.Statuses, QStringList{QStringLiteral("Merging of template failed")});
    }
}

// Tells two kinds of link apart. A translation that is a link is the user's arrangement and is
// kept, while a link at a name the merge uses for its own files must be replaced by a file.
TEST_F(MergeProject, LinksPlantedAtTheMergesOwnNamesAreReplacedNotFollowed) {
    QTemporaryDir elsewhere;
    const QString real = elsewhere.filePath(QStringLiteral("de.po"));
    // The translation proper lies outside the project folder and is reached only through the link
    // at T.
    WriteBytes(real, kOldHeader + "msgid \"Open\"\nmsgstr \"Auf\"\n");
    QDir().mkpath(langDir);
    // The user's own translation is a link: it is written through and stays a link.
    ASSERT_TRUE(QFile::link(real, T));
    // Names beside the translation that belong to the merge: the backup, the merge record and
    // default.pox.
    const QStringList own = {QStringLiteral("default.~po"), QStringLiteral("default.ini"), QStringLiteral("default.pox")};
    for (const QString& name : own) {
        // Each link points to a file of its own, so a changed "victim" shows which name was
        // written through.
        WriteBytes(elsewhere.filePath(name), "victim");
        ASSERT_TRUE(QFile::link(elsewhere.filePath(name), langDir + name));
    }
    TMergeJob job = Job(4);
    job.Edit = [](const QString&) {};
    TRecordingIo io;
    ASSERT_TRUE(MergeTranslation(job, io, io).Merged) << io.Errors.join(u'\n').toStdString();
    for (const QString& name : own) EXPECT_EQ(ReadBytes(elsewhere.filePath(name)), "victim") << name.toStdString();
    EXPECT_TRUE(QFileInfo(T).isSymLink());
    // "Close" is the message the old file lacked, so finding it here proves that the merge reached
    // the file behind the link.
    EXPECT_TRUE(QString::fromUtf8(ReadBytes(real)).contains(u"msgid \"Close\""));
    EXPECT_FALSE(QFileInfo(langDir + QStringLiteral("default.~po")).isSymLink());
    // The backup holds the contents of the translation, not a copy of the link to it.
    EXPECT_EQ(ReadBytes(langDir + QStringLiteral("default.~po")), kOldHeader + "msgid \"Open\"\nmsgstr \"Auf\"\n");
    EXPECT_FALSE(QFileInfo(langDir + QStringLiteral("default.ini")).isSymLink());
    // The record was really written, and not just the link removed: the default is false, so true
    // must come from the file.
    EXPECT_TRUE(IniFile(langDir + QStringLiteral("default.ini")).ReadBool(QStringLiteral("ggmerge"), QStringLiteral("createbackup"), false));
}

}  // namespace

// Checks that an exact match loses its final state when its format specifiers do not fit the
// msgid. Each row has one message and is confirmed in three ways: by the merged text and its
// counts, by CheckFile and by msgfmt -c.
TEST(MergeCatalogue, TranslationsWhoseSpecifiersNoLongerFitBecomeFuzzy) {
    struct Case {
        const char* title;
        QByteArray old, pot;
        const char* written;  // the merged entry's flag line and msgid
        // How many translations the merge itself made fuzzy over their specifiers. One that was
        // fuzzy before does not count.
        int misfits;
    };
    // In "%d of %d" against "%d von %s" the number of arguments is right but the second has
    // another type. For plurals the header decides: form 0 is used for the number 1 alone, so
    // "eine Datei" may leave the number out, but form 1 serves the other numbers, so "Dateien"
    // without %d is a misfit. Without a format flag in the template, a % in the text is plain text
    // and nothing is checked.
    const Case cases[] = {
        {"a lost %s", "msgid \"Saved %s\"\nmsgstr \"Gespeichert\"\n",
         "#, object-pascal-format\nmsgid \"Saved %s\"\nmsgstr \"\"\n",
         "#, fuzzy, object-pascal-format\nmsgid \"Saved %s\"", 1},
        {"a translation that fits stays", "msgid \"Saved %s\"\nmsgstr \"%s gespeichert\"\n",
         "#, object-pascal-format\nmsgid \"Saved %s\"\nmsgstr \"\"\n",
         "#, object-pascal-format\nmsgid \"Saved %s\"", 0},
        {"an argument of another type", "msgid \"%d of %d\"\nmsgstr \"%d von %s\"\n",
         "#, object-pascal-format\nmsgid \"%d of %d\"\nmsgstr \"\"\n",
         "#, fuzzy, object-pascal-format\nmsgid \"%d of %d\"", 1},
        {"C strings by C's rules", "msgid \"%d files\"\nmsgstr \"%s Dateien\"\n",
         "#, c-format\nmsgid \"%d files\"\nmsgstr \"\"\n", "#, fuzzy, c-format\nmsgid \"%d files\"", 1},
        {"no flag in the template: no check", "msgid \"Saved %s\"\nmsgstr \"Gespeichert\"\n",
         "msgid \"Saved %s\"\nmsgstr \"\"\n", "msgid \"Saved %s\"\nmsgstr \"Gespeichert\"", 0},
        {"a plural form used for many numbers lost its number",
         "msgid \"one file\"\nmsgid_plural \"%d files\"\nmsgstr[0] \"eine Datei\"\nmsgstr[1] \"Dateien\"\n",
         "#, object-pascal-format\nmsgid \"one file\"\nmsgid_plural \"%d files\"\nmsgstr[0] \"\"\nmsgstr[1] "
         "\"\"\n",
         "#, fuzzy, object-pascal-format\nmsgid \"one file\"", 1},
        {"the singular form may leave the number out",
         "msgid \"one file\"\nmsgid_plural \"%d files\"\nmsgstr[0] \"eine Datei\"\nmsgstr[1] \"%d "
         "Dateien\"\n",
         "#, object-pascal-format\nmsgid \"one file\"\nmsgid_plural \"%d files\"\nmsgstr[0] \"\"\nmsgstr[1] "
         "\"\"\n",
         "#, object-pascal-format\nmsgid \"one file\"", 0},
        {"already fuzzy: not counted", "#, fuzzy\nmsgid \"Saved %s\"\nmsgstr \"Gespeichert\"\n",
         "#, object-pascal-format\nmsgid \"Saved %s\"\nmsgstr \"\"\n",
         "#, fuzzy, object-pascal-format\nmsgid \"Saved %s\"", 0},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString old = dir.filePath(QStringLiteral("old.po")),
                      pot = dir.filePath(QStringLiteral("t.pot")),
                      out = dir.filePath(QStringLiteral("out.po"));
        WriteBytes(old, kOldHeader + c.old);
        WriteBytes(pot, kPotHeader + c.pot);
        TRecordingIo io;
        TMergeCounts n;
        // Default options: no similar matches are asked for, so a fuzzy entry here comes from the
        // old flag or from the specifier check.
        ASSERT_TRUE(MergeCatalogue(old, pot, out, {}, io, &n)) << c.title;
        const QString text = QString::fromUtf8(ReadBytes(out));
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.written))) << c.title << "\n" << text.toStdString();
        EXPECT_EQ(n.FormatMisfits, c.misfits) << c.title;
        // The count line counts what was written.
        const bool fuzzy = QByteArray(c.written).contains("fuzzy");
        // With one translated message per row, exactly one of the two counts is 1. A translation
        // made fuzzy by the check must have moved out of Exact.
        EXPECT_EQ(n.Fuzzy, fuzzy ? 1 : 0) << c.title;
        EXPECT_EQ(n.Exact, fuzzy ? 0 : 1) << c.title;
        // The check passes what the merge left final.
        for (const TCheckReport& r : CheckFile(out)) EXPECT_FALSE(IsErrorCheck(r.Check)) << c.title << ReportLine(r).toStdString();
        // msgfmt -c takes the result: what no longer fits waits, fuzzy, for the translator.
        QProcess p;
        p.start(QStringLiteral("msgfmt"),
                {QStringLiteral("-c"), out, QStringLiteral("-o"), QStringLiteral("/dev/null")});
        // The exit code read next is valid only once the process has started and finished.
        ASSERT_TRUE(p.waitForFinished());
        EXPECT_EQ(p.exitCode(), 0) << c.title << "\n" << p.readAllStandardError().toStdString();
    }
}

// One message with another number of forms than the header names makes msgfmt judge every plural
// form leniently; the merge judges the file it writes the same way as the check does.
TEST(MergeCatalogue, PluralFormatsAreJudgedForTheWholeFileAsTheCheckJudgesThem) {
    QTemporaryDir dir;
    const QString old = dir.filePath(QStringLiteral("old.po")), pot = dir.filePath(QStringLiteral("t.pot")),
                  out = dir.filePath(QStringLiteral("out.po"));
    // Form 1, "Dateien", has lost its %d. Judged strictly that is a misfit, because the header
    // uses this form for every number but 1.
    const QByteArray files =
        "msgid \"one file\"\nmsgid_plural \"%d files\"\nmsgstr[0] \"eine Datei\"\nmsgstr[1] \"Dateien\"\n";
    // Three forms where the header names two. This entry has no specifiers itself; its presence
    // changes how the other one is judged.
    const QByteArray three = "\nmsgid \"a\"\nmsgid_plural \"b\"\nmsgstr[0] \"x\"\nmsgstr[1] \"y\"\nmsgstr[2] \"z\"\n";
    // The template gives both messages two forms, so the third form is found only in the old
    // translation.
    WriteBytes(pot, kPotHeader + "#, object-pascal-format\nmsgid \"one file\"\nmsgid_plural \"%d files\"\n"
                                 "msgstr[0] \"\"\nmsgstr[1] \"\"\n\nmsgid \"a\"\nmsgid_plural \"b\"\nmsgstr[0] \"\"\n"
                                 "msgstr[1] \"\"\n");
    // The first round has just the faulty plural and must mark it; the second adds the message
    // with three forms and must leave the same plural final.
    for (const bool lenient : {false, true}) {
        WriteBytes(old, kOldHeader + files + (lenient ? three : QByteArray()));
        TRecordingIo io;
        TMergeCounts n;
        ASSERT_TRUE(MergeCatalogue(old, pot, out, {}, io, &n));
        const QString text = QString::fromUtf8(ReadBytes(out));
        EXPECT_EQ(text.contains(u"#, fuzzy, object-pascal-format\nmsgid \"one file\""), !lenient) << text.toStdString();
        EXPECT_EQ(n.FormatMisfits, lenient ? 0 : 1);
        // A report about a format is labelled with the same text as the flag in the file, so the
        // flag can be compared with r.Check.
        const QString format = FormatFlag(TFormatKind::Pascal);
        // Nothing is left to complain about in either round: the misfit is fuzzy in the first and
        // judged leniently in the second.
        for (const TCheckReport& r : CheckFile(out)) EXPECT_NE(r.Check, format) << ReportLine(r).toStdString();
        // The file the merge read, under the template's flags, is judged the same by the check.
        WriteBytes(old, kOldHeader + "#, object-pascal-format\n" + files + (lenient ? three : QByteArray()));
        int errors = 0;
        // The comparison adds 1 for each report about a Pascal format and 0 for other reports.
        for (const TCheckReport& r : CheckFile(old)) errors += r.Check == format;
        // The check of the file before the merge and the merge's own count must agree: one in the
        // strict round, none in the lenient one.
        EXPECT_EQ(errors, n.FormatMisfits) << lenient;
    }
}

// Similar matches as msgmerge makes them, case by case against msgmerge itself: a text of four
// characters or more is only guessed from one sharing four characters in a row with it, a shorter
// one from a text whose length in bytes can reach the threshold, and a guess from another context
// must be above the threshold, not just at it.
TEST(MergeCatalogue, SimilarMatchesAreTheOnesMsgmergeMakes) {
    // One template message per row, with one or two old messages it may be guessed from.
    struct Case {
        const char* title;
        QByteArray old, pot;
        const char* translation;  // of the template's one message; nullptr for none
    };
    // "abcdefKLMN" and "abcdefPQRS" share 6 of 10 characters each: 12 / 20 = 0.6, exactly the
    // threshold, so the context decides. "ab" has 2 bytes and "abéé" 6, so at best 4 / 8 = 0.5 is
    // possible and it is passed over, though counted in characters 4 / 6 would do. In the last row
    // both old texts share 7 of 8 characters with "abcdefgh", but the first has just "efgh" in
    // common as a 4-gram and the second has four of them.
    const Case cases[] = {
        {"a text holding an old one whole but no 4-gram of it", "msgid \"n/a\"\nmsgstr \"n/d\"\n",
         "msgid \"n/a.\"\nmsgstr \"\"\n", nullptr},
        {"another case of one letter, nothing else shared", "msgid \"Loop\"\nmsgstr \"Boucle\"\n",
         "msgid \"loop\"\nmsgstr \"\"\n", nullptr},
        {"a longer text sharing 4-grams", "msgid \"Open the file\"\nmsgstr \"Ouvrir le fichier\"\n",
         "msgid \"Open the files\"\nmsgstr \"\"\n", "Ouvrir le fichier"},
        {"a text too short for a 4-gram, from a shorter one", "msgid \"OK\"\nmsgstr \"Gut\"\n",
         "msgid \"OK!\"\nmsgstr \"\"\n", "Gut"},
        {"a text too short for a 4-gram, from a longer one", "msgid \"abcd\"\nmsgstr \"X\"\n",
         "msgid \"abc\"\nmsgstr \"\"\n", "X"},
        {"a short text and a longer one of more bytes than can reach the threshold",
         "msgid \"ab\xC3\xA9\xC3\xA9\"\nmsgstr \"X\"\n", "msgid \"ab\"\nmsgstr \"\"\n", nullptr},
        {"just at the threshold under another context", "msgctxt \"x\"\nmsgid \"abcdefKLMN\"\nmsgstr \"X\"\n",
         "msgctxt \"y\"\nmsgid \"abcdefPQRS\"\nmsgstr \"\"\n", nullptr},
        {"just at the threshold under the same context", "msgctxt \"y\"\nmsgid \"abcdefKLMN\"\nmsgstr \"Y\"\n",
         "msgctxt \"y\"\nmsgid \"abcdefPQRS\"\nmsgstr \"\"\n", "Y"},
        {"just at the threshold from a message without context", "msgid \"abcdefKLMN\"\nmsgstr \"N\"\n",
         "msgctxt \"y\"\nmsgid \"abcdefPQRS\"\nmsgstr \"\"\n", "N"},
        {"of equals the one sharing more 4-grams, though later in the file",
         "msgid \"abcXefgh\"\nmsgstr \"1\"\n\nmsgid \"abcdefgX\"\nmsgstr \"2\"\n",
         "msgid \"abcdefgh\"\nmsgstr \"\"\n", "2"},
    };
    // Looked up once for the whole table. Without msgmerge the rows are still held to their
    // expected translation; just the comparison of the two tools falls away.
    const bool haveGnu = !platform::FindConsoleTool(QStringLiteral("msgmerge"), QString()).isEmpty();
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString old = dir.filePath(QStringLiteral("old.po")), pot = dir.filePath(QStringLiteral("t.pot")),
                      out = dir.filePath(QStringLiteral("out.po")), gnu = dir.filePath(QStringLiteral("gnu.po"));
        WriteBytes(old, kOldHeader + c.old);
        WriteBytes(pot, kPotHeader + c.pot);
        TMergeOptions opt;
        opt.Similar = true;
        // Measure 5 puts the threshold at 0.6, the value msgmerge works with. Another measure
        // would make the two tools differ for a reason this test is not about.
        opt.SimMeasure = 5;
        opt.Generator = QStringLiteral("gen 1");
        TRecordingIo io;
        ASSERT_TRUE(MergeCatalogue(old, pot, out, opt, io)) << c.title;
        // The template's message as a merge wrote it: its translation, and whether it is a guess.
        auto merged = [&c](const QString& file) -> std::pair<QString, bool> {
            TPoEntryList list;
            EXPECT_EQ(list.LoadFromFile(file), 0) << c.title;
            // Passes over the header and over comment blocks that have no message. The first entry
            // left is the template's message, because obsolete records are written after the live
            // ones.
            for (int i = 0; i < list.StoredCount(); ++i)
                if (const TPoEntry* e = list.Stored(i); !e->IsHeader() && !e->Block) return {e->MsgStr, e->Fuzzy};
            ADD_FAILURE() << c.title << ": no message in " << file.toStdString();
            // Reached only after the failure has been recorded; the empty pair just gives the
            // comparison something to work with.
            return {};
        };
        const auto ours = merged(out);
        EXPECT_EQ(ours.first, c.translation ? QString::fromUtf8(c.translation) : QString()) << c.title;
        // A translation found here must be marked fuzzy, since no row has an exact match. A
        // message left untranslated must not be.
        EXPECT_EQ(ours.second, c.translation != nullptr) << c.title;
        if (!haveGnu) continue;
        // Both tools get the same two files; -q keeps msgmerge's progress output away.
        const auto r = testsupport::Run(QStringLiteral("msgmerge"), {QStringLiteral("-q"), old, pot, QStringLiteral("-o"), gnu});
        ASSERT_EQ(r.exitCode, 0) << c.title;
        // Compares the translation and its fuzzy flag, not the files, because the two tools write
        // different headers and layouts.
        EXPECT_EQ(merged(gnu), ours) << c.title;
    }
}

// Comments that belong to no message (a note before a message with a blank line between, between
// obsolete records, at the end) are the translator's: kept where obsolete records are kept, in
// their places, so a merge with nothing to do writes nothing; dropped with the records otherwise.
TEST(MergeCatalogue, CommentBlocksWithoutAMessage) {
    // Already has the template's creation date, so a merge without other changes has no reason to
    // touch the header.
    const QByteArray header = "msgid \"\"\nmsgstr \"\"\n\"POT-Creation-Date: 2024-01-02 03:04+0000\\n\"\n"
                              "\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";
    // Has a loose comment in each of the three places: before the first message, between two
    // obsolete records and at the end. The blank lines around them are what keeps them from
    // belonging to an entry.
    const QByteArray translation = header +
                                   "# about the menu\n\nmsgid \"Open\"\nmsgstr \"Auf\"\n\nmsgid \"Close\"\nmsgstr \"Zu\"\n\n"
                                   "#~ msgid \"Gone\"\n#~ msgstr \"Weg\"\n\n# between records\n\n"
                                   "#~ msgid \"Gone too\"\n#~ msgstr \"Auch weg\"\n\n# the end\n# of the file\n";
    const QByteArray pot = kPotHeader + "msgid \"Open\"\nmsgstr \"\"\n\nmsgid \"Close\"\nmsgstr \"\"\n";
    struct Case {
        const char* title;
        bool obsolete;
        QByteArray pot;
        QByteArray written;  // nullptr: the translation as it was, not written at all
        int obsoleteCount;
    };
    // The null array in the first row stands for "nothing written". In the second row the new
    // message goes after the last live one and before the obsolete records, while the comments
    // between and after the records stay with them.
    const Case cases[] = {
        {"kept with obsolete records: nothing to do", true, pot, QByteArray(), 2},
        {"kept with obsolete records, in their places, when a message is added", true,
         pot + "\nmsgid \"New\"\nmsgstr \"\"\n",
         "# about the menu\n\nmsgid \"Open\"\nmsgstr \"Auf\"\n\nmsgid \"Close\"\nmsgstr \"Zu\"\n\nmsgid \"New\"\nmsgstr \"\"\n\n"
         "#~ msgid \"Gone\"\n#~ msgstr \"Weg\"\n\n# between records\n\n"
         "#~ msgid \"Gone too\"\n#~ msgstr \"Auch weg\"\n\n# the end\n# of the file\n",
         2},
        {"dropped with the obsolete records", false, pot,
         "msgid \"Open\"\nmsgstr \"Auf\"\n\nmsgid \"Close\"\nmsgstr \"Zu\"\n", 0},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString T = dir.filePath(QStringLiteral("de.po")), P = dir.filePath(QStringLiteral("t.pot"));
        WriteBytes(T, translation);
        WriteBytes(P, c.pot);
        // An old time lets the first case prove that the file was left alone, not rewritten with
        // the same bytes.
        const QDateTime old = QDateTime::currentDateTime().addDays(-1);
        {
            QFile f(T);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            f.setFileTime(old, QFileDevice::FileModificationTime);
        }
        TMergeOptions opt;
        opt.Obsolete = c.obsolete;
        opt.Generator = QStringLiteral("gen 1");
        TRecordingIo io;
        TMergeCounts n;
        ASSERT_TRUE(MergeCatalogue(T, P, T, opt, io, &n)) << c.title;
        // Counts records and not comment blocks: two records are kept although three loose
        // comments stand around them.
        EXPECT_EQ(n.Obsolete, c.obsoleteCount) << c.title;
        const QByteArray bytes = ReadBytes(T);
        // Asks whether the array is null, which QByteArray() is and an array made from a string
        // literal is not.
        if (c.written.isNull()) {
            EXPECT_TRUE(n.UpToDate) << c.title;
            EXPECT_EQ(bytes, translation) << c.title;
            EXPECT_EQ(QFileInfo(T).lastModified(), old) << c.title;
            continue;
        }
        EXPECT_FALSE(n.UpToDate) << c.title;
        // Only the end is compared, because a written file gets a new revision date and generator
        // in its header.
        EXPECT_TRUE(bytes.endsWith(c.written)) << c.title << "\n" << bytes.constData();
        // Merged again with nothing more to do: up to date.
        n = TMergeCounts();
        // The merge must be stable: what it has just written, comment blocks included, must read
        // back as needing no change. Otherwise each run would produce a new file.
        ASSERT_TRUE(MergeCatalogue(T, P, T, opt, io, &n)) << c.title;
        EXPECT_TRUE(n.UpToDate) << c.title;
        EXPECT_EQ(ReadBytes(T), bytes) << c.title;
    }
}
