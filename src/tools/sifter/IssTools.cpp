// SPDX-License-Identifier: MIT
#include "tools/sifter/IssTools.h"

#include "common/InitProg.h"

#include <QDir>

namespace {

// The options of the start-up, which every program reads before its window does.
bool IsStartOption(const QString& option) {
    // An option with a colon is judged by the word before it: "lang:de" is tested as "lang".
    // Without a colon only "portable" can match.
    const qsizetype colon = option.indexOf(u':');
    if (colon >= 0) {
        const QString word = option.left(colon);
        return MatchesOption(word, QStringLiteral("lang")) || MatchesOption(word, QStringLiteral("ini"));
    }
    return MatchesOption(option, QStringLiteral("portable"));
}

}  // namespace

TIssToolArgs ReadIssToolArgs(const QStringList& args) {
    TIssToolArgs result;
    for (const QString& arg : args) {
        if (arg.startsWith(u'/') || arg.startsWith(u'-')) {
            // A copy without the leading sign, as ReadOptionValue leaves the value in it on a
            // match: "prefix:en" becomes "en".
            QString option = arg.mid(1);
            if (ReadOptionValue(option, QStringLiteral("prefix"))) {
                result.HasPrefix = true;
                result.Prefix = option;
                continue;
            }
            if (ReadOptionValue(option, QStringLiteral("out"))) {
                result.HasOut = true;
                result.Out = option;
                continue;
            }
            // An unknown word after "-" is passed over, while one after "/" falls through and
            // becomes the file, as "/work/app.iss" must.
            if (arg.startsWith(u'-') || IsStartOption(option)) continue;
        }
        result.File = arg;
    }
    return result;
}

QString ExpandFileName(const QString& fileName) {
    // The file need not exist: in "/work/a", "../b.iss" gives "/work/b.iss". The empty name is
    // caught first because it would otherwise turn into the current folder.
    return fileName.isEmpty() ? QString() : QDir::cleanPath(QDir::current().absoluteFilePath(fileName));
}
