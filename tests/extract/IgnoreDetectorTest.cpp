// SPDX-License-Identifier: MIT
#include "extract/IgnoreDetector.h"

#include "po/PoParser.h"

#include "TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs LooksTranslatable and IsParameterItem on hand-written entries and checks the exact reason
// given for leaving a string out. Judge wraps a msgid and its comments in an entry and turns the
// verdict into one string, so the tables can compare it with "" or with a reason. Form supplies
// the comment pairs that an entry taken from a form carries. The last test writes a real form file
// into a temporary folder, because there the verdict depends on the text at the referenced line.
struct Case {
    const char* msgid;
    QStringList comments;  // AutoCommentList
    const char* reason;    // "" when the string looks translatable
};

// The reason the detector gives, or "" when it finds the entry translatable.
QString Judge(const QString& msgid, const QStringList& comments, const QStringList* markers = nullptr) {
    TPoEntry entry;
    entry.MsgId = msgid;
    entry.AutoCommentList = comments;
    // This earlier comment must survive: a reason is expected behind it as the second item, and a
    // translatable entry must leave the list at just this one.
    entry.UserCommentList << QStringLiteral("# kept");
    const bool translatable = LooksTranslatable(entry, markers);
    if (translatable) return entry.UserCommentList.size() == 1 ? QString() : QStringLiteral("reason added");
    if (entry.UserCommentList.size() != 2 || entry.UserCommentList[0] != "# kept") return QStringLiteral("comments lost");
    return entry.UserCommentList[1];
}

// Each path yields two lines, the path and then a reference, with line numbers counting up from
// 10. Form({"A", "B"}) gives "#. A", "#: Unit1.dfm:10", "#. B", "#: Unit1.dfm:11".
QStringList Form(std::initializer_list<const char*> paths) {
    QStringList lines;
    int line = 10;
    for (const char* path : paths) lines << QStringLiteral("#. ") + QLatin1String(path) << QStringLiteral("#: Unit1.dfm:%1").arg(line++);
    return lines;
}

