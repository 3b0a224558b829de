// SPDX-License-Identifier: MIT
// wordmill-cli check's reports as the CI systems read them, and the baseline that accepts reviewed
// warnings: each output is read back by a reader of its format.
#include "TestSupport.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using testsupport::Run;
using testsupport::WriteBytes;

namespace {

// Runs the command line program on small PO files written into temporary folders and checks its
// exit code, output and messages. The check tests share one set of findings and read each report
// format back through a parser, so they test what a consumer would see and not the exact text. The
// baseline test goes through recording, accepting and refusing in sequence, each step building on
// the files of the one before. The stats test compares the rows of a whole project and then goes
// through a table of calls with their exit codes.
testsupport::RunResult Check(const QStringList& args, const QString& workDir = {}) {
    return Run(testsupport::BinPath(QStringLiteral("wordmill-cli")), QStringList{QStringLiteral("check")} + args, workDir);
}

const QByteArray kHeader = "msgid \"\"\nmsgstr \"\"\n\"Language: de\\n\"\n\n";

// One error, two warnings; the error's text holds the characters workflow commands must encode.
const QByteArray kFindings = kHeader +
                             "#, object-pascal-format\nmsgid \"Saved %s\"\nmsgstr \"Gespeichert: 100%\"\n\n"
                             "msgid \"Save as:\"\nmsgstr \"Speichern unter\"\n\n"
                             "msgid \"&Open\"\nmsgstr \"Öffnen\"\n";

// A workflow command as GitHub's runner parses it: "::name key=value,...::message", the values and
// the message percent-decoded.
struct TWorkflowCommand {
    QString name;
    // Values are decoded, keys are kept as they stand. If a key is repeated, its last value wins.
    QMap<QString, QString> properties;
    QString message;
};

// Takes one line without its line break and returns nullopt for whatever does not have the full
// form, so a malformed line fails the test instead of giving half a result.
std::optional<TWorkflowCommand> ParseWorkflowCommand(const QString& line) {
    // The property part may hold no raw colon, since the first "::" after it starts the message; a
    // colon inside a value must arrive as %3A. The message itself may contain colons.
    static const QRegularExpression re(QStringLiteral("^::([a-z]+) ([^:]*)::(.*)$"));
    const auto m = re.match(line);
    if (!m.hasMatch()) return std::nullopt;
    // %25 is decoded last. The text "%3A" is encoded as "%253A", which gives "%3A" again this way;
    // with %25 first, the next step would turn it into a colon.
    const auto decode = [](QString s) {
        return s.replace(QStringLiteral("%0D"), QStringLiteral("\r"))
            .replace(QStringLiteral("%0A"), QStringLiteral("\n"))
            .replace(QStringLiteral("%3A"), QStringLiteral(":"))
            .replace(QStringLiteral("%2C"), QStringLiteral(","))
            .replace(QStringLiteral("%25"), QStringLiteral("%"));
    };
    TWorkflowCommand c{m.captured(1), {}, decode(m.captured(3))};
    // Split before decoding, so that an encoded comma stays within its value: "file=a%2Cb.po" is
    // one pair and becomes "a,b.po".
    for (const QString& pair : m.captured(2).split(u',')) {
        const qsizetype eq = pair.indexOf(u'=');
        // Refuses a part without "=", where the index is -1, and one with an empty key, where it
        // is 0. An unencoded comma in the file name would leave "b.po" as such a part.
        if (eq <= 0) return std::nullopt;
        c.properties.insert(pair.left(eq), decode(pair.mid(eq + 1)));
    }
    return c;
}

}  // namespace

