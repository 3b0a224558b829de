// SPDX-License-Identifier: MIT
#include "common/IniFile.h"

#include "common/FileUtils.h"
#include "common/StringUtils.h"
#include "common/Translate.h"
#include "platform/AnsiCodePage.h"

#include <QChar>
#include <QStringDecoder>
#include <QStringEncoder>
#include <cerrno>
#include <string>

// The library is header-only here; this is the one place that instantiates it, with names
// compared by Unicode case folding instead of its ASCII-only rule.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-copy"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <SimpleIni.h>
#pragma GCC diagnostic pop

namespace {

constexpr qsizetype kMaxValueBytes = 64 * 1024;

// Next code point of valid UTF-8 (the texts come from QString::toUtf8).
char32_t NextCodePoint(const unsigned char*& p) {
    const unsigned lead = *p++;
    if (lead < 0x80) return lead;
    const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : 1;
    char32_t cp = lead & (0x3Fu >> extra);
    for (int i = 0; i < extra && (*p & 0xC0) == 0x80; ++i) cp = (cp << 6) | (*p++ & 0x3Fu);
    return cp;
}

struct FoldedLess {
    bool operator()(const char* left, const char* right) const {
        auto a = reinterpret_cast<const unsigned char*>(left);
        auto b = reinterpret_cast<const unsigned char*>(right);
        while (*a && *b) {
            const char32_t ca = QChar::toCaseFolded(NextCodePoint(a));
            const char32_t cb = QChar::toCaseFolded(NextCodePoint(b));
            if (ca != cb) return ca < cb;
        }
        return *a == 0 && *b != 0;
    }
};

// Blanks as the parser knows them.
bool IsIniBlank(QChar c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

QStringView TrimIniBlanks(QStringView t) {
    while (!t.isEmpty() && IsIniBlank(t.front())) t = t.mid(1);
    while (!t.isEmpty() && IsIniBlank(t.back())) t.chop(1);
    return t;
}

}  // namespace

QString IniValueAsRead(const QString& value) {
    return TrimIniBlanks(value).toString();
}

namespace {

// A line the parser would drop, or worse, misread ("[name" without its bracket renames the
// section of the lines after it) is turned into a comment, so that it goes back to the file.
bool IsStrayLine(QStringView line) {
    const QStringView t = TrimIniBlanks(line);
    if (t.isEmpty() || t.startsWith(u';') || t.startsWith(u'#')) return false;
    if (t.startsWith(u'[')) return !t.contains(u']');
    const qsizetype eq = t.indexOf(u'=');
    return eq < 0 || TrimIniBlanks(t.left(eq)).isEmpty();
}

QString CommentOutStrayLines(const QString& text) {
    QString out;
    out.reserve(text.size() + 16);
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && text[end] != u'\n' && text[end] != u'\r') ++end;
        const QStringView line = QStringView(text).mid(start, end - start);
        if (IsStrayLine(line)) out += u';';
        out += line;
        qsizetype next = end;
        if (next < text.size() && text[next] == u'\r') ++next;
        if (next < text.size() && text[next] == u'\n') ++next;
        out += QStringView(text).mid(end, next - end);
        start = next;
    }
    return out;
}

bool SameName(const char* a, const char* b) {
    return !FoldedLess{}(a, b) && !FoldedLess{}(b, a);
}

using Ini = CSimpleIniTempl<char, FoldedLess, SI_ConvertA<char>>;
using Names = Ini::TNamesDepend;

// Names as the parser leaves them: trimmed, and on one line.
QByteArray NameKey(const QString& name) {
    QString s = TrimIniBlanks(name).toString();
    s.replace(u'\r', u' ').replace(u'\n', u' ');
    return s.toUtf8();
}

void AppendLines(QByteArray& out, const char* text, const QByteArray& newline) {
    for (const char* p = text; *p;) {
        const char* end = p;
        while (*end && *end != '\n') ++end;
        out.append(p, end - p).append(newline);
        p = *end ? end + 1 : end;
    }
}

}  // namespace

struct IniFile::Data {
    QString fileName;
    Ini ini{true, false, false};
    // Markers around the file's own text: keys before the first section and comments after
    // the last entry land in them, so that both go back to the file.
    QByteArray head;
    QByteArray tail;
    QByteArray newline = "\r\n";
    bool bom = false;
    QByteArray ansiEncoding;  // empty: the file is UTF-8
    int loadError = 0;
    QString loadMessage;

