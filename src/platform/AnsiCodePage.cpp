// SPDX-License-Identifier: MIT
#include "platform/AnsiCodePage.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <array>
#include <map>
#include <memory>

namespace platform {

namespace {

// Converts between 8-bit or multi-byte code pages and UTF-16 through Qt's converters, choosing
// them by Windows code-page number. CodePageName turns a number into a converter name, and Resolve
// replaces a number that gives no name with the ANSI code page. Decoding then goes through a
// cached 256-entry table for single-byte pages or a QStringDecoder for multi-byte ones, while
// encoding uses a QStringEncoder. AnsiCodePage rereads its environment variable on each call, so a
// changed setting takes effect at the next conversion. DecodeUtf8OrAnsi mixes both worlds, using
// Utf8SequenceLength to find where UTF-8 stops and ANSI bytes begin.
bool Convertible(const QByteArray& name) {
    return !name.isEmpty() && QStringDecoder(name.constData()).isValid() &&
           QStringEncoder(name.constData()).isValid();
}

// Code pages whose characters take more than one byte; every other one is decoded by a table.
bool IsMultiByte(int codePage) {
    switch (codePage) {
        case 932:
        case 936:
        case 949:
        case 950:
        case 20932:
        case 51932:
        case 51949:
        case 54936:
        case cpUtf8:
            return true;
        default:
            return false;
    }
}

// One byte to one UTF-16 code unit, built once per code page from the converter itself.
struct ByteTable {
    std::array<char16_t, 256> chars{};
};

const ByteTable& TableFor(int codePage) {
    // Entries are not removed, so the reference returned below stays valid while other code pages
    // are added.
    static std::map<int, std::unique_ptr<ByteTable>> tables;
    auto& slot = tables[codePage];
    if (!slot) {
        slot = std::make_unique<ByteTable>();
        const QByteArray name = CodePageName(codePage);
        for (int b = 0; b < 256; ++b) {
            // A fresh decoder for each byte keeps the state or error of one byte from reaching the
            // next.
            QStringDecoder decoder(name.constData());
            const QString one = decoder.decode(QByteArray(1, char(b)));
            // Exactly one code unit per byte is what lets DecodeCodePage size its result in
            // advance, so a byte that fails or gives any other length is stored as U+FFFD.
            slot->chars[size_t(b)] = (one.size() == 1 && !decoder.hasError()) ? one[0].unicode() : u'\xFFFD';
        }
    }
    return *slot;
}

// A number that names no convertible code page is read as the ANSI code page.
int Resolve(int codePage) {
    if (codePage < 1) return AnsiCodePage();
    static std::map<int, bool> usable;
    auto found = usable.find(codePage);
    // A negative answer is remembered too, because CodePageName may have to try several converters
    // before it gives up.
    if (found == usable.end()) found = usable.emplace(codePage, !CodePageName(codePage).isEmpty()).first;
    return found->second ? codePage : AnsiCodePage();
}

}  // namespace

QByteArray CodePageName(int codePage) {
    switch (codePage) {
        case cpUtf8:
            return "UTF-8";
        case cpUsAscii:
            return "US-ASCII";
        case 932:
            return "windows-31j";
        case 936:
            return "GBK";
        case 949:
            return "windows-949";
        case 950:
            return "Big5";
        case 54936:
            return "GB18030";
        case 20866:
            return "KOI8-R";
        case 21866:
            return "KOI8-U";
        case 28591:
        case 28592:
        case 28593:
        case 28594:
        case 28595:
        case 28596:
        case 28597:
        case 28598:
        case 28599:
            // The part number is the distance from 28590: 28592 - 28590 = 2 gives "ISO-8859-2".
            return "ISO-8859-" + QByteArray::number(codePage - 28590);
        case 28603:
            return "ISO-8859-13";
        case 28605:
            return "ISO-8859-15";
        default:
            break;
    }
    if (codePage <= 0) return {};
    // The first spelling with both a decoder and an encoder wins, so 1250 is tried as
    // "windows-1250" before "cp1250" and "ibm-1250".
    for (const QByteArray& prefix : {QByteArray("windows-"), QByteArray("cp"), QByteArray("ibm-")}) {
        const QByteArray name = prefix + QByteArray::number(codePage);
        if (Convertible(name)) return name;
    }
    return {};
}

QByteArray ToolCharsetName(int codePage) {
    const QByteArray name = CodePageName(codePage);
    // The test is on the converter name, not the number: 932 has the name "windows-31j" and
    // becomes "CP932", while 936 has the name "GBK" and keeps it.
    const bool windows = name.startsWith("windows-") || name.startsWith("cp") || name.startsWith("ibm-");
    return windows ? "CP" + QByteArray::number(codePage) : name;
}

int AnsiCodePage() {
    static QByteArray lastSetting;
    static int lastCodePage = cpWindows1252;
    static bool known = false;
    const QByteArray setting = qgetenv("WORDMILL_ANSI_CODEPAGE").trimmed();
    // The converter check below runs again only when the text of the setting has changed.
    if (known && setting == lastSetting) return lastCodePage;
    bool ok = false;
    const int number = setting.toInt(&ok);
    // CodePageName returns its fixed names without trying them, hence the extra Convertible test.
    // An empty or non-numeric setting leaves ok false and gives 1252.
    lastCodePage = (ok && number > 0 && Convertible(CodePageName(number))) ? number : int(cpWindows1252);
    lastSetting = setting;
    known = true;
    return lastCodePage;
}

QString DecodeCodePage(const char* data, qsizetype size, int codePage) {
    codePage = Resolve(codePage);
    if (size <= 0) return {};
    if (!IsMultiByte(codePage)) {
        const ByteTable& table = TableFor(codePage);
        QString result(size, Qt::Uninitialized);
        char16_t* out = reinterpret_cast<char16_t*>(result.data());
        // Plain char may be signed; without the cast a byte such as 0xE9 would become a negative
        // index.
        for (qsizetype i = 0; i < size; ++i) out[i] = table.chars[static_cast<unsigned char>(data[i])];
        return result;
    }
    QStringDecoder decoder(CodePageName(codePage).constData());
    return decoder.decode(QByteArrayView(data, size));
}

QString DecodeCodePage(const QByteArray& bytes, int codePage) {
    return DecodeCodePage(bytes.constData(), bytes.size(), codePage);
}

QByteArray EncodeCodePage(const QString& text, int codePage) {
    codePage = Resolve(codePage);
    const QByteArray name = CodePageName(codePage);
    QStringEncoder encoder(name.constData());
    QByteArray result = encoder.encode(text);
    if (!encoder.hasError()) return result;
    // Redo it one character at a time so that only what the code page lacks turns into '?'.
    result.clear();
    for (qsizetype i = 0; i < text.size(); ++i) {
        qsizetype n = 1;
        // A surrogate pair must be encoded as one character. A surrogate without its partner goes
        // alone and ends as '?'.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) n = 2;
        // The error state belongs to the encoder, so a new one per character keeps one failure
        // from turning later characters into '?'.
        QStringEncoder one(name.constData());
        const QByteArray bytes = one.encode(QStringView(text).mid(i, n));
        result += one.hasError() ? QByteArray("?") : bytes;
        i += n - 1;
    }
    return result;
}

int Utf8SequenceLength(const char* data, qsizetype size) {
    if (size <= 0) return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    const unsigned char lead = p[0];
    if (lead < 0x80) return 1;
    int length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    // Leads 0x80 to 0xBF are continuation bytes, and 0xC0 and 0xC1 could only start overlong
    // forms; they all fall through to 0.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;       // no overlong forms
        else if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        else if (lead == 0xF4) high = 0x8F;  // nothing above U+10FFFF
    } else {
        return 0;
    }
    // The size is tested first so that p[1] and the loop below stay inside the data. With lead
    // 0xE0 a second byte of 0x80 is below low (0xA0) and the sequence is refused.
    if (size < length || p[1] < low || p[1] > high) return 0;
    for (int i = 2; i < length; ++i)
        if (p[i] < 0x80 || p[i] > 0xBF) return 0;
    return length;
}

QString DecodeUtf8OrAnsi(const QByteArray& bytes) {
    QString result;
    result.reserve(bytes.size());
    const char* data = bytes.constData();
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    // Each pass takes the longest UTF-8 run, then the longest run of other bytes; one of the two
    // advances, so the loop ends. With ANSI page 1252 the bytes C3 A9 E9 41 give "é" from UTF-8,
    // "é" from the lone E9, and "A" in the next pass.
    while (i < size) {
        const qsizetype start = i;
        int n;
        while (i < size && (n = Utf8SequenceLength(data + i, size - i)) > 0) i += n;
        // Only a mark at the very start is the text's byte order mark; one after an ANSI byte is text.
        if (i > start) {
            QStringDecoder utf8(QStringConverter::Utf8, start == 0 ? QStringConverter::Flag::Default
                                                                   : QStringConverter::Flag::ConvertInitialBom);
            result += utf8.decode(QByteArrayView(data + start, i - start));
        }
        const qsizetype ansiStart = i;
        while (i < size && Utf8SequenceLength(data + i, size - i) == 0) ++i;
        if (i > ansiStart) result += DecodeCodePage(data + ansiStart, i - ansiStart, 0);
    }
    return result;
}

}  // namespace platform