TEST(IgnoreDetectorTest, JudgesByCharactersPropertyPathsAndShape) {
    // Several rows pin which rule wins. "0.00" has only format paths yet is reported for its
    // missing letters, and ".txt" with a FileName path is reported as a path, not as an extension.
    // "Arial" needs font paths alone: a source comment before or after them makes it translatable.
    // The literals with \x escapes are split before the "e" because a hex escape would otherwise
    // take that letter as a further digit.
    const QList<Case> cases = {
        {"", {}, ""},
        {"Hello", {}, ""},
        {"Hello World", {}, ""},
        {"Label1", {}, "#  Doesn't look like text"},
        {"Edit23", {}, "#  Doesn't look like text"},
        {"Gr\xC3\xB6\xC3\x9F" "e2", {}, "#  Doesn't look like text"},
        {"Version 2", {}, ""},
        {"v1.2", {}, ""},
        {"12:30", {}, "#  Doesn't have any letters"},
        {"...", {}, "#  Doesn't have any letters"},
        {"Gr\xC3\xB6\xC3\x9F" "e", {}, ""},
        {"Arial", Form({"Form1.Font.Name", "Form2.Label1.Font.Name"}), "#  Seems like a Font.Name extract"},
        {"Arial", Form({"Form1.Font.Name"}) << "#. a comment of the call" << "#: Unit1.pas:5", ""},
        {"Arial", QStringList{"#. a comment of the call", "#: Unit1.pas:5"} + Form({"Form1.Font.Name"}), ""},
        {"0.00", Form({"Form1.Table1Price.DisplayFormat", "Form1.Table1Cost.DisplayFormat"}),
         "#  Doesn't have any letters"},
        {"#,##0.00 EUR", Form({"Form1.Table1Price.DisplayFormat", "Form1.Table1Cost.DisplayFormat"}),
         "#  Seems like a format string"},
        {"hh:nn AM/PM", QStringList{"#. used for the clock", "#: Unit1.pas:7"} + Form({"Form1.Field1.DisplayFormat"}),
         "#  Seems like a format string"},
        {"hh:nn AM/PM", Form({"Form1.Field1.DisplayFormat", "Form1.Label1.Caption"}), ""},
        {"Customers", Form({"DM.Table1.TableName"}), "#  Seems like a Database table name"},
        {"CustName", Form({"Form1.DBEdit1.DataField"}), "#  Seems like a Database field name or index field name"},
        {"Cust;Name", Form({"DM.Query1.KeyLinks.Strings"}), "#  Seems like a Database field name or index field name"},
        {"Main", Form({"DM.Database1.DatabaseName"}), "#  Seems like a Database field name or index field name"},
        {"select * from x", Form({"DM.Query1.SQL.Strings"}), "#  Seems like a SQL sentence"},
        {"readme", Form({"Form1.Open1.FileName"}), "#  Seems like a path, foldername or filename"},
        {"Software", Form({"Form1.Ini.RegistryPath"}), "#  Seems like a path, foldername or filename"},
        {"user name=x", Form({"DM.Database1.Params.Strings"}), "#  Seems like a Default or Param string Value"},
        {"Title=Name", Form({"DM.Table1.ColumnAttributes.Strings"}), "#  Seems like a Column Attribute"},
        {"TcxLabelProperties", Form({"Form1.Col1.PropertiesClassName"}), "#  Seems like an Internal ClassName"},
        {"secret", Form({"DM.Conn.Password"}), "#  Seems like a propertie Value"},
        {"Hello", Form({"Form1.Value.Value"}), ""},  // the first ".VALUE" is not at the end
        {"Item", Form({"Form1....Name"}), "#  Seems like a component name"},
        {"GetAll", Form({"DM.Proc1.StoredProcName"}), "#  Seems like a component name"},
        {"*.pas", {}, "#  Looks like a file extension or file mask"},
        {".txt", {}, "#  Looks like a file extension or file mask"},
        {".TXT", {}, "#  Looks like a file extension or file mask"},
        {"*.html", {}, ""},
        {".c", {}, ""},
        {"*.p1s", {}, ""},
        {"x.txt", {}, ""},
        {".txt", Form({"Form1.Save1.FileName"}), "#  Seems like a path, foldername or filename"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Judge(QString::fromUtf8(c.msgid), c.comments), QLatin1String(c.reason))
            << c.msgid << " " << c.comments.join(u'|').toStdString();
}

TEST(IgnoreDetectorTest, MarkersNameUnrenamedComponents) {
    // The first two entries must match nothing: one has an empty name before the equals sign, the
    // other has no equals sign. Blanks around TPanel are trimmed from the reason, and "Panel" is
    // reported as TPanel although "Pan" is a prefix of it too.
    const QStringList markers = {"=TNothing", "no equals sign", "Button=TButton", "Panel= TPanel ", "Pan=TPan"};
    EXPECT_EQ(Judge("Button OK", {}, &markers), "#  Seems like unrenamed TButton");
    EXPECT_EQ(Judge("Panel", {}, &markers), "#  Seems like unrenamed TPanel");
    // Matching respects case, so a lower-case "button" does not meet the marker "Button".
    EXPECT_EQ(Judge("button OK", {}, &markers), "");
    EXPECT_EQ(Judge("Button1", {}, &markers), "#  Doesn't look like text");  // an earlier rule wins
    EXPECT_EQ(Judge("Button OK", {}, nullptr), "");
}

TEST(IgnoreDetectorTest, ParameterItemsAreFoundInTheFormText) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString form = dir.filePath("Form1.dfm");
    testsupport::WriteBytes(form,
                            "object Form1: TForm1\r\n"
                            "  object Query1: TQuery\r\n"
                            "    Params = <\r\n"
                            "      item\r\n"
                            "        DataType = ftString\r\n"
                            "        Name = 'CustNo'\r\n"
                            "      end>\r\n");
    // The current folder belongs to the whole process, so it is kept here and put back at the end.
    // The checks after the switch use EXPECT, so a failing one still reaches that step.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    struct RefCase {
        QString reference;
        bool holds;
    };
    const QList<RefCase> cases = {
        {"#: " + form + ":6", true},
        {"#: Form1.dfm:6", true},  // relative to the current folder
        {"#:   Form1.dfm:6  ", true},
        {"#: Form1.dfm:5", false},
        {"#: Form1.dfm:3", false},
        {"#: Form1.dfm:99", false},
        {"#: Form1.dfm:six", false},
        {"#: Form1.dfm", false},
        {"#: Missing.dfm:6", false},
        {"#. not a reference", false},
    };
    // Index 0 is the path comment; the reference that belongs to it is the item after it.
    for (const RefCase& c : cases)
        EXPECT_EQ(IsParameterItem({"#. Form1.Query1.Name", c.reference}, 0), c.holds) << c.reference.toStdString();
    EXPECT_FALSE(IsParameterItem({"#. Form1.Query1.Name"}, 0));

    EXPECT_EQ(Judge("CustNo", {"#. Form1.Query1.Name", "#: Form1.dfm:6"}),
              "#  Seems like a Database field name or index field name");
    EXPECT_EQ(Judge("CustNo", {"#. Form1.Query1.Name", "#: Form1.dfm:5"}), "");
    QDir::setCurrent(previous);
}

}  // namespace
