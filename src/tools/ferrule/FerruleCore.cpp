// SPDX-License-Identifier: MIT
#include "tools/ferrule/FerruleCore.h"

#include "common/BackupReplace.h"
#include "common/FileUtils.h"
#include "common/LanguageCode.h"
#include "common/PathUtils.h"
#include "common/StringUtils.h"
#include "common/Translate.h"
#include "tools/gleaner/GleanerCore.h"

#include <QFileInfo>
#include <algorithm>

namespace {

// Turns the translations of a PO file into installer script lines and writes them to a text file.
// ConvertPoFile runs the chain: it settles the output name, loads the catalogue, lets IssLines
// build and sort one line for each place that MessageRefs finds, and hands the finished bytes to
// the replace that keeps a backup. Errors go to the prompter, and the log gets its status only
// once the file is written. The functions for names and folders also serve the window, for its
// proposals and when the language changes.
const QString kTxtExt = QStringLiteral("txt");
// The installer writes its own line break for this placeholder.
const QString kIssLineBreak = QStringLiteral("%n");

// The delimiter stays at the end, so a file name can be appended directly. A bare name gives "".
QString FolderOf(const QString& fileName) {
    const qsizetype delim = fileName.lastIndexOf(PathDelim);
    return delim < 0 ? QString() : fileName.left(delim + 1);
}

// Number is the sort key. LineBreak travels with the line so that counting can wait until
// duplicates are dropped.
struct TIssLine {
    int Number;
    QString Text;
    bool LineBreak;
};

// Every line break (CR LF, LF or CR) as the placeholder; True when there was one.
bool ReplaceLineBreaks(QString& s) {
    if (!s.contains(u'\n') && !s.contains(u'\r')) return false;
    // The pair has to go first: "a\r\nb" becomes "a%nb", while replacing the single characters
    // first would give "a%n%nb".
    s.replace(QStringLiteral("\r\n"), kIssLineBreak)
        .replace(u'\n', kIssLineBreak)
        .replace(u'\r', kIssLineBreak);
    return true;
}

}  // namespace

// Walks the comments in order: a "#." line supplies the name, a "#:" line closes the place. "#.
// unit:rsOpen" followed by "#: unit.pas:12" gives {12, "rsOpen"}.
QList<TMessageRef> MessageRefs(const TPoEntry& po) {
    QList<TMessageRef> refs;
    bool seenName = false;  // the place's first "#." line was met
    QString name;           // its name, "" when it holds no colon
    for (const QString& comment : po.AutoCommentList) {
        if (comment.startsWith(QLatin1String("#."))) {
            // The first "#." line of a place decides even without a colon; a name in a later one
            // is ignored.
            if (seenName) continue;
            seenName = true;
            const qsizetype colon = comment.indexOf(u':');
            name = colon < 0 ? QString() : comment.mid(colon + 1).trimmed();
        } else if (comment.startsWith(QLatin1String("#:"))) {
            // The search starts at 2 to skip the colon of "#:" itself. The rest must be one
            // number, so "a.pas:12 b.pas:30" fails in toInt and is dropped.
            const qsizetype colon = comment.indexOf(u':', 2);
            bool ok = false;
            const int number = colon < 0 ? 0 : comment.mid(colon + 1).toInt(&ok);
            if (ok && !name.isEmpty()) refs.append({number, name});
            // The reset also follows a dropped reference, so that its name can't be taken for the
            // next place.
            seenName = false;
            name.clear();
        }
    }
    return refs;
}

QStringList IssLines(const TPoEntryList& list, const QString& langId, int& lineBreaks) {
    QList<TIssLine> lines;
    for (const TPoEntry* po = list.FindFirst(); po; po = list.FindNext(po)) {
        // An obsolete message is no message of the script any more: it would come out as an
        // empty installer text.
        if (po->IsHeader() || po->Block || po->AutoCommentList.isEmpty()) continue;
        QString value = po->Fuzzy ? QString() : po->MsgStr;
        const bool lineBreak = ReplaceLineBreaks(value);
        for (const TMessageRef& ref : MessageRefs(*po))
            lines.append({ref.Number, langId + u'.' + ref.Name + u'=' + value, lineBreak});
    }
    std::stable_sort(lines.begin(), lines.end(), [](const TIssLine& a, const TIssLine& b) {
        if (a.Number != b.Number) return a.Number < b.Number;
        return a.Text.compare(b.Text, Qt::CaseInsensitive) < 0;
    });
    QStringList result;
    lineBreaks = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0 && lines[i].Number == lines[i - 1].Number &&
            lines[i].Text.compare(lines[i - 1].Text, Qt::CaseInsensitive) == 0)
            continue;
        result << lines[i].Text;
        if (lines[i].LineBreak) ++lineBreaks;
    }
    return result;
}

