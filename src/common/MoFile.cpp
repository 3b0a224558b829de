// SPDX-License-Identifier: MIT
#include "common/MoFile.h"

#include "common/FileUtils.h"
#include "common/StringUtils.h"
#include "common/Translate.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

namespace {

// Turns the bytes of a compiled gettext catalogue into a table from msgid to translated forms.
// LoadFromFile fetches the bytes and hands them to LoadFromData, which checks the header and
// tables through TMoBytes, collects the raw strings and decodes them once the charset is known.
// The lookups then work on the decoded table alone, and IsReadableMo runs the same load just for
// its verdict.
constexpr quint32 kMagic = 0x950412de;
constexpr quint32 kHeaderSize = 28;

// Bounds-checked view of the file's bytes in the byte order the magic number announced.
class TMoBytes {
public:
    TMoBytes(const QByteArray& data, bool swapped) : data_(data), swapped_(swapped) {}

    // The word is put together byte by byte, so neither the host's byte order nor the alignment of
    // the offset matters. Unswapped, the bytes de 12 04 95 give 0x950412de.
    bool Word(quint64 offset, quint32& value) const {
        if (offset + 4 > quint64(data_.size())) return false;
        const auto* p = reinterpret_cast<const uchar*>(data_.constData()) + offset;
        value = swapped_ ? (quint32(p[0]) << 24 | quint32(p[1]) << 16 | quint32(p[2]) << 8 | p[3])
                         : (quint32(p[3]) << 24 | quint32(p[2]) << 16 | quint32(p[1]) << 8 | p[0]);
        return true;
    }

    // The string described at Descriptor (length, offset), which must end in a NUL inside the file.
    bool String(quint64 descriptor, QByteArray& text) const {
        quint32 length = 0, offset = 0;
        if (!Word(descriptor, length) || !Word(descriptor + 4, offset)) return false;
        // The extra 1 is the closing NUL. In a file of 100 bytes, offset 90 with length 9 just
        // fits, its NUL being byte 99; length 10 is refused.
        if (quint64(offset) + length + 1 > quint64(data_.size())) return false;
        if (data_[qsizetype(offset) + length] != '\0') return false;
        text = data_.mid(offset, length);
        return true;
    }

private:
    // Held by reference: the bytes must outlive this view.
    const QByteArray& data_;
    bool swapped_;
};

QString CharsetOfHeader(const QByteArray& header) {
    static const QRegularExpression re(QStringLiteral("charset=([^\\s;]+)"),
                                       QRegularExpression::CaseInsensitiveOption);
    // The charset is not known yet, so the header is searched as Latin-1, which maps every byte to
    // a character and cannot fail.
    const auto m = re.match(QString::fromLatin1(header));
    if (!m.hasMatch()) return QStringLiteral("UTF-8");
    const QString name = m.captured(1);
    // msgfmt leaves the template's placeholder "CHARSET" in a catalogue nobody filled in.
    if (!QStringDecoder(name.toLatin1().constData()).isValid()) return QStringLiteral("UTF-8");
    return name;
}

}  // namespace

void TMoFile::LoadFromFile(const QString& fileName) {
    QByteArray data;
    try {
        // A FIFO or a device is refused here, never waited on or read without end.
        data = ReadFileBytes(fileName);
    } catch (const EExtFileStreamError& e) {
        // Turned into EMoFileError so that callers such as IsReadableMo have one type to catch.
        throw EMoFileError(SafeFormat(_("Cannot read catalogue \"%s\": %s"), {fileName, e.Message()}));
    }
    LoadFromData(data, fileName);
}

