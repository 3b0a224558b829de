// SPDX-License-Identifier: MIT
// The extraction run: the walk, the collection of strings, the templates and the ignore list.
#include "EngineHarness.h"
#include "extract/XGetTextTools.h"

#include <QFile>
#include <QRegularExpression>
#include <sys/stat.h>

namespace {

using testsupport::ReadBytes;

// Undecodable bytes turn into replacement characters here, so checks that a file stayed untouched
// compare ReadBytes instead.
QString ReadText(const QString& file) {
    return QString::fromUtf8(ReadBytes(file));
}

// The msgids of a written template as they stand in the file (escapes kept), without the header.
QStringList TemplateMsgIds(const QString& file) {
    // A small state machine over the lines: a msgid line opens an id, quoted lines extend it, and
    // the first other line closes and stores it. Quoted lines after a msgstr are passed over
    // because inMsgId is false by then.
    QStringList ids;
    QString current;
    bool inMsgId = false;
    // The split is at LF alone. With CRLF line ends the CR would stay on each line, and chopped(1)
    // would remove it instead of the closing quote.
    for (const QString& line : ReadText(file).split(QStringLiteral("\n"))) {
        if (line.startsWith(QLatin1String("msgid \""))) {
            inMsgId = true;
            // The prefix msgid, blank and opening quote is 7 characters long, so mid(7) starts at
            // the text and chopped(1) drops the closing quote: msgid "Hello" gives Hello.
            current = line.mid(7).chopped(1);
        } else if (inMsgId && line.startsWith(u'"')) {
            // A long or multi-line id starts with an empty first string and goes on in quoted
            // lines. Those are joined with nothing between them, as PO defines it: "Apple\n" and
            // "two" give Apple\ntwo, the escape still being a backslash and an n.
            current += line.mid(1).chopped(1);
        } else if (inMsgId) {
            inMsgId = false;
            // The header is the entry with the empty msgid. The test has to wait until the id is
            // closed, since a multi-line id also looks empty on its first line.
            if (!current.isEmpty()) ids << current;
        }
    }
    return ids;
}

// Masks are kept sorted ignoring case and set the outer order of the walk; the files matching one
// mask are sorted within it. That is why c.inc is read before the Pascal files, and A.PAS before
// b.pas.
TEST(Engine, WalksMasksInOrderAndMatchesIgnoringCase) {
    EngineHarness h;
    h.Write(QStringLiteral("b.pas"), "s := _('b');\n");
    h.Write(QStringLiteral("A.PAS"), "s := _('A');\n");
    h.Write(QStringLiteral("c.inc"), "s := _('c');\n");
    h.Write(QStringLiteral("notes.txt"), "s := _('not scanned');\n");
    h.Write(QStringLiteral("sub/d.pas"), "s := _('in a subfolder');\n");
    TXGetText& x = h.NewEngine();
    // Recurse is left off, so sub/d.pas matches this mask but is not visited.
    x.AddFilemask(QStringLiteral("*.pas"));
    x.AddFilemask(QStringLiteral("*.INC"));
    x.AddFilemask(QStringLiteral("*.Pas"));  // the same mask: dropped
    ASSERT_EQ(x.filemasks(), (QStringList{"*.INC", "*.pas"}));
    ASSERT_TRUE(x.Execute());
    EXPECT_EQ(h.MsgIds(), (QStringList{"c", "A", "b"}));
    // The reference keeps the spelling of the name on disk, A.PAS, although a lower-case mask
    // found it.
    EXPECT_EQ(h.Entries().at(1).comments, QStringList{"#: A.PAS:1"});
}

TEST(Engine, RecursionSkipsExcludedFoldersAndLinks) {
    EngineHarness h;
    h.Write(QStringLiteral("top.pas"), "s := _('top');\n");
    h.Write(QStringLiteral("Sub/one.pas"), "s := _('one');\n");
    h.Write(QStringLiteral("Sub/deeper/two.pas"), "s := _('two');\n");
    h.Write(QStringLiteral("Sub/backup/old.pas"), "s := _('old backup');\n");
    h.Write(QStringLiteral("backup/old.pas"), "s := _('top backup');\n");
    h.Write(QStringLiteral("my dir/three.pas"), "s := _('three');\n");
    // A link back to the project root would make an endless walk if it were followed.
    ASSERT_TRUE(QFile::link(h.Root(), h.Path(QStringLiteral("Sub/loop"))));
    TXGetText& x = h.NewEngine();
    x.Recurse = true;
    // The list is separated by commas, and quotes keep a comma inside a name from splitting it.
    // BACKUP has to exclude both backup folders, the one at the top and the one below Sub, which
    // also shows that case is ignored. A name that matches no folder does no harm.
    x.SetExcludeDirs(QStringLiteral("BACKUP, \"no such, folder\""));
    x.AddFilemask(QStringLiteral("*.pas"));
    ASSERT_TRUE(x.Execute());
    // A folder comes before its subfolders; folders sort by full name, ignoring case.
    EXPECT_EQ(h.MsgIds(), (QStringList{"top", "three", "one", "two"}));
    const auto entries = h.Entries();
    EXPECT_EQ(entries.at(1).comments, QStringList{"#: my_dir/three.pas:1"});  // blanks become "_"
    EXPECT_EQ(entries.at(3).comments, QStringList{"#: Sub/deeper/two.pas:1"});
}

// The folder part confines the mask to src without Recurse being set. The file b.pas would satisfy
// [a-c].pas by its name, but it lies in the base directory and is left out.
TEST(Engine, MaskWithAFolderPart) {
    EngineHarness h;
    h.Write(QStringLiteral("src/a.pas"), "s := _('a');\n");
    h.Write(QStringLiteral("b.pas"), "s := _('b');\n");
    TXGetText& x = h.NewEngine();
    x.AddFilemask(QStringLiteral("src/[a-c].pas"));
    ASSERT_TRUE(x.Execute());
    EXPECT_EQ(h.MsgIds(), QStringList{"a"});
}

// With NoWildcards the masks are plain file names, so a listed file is read whatever its extension
// and wherever it lies.
TEST(Engine, FileListNames) {
    EngineHarness h;
    h.Write(QStringLiteral("sub/a.pas"), "s := _('a');\n");
    h.Write(QStringLiteral("readme.txt"), "s := _('from text');\n");
    QTemporaryDir outside;
    testsupport::WriteBytes(outside.filePath(QStringLiteral("far.pas")), "s := _('far');\n");
    TXGetText& x = h.NewEngine();
    x.NoWildcards = true;
    for (const QString& name :
         {QStringLiteral("sub/a.pas"), QStringLiteral("readme.txt"), outside.filePath(QStringLiteral("far.pas"))})
        x.AddFilemask(name);
    ASSERT_TRUE(x.Execute());
    // The names were added in another order but come out sorted: the absolute path begins with
    // "/", which sorts before "readme.txt" and "sub/a.pas".
    EXPECT_EQ(h.MsgIds(), (QStringList{"far", "from text", "a"}));
    // A file outside the base directory is referenced by its full path.
    EXPECT_EQ(h.Entries().at(0).comments,
              QStringList{"#: " + outside.filePath(QStringLiteral("far.pas")) + ":1"});
    // The unknown extension costs one warning and no string, as "from text" is among the ids
    // above. The two .pas files add no warning.
    ASSERT_EQ(h.warnings.size(), 1u);
    EXPECT_EQ(h.warnings[0].kind, wtParameterError);
    EXPECT_EQ(h.warnings[0].msg,
              QStringLiteral("Unknown file extension \".TXT\": the file is read as Pascal source"));
}

// A listed file that cannot be read would take its strings out of the template: the run fails,
// naming it, and the old template stays.
TEST(Engine, AListedFileThatCannotBeReadFailsTheRun) {
    struct Case {
        const char* title;
        const char* listed;
        QString message;
    };
    const Case cases[] = {
        {"missing", "gone.pas", QStringLiteral("File not found: gone.pas")},
        {"a FIFO", "pipe.pas", QStringLiteral("pipe.pas is not a regular file")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        EngineHarness h;
        h.Write(QStringLiteral("a.pas"), "s := _('a');\n");
        h.Write(QStringLiteral("default.po"), "previous");
        // The pipe is made in both cases but listed in the second only. Opening a FIFO for reading
        // normally blocks until something writes to it, so the engine has to recognise it before
        // an ordinary read, or this test would hang.
        ASSERT_EQ(::mkfifo(QFile::encodeName(h.Path(QStringLiteral("pipe.pas"))).constData(), 0600), 0);
        TXGetText& x = h.NewEngine();
        x.NoWildcards = true;
        x.AddFilemask(QStringLiteral("a.pas"));
        x.AddFilemask(QLatin1String(c.listed));
        try {
            x.Execute();
            // Reached when Execute returns at all, be it true or false: this failure has to arrive
            // as an exception, unlike a cancelled run, which returns false.
            ADD_FAILURE() << "the run completed";
        } catch (const EExtractError& e) {
            EXPECT_STREQ(e.Kind, "FileError");
            EXPECT_EQ(e.Message, c.message);
        }
        // The readable a.pas was listed too, so there was something to write. The old content
        // shows that a partial result does not reach the template.
        EXPECT_EQ(ReadBytes(h.Path(QStringLiteral("default.po"))), "previous");
    }
}

TEST(Engine, SameStringInTwoFilesIsOneEntry) {
    EngineHarness h;
    h.Write(QStringLiteral("a.pas"), "// from a\ns := _('Shared');\n");
    h.Write(QStringLiteral("b.pas"), "\n\n// from b\ns := _('Shared');\n");
    TXGetText& x = h.NewEngine();
    x.AddFilemask(QStringLiteral("*.pas"));
    ASSERT_TRUE(x.Execute());
    ASSERT_EQ(h.Entries().size(), 1u);
    EXPECT_EQ(h.Entries()[0].comments, (QStringList{"#. from a", "#: a.pas:2", "#. from b", "#: b.pas:4"}));
    const QString written = ReadText(h.Path(QStringLiteral("default.po")));
    EXPECT_TRUE(written.contains(QLatin1String("X-Generator: Wordmill 3.3\\n\"\n")))
        << written.toStdString();
    EXPECT_TRUE(written.contains(
        QLatin1String("#. from a\n#: a.pas:2\n#. from b\n#: b.pas:4\nmsgid \"Shared\"")))
        << written.toStdString();
}

// A form kept as text and as binary yields each string twice with the same comment: written once.
TEST(Engine, FormKeptAsTextAndBinaryGivesEachCommentOnce) {
    EngineHarness h;
    const QString sample = QStringLiteral(WM_SOURCE_DIR "/examples/sample-project/");
    for (const char* name : {"MainForm.dfm", "MainFormBin.dfm"})
        h.Write(QLatin1String(name), ReadBytes(sample + QLatin1String(name)));
    TXGetText& x = h.NewEngine();
    x.AddFilemask(QStringLiteral("*.dfm"));
    ASSERT_TRUE(x.Execute());
    ASSERT_FALSE(h.Entries().empty());
    int fromBoth = 0;
    for (const TFoundEntry& e : h.Entries()) {
        // The pattern picks the extracted comments ("#. ") and leaves out the references ("#: ").
        // If removing duplicates shortens the list, a note was stored twice.
        QStringList notes = e.comments.filter(QRegularExpression(QStringLiteral("^#\\. ")));
        notes.removeDuplicates();
        EXPECT_EQ(notes.size(), e.comments.filter(QRegularExpression(QStringLiteral("^#\\. "))).size())
            << e.msgid.toStdString();
        // The dot matters in these substrings: "#: MainForm.dfm" does not match a reference to
        // MainFormBin.dfm, so an entry is counted when both files really contributed to it.
        if (e.comments.filter(QStringLiteral("#: MainFormBin.dfm")).size() &&
            e.comments.filter(QStringLiteral("#: MainForm.dfm")).size())
            ++fromBoth;
    }
    // Without strings found in both forms the loop above would pass without having tested the
    // merging of equal comments.
    EXPECT_GT(fromBoth, 0) << "the two forms share their strings";
    // Two sources with the same comment text before one string: one comment, both references.
    h.Write(QStringLiteral("a.pas"), "// shared note\ns := _('Same');\n");
    // The second file repeats the note of a.pas and then adds a new one. The repeated note is
    // dropped while its reference b.pas:2 stays, and the new note takes its place before b.pas:4.
    h.Write(QStringLiteral("b.pas"), "// shared note\ns := _('Same');\n// other note\ns := _('Same');\n");
    TXGetText& y = h.NewEngine();
    y.AddFilemask(QStringLiteral("*.pas"));
    ASSERT_TRUE(y.Execute());
    ASSERT_EQ(h.Entries().size(), 1u);
    EXPECT_EQ(h.Entries()[0].comments,
              (QStringList{"#. shared note", "#: a.pas:2", "#: b.pas:2", "#. other note", "#: b.pas:4"}));
}

// A Free Pascal unit (.pp) is a Pascal source like .pas, and the Lazarus masks include it.
TEST(Engine, FreePascalUnitsAreReadAsPascal) {
    EngineHarness h;
    // An extension the engine does not know is also read as Pascal, but with a warning. The empty
    // warning list below is therefore what proves that .pp is known; the extracted string alone
    // would not.
    ASSERT_TRUE(h.ScanOne(QStringLiteral("unit1.pp"), "resourcestring\n  rsHello = 'Hello';\n"));
    EXPECT_EQ(h.MsgIds(), QStringList{"Hello"});
    EXPECT_EQ(h.WarningTexts(), QStringList());
    TXGetText& x = h.NewEngine();
    x.AddLazarusFilemasks();
    EXPECT_TRUE(x.filemasks().contains(QStringLiteral("*.pp")));
}

// The same source is run twice, unsorted and then sorted, and the second run replaces the template
// of the first. The ids are read back from the written file because the order in the output is
// what counts here.
TEST(Engine, EntriesSharingAFirstLineAndSortedOutput) {
    EngineHarness h;
    h.Write(QStringLiteral("u.pas"),
            "s := _('zebra');\n"
            "s := _('Apple' + #10 + 'two');\n"
            "s := _('mango');\n"
            "s := _('apple' + #10 + 'one');\n");
    for (const bool sorted : {false, true}) {
        TXGetText& x = h.NewEngine();
        x.AddFilemask(QStringLiteral("u.pas"));
        x.OrderbyMsgid = sorted;
        ASSERT_TRUE(x.Execute());
        EXPECT_EQ(h.Entries().size(), 4u);
        // Sorting goes by character code: "A" (65) comes before "a" (97), so Apple\ntwo precedes
        // apple\none. A comparison ignoring case would put "one" before "two" and swap them.
        // Unsorted output keeps the order of the source.
        const QStringList expected = sorted ? QStringList{"Apple\\ntwo", "apple\\none", "mango", "zebra"}
                                            : QStringList{"zebra", "Apple\\ntwo", "mango", "apple\\none"};
        EXPECT_EQ(TemplateMsgIds(h.Path(QStringLiteral("default.po"))), expected) << sorted;
    }
}

TEST(Engine, NothingWrittenWhenCanceledDuringTheWalk) {
    EngineHarness h;
    h.Write(QStringLiteral("a.pas"), "s := _('a');\n");
    h.Write(QStringLiteral("b.pas"), "s := _('b');\n");
    h.Write(QStringLiteral("ignore.po"), "msgid \"x\"\r\nmsgstr \"\"\r\n");
    TXGetText& x = h.NewEngine();
    x.AddFilemask(QStringLiteral("*.pas"));
    // Updating the ignore list is switched on so that the cancelled run has a second file it could
    // write; both must be left alone.
    x.UpdateIgnore = true;
    QStringList read;
    // Cancel is called from the first progress report on, whatever its task, while only the
    // "Reading" reports are recorded. One recorded file means that the engine looked at the
    // request before it went on to the second.
    x.OnProgress = [&](const QString& task, const QString& file, int) {
        if (task.startsWith(QLatin1String("Reading"))) read << file;
        x.Cancel();
    };
    EXPECT_FALSE(x.Execute());
    EXPECT_EQ(read.size(), 1);
    EXPECT_FALSE(QFile::exists(h.Path(QStringLiteral("default.po"))));
    EXPECT_EQ(ReadBytes(h.Path(QStringLiteral("ignore.po"))), QByteArray("msgid \"x\"\r\nmsgstr \"\"\r\n"));
}

TEST(Engine, RefusedOverwriteKeepsTheTemplate) {
    EngineHarness h;
    h.Write(QStringLiteral("a.pas"), "s := _('new');\n");
    h.Write(QStringLiteral("default.po"), "old");
    TXGetText& x = h.NewEngine();
    x.AddFilemask(QStringLiteral("a.pas"));
    QString asked;
    x.OnOverwrite = [&](TXGetText&, const QString& file, bool& overwrite) {
        // The answer comes in preset to true, so a handler that leaves it alone lets the template
        // be replaced. Refusing takes an explicit false, after which Execute returns false and the
        // old bytes stay.
        EXPECT_TRUE(overwrite);
        asked = file;
        overwrite = false;
    };
    EXPECT_FALSE(x.Execute());
    EXPECT_EQ(asked, h.Path(QStringLiteral("default.po")));
    EXPECT_EQ(ReadBytes(h.Path(QStringLiteral("default.po"))), QByteArray("old"));
    EXPECT_EQ(h.tasks.last(), QStringLiteral("Overwrite %1 aborted").arg(asked));
}

// The engine is built directly and gets no base directory, so both the search and the output have
// to fall back to the current folder.
TEST(Engine, DefaultsToTheCurrentFolder) {
    EngineHarness h;
    h.Write(QStringLiteral("a.pas"), "s := _('here');\n");
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(h.Root()));
    TXGetText x(QStringLiteral("test"));
    x.AddFilemask(QStringLiteral("*.pas"));
    const bool ok = x.Execute();
    // The current folder belongs to the whole process. It is put back before the result is
    // asserted, because a failing ASSERT leaves the function at once and later tests would then
    // run in a temporary folder that is gone.
    QDir::setCurrent(before);
    ASSERT_TRUE(ok);
    EXPECT_EQ(TemplateMsgIds(h.Path(QStringLiteral("default.po"))), QStringList{"here"});
}

// One output file can hold one domain. Strings of the default domain go to the named file; a
// single dgettext call with another domain makes Execute return false.
TEST(Engine, OnlyTheDefaultDomainMayGoToASingleFile) {
    EngineHarness h;
    h.Write(QStringLiteral("a.pas"), "s := _('one');\n");
    TXGetText& x = h.NewEngine();
    x.AddFilemask(QStringLiteral("a.pas"));
    x.SingleOutputFilename = h.Path(QStringLiteral("single.pot"));
    ASSERT_TRUE(x.Execute());
    EXPECT_EQ(TemplateMsgIds(h.Path(QStringLiteral("single.pot"))), QStringList{"one"});

    h.Write(QStringLiteral("a.pas"), "s := dgettext('other', 'two');\n");
    TXGetText& y = h.NewEngine();
    y.AddFilemask(QStringLiteral("a.pas"));
    y.SingleOutputFilename = h.Path(QStringLiteral("single2.pot"));
    EXPECT_FALSE(y.Execute());
}

// Every template is named after a domain that may hold one; the ignore list is never replaced by one.
TEST(Engine, TemplatesOnlyForDomainsThatMayHoldThem) {
    struct Case {
        const char* title;
        QByteArray source;
        const char* defaultDomain;  // null: the engine's own
        QStringList templates;      // the PO files written beside ignore.po
        QStringList warnings;
    };
    // Domain names are compared ignoring case, and the file takes the default domain's spelling:
    // 'Default' ends up in default.po even though it is met before any _() call, and 'Forms' joins
    // forms.po. A bad name in a call loses that one string, while a bad default domain is replaced
    // by "default" and keeps its strings.
    const Case cases[] = {
        {"the default domain spelled otherwise before any _()",
         "s := dgettext('Default', 'x');\ns := _('y');\n",
         nullptr,
         {"default.po"},
         {}},
        {"a call in the domain ignore",
         "s := dgettext('IGNORE', 'x');\ns := _('y');\n",
         nullptr,
         {"default.po"},
         {"The text domain \"IGNORE\" is reserved for the ignore list: the string is left out"}},
        {"a domain with a folder part",
         "s := dgettext('../up', 'x');\ns := _('y');\n",
         nullptr,
         {"default.po"},
         {"Invalid text domain name \"../up\": the string is left out"}},
        {"the default domain named ignore",
         "s := _('x');\n",
         "Ignore",
         {"default.po"},
         {"The text domain \"Ignore\" cannot hold a template: the domain \"default\" is used instead"}},
        {"an empty default domain",
         "s := _('x');\n",
         "",
         {"default.po"},
         {"The text domain \"\" cannot hold a template: the domain \"default\" is used instead"}},
        {"another default domain", "s := _('x');\ns := dgettext('Forms', 'y');\n", "forms", {"forms.po"}, {}},
        {"a domain with dots keeps them in its file name", "s := _('x');\n", "my.app.v2", {"my.app.v2.po"}, {}},
    };
    // The CRLF line ends and the free comment are there for the byte comparison below: loading and
    // saving the list again could change them even if its entries survived.
    const QByteArray userList = "# my list\r\nmsgid \"kept\"\r\nmsgstr \"\"\r\n";
    for (const Case& c : cases) {
        EngineHarness h;
        h.Write(QStringLiteral("ignore.po"), userList);
        ASSERT_TRUE(h.ScanOne(QStringLiteral("u.pas"), c.source, [&](TXGetText& x) {
            // Null and "" differ here: null leaves the engine's own default domain in place, while
            // "" sets an empty one and so tests the fallback.
            if (c.defaultDomain) x.defaultDomain = QString::fromUtf8(c.defaultDomain);
        })) << c.title;
        QStringList written = QDir(h.Root()).entryList({QStringLiteral("*.po")}, QDir::Files, QDir::Name);
        written.removeOne(QStringLiteral("ignore.po"));
        EXPECT_EQ(written, c.templates) << c.title;
        EXPECT_EQ(h.WarningTexts(), c.warnings) << c.title;
        EXPECT_EQ(ReadBytes(h.Path(QStringLiteral("ignore.po"))), userList) << c.title;
        const QString first = c.templates.value(0);
        // A template with the right name could still hold nothing but a header, so at least one
        // string is required in it.
        EXPECT_FALSE(TemplateMsgIds(h.Path(first)).isEmpty()) << c.title;
    }
}

// "#$" announces a hexadecimal character code but has no digits, so scanning a.pas raises an
// exception. It is turned into a warning with file and line, and b.pas is still read. A listed
// file that cannot be read ends the run instead.
TEST(Engine, ExceptionInOneFileLetsTheRunGoOn) {
    EngineHarness h;
    h.Write(QStringLiteral("a.pas"), "s := _(#$);\n");
    h.Write(QStringLiteral("b.pas"), "s := _('b');\n");
    TXGetText& x = h.NewEngine();
    x.AddFilemask(QStringLiteral("*.pas"));
    ASSERT_TRUE(x.Execute());
    EXPECT_EQ(h.MsgIds(), QStringList{"b"});
    ASSERT_EQ(h.warnings.size(), 1u);
    EXPECT_EQ(h.warnings[0].msg,
              QStringLiteral("Exception ConversionError\r\n\"#$\" is not a valid character code"));
    EXPECT_EQ(h.warnings[0].lineNumber, 1);
    // Warnings carry the full path, whereas the reference comments of entries are relative to the
    // base directory.
    EXPECT_EQ(h.warnings[0].file, h.Path(QStringLiteral("a.pas")));
}

TEST(Engine, IgnoreListIsUpdatedAndApplied) {
    EngineHarness h;
    h.Write(QStringLiteral("a.pas"), "s := _('Label1') + _('Hello') + _('*.pas');\n");
    const QString ignore = h.Path(QStringLiteral("ignore.po"));
    TXGetText& x = h.NewEngine();
    x.AddFilemask(QStringLiteral("a.pas"));
    // UpdateIgnore writes the strings that do not look like text into ignore.po, and UseIgnoreFile
    // keeps listed strings out of the template. No list exists beforehand, so the template can
    // hold "Hello" alone only if the list is updated before it is applied, within one run.
    x.UpdateIgnore = true;
    x.UseIgnoreFile = true;
    ASSERT_TRUE(x.Execute());
    EXPECT_EQ(TemplateMsgIds(h.Path(QStringLiteral("default.po"))), QStringList{"Hello"});
    const QString list = ReadText(ignore);
    EXPECT_TRUE(list.contains(QLatin1String("#  Doesn't look like text\n#: a.pas:1\nmsgid \"Label1\"")))
        << list.toStdString();
    EXPECT_TRUE(list.contains(QLatin1String("#  Looks like a file extension or file mask")))
        << list.toStdString();

    // A second run refreshes the references and keeps the reasons.
    h.Write(QStringLiteral("a.pas"), "\ns := _('Label1');\n");
    TXGetText& y = h.NewEngine();
    y.AddFilemask(QStringLiteral("a.pas"));
    y.UpdateIgnore = true;
    ASSERT_TRUE(y.Execute());
    const QString again = ReadText(ignore);
    EXPECT_TRUE(again.contains(QLatin1String("#  Doesn't look like text\n#: a.pas:2\nmsgid \"Label1\"")))
        << again.toStdString();
}

TEST(Engine, BrokenIgnoreListIsNeverOverwritten) {
    EngineHarness h;
    h.Write(QStringLiteral("a.pas"), "s := _('Label1');\n");
    // The first three lines form a valid entry and its closing blank line; the fourth cannot be
    // parsed, which is the line number the warning must give. Saving what had been loaded up to
    // there would cut the user's list short.
    const QByteArray broken = "msgid \"kept\"\r\nmsgstr \"\"\r\n\r\nthis is no PO line\r\n";
    h.Write(QStringLiteral("ignore.po"), broken);
    TXGetText& x = h.NewEngine();
    x.AddFilemask(QStringLiteral("a.pas"));
    x.UpdateIgnore = true;
    // The broken list is reported as a warning, and the extraction itself still succeeds.
    ASSERT_TRUE(x.Execute());
    EXPECT_EQ(ReadBytes(h.Path(QStringLiteral("ignore.po"))), broken);
    ASSERT_FALSE(h.warnings.empty());
    EXPECT_TRUE(h.warnings[0].msg.contains(h.Path(QStringLiteral("ignore.po"))))
        << h.warnings[0].msg.toStdString();
    EXPECT_EQ(h.warnings[0].lineNumber, 4);
}

TEST(Engine, ExclusionRulesOfTheBaseDirectory) {
    EngineHarness h;
    h.Write(QStringLiteral("a.pas"), "s := _('a');\n");
    h.Write(QStringLiteral("b.pas"), "s := _('b');\n");
    h.Write(QStringLiteral("gen/c.pas"), "s := _('generated');\n");
    h.Write(QStringLiteral("ggexclude.cfg"), "[exclude-dir]\ngen\nmissing\n[exclude-file]\na.pas\n");
    TXGetText& x = h.NewEngine();
    // Recursion is needed for the folder rule to mean anything: without it gen/c.pas would be left
    // out anyway.
    x.Recurse = true;
    x.AddFilemask(QStringLiteral("*.pas"));
    ASSERT_TRUE(x.Execute());
    EXPECT_EQ(h.MsgIds(), QStringList{"b"});
    // The rules are read as the first task, since they have to be known before the walk chooses
    // its files.
    EXPECT_EQ(h.tasks.first(), QStringLiteral("Reading ") + h.Path(QStringLiteral("ggexclude.cfg")));
    ASSERT_EQ(h.warnings.size(), 1u);
    EXPECT_EQ(h.warnings[0].kind, wtExcludeFile);
    EXPECT_EQ(h.warnings[0].lineNumber, 3);
    EXPECT_EQ(h.warnings[0].file, h.Path(QStringLiteral("ggexclude.cfg")));
    EXPECT_TRUE(h.warnings[0].msg.startsWith(QLatin1String("Line 3: "))) << h.warnings[0].msg.toStdString();
}

}  // namespace

