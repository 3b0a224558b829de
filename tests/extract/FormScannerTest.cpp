// SPDX-License-Identifier: MIT
// The form scanner: text and binary forms, property paths, the exclusion rules and the ignore list
// as they meet form strings.
#include "EngineHarness.h"
#include "po/PoIdentifier.h"
#include "extract/FormScanner.h"
#include "extract/XGetTextTools.h"

#include <QBuffer>
#include <QFile>
#include <ostream>

// Readable failure messages.
void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace {

using testsupport::FixturePath;
using testsupport::ReadBytes;

// One entry as "msgid | #. path | #: file:line".
QStringList Describe(const std::vector<TFoundEntry>& entries) {
    QStringList out;
    // The comments keep the order they have in the entry, so a comparison with this text also
    // checks that order.
    for (const TFoundEntry& e : entries)
        out << (QStringList{e.msgid} + e.comments).join(QLatin1String(" | "));
    return out;
}

// The entries without their references: what a text form and its binary copy must share.
QStringList WithoutReferences(const std::vector<TFoundEntry>& entries) {
    QStringList out;
    for (const TFoundEntry& e : entries) {
        QStringList item{e.msgid};
        // sliced(3) needs at least three characters; it is reached only after startsWith has found
        // the prefix "#: ". For example "#: Unit1.lfm:3" is dropped while "#: tform1.caption"
        // stays.
        for (const QString& c : e.comments)
            // Identifiers (references without a line number) stay: they do not depend on the file.
            if (!c.startsWith(QLatin1String("#: ")) || IsIdentifierReference(QStringView(c).sliced(3))) item << c;
        out << item.join(QLatin1String(" | "));
    }
    return out;
}

QString ReadText(const QString& file) {
    return QString::fromUtf8(ReadBytes(file));
}

TEST(FormScannerHelpers, StreamReadlnDropsCrAndReportsAMissingLineBreak) {
    QBuffer buffer;
    // One buffer holds the edge cases: CR LF, an empty line, a lone CR inside a line, a byte above
    // 127 and a last line without a line break.
    buffer.setData(QByteArray("object A\r\n\r\n  x\ry = 'caf\xE9'\nlast"));
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    struct Step {
        bool complete;
        const char16_t* line;
    };
    // The result tells whether a line break was found, not whether there was text: "last" is
    // delivered together with false, and a further call gives false with an empty line. A loop
    // that stops on false therefore drops an unfinished last line.
    for (const Step& step : {Step{true, u"object A"}, Step{true, u""}, Step{true, u"  xy = 'caf\u00E9'"},
                             Step{false, u"last"}, Step{false, u""}}) {
        QString line;
        EXPECT_EQ(StreamReadln(&buffer, line), step.complete);
        EXPECT_EQ(line, QString::fromUtf16(step.line));
    }
    QString line;
    // A null stream must raise EExtractError; getting past the call counts as a failure.
    try {
        StreamReadln(nullptr, line);
        ADD_FAILURE() << "no stream was accepted";
    } catch (const EExtractError& e) {
        EXPECT_EQ(e.Message, QStringLiteral("StreamReadln requires the stream to be not nil"));
    }
}

TEST(FormScannerHelpers, LeadingBlanksAndPropertyPaths) {
    EXPECT_EQ(CountLeadingBlanks(QStringLiteral("    Caption = 'x'")), 4);
    EXPECT_EQ(CountLeadingBlanks(QStringLiteral("  \t  x")), 2);  // a tab ends the count
    EXPECT_EQ(CountLeadingBlanks(QString()), 0);

    // Levels without an object name are held as empty strings and skipped, so no double dots
    // appear: "Form1", "", "Panel1", "" and "Caption" join to Form1.Panel1.Caption.
    EXPECT_EQ(JoinPropertyPath({"Form1", "", "Panel1", ""}, QStringLiteral("Caption")),
              QStringLiteral("Form1.Panel1.Caption"));
    EXPECT_EQ(JoinPropertyPath({"", ""}, QStringLiteral("Caption")), QStringLiteral("Caption"));
    EXPECT_EQ(JoinPropertyPath({}, QStringLiteral("Items.Strings")), QStringLiteral("Items.Strings"));
}

// The name labels a failure, the form is the whole file, and expected uses the format of Describe,
// one string per entry.
struct ShapeCase {
    const char* name;
    const char* form;
    QStringList expected;
};

TEST(FormScanner, ShapesOfTheTextForm) {
    const ShapeCase cases[] = {
        {"nested objects have their own paths and lines",
         "object Form1: TForm1\n"
         "  Caption = 'Main window'\n"
         "  object Panel1: TPanel\n"
         "    Caption = 'Options'\n"
         "  end\n"
         "end\n",
         {"Main window | #. Form1.Caption | #: Unit1.dfm:2",
          "Options | #. Form1.Panel1.Caption | #: Unit1.dfm:4"}},
        {"a string list gives one entry per line",
         "object Form1: TForm1\n"
         "  object Memo1: TMemo\n"
         "    Lines.Strings = (\n"
         "      'First line'\n"
         "      'Second line')\n"
         "  end\n"
         "end\n",
         {"First line | #. Form1.Memo1.Lines.Strings | #: Unit1.dfm:4",
          "Second line | #. Form1.Memo1.Lines.Strings | #: Unit1.dfm:5"}},
        {"a value joined over three lines is one entry at its last line",
         "object Form1: TForm1\n"
         "  Hint = \n"
         "    'A long hint that ' +\n"
         "    'goes on and ' +\n"
         "    'ends here'\n"
         "  Caption = 'Done'\n"
         "end\n",
         {"A long hint that goes on and ends here | #. Form1.Hint | #: Unit1.dfm:5",
          "Done | #. Form1.Caption | #: Unit1.dfm:6"}},
        {"a long list item continues on deeper lines",
         "object Form1: TForm1\n"
         "  object Memo1: TMemo\n"
         "    Lines.Strings = (\n"
         "      'Short'\n"
         "      \n"
         "        'A very long line ' +\n"
         "        'of the memo')\n"
         "  end\n"
         "end\n",
         {"Short | #. Form1.Memo1.Lines.Strings | #: Unit1.dfm:4",
          "A very long line of the memo | #. Form1.Memo1.Lines.Strings | #: Unit1.dfm:7"}},
        {"collection items name only the objects in the path",
         "object Form1: TForm1\n"
         "  object Grid1: TStringGrid\n"
         "    Columns = <    \n"
         "      item\n"
         "        Title.Caption = 'Name'\n"
         "      end    \n"
         "      item\n"
         "        Title.Caption = 'File mask'\n"
         "      end>\n"
         "    Hint = 'Grid'\n"
         "  end\n"
         "end\n",
         {"Name | #. Form1.Grid1.Title.Caption | #: Unit1.dfm:5",
          "File mask | #. Form1.Grid1.Title.Caption | #: Unit1.dfm:8",
          "Grid | #. Form1.Grid1.Hint | #: Unit1.dfm:10"}},
        {"character codes are evaluated, NUL written as #0",
         "object Form1: TForm1\n"
         "  Caption = 'It'#39's '#$41'B'\n"
         "  Hint = #72#105\n"
         "  Text = 'a'#0'b'\n"
         "end\n",
         {"It's AB | #. Form1.Caption | #: Unit1.dfm:2", "Hi | #. Form1.Hint | #: Unit1.dfm:3",
          "a#0b | #. Form1.Text | #: Unit1.dfm:4"}},
        {"values that are no strings give nothing",
         "object Form1: TForm1\n"
         "  Left = 10\n"
         "  Width = 1.5\n"
         "  Align = alClient\n"
         "  Anchors = [akTop, akLeft]\n"
         "  Picture.Data = {\n"
         "    0A544269746D6170}\n"
         "  Caption = ''\n"
         "  Tag = '42'\n"
         "end\n",
         {}},
        {"inherited and inline headers, a child position",
         "inherited Frame1: TFrame1\n"
         "  inline Sub1: TSubFrame [0]\n"
         "    Caption = 'Inner'\n"
         "  end\n"
         "end\n",
         {"Inner | #. Frame1.Sub1.Caption | #: Unit1.dfm:3"}},
        {"quoted text looking like a header is still a value",
         "object Form1: TForm1\n"
         "  Caption = 'Drop an object here: TMemo'\n"
         "end\n",
         {"Drop an object here: TMemo | #. Form1.Caption | #: Unit1.dfm:2"}},
        {"CR LF line ends and empty lines count as lines",
         "object Form1: TForm1\r\n  Caption = 'One'\r\n\r\n  Hint = 'Two'\r\nend\r\n",
         {"One | #. Form1.Caption | #: Unit1.dfm:2", "Two | #. Form1.Hint | #: Unit1.dfm:4"}},
        // The name of a deeper level comes from the line before it, even an empty one.
        {"an empty line after a header hides the object's name",
         "object Form1: TForm1\n\n  Caption = 'One'\nend\n",
         {"One | #. Caption | #: Unit1.dfm:3"}},
        {"a last line without a line break is not read",
         "object Form1: TForm1\n  Caption = 'Kept'\n  Hint = 'Lost'",
         {"Kept | #. Form1.Caption | #: Unit1.dfm:2"}},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new harness for each case keeps entries and warnings of one form from showing up in
        // the next.
        EngineHarness h;
        ASSERT_TRUE(h.ScanOne(QStringLiteral("Unit1.dfm"), c.form));
        EXPECT_EQ(Describe(h.Entries()), c.expected);
        // Checked for the cases without entries as well, so that a form which failed to scan
        // cannot pass as one with no strings.
        EXPECT_EQ(h.WarningTexts(), QStringList());
    }
}

TEST(FormScanner, SameTextInTwoFormsIsOneEntryWithBothReferences) {
    EngineHarness h;
    h.Write(QStringLiteral("Unit1.dfm"), "object Form1: TForm1\n  Caption = 'Shared'\nend\n");
    h.Write(QStringLiteral("Unit2.lfm"), "object Form2: TForm2\n  Left = 1\n  Caption = 'Shared'\nend\n");
    TXGetText& x = h.NewEngine();
    // The question mark stands for one character, so this single mask takes both the .dfm and the
    // .lfm file.
    x.AddFilemask(QStringLiteral("*.?fm"));
    ASSERT_TRUE(x.Execute());
    // Each form adds its path and then its reference; they are not grouped by kind. Only the
    // Lazarus form adds an identifier, made of the form's class and the property in lower case.
    EXPECT_EQ(Describe(h.Entries()),
              QStringList{"Shared | #. Form1.Caption | #: Unit1.dfm:2 | #. Form2.Caption | #: Unit2.lfm:3 | "
                          "#: tform2.caption"});
    // The written template must keep the same order of comments as the entry in memory.
    const QString po = ReadText(h.Path(QStringLiteral("default.po")));
    EXPECT_TRUE(
        po.contains(QLatin1String("#. Form1.Caption\n#: Unit1.dfm:2\n#. Form2.Caption\n#: "
                                  "Unit2.lfm:3\n#: tform2.caption\nmsgid \"Shared\"")))
        << po.toStdString();
}

// Shared by the rule cases: a form, a panel with a button, a panel of a derived class, a list view.
constexpr char RuleForm[] =
    "object Form1: TForm1\n"
    "  Caption = 'Form caption'\n"
    "  object Panel1: TPanel\n"
    "    Caption = 'Panel caption'\n"
    "    object Button1: TButton\n"
    "      Caption = 'Button caption'\n"
    "    end\n"
    "  end\n"
    "  object PanelEx1: TPanelEx\n"
    "    Caption = 'Fancy caption'\n"
    "  end\n"
    "  object List1: TListView\n"
    "    Columns = <\n"
    "      item\n"
    "        Caption = 'Column caption'\n"
    "      end>\n"
    "    Hint = 'List hint'\n"
    "  end\n"
    "end\n";

// The rules are the text of ggexclude.cfg, and an empty text means no such file. The form defaults
// to RuleForm, so a case names a form only when it needs another one.
struct RuleCase {
    const char* rules;
    QStringList expected;
    const char* form = RuleForm;
};

TEST(FormScanner, ExclusionRulesApplyPerLine) {
    // The strings of RuleForm in file order, which is what must come out when no rule matches.
    const QStringList all{"Form caption",  "Panel caption",  "Button caption",
                          "Fancy caption", "Column caption", "List hint"};
    // A class rule for TPanel also drops "Fancy caption", because TPanelEx begins with that name,
    // but keeps the button inside the panel. An instance rule takes the objects inside as well and
    // ignores case, yet a blank after the colon makes it match nothing. For the list view's column
    // the deciding property is Columns, so a rule for TListView.Caption leaves "Column caption"
    // in.
    const RuleCase cases[] = {
        {"", all},
        // A class covers classes beginning with its name, not the controls inside.
        {"[exclude-form-class]\nTPanel\n", {"Form caption", "Button caption", "Column caption", "List hint"}},
        // With "*", the objects inside a panel go too.
        {"[exclude-form-class]\nTPanel*\n", {"Form caption", "Column caption", "List hint"}},
        {"[exclude-form-class]\ntbutton\n",
         {"Form caption", "Panel caption", "Fancy caption", "Column caption", "List hint"}},
        {"[exclude-form-instance]\nUnit1.dfm:Panel1\n",
         {"Form caption", "Fancy caption", "Column caption", "List hint"}},
        {"[exclude-form-instance]\nUnit1.dfm:PANEL1\n",
         {"Form caption", "Fancy caption", "Column caption", "List hint"}},
        {"[exclude-form-instance]\nUnit1.dfm:Form1\n", {}},
        {"[exclude-form-instance]\nUnit1.dfm: Panel1\n", all},
        {"[exclude-form-instance]\nOther.dfm:Panel1\n", all},
        // The collection's property decides for everything inside it.
        {"[exclude-form-class-property]\nTListView.Columns\n",
         {"Form caption", "Panel caption", "Button caption", "Fancy caption", "List hint"}},
        {"[exclude-form-class-property]\nTListView.Caption\n", all},
        {"[exclude-form-class-property]\nTListView.Hint\nTForm1.Caption\n",
         {"Panel caption", "Button caption", "Fancy caption", "Column caption"}},
        {"[exclude-file]\nUnit1.*\n", {}},
        {"[exclude-dir]\n.\n", {}},
        // Quoted text holding "object " and ":" changes the class of its level.
        {"[exclude-form-class]\nTMemo\n",
         {"Form caption"},
         "object Form1: TForm1\n"
         "  Caption = 'Form caption'\n"
         "  Hint = 'Drop an object here: TMemo'\n"
         "  Text = 'After the hint'\n"
         "end\n"},
        {"",
         {"Form caption", "Drop an object here: TMemo", "After the hint"},
         "object Form1: TForm1\n"
         "  Caption = 'Form caption'\n"
         "  Hint = 'Drop an object here: TMemo'\n"
         "  Text = 'After the hint'\n"
         "end\n"},
    };
    for (const RuleCase& c : cases) {
        SCOPED_TRACE(c.rules);
        EngineHarness h;
        // Gives the rule about Other.dfm a file that exists; being empty, it has no strings to
        // add.
        h.Write(QStringLiteral("Other.dfm"), "");
        // The rules have to be on disk before ScanOne starts the engine.
        if (*c.rules) h.Write(QStringLiteral("ggexclude.cfg"), c.rules);
        ASSERT_TRUE(h.ScanOne(QStringLiteral("Unit1.dfm"), c.form));
        EXPECT_EQ(h.MsgIds(), c.expected);
        EXPECT_EQ(h.WarningTexts(), QStringList());
    }
}

TEST(FormScanner, BadFormsEndTheScanOfTheirFileOnly) {
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* message;  // a part of the one warning
        int line;
    };
    // The literals are split after a length byte where the next letter is a hex digit: "\x05F"
    // would be read as one escape. The truncated form announces five characters and has two. In
    // the last case 37 bytes come before the nested lists (4 + 7 + 6 + 8 + 6 + 6), so the reported
    // offset 69 lies 32 bytes into them.
    const Case cases[] = {
        {"a code without digits",
         "object Form1: TForm1\n  Caption = 'Kept'\n  Hint = #\n  Text = 'Never'\nend\n",
         "\"#\" is not a valid character code", 3},
        {"a truncated binary form",
         QByteArray("TPF0\x06TForm1\x05"
                    "Form1\x07"
                    "Caption\x06\x05Ne"),
         "at byte offset", 0},
        {"a binary form with a resource header of another kind", QByteArray("\xFF\x0B\x00TFORM1\x00", 10),
         "at byte offset 1", 0},
        // Nothing of it is taken, not even the caption before the lists.
        {"a binary form with lists nested too deeply",
         QByteArray("TPF0\x06TForm1\x05"
                    "Form1\x07"
                    "Caption\x06\x04"
                    "Kept\x05"
                    "Items") +
             QByteArray(250, '\x01') + QByteArray(1000, '\x08') + QByteArray(252, '\0'),
         "at byte offset 69: objects, lists or collections are nested too deeply", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EngineHarness h;
        h.Write(QStringLiteral("Unit1.dfm"), c.bytes);
        // A second source after the bad form shows that the run goes on with the next file.
        h.Write(QStringLiteral("Unit2.pas"), "s := _('Next file');\n");
        TXGetText& x = h.NewEngine();
        x.AddFilemask(QStringLiteral("*.dfm"));
        x.AddFilemask(QStringLiteral("*.pas"));
        ASSERT_TRUE(x.Execute());
        QStringList expected{"Next file"};
        if (c.line > 0) expected.prepend(QStringLiteral("Kept"));
        EXPECT_EQ(h.MsgIds(), expected);
        // An ASSERT, because the checks below index the first warning.
        ASSERT_EQ(h.warnings.size(), 1u);
        EXPECT_EQ(h.warnings[0].kind, wtUnexpectedException);
        EXPECT_TRUE(h.warnings[0].msg.contains(QString::fromUtf8(c.message)))
            << h.warnings[0].msg.toStdString();
        EXPECT_EQ(h.warnings[0].file, h.Path(QStringLiteral("Unit1.dfm")));
        EXPECT_EQ(h.warnings[0].lineNumber, c.line);
    }
}

// An empty form is no error: it must give neither an entry nor a warning.
TEST(FormScanner, EmptyFileGivesNothing) {
    EngineHarness h;
    ASSERT_TRUE(h.ScanOne(QStringLiteral("Unit1.xfm"), QByteArray()));
    EXPECT_TRUE(h.Entries().empty());
    EXPECT_EQ(h.WarningTexts(), QStringList());
}

TEST(FormScanner, CancelStopsTheScanWithinTheFile) {
    QByteArray form = "object Form1: TForm1\n";
    // The number in each caption equals its line, from 2 to 299; with the header and the closing
    // end the form has 300 lines.
    for (int i = 2; i < 300; ++i) form += "  Caption = 'Text " + QByteArray::number(i) + "'\n";
    form += "end\n";
    EngineHarness h;
    h.Write(QStringLiteral("Unit1.dfm"), form);
    TXGetText& x = h.NewEngine();
    // The mask is then taken as a plain file name.
    x.NoWildcards = true;
    x.AddFilemask(QStringLiteral("Unit1.dfm"));
    QList<int> lines;
    // Calls that carry a task text are passed over; those left report lines. Canceling from inside
    // the callback is how a user interface would stop a run.
    x.OnProgress = [&](const QString& task, const QString&, int line) {
        if (!task.isEmpty()) return;
        lines << line;
        if (line == 200) x.Cancel();
    };
    EXPECT_FALSE(x.Execute());
    EXPECT_EQ(lines, (QList<int>{100, 200}));
    const QStringList ids = h.MsgIds();
    ASSERT_EQ(ids.size(), 199);
    EXPECT_EQ(ids.last(), QStringLiteral("Text 200"));
    // A canceled run writes no template, even though entries had been collected.
    EXPECT_FALSE(QFile::exists(h.Path(QStringLiteral("default.po"))));
}

// Real forms and their binary copies made by an independent converter, with and without the
// resource header; the binary file is scanned under a form file's name.
TEST(FormScanner, BinaryFormsGiveTheEntriesOfTheirTextForms) {
    // The fixed number of entries guards against both scans finding too little in the same way,
    // which the comparison alone would not notice.
    const struct {
        const char* text;
        const char* binary;
        int entries;
    } cases[] = {
        {"file_filters.lfm", "file_filters.res", 8},
        {"keymap_scheme.lfm", "keymap_scheme.tpf0", 12},
        {"explorer_categories.lfm", "explorer_categories.res", 1},
        {"lookup_demo.lfm", "lookup_demo.tpf0", 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.binary);
        EngineHarness text;
        ASSERT_TRUE(text.ScanOne(QStringLiteral("Form.lfm"),
                                 ReadBytes(FixturePath(QStringLiteral("forms/") + QLatin1String(c.text)))));
        // A separate harness, so that equal strings of the two forms are not merged into one
        // entry.
        EngineHarness binary;
        ASSERT_TRUE(
            binary.ScanOne(QStringLiteral("Binary.lfm"),
                           ReadBytes(FixturePath(QStringLiteral("forms/") + QLatin1String(c.binary)))));
        EXPECT_EQ(text.WarningTexts(), QStringList());
        EXPECT_EQ(binary.WarningTexts(), QStringList());
        EXPECT_EQ(int(text.Entries().size()), c.entries)
            << Describe(text.Entries()).join(u'\n').toStdString();
        // File names differ here and line numbers are not compared, so only texts, paths and
        // identifiers must agree.
        EXPECT_EQ(WithoutReferences(binary.Entries()), WithoutReferences(text.Entries()));
        // Each entry of the binary form must still carry exactly one reference with a line.
        for (const TFoundEntry& e : binary.Entries())
            EXPECT_TRUE(e.comments.filter(QLatin1String("#: Binary.lfm:")).size() == 1)
                << e.comments.join(u'|').toStdString();
    }
}

// Lazarus forms are UTF-8 (older ones were written in the ANSI code page); other forms carry no
// encoding and are read in the ANSI code page.
TEST(FormScanner, FormTextDecodedByTheKindOfForm) {
    const QByteArray caption = "Caption";
    // A binary Lazarus form whose one 8-bit string holds a UTF-8 sequence where its text form breaks
    // the line.
    const QByteArray longText = QByteArray(63, 'a') + "\xC3\xB1" + "b";
    // Names and strings are stored with a length byte in front, computed here for the caption and
    // the long text. The two NUL bytes at the end close the property list and the list of child
    // objects.
    const QByteArray binary = "TPF0" + QByteArray(1, 6) + "TForm1" + QByteArray(1, 5) + "Form1" +
                              QByteArray(1, char(caption.size())) + caption + QByteArray(1, 6) +
                              QByteArray(1, char(longText.size())) + longText + QByteArray(2, '\0');
    struct Case {
        const char* title;
        const char* file;
        QByteArray bytes;
        QString msgid;
    };
    // The two text forms named Unit1.lfm hold the same word in different bytes, C3 B1 and F1, and
    // both must give the same msgid. The .dfm case has the F1 byte as well, read in the ANSI code
    // page.
    const Case cases[] = {
        {"a Lazarus form in UTF-8", "Unit1.lfm", "object Form1: TForm1\n  Caption = 'es - Espa\xC3\xB1ol'\nend\n",
         QStringLiteral("es - Espa\u00F1ol")},
        {"an old Lazarus form in the ANSI code page", "Unit1.lfm",
         "object Form1: TForm1\n  Caption = 'es - Espa\xF1ol'\nend\n", QStringLiteral("es - Espa\u00F1ol")},
        {"a Delphi form", "Unit1.dfm", "object Form1: TForm1\n  Caption = 'es - Espa\xF1ol'\nend\n",
         QStringLiteral("es - Espa\u00F1ol")},
        {"a binary Lazarus form", "Unit1.lfm", binary,
         QString(63, u'a') + QStringLiteral("\u00F1b")},
    };
    for (const Case& c : cases) {
        EngineHarness h;
        // Without AllowNonAscii these texts would bring the warning about non-ASCII characters,
        // and the check for no warnings could not hold.
        ASSERT_TRUE(h.ScanOne(QLatin1String(c.file), c.bytes, [](TXGetText& x) { x.AllowNonAscii = true; }));
        EXPECT_EQ(h.MsgIds(), QStringList{c.msgid}) << c.title;
        EXPECT_EQ(h.WarningTexts(), QStringList()) << c.title;
    }
}

// The sample project keeps one Delphi form as text and as binary: same strings, same lines.
TEST(FormScanner, SampleProjectBinaryFormMatchesItsTextLineForLine) {
    const QString sample = QStringLiteral(WM_SOURCE_DIR "/examples/sample-project/");
    EngineHarness text;
    ASSERT_TRUE(
        text.ScanOne(QStringLiteral("MainForm.dfm"), ReadBytes(sample + QStringLiteral("MainForm.dfm"))));
    EngineHarness binary;
    // The binary bytes are scanned under the text form's name, so that references can be compared
    // in full, file name and line included.
    ASSERT_TRUE(binary.ScanOne(QStringLiteral("MainForm.dfm"),
                               ReadBytes(sample + QStringLiteral("MainFormBin.dfm"))));
    // Two empty results would also be equal, so the text form has to yield something first.
    EXPECT_FALSE(text.Entries().empty());
    EXPECT_EQ(Describe(binary.Entries()), Describe(text.Entries()));
}

TEST(FormScanner, IgnoreListJudgesFormStringsByTheirPaths) {
    EngineHarness h;
    // Each string but two is built to trigger one guess: a font name, a table name, a format
    // string and the name of a query parameter. The parameter is told by its neighbours in the
    // item, DataType and ParamType; the label's Name property has none and so stays text.
    h.Write(QStringLiteral("Unit1.dfm"),
            "object Form1: TForm1\n"
            "  Caption = 'Customers'\n"
            "  Font.Name = 'Tahoma'\n"
            "  object Table1: TTable\n"
            "    TableName = 'CUSTOMER'\n"
            "    DisplayFormat = 'hh:nn'\n"
            "  end\n"
            "  object Query1: TQuery\n"
            "    Params = <\n"
            "      item\n"
            "        DataType = ftInteger\n"
            "        Name = 'CustNo'\n"
            "        ParamType = ptInput\n"
            "      end>\n"
            "  end\n"
            "  object Label1: TLabel\n"
            "    Name = 'Label Caption'\n"
            "  end\n"
            "end\n");
    // The parameter-item test reads the form again through its reference, relative to the current folder.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(h.Root()));
    TXGetText& x = h.NewEngine();
    x.AddFilemask(QStringLiteral("*.dfm"));
    // With both switches on, guessed strings are added to ignore.po and kept out of the entries in
    // the same run.
    x.UpdateIgnore = true;
    x.UseIgnoreFile = true;
    // The result is kept instead of asserted at once: a failing ASSERT would leave the test before
    // the current folder is put back, and later tests would run in the wrong place.
    const bool done = x.Execute();
    QDir::setCurrent(before);
    ASSERT_TRUE(done);
    EXPECT_EQ(h.MsgIds(), (QStringList{"Customers", "Label Caption"}));
    const QString list = ReadText(h.Path(QStringLiteral("ignore.po")));
    for (const char* expected : {
             "#  Seems like a Font.Name extract\n#. Form1.Font.Name\n#: Unit1.dfm:3\nmsgid \"Tahoma\"",
             "#  Seems like a Database table name\n#. Form1.Table1.TableName\n#: Unit1.dfm:5\nmsgid "
             "\"CUSTOMER\"",
             "#  Seems like a format string\n#. Form1.Table1.DisplayFormat\n#: Unit1.dfm:6\nmsgid "
             "\"hh:nn\"",
             "#  Seems like a Database field name or index field name\n#. Form1.Query1.Name\n#: "
             "Unit1.dfm:12\nmsgid \"CustNo\"",
         })
        EXPECT_TRUE(list.contains(QString::fromUtf8(expected))) << expected << "\n" << list.toStdString();
    EXPECT_FALSE(list.contains(QLatin1String("Label Caption")));
    EXPECT_FALSE(list.contains(QLatin1String("Customers")));
}

// The identifier each string of a Lazarus form carries, as the IDE names the property: the form's
// class, the component (its own name, however deep it sits, but below a frame the frame's name
// first), collection items by index, the property as written.
TEST(FormScanner, LazarusFormStringsCarryTheIdentifierOfTheirProperty) {
    // The form mixes what shapes an identifier: a nested button, a collection, a string list, a
    // frame, and a label after the frame that must not inherit the frame's name.
    EngineHarness h;
    ASSERT_TRUE(h.ScanOne(QStringLiteral("main.lfm"),
                          "object MainForm: TMainForm\n"
                          "  Caption = 'Main'\n"
                          "  LCLVersion = '2.2.6.0'\n"
                          "  object Panel1: TPanel\n"
                          "    Caption = 'Panel'\n"
                          "    object OkBtn: TButton\n"
                          "      Caption = 'OK'\n"
                          "      Hint = \n"
                          "        'Closes' +\n"
                          "        ' the form'\n"
                          "    end\n"
                          "  end\n"
                          "  object Grid: TStringGrid\n"
                          "    Columns = <\n"
                          "      item\n"
                          "        Title.Caption = 'Name'\n"
                          "      end\n"
                          "      item\n"
                          "        Title.Caption = 'Size'\n"
                          "      end>\n"
                          "  end\n"
                          "  object List: TListBox\n"
                          "    Items.Strings = (\n"
                          "      'First'\n"
                          "      'Second'\n"
                          "    )\n"
                          "  end\n"
                          "  inline Frame1: TFrame1\n"
                          "    object Inner: TLabel\n"
                          "      Caption = 'Inner'\n"
                          "    end\n"
                          "  end\n"
                          "  object Last: TLabel\n"
                          "    Caption = 'Last'\n"
                          "  end\n"
                          "end\n"));
    QStringList found;
    for (const TFoundEntry& e : h.Entries()) {
        // Stays empty when an entry has no identifier, which is what the string list items are
        // expected to show.
        QString id;
        for (const QString& line : e.comments)
            if (line.startsWith(QLatin1String("#: ")) && IsIdentifierReference(QStringView(line).sliced(3)))
                id = line.mid(3);
        found << e.msgid + QLatin1String(" = ") + id;
    }
    // OkBtn sits inside Panel1 but is named without it, while Inner gets its frame's name in
    // front. Column indexes start at 0. The value of LCLVersion gives no entry at all.
    EXPECT_EQ(found, (QStringList{"Main = tmainform.caption", "Panel = tmainform.panel1.caption",
                                  "OK = tmainform.okbtn.caption", "Closes the form = tmainform.okbtn.hint",
                                  "Name = tmainform.grid.columns[0].title.caption",
                                  "Size = tmainform.grid.columns[1].title.caption",
                                  // A string list is not one translatable property.
                                  "First = ", "Second = ", "Inner = tmainform.frame1.inner.caption",
                                  "Last = tmainform.last.caption"}));
}

// The .dfm counterpart of the test above: path and reference are there, but no identifier line.
TEST(FormScanner, DelphiFormStringsHaveNoIdentifier) {
    EngineHarness h;
    ASSERT_TRUE(h.ScanOne(QStringLiteral("Unit1.dfm"), "object Form1: TForm1\n  Caption = 'Main'\nend\n"));
    EXPECT_EQ(Describe(h.Entries()), QStringList{"Main | #. Form1.Caption | #: Unit1.dfm:2"});
}

// Values that name a component of their form, as a button panel names its buttons, are rarely text:
// the ignore list gets them with a reason. A text used elsewhere as well stays.
TEST(FormScanner, ValuesNamingComponentsAreLikelyIgnores) {
    EngineHarness h;
    // "Later" is used as a caption before the label of that name appears, so it can be recognized
    // only with the names of the whole form at hand. "Settings" is also the name of a panel.
    h.Write(QStringLiteral("dlg.lfm"),
            "object Dlg: TDlg\n"
            "  Caption = 'Settings'\n"
            "  object ButtonPanel1: TButtonPanel\n"
            "    OKButton.Name = 'OKButton'\n"
            "    HelpButton.Name = 'HelpButton'\n"
            "    HelpButton.Caption = 'Help'\n"
            "  end\n"
            "  object Settings: TPanel\n"
            "    Caption = 'Later'\n"
            "  end\n"
            "  object Later: TLabel\n"
            "  end\n"
            "end\n");
    // A second use of "Settings", in code, is what keeps it among the texts to translate.
    h.Write(QStringLiteral("code.pas"), "begin s := _('Settings'); end.\n");
    TXGetText& x = h.NewEngine();
    x.AddFilemask(QStringLiteral("*.lfm"));
    x.AddFilemask(QStringLiteral("*.pas"));
    x.UpdateIgnore = true;
    x.UseIgnoreFile = true;
    ASSERT_TRUE(x.Execute());
    // "Help" stays because no component has that name, although it belongs to the help button.
    EXPECT_EQ(h.MsgIds(), (QStringList{"Settings", "Help"}));
    const QString list = ReadText(h.Path(QStringLiteral("ignore.po")));
    for (const char* name : {"OKButton", "HelpButton", "Later"})
        EXPECT_TRUE(list.contains(QStringLiteral("msgid \"%1\"").arg(QLatin1String(name)))) << name;
    // One reason for each listed name and no more: a count of 4 would mean that "Settings" or
    // "Help" had been judged a component name too.
    EXPECT_EQ(list.count(QLatin1String("#  Seems like a component name")), 3) << list.toStdString();
}

}  // namespace
