// SPDX-License-Identifier: MIT
#include "extract/IgnoreDetector.h"

#include "extract/XGetTextTools.h"
#include "po/PoParser.h"

#include <QFile>
#include <algorithm>
#include <functional>
#include <vector>

namespace {

// Whether the first occurrence of "." + Name in Line is at its very end.
bool EndsIn(const QString& line, QLatin1String name) {
    const QString needle = u'.' + name;
    // Only the first occurrence counts, so "A.NAME.NAME" fails for NAME: ".NAME" is found at 1,
    // and 1 + 5 is not the length 11. The leading dot makes the name match as a whole path part.
    const qsizetype at = line.indexOf(needle);
    return at >= 0 && at + needle.size() == line.size();
}

bool EndsInAny(const QString& line, std::initializer_list<const char*> names) {
    return std::any_of(names.begin(), names.end(), [&](const char* name) { return EndsIn(line, QLatin1String(name)); });
}

// Every demands that all "#." lines of the entry pass. FromFirst lets lines fail until one has
// passed and then demands that the rest pass too. Neither mode applies without at least one
// passing line.
enum class TMode { Every, FromFirst };

struct TPropertyRule {
    TMode mode;
    // Upper-cased "#." line (trimmed), its original text and its position in AutoCommentList.
    std::function<bool(const QString& upper, const QString& line, qsizetype index, const QStringList& comments)> passes;
    // The complete user comment line, "#" included, since it is appended to UserCommentList as it
    // stands.
    const char* reason;
};

// The order matters: the first rule that applies supplies the only reason an entry gets. The table
// is built on the first call and shared afterwards.
const std::vector<TPropertyRule>& PropertyRules() {
    static const std::vector<TPropertyRule> rules = {
        {TMode::Every,
         [](const QString&, const QString& line, qsizetype, const QStringList&) {
             // No dot is needed before FONT here, unlike in EndsIn, so "Label1.TitleFont.Name"
             // passes as well as "Label1.Font.Name".
             return line.size() >= 9 && line.right(9).toUpper() == QLatin1String("FONT.NAME");
         },
         "#  Seems like a Font.Name extract"},
        {TMode::FromFirst,
         [](const QString& u, const QString&, qsizetype, const QStringList&) {
             // DISPLAYFORMAT needs its own item because EndsIn looks for ".FORMAT", which
             // "GRID.DISPLAYFORMAT" does not contain.
             return EndsInAny(u, {"FORMAT", "DISPLAYFORMAT"});
         },
         "#  Seems like a format string"},
        {TMode::FromFirst,
         [](const QString& u, const QString&, qsizetype, const QStringList&) { return EndsIn(u, QLatin1String("TABLENAME")); },
         "#  Seems like a Database table name"},
        {TMode::FromFirst,
         [](const QString& u, const QString&, qsizetype index, const QStringList& comments) {
             // A bare ".NAME" is too common to mean a field, so it counts only when the form file
             // shows a parameter item there. The suffix is tested first because IsParameterItem
             // opens and reads that file.
             return EndsInAny(u, {"DATAFIELD", "FIELDNAME", "LOOKUPFIELD", "INDEXNAME", "KEYFIELDS", "LOOKUPKEYFIELDS",
                                  "LOOKUPRESULTFIELD", "KEYLINKS.STRINGS", "LISTFIELD", "KEYFIELD", "KEYFIELDNAMES",
                                  "ORIGIN", "PARAMNAMES.STRINGS", "MASTERFIELDS", "GENERATORLINKS.STRINGS"}) ||
                    (EndsIn(u, QLatin1String("NAME")) && IsParameterItem(comments, index)) ||
                    EndsInAny(u, {"DATABASENAME", "SESSIONNAME"});
         },
         "#  Seems like a Database field name or index field name"},
        {TMode::Every,
         [](const QString& u, const QString&, qsizetype, const QStringList&) {
             return EndsInAny(u, {"SQL.STRINGS", "SELECTSQL.STRINGS", "KEYRELATION", "FIELDSDISPLAYLABEL.STRINGS"});
         },
         "#  Seems like a SQL sentence"},
        {TMode::Every,
         [](const QString& u, const QString&, qsizetype, const QStringList&) {
             return EndsInAny(u, {"FILENAME", "REGISTRYPATH"});
         },
         "#  Seems like a path, foldername or filename"},
        {TMode::Every,
         [](const QString& u, const QString&, qsizetype, const QStringList&) {
             return EndsInAny(u, {"DEFAULTVALUES.STRINGS", "PARAMS.STRINGS"});
         },
         "#  Seems like a Default or Param string Value"},
        {TMode::Every,
         [](const QString& u, const QString&, qsizetype, const QStringList&) {
             return EndsIn(u, QLatin1String("COLUMNATTRIBUTES.STRINGS"));
         },
         "#  Seems like a Column Attribute"},
        {TMode::Every,
         [](const QString& u, const QString&, qsizetype, const QStringList&) {
             return EndsIn(u, QLatin1String("PROPERTIESCLASSNAME"));
         },
         "#  Seems like an Internal ClassName"},
        {TMode::Every,
         [](const QString& u, const QString&, qsizetype, const QStringList&) {
             return EndsInAny(u, {"VALUE", "PASSWORD", "ROOT"});
         },
         "#  Seems like a propertie Value"},
        {TMode::Every,
         [](const QString& u, const QString&, qsizetype, const QStringList&) {
             return u.endsWith(QLatin1String("....NAME")) || EndsIn(u, QLatin1String("STOREDPROCNAME"));
         },
         "#  Seems like a component name"},
    };
    return rules;
}

// Lines is the list of indexes of the "#." lines in Comments. For results fail, pass, pass a
// FromFirst rule applies and an Every rule does not; for pass, fail neither does. An entry without
// "#." lines gives false, as nothing has passed.
bool RuleApplies(const TPropertyRule& rule, const std::vector<qsizetype>& lines, const QStringList& comments) {
    bool passedBefore = false;
    for (const qsizetype index : lines) {
        const QString line = TrimBlanks(comments[index]);
        // The index is the position in the whole comment list, not among the "#." lines, because
        // IsParameterItem reads the "#:" line that comes right after it.
        const bool passes = rule.passes(line.toUpper(), line, index, comments);
        if (rule.mode == TMode::Every || passedBefore) {
            if (!passes) return false;
        }
        passedBefore = passedBefore || passes;
    }
    return passedBefore;
}

// "#  Looks like a file extension or file mask": "*.pas" or ".txt", three ASCII letters.
bool LooksLikeFileMask(const QString& msgid) {
    // Both forms are reduced to the dot and three characters: "*.pas" has five characters and
    // loses its star, ".txt" has four and is taken whole. Any other length is not a mask.
    QString text;
    if (msgid.size() == 5 && msgid.startsWith(u'*'))
        text = msgid.mid(1);
    else if (msgid.size() == 4)
        text = msgid;
    else
        return false;
    if (!text.startsWith(u'.')) return false;
    // Digits are refused, so ".mp3" is not taken for an extension.
    return std::all_of(text.begin() + 1, text.end(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
    });
}

}  // namespace