// Each kind of source adds strings with and without a format specifier to one template, which is
// then loaded again to compare the flags. The flag depends on a complete Pascal specifier, not on
// a mere percent sign.
TEST(Engine, PascalFormatStringsAreFlagged) {
    EngineHarness h;
    // The near misses matter most: "100%" ends after the sign, "%%" stands for a literal percent
    // sign, and "%5.d" has a point with no precision after it. None of them may be flagged, while
    // the indexed form "%0:d" must be.
    h.Write(QStringLiteral("u.pas"),
            "resourcestring\n"
            "  rsSaved = 'Saved %s';\n"
            "  rsPage = 'Page %0:d of %1:d';\n"
            "  rsPercent = '100%';\n"
            "  rsLiteral = 'Only 100%% sure';\n"
            "  rsBroken = 'Width %5.d';\n"
            "  rsPlain = 'Done';\n"
            "  rsKept = 'Kept %d';\n");
    h.Write(QStringLiteral("f.dfm"),
            "object F: TForm\n  Caption = 'Item %d of %d'\n  object L: TLabel\n    Caption = 'Ready'\n  "
            "end\nend\n");
    h.Write(QStringLiteral("r.rc"),
            "STRINGTABLE\nBEGIN\n  IDS_COPY, \"Copy of %s\"\n  IDS_NAME, \"Name\"\nEND\n");
    h.Write(QStringLiteral("c.c"), "#define _(s) gettext(s)\nvoid f(void) { printf(_(\"%d files\"), 3); }\n");
    // A flag the developer set in the old template stays and wins over what the scan finds.
    h.Write(QStringLiteral("default.po"),
            "msgid \"\"\nmsgstr \"\"\n\n#, no-object-pascal-format\nmsgid \"Kept %d\"\nmsgstr \"\"\n");
    TXGetText& x = h.NewEngine();
    for (const char* mask : {"*.pas", "*.dfm", "*.rc", "*.c"}) x.AddFilemask(QString::fromLatin1(mask));
    ASSERT_TRUE(x.Execute());
    TPoEntryList t;
    // Loading has to succeed before the lookups mean anything; the 0 expected here is its result
    // for a file read without error.
    ASSERT_EQ(t.LoadFromFile(h.Path(QStringLiteral("default.po"))), 0);
    const QStringList pascal{QStringLiteral("object-pascal-format")};
    const std::vector<std::pair<const char*, QStringList>> expected = {
        {"Saved %s", pascal},
        {"Page %0:d of %1:d", pascal},
        {"100%", {}},
        {"Only 100%% sure", {}},
        {"Width %5.d", {}},
        {"Done", {}},
        {"Kept %d", {QStringLiteral("no-object-pascal-format")}},
        {"Item %d of %d", pascal},
        {"Ready", {}},
        {"Copy of %s", pascal},
        {"Name", {}},
        // The C step keeps what xgettext says of C strings, and adds no Pascal flag.
        {"%d files", {QStringLiteral("c-format")}},
    };
    for (const auto& [id, flags] : expected) {
        const TPoEntry* e = t.FindEntry(QString::fromUtf8(id));
        // ASSERT rather than EXPECT, because the next line reads through the pointer and a missing
        // entry would be null.
        ASSERT_NE(e, nullptr) << id;
        // The whole list is compared, so a surplus flag fails as well: "%d files" must carry
        // c-format alone, and "Kept %d" must not gain the positive flag beside its no- form.
        EXPECT_EQ(e->Flags, flags) << id;
    }
}
