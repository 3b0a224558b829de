// SPDX-License-Identifier: MIT
// The suite's German catalogue against the texts of the sources: every text the code passes
// through _() or dgettext() must be in it, translated and not fuzzy.
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <QMap>
#include <QTemporaryDir>

namespace {

// Compares two PO files key by key: a template that the update script extracts from the sources
// during the test, and the German catalogue in the source tree. Both go through the same reader
// and get the same kind of key, so a text with a context is only matched by the same text in the
// same context. Each template key that fails is collected as missing or as untranslated, and the
// two lists are reported whole at the end.
struct TPoEntry {
    QString msgid;
    QStringList msgstrs;
    bool fuzzy = false;
};

// An escaped character other than n, r and t stands for itself, which covers the quote and the
// backslash. A backslash at the very end is kept.
QString Unquote(const QString& s) {
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i] != u'\\' || i + 1 >= s.size()) {
            out += s[i];
            continue;
        }
        // Stepping over the escaped character keeps the second of two backslashes from starting an
        // escape of its own.
        const QChar n = s[++i];
        out += n == u'n' ? QChar(u'\n') : n == u'r' ? QChar(u'\r') : n == u't' ? QChar(u'\t') : n;
    }
    return out;
}

// Reads the entries of a PO file (obsolete ones left out), keyed by context + EOT + msgid.
QMap<QString, TPoEntry> ReadPo(const QString& fileName) {
    QMap<QString, TPoEntry> entries;
    TPoEntry entry;
    QString context;
    // The string that a continuation line extends. It points into entry or context, so flush
    // clears it; after msgid_plural it is null and the plural's further lines are dropped.
    QString* target = nullptr;
    auto flush = [&] {
        // The header has an empty msgid and is left out here.
        if (!entry.msgid.isEmpty())
            entries.insert(context.isEmpty() ? entry.msgid : context + u'\x04' + entry.msgid, entry);
        entry = TPoEntry();
        context.clear();
        target = nullptr;
    };
    const QStringList lines = QString::fromUtf8(testsupport::ReadBytes(fileName)).split(u'\n');
    for (QString line : lines) {
        line = line.trimmed();
        const qsizetype quote = line.indexOf(u'"');
        const QString value = quote >= 0 && line.endsWith(u'"')
                                  ? Unquote(line.mid(quote + 1, line.size() - quote - 2))
                                  : QString();
        if (line.isEmpty()) {
            flush();
        } else if (line.startsWith(QLatin1String("#,"))) {
            // Flags stand before their entry. If no empty line came between, the previous entry is
            // stored first, as flush would otherwise wipe the flag just set.
            if (!entry.msgid.isEmpty() || !entry.msgstrs.isEmpty()) flush();
            entry.fuzzy = line.contains(QLatin1String("fuzzy"));
        } else if (line.startsWith(u'#')) {
            continue;
        } else if (line.startsWith(QLatin1String("msgctxt "))) {
            context = value;
            target = &context;
        } else if (line.startsWith(QLatin1String("msgid_plural "))) {
            target = nullptr;
        } else if (line.startsWith(QLatin1String("msgid "))) {
            entry.msgid = value;
            target = &entry.msgid;
        } else if (line.startsWith(QLatin1String("msgstr"))) {
            entry.msgstrs << value;
            target = &entry.msgstrs.last();
        } else if (line.startsWith(u'"') && target) {
            *target += value;
        }
    }
    // Stores the last entry if the text does not end in a line break; otherwise the empty last
    // line has already done so.
    flush();
    return entries;
}

}  // namespace

TEST(Catalogue, GermanHasEveryTextOfTheSources) {
    QTemporaryDir dir;
    const QString pot = dir.filePath(QStringLiteral("sources.pot"));
    const auto r = testsupport::Run(
        QStringLiteral("sh"),
        {QStringLiteral(WM_SOURCE_DIR "/scripts/update-catalogue.sh"), QStringLiteral("--pot"), pot});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const auto texts = ReadPo(pot);
    const auto german = ReadPo(QStringLiteral(WM_SOURCE_DIR "/locale/de/default.po"));
    // A template that came out nearly empty would let the comparison below pass without testing
    // anything.
    ASSERT_GT(texts.size(), 50);

    QStringList missing, untranslated;
    for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
        // One empty plural form is enough to count the entry as untranslated.
        const auto found = german.constFind(it.key());
        if (found == german.cend())
            missing << it.key();
        else if (found->fuzzy || found->msgstrs.isEmpty() || found->msgstrs.contains(QString()))
            untranslated << it.key();
    }
    EXPECT_TRUE(missing.isEmpty())
        << "texts missing from locale/de/default.po (run scripts/update-catalogue.sh):\n"
        << missing.join(QStringLiteral("\n")).toStdString();
    EXPECT_TRUE(untranslated.isEmpty()) << "texts untranslated or fuzzy in locale/de/default.po:\n"
                                        << untranslated.join(QStringLiteral("\n")).toStdString();
}
