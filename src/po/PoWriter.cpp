// SPDX-License-Identifier: MIT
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
            case 0x07:
            case 0x08:
            case u'\t':
            case u'\n':
            case 0x0B:
            case 0x0C:
            case u'\r':
            case u'"':
            case u'\\': {
                static const char16_t letters[] = u"abtnvfr";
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

// Room for the escaped form of n characters, two quotes and a line end.
char16_t* EscapeBuffer(QString& buffer, qsizetype n) {
    buffer.resize(n * 4 + 3);
    return reinterpret_cast<char16_t*>(buffer.data());
}

void AppendPoString(QString& out, QStringView keyword, QStringView text, bool emptyFirst, QString& scratch) {
    out += keyword;
    out += u' ';
    if (emptyFirst) out += u"\"\"\n";
    QStringView rest = text;
    do {
        const int n = FindLineBreak(rest, kLineWidth);
        char16_t* const begin = EscapeBuffer(scratch, n);
        char16_t* o = begin;
        *o++ = u'"';
        o = EscapeTo(o, rest.first(n));
        *o++ = u'"';
        *o++ = u'\n';
        out += QStringView(begin, o - begin);
        rest = rest.sliced(n);
    } while (!rest.isEmpty());
}

enum class CommentPart { All, ExceptPrevious, Previous };

// The list's lines joined with LF and trimmed, then one LF; nothing for an empty result.
void AppendComments(QString& out, const QStringList& list, CommentPart part, QString& scratch) {
    scratch.resize(0);
    for (const QString& line : list) {
        if (part != CommentPart::All && line.startsWith(u"#|") != (part == CommentPart::Previous)) continue;
        scratch += line;
        scratch += u'\n';
    }
    const QStringView text = po_detail::TrimControl(scratch);
    if (text.isEmpty()) return;
    out += text;
    out += u'\n';
}

}  // namespace