bool IsParameterItem(const QStringList& autoComments, qsizetype index) {
    // The reference is read from the next item, so the last comment cannot qualify.
    if (index < 0 || index + 1 >= autoComments.size()) return false;
    const QString& reference = autoComments[index + 1];
    if (!reference.startsWith(QLatin1String("#:"))) return false;
    const QString text = TrimBlanks(reference.mid(2));
    const qsizetype colon = text.indexOf(u':');
    if (colon < 0) return false;
    bool ok = false;
    const int lineNumber = text.mid(colon + 1).toInt(&ok);
    if (!ok || lineNumber < 4) return false;

    QFile file(text.left(colon));
    if (!file.open(QIODevice::ReadOnly)) return false;
    QStringList before;  // lines N-3, N-2 and N-1
    for (int n = 1; n < lineNumber; ++n) {
        if (file.atEnd()) return false;
        QByteArray line = file.readLine();
        if (line.isEmpty() && file.error() != QFileDevice::NoError) return false;
        while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
        // Latin-1 maps each byte to one character, so decoding cannot fail whatever the form's
        // encoding, and the words looked for are plain ASCII.
        if (n >= lineNumber - 3) before << QString::fromLatin1(line).toUpper();
    }
    // The lines are searched, not compared as a whole, so indentation and the owner's name before
    // "Params" do not matter.
    return before.size() == 3 && before[0].contains(QLatin1String("PARAMS = <")) &&
           before[1].contains(QLatin1String("ITEM")) && before[2].contains(QLatin1String("DATATYPE ="));
}