TEST(CliCheck, GithubWorkflowCommands) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a,b.po"));  // a comma must not end the file name
    WriteBytes(file, kFindings);
    const auto r = Check({file, QStringLiteral("--format"), QStringLiteral("github")});
    // 4 is the exit code when the check finds an error; the baseline test below shows that a run
    // with warnings alone can end with 0.
    EXPECT_EQ(r.exitCode, 4);
    std::vector<TWorkflowCommand> commands;
    // The empty part after the final line break is skipped, as it would not parse as a command.
    for (const QString& line : QString::fromUtf8(r.out).split(u'\n', Qt::SkipEmptyParts)) {
        const auto c = ParseWorkflowCommand(line);
        ASSERT_TRUE(c) << line.toStdString();
        commands.push_back(*c);
    }
    // Fatal on purpose: the lines below index into the vector.
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0].name, QStringLiteral("error"));
    EXPECT_EQ(commands[0].properties.value(QStringLiteral("file")), file);
    EXPECT_EQ(commands[0].properties.value(QStringLiteral("line")), QStringLiteral("7"));
    EXPECT_EQ(commands[0].properties.value(QStringLiteral("title")), QStringLiteral("object-pascal-format"));
    EXPECT_TRUE(commands[0].message.startsWith(QStringLiteral("'msgstr' is not a valid"))) << commands[0].message.toStdString();
    EXPECT_EQ(commands[1].name, QStringLiteral("warning"));
    EXPECT_EQ(commands[1].properties.value(QStringLiteral("title")), QStringLiteral("punctuation"));
    EXPECT_EQ(commands[1].message, QStringLiteral("the msgid ends with \":\", the translation does not"));
}

TEST(CliCheck, GitlabCodeQualityReport) {
    QTemporaryDir dir;
    WriteBytes(dir.filePath(QStringLiteral("de.po")), kFindings);
    // Run from the project's folder with a relative name, as a CI job does: the path GitLab shows.
    const auto r = Check({QStringLiteral("de.po"), QStringLiteral("--format"), QStringLiteral("gitlab")}, dir.path());
    EXPECT_EQ(r.exitCode, 4) << r.err.constData();
    // The whole of standard output must be one JSON document, so any other text printed there
    // makes the parse fail.
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(r.out, &error);
    ASSERT_EQ(error.error, QJsonParseError::NoError) << r.out.constData();
    ASSERT_TRUE(doc.isArray());
    const QJsonArray findings = doc.array();
    ASSERT_EQ(findings.size(), 3);
    // A set keeps equal values once, so its size reaches 3 only if no two fingerprints are the
    // same.
    QSet<QString> fingerprints;
    for (const QJsonValue& v : findings) {
        const QJsonObject f = v.toObject();
        // The fields GitLab requires, with the types and values it accepts.
        EXPECT_TRUE(f.value(QStringLiteral("description")).isString());
        EXPECT_TRUE(f.value(QStringLiteral("check_name")).isString());
        EXPECT_TRUE(QStringList({"info", "minor", "major", "critical", "blocker"})
                        .contains(f.value(QStringLiteral("severity")).toString()));
        EXPECT_EQ(f.value(QStringLiteral("location")).toObject().value(QStringLiteral("path")).toString(),
                  QStringLiteral("de.po"));
        // toInt() gives 0 for a missing or non-numeric value, so this one check covers presence,
        // type and range.
        EXPECT_GT(f.value(QStringLiteral("location")).toObject().value(QStringLiteral("lines")).toObject()
                      .value(QStringLiteral("begin")).toInt(), 0);
        fingerprints << f.value(QStringLiteral("fingerprint")).toString();
    }
    EXPECT_EQ(fingerprints.size(), 3) << "every finding needs its own fingerprint";
    // Findings come in file order: the format error first, the lost "&" of "&Open" last. An error
    // is reported as "critical".
    EXPECT_EQ(findings[0].toObject().value(QStringLiteral("severity")).toString(), QStringLiteral("critical"));
    EXPECT_EQ(findings[2].toObject().value(QStringLiteral("check_name")).toString(), QStringLiteral("accelerators"));
}

