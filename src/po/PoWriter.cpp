// Writing PO text: escaping, line splitting, entries, whole catalogues and the template header.
#include "common/FileUtils.h"
#include "common/StringUtils.h"
#include "common/SystemError.h"
#include "common/Translate.h"
#include "po/PoParser.h"
#include "po/PoText.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>
#include <cstdlib>

namespace {

constexpr int kLineWidth = 70;
constexpr qsizetype kFlushSize = 1 << 20;

// Writes the escaped form of s at o, at most four code units per character; returns the new end.
// GNU tools read "\x" with every hexadecimal digit that follows, so after a numeric escape a
// hexadecimal digit gets a numeric escape of its own and any other character goes out plain: a
// backslash before it would make "\a", "\n" or the like of it.
char16_t* EscapeTo(char16_t* o, QStringView s) {
    static const char digits[] = "0123456789ABCDEF";
    auto hex = [&o](char16_t c) {
        *o++ = u'\\';
        *o++ = u'x';
        *o++ = char16_t(digits[(c >> 4) & 0xF]);
        *o++ = char16_t(digits[c & 0xF]);
    };
    auto isHexDigit = [](char16_t c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    };
    bool afterNumeric = false;
    for (const QChar ch : s) {
        const char16_t c = ch.unicode();
        if (c >= 0x20 && c != u'"' && c != u'\\' && !(afterNumeric && isHexDigit(c))) {
            *o++ = c;
            afterNumeric = false;
            continue;
        }
        switch (c) {
            case 0:
                *o++ = u'\\';
                *o++ = u'0';
                afterNumeric = true;
                break;
            case u'\r':
                break;
            case 0x07:
            case 0x08:
            case u'\t':
            case u'\n':
            case 0x0B:
            case 0x0C:
            case u'"':
            case u'\\': {
                static const char16_t letters[] = u"abtnvf";
                *o++ = u'\\';
                *o++ = c < 0x20 ? letters[c - 0x07] : c;
                afterNumeric = false;
                break;
            }
            default:
                // Another control character, or a hexadecimal digit right after a numeric escape.
                hex(c);
                afterNumeric = true;
        }
    }
    return o;
}

// Room for the escaped form of n characters and two quotes.
char16_t* EscapeBuffer(QString& buffer, qsizetype n) {
    buffer.resize(n * 4 + 2);
    return reinterpret_cast<char16_t*>(buffer.data());
}

void AppendPoString(QByteArray& out, QStringView keyword, QStringView text, bool emptyFirst,
                    QString& scratch) {
    po_detail::AppendUtf8(out, keyword);
    out += ' ';
    if (emptyFirst) {
        out += "\"\"";
        po_detail::AppendCrLf(out);
    }
    QStringView rest = text;
    do {
        const int n = FindLineBreak(rest, kLineWidth);
        char16_t* const begin = EscapeBuffer(scratch, n);
        char16_t* o = begin;
        *o++ = u'"';
        o = EscapeTo(o, rest.first(n));
        *o++ = u'"';
        po_detail::AppendUtf8(out, QStringView(begin, o - begin));
        po_detail::AppendCrLf(out);
        rest = rest.sliced(n);
    } while (!rest.isEmpty());
}

enum class CommentPart { All, ExceptPrevious, Previous };

// The list's lines joined with CR LF and trimmed, then one CR LF; nothing for an empty result.
void AppendComments(QByteArray& out, const QStringList& list, CommentPart part, QString& scratch) {
    scratch.resize(0);
    for (const QString& line : list) {
        if (part != CommentPart::All && line.startsWith(u"#|") != (part == CommentPart::Previous)) continue;
        scratch += line;
        scratch += u"\r\n";
    }
    const QStringView text = po_detail::TrimControl(scratch);
    if (text.isEmpty()) return;
    po_detail::AppendUtf8(out, text);
    po_detail::AppendCrLf(out);
}

}  // namespace

namespace po_detail {

void AppendUtf8(QByteArray& out, QStringView s) {
    const qsizetype old = out.size();
    out.resize(old + s.size() * 3);
    char* p = out.data() + old;
    const char16_t* u = s.utf16();
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = u[i];
        if (c < 0x80) {
            *p++ = char(c);
            continue;
        }
        if (c < 0x800) {
            *p++ = char(0xC0 | (c >> 6));
            *p++ = char(0x80 | (c & 0x3F));
            continue;
        }
        if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(u[i + 1])) {
            c = QChar::surrogateToUcs4(char16_t(c), u[++i]);
            *p++ = char(0xF0 | (c >> 18));
            *p++ = char(0x80 | ((c >> 12) & 0x3F));
            *p++ = char(0x80 | ((c >> 6) & 0x3F));
            *p++ = char(0x80 | (c & 0x3F));
            continue;
        }
        if (QChar::isSurrogate(c)) c = 0xFFFD;
        *p++ = char(0xE0 | (c >> 12));
        *p++ = char(0x80 | ((c >> 6) & 0x3F));
        *p++ = char(0x80 | (c & 0x3F));
    }
    out.resize(p - out.constData());
}