void TMoFile::LoadFromData(const QByteArray& data, const QString& fileName) {
    fileName_ = fileName;
    // Emptied before the checks and filled after the last of them, so data that is refused leaves
    // no entries behind.
    entries_.clear();
    charset_ = QStringLiteral("UTF-8");

    auto damaged = [&](const QString& why) {
        return EMoFileError(SafeFormat(_("Catalogue \"%s\" is damaged: %s"), {fileName, why}));
    };
    // The header is seven words of four bytes, at offsets 0 to 24. Once this test has passed, the
    // Word calls on it cannot fail and their results are not looked at.
    if (quint64(data.size()) < kHeaderSize)
        throw EMoFileError(SafeFormat(_("\"%s\" is not a compiled catalogue (MO file)"), {fileName}));
    quint32 magic = 0;
    TMoBytes(data, false).Word(0, magic);
    bool swapped = false;
    if (magic != kMagic) {
        TMoBytes(data, true).Word(0, magic);
        if (magic != kMagic)
            throw EMoFileError(SafeFormat(_("\"%s\" is not a compiled catalogue (MO file)"), {fileName}));
        swapped = true;
    }
    const TMoBytes bytes(data, swapped);
    quint32 revision = 0, count = 0, originals = 0, translations = 0;
    bytes.Word(4, revision);
    bytes.Word(8, count);
    bytes.Word(12, originals);
    bytes.Word(16, translations);
    // Major revisions 0 and 1 share the layout read here; 1 only adds system-dependent strings.
    if (revision >> 16 > 1)
        throw EMoFileError(
            SafeFormat(_("Catalogue \"%s\" has the unknown format revision %u"), {fileName, revision >> 16}));
    // Computed in 64 bits: a count of 536870912 would make 4294967296 bytes, which wraps to 0 in
    // 32 bits and would pass the test below.
    const quint64 tableBytes = quint64(count) * 8;
    if (originals + tableBytes > quint64(data.size()) || translations + tableBytes > quint64(data.size()))
        throw damaged(_("its string tables lie outside the file"));
    quint32 hashSize = 0, hashOffset = 0;
    bytes.Word(20, hashSize);
    bytes.Word(24, hashOffset);
    // The hash table is checked for its bounds but not used: lookups go through entries_.
    if (hashSize > 0 && hashOffset + quint64(hashSize) * 4 > quint64(data.size()))
        throw damaged(_("its hash table lies outside the file"));

    // The table check above has bounded count by an eighth of the file's size, so a forged count
    // cannot ask for huge lists here.
    QList<QByteArray> keys(count), values(count);
    // The first pass keeps raw bytes, because the header entry that names the charset is found
    // along the way.
    for (quint32 i = 0; i < count; ++i) {
        if (!bytes.String(originals + quint64(i) * 8, keys[i]) ||
            !bytes.String(translations + quint64(i) * 8, values[i]))
            throw damaged(SafeFormat(_("entry %u lies outside the file"), {i}));
        // A plural entry's original is "singular NUL plural"; it is looked up by its singular.
        const qsizetype nul = keys[i].indexOf('\0');
        if (nul >= 0) keys[i].truncate(nul);
        if (keys[i].isEmpty()) charset_ = CharsetOfHeader(values[i]);
    }

    QStringDecoder decoder(charset_.toLatin1().constData());
    auto decode = [&decoder](const QByteArray& b) {
        // Each string starts afresh; an incomplete sequence at the end of one must not spill into
        // the next.
        decoder.resetState();
        return QString(decoder.decode(b));
    };
    entries_.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
        const QString key = decode(keys[i]);
        // Of entries with the same key the first stays. Cutting plural originals to their singular
        // can produce such pairs.
        if (entries_.contains(key)) continue;
        QStringList forms;
        // "Datei NUL Dateien" becomes two forms; a value without a NUL becomes one.
        for (const QByteArray& form : values[i].split('\0')) forms << decode(form);
        entries_.insert(key, forms);
    }
}

QString TMoFile::Header() const {
    return Translate(QString());
}

QString TMoFile::Translate(const QString& msgid, bool* found) const {
    const auto it = entries_.constFind(msgid);
    if (found) *found = it != entries_.constEnd();
    // The emptiness test guards first(), which needs at least one form.
    if (it == entries_.constEnd() || it->isEmpty()) return msgid;
    return it->first();
}

QStringList TMoFile::Forms(const QString& msgid) const {
    // Unlike Translate, an unknown msgid is not handed back: the list is empty.
    return entries_.value(msgid);
}

bool IsReadableMo(const QString& moFile, QString* why) {
    try {
        // Loaded into a temporary that is dropped at once; just the absence of an exception
        // counts.
        TMoFile().LoadFromFile(moFile);
        return true;
    } catch (const EMoFileError& e) {
        if (why) *why = e.Message();
    }
    return false;
}
