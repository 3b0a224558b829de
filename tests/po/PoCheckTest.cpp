// SPDX-License-Identifier: MIT
// The checks of whole catalogues against GNU's verdict: each file of the table is given to the real
// msgfmt -c, and the check must fail it on an error exactly when msgfmt refuses it, at lines msgfmt
// names too. What msgfmt lets through but the Lazarus runtime or a reviewer would not is a warning.
#include "TestSupport.h"
#include "po/PoCheck.h"
#include "po/PoPlural.h"

#include <gtest/gtest.h>
#include <QRegularExpression>
#include <QSet>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// Every field msgfmt -c asks for, so that its only complaints are about what a case holds.
const QByteArray kHeader =
    "msgid \"\"\n"
    "msgstr \"\"\n"
    "\"Project-Id-Version: t\\n\"\n"
    "\"PO-Revision-Date: 2026-01-01 00:00+0000\\n\"\n"
    "\"Last-Translator: t\\n\"\n"
    "\"Language-Team: t\\n\"\n"
    "\"Language: de\\n\"\n"
    "\"MIME-Version: 1.0\\n\"\n"
    "\"Content-Type: text/plain; charset=UTF-8\\n\"\n"
    "\"Content-Transfer-Encoding: 8bit\\n\"\n";
const QByteArray kTwoForms = "\"Plural-Forms: nplurals=2; plural=(n != 1);\\n\"\n";
const QByteArray kRussianForms =
    "\"Plural-Forms: nplurals=3; plural=n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && "
    "(n%100<10 || n%100>=20) ? 1 : 2;\\n\"\n";

QByteArray Plural(const char* flags, const char* id, const char* plural, std::initializer_list<const char*> forms) {
    QByteArray text = "\n";
    if (*flags) text += "#, " + QByteArray(flags) + '\n';
    text += "msgid \"" + QByteArray(id) + "\"\nmsgid_plural \"" + plural + "\"\n";
    int k = 0;
    for (const char* f : forms) text += "msgstr[" + QByteArray::number(k++) + "] \"" + f + "\"\n";
    return text;
}

QByteArray Single(const char* flags, const char* id, const char* str) {
    QByteArray text = "\n";
    if (*flags) text += "#, " + QByteArray(flags) + '\n';
    return text + "msgid \"" + id + "\"\nmsgstr \"" + str + "\"\n";
}

const std::initializer_list<const char*> kForOneLacksName = {
    "час с четвертью", "час и %(number)s четверти", "час и %(number)s четвертей"};
const std::initializer_list<const char*> kForFewLacksName = {
    "час и %(number)s четверти", "час с четвертью", "час и %(number)s четвертей"};

struct Verdict {
    bool refused = false;
    QSet<int> lines;  // the lines msgfmt names in its errors
    QString text;
};

Verdict Msgfmt(const QString& file) {
    const auto r = testsupport::Run(QStringLiteral("msgfmt"),
                                    {QStringLiteral("-c"), QStringLiteral("-o"), QStringLiteral("/dev/null"), file});
    Verdict v;
    v.refused = r.exitCode != 0;
    v.text = QString::fromUtf8(r.err);
    static const QRegularExpression at(QStringLiteral("^[^:]+:(\\d+): (?!warning:)"));
    for (const QString& line : v.text.split(u'\n'))
        if (const auto m = at.match(line); m.hasMatch()) v.lines << m.captured(1).toInt();
    return v;
}

struct Expected {
    const char* check;
    int line;
};

}  // namespace

