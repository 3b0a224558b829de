// SPDX-License-Identifier: MIT
// Builds entries from arbitrary bytes (contexts, flags, plural forms, strings full of control
// characters, carriage returns and hexadecimal digits), writes them in one of several charsets with
// LF or CR LF line ends and reads the file back: every entry must come back as it was, and the file
// in the charset and line-end style it was written in.
#include "po/PoParser.h"

#include "FuzzSupport.h"

#include <QStringEncoder>
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

const char* const kCharsets[] = {"UTF-8", "ISO-8859-1", "KOI8-R", "windows-1252", "ISO-8859-7"};

// Bytes become text the charset can hold; low bytes often become control characters, so that
// escapes meet every neighbour.
QString Text(FuzzedDataProvider& in, const char* charset) {
    const std::string bytes = in.ConsumeRandomLengthString(120);
    QString s = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    s.remove(QChar(0));  // a NUL separates plural parts; it is added below where it belongs
    s.remove(QChar(4));  // the context separator of compiled catalogues: the GNU tools refuse it in a text
    if (qstrcmp(charset, "UTF-8") != 0)
        s.removeIf([charset](QChar c) {
            QStringEncoder encoder(charset);
            (void)encoder.encode(QStringView(&c, 1));
            return c.isSurrogate() || encoder.hasError();
        });
    return s;
}

QString Flag(FuzzedDataProvider& in, const char* charset) {
    QString s = Text(in, charset);
    s.removeIf([](QChar c) { return c == u',' || c.unicode() <= 0x20; });
    return s;
}

[[noreturn]] void Mismatch(const char* what, const TPoEntry& e) {
    std::fprintf(stderr, "%s differs after a save and a load: msgid \"%s\"\n", what,
                 e.MsgId.toUtf8().toHex().constData());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QString file = FuzzFolder().filePath(QStringLiteral("w.po"));
    FuzzedDataProvider in(data, size);
    const char* charset = kCharsets[in.ConsumeIntegralInRange<size_t>(0, std::size(kCharsets) - 1)];
    TPoFileFormat format;
    format.Charset = QString::fromLatin1(charset);
    format.CrLf = in.ConsumeBool();

    TPoEntryList list;
    std::vector<TPoEntry> added;
    // The header goes in first, as in the file written below: msgids that begin with a line break
    // are counted beside it the same way in both lists.
    TPoEntry header;
    header.MsgStr = QStringLiteral("Content-Type: text/plain; charset=") + format.Charset + u'\n';
    list.AddEntry(header);
    while (in.remaining_bytes() > 0 && added.size() < 64) {
        TPoEntry e;
        if (in.ConsumeBool()) e.MsgCtxt = Text(in, charset);
        e.MsgId = Text(in, charset);
        const int forms = in.ConsumeIntegralInRange(0, 10);  // 0: no plural
        if (forms > 0) e.MsgId += QChar(0) + Text(in, charset);
        for (int k = 0; k < std::max(forms, 1); ++k) {
            if (k > 0) e.MsgStr += QChar(0);
            e.MsgStr += Text(in, charset);
        }
        e.Fuzzy = in.ConsumeBool();
        for (int n = in.ConsumeIntegralInRange(0, 3); n > 0; --n) {
            const QString flag = Flag(in, charset);
            if (!flag.isEmpty() && flag.compare(QStringLiteral("fuzzy"), Qt::CaseInsensitive) != 0 &&
                !e.Flags.contains(flag))
                e.Flags.append(flag);
        }
        // Obsolete blocks keep their text in comment lines, not in msgid and msgstr; the header is
        // written first below.
        if (e.Block || e.IsHeader()) continue;
        if (list.IsEntry(e.MsgCtxt, e.MsgId)) continue;
        list.AddEntry(e);
        added.push_back(e);
    }
    try {
        TPoWriter writer(file, format);
        writer.Put(header);
        for (const TPoEntry& e : added) writer.Put(e);
        writer.Commit();
    } catch (const EPoError&) {
        // A character the charset's converter will not write (the filter above asks a converter of
        // its own) is refused, never written as another one: nothing to read back.
        return 0;
    }

    TPoEntryList again;
    if (again.LoadFromFile(file) != 0) {
        std::fprintf(stderr, "written file refused: %s\n", again.LoadError().Reason.toUtf8().constData());
        std::abort();
    }
    if (again.Format().Charset != format.Charset || again.Format().CrLf != format.CrLf) {
        std::fprintf(stderr, "charset or line ends differ\n");
        std::abort();
    }
    if (again.TotalEntries() != list.TotalEntries()) Mismatch("the number of entries", added.front());
    for (const TPoEntry& e : added) {
        const TPoEntry* r = again.FindEntry(e.MsgCtxt, e.MsgId);
        if (!r) Mismatch("context or msgid", e);
        if (r->MsgStr != e.MsgStr) Mismatch("msgstr", e);
        if (r->Fuzzy != e.Fuzzy) Mismatch("fuzzy", e);
        if (r->Flags != e.Flags) Mismatch("flags", e);
    }
    return 0;
}