    void Load();
    void DropOversizedValues(QByteArray& bytes);
    QByteArray Serialize() const;
    bool IsMarker(const char* section) const {
        return SameName(section, head.constData()) || SameName(section, tail.constData());
    }
    Names SortedSections() const {
        Names names;
        ini.GetAllSections(names);
        names.sort(Ini::Entry::LoadOrder());
        return names;
    }
    Names SortedKeys(const char* section) const {
        Names names;
        ini.GetAllKeys(section, names);
        names.sort(Ini::Entry::LoadOrder());
        return names;
    }
};

void IniFile::Data::Load() {
    QByteArray bytes;
    try {
        bytes = ReadFileBytes(fileName);
    } catch (const EExtFileStreamError& e) {
        // A file that is not there is an empty one; anything else must not be overwritten.
        if (e.ErrorCode() != ENOENT && e.ErrorCode() != ENOTDIR) {
            loadError = e.ErrorCode();
            loadMessage = e.Message();
        }
    }

    DropOversizedValues(bytes);

    // The parser stops at a NUL; dropping them before the mark is looked for keeps a reread stable.
    bytes.replace(QByteArray(1, '\0'), QByteArray());
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        bom = true;
        bytes.remove(0, 3);
    }
    newline = LineEndOf(bytes, newline);

    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (utf8.hasError() && !bom) {  // a byte order mark declares UTF-8, whatever follows
        ansiEncoding = platform::CodePageName(platform::AnsiCodePage());
        text = platform::DecodeUtf8OrAnsi(bytes);
    }
    // Marks left in the text (files joined together, a mark after NULs) would turn into the file's mark
    // once a trimmed name begins with one: they are dropped, and one at the start counts as the mark.
    if (text.startsWith(QChar(0xFEFF))) bom = true;
    text.remove(QChar(0xFEFF));
    text = CommentOutStrayLines(text);

    QByteArray data = text.toUtf8();
    for (int n = 0; head.isEmpty() || data.contains(head); ++n) head = "\x01head" + QByteArray::number(n);
    for (int n = 0; tail.isEmpty() || data.contains(tail); ++n) tail = "\x01tail" + QByteArray::number(n);
    data = "[" + head + "]\n" + data + "\n[" + tail + "]\n";
    ini.SetSpaces(false);
    ini.LoadData(data.constData(), size_t(data.size()));
}

// A value no setting needs, which would cost many times its size in memory: its line is left out
// and the file is not written back, so that nothing the user has is lost unseen.
void IniFile::Data::DropOversizedValues(QByteArray& bytes) {
    qsizetype start = 0;
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0) end = bytes.size();
        // The value ends before a CR of a CR LF line end.
        const qsizetype valueEnd = end > start && bytes[end - 1] == '\r' ? end - 1 : end;
        const qsizetype eq = valueEnd - start > kMaxValueBytes ? bytes.indexOf('=', start) : -1;
        if (eq >= 0 && eq < valueEnd && valueEnd - eq - 1 > kMaxValueBytes) {
            const QString key = QString::fromUtf8(bytes.mid(start, eq - start)).trimmed();
            if (loadError == 0) {
                loadError = EFBIG;
                loadMessage = SafeFormat(_("The value of \"%s\" in \"%s\" is longer than 64 KB; it was not read"),
                                         {key, fileName});
            }
            bytes.remove(start, end - start);
            continue;
        }
        start = end + 1;
    }
}

QByteArray IniFile::Data::Serialize() const {
    QByteArray out;
    auto writeKeys = [&](const char* section) {
        for (const Ini::Entry& key : SortedKeys(section)) {
            if (key.pComment) AppendLines(out, key.pComment, newline);
            out.append(key.pItem).append('=').append(ini.GetValue(section, key.pItem, "")).append(newline);
        }
    };
    writeKeys(head.constData());
    const char* trailing = nullptr;
    for (const Ini::Entry& section : SortedSections()) {
        if (IsMarker(section.pItem)) {
            if (SameName(section.pItem, tail.constData())) trailing = section.pComment;
            continue;
        }
        if (!out.isEmpty()) out.append(newline);
        if (section.pComment) AppendLines(out, section.pComment, newline);
        out.append('[').append(section.pItem).append(']').append(newline);
        writeKeys(section.pItem);
    }
    if (trailing) {
        if (!out.isEmpty()) out.append(newline);
        AppendLines(out, trailing, newline);
    }

    if (!ansiEncoding.isEmpty()) {
        const QString text = QString::fromUtf8(out);
        QStringEncoder encoder(ansiEncoding.constData());
        const QByteArray encoded = encoder(text);
        // The code page is kept only when the file reads back as the same text: it may lack a
        // character, or its bytes may happen to form UTF-8 ("\xC3\xA9" in Windows-1252). Else UTF-8
        // with its mark, so that every reader knows.
        if (!encoder.hasError() && platform::DecodeUtf8OrAnsi(encoded) == text) return encoded;
        return "\xEF\xBB\xBF" + out;
    }
    return bom ? "\xEF\xBB\xBF" + out : out;
}