void AppendEntry(QByteArray& out, const TPoEntry& e, bool writeComments, QString& scratch) {
    if (writeComments) {
        AppendComments(out, e.UserCommentList, CommentPart::All, scratch);
        AppendComments(out, e.AutoCommentList, CommentPart::ExceptPrevious, scratch);
    }
    if (e.Fuzzy || !e.Flags.isEmpty()) {
        out += e.Fuzzy ? "#, fuzzy" : "#";
        for (const QString& flag : e.Flags) {
            out += ", ";
            AppendUtf8(out, flag);
        }
        AppendCrLf(out);
    }
    // Previous-msgid lines must follow the flag line, or the file is no longer valid PO.
    if (writeComments) AppendComments(out, e.AutoCommentList, CommentPart::Previous, scratch);
    if (e.MsgId.startsWith(u"#*")) {
        AppendComments(out, e.HistCommentList, CommentPart::All, scratch);
    } else {
        if (e.MsgCtxt) AppendPoString(out, u"msgctxt", *e.MsgCtxt, false, scratch);
        const qsizetype nul = e.MsgId.indexOf(QChar(0));
        if (nul >= 0) {
            AppendPoString(out, u"msgid", QStringView(e.MsgId).first(nul), false, scratch);
            AppendPoString(out, u"msgid_plural", QStringView(e.MsgId).sliced(nul + 1), false, scratch);
        } else {
            AppendPoString(out, u"msgid", e.MsgId, false, scratch);
        }
        if (nul >= 0 || e.MsgStr.contains(QChar(0))) {
            const QStringView forms(e.MsgStr);
            qsizetype start = 0;
            for (int k = 0;; ++k) {
                const qsizetype end = forms.indexOf(QChar(0), start);
                const QString keyword = QStringLiteral("msgstr[") + QString::number(k) + u']';
                AppendPoString(out, keyword, forms.sliced(start, (end < 0 ? forms.size() : end) - start),
                               false, scratch);
                if (end < 0) break;
                start = end + 1;
            }
        } else {
            AppendPoString(out, u"msgstr", e.MsgStr, e.MsgId.isEmpty(), scratch);
        }
    }
    AppendCrLf(out);
}

void WriteAll(QIODevice& device, const QByteArray& bytes) {
    if (device.write(bytes) != bytes.size()) throw EPoError(_("Error when writing to stream."));
}

}  // namespace po_detail

QString EscapePoString(QStringView s, bool Quote) {
    QString out;
    char16_t* const begin = EscapeBuffer(out, s.size());
    char16_t* o = begin;
    if (Quote) *o++ = u'"';
    o = EscapeTo(o, s);
    if (Quote) *o++ = u'"';
    out.resize(o - begin);
    return out;
}

int FindLineBreak(QStringView s, int width) {
    const qsizetype len = s.size();
    const qsizetype r = std::min<qsizetype>(len, width);
    // A line feed beyond the first r characters cannot end this chunk.
    const qsizetype p = s.first(r).indexOf(u'\n') + 1;  // 1-based, 0 when there is none
    if (p >= 3 && p < r) return int(p);
    qsizetype b = 0;
    for (qsizetype i = r; i >= 1; --i) {
        const QChar c = s[i - 1];
        if (c == u'\n') return int(i);
        if (b == 0 && c == u' ') b = i;
    }
    qsizetype n = b > width / 2 ? b : r;
    auto isControl = [&](qsizetype i) { return s[i - 1].unicode() < 0x20 && s[i - 1] != u'\n'; };
    if (n >= 2 && isControl(n)) {
        for (qsizetype i = n - 1; i >= 1; --i) {
            if (!isControl(i)) {
                n = i;
                break;
            }
        }
    }
    // A chunk never ends between the two halves of a surrogate pair.
    if (n < len && s[n - 1].isHighSurrogate() && s[n].isLowSurrogate()) n = n > 1 ? n - 1 : n + 1;
    return int(n);
}

void WriteTextToStream(QIODevice& stream, const QString& text) {
    if (text.isEmpty()) return;
    QByteArray bytes;
    po_detail::AppendUtf8(bytes, text);
    po_detail::WriteAll(stream, bytes);
}

void WriteLineToStream(QIODevice& stream, const QString& text) {
    QByteArray bytes;
    po_detail::AppendUtf8(bytes, text);
    po_detail::AppendCrLf(bytes);
    po_detail::WriteAll(stream, bytes);
}

void WritePoString(QIODevice& stream, const QString& keyword, const QString& text, bool EmptyFirst) {
    QByteArray bytes;
    QString scratch;
    AppendPoString(bytes, keyword, text, EmptyFirst, scratch);
    po_detail::WriteAll(stream, bytes);
}