TEST(PoCheck, RefusesWhatMsgfmtRefusesAndNothingElse) {
    struct Case {
        const char* title;
        QByteArray text;
        std::vector<Expected> reports;  // every error and warning, in file order
    };
    const QByteArray h = kHeader, h2 = kHeader + kTwoForms;
    const Case cases[] = {
        // Line breaks at the ends: even plain msgfmt refuses these.
        {"a msgid ending in a line break, its translation not", h + Single("", "Done\\n", "Fertig"),
         {{"newlines", 13}, {"line-breaks", 13}}},
        {"a translation beginning with a line break, its msgid not", h + Single("", "Done", "\\nFertig"),
         {{"newlines", 13}, {"line-breaks", 13}}},
        {"one plural form without the msgid's final line break",
         h2 + Plural("", "%d file\\n", "%d files\\n", {"%d Datei\\n", "%d Dateien"}),
         {{"newlines", 15}, {"line-breaks", 15}}},
        {"msgid and msgid_plural disagree", h2 + Plural("", "\\nfile", "files", {"\\nDatei", "\\nDateien"}),
         {{"newlines", 15}, {"line-breaks", 15}}},
        // The plural rule and the number of forms.
        {"three forms against nplurals=2", h2 + Plural("", "file", "files", {"Datei", "Dateien", "Dateien"}),
         {{"plural-forms", 15}}},
        {"plural translations without Plural-Forms", h + Plural("", "file", "files", {"Datei", "Dateien"}),
         {{"plural-forms", 2}, {"plural-forms", 2}}},
        {"plural translations and no header", Plural("", "file", "files", {"Datei", "Dateien"}),
         {{"missing-header", 1}, {"plural-forms", 4}}},
        {"no header", Single("", "a", "b"), {{"missing-header", 1}}},
        {"an empty header", "msgid \"\"\nmsgstr \"\"\n" + Single("", "a", "b"), {{"missing-header", 2}}},
        {"no entry at all", "", {{"missing-header", 1}}},
        {"an invalid plural expression",
         h + "\"Plural-Forms: nplurals=2; plural=n !=;\\n\"\n" + Single("", "a", "b"), {{"plural-forms", 2}}},
        {"nplurals without a number",
         h + "\"Plural-Forms: nplurals=two; plural=n != 1;\\n\"\n" + Single("", "a", "b"), {{"plural-forms", 2}}},
        {"an expression that goes negative",
         h + "\"Plural-Forms: nplurals=2; plural=n-1;\\n\"\n" + Single("", "a", "b"), {{"plural-forms", 2}}},
        {"an expression beyond nplurals",
         h + "\"Plural-Forms: nplurals=2; plural=n;\\n\"\n" + Single("", "a", "b"), {{"plural-forms", 2}}},
        {"an expression that divides by zero",
         h + "\"Plural-Forms: nplurals=2; plural=1/n;\\n\"\n" + Single("", "a", "b"), {{"plural-forms", 2}}},
        // The same message twice: a plural message is keyed by its singular msgid.
        {"a msgid once singular and once plural",
         h2 + Single("", "file", "Datei") + Plural("", "file", "files", {"Datei", "Dateien"}), {{"duplicates", 16}}},
        {"an obsolete entry beside a live one",
         h + Single("", "file", "Datei") + "\n#~ msgid \"file\"\n#~ msgstr \"Akte\"\n", {{"duplicates", 15}}},
        {"two obsolete entries, one wrapped",
         h + "\n#~ msgctxt \"menu\"\n#~ msgid \"file\"\n#~ msgstr \"Datei\"\n"
             "\n#, fuzzy\n#~| msgid \"files\"\n#~ msgctxt \"menu\"\n#~ msgid \"\"\n#~ \"file\"\n#~ msgstr \"Akte\"\n",
         {{"duplicates", 19}}},
        {"an obsolete entry under another context", h + Single("", "file", "Datei") +
             "\n#~ msgctxt \"menu\"\n#~ msgid \"file\"\n#~ msgstr \"Akte\"\n", {}},
        // A Python mapping's name left out of a form: only a form the range gives one number may do
        // that (GNU's msgfmt-17, whose plural rule takes every value infinitely often).
        {"a name left out of the form for 1, 21, 31, ...", h + kRussianForms +
             Plural("python-format", "1 %(number)s/4 hours", "1 %(number)s/4 hours", kForOneLacksName),
         {{"python-format", 16}}},
        {"a name left out of the form for 1, the range 1..3", h + kRussianForms +
             Plural("python-format, range: 1..3", "1 %(number)s/4 hours", "1 %(number)s/4 hours", kForOneLacksName),
         {}},
        {"a name left out of the form for 2, 3, 4, 22, ...", h + kRussianForms +
             Plural("python-format", "1 %(number)s/4 hours", "1 %(number)s/4 hours", kForFewLacksName),
         {{"python-format", 16}}},
        {"a name left out of the form for 2 and 3, the range 1..3", h + kRussianForms +
             Plural("python-format, range: 1..3", "1 %(number)s/4 hours", "1 %(number)s/4 hours", kForFewLacksName),
         {{"python-format", 16}}},
        {"a Python tuple against a mapping", h + Single("python-format", "%(n)d files", "%d Dateien"),
         {{"python-format", 14}}},
        // What msgfmt passes.
        {"a division C never makes",
         h + "\"Plural-Forms: nplurals=2; plural=(n==0 ? 1 : (1/n == 1 ? 0 : 1));\\n\"\n" +
             Plural("", "file", "files", {"Datei", "Dateien"}),
         {}},
        {"the right side of && and || only when needed",
         h + "\"Plural-Forms: nplurals=2; plural=n == 0 || 1/n != 1 && n % n == 0;\\n\"\n" +
             Plural("", "file", "files", {"Datei", "Dateien"}),
         {}},
        {"a fuzzy plural with three forms",
         h2 + Plural("fuzzy", "file", "files", {"Datei", "Dateien", "Dateien"}), {}},
        {"an untranslated plural without Plural-Forms", h + Plural("", "file", "files", {"", ""}), {}},
        {"untranslated entries are not compared", h + Single("", "Done\\n", ""), {}},
        // Warnings: msgfmt passes these, a user would want to know.
        {"format letters in another order",
         h + Single("object-pascal-format", "%0:s of %1:d", "%1:d von %0:s"), {{"badformat", 14}}},
        {"Content-Type named twice",
         h + "\"Content-Type: text/plain; charset=ISO-8859-1\\n\"\n" + Single("", "a", "b"), {{"header", 2}}},
    };
    QTemporaryDir dir;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        const QString file = dir.filePath(QStringLiteral("case%1.po").arg(++n));
        testsupport::WriteBytes(file, c.text);
        const std::vector<TCheckReport> reports = CheckFile(file);
        std::vector<std::pair<std::string, int>> seen, expected;
        for (const TCheckReport& r : reports) seen.emplace_back(r.Check.toStdString(), r.Line);
        for (const Expected& e : c.reports) expected.emplace_back(e.check, e.line);
        EXPECT_EQ(seen, expected) << c.text.constData();

        const Verdict gnu = Msgfmt(file);
        EXPECT_EQ(CountReports(reports).Errors > 0, gnu.refused) << gnu.text.toStdString();
        // Without a header msgfmt names no line at all.
        for (const TCheckReport& r : reports)
            if (r.Severity == TCheckSeverity::Error && !gnu.lines.isEmpty())
                EXPECT_TRUE(gnu.lines.contains(r.Line)) << r.Line << " is not named by msgfmt:\n" << gnu.text.toStdString();
    }
}

