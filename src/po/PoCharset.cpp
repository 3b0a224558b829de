// SPDX-License-Identifier: MIT
// The charsets of PO files: names from the header, decoding on reading, encoding on writing.
#include "po/PoText.h"

#include <cstring>

namespace {

constexpr char16_t kReplacement = 0xFFFD;

// Decodes UTF-8 from s[0, n) to out; every maximal invalid subsequence becomes one U+FFFD. Returns
// the offset of the first invalid byte, or -1.
qsizetype DecodeUtf8(const uchar* s, qsizetype n, char16_t*& out) {
    qsizetype firstBad = -1;
    qsizetype i = 0;
    while (i < n) {
        // Eight ASCII bytes at a time: the common case of PO text.
        while (i + 8 <= n) {
            quint64 word;
            std::memcpy(&word, s + i, 8);
            if (word & 0x8080808080808080ULL) break;
            for (int k = 0; k < 8; ++k) out[k] = s[i + k];
            out += 8;
            i += 8;
        }
        if (i >= n) break;
        const uchar c = s[i];
        if (c < 0x80) {
            *out++ = c;
            ++i;
            continue;
        }
        int need;
        uchar lo = 0x80, hi = 0xBF;
        char32_t cp;
        if (c >= 0xC2 && c <= 0xDF) {
            need = 1, cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            need = 2, cp = c & 0x0F;
            if (c == 0xE0) lo = 0xA0;
            if (c == 0xED) hi = 0x9F;  // no surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            need = 3, cp = c & 0x07;
            if (c == 0xF0) lo = 0x90;
            if (c == 0xF4) hi = 0x8F;
        } else {
            *out++ = kReplacement;
            if (firstBad < 0) firstBad = i;
            ++i;
            continue;
        }
        int k = 1;
        for (; k <= need; ++k) {
            if (i + k >= n) break;
            const uchar b = s[i + k];
            if (b < lo || b > hi) break;
            cp = (cp << 6) | (b & 0x3F);
            lo = 0x80, hi = 0xBF;
        }
        if (k <= need) {
            *out++ = kReplacement;
            if (firstBad < 0) firstBad = i;
            i += k;
            continue;
        }
        if (cp >= 0x10000) {
            *out++ = char16_t(0xD800 + ((cp - 0x10000) >> 10));
            *out++ = char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF));
        } else {
            *out++ = char16_t(cp);
        }
        i += need + 1;
    }
    return firstBad;
}

QByteArray Normalized(const QString& name) {
    return name.trimmed().toUpper().toLatin1();
}

}  // namespace

