// SPDX-License-Identifier: MIT
// The Pascal scanner on small units: which strings come out, with which comments and warnings.
#include "EngineHarness.h"
#include "po/PoIdentifier.h"

namespace {

// Stands between the singular and the plural of a plural call, which make up one msgid:
// ngettext('one', 'many', n) is expected as "one", a zero character, "many". It is a QChar because
// a plain C string converted to QString would end at the zero.
const QChar nul(0);

// One row of the table. Rows are brace-initialized by position, so the order of the fields is part
// of their meaning.
struct ScanCase {
    const char* title;
    QByteArray source;
    // Compared as a whole list, so a missing, extra or misplaced string fails the row. A text
    // found twice is listed once, at the place of its first find.
    QStringList msgids;    // of the default domain, in order
    // An empty list is a claim too: the row fails if the scan warns about anything.
    QStringList warnings;  // messages, in order
};

class PascalScan : public ::testing::TestWithParam<ScanCase> {};

TEST_P(PascalScan, FindsTheStringsOfTheUnit) {
    const ScanCase& c = GetParam();
    // A new harness per row, so that strings and warnings of one row cannot show up in the next.
    EngineHarness h;
    // Stops the row here if the scan itself fails, since the two comparisons would then say
    // nothing about the strings.
    ASSERT_TRUE(h.ScanOne(QStringLiteral("unit1.pas"), c.source));
    EXPECT_EQ(h.MsgIds(), c.msgids) << c.title;
    EXPECT_EQ(h.WarningTexts(), c.warnings) << c.title;
}

// Thousands of calls on one line, with quotes, codes and underscores to step over between them.
ScanCase ManyCallsOnOneLine() {
    ScanCase c{"thousands of calls on one line", "begin ", {}, {}};
    for (int i = 0; i < 3000; ++i) {
        // Round 0 adds a_0 := _('it''s _0') + _(#95'x'); which yields "it's _0" and "_x". Only two
        // of its underscores are calls: the others are part of a variable name and of a literal,
        // and #95 is an underscore written as a character code.
        c.source += "a_" + QByteArray::number(i) + " := _('it''s _" + QByteArray::number(i) + "') + _(#95'x'); ";
        c.msgids << QStringLiteral("it's _%1").arg(i);
    }
    // The text "_x" occurs in each round but makes a single entry, placed where it was first
    // found: right after "it's _0", hence index 1. The insertion comes after the loop, when the
    // list already has its first element. That makes 3001 expected strings.
    c.msgids.insert(1, QStringLiteral("_x"));
    c.source += "\nend.\n";
    return c;
}

// Some rows turn on small details. In 'A'#66#$43 the codes 66 and hex 43 (67) are B and C, giving
// "ABC". After (*) the comment is already closed, so the call behind it counts and the later *)
// closes nothing. A text is dropped as an integer only if the number written back gives the same
// text: '42' and '-5' go, while '042' would come back as 42 and '-0' as 0, so both stay.
const ScanCase scanCases[] = {
    ManyCallsOnOneLine(),
    {"a routine keyword inside a later literal",
     "s := _('a'); t := 'procedure'; u := _('b');\n",
     {"a", "b"},
     {}},
    {"a routine keyword later on the line hides its calls", "s := _('a'); DoFunction;\n", {}, {}},
    {"call of _ in code", "begin\n  s := _('Hello');\nend.\n", {"Hello"}, {}},
    {"a variable with an underscore is no call", "begin\n  my_var := other_var;\nend.\n", {}, {}},
    {"two calls joined by plus", "s := _('Ready') + ' - ' + _('Waiting');\n", {"Ready", "Waiting"}, {}},
    {"gettext and a name merely containing it", "a := gettext('One');\nb := GetTextLen;\n", {"One"}, {}},
    {"two literals side by side are one text", "s := _('ab' 'cd');\n", {"abcd"}, {}},
    {"doubled quote", "s := _('It''s');\n", {"It's"}, {}},
    {"character codes, decimal and hex", "s := _('A'#66#$43);\n", {"ABC"}, {}},
    {"line break names", "s := _('a' + sLineBreak + 'b' + CRLF + 'c');\n", {"a\nb\nc"}, {}},
    {"unknown identifier is passed over in code", "s := _('a' + Foo + 'b');\n", {"ab"}, {}},
    {"expression continued on the next line after a plus", "s := _('one' +\n  'two');\n", {"onetwo"}, {}},
    {"expression continued by a plus starting the next line", "s := _('one'\n  + 'two');\n", {"onetwo"}, {}},
    {"continuation without plus warns",
     "s := _('one'\n  'two');\n",
     {"one"},
     {"This line is not connected with the previous line using a plus (+)"}},
    {"string in a line comment is not extracted", "// _('no')\ns := 1;\n", {}, {}},
    {"string in braces is not extracted", "{ _('no') } s := _('yes');\n", {"yes"}, {}},
    {"brace comment over several lines", "{ start\n  _('no')\n  end } s := _('after');\n", {"after"}, {}},
    {"paren-star comment over several lines", "(* start\n _('no') *) s := _('after');\n", {"after"}, {}},
    {"(*) is a complete comment", "s := (*) _('code') *) _('yes');\n", {"code", "yes"}, {}},
    {"quote in a comment does not open a literal", "{ it's } s := _('x');\n", {"x"}, {}},
    {"comment opener inside a literal", "s := _('{not a comment}');\n", {"{not a comment}"}, {}},
    {"routine declaration line yields nothing", "procedure Foo; begin ShowMessage(_('x')); end;\n", {}, {}},
    {"function declaration line yields nothing",
     "function Bar: string; begin Result := _('x'); end;\n",
     {},
     {}},
    {"resourcestring section",
     "resourcestring\n  SHello = 'Hello' + #13#10 + 'World';\n  SBye = 'Bye';\n",
     {"Hello\r\nWorld", "Bye"},
     {}},
    {"resourcestring on the keyword's line", "resourcestring SOne = 'One';\n", {"One"}, {}},
    {"LineEnding in any case is one line feed",
     "resourcestring\n  SA = 'Error message:' + LineEnding + '%s';\n  SB = LINEENDING + 'b' + lineending;\n",
     {"Error message:\n%s", "\nb\n"},
     {}},
    {"a section opened on the interface line",
     "unit u;\ninterface resourcestring\n  SOne = 'One';\nimplementation\nend.\n",
     {"One"},
     {}},
    {"the implementation and initialization parts end a section",
     "resourcestring\n  SOne = 'One';\nimplementation resourcestring SImpl = 'Impl';\n"
     "initialization\n  RegisterClass('NotAString');\nend.\n",
     {"One", "Impl"},
     {}},
    {"resourcestring or const under a condition: the strings are resource strings",
     "{$IFDEF DELPHI3UP}\nresourcestring\n{$ELSE}\nconst\n{$ENDIF}\n  SA = 'a';\nconst\n  CB = 'b';\n",
     {"a"},
     {}},
    {"a value that starts with a character code", "resourcestring\n  SA = #9'tabbed';\n", {"\ttabbed"}, {}},
    {"resourcestring without semicolon",
     "resourcestring\n  SHello = 'Hello'\n",
     {"Hello"},
     {"This line is not connected with the previous line using a plus (+)",
      "resourcestring does not end in semicolon"}},
    {"two declarations on one line", "resourcestring A = 'a1'; B = 'b1';\n", {"a1", "b1"}, {}},
    {"const strings are not extracted outside scan-all", "const\n  CHi = 'Hi';\n", {}, {}},
    {"a constant used in a call", "const\n  CHi = 'Hi';\nbegin\n  s := _(CHi + '!');\nend.\n", {"Hi!"}, {}},
    {"a declaration's value may start with a constant",
     "const\n  CName = 'Sample';\nresourcestring\n  STitle = CName + ' viewer';\n  SOther = 'Other ' + "
     "CName;\n",
     {"Sample viewer", "Other Sample"},
     {}},
    {"unknown identifier ends a const expression without warning",
     "const\n  CA = 'a' + Missing;\n  CB = 'b' + CA;\nbegin s := _(CB); end.\n",
     {"ba"},
     {}},
    {"type and var end a section",
     "resourcestring\n  SA = 'a';\ntype\n  T = class end;\nvar\n  s: string = 'not me';\n",
     {"a"},
     {}},
    {"blanks only and plain integers are dropped", "s := _('  ') + _('42') + _('-5');\n", {}, {}},
    {"integers not written back alike stay",
     "s := _('042') + _('4.2') + _('+5') + _('-0');\n",
     {"042", "4.2", "+5", "-0"},
     {}},
    {"non-ASCII text is refused",
     "s := _('Caf'#233);\n",
     {},
     {"msgid contains non-ascii characters: \"Café\""}},
    {"scan-all end missing",
     "{gnugettext: scan-all}\nconst CA = 'x';\n",
     {"x"},
     {"$gnugettext: end directive is missing !"}},
    {"reset without scan-all", "{gnugettext: reset}\n", {}, {"gnugettext: reset found without scan-all"}},
    {"unknown directive option", "{gnugettext: something}\n", {}, {"gnugettext: Unknown option"}},
    {"directive with an empty domain name",
     "{gnugettext: scan-all text-domain=''}\n",
     {},
     {"gnugettext: error in the domain name definition"}},
    {"missing comma after the domain",
     "s := dgettext('dlg' 'Abort');\n",
     {},
     {"Missing comma after first parameter"}},
    {"domain from a variable",
     "s := dgettext(MyDomain, 'Abort');\n",
     {},
     {"The text domain of this call is not a constant text: the string is left out"}},
    {"character code without digits ends the file's scan",
     "s := _('a');\ns := _(#);\ns := _('b');\n",
     {"a"},
     {"Exception ConversionError\r\n\"#\" is not a valid character code"}},
};

// Googletest numbers the generated tests by their position in the table, so a row put in the
// middle shifts the numbers after it. The title streamed into each comparison is what identifies a
// row in a failure.
INSTANTIATE_TEST_SUITE_P(Table, PascalScan, ::testing::ValuesIn(scanCases));

// The domain is the first argument of the d-variants, and the count n and the category LC_MESSAGES
// are not taken as text. The ngettext call runs on to a second line without a plus and still must
// not warn, because the break follows a comma and not a literal.
TEST(PascalScanner, DomainCallsGoToTheirDomains) {
    EngineHarness h;
    ASSERT_TRUE(h.ScanOne(QStringLiteral("u.pas"),
                          "a := dgettext('dialogs', 'Abort');\n"
                          "b := dngettext('d', 'one file', 'files', n);\n"
                          "c := ngettext('one', 'many',\n  n);\n"
                          "d := dcgettext('dialogs', 'Retry', LC_MESSAGES);\n"));
    // Both dgettext and dcgettext feed the same domain, in source order. The outer parentheses
    // keep the preprocessor from splitting the macro's arguments at the comma inside the braces.
    EXPECT_EQ(h.MsgIds(QStringLiteral("dialogs")), (QStringList{"Abort", "Retry"}));
    EXPECT_EQ(h.MsgIds(QStringLiteral("d")),
              QStringList{QStringLiteral("one file") + nul + QStringLiteral("files")});
    // Without an argument MsgIds reads the default domain, where only the ngettext call may have
    // arrived.
    EXPECT_EQ(h.MsgIds(), QStringList{QStringLiteral("one") + nul + QStringLiteral("many")});
    EXPECT_TRUE(h.warnings.empty());
}

TEST(PascalScanner, PluralFormOnTheNextLine) {
    EngineHarness h;
    ASSERT_TRUE(h.ScanOne(QStringLiteral("u.pas"), "s := ngettext('one',\n  'many', n);\n"));
    EXPECT_EQ(h.MsgIds(), QStringList{QStringLiteral("one") + nul + QStringLiteral("many")});
    EXPECT_EQ(h.Entries().at(0).comments, QStringList{"#: u.pas:2"});
}

TEST(PascalScanner, CommentsAndReferences) {
    EngineHarness h;
    ASSERT_TRUE(h.ScanOne(QStringLiteral("u.pas"),
                          "// first line\n"
                          "// second line\n"
                          "s := _('Commented');\n"
                          "// dropped by the blank line\n"
                          "\n"
                          "s := _('Plain');\n"
                          "resourcestring\n"
                          "  // explains it\n"
                          "  SName = 'Named';\n"
                          "  SLong = 'a' +\n"
                          "    'b';\n"));
    const auto entries = h.Entries();
    // An assertion rather than an expectation, because the indexing below is not valid with fewer
    // entries.
    ASSERT_EQ(entries.size(), 4u);
    // Each comment line directly above the call becomes its own "#." line, and the reference
    // follows them.
    EXPECT_EQ(entries[0].comments, (QStringList{"#. first line", "#. second line", "#: u.pas:3"}));
    EXPECT_EQ(entries[1].comments, QStringList{"#: u.pas:6"});
    // A resource string adds two lines to those of a call: its name as written, and its identifier
    // in lower case. The source has no unit line, so the "u" in "u.sname" comes from the file name
    // u.pas. The comment above SName is used up there and does not reach SLong.
    EXPECT_EQ(entries[2].comments,
              (QStringList{"#. explains it", "#. Programmer's name for it: SName", "#: u.pas:9", "#: u.sname"}));
    // The reference is the line on which the expression ended.
    EXPECT_EQ(entries[3].comments, (QStringList{"#. Programmer's name for it: SLong", "#: u.pas:11", "#: u.slong"}));
}

// The identifier a Lazarus program looks a resource string up by: the unit's name and the string's.
TEST(PascalScanner, ResourceStringsCarryTheirIdentifier) {
    // The unit or program line decides the first part of the identifier, not the file name:
    // Lazarus_Strings.pas yields "lazstrconsts". Without such a line the file name without its
    // extension is used, as in "nounitline". A dotted unit name is kept whole.
    const struct {
        const char* file;
        QByteArray source;
        // A list holding one empty string means that one entry was found and has no identifier,
        // which differs from finding no entry.
        QStringList identifiers;  // of the entries in order; empty: none
    } cases[] = {
        {"Lazarus_Strings.pas", "{ header }\nunit LazStrConsts;\n{$mode objfpc}\ninterface\nresourcestring\n"
         "  rsOpen = 'Open';\n  rsSave = 'Save';\nimplementation\nend.\n",
         {"#: lazstrconsts.rsopen", "#: lazstrconsts.rssave"}},
        {"dotted.pas", "unit My.Dotted.Strs;\nresourcestring rsA = 'A';\n", {"#: my.dotted.strs.rsa"}},
        {"NoUnitLine.pas", "resourcestring\n  rsA = 'A';\n", {"#: nounitline.rsa"}},
        {"proj.lpr", "program Demo;\nresourcestring\n  rsA = 'A';\nbegin\nend.\n", {"#: demo.rsa"}},
        // An include file does not know the unit it belongs to; calls of _ have no identifier.
        {"part.inc", "resourcestring\n  rsA = 'A';\n", {""}},
        {"calls.pas", "unit calls;\nbegin s := _('A'); end.\n", {""}},
    };
    for (const auto& c : cases) {
        EngineHarness h;
        ASSERT_TRUE(h.ScanOne(QLatin1String(c.file), c.source));
        QStringList identifiers;
        for (const TFoundEntry& e : h.Entries()) {
            QStringList own;
            // Places such as "#: part.inc:2" and identifiers share the "#: " prefix, so the text
            // behind it has to be examined to tell them apart. The prefix test comes first, which
            // also guarantees the three characters that sliced(3) cuts off.
            for (const QString& line : e.comments)
                if (line.startsWith(QLatin1String("#: ")) && IsIdentifierReference(QStringView(line).sliced(3)))
                    own << line;
            // Joining keeps one element per entry, so the list lines up with the expected one, and
            // a second identifier on an entry would show as a mismatch.
            identifiers << own.join(u'|');
        }
        EXPECT_EQ(identifiers, c.identifiers) << c.file;
    }
}

// An include file's resource strings take the identifiers of every unit that includes it, whichever
// is read first; switches that share the directive's letter include nothing.
TEST(PascalScanner, IncludedResourceStringsTakeTheIncludingUnitsIdentifiers) {
    EngineHarness h;
    // Of the three directives only the last names a file. {$I-} is a switch and {$I %DATE%} asks
    // for a value. The name is quoted and differs in case from shared.inc on disk.
    h.Write(QStringLiteral("a.pas"), "unit UnitA;\n{$I-}{$I %DATE%}\n{$INCLUDE 'Shared.inc'}\nend.\n");
    // Here the directive is in lower case and the name has neither quotes nor extension, yet it
    // must lead to the same shared.inc.
    h.Write(QStringLiteral("b.pas"), "unit UnitB;\n{$i shared}\nend.\n");
    // A unit with nothing but a switch, so "unitc.rsshared" must not appear in the result.
    h.Write(QStringLiteral("c.pas"), "unit UnitC;\n{$I+}\nend.\n");
    h.Write(QStringLiteral("shared.inc"), "resourcestring\n  rsShared = 'Shared';\n");
    TXGetText& x = h.NewEngine();
    x.AddFilemask(QStringLiteral("*.inc"));
    x.AddFilemask(QStringLiteral("*.pas"));
    ASSERT_TRUE(x.Execute());
    // Two units include the file, but its string is one entry that carries both identifiers. The
    // check also guards the index used below.
    ASSERT_EQ(h.Entries().size(), 1u);
    // EntryIdentifiers works on a catalog entry, so the found comments are put into one to be read
    // back.
    TPoEntry e;
    e.AutoCommentList = h.Entries()[0].comments;
    EXPECT_EQ(EntryIdentifiers(e), (QStringList{"unita.rsshared", "unitb.rsshared"}));
}

TEST(PascalScanner, ScanAllRegionCollectsNamedConstants) {
    EngineHarness h;
    // CRed is taken as a named constant, while 'unnamed' is left out because it is an array
    // element without a name of its own. CAfter lies behind the reset and is in neither domain.
    // The second region names no domain, so CDefault goes to the default one. The last directive
    // shows that case does not matter.
    ASSERT_TRUE(h.ScanOne(QStringLiteral("u.pas"),
                          "{gnugettext: scan-all text-domain='forms'}\n"
                          "const\n"
                          "  CRed = 'Red';\n"
                          "  CList: array[0..0] of string = ('unnamed');\n"
                          "resourcestring\n"
                          "  SBoth = 'Both';\n"
                          "{gnugettext: reset}\n"
                          "const\n"
                          "  CAfter = 'After';\n"
                          "{gnugettext: scan-all}\n"
                          "const\n"
                          "  CDefault = 'In default';\n"
                          "{GnuGetText: RESET}\n"));
    EXPECT_EQ(h.MsgIds(QStringLiteral("forms")), (QStringList{"Red", "Both"}));
    // A named resource string inside the region is collected into both domains.
    EXPECT_EQ(h.MsgIds(), (QStringList{"Both", "In default"}));
    // A constant gets the comment with its name and its place, but no "#: u.cred" line as a
    // resource string would.
    EXPECT_EQ(h.Entries(QStringLiteral("forms")).at(0).comments,
              (QStringList{"#. Programmer's name for it: CRed", "#: u.pas:3"}));
    // Both regions are closed by a reset; an open one would bring the warning about the missing
    // end directive.
    EXPECT_TRUE(h.warnings.empty()) << h.WarningTexts().join(u'|').toStdString();
}

TEST(PascalScanner, DomainNameWithQuote) {
    EngineHarness h;
    // The doubled quote is undone as in a Pascal literal, so the domain is "it's". The blanks
    // around the equals sign are accepted.
    ASSERT_TRUE(
        h.ScanOne(QStringLiteral("u.pas"),
                  "{gnugettext: scan-all text-domain = 'it''s'}\nconst C = 'x';\n{gnugettext: reset}\n"));
    EXPECT_EQ(h.MsgIds(QStringLiteral("it's")), QStringList{"x"});
}

TEST(PascalScanner, WarningCarriesPlaceOfTheLine) {
    EngineHarness h;
    ASSERT_TRUE(h.ScanOne(QStringLiteral("sub/u.pas"), "\n\nresourcestring\n  SX = 'x'\n"));
    // Calling back() on an empty vector is undefined, so the test must stop here if nothing was
    // reported.
    ASSERT_FALSE(h.warnings.empty());
    const TRecordedWarning& w = h.warnings.back();
    EXPECT_EQ(w.kind, wtSyntaxError);
    EXPECT_EQ(w.file, QStringLiteral("sub/u.pas"));  // the name as the file list gave it
    EXPECT_EQ(w.lineNumber, 4);
    // The line is reported without its indentation.
    EXPECT_EQ(w.line, QStringLiteral("SX = 'x'"));
}

// Both files go through one run of one engine. CShared must be unknown in b.pas and is passed
// over, which leaves "b"; had the constant survived, the msgid would be "From ab".
TEST(PascalScanner, ConstantsDoNotCarryOverToTheNextFile) {
    EngineHarness h;
    h.Write(QStringLiteral("a.pas"), "const\n  CShared = 'From a';\n");
    h.Write(QStringLiteral("b.pas"), "begin s := _(CShared + 'b'); end.\n");
    TXGetText& x = h.NewEngine();
    x.AddFilemask(QStringLiteral("*.pas"));
    ASSERT_TRUE(x.Execute());
    EXPECT_EQ(h.MsgIds(), QStringList{"b"});
}

// The file name alone makes the difference: the same call in another unit is extracted. Skipping
// the file still counts as a successful scan.
TEST(PascalScanner, RuntimeUnitIsSkipped) {
    EngineHarness h;
    ASSERT_TRUE(h.ScanOne(QStringLiteral("GnuGetText.pas"), "s := _('inside the runtime');\n"));
    EXPECT_TRUE(h.MsgIds().isEmpty());
}

TEST(PascalScanner, NumericCodesAreBytesOfTheAnsiCodePage) {
    struct Case {
        const char* codePage;
        QString expected;
    };
    const Case cases[] = {{"", QStringLiteral("\u20AC")},
                          {"1252", QStringLiteral("\u20AC")},
                          {"1251", QStringLiteral("\u0402")}};
    for (const Case& c : cases) {
        // Set before the harness and its engine exist, so that the whole scan runs under this code
        // page. Code 128 is the euro sign in Windows-1252 and U+0402 in Windows-1251.
        qputenv("WORDMILL_ANSI_CODEPAGE", c.codePage);
        EngineHarness h;
        ASSERT_TRUE(h.ScanOne(QStringLiteral("u.pas"), "s := _('x'#128);\n",
                              [](TXGetText& x) { x.AllowNonAscii = true; }));
        EXPECT_EQ(h.MsgIds(), QStringList{QStringLiteral("x") + c.expected}) << c.codePage;
    }
    // The environment belongs to the whole process, so the last code page would otherwise reach
    // the tests that run later.
    qunsetenv("WORDMILL_ANSI_CODEPAGE");
}

TEST(PascalScanner, SourceDecodedInItsCodePage) {
    struct Case {
        int codePage;
        QByteArray bytes;
    };
    // The same text as Windows-1252 and as UTF-8; a UTF-8 byte order mark wins over the code page.
    const Case cases[] = {{1252, "s := _('Caf\xE9');\n"},
                          {65001, "s := _('Caf\xC3\xA9');\n"},
                          {1252, "\xEF\xBB\xBFs := _('Caf\xC3\xA9');\n"}};
    for (const Case& c : cases) {
        EngineHarness h;
        // Non-ASCII text has to be allowed here, as the msgid would otherwise be refused with a
        // warning, whatever the decoding gave.
        ASSERT_TRUE(h.ScanOne(QStringLiteral("u.pas"), c.bytes, [&](TXGetText& x) {
            x.CodePage = c.codePage;
            x.AllowNonAscii = true;
        }));
        // In the third case the bytes C3 A9 would become two characters if read as Windows-1252;
        // getting a single U+00E9 proves that the byte order mark decided.
        EXPECT_EQ(h.MsgIds(), QStringList{QStringLiteral("Caf\u00E9")}) << c.codePage;
    }
}

// A unit written in another code page than the chosen one: each line with bytes the code page does not
// define is named, rather than its strings silently holding U+FFFD. One written as text is no fault.
TEST(PascalScanner, BytesInvalidInTheCodePageAreWarnedAtTheirLine) {
    EngineHarness h;
    ASSERT_TRUE(h.ScanOne(QStringLiteral("u.pas"),
                          "s := _('ok');\ns := _('Caf\xE9');\rs := _('\xEF\xBF\xBD as text');\r\nt := '\xFF';\n",
                          [](TXGetText& x) {
                              x.CodePage = 65001;
                              // Without this the refused msgids would add warnings of their own to
                              // the list compared below.
                              x.AllowNonAscii = true;
                          }));
    std::vector<std::pair<QString, int>> places;
    // File and message are glued into one string so that a pair is enough to compare file, text
    // and line together.
    for (const TRecordedWarning& w : h.warnings) places.emplace_back(w.file + w.msg, w.lineNumber);
    const QString text = QStringLiteral("u.pasThe line holds bytes that are not valid UTF-8: they are read as U+FFFD");
    EXPECT_EQ(places, (std::vector<std::pair<QString, int>>{{text, 2}, {text, 4}}));
}

// Blanks around a text belong to the msgid, unlike a text of blanks only, which is dropped. The
// two equal calls also have to end up as one entry.
TEST(PascalScanner, MsgIdKeepsItsBlanks) {
    EngineHarness h;
    ASSERT_TRUE(h.ScanOne(QStringLiteral("u.pas"), "s := _(' padded ') + _(' padded ');\n"));
    EXPECT_EQ(h.MsgIds(), QStringList{" padded "});
}

}  // namespace