TEST(PoCheck, ReasonsInTheSuitesWords) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.po"));
    struct Case {
        QByteArray text;
        const char* reason;
    };
    const Case cases[] = {
        {kHeader + Single("", "Done\\n", "Fertig"),
         "the msgid ends with a line break, msgstr does not"},
        {kHeader + kTwoForms + Plural("", "file", "files", {"Datei", "Dateien", "Dateien"}),
         "the message has 3 plural forms, the header's nplurals is 2"},
        {kHeader + "\"Plural-Forms: nplurals=2; plural=n;\\n\"\n",
         "the plural expression gives form 2 for n = 2, but nplurals is 2"},
        {kHeader + "\"Plural-Forms: nplurals=2; plural=n%(n-1);\\n\"\n", "the plural expression divides by zero for n = 1"},
        {kHeader + Single("", "file", "Datei") + Plural("", "file", "files", {"", ""}),
         "the message \"file\" is already defined in line 12 (msgfmt knows a message by its context and msgid alone, "
         "plural and obsolete ones too)"},
        {kHeader + Single("", "%s (%d)", "%d (%s)"),
         "the format letters of the translation (DS) differ from the msgid's (SD): the Lazarus runtime flags it "
         "badformat and shows the msgid"},
    };
    for (const Case& c : cases) {
        testsupport::WriteBytes(file, c.text);
        const auto reports = CheckFile(file);
        ASSERT_FALSE(reports.empty()) << c.text.constData();
        EXPECT_EQ(reports.front().Text.toStdString(), c.reason);
    }
    // A file the reader refuses leaves with its line and the reason.
    testsupport::WriteBytes(file, "msgid \"a\"\nmsgstr \"b\"\nbogus\n");
    try {
        CheckFile(file);
        ADD_FAILURE() << "no error";
    } catch (const EPoLoadError& e) {
        EXPECT_EQ(e.Error.Line, 3);
        EXPECT_TRUE(e.Message.contains(file)) << e.Message.toStdString();
        EXPECT_FALSE(e.Error.Reason.isEmpty());
        EXPECT_TRUE(e.Message.endsWith(e.Error.Reason)) << e.Message.toStdString();
    }
}

