// SPDX-License-Identifier: MIT
// A file's own layout: how its long strings are wrapped, and writing a catalogue back in it.
#include "po/PoLayout.h"
#include "po/PoText.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Columns of a line of UTF-8 (bytes that begin a character; other charsets count their bytes).
qsizetype Columns(QByteArrayView line) {
    qsizetype n = 0;
    for (const char c : line) n += (uchar(c) & 0xC0) != 0x80;
    return n;
}

// Characters of a quoted string with every escape counted as one.
qsizetype TextLength(QByteArrayView quoted) {
    qsizetype n = 0;
    for (qsizetype i = 1; i + 1 < quoted.size(); ++i, ++n) {
        if (quoted[i] != '\\' || i + 2 >= quoted.size()) continue;
        ++i;
        if (quoted[i] == 'x')
            while (i + 2 < quoted.size() && std::strchr("0123456789abcdefABCDEF", quoted[i + 1])) ++i;
    }
    return n;
}

// A string on one line that the suite's layout would have broken: a blank past the middle of its
// first 70 characters that does not end it.
bool SuiteWouldBreak(QByteArrayView quoted) {
    const QByteArrayView text = quoted.sliced(1, quoted.size() - 2);
    for (qsizetype i = 36; i < std::min<qsizetype>(text.size(), 70); ++i)
        if (text[i - 1] == ' ') return true;
    return false;
}

}  // namespace

TPoWrap DetectWrap(QByteArrayView bytes) {
    int suite = 0, notSuite = 0, gnu = 0, wrapped = 0, longLines = 0;
    QByteArrayView single;  // the string of the last keyword line, until a continuation follows
    bool inString = false, afterKeyword = false, keywordEmpty = false, endsWithLf = false;
    bool msgidEmpty = false, headerMsgstr = false;
    qsizetype pos = 0;
    while (pos < bytes.size()) {
        const char* const start = bytes.data() + pos;
        const char* lf = static_cast<const char*>(std::memchr(start, '\n', size_t(bytes.size() - pos)));
        const qsizetype size = lf ? lf - start : bytes.size() - pos;
        pos += size + 1;
        QByteArrayView line = QByteArrayView(start, size).trimmed();
        if (line.startsWith("#~")) line = line.sliced(2).trimmed();
        const bool continuation = line.startsWith('"');
        const bool keyword = line.startsWith("msg");
        if (!continuation && !single.isEmpty() && SuiteWouldBreak(single)) ++notSuite;
        single = {};
        if (!continuation && !keyword) {
            inString = false;
            continue;
        }
        const qsizetype quote = line.indexOf('"');
        if (quote < 0 || !line.endsWith('"')) {
            inString = false;
            continue;
        }
        const QByteArrayView quoted = line.sliced(quote);
        if (Columns(line) > 79 && TextLength(quoted) > 70) ++longLines;
        if (continuation) {
            if (inString) {
                if (afterKeyword) {
                    if (!keywordEmpty) ++suite;
                    else if (!headerMsgstr) ++gnu;
                    msgidEmpty = false;
                } else if (!endsWithLf) {
                    ++wrapped;
                }
            }
            afterKeyword = false;
        } else {
            const QByteArrayView name = line.first(quote).trimmed();
            keywordEmpty = quoted == "\"\"";
            single = quoted;
            headerMsgstr = name == "msgstr" && msgidEmpty;
            msgidEmpty = name == "msgid" && keywordEmpty;
            afterKeyword = true;
            inString = true;
        }
        endsWithLf = quoted.endsWith("\\n\"") && !quoted.endsWith("\\\\n\"");
    }
    if (!single.isEmpty() && SuiteWouldBreak(single)) ++notSuite;
    if (suite > gnu + notSuite) return TPoWrap::Suite;
    if (wrapped > 0) return TPoWrap::Gnu;
    if (longLines > 0) return TPoWrap::None;
    // Short strings only: the layout of most tools, which keeps a string on its line up to 79 columns.
    return TPoWrap::Gnu;
}

bool TPoEntryList::WritesAsRead(const std::vector<TPlaced>& entries, const TPoFileFormat& format) const {
    if (!KeepsLayout(format) || entries.size() != spans_.size()) return false;
    for (size_t k = 0; k < entries.size(); ++k)
        if (entries[k].Read != int(k) || !entries[k].Comments || !Unchanged(*entries[k].Entry, int(k))) return false;
    return true;
}