void TPoEntry::WriteToStream(QIODevice& str, bool WriteComments) const {
    QByteArray bytes;
    QString scratch;
    po_detail::AppendEntry(bytes, *this, WriteComments, scratch);
    po_detail::WriteAll(str, bytes);
}

void TPoEntryList::SaveToFile(const QString& filename, bool OrgOrder) {
    SaveToFile(filename, OrgOrder, TReplaceOptions{});
}

void TPoEntryList::SaveToFile(const QString& filename, bool OrgOrder, const TReplaceOptions& replace) {
    // Written beside the target and renamed over it: a full disk or a crash never leaves a catalogue
    // cut in the middle, and no caller has to remember to do this itself.
    std::unique_ptr<AtomicFile> file;
    try {
        file = std::make_unique<AtomicFile>(filename, replace);
    } catch (const EExtFileStreamError& e) {
        throw EPoError(e.Message());
    }
    auto check = [&filename](int error) {
        if (error != 0)
            throw EPoError(SafeFormat(_("Cannot create file \"%s\". %s"),
                                      {QFileInfo(filename).absoluteFilePath(), SystemErrorText(error)}));
    };
    QByteArray out;
    QString scratch;
    auto put = [&](const TPoEntry& e) {
        po_detail::AppendEntry(out, e, true, scratch);
        if (out.size() < kFlushSize) return;
        check(file->Write(out.constData(), out.size()));
        out.resize(0);
    };

    if (TPoEntry* header = FindEntry(QString())) {
        if (HdChanged) UpdateHeader(*header);
        put(*header);
    }
    auto isHashHash = [](const QString& s) { return s.startsWith(u"##"); };
    std::vector<const TPoEntry*> body;
    body.reserve(size_t(entryCount_));
    if (OrgOrder) {
        // Key order would only decide among equal numbers; the order of adding does that as well.
        for (size_t i = 0; i < store_.size(); ++i)
            if (!store_[i].IsHeader() && !isHashHash(store_[i].MsgId)) body.push_back(&store_[i]);
        std::stable_sort(body.begin(), body.end(),
                         [](const TPoEntry* a, const TPoEntry* b) { return a->IdEntry < b->IdEntry; });
    } else {
        EnsureOrder();
        for (const int r : order_)
            for (const TPoEntry* e : recs_[size_t(r)].entries)
                if (!e->IsHeader() && !isHashHash(e->MsgId)) body.push_back(e);
    }
    for (const TPoEntry* e : body) put(*e);

    std::vector<int> hashRecs;
    for (size_t r = 0; r < recs_.size(); ++r)
        if (isHashHash(recs_[r].key)) hashRecs.push_back(int(r));
    SortRecs(hashRecs);
    for (const int r : hashRecs)
        for (const TPoEntry* e : recs_[size_t(r)].entries)
            if (isHashHash(e->MsgId)) put(*e);

    check(file->Write(out.constData(), out.size()));
    check(file->Commit());
}

QString PoDateStamp(const QDateTime& time) {
    const QDate d = time.date();
    const QTime t = time.time();
    const int minutes = time.offsetFromUtc() / 60;
    const int offset = minutes / 60 * 100 + minutes % 60;
    return QString::asprintf("%04d-%02d-%02d %02d:%02d%c%04d", d.year(), d.month(), d.day(), t.hour(),
                             t.minute(), offset < 0 ? '-' : '+', std::abs(offset));
}

QString PoDateStamp() {
    return PoDateStamp(QDateTime::currentDateTime());
}

void WriteNewTemplateHeader(QIODevice& stream, const QString& generatorName) {
    QByteArray out;
    auto line = [&out](QStringView text) {
        po_detail::AppendUtf8(out, text);
        po_detail::AppendCrLf(out);
    };
    line(u"# SOME DESCRIPTIVE TITLE.");
    line(u"# Copyright (C) YEAR THE PACKAGE'S COPYRIGHT HOLDER");
    line(u"# This file is distributed under the same license as the PACKAGE package.");
    line(u"# FIRST AUTHOR <EMAIL@ADDRESS>, YEAR.");
    line(u"# ");
    line(u"#, fuzzy");
    line(u"msgid \"\"");
    line(u"msgstr \"\"");
    const QString stamp = PoDateStamp();
    const std::pair<TPoHeaderIds, QString> fields[] = {
        {hiProjectId, QStringLiteral("PACKAGE VERSION")},
        {hiCreationDate, stamp},
        {hiRevisionDate, stamp},
        {hiLastTranslator, QStringLiteral("Somebody <EMAIL@ADDRESS>")},
        {hiMIMEVersion, QStringLiteral("1.0")},
        {hiContentType, QStringLiteral("text/plain; charset=UTF-8")},
        {hiContentEncoding, QStringLiteral("8bit")},
        {hiXGenerator, generatorName},
    };
    for (const auto& [id, value] : fields)
        line(QString(u'"' + PoHeaderNames[id] + u' ' + value + QStringLiteral("\\n\"")));
    po_detail::AppendCrLf(out);
    po_detail::WriteAll(stream, out);
}