// The SARIF log is validated against the SARIF 2.1.0 schema's definitions of what it holds.
TEST(CliCheck, SarifLogFitsTheSchema) {
    // The validation needs a Python module that may not be installed; the test is then skipped,
    // not failed.
    if (testsupport::Run(QStringLiteral("python3"), {QStringLiteral("-c"), QStringLiteral("import jsonschema")}).exitCode != 0)
        GTEST_SKIP() << "python3 with jsonschema is needed to validate the log";
    QTemporaryDir dir;
    // The blank must show up as %20 in the log's URI, which is checked further down.
    const QString file = dir.filePath(QStringLiteral("with blank.po"));
    WriteBytes(file, kFindings);
    const auto r = Check({file, QStringLiteral("--format"), QStringLiteral("sarif")});
    EXPECT_EQ(r.exitCode, 4);
    const QString log = dir.filePath(QStringLiteral("log.sarif"));
    WriteBytes(log, r.out);
    // With -c, the arguments after the script start at sys.argv[1]: the schema comes first, the
    // log second. validate() raises an exception when the log does not fit, which ends Python with
    // a non-zero code and leaves the reason on standard error. The format checker is passed
    // explicitly because jsonschema does not check "format" keywords without one.
    const auto v = testsupport::Run(QStringLiteral("python3"),
                       {QStringLiteral("-c"),
                        QStringLiteral("import json, sys, jsonschema\n"
                                       "schema = json.load(open(sys.argv[1]))\n"
                                       "jsonschema.Draft4Validator(schema, format_checker=jsonschema.FormatChecker())"
                                       ".validate(json.load(open(sys.argv[2])))\n"),
                        testsupport::FixturePath(QStringLiteral("fixtures/sarif-2.1.0-subset.json")), log});
    EXPECT_EQ(v.exitCode, 0) << v.err.constData();

    // Parsed again here for what a schema cannot tell: whether the values are the right ones for
    // these findings.
    const QJsonObject run = QJsonDocument::fromJson(r.out).object().value(QStringLiteral("runs")).toArray()[0].toObject();
    const QJsonArray results = run.value(QStringLiteral("results")).toArray();
    ASSERT_EQ(results.size(), 3);
    const QJsonObject first = results[0].toObject();
    EXPECT_EQ(first.value(QStringLiteral("level")).toString(), QStringLiteral("error"));
    const QJsonObject where = first.value(QStringLiteral("locations")).toArray()[0].toObject()
                                  .value(QStringLiteral("physicalLocation")).toObject();
    EXPECT_EQ(where.value(QStringLiteral("region")).toObject().value(QStringLiteral("startLine")).toInt(), 7);
    EXPECT_TRUE(where.value(QStringLiteral("artifactLocation")).toObject().value(QStringLiteral("uri")).toString()
                    .endsWith(QStringLiteral("/with%20blank.po")));
    // The rule a result names is the one at its index.
    const QJsonArray rules = run.value(QStringLiteral("tool")).toObject().value(QStringLiteral("driver")).toObject()
                                 .value(QStringLiteral("rules")).toArray();
    // A result names its rule twice, by ruleId and by its position in the driver's rules, and both
    // must lead to the same rule. The three findings come from different checks, so an index stuck
    // at 0 would be noticed.
    for (const QJsonValue& res : results)
        EXPECT_EQ(rules[res.toObject().value(QStringLiteral("ruleIndex")).toInt()].toObject().value(QStringLiteral("id")),
                  res.toObject().value(QStringLiteral("ruleId")));
}

