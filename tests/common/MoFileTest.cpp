// SPDX-License-Identifier: MIT
// The MO reader: catalogues compiled by msgfmt, both byte orders, and damaged files.
#include "CatalogueFixture.h"
#include "TestSupport.h"
#include "common/MoFile.h"

#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <QtEndian>

using testsupport::CompileCatalogue;
using testsupport::PoHeader;

namespace {

// Checks the MO reader from two sides: catalogues compiled from PO text by msgfmt show that it
// agrees with the real tool, and images assembled byte by byte by BuildMo reach what msgfmt is not
// asked for here, namely big-endian files, other revisions and damage. BuildMo turns a list of
// these original and translation pairs into a header, two descriptor tables and a string pool. The
// damage test patches single words of one such image, so its offsets depend on that layout and on
// kSmall having three entries.
struct TRawEntry {
    QByteArray original;
    QByteArray translation;
};

// A minimal MO file (no hash table) in either byte order.
QByteArray BuildMo(const QList<TRawEntry>& entries, bool bigEndian = false, quint32 revision = 0) {
    QByteArray out;
    auto word = [&](quint32 v) {
        char b[4];
        if (bigEndian)
            qToBigEndian(v, b);
        else
            qToLittleEndian(v, b);
        out.append(b, 4);
    };
    const quint32 n = quint32(entries.size());
    // The header is seven words of four bytes, 28 in all, and a descriptor is a length and an
    // offset, 8 bytes. With three entries the originals start at 28, the translations at 52 and
    // the strings at 76.
    const quint32 originals = 28, translations = 28 + 8 * n, strings = 28 + 16 * n;
    // The magic number is written in the chosen byte order like every other word, which is how a
    // reader recognises the order of the file.
    word(0x950412de);
    word(revision);
    word(n);
    word(originals);
    word(translations);
    word(0);
    word(strings);
    QByteArray pool;
    QList<QPair<quint32, quint32>> orig, trans;
    for (const TRawEntry& e : entries) {
        // The length leaves out the closing zero byte, and the offset counts from the start of the
        // file. It must be taken before the string joins the pool, while the pool's size is still
        // the string's position.
        orig << qMakePair(quint32(e.original.size()), strings + quint32(pool.size()));
        pool += e.original + '\0';
    }
    for (const TRawEntry& e : entries) {
        trans << qMakePair(quint32(e.translation.size()), strings + quint32(pool.size()));
        pool += e.translation + '\0';
    }
    for (const auto& [len, off] : orig) word(len), word(off);
    for (const auto& [len, off] : trans) word(len), word(off);
    return out + pool;
}

// The plural strings contain a zero byte, so their lengths are given: 7 + 1 + 8 = 16 and 8 + 1 +
// 10 = 19. Without them QByteArray would stop at the first zero. "ffnen" is a separate literal
// because its f's would otherwise be read as part of the hex escape.
const QList<TRawEntry> kSmall = {
    {"", "Content-Type: text/plain; charset=UTF-8\n"},
    {"Open",
     "\xC3\x96"
     "ffnen"},
    {QByteArray("%u file\0%u files", 16), QByteArray("%u Datei\0%u Dateien", 19)},
};

}  // namespace

TEST(MoFile, ReadsWhatMsgfmtCompiles) {
    QTemporaryDir dir;
    const QString mo = dir.filePath(QStringLiteral("de.mo"));
    const QByteArray po =
        PoHeader() +
        "msgid \"Open\"\nmsgstr \"Öffnen\"\n\n"
        "msgctxt \"menu\"\nmsgid \"Open\"\nmsgstr \"Öffnen (Menü)\"\n\n"
        "msgid \"%u file\"\nmsgid_plural \"%u files\"\nmsgstr[0] \"%u Datei\"\nmsgstr[1] \"%u Dateien\"\n\n"
        "#, fuzzy\nmsgid \"Close\"\nmsgstr \"Zumachen\"\n\n"
        "msgid \"Untranslated\"\nmsgstr \"\"\n\n"
        "msgid \"Two\\nlines\"\nmsgstr \"Zwei\\nZeilen\"\n";
    ASSERT_EQ(CompileCatalogue(po, mo), QString());
    TMoFile file;
    file.LoadFromFile(mo);

    struct Case {
        const char* msgid;
        bool found;
        const char* translation;
    };
    // A context is joined to its msgid by the byte 4. A lookup that finds nothing returns the
    // msgid itself, and case matters, so "open" misses "Open".
    const Case cases[] = {
        {"Open", true, "Öffnen"},
        {"menu\x04Open", true, "Öffnen (Menü)"},  // a context entry is reached only with its context
        {"%u file", true, "%u Datei"},            // a plural entry by its singular, first form
        {"%u files", false, "%u files"},
        {"Close", false, "Close"},  // fuzzy entries are not compiled
        {"Untranslated", false, "Untranslated"},
        {"Two\nlines", true, "Zwei\nZeilen"},
        {"open", false, "open"},
    };
    for (const Case& c : cases) {
        // Starts as the opposite of the expected answer, so the check below fails if Translate
        // leaves the flag unset.
        bool found = !c.found;
        EXPECT_EQ(file.Translate(QString::fromUtf8(c.msgid), &found), QString::fromUtf8(c.translation))
            << c.msgid;
        EXPECT_EQ(found, c.found) << c.msgid;
    }
    EXPECT_EQ(file.Forms(QStringLiteral("%u file")),
              QStringList({QStringLiteral("%u Datei"), QStringLiteral("%u Dateien")}));
    EXPECT_TRUE(file.Header().contains(QStringLiteral("Language: de")));
    EXPECT_EQ(file.Charset(), QStringLiteral("UTF-8"));
}

