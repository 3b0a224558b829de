// SPDX-License-Identifier: MIT
#include "extract/ResourceScanner.h"

#include "extract/XGetTextTools.h"

// Reads a resource script line by line and hands the sink at most one string per line, the first
// double-quoted one, with the words before it as the programmer's comment. No state passes from
// one line to the next.
TResourceScanner::TResourceScanner(TScanSink& sink, const QString& defaultDomain, int codePage)
    : sink_(sink), defaultDomain_(defaultDomain), codePage_(codePage) {}

void TResourceScanner::ScanResourceScript(const QString& name) {
    TSourceLines source(name, codePage_);
    int linenr = 0;
    while (!source.AtEnd()) {
        const QString raw = source.NextLine();
        ++linenr;
        if (linenr >= 10 && linenr % 10 == 0) sink_.Progress(QString(), QString(), linenr);
        const QString s = TrimBlanks(raw);
        // Must precede Warn and Collect, since the sink ties both to the last place it was told.
        sink_.Location(linenr, s);
        if (source.LastLineInvalid()) sink_.Warn(wtNonAscii, source.InvalidBytesText());
        const qsizetype quote = s.indexOf(u'"');
        if (s.startsWith(u'#') || quote < 0) continue;
        QString head = TrimBlanks(s.left(quote));
        // IDS_HI, "Hello" leaves IDS_HI as the name.
        if (head.endsWith(u',')) head.chop(1);
        const QString comment = head.isEmpty() ? QString() : QLatin1String("Programmer's name: ") + head;
        QString text;
        // Without a closing quote the text runs to the end of the trimmed line.
        for (qsizetype i = quote + 1; i < s.size() && s[i] != u'"'; ++i) {
            if (s[i] != u'\\') {
                text += s[i];
                continue;
            }
            // Steps onto the escaped character, so \" does not end the text; a lone backslash at
            // the line's end is dropped.
            if (++i >= s.size()) break;
            switch (s[i].unicode()) {
                case 'n':
                    text += u'\n';
                    break;
                case 'r':
                    text += u'\r';
                    break;
                case 't':
                    text += u'\t';
                    break;
                case 'f':
                    text += u'\f';
                    break;
                default:
                    text += s[i];
                    break;
            }
        }
        // The sink takes a NUL in a msgid as the border between plural forms.
        sink_.Collect({defaultDomain_, EscapeNulChars(text), comment});
    }
}