bool LooksTranslatable(TPoEntry& entry, const QStringList* markers) {
    const QString& msgid = entry.MsgId;
    // This must come before the letter test, which would reject an empty text.
    if (msgid.isEmpty()) return true;
    // Each rejection returns at once through this helper, so one call adds at most one reason.
    auto reject = [&](const QString& reason) {
        entry.UserCommentList << reason;
        return false;
    };

    bool letter = false, digit = false, space = false, punctuation = false;
    // The text is judged byte by byte in UTF-8. Each byte from 0x80 up counts as a letter, so text
    // in any non-Latin script has letters. Control characters such as line breaks count as space,
    // and characters like "_" set no flag.
    for (const char c : msgid.toUtf8()) {
        const auto b = quint8(c);
        if ((b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || b >= 0x80)
            letter = true;
        else if (b >= '0' && b <= '9')
            digit = true;
        else if (b < 0x21)
            space = true;
        else if (b == ',' || b == '-' || b == '.' || b == '|')
            punctuation = true;
    }
    // "Label1" and "Edit_2" are rejected here, while "Page 1" passes by its blank, "v1.0" by its
    // dot and "Close" because it has no digit.
    if (!space && !punctuation && letter && digit) return reject(QStringLiteral("#  Doesn't look like text"));
    if (!letter) return reject(QStringLiteral("#  Doesn't have any letters"));

    if (markers) {
        for (const QString& line : *markers) {
            const qsizetype eq = line.indexOf(u'=');
            // A line without "=" is skipped, and so is one that starts with it: an empty prefix
            // would match every msgid.
            if (eq <= 0) continue;
            // The comparison is case-sensitive. With the marker "Btn=button", the msgid "BtnSave"
            // gets the reason "Seems like unrenamed button".
            if (msgid.startsWith(line.left(eq)))
                return reject(QStringLiteral("#  Seems like unrenamed ") + TrimBlanks(line.mid(eq + 1)));
        }
    }

    const QStringList& comments = entry.AutoCommentList;
    std::vector<qsizetype> lines;  // the "#." lines
    for (qsizetype i = 0; i < comments.size(); ++i)
        if (TrimBlanks(comments[i]).startsWith(QLatin1String("#."))) lines.push_back(i);
    // These rules look at where the string was found, not at its text, and run after the text
    // tests, so a text reason takes precedence.
    for (const TPropertyRule& rule : PropertyRules())
        if (RuleApplies(rule, lines, comments)) return reject(QString::fromLatin1(rule.reason));

    if (LooksLikeFileMask(msgid)) return reject(QStringLiteral("#  Looks like a file extension or file mask"));
    return true;
}

bool LooksTranslatable(TPoEntry& entry, const QStringList* markers, bool onlyComponentNames) {
    // The other rules run first, so a string they reject keeps their reason and does not get a
    // second one.
    if (!LooksTranslatable(entry, markers)) return false;
    if (!onlyComponentNames || entry.IsHeader()) return true;
    entry.UserCommentList << QStringLiteral("#  Seems like a component name");
    return false;
}