TEST(CliCheck, BaselineAcceptsTheWarningsItRecorded) {
    QTemporaryDir dir;
    QDir().mkpath(dir.filePath(QStringLiteral("languages/de")));
    const QString po = dir.filePath(QStringLiteral("languages/de/default.po"));
    const QString baseline = dir.filePath(QStringLiteral("check-baseline.json"));
    const QByteArray warnings = kHeader + "msgid \"Save as:\"\nmsgstr \"Speichern unter\"\n\n"
                                          "msgid \"&Open\"\nmsgstr \"Öffnen\"\n";
    WriteBytes(po, warnings);
    // Recorded under the absolute path and accepted below under a relative one.
    auto r = Check({po, QStringLiteral("--write-baseline"), baseline});
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
    EXPECT_TRUE(r.err.contains("2 warnings recorded")) << r.err.constData();

    // Accepted from another folder and with entries moved: the findings are known by what they say.
    WriteBytes(po, kHeader + "msgid \"New\"\nmsgstr \"Neu\"\n\n" + warnings.mid(kHeader.size()));
    r = Check({QStringLiteral("languages/de/default.po"), QStringLiteral("--strict"), QStringLiteral("--baseline"),
               QStringLiteral("check-baseline.json")},
              dir.path());
    EXPECT_EQ(r.exitCode, 0) << r.out.constData() << r.err.constData();
    // With everything accepted, standard output stays empty; the summary goes to standard error.
    EXPECT_TRUE(r.out.isEmpty()) << r.out.constData();
    EXPECT_TRUE(r.err.contains("0 errors, 0 warnings (2 accepted by the baseline)")) << r.err.constData();

    // A new warning, and an error, are not: errors are never recorded or accepted.
    WriteBytes(po, warnings + "\nmsgid \"Close\"\nmsgstr \"Schließen.\"\n\n"
                              "#, object-pascal-format\nmsgid \"%d files\"\nmsgstr \"Dateien\"\n");
    // Written to a second file, so that the first baseline still lacks the "Close" warning when
    // the next run uses it.
    r = Check({po, QStringLiteral("--write-baseline"), dir.filePath(QStringLiteral("second.json"))});
    EXPECT_EQ(r.exitCode, 4) << "an error still fails the run that records the warnings";
    r = Check({po, QStringLiteral("--baseline"), baseline, QStringLiteral("--strict")});
    EXPECT_EQ(r.exitCode, 4);
    // The two old warnings are accepted, which leaves the full stop added in "Schließen." and the
    // missing %d. They are listed in file order, so the warning stands before the error.
    const QStringList lines = QString::fromUtf8(r.out).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2) << r.out.constData();
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("[punctuation]"))) << lines[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("[object-pascal-format]"))) << lines[1].toStdString();

    // A baseline that cannot be read stops the run with the reason; the two options exclude each other.
    struct Case {
        QByteArray text;
        const char* reason;
    };
    const Case bad[] = {
        {"{\"format\": \"wordmill-check-baseline\",\n \"version\": 1,\n \"findings\": [\n", "Error in line 4"},
        {"{\"format\": \"other\", \"version\": 1, \"findings\": []}", "is no check baseline"},
        {"{\"format\": \"wordmill-check-baseline\", \"version\": 1, \"findings\": [{}]}", "a finding has no fingerprint"},
    };
    const QString broken = dir.filePath(QStringLiteral("broken.json"));
    for (const Case& c : bad) {
        WriteBytes(broken, c.text);
        r = Check({po, QStringLiteral("--baseline"), broken});
        EXPECT_EQ(r.exitCode, 1) << c.text.constData();
        // The message has to name the baseline file as well as the reason, since the run also
        // reads a PO file.
        EXPECT_TRUE(r.err.contains(c.reason) && r.err.contains(broken.toUtf8())) << r.err.constData();
    }
    // Exit code 2 marks a wrong command line, as opposed to 1 for a file that cannot be read. The
    // combination is thus refused as such and not because broken.json is unreadable.
    EXPECT_EQ(Check({po, QStringLiteral("--baseline"), baseline, QStringLiteral("--write-baseline"), broken}).exitCode, 2);
    EXPECT_EQ(Check({po, QStringLiteral("--baseline"), dir.filePath(QStringLiteral("none.json"))}).exitCode, 1);
}

