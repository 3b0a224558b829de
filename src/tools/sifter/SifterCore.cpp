// SPDX-License-Identifier: MIT
#include "tools/sifter/SifterCore.h"

#include "common/FileUtils.h"
#include "common/PathUtils.h"
#include "common/StringUtils.h"
#include "common/Translate.h"
#include "platform/AnsiCodePage.h"
#include "tools/sifter/IssScript.h"
#include "tools/sifter/IssTools.h"

#include <QFileInfo>
#include <QHash>

namespace {

// Turns the messages of one language in an installer script into the bytes of a Pascal unit and
// puts them on disk. ExtractMessages drives the steps: it loads the script, picks the values by
// prefix, settles the unit's file name, builds the text, encodes it and replaces the file only
// when the bytes differ. The file name comes before the text because the name in the unit's header
// is taken from it. Nothing is kept between calls; the outcome struct and the status line carry
// the result to the caller.
const QString kPasExt = QStringLiteral("pas");
const QString kCrLf = QStringLiteral("\r\n");

QString NameOnly(const QString& fileName) {
    return QFileInfo(fileName).fileName();
}

// Words that change the section when a line of a unit begins with one of them and a blank: the
// extraction would read every message after such a name as code. Without the blank the line
// stays a declaration of the name.
bool IsSectionWord(const QString& name) {
    // The entries are in capitals because the name is upper-cased before the lookup; one in small
    // letters would never match.
    static const QStringList words = {
        QStringLiteral("RESOURCESTRING"), QStringLiteral("CONST"),       QStringLiteral("FUNCTION"),
        QStringLiteral("PROCEDURE"),      QStringLiteral("BEGIN"),       QStringLiteral("VAR"),
        QStringLiteral("TYPE"),           QStringLiteral("CONSTRUCTOR"), QStringLiteral("DESTRUCTOR")};
    return words.contains(name.toUpper());
}

QString FolderOf(const QString& fileName) {
    // The delimiter stays at the end so that a file name can be appended directly. A name without
    // a folder gives an empty string, which leaves the joined name relative.
    const qsizetype delim = fileName.lastIndexOf(PathDelim);
    return delim < 0 ? QString() : fileName.left(delim + 1);
}

}  // namespace

QList<TIssMessage> LanguageMessages(const TIssScript& script, const QString& langId) {
    // The dot belongs to the prefix: "de" must not take "den.Hello" as a message.
    const QString prefix = langId + u'.';
    const QList<TIssScript::TValue> values = script.Values(kCustomMessages);
    // Case-folded name -> value of its first occurrence (filled from the end, so the first wins).
    QHash<QString, QString> first;
    for (qsizetype i = values.size() - 1; i >= 0; --i) first[values[i].Name.toCaseFolded()] = values[i].Value;

    QList<TIssMessage> messages;
    // Repeated names are not dropped: with de.Hello=A followed by DE.hello=B the list holds
    // Hello=A and hello=A, since both fold to the same key.
    for (const TIssScript::TValue& v : values)
        if (v.Name.startsWith(prefix, Qt::CaseInsensitive))
            messages.append({v.Name.mid(prefix.size()), first.value(v.Name.toCaseFolded())});
    return messages;
}

QStringList ScriptLanguages(const TIssScript& script) {
    QStringList languages;
    for (const TIssScript::TValue& v : script.Values(kCustomMessages)) {
        const qsizetype dot = v.Name.indexOf(u'.');
        // Skips names without a dot (-1) as well as those that begin with one (0), as neither has
        // a prefix.
        if (dot <= 0) continue;
        const QString id = v.Name.left(dot).trimmed();
        // The first spelling wins: de.A, DE.B, en.A give "de" and "en".
        if (!id.isEmpty() && !languages.contains(id, Qt::CaseInsensitive)) languages << id;
    }
    return languages;
}