void TPoEntryList::WriteInLayout(TPoWriter& writer, const std::vector<TPlaced>& entries) const {
    if (!KeepsLayout(writer.Format())) {
        for (const TPlaced& p : entries) {
            if (p.SourceName) writer.SetSourceName(*p.SourceName);
            writer.Put(*p.Entry, p.Comments);
        }
        return;
    }
    auto bytesAfter = [this](const TPoSpan& span) {
        return QByteArrayView(bytes_).sliced(span.Begin + qint64(span.Size), span.Gap);
    };
    auto spanOf = [this](int index) -> const TPoSpan* {
        return index >= 0 && size_t(index) < spans_.size() && spans_[size_t(index)].Size > 0 ? &spans_[size_t(index)]
                                                                                            : nullptr;
    };
    int previous = -2;  // the position read of the entry written last; -2 before the first
    for (const TPlaced& p : entries) {
        if (p.SourceName) writer.SetSourceName(*p.SourceName);
        const TPoSpan* span = spanOf(p.Read);
        const TPoSpan* before = spanOf(previous);
        const TPoSpan* read = p.Comments ? Unchanged(*p.Entry, p.Read) : nullptr;
        // Entries that followed each other in the file keep what stood between them; what stood
        // before the file's first entry (a byte order mark) stays before it.
        bool lineStart = true;
        if (previous == -2) {
            if (p.Read == 0 && span) writer.PutRaw(QByteArrayView(bytes_).first(span->Begin));
        } else if (span && before && p.Read == previous + 1) {
            writer.PutRaw(bytesAfter(*before));
            lineStart = writer.AtLineStart();
        } else {
            if (!writer.AtLineStart()) writer.PutLineEnd();
            writer.PutLineEnd();
        }
        if (read) {
            writer.PutRaw(QByteArrayView(bytes_).sliced(read->Begin, read->Size));
        } else {
            // An entry written anew starts a line of its own, even where the one read shared its line.
            if (!lineStart) writer.PutLineEnd();
            writer.Put(*p.Entry, p.Comments, false);
        }
        previous = p.Read;
    }
    // A file without entries (blank lines only) stays as it was.
    if (entries.empty() && spans_.empty()) writer.PutRaw(bytes_);
    // The file ends as it ended: with what followed its last entry.
    if (entries.empty() || spans_.empty()) return;
    const TPoSpan& last = spans_.back();
    if (last.Size > 0) writer.PutRaw(bytesAfter(last));
}

namespace {

// No hash stands twice among hashes. An open-addressing table filled a batch at a time: the slots of
// a batch are fetched together, not one cache miss after the other.
bool AllDifferent(const std::vector<quint64>& hashes) {
    size_t slots = 64;
    while (slots < hashes.size() * 2) slots *= 2;
    const size_t mask = slots - 1;
    // The lowest bit is set in what is kept, as 0 marks a free slot; the slot comes from the others.
    std::vector<quint64> table(slots, 0);
    constexpr size_t kBatch = 16;
    for (size_t from = 0; from < hashes.size(); from += kBatch) {
        const size_t to = std::min(hashes.size(), from + kBatch);
        for (size_t k = from; k < to; ++k) __builtin_prefetch(&table[(hashes[k] >> 1) & mask], 1);
        for (size_t k = from; k < to; ++k) {
            const quint64 h = hashes[k] | 1;
            size_t i = (h >> 1) & mask;
            for (; table[i]; i = (i + 1) & mask)
                if (table[i] == h) return false;
            table[i] = h;
        }
    }
    return true;
}

}  // namespace

TPoStreamed PoFormatStreamed(const QString& in, const QString& out, bool replaceInvalid,
                             const TReplaceOptions& replace, TPoLoadError& error) {
    TPoReader reader(in, replaceInvalid);
    std::unique_ptr<TPoWriter> writer;
    std::vector<TPoEntry> before;  // comment blocks before the header, until the header is read
    bool header = false;
    // Hashes of the identities met: one met twice may be a duplicate, which the catalogue refuses.
    // Nothing is in place before the end, so they are looked at only then, all at once.
    std::vector<quint64> identities;
    auto open = [&]() {
        writer = std::make_unique<TPoWriter>(out, reader.Format(), replace);
        writer->SetSourceName(in);
        for (const TPoEntry& b : before) writer->Put(b);
        before.clear();
    };
    try {
        while (TPoEntry* e = reader.ReadNextEntry()) {
            if (e->Block) {
                // Comments before the header stay before it; anything else there goes after it.
                if (!writer && e->HistCommentList.isEmpty()) {
                    before.push_back(std::move(*e));
                    continue;
                }
                if (!writer && !before.empty()) return TPoStreamed::NeedsCatalogue;
            } else {
                if (e->IsHeader()) {
                    if (header || writer) return TPoStreamed::NeedsCatalogue;
                    header = true;
                }
                if (e->MsgId.startsWith(u"##")) return TPoStreamed::NeedsCatalogue;
                identities.push_back(quint64(PoIdentityHash(e->MsgCtxt.Get(), e->MsgId)));
            }
            // U+FFFD for a byte not valid in a charset that cannot hold it: the catalogue makes it UTF-8.
            if (reader.InvalidBytes() && !po_detail::TCharset(reader.Format().Charset).IsUtf8())
                return TPoStreamed::NeedsCatalogue;
            if (!writer) open();
            writer->Put(*e);
        }
    } catch (const EPoLoadError& refused) {
        error = refused.Error;
        return TPoStreamed::Refused;
    }
    if (!AllDifferent(identities) ||
        (reader.InvalidBytes() && !po_detail::TCharset(reader.Format().Charset).IsUtf8()))
        return TPoStreamed::NeedsCatalogue;
    if (!writer) open();
    writer->Commit();
    return TPoStreamed::Written;
}