// The Lazarus runtime compares the type letters alone and forgives what it cannot read.
TEST(PoCheck, BadformatFollowsTheLazarusRuntime) {
    struct Case {
        const char* flags;
        const char* msgid;
        const char* msgstr;
        bool warned;
    };
    const Case cases[] = {
        {"object-pascal-format", "%0:s of %1:d", "%1:d von %0:s", true},
        {"object-pascal-format", "%1:d of %0:s", "%1:d von %0:s", false},  // indexes do not count
        {"object-pascal-format", "%5.2f%%", "%5.2F %%", false},            // nor widths, case or "%%"
        {"", "%s (%d)", "%d (%s)", true},                                  // no flag: compared all the same
        {"no-object-pascal-format", "%s (%d)", "%d (%s)", false},
        {"c-format", "%s (%d)", "%2$d (%1$s)", false},  // another language's reordering
        {"", "50% done", "50 % erledigt", false},       // a letter that is no type ends the comparison
        {"", "%s done", "fertig: %s %", false},          // a dangling "%" at the end of the translation
        {"", "%s done", "fertig", true},
    };
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.po"));
    for (const Case& c : cases) {
        testsupport::WriteBytes(file, kHeader + Single(c.flags, c.msgid, c.msgstr));
        EXPECT_EQ(!CheckFile(file, {QStringLiteral("badformat")}).empty(), c.warned) << c.msgid << " / " << c.msgstr;
    }
}

// Evaluated as C evaluates it: only the branch taken and the operands needed.
TEST(PoPlural, EvaluatesOnlyWhatCEvaluates) {
    struct Case {
        const char* expression;
        quint64 n;
        std::optional<quint64> value;  // none: division by zero
    };
    const Case cases[] = {
        {"n==0 ? 1 : (1/n == 1 ? 0 : 1)", 0, 1},
        {"n==0 ? 1 : (1/n == 1 ? 0 : 1)", 1, 0},
        {"n==0 ? 1 : (1/n == 1 ? 0 : 1)", 2, 1},
        {"n == 0 || 1/n", 0, 1},
        {"n != 0 && 1/n", 0, 0},
        {"n && 1/n", 0, 0},
        {"1/n", 0, std::nullopt},
        {"n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2", 22, 1},
        {"n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2", 111, 2},
        {"!n + 1", 0, 2},      // "!" binds tighter than "+"
        {"2 - 1 - 1", 0, 0},   // left to right
        {"n - 1", 0, ~quint64(0)},  // unsigned, as msgfmt computes
        {"n > 1;", 5, 1},      // the expression ends at ";"
    };
    for (const Case& c : cases) {
        const TPluralExpression e(QString::fromLatin1(c.expression));
        ASSERT_TRUE(e.Valid()) << c.expression;
        EXPECT_EQ(e.Eval(c.n), c.value) << c.expression << " for n = " << c.n;
    }
    for (const char* invalid : {"", "n !=", "n = 1", "n & 1", "(n", "n)", "nn", "-1", "n ? 1", "x"})
        EXPECT_FALSE(TPluralExpression(QString::fromLatin1(invalid)).Valid()) << invalid;
    // Deep nesting is refused rather than allowed to exhaust the stack.
    EXPECT_FALSE(TPluralExpression(QString(100000, u'(') + u'n' + QString(100000, u')')).Valid());
    QString chain = QStringLiteral("n");
    for (int i = 0; i < 100000; ++i) chain += QStringLiteral("+n");
    EXPECT_FALSE(TPluralExpression(chain).Valid());
}

// "untranslated" only where a text was meant to be translated: words, not names, codes or tokens.
TEST(PoCheck, UntranslatedOnlyForTextsOfWords) {
    struct Case {
        const char* text;  // msgid and msgstr alike
        bool warned;
    };
    const Case cases[] = {
        {"Paper size", true},
        {"&Open the file", true},
        {"Saved %s of %d files", true},
        {"HEAD: (%s)", false},           // a capitalised token and a directive
        {"(nsDate)", false},             // an identifier
        {"DMPAPER_A4 sheet", false},     // a constant and one word
        {"A4 210 x 297 mm", false},      // a paper size: one word of two letters
        {"CSV file", false},             // an acronym and one word
        {"see http://example.org/help", false},
        {"%s (%d)", false},
        {"x = y + 1", false},
        {"Tab\tseparated text", true},
    };
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.po"));
    for (const Case& c : cases) {
        testsupport::WriteBytes(file, kHeader + Single("", c.text, c.text));
        EXPECT_EQ(!CheckFile(file, {QStringLiteral("untranslated")}).empty(), c.warned) << c.text;
    }
}