QString FolderName(const QString& fileName) {
    return LastFolderName(FolderOf(fileName));
}

QString LanguageOfFile(const QString& fileName) {
    const QString folder = FolderName(fileName);
    return IsLanguageCode(folder) ? folder : QString();
}

QString SwitchLanguage(const QString& poFile, const QString& oldId, const QString& newId) {
    const QString folder = FolderOf(poFile);
    if (oldId.isEmpty() || newId.isEmpty() || LastFolderName(folder) != oldId) return poFile;
    // The folder ends in a delimiter, so the search starts one before it. With "/" as delimiter,
    // "/po/de/" has 7 characters; searching back from 5 finds index 3 and leaves "/po/".
    const QString parent = folder.left(folder.lastIndexOf(PathDelim, folder.size() - 2) + 1);
    return parent + newId + PathDelim + poFile.mid(folder.size());
}

// When loading throws, LoadPoFile reads the file a second time, and its result is the one
// returned.
bool LoadFerrulePo(const QString& poFile, TPoEntryList& list, TPrompter& ask) {
    if (!QFileInfo(poFile).isFile()) {
        ask.Error(QString(), SafeFormat(_("File not found: %s"), {poFile}));
        return false;
    }
    try {
        if (const int line = list.LoadFromFile(poFile); line > 0) {
            ask.Error(QString(), SafeFormat(_("Error in line %u of po file!"), {line}) + QStringLiteral("\r\n") + poFile);
            return false;
        }
    } catch (const std::exception&) {
        // The catalogue's own reasons (a duplicate msgid) are worded by the shared loader.
        return LoadPoFile(poFile, list, ask);
    }
    return true;
}

QString DefaultOutName(const QString& poFile) {
    return NewExt(QFileInfo(poFile).fileName(), kTxtExt);
}

QString OutputFileName(const QString& poFile, const QString& outName) {
    // No name given: the PO file's own, as the command line and the copy-name button propose it.
    const QString name = outName.trimmed().isEmpty() ? DefaultOutName(poFile) : outName;
    const QString file = ContainsFullPath(name) ? name : FolderOf(poFile) + name;
    if (file.endsWith(QStringLiteral(".txt"), Qt::CaseInsensitive)) return file;
    // "app" and "app." both become "app.txt", while "app.iss" becomes "app.iss.txt".
    return file + (file.endsWith(u'.') ? kTxtExt : u'.' + kTxtExt);
}

QString BackupFileName(const QString& poFile, const QString& outFile) {
    // The backup is named after the PO file and not after the output, even when OutName leads to
    // another folder.
    return NewExt(poFile, u'~' + GetExt(outFile));
}

TFerruleOutcome ConvertPoFile(const QString& poFile, const QString& langId, const QString& outName,
                              TPoEntryList& list, TCommandLog& log, TPrompter& ask, bool writeWhenEmpty) {
    TFerruleOutcome outcome;
    const QString out = OutputFileName(poFile, outName);
    // The output as it was when the conversion began: another program's file written meanwhile stays.
    platform::FileStamp before = platform::StampOf(out);
    if (!LoadFerrulePo(poFile, list, ask)) return outcome;
    const QStringList lines = IssLines(list, langId.trimmed(), outcome.LineBreaks);
    outcome.Count = int(lines.size());
    outcome.OutFile = out;
    if (lines.isEmpty() && !writeWhenEmpty) {
        log.Status(SafeFormat(_("No message of the unit in \"%s\"; nothing was written"), {poFile}));
        return outcome;
    }

    QByteArray bytes("\xEF\xBB\xBF");
    for (const QString& line : lines) bytes += line.toUtf8() + "\r\n";
    // Rewriting the same bytes would rotate the backup into a copy of the output and lose the
    // version before it.
    if (FileHoldsBytes(out, bytes)) {
        outcome.UpToDate = true;
        log.Status(SafeFormat(_("\"%s\" is up to date"), {out}));
        return outcome;
    }
    // An output name that is a folder is refused by the replace, which touches nothing then.
    if (!ReplaceKeepingBackup(
            out, BackupFileName(poFile, out), &before, true,
            [&](const TReplaceOptions& replace) { AtomicFile::Replace(out, bytes, replace); }, ask))
        return outcome;
    outcome.Written = true;
    QString status = SafeFormat(NGetText("%u string written to \"%s\"", "%u strings written to \"%s\"", outcome.Count),
                                {outcome.Count, outcome.OutFile});
    if (outcome.LineBreaks > 0)
        status += SafeFormat(_("; line breaks written as %%n in %u of them"), {outcome.LineBreaks});
    log.Status(status);
    return outcome;
}
