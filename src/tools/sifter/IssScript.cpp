// SPDX-License-Identifier: MIT
#include "tools/sifter/IssScript.h"

#include "common/FileUtils.h"
#include "platform/AnsiCodePage.h"

#include <QFileInfo>
#include <QStringDecoder>

namespace {

// Blanks and control characters, as the script's lines are trimmed of them.
bool IsBlank(QChar c) {
    return c.unicode() <= 0x20;
}

// The result is a view into the text of s, so it must be copied with toString before that text
// goes away. A line of blanks alone gives an empty view.
QStringView Trimmed(QStringView s) {
    while (!s.isEmpty() && IsBlank(s.front())) s = s.mid(1);
    while (!s.isEmpty() && IsBlank(s.back())) s.chop(1);
    return s;
}

}  // namespace

QString DecodeIssText(const QByteArray& bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF")) return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        // The decoder gets its byte order from the mark, because the two mark bytes are cut off
        // before decoding. For example, FF FE 41 00 is read as UTF-16 LE and gives "A".
        QStringDecoder decoder(bytes.startsWith("\xFF\xFE") ? QStringConverter::Utf16LE
                                                            : QStringConverter::Utf16BE);
        return decoder.decode(bytes.mid(2));
    }
    return platform::DecodeUtf8OrAnsi(bytes);
}

void TIssScript::Parse(const QString& text) {
    sections_.clear();
    // Points into sections_, whose elements may move when the list grows. It is therefore set
    // again after each append and never used across one.
    TSection* current = nullptr;
    int lineNr = 0;
    qsizetype start = 0;
    const qsizetype n = text.size();
    while (start < n) {
        qsizetype end = start;
        while (end < n && text[end] != u'\n' && text[end] != u'\r') ++end;
        ++lineNr;
        const QStringView line = Trimmed(QStringView(text).mid(start, end - start));
        start = end;
        // CR LF counts as one line break, and a lone CR or LF does too. Taking the pair as two
        // breaks would add an empty line and shift every later Line number.
        if (start < n && text[start] == u'\r' && start + 1 < n && text[start + 1] == u'\n') ++start;
        if (start < n) ++start;

        if (line.isEmpty() || line.startsWith(u';')) continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            const QString name = Trimmed(line.mid(1, line.size() - 2)).toString();
            current = nullptr;
            // A header that comes again, in any case, continues the section already in the list.
            // Names thus stay unique in sections_, which lets Find stop at its first match.
            for (TSection& s : sections_)
                if (s.Name.compare(name, Qt::CaseInsensitive) == 0) current = &s;
            if (!current) {
                sections_.append({name, {}});
                current = &sections_.last();
            }
            continue;
        }
        // Only the first "=" splits the line, so "en.Msg=a=b" gives the name "en.Msg" and the
        // value "a=b". Lines ahead of the first header and lines without "=" are dropped, though
        // they have been counted.
        const qsizetype eq = line.indexOf(u'=');
        if (!current || eq < 0) continue;
        current->Values.append(
            {Trimmed(line.left(eq)).toString(), Trimmed(line.mid(eq + 1)).toString(), lineNr});
    }
}

void TIssScript::LoadFromFile(const QString& fileName) {
    if (!QFileInfo::exists(fileName)) {
        // Cleared so that an object used for a second file does not keep the sections of the
        // first.
        sections_.clear();
        return;
    }
    Parse(DecodeIssText(ReadFileBytes(fileName)));
}

const TIssScript::TSection* TIssScript::Find(const QString& section) const {
    for (const TSection& s : sections_)
        if (s.Name.compare(section, Qt::CaseInsensitive) == 0) return &s;
    return nullptr;
}

bool TIssScript::SectionExists(const QString& section) const {
    return Find(section) != nullptr;
}

QList<TIssScript::TValue> TIssScript::Values(const QString& section) const {
    const TSection* s = Find(section);
    return s ? s->Values : QList<TValue>();
}

QStringList TIssScript::ReadSection(const QString& section) const {
    QStringList names;
    for (const TValue& v : Values(section)) names << v.Name;
    return names;
}

QString TIssScript::ReadString(const QString& section, const QString& name,
                               const QString& defaultValue) const {
    // A name that is present with an empty value counts as found and gives "", not the default.
    if (const TSection* s = Find(section))
        for (const TValue& v : s->Values)
            if (v.Name.compare(name, Qt::CaseInsensitive) == 0) return v.Value;
    return defaultValue;
}