// A text most of the other languages keep as it is draws no warning, in both layouts a project
// uses; one most of them translate does.
TEST(PoCheck, SiblingsKeepingATextSilenceUntranslated) {
    QTemporaryDir dir;
    const auto po = [&](const QString& rel, const QByteArray& entries) {
        const QString file = dir.filePath(rel);
        QDir().mkpath(QFileInfo(file).absolutePath());
        testsupport::WriteBytes(file, kHeader + entries);
        return file;
    };
    const QByteArray kept = Single("", "Letter paper", "Letter paper");
    const QByteArray translated = Single("", "Open file", "Datei öffnen");
    const QByteArray same = Single("", "Open file", "Open file");
    // Beside it: unit.<code>.po; the template and other units are no siblings.
    const QString unitDe = po(QStringLiteral("lazarus/unit.de.po"), kept + same);
    po(QStringLiteral("lazarus/unit.fr.po"), kept + Single("", "Open file", "Ouvrir le fichier"));
    po(QStringLiteral("lazarus/unit.pt_BR.po"), kept + Single("", "Open file", "Abrir arquivo"));
    po(QStringLiteral("lazarus/unit.es.po"), Single("", "Letter paper", "Papel carta") + same);
    po(QStringLiteral("lazarus/other.it.po"), Single("", "Letter paper", "Carta lettera"));
    // Project folders: languages/<code>/default.po, also below LC_MESSAGES.
    const QString projectDe = po(QStringLiteral("project/languages/de/default.po"), kept + same);
    po(QStringLiteral("project/languages/fr/default.po"), kept + translated);
    po(QStringLiteral("project/languages/ja/default.po"), Single("fuzzy", "Letter paper", "Letter paper") + translated);
    po(QStringLiteral("project/languages/nl/default.po"), kept + translated);
    const QString lcDe = po(QStringLiteral("locale/de/LC_MESSAGES/app.po"), kept + same);
    po(QStringLiteral("locale/sv/LC_MESSAGES/app.po"), kept + translated);
    // Alone: no siblings, every such text warned.
    const QString alone = po(QStringLiteral("alone/de.po"), kept + same);

    EXPECT_EQ(TSiblingTexts::SiblingsOf(unitDe),
              QStringList({dir.filePath(QStringLiteral("lazarus/unit.es.po")), dir.filePath(QStringLiteral("lazarus/unit.fr.po")),
                           dir.filePath(QStringLiteral("lazarus/unit.pt_BR.po"))}));
    struct Case {
        QString file;
        std::vector<std::string> warned;  // msgids still warned
    };
    const Case cases[] = {
        {unitDe, {"Open file"}},     // 2 of 3 keep "Letter paper"; 2 of 3 translate "Open file"
        {projectDe, {"Open file"}},  // the fuzzy one does not count
        {lcDe, {"Open file"}},
        {alone, {"Letter paper", "Open file"}},
    };
    TSiblingTexts siblings;
    for (const Case& c : cases) {
        std::vector<std::string> warned;
        for (const TCheckReport& r : CheckFile(c.file, {QStringLiteral("untranslated")}, &siblings))
            warned.push_back(r.MsgId.toStdString());
        EXPECT_EQ(warned, c.warned) << c.file.toStdString();
    }
}

// A flag "ignore-CHECK" silences that warning on its entry only; an error stays, as msgfmt refuses
// the file whatever the entry says.
TEST(PoCheck, IgnoreFlagsSilenceWarningsOnly) {
    struct Case {
        const char* flags;
        const char* msgid;
        const char* msgstr;
        std::vector<std::string> checks;  // what is still reported
    };
    const Case cases[] = {
        {"", "Save as:", "Speichern unter ", {"blanks", "punctuation"}},
        {"ignore-punctuation", "Save as:", "Speichern unter ", {"blanks"}},
        {"ignore-punctuation, ignore-blanks", "Save as:", "Speichern unter ", {}},
        {"ignore-newlines", "Done\\n", "Fertig", {"newlines", "line-breaks"}},
        {"ignore-line-breaks, ignore-newlines", "Done\\n", "Fertig", {"newlines"}},
    };
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.po"));
    for (const Case& c : cases) {
        // The same text again without the flags: the silence is the flagged entry's alone.
        testsupport::WriteBytes(file, kHeader + Single(c.flags, c.msgid, c.msgstr) +
                                          "\nmsgctxt \"again\"\nmsgid \"" + c.msgid + "\"\nmsgstr \"" + c.msgstr + "\"\n");
        std::vector<std::string> flagged, plain;
        for (const TCheckReport& r : CheckFile(file))
            (r.Line < 16 ? flagged : plain).push_back(r.Check.toStdString());
        EXPECT_EQ(flagged, c.checks) << c.flags;
        const std::vector<std::string> unflagged = QByteArray(c.msgid).endsWith("\\n")
                                                       ? std::vector<std::string>{"newlines", "line-breaks"}
                                                       : std::vector<std::string>{"blanks", "punctuation"};
        EXPECT_EQ(plain, unflagged) << c.flags;
    }
}