// stats over several files and a project: each entry counted once, fuzzy ones not as translated,
// and a gate on the translated share.
TEST(CliStats, RowsOfFilesAndProjectsAndTheCompletenessGate) {
    // The project lists three languages but has folders for de and ja only, so fr must appear as a
    // missing row instead of being left out.
    QTemporaryDir dir;
    const QString p = dir.path();
    QDir().mkpath(p + QStringLiteral("/lang/de"));
    QDir().mkpath(p + QStringLiteral("/lang/ja"));
    WriteBytes(p + QStringLiteral("/dxgettext.ini"),
               "[wordmill]\nLanguageDir=lang\nLanguageCount=3\nLanguage0=de\nLanguage1=ja\nLanguage2=fr\n");
    const QString de = p + QStringLiteral("/lang/de/default.po"), ja = p + QStringLiteral("/lang/ja/default.po"),
                  jaUnits = p + QStringLiteral("/lang/ja/units.po");
    WriteBytes(de, kHeader + "msgid \"a\"\nmsgstr \"A\"\n\nmsgid \"b\"\nmsgstr \"B\"\n");
    // 3 of 4 translated: the fuzzy one with an empty msgstr is untranslated, counted once.
    WriteBytes(ja, kHeader + "msgid \"a\"\nmsgstr \"A\"\n\nmsgid \"b\"\nmsgstr \"B\"\n\nmsgid \"c\"\nmsgstr \"C\"\n\n"
                             "#, fuzzy\nmsgid \"d\"\nmsgstr \"\"\n");
    // Its only entry fuzzy: no share of it is done.
    WriteBytes(jaUnits, kHeader + "#, fuzzy\nmsgid \"u\"\nmsgstr \"U\"\n");

    // Exit code 3 reports incomplete translations; no --fail-under is needed for it.
    auto r = testsupport::Run(testsupport::BinPath(QStringLiteral("wordmill-cli")),
                 {QStringLiteral("stats"), QStringLiteral("--project"), p, QStringLiteral("--format"), QStringLiteral("json")});
    EXPECT_EQ(r.exitCode, 3) << r.err.constData();
    const QJsonArray rows = QJsonDocument::fromJson(r.out).array();
    // Four rows from three languages, as ja has two domains. Fatal on a mismatch, because the loop
    // below indexes by position.
    ASSERT_EQ(rows.size(), 4) << r.out.constData();
    struct Row {
        const char* language;
        const char* domain;
        int translated, fuzzy, untranslated, percent;
        bool missing;
    };
    // Languages follow their order in the ini file. The percentage is translated entries out of
    // all of them: 3 of 4 give 75 for ja, while the fuzzy entry alone gives 0 for units. The
    // missing file has no entries and counts as 0, not as complete.
    const Row expected[] = {{"de", "default", 2, 0, 0, 100, false},
                            {"ja", "default", 3, 0, 1, 75, false},
                            {"ja", "units", 0, 1, 0, 0, false},
                            {"fr", "default", 0, 0, 0, 0, true}};
    for (int i = 0; i < 4; ++i) {
        const QJsonObject o = rows[i].toObject();
        const Row& e = expected[i];
        // Adds the row number to failure messages, which otherwise would not tell the rows apart.
        SCOPED_TRACE(i);
        EXPECT_EQ(o.value(QStringLiteral("language")).toString(), QString::fromLatin1(e.language));
        EXPECT_EQ(o.value(QStringLiteral("domain")).toString(), QString::fromLatin1(e.domain));
        EXPECT_EQ(o.value(QStringLiteral("translated")).toInt(), e.translated);
        EXPECT_EQ(o.value(QStringLiteral("fuzzy")).toInt(), e.fuzzy);
        EXPECT_EQ(o.value(QStringLiteral("untranslated")).toInt(), e.untranslated);
        EXPECT_EQ(o.value(QStringLiteral("percent")).toInt(), e.percent);
        EXPECT_EQ(o.value(QStringLiteral("missing")).toBool(), e.missing);
    }

    struct Case {
        QStringList args;
        int exitCode;
        const char* out;  // a line of the text output
    };
    // Without --fail-under anything below 100% exits 3. The limit is inclusive, so 75 passes for
    // ja, and it may be a fraction. It is applied to each file: de and ja together have 5 of 6
    // translated, about 83%, yet 75.5 fails because ja alone has 75. Limits above 100 or not
    // numeric, files combined with --project and an unknown format exit 2. A missing file exits 1,
    // but the row of the readable one is still printed.
    const Case cases[] = {
        {{de, ja}, 3, "3\t0\t1\t75%\t"},
        {{de, QStringLiteral("--fail-under"), QStringLiteral("100")}, 0, "Translated: 2 (100%)"},
        {{de, ja, QStringLiteral("--fail-under"), QStringLiteral("75")}, 0, "2\t0\t0\t100%\t"},
        {{de, ja, QStringLiteral("--fail-under=75.5")}, 3, ""},
        {{jaUnits, QStringLiteral("--fail-under"), QStringLiteral("1")}, 3, "Needs revision: 1"},
        {{QStringLiteral("--project"), p, QStringLiteral("--lang"), QStringLiteral("de")}, 0, "de default: "},
        {{de, QStringLiteral("--fail-under"), QStringLiteral("101")}, 2, ""},
        {{de, QStringLiteral("--fail-under"), QStringLiteral("most")}, 2, ""},
        {{de, QStringLiteral("--project"), p}, 2, ""},
        {{de, QStringLiteral("--format"), QStringLiteral("xml")}, 2, ""},
        {{de, p + QStringLiteral("/none.po")}, 1, "2\t0\t0\t100%\t"},
    };
    for (const Case& c : cases) {
        r = testsupport::Run(testsupport::BinPath(QStringLiteral("wordmill-cli")), QStringList{QStringLiteral("stats")} + c.args);
        // The arguments are added to the message because the table's rows share this one line.
        EXPECT_EQ(r.exitCode, c.exitCode) << c.args.join(u' ').toStdString() << "\n" << r.err.constData();
        EXPECT_TRUE(r.out.contains(c.out)) << c.args.join(u' ').toStdString() << "\n" << r.out.constData();
    }
}
