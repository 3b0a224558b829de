// SPDX-License-Identifier: MIT
// One entry, the header fields and the Soundex code.
#include "po/PoEntry.h"
#include "po/PoText.h"

// Puts every field back to the value its declaration gives it, so a reused entry carries nothing
// over. A field added to the class needs a line here too. MsgCtxt is reset rather than set to an
// empty text, because an empty context is another identity.
void TPoEntry::Clear() {
    UserCommentList.clear();
    AutoCommentList.clear();
    HistCommentList.clear();
    MsgCtxt.reset();
    MsgId.clear();
    MsgStr.clear();
    Flags.clear();
    FuzzyAt = -1;
    IdEntry = -1;
    IdLine = 0;
    StrLine = 0;
    Fuzzy = false;
    Block = false;
    Merged = false;
}

// Searches from the back, so the first hit is the last format flag. With {"c-format", "range:
// 0..5"} the result is 1.
qsizetype TPoEntry::FormatFlagsEnd() const {
    for (qsizetype i = Flags.size(); i > 0; --i)
        if (Flags[i - 1].endsWith(u"-format")) return i;
    return 0;
}

// Looks at all forms, while EntryState looks only at the first. "NUL b" is translated here but
// Untranslated there.
bool TPoEntry::IsUntranslated() const {
    for (const QChar c : MsgStr)
        if (c.unicode() != 0) return false;
    return true;
}

// IdEntry, the line numbers, FuzzyAt and Merged stay out, as they are not part of the contents.
quint64 TPoEntry::Fingerprint() const {
    // Sizes go in with the texts, so that text moved between two fields changes the hash.
    size_t h = size_t(Block) | size_t(Fuzzy) << 1 | size_t(bool(MsgCtxt)) << 2;
    auto text = [&h](QStringView s) { h = qHash(s, h ^ size_t(s.size()) * 0x9E3779B97F4A7C15ULL); };
    auto lines = [&](const TPoLines& list) {
        // The count goes in first, so a line moved from the end of one list to the start of the
        // next gives another hash.
        h = qHash(list.size(), h);
        for (const QString& line : list) text(line);
    };
    if (MsgCtxt) text(*MsgCtxt);
    text(MsgId);
    text(MsgStr);
    lines(Flags);
    lines(UserCommentList);
    lines(AutoCommentList);
    lines(HistCommentList);
    return quint64(h);
}

// Only fields that occur in the text are overwritten; the others keep their earlier values. If a
// field occurs twice, the last line wins.
void TPoHeader::GetFromString(const QString& text) {
    QStringView rest(text);
    while (!rest.isEmpty()) {
        const qsizetype lf = rest.indexOf(u'\n');
        const QStringView line = lf < 0 ? rest : rest.first(lf);
        rest = lf < 0 ? QStringView() : rest.sliced(lf + 1);
        for (int id = 0; id < PoHeaderCount; ++id) {
            const QString& name = PoHeaderNames[id];
            if (line.startsWith(name, Qt::CaseInsensitive))
                FHeaderItems[id] = po_detail::TrimControl(line.sliced(name.size())).toString();
        }
    }
}

QString TPoHeader::ToString() const {
    QString s;
    for (int id = 0; id < PoHeaderCount; ++id) {
        if (FHeaderItems[id].isEmpty()) continue;
        s += PoHeaderNames[id];
        s += u' ';
        s += FHeaderItems[id];
        s += u'\n';
    }
    return s;
}

QString TPoHeader::Patch(const QString& text) const {
    QString s;
    std::array<bool, PoHeaderCount> seen{};
    QStringView rest(text);
    while (!rest.isEmpty()) {
        const qsizetype lf = rest.indexOf(u'\n');
        const QStringView line = lf < 0 ? rest : rest.first(lf + 1);
        rest = rest.sliced(line.size());
        // The colon at the end of each name keeps "Language:" from matching a "Language-Team:"
        // line.
        int known = -1;
        for (int id = 0; id < PoHeaderCount && known < 0; ++id)
            if (line.startsWith(PoHeaderNames[id], Qt::CaseInsensitive)) known = id;
        if (known < 0) {
            s += line;
            if (lf < 0) s += u'\n';
            continue;
        }
        // Marked even when the line is dropped below, so the last loop does not append the field
        // again.
        seen[known] = true;
        const QString& value = FHeaderItems[known];
        // An equal value keeps the line as written, with its own spacing and letter case.
        if (po_detail::TrimControl(line.sliced(PoHeaderNames[known].size())) == value) {
            s += line;
            if (lf < 0) s += u'\n';
        } else if (!value.isEmpty()) {
            s += PoHeaderNames[known] + u' ' + value + u'\n';
        }
    }
    for (int id = 0; id < PoHeaderCount; ++id)
        if (!seen[id] && !FHeaderItems[id].isEmpty()) s += PoHeaderNames[id] + u' ' + FHeaderItems[id] + u'\n';
    return s;
}

namespace {

// Returns -1 for H and W, 0 for vowels, Y and anything that is not an ASCII letter.
int SoundexScore(QChar ch) {
    char16_t c = ch.unicode();
    if (c >= u'a' && c <= u'z') c = char16_t(c - 32);
    if (c < u'A' || c > u'Z') return 0;
    //                        ABCDEFGHIJKLMNOPQRSTUVWXYZ
    static const char scores[] = "01230120022455012623010202";
    return c == u'H' || c == u'W' ? -1 : scores[c - u'A'] - '0';
}

}  // namespace

QString PoSoundex(QStringView s, int n) {
    QString code;
    if (s.isEmpty()) return code.fill(u'0', qMax(n, 0));
    QChar first = s[0];
    if (first >= u'a' && first <= u'z') first = QChar(first.unicode() - 32);
    code += first;
    int last = SoundexScore(s[0]);
    for (qsizetype i = 1; i < s.size() && code.size() < n; ++i) {
        const int c = SoundexScore(s[i]);
        if (c > 0 && c != last) code += QChar(u'0' + c);
        // H and W leave the last code standing, a vowel clears it: "Ashcraft" gives A261 (s and c
        // count once), "Tymczak" gives T522 (k counts again after the a).
        if (c != -1) last = c;
    }
    while (code.size() < n) code += u'0';
    return code;
}
