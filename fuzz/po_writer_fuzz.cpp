// Builds entries from arbitrary bytes (contexts, flags, plural forms, strings full of control
// characters and hexadecimal digits), writes them and reads them back: every entry must come back as
// it was, carriage returns apart, which the writer removes on purpose. In memory, so that a run is
// quick: the file side of saving is the same for every catalogue.
#include "po/PoParser.h"

#include "FuzzSupport.h"

#include <QBuffer>
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

namespace {

// Bytes become text; low bytes often become control characters, so that escapes meet every neighbour.
QString Text(FuzzedDataProvider& in) {
    const std::string bytes = in.ConsumeRandomLengthString(120);
    QString s = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
    s.remove(QChar(u'\r'));
    s.remove(QChar(0));  // a NUL separates plural parts; it is added below where it belongs
    return s;
}

QString Flag(FuzzedDataProvider& in) {
    QString s = Text(in);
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
    FuzzFolder();
    FuzzedDataProvider in(data, size);
    TPoEntryList list;
    std::vector<TPoEntry> added;
    while (in.remaining_bytes() > 0 && added.size() < 64) {
        TPoEntry e;
        if (in.ConsumeBool()) e.MsgCtxt = Text(in);
        e.MsgId = Text(in);
        const int forms = in.ConsumeIntegralInRange(0, 10);  // 0: no plural
        if (forms > 0) e.MsgId += QChar(0) + Text(in);
        for (int k = 0; k < std::max(forms, 1); ++k) {
            if (k > 0) e.MsgStr += QChar(0);
            e.MsgStr += Text(in);
        }
        e.Fuzzy = in.ConsumeBool();
        for (int n = in.ConsumeIntegralInRange(0, 3); n > 0; --n) {
            const QString flag = Flag(in);
            if (!flag.isEmpty() && flag.compare(QStringLiteral("fuzzy"), Qt::CaseInsensitive) != 0 &&
                !e.Flags.contains(flag))
                e.Flags.append(flag);
        }
        // Obsolete blocks keep their text in comment lines, not in msgid and msgstr.
        if (e.MsgId.startsWith(u"#*")) continue;
        if (list.IsEntry(e.MsgCtxt, e.MsgId)) continue;
        list.AddEntry(e);
        added.push_back(e);
    }
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    for (const TPoEntry& e : added) e.WriteToStream(buffer, true);

    // Read as LoadFromFile reads: line by line, entries added to a catalogue (a duplicate would throw).
    TPoEntryList again;
    TPoParser parser;
    const QStringList lines = QString::fromUtf8(buffer.data()).split(QStringLiteral("\r\n"));
    for (const QString& line : lines)
        if (TPoEntry* e = parser.AddLine(line)) again.AddEntry(*e);
    if (TPoEntry* e = parser.AddLine(QString())) again.AddEntry(*e);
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
