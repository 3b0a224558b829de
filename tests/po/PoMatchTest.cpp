// SPDX-License-Identifier: MIT
// Similarity of texts and the index that finds the most similar translated message.
#include "PoTestUtil.h"
#include "TestSupport.h"
#include "po/PoMatch.h"
#include "po/PoParser.h"

#include <gtest/gtest.h>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <vector>

namespace {

// The longest common subsequence by the textbook table: the reference the fast search must meet.
int Lcs(QStringView a, QStringView b) {
    std::vector<int> row(size_t(b.size()) + 1, 0), next(row.size(), 0);
    for (qsizetype i = 0; i < a.size(); ++i) {
        for (qsizetype j = 0; j < b.size(); ++j)
            next[size_t(j) + 1] = a[i] == b[j] ? row[size_t(j)] + 1 : std::max(row[size_t(j) + 1], next[size_t(j)]);
        row.swap(next);
    }
    return row.back();
}

TEST(PoSimilarity, TwiceTheCommonCharactersOverTheLengths) {
    struct Case {
        const char16_t* a;
        const char16_t* b;
        double expected;
    };
    const Case cases[] = {
        {u"", u"", 1.0},
        {u"", u"abc", 0.0},
        {u"Open", u"Open", 1.0},
        {u"Robert", u"Rupert", 8.0 / 12},
        {u"Invalid dir value specified.", u"Invalid dir value specified", 54.0 / 55},
        {u"&Open file", u"Open &file", 18.0 / 20},
        {u"abc", u"xyz", 0.0},
        {u"Save", u"save", 6.0 / 8},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(PoSimilarity(c.a, c.b), c.expected) << QString::fromUtf16(c.a).toStdString();
        EXPECT_DOUBLE_EQ(PoSimilarity(c.b, c.a), c.expected) << QString::fromUtf16(c.a).toStdString();
    }
    // Random texts over a small alphabet, against the table; with a bound the value is exact at or
    // above it and below it otherwise.
    QRandomGenerator rng(29);
    auto text = [&rng] {
        QString s;
        for (int n = int(rng.bounded(30)); n > 0; --n) s += QChar(u'a' + rng.bounded(4));
        return s;
    };
    for (int k = 0; k < 2000; ++k) {
        const QString a = text(), b = text();
        const double exact = a.isEmpty() && b.isEmpty() ? 1.0 : 2.0 * Lcs(a, b) / double(a.size() + b.size());
        ASSERT_DOUBLE_EQ(PoSimilarity(a, b), exact) << a.toStdString() << " / " << b.toStdString();
        const double bound = rng.generateDouble();
        const double bounded = PoSimilarity(a, b, bound);
        if (exact >= bound)
            ASSERT_DOUBLE_EQ(bounded, exact) << a.toStdString() << " / " << b.toStdString() << " " << bound;
        else
            ASSERT_LT(bounded, bound) << a.toStdString() << " / " << b.toStdString() << " " << bound;
    }
}

TEST(PoSimilarity, ThresholdOfTheMeasure) {
    const std::pair<int, double> cases[] = {{4, 0.56}, {5, 0.60}, {6, 0.64}, {12, 0.88}, {3, 0.56}, {13, 0.88}};
    for (const auto& [measure, threshold] : cases) EXPECT_NEAR(PoSimilarityThreshold(measure), threshold, 1e-12) << measure;
}

TEST(PoSimilarIndex, FindsTheMostSimilarTranslatedMessage) {
    QTemporaryDir dir;
    const QString po = dir.filePath(QStringLiteral("t.po"));
    testsupport::WriteBytes(po,
                            "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\n"
                            "msgid \"Invalid BinHex character\"\nmsgstr \"B\"\n\n"
                            "msgid \"Invalid dir value specified\"\nmsgstr \"D\"\n\n"
                            "msgid \"Untranslated text here\"\nmsgstr \"\"\n\n"
                            "msgid \"OK\"\nmsgstr \"Gut\"\n\n"
                            "msgctxt \"a\"\nmsgid \"Same text\"\nmsgstr \"A\"\n\n"
                            "msgctxt \"b\"\nmsgid \"Same text\"\nmsgstr \"B\"\n\n"
                            "msgid \"%d file\"\nmsgid_plural \"%d files\"\nmsgstr[0] \"F1\"\nmsgstr[1] \"F2\"\n\n"
                            "#~ msgid \"Obsolete text here\"\n#~ msgstr \"O\"\n");
    TPoEntryList list;
    ASSERT_EQ(list.LoadFromFile(po), 0);
    const TPoSimilarIndex index(list);
    const TPoContext none, b(QStringLiteral("b")), c(QStringLiteral("c"));
    struct Case {
        const TPoContext* ctxt;
        const char16_t* text;
        const char* found;  // the msgstr found, nullptr for none
    };
    const Case cases[] = {
        {&none, u"Invalid dir value specified.", "D"},
        {&none, u"Untranslated text her", nullptr},  // untranslated messages are no candidates
        {&none, u"Obsolete text her", nullptr},      // nor obsolete records
        {&none, u"OK!", "Gut"},                      // a text too short for a 4-gram
        {&none, u"Ok", nullptr},                     // 0.5 is below the threshold
        {&b, u"Same text!", "B"},                    // a tie: the same context wins
        {&c, u"Same text!", "A"},                    // no such context: the first in the file
        {&none, u"%d files", "F1\0F2"},              // a plural message by its singular
        {&none, u"Something else entirely", nullptr},
    };
    const double t = PoSimilarityThreshold(5);
    std::vector<TPoSimilarIndex::Query> queries;
    for (const Case& k : cases) queries.push_back({k.ctxt, QStringView(k.text)});
    const std::vector<TPoEntry*> all = index.FindAll(queries, t);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& k = cases[i];
        const TPoEntry* e = index.Find(queries[i], t);
        EXPECT_EQ(e, all[i]) << QString::fromUtf16(k.text).toStdString();
        if (!k.found) {
            EXPECT_EQ(e, nullptr) << QString::fromUtf16(k.text).toStdString() << " found " << (e ? e->MsgStr.toStdString() : "");
            continue;
        }
        ASSERT_NE(e, nullptr) << QString::fromUtf16(k.text).toStdString();
        EXPECT_EQ(e->MsgStr.left(2), QString::fromUtf8(k.found).left(2)) << QString::fromUtf16(k.text).toStdString();
    }
}

}  // namespace