namespace po_detail {

void AppendUtf8(QByteArray& out, QStringView s, bool crLf) {
    const qsizetype old = out.size();
    out.resize(old + s.size() * 3);
    char* p = out.data() + old;
    const char16_t* u = s.utf16();
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = u[i];
        if (c < 0x80) {
            if (c == u'\n' && crLf) *p++ = '\r';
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

void AppendEntry(QString& out, const TPoEntry& e, bool writeComments, QString& scratch) {
    if (writeComments) {
        AppendComments(out, e.UserCommentList, CommentPart::All, scratch);
        AppendComments(out, e.AutoCommentList, CommentPart::ExceptPrevious, scratch);
    }
    if (e.Fuzzy || !e.Flags.isEmpty()) {
        out += e.Fuzzy ? u"#, fuzzy" : u"#";
        for (const QString& flag : e.Flags) {
            out += u", ";
            out += flag;
        }
        out += u'\n';
    }
    // Previous-msgid lines must follow the flag line, or the file is no longer valid PO.
    if (writeComments) AppendComments(out, e.AutoCommentList, CommentPart::Previous, scratch);
    if (e.Block) {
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
    out += u'\n';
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
    bytes += '\n';
    po_detail::WriteAll(stream, bytes);
}

void WritePoString(QIODevice& stream, const QString& keyword, const QString& text, bool EmptyFirst) {
    QString out, scratch;
    AppendPoString(out, keyword, text, EmptyFirst, scratch);
    QByteArray bytes;
    po_detail::AppendUtf8(bytes, out);
    po_detail::WriteAll(stream, bytes);
}

void TPoEntry::WriteToStream(QIODevice& str, bool WriteComments) const {
    QString out, scratch;
    po_detail::AppendEntry(out, *this, WriteComments, scratch);
    QByteArray bytes;
    po_detail::AppendUtf8(bytes, out);
    po_detail::WriteAll(str, bytes);
}

struct TPoWriter::Impl {
    explicit Impl(const QString& name, const TPoFileFormat& format)
        : fileName(name), source(name), charsetName(format.Charset), charset(format.Charset), crLf(format.CrLf) {}
    QString fileName;
    QString charsetName;
    QString source;
    po_detail::TCharset charset;
    bool crLf;
    std::unique_ptr<AtomicFile> file;
    QByteArray out;
    QString text, scratch;

    void Check(int error) const {
        if (error != 0)
            throw EPoError(SafeFormat(_("Cannot create file \"%s\". %s"),
                                      {QFileInfo(fileName).absoluteFilePath(), SystemErrorText(error)}));
    }
};

TPoWriter::TPoWriter(const QString& fileName, const TPoFileFormat& format)
    : TPoWriter(fileName, format, TReplaceOptions{}) {}

TPoWriter::TPoWriter(const QString& fileName, const TPoFileFormat& format, const TReplaceOptions& replace)
    : d(std::make_unique<Impl>(fileName, format)) {
    if (!d->charset.Valid())
        throw EPoError(SafeFormat(_("the charset \"%s\" is not known"), {format.Charset}));
    // Written beside the target and renamed over it: a full disk or a crash never leaves a catalogue
    // cut in the middle.
    try {
        d->file = std::make_unique<AtomicFile>(fileName, replace);
    } catch (const EExtFileStreamError& e) {
        throw EPoError(e.Message());
    }
}

TPoWriter::~TPoWriter() = default;

void TPoWriter::SetSourceName(const QString& name) {
    d->source = name;
}

void TPoWriter::Put(const TPoEntry& entry, bool writeComments) {
    d->text.resize(0);
    po_detail::AppendEntry(d->text, entry, writeComments, d->scratch);
    const qsizetype bad = d->charset.Encode(d->text, d->out, d->crLf);
    if (bad >= 0) {
        const char32_t c = d->text[bad].isHighSurrogate() && bad + 1 < d->text.size()
                               ? QChar::surrogateToUcs4(d->text[bad], d->text[bad + 1])
                               : d->text[bad].unicode();
        throw EPoError(SafeFormat(_("The entry in line %u of file \"%s\" holds the character \"%s\" (U+%s), "
                                    "which the charset %s cannot hold"),
                                  {entry.IdLine, d->source, QString::fromUcs4(&c, 1),
                                   QStringLiteral("%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper(),
                                   d->charsetName}));
    }
    if (d->out.size() < kFlushSize) return;
    d->Check(d->file->Write(d->out.constData(), d->out.size()));
    d->out.resize(0);
}

void TPoWriter::Commit() {
    d->Check(d->file->Write(d->out.constData(), d->out.size()));
    d->out.resize(0);
    d->Check(d->file->Commit());
}

void TPoEntryList::SaveToFile(const QString& filename, bool OrgOrder) {
    SaveToFile(filename, OrgOrder, TReplaceOptions{});
}

void TPoEntryList::SaveToFile(const QString& filename, bool OrgOrder, const TReplaceOptions& replace) {
    TPoWriter writer(filename, format_, replace);
    TPoEntry* header = FindEntry(QString());
    auto isHashHash = [](const TPoEntry& e) { return !e.Block && e.MsgId.startsWith(u"##"); };
    std::vector<const TPoEntry*> body;
    std::vector<int> hashHash;
    body.reserve(store_.size());
    if (OrgOrder) {
        // Key order would only decide among equal numbers; the order of adding does that as well.
        for (size_t i = 0; i < store_.size(); ++i) {
            if (isHashHash(store_[i]))
                hashHash.push_back(int(i));
            else if (!store_[i].IsHeader())
                body.push_back(&store_[i]);
        }
        auto byNumber = [](const TPoEntry* a, const TPoEntry* b) { return a->IdEntry < b->IdEntry; };
        if (!std::is_sorted(body.begin(), body.end(), byNumber)) std::stable_sort(body.begin(), body.end(), byNumber);
        // Comments that stood before the header, belonging to no message, stay there.
        auto loose = [](const TPoEntry* e) { return e->Block && e->HistCommentList.isEmpty(); };
        size_t first = 0;
        while (header && first < body.size() && body[first]->IdEntry < header->IdEntry && loose(body[first]))
            writer.Put(*body[first++]);
        body.erase(body.begin(), body.begin() + qsizetype(first));
        SortByKey(hashHash);
    }
    if (header) {
        if (HdChanged) UpdateHeader(*header);
        writer.Put(*header);
    }
    if (!OrgOrder) {
        EnsureOrder();
        for (const int i : order_) {
            const TPoEntry& e = store_[size_t(i)];
            if (isHashHash(e))
                hashHash.push_back(i);
            else if (!e.IsHeader())
                body.push_back(&e);
        }
    }
    for (const TPoEntry* e : body) writer.Put(*e);
    for (const int i : hashHash) writer.Put(store_[size_t(i)]);
    writer.Commit();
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
        out += '\n';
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
    out += '\n';
    po_detail::WriteAll(stream, out);
}