IniFile::IniFile(const QString& fileName) : d(std::make_unique<Data>()) {
    d->fileName = fileName;
    d->Load();
}

IniFile::~IniFile() = default;
IniFile::IniFile(IniFile&&) noexcept = default;
IniFile& IniFile::operator=(IniFile&&) noexcept = default;

QString IniFile::FileName() const {
    return d->fileName;
}

QString IniFile::ReadString(const QString& section, const QString& ident, const QString& defaultValue) const {
    const char* value = d->ini.GetValue(NameKey(section).constData(), NameKey(ident).constData(), nullptr);
    return value ? QString::fromUtf8(value) : defaultValue;
}

void IniFile::WriteString(const QString& section, const QString& ident, const QString& value) {
    QString line = value;
    line.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\r', u' ').replace(u'\n', u' ');
    d->ini.SetValue(NameKey(section).constData(), NameKey(ident).constData(), line.toUtf8().constData());
}

int IniFile::ReadInteger(const QString& section, const QString& ident, int defaultValue) const {
    bool ok = false;
    const int value = ReadString(section, ident, {}).trimmed().toInt(&ok, 10);
    return ok ? value : defaultValue;
}

void IniFile::WriteInteger(const QString& section, const QString& ident, int value) {
    WriteString(section, ident, QString::number(value));
}

bool IniFile::ReadBool(const QString& section, const QString& ident, bool defaultValue) const {
    const QString text = ReadString(section, ident, {}).trimmed();
    if (text.compare(u"true", Qt::CaseInsensitive) == 0) return true;
    if (text.compare(u"false", Qt::CaseInsensitive) == 0) return false;
    bool ok = false;
    const qint64 number = text.toLongLong(&ok, 10);
    return ok ? number != 0 : defaultValue;
}

void IniFile::WriteBool(const QString& section, const QString& ident, bool value) {
    WriteString(section, ident, value ? QStringLiteral("1") : QStringLiteral("0"));
}

bool IniFile::SectionExists(const QString& section) const {
    const QByteArray name = NameKey(section);
    return !d->IsMarker(name.constData()) && d->ini.SectionExists(name.constData());
}

bool IniFile::ValueExists(const QString& section, const QString& ident) const {
    return d->ini.GetValue(NameKey(section).constData(), NameKey(ident).constData(), nullptr) != nullptr;
}

QStringList IniFile::Sections() const {
    QStringList result;
    for (const Ini::Entry& section : d->SortedSections())
        if (!d->IsMarker(section.pItem)) result << QString::fromUtf8(section.pItem);
    return result;
}

QStringList IniFile::ReadSection(const QString& section) const {
    QStringList result;
    for (const Ini::Entry& key : d->SortedKeys(NameKey(section).constData()))
        result << QString::fromUtf8(key.pItem);
    return result;
}

QStringList IniFile::ReadSectionValues(const QString& section) const {
    const QByteArray name = NameKey(section);
    QStringList result;
    for (const Ini::Entry& key : d->SortedKeys(name.constData()))
        result << QString::fromUtf8(key.pItem) + u'=' +
                      QString::fromUtf8(d->ini.GetValue(name.constData(), key.pItem, ""));
    return result;
}

void IniFile::EraseSection(const QString& section) {
    const QByteArray name = NameKey(section);
    if (!d->IsMarker(name.constData())) d->ini.Delete(name.constData(), nullptr);
}

void IniFile::DeleteKey(const QString& section, const QString& ident) {
    d->ini.Delete(NameKey(section).constData(), NameKey(ident).constData(), false);
}

QString IniFile::LoadProblem() const {
    return d->loadMessage;
}

void IniFile::UpdateFile(bool followLink) {
    // What could not be read must not be replaced by what little was understood of it.
    if (d->loadError != 0) throw EExtFileStreamError(d->loadMessage, d->loadError);
    TReplaceOptions options;
    options.FollowLink = followLink;
    options.RefuseReadOnly = false;
    AtomicFile::Replace(d->fileName, d->Serialize(), options);
}