TEST(MoFile, DecodesTheDeclaredCharset) {
    QTemporaryDir dir;
    const QString mo = dir.filePath(QStringLiteral("latin1.mo"));
    // The bytes F6 and DF are ö and ß in ISO-8859-1 but do not form valid UTF-8 here, so the right
    // text appears only if the reader obeys the charset in the header.
    ASSERT_EQ(CompileCatalogue(PoHeader("ISO-8859-1") + "msgid \"Size\"\nmsgstr \"Gr\xF6\xDF"
                                                        "e\"\n",
                               mo),
              QString());
    TMoFile file;
    file.LoadFromFile(mo);
    EXPECT_EQ(file.Translate(QStringLiteral("Size")), QStringLiteral("Größe"));
}

TEST(MoFile, BothByteOrdersAndRevisions) {
    struct Case {
        bool bigEndian;
        quint32 revision;
    };
    // The upper 16 bits of the revision are the major number, the lower ones the minor. Majors 0
    // and 1 are accepted with either byte order; the damage test below expects major 2 to be
    // refused.
    for (const Case c : {Case{false, 0}, Case{true, 0}, Case{false, 0x00010001}, Case{true, 0x00010000}}) {
        TMoFile file;
        file.LoadFromData(BuildMo(kSmall, c.bigEndian, c.revision), QStringLiteral("x.mo"));
        EXPECT_EQ(file.Count(), 3);
        EXPECT_EQ(file.Translate(QStringLiteral("Open")), QStringLiteral("Öffnen"))
            << c.bigEndian << c.revision;
        EXPECT_EQ(file.Forms(QStringLiteral("%u file")).size(), 2);
    }
}

TEST(MoFile, DamagedFilesAreRefusedNamingTheFile) {
    const QByteArray good = BuildMo(kSmall);
    // Overwrites one word in a copy of the intact image. It writes little-endian because that is
    // the order BuildMo used for it.
    auto patched = [&](int offset, quint32 value) {
        QByteArray b = good;
        qToLittleEndian(value, b.data() + offset);
        return b;
    };
    // The first translation string is the header; its descriptor sits at 28 + 8 * 3.
    const int firstTranslation = 28 + 8 * 3;
    QByteArray unterminated = good;
    // Drops the zero byte that closes the last translation. Every length still fits the file, so
    // only a check for the terminator can notice.
    unterminated.chop(1);
    struct Case {
        const char* name;
        QByteArray bytes;
        const char* message;
    };
    // The large values also probe the arithmetic. A table offset of 0xFFFFFFF0 plus 24 bytes of
    // descriptors wraps round to 8 in 32 bits and would look valid. In the translation descriptor
    // the length comes first and the offset 4 bytes later.
    const Case cases[] = {
        {"empty", QByteArray(), "is not a compiled catalogue"},
        {"short header", good.left(27), "is not a compiled catalogue"},
        {"bad magic", patched(0, 0x12345678), "is not a compiled catalogue"},
        {"text file", QByteArray("# a PO file\nmsgid \"a\"\nmsgstr \"b\"\n"), "is not a compiled catalogue"},
        {"revision 2", patched(4, 0x00020000), "unknown format revision 2"},
        {"count beyond the file", patched(8, 0x10000000), "string tables lie outside the file"},
        {"table beyond the file", patched(16, 0xFFFFFFF0), "string tables lie outside the file"},
        {"string beyond the file", patched(firstTranslation + 4, 0xFFFFFFFF),
         "entry 0 lies outside the file"},
        {"length beyond the file", patched(firstTranslation, 0xFFFFFFFF), "entry 0 lies outside the file"},
        {"last string unterminated", unterminated, "entry 2 lies outside the file"},
    };
    for (const Case& c : cases) {
        TMoFile file;
        try {
            file.LoadFromData(c.bytes, QStringLiteral("/tmp/broken.mo"));
            ADD_FAILURE() << c.name << ": no error";
        } catch (const EMoFileError& e) {
            EXPECT_TRUE(e.Message().contains(QStringLiteral("/tmp/broken.mo"))) << c.name;
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.message))) << c.name << ": " << e.what();
        }
    }
}

TEST(MoFile, MissingFileIsAnError) {
    TMoFile file;
    QTemporaryDir dir;
    // The name lies in a fresh, empty folder, so the file certainly does not exist.
    const QString name = dir.filePath(QStringLiteral("none.mo"));
    try {
        file.LoadFromFile(name);
        ADD_FAILURE() << "no error";
    } catch (const EMoFileError& e) {
        EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Cannot read catalogue \"") + name)) << e.what();
    }
}