QString PascalUnitText(const QString& unitName, const QList<TIssMessage>& messages) {
    QString text =
        SafeFormat(QStringLiteral("unit %s;\r\n\r\ninterface\r\n\r\nresourcestring"), {unitName}) + kCrLf;
    // A message Hello with the text It's becomes Hello = 'It''s'; while one named Type is written
    // as Type= '...'; without the blank. The text is copied first because replace changes the
    // string it is called on.
    for (const TIssMessage& m : messages)
        text += QStringLiteral("  ") + m.Name +
                (IsSectionWord(m.Name) ? QStringLiteral("= '") : QStringLiteral(" = '")) +
                QString(m.Text).replace(u'\'', QStringLiteral("''")) + QStringLiteral("';") + kCrLf;
    text += QStringLiteral("\r\nimplementation\r\nend.") + kCrLf;
    return text;
}

QString DefaultPasName(const QString& issName) {
    return NewExt(NameOnly(issName), kPasExt);
}

QString UnitFileName(const QString& issName, const QString& pasName) {
    // For the script /p/setup.iss an empty pasName gives /p/setup.pas and "msgs" gives
    // /p/msgs.pas.
    const QString name = pasName.isEmpty() ? DelExt(NameOnly(issName)) : pasName;
    const QString file = ContainsFullPath(name) ? name : FolderOf(issName) + name;
    return NewExt(file, kPasExt);
}

QByteArray EncodeUnit(const QString& text, bool utf8Unit, bool& utf8) {
    // The text is converted to the code page and back; a difference means that a character was
    // lost on the way, and UTF-8 is taken instead. When UTF-8 is asked for, the conversion is
    // skipped and the comparison below is never reached.
    const QByteArray ansi = utf8Unit ? QByteArray() : platform::StringToAnsi(text);
    utf8 = utf8Unit || platform::AnsiToString(ansi) != text;
    return utf8 ? QByteArray("\xEF\xBB\xBF") + text.toUtf8() : ansi;
}

TSifterOutcome ExtractMessages(const QString& issName, const QString& langId, const QString& pasName,
                               bool utf8Unit, TCommandLog& log, TPrompter& ask) {
    TSifterOutcome outcome;
    TIssScript script;
    try {
        script.LoadFromFile(issName);
    } catch (const EExtFileStreamError& e) {
        ask.Error(QString(), e.Message());
        return outcome;
    }
    const QList<TIssMessage> messages = LanguageMessages(script, langId);
    // Returning here, before a unit name is set, keeps an existing unit from being replaced by an
    // empty one when the prefix is mistyped.
    if (messages.isEmpty()) {
        log.Status(SafeFormat(_("No messages found for ID: \"%s\""), {langId}));
        return outcome;
    }
    // Count and UnitFile are filled before the write, so they are set even when it fails. Only
    // Written or UpToDate tells that the unit on disk holds the messages.
    outcome.Count = int(messages.size());
    outcome.UnitFile = UnitFileName(issName, pasName);
    const QByteArray bytes =
        EncodeUnit(PascalUnitText(DelExt(NameOnly(outcome.UnitFile)), messages), utf8Unit, outcome.Utf8);
    // The unit's file time is what a build compares against; the same bytes keep it.
    if (FileHoldsBytes(outcome.UnitFile, bytes)) {
        outcome.UpToDate = true;
        log.Status(SafeFormat(_("\"%s\" is up to date"), {outcome.UnitFile}));
        return outcome;
    }
    try {
        AtomicFile::Replace(outcome.UnitFile, bytes);
    } catch (const EExtFileStreamError& e) {
        ask.Error(QString(), e.Message());
        return outcome;
    }
    outcome.Written = true;
    const int n = outcome.Count;
    // Three wordings: UTF-8 as requested, UTF-8 forced by a character outside the code page, with
    // the reason given, and plain ANSI. The count also selects singular or plural.
    log.Status(SafeFormat(utf8Unit ? NGetText("%u string written to \"%s\" as UTF-8",
                                              "%u strings written to \"%s\" as UTF-8", n)
                          : outcome.Utf8
                              ? NGetText("%u string written to \"%s\" as UTF-8: the system's code page cannot hold "
                                         "every character",
                                         "%u strings written to \"%s\" as UTF-8: the system's code page cannot hold "
                                         "every character",
                                         n)
                              : NGetText("%u string written to \"%s\"", "%u strings written to \"%s\"", n),
                          {n, outcome.UnitFile}));
    return outcome;
}