namespace po_detail {

QByteArray HeaderCharset(QByteArrayView header) {
    const qsizetype at = header.indexOf("charset=");
    if (at < 0) return {};
    qsizetype end = at + 8;
    while (end < header.size() && header[end] != ' ' && header[end] != '\t' && header[end] != '\n') ++end;
    return header.sliced(at + 8, end - at - 8).toByteArray();
}

void TCharset::Open(const QString& name) {
    name_ = Normalized(name);
    kind_ = Kind::Utf8;
    decoder_.reset();
    encoder_.reset();
    lead_ = {};
    remapsAscii_ = false;
    if (name_.isEmpty() || name_ == "CHARSET" || name_ == "UTF-8" || name_ == "UTF8") {
        kind_ = Kind::Utf8;
        name_ = "UTF-8";
        return;
    }
    if (name_ == "ISO-8859-1" || name_ == "ISO_8859-1" || name_ == "ISO8859-1" || name_ == "LATIN1" ||
        name_ == "CP819") {
        kind_ = Kind::Latin1;
        return;
    }
    if (name_ == "ASCII" || name_ == "US-ASCII" || name_ == "ANSI_X3.4-1968") {
        kind_ = Kind::Ascii;
        return;
    }
    decoder_.emplace(name_.constData());
    encoder_.emplace(name_.constData());
    if (!decoder_->isValid() || !encoder_->isValid()) {
        kind_ = Kind::Unknown;
        return;
    }
    kind_ = Kind::Other;
    // The bytes below 0x80 one by one: where the converter gives another ASCII character for one of
    // them, and the whole range stays a permutation, it is undone on the way in and out.
    char ascii[128];
    for (int b = 0; b < 128; ++b) ascii[b] = char(b);
    const QString asRead = decoder_->decode(QByteArrayView(ascii, 128));
    const bool readAlone = !decoder_->hasError() && asRead.size() == 128;
    decoder_->resetState();
    for (int c = 0; c < 128; ++c) fromConverter_[size_t(c)] = toConverter_[size_t(c)] = char16_t(c);
    std::array<bool, 128> taken{};
    bool permutation = readAlone;
    for (int b = 0; b < 128 && permutation; ++b) {
        const char16_t c = asRead[b].unicode();
        permutation = c < 128 && !taken[c];
        if (permutation) taken[c] = true;
    }
    if (permutation) {
        for (int b = 0; b < 128; ++b) {
            const char16_t c = asRead[b].unicode();
            fromConverter_[c] = char16_t(b);
            toConverter_[size_t(b)] = c;
            remapsAscii_ = remapsAscii_ || c != b;
        }
    }
    // Charsets whose second byte of a character may be a backslash or a quote: the reader must step
    // over it.
    auto lead = [this](int from, int to) {
        for (int c = from; c <= to; ++c) lead_[size_t(c)] = true;
    };
    if (name_ == "BIG5" || name_ == "BIG5-HKSCS" || name_ == "GBK" || name_ == "GB18030" || name_ == "CP936" ||
        name_ == "CP950") {
        lead(0x81, 0xFE);
    } else if (name_ == "SHIFT_JIS" || name_ == "SJIS" || name_ == "CP932" || name_ == "WINDOWS-31J") {
        lead(0x81, 0x9F);
        lead(0xE0, 0xFC);
    } else if (name_ == "JOHAB") {
        lead(0x84, 0xD3);
        lead(0xD8, 0xDE);
        lead(0xE0, 0xF9);
    }
}

qsizetype TCharset::Decode(const char* bytes, qsizetype n, QString& out) {
    const uchar* s = reinterpret_cast<const uchar*>(bytes);
    // Room for one character per byte, allocated exactly: growing by resize would round the
    // allocation up, and the text keeps that room for as long as the catalogue holds it.
    out.reserve(out.size() + n);
    switch (kind_) {
        case Kind::Utf8: {
            const qsizetype old = out.size();
            out.resize(old + n);
            char16_t* o = reinterpret_cast<char16_t*>(out.data()) + old;
            const qsizetype bad = DecodeUtf8(s, n, o);
            out.resize(o - reinterpret_cast<const char16_t*>(out.constData()));
            return bad;
        }
        case Kind::Latin1:
            out.append(QLatin1StringView(bytes, n));
            return -1;
        case Kind::Ascii: {
            qsizetype bad = -1;
            const qsizetype old = out.size();
            out.resize(old + n);
            QChar* o = out.data() + old;
            for (qsizetype i = 0; i < n; ++i) {
                if (s[i] >= 0x80 && bad < 0) bad = i;
                o[i] = s[i] < 0x80 ? QChar(s[i]) : QChar(kReplacement);
            }
            return bad;
        }
        case Kind::Other: {
            decoder_->resetState();
            QString text = decoder_->decode(QByteArrayView(bytes, n));
            if (remapsAscii_)
                for (QChar& c : text)
                    if (c.unicode() < 128) c = QChar(fromConverter_[c.unicode()]);
            if (!decoder_->hasError()) {
                out += text;
                return -1;
            }
            // Byte by byte to find where the charset first failed.
            QStringDecoder probe(name_.constData());
            qsizetype bad = 0;
            for (; bad < n; ++bad) {
                (void)probe.decode(QByteArrayView(bytes + bad, 1));
                if (probe.hasError()) break;
            }
            // Some converters put U+001A where a byte was not valid: it is U+FFFD like everywhere else.
            if (!QByteArrayView(bytes, n).contains('\x1A')) text.replace(QChar(0x1A), QChar(kReplacement));
            out += text;
            return std::min(bad, n - 1);
        }
        case Kind::Unknown:
            break;
    }
    out.append(QLatin1StringView(bytes, n));
    return n > 0 ? 0 : -1;
}

qsizetype TCharset::Encode(QStringView s, QByteArray& out, bool crLf) {
    switch (kind_) {
        case Kind::Utf8:
            AppendUtf8(out, s, crLf);
            return -1;
        case Kind::Latin1:
        case Kind::Ascii: {
            const char16_t limit = kind_ == Kind::Latin1 ? 0xFF : 0x7F;
            const qsizetype old = out.size();
            out.resize(old + s.size() * 2);
            char* p = out.data() + old;
            for (qsizetype i = 0; i < s.size(); ++i) {
                const char16_t c = s[i].unicode();
                if (c > limit) {
                    out.resize(p - out.constData());
                    return i;
                }
                if (c == u'\n' && crLf) *p++ = '\r';
                *p++ = char(c);
            }
            out.resize(p - out.constData());
            return -1;
        }
        case Kind::Other: {
            // The text as the converter takes it: line ends and the ASCII it swaps.
            auto forConverter = [this, crLf](QStringView s) {
                QString t = s.toString();
                if (crLf) t.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
                if (remapsAscii_)
                    for (QChar& c : t)
                        if (c.unicode() < 128) c = QChar(toConverter_[c.unicode()]);
                return t;
            };
            QString converted;
            QStringView text = s;
            if ((crLf && s.contains(u'\n')) || remapsAscii_) {
                converted = forConverter(s);
                text = converted;
            }
            // The error flag of a converter stays set from an earlier text until it is reset.
            encoder_->resetState();
            const QByteArray bytes = encoder_->encode(text);
            // Some converters put their substitute (0x1A) for a character they lack and report nothing.
            const auto substituted = [](const QByteArray& b, QStringView t) {
                return b.contains('\x1A') && !t.contains(QChar(0x1A));
            };
            if (!encoder_->hasError() && !substituted(bytes, s)) {
                out += bytes;
                return -1;
            }
            // Character by character to name the first one that does not fit. Some converters fail
            // on a whole text whose every character they can hold: then the characters one by one
            // are the text.
            QByteArray each;
            for (qsizetype i = 0; i < s.size(); ++i) {
                const qsizetype len = s[i].isHighSurrogate() && i + 1 < s.size() ? 2 : 1;
                QStringEncoder probe(name_.constData());
                const QByteArray one = probe.encode(forConverter(s.sliced(i, len)));
                if (probe.hasError() || substituted(one, s.sliced(i, len))) return i;
                each += one;
                i += len - 1;
            }
            out += each;
            return -1;
        }
        case Kind::Unknown:
            break;
    }
    return 0;
}

}  // namespace po_detail
