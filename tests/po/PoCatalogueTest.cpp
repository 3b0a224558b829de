// SPDX-License-Identifier: MIT
// The catalogue: keys and sublists, duplicates, counting, lookups, the similarity index, the
// header fields and loading.
#include "PoTestUtil.h"
#include "TestSupport.h"
#include "po/PoParser.h"

#include <gtest/gtest.h>
#include <QLocale>
#include <QTemporaryDir>

namespace {

TPoEntry Entry(const QString& msgId, const QString& msgStr = QString()) {
    TPoEntry e;
    e.MsgId = msgId;
    e.MsgStr = msgStr;
    return e;
}

void Add(TPoEntryList& list, const QString& msgId, const QString& msgStr = QString()) {
    TPoEntry e = Entry(msgId, msgStr);
    list.AddEntry(e);
}

QStringList MsgIdsInKeyOrder(const TPoEntryList& list) {
    QStringList ids;
    for (TPoEntry* e = list.FindFirst(); e; e = list.FindNext(e)) ids << e->MsgId;
    return ids;
}

// Loads text written to a temporary file.
class Loaded {
public:
    explicit Loaded(const QByteArray& text, int simMeasure = 5) {
        name_ = dir_.filePath(QStringLiteral("t.po"));
        testsupport::WriteBytes(name_, text);
        list.SetSimMeasure(simMeasure);
        result = list.LoadFromFile(name_);
    }
    TPoEntryList list;
    int result = -1;

private:
    QTemporaryDir dir_;
    QString name_;
};

QString DuplicateMessage(const QString& msgId) {
    return QStringLiteral(
               "This list of translations cannot handle MsgId duplicates. Please remove the duplicate of "
               "\"") +
           msgId + QStringLiteral("\".");
}

}  // namespace

TEST(PoCatalogue, SoundexCodes) {
    struct Case {
        QString text;
        int n;
        const char* code;
    };
    for (const Case& c : {Case{"Robert", 4, "R163"}, Case{"Robert", 5, "R1630"}, Case{"robert", 4, "R163"},
                          Case{"Ashcraft", 5, "A2613"}, Case{"&Open", 5, "&1500"}, Case{"", 5, "00000"},
                          Case{"0", 5, "00000"}, Case{"Tymczak", 5, "T5220"}, Case{"Pfister", 4, "P236"},
                          Case{"Honeyman", 4, "H555"}, Case{"Open the file now please", 12, "O15314514200"},
                          Case{QStringLiteral(u"\u00e9tat"), 4, "\u00e9330"}}) {
        EXPECT_EQ(PoSoundex(c.text, c.n), QString::fromUtf8(c.code)) << c.text.toStdString() << " " << c.n;
    }
}

TEST(PoCatalogue, UntranslatedMeansEveryFormEmpty) {
    const QChar nul(0);
    struct Case {
        QString msgStr;
        bool untranslated;
    };
    for (const Case& c : {Case{QString(), true}, Case{QString(nul), true}, Case{QString(nul) + nul, true},
                          Case{QStringLiteral("a"), false}, Case{QString(nul) + "b", false},
                          Case{"a" + QString(nul), false}}) {
        EXPECT_EQ(Entry(QStringLiteral("x"), c.msgStr).IsUntranslated(), c.untranslated) << c.msgStr.size();
    }
}

TEST(PoCatalogue, AssignAndClear) {
    TPoEntry e = Entry(QStringLiteral("a"), QStringLiteral("b"));
    e.UserCommentList = QStringList{"# u"};
    e.AutoCommentList = QStringList{"#. a"};
    e.HistCommentList = QStringList{"#~ h"};
    e.IdEntry = 7;
    e.IdLine = 9;
    e.Merged = true;
    e.Fuzzy = true;
    e.Flags = QStringList{"c-format"};
    e.MsgCtxt = QStringLiteral("ctx");
    TPoEntry copy;
    copy.Assign(e);
    EXPECT_EQ(potest::EntryBytes(copy), potest::EntryBytes(e));
    EXPECT_TRUE(copy.Merged);
    EXPECT_EQ(copy.IdEntry, 7);
    EXPECT_EQ(copy.IdLine, 9);
    copy.Clear();
    EXPECT_TRUE(copy.MsgId.isEmpty() && copy.MsgStr.isEmpty() && copy.UserCommentList.isEmpty() &&
                copy.AutoCommentList.isEmpty() && copy.HistCommentList.isEmpty() && copy.Flags.isEmpty());
    EXPECT_FALSE(copy.MsgCtxt.has_value());
    EXPECT_EQ(copy.IdEntry, -1);
    EXPECT_EQ(copy.IdLine, 0);
    EXPECT_FALSE(copy.Merged || copy.Fuzzy);
    EXPECT_EQ(e.UserCommentList, QStringList{"# u"});  // the copy's lists are its own
}

TEST(PoCatalogue, MsgIdsSharingTheirFirstLineShareAKey) {
    TPoEntryList list;
    Add(list, QStringLiteral("Open\nfolder"));
    Add(list, QStringLiteral("Open\nfile"));
    Add(list, QStringLiteral("Close"));
    Add(list, QStringLiteral("Open"));
    EXPECT_EQ(list.FindEntry(QStringLiteral("Open\nfile"))->MsgId, "Open\nfile");
    EXPECT_EQ(list.FindEntry(QStringLiteral("Open\nfolder"))->MsgId, "Open\nfolder");
    EXPECT_EQ(list.FindEntry(QStringLiteral("Open\nfil")), nullptr);
    EXPECT_FALSE(list.IsEntry(QStringLiteral("open")));
    EXPECT_EQ(MsgIdsInKeyOrder(list), (QStringList{"Close", "Open\nfolder", "Open\nfile", "Open"}));
    // Items counts keys, not entries.
    EXPECT_EQ(list.Items(0)->MsgId, "Close");
    EXPECT_EQ(list.Items(1)->MsgId, "Open\nfolder");
    EXPECT_EQ(list.Items(2), nullptr);
    EXPECT_EQ(list.Items(-1), nullptr);
    EXPECT_EQ(list.TotalEntries(), 4);
}

TEST(PoCatalogue, DuplicateMsgIdIsRefused) {
    TPoEntryList list;
    Add(list, QStringLiteral("Open\nfile"), QStringLiteral("first"));
    TPoEntry dup = Entry(QStringLiteral("Open\nfile"), QStringLiteral("second"));
    try {
        list.AddEntry(dup);
        FAIL() << "no error";
    } catch (const EPoError& e) {
        EXPECT_EQ(e.Message, DuplicateMessage(QStringLiteral("Open\nfile")));
    }
    EXPECT_EQ(list.TotalEntries(), 1);
    EXPECT_EQ(list.FindEntry(QStringLiteral("Open\nfile"))->MsgStr, "first");
    EXPECT_EQ(MsgIdsInKeyOrder(list), QStringList{"Open\nfile"});
}

TEST(PoCatalogue, ContextAndMsgIdTogetherAreTheIdentity) {
    // The same msgid without context, with the empty context and with two contexts: four entries.
    Loaded f("msgid \"\"\nmsgstr \"Language: pl\\n\"\n\n"
             "msgctxt \"menu\"\nmsgid \"Open\"\nmsgstr \"Otw\xC3\xB3rz\"\n\n"
             "msgid \"Open\"\nmsgstr \"\"\n\n"
             "msgctxt \"\"\nmsgid \"Open\"\nmsgstr \"empty\"\n\n"
             "msgctxt \"button\"\nmsgid \"Open\"\nmsgstr \"Otworzy\xC4\x87\"\n\n"
             "msgctxt \"title\"\nmsgid \"\"\nmsgstr \"not the header\"\n");
    ASSERT_EQ(f.result, 0);
    TPoEntryList& list = f.list;
    EXPECT_EQ(list.TotalEntries(), 5);  // everything but the header
    // A msgid alone finds the entry without context, whatever stands before it in the file.
    EXPECT_EQ(list.FindEntry(QStringLiteral("Open"))->MsgStr, "");
    EXPECT_EQ(list.FindEntry(std::nullopt, QStringLiteral("Open")), list.FindEntry(QStringLiteral("Open")));
    EXPECT_EQ(list.FindEntry(QStringLiteral("menu"), QStringLiteral("Open"))->MsgStr, QStringLiteral(u"Otw\u00f3rz"));
    EXPECT_EQ(list.FindEntry(QString(), QStringLiteral("Open"))->MsgStr, "empty");
    EXPECT_EQ(list.FindEntry(QStringLiteral("Menu"), QStringLiteral("Open")), nullptr);
    EXPECT_TRUE(list.IsEntry(QStringLiteral("button"), QStringLiteral("Open")));
    EXPECT_FALSE(list.IsEntry(QStringLiteral("button"), QStringLiteral("open")));
    // The header is the empty msgid without context; the header fields come from it alone.
    EXPECT_EQ(list.FindEntry(QString())->MsgStr, "Language: pl\n");
    EXPECT_EQ(list.FindEntry(QStringLiteral("title"), QString())->MsgStr, "not the header");
    EXPECT_EQ(list.Header(hiLanguage), "pl");
    // The sound lookup keeps to the context asked for: the entry without one is untranslated.
    EXPECT_EQ(list.FindSoundEntry(QStringLiteral("Opn")), nullptr);
    EXPECT_EQ(list.FindSoundEntry(QStringLiteral("button"), QStringLiteral("Opn"))->MsgStr,
              QStringLiteral(u"Otworzy\u0107"));

    // A duplicate is one of context and msgid together.
    TPoEntry dup = Entry(QStringLiteral("Open"), QStringLiteral("again"));
    dup.MsgCtxt = QStringLiteral("menu");
    try {
        list.AddEntry(dup);
        FAIL() << "no error";
    } catch (const EPoError& e) {
        EXPECT_EQ(e.Message, DuplicateMessage(QStringLiteral("Open")));
    }
    dup.MsgCtxt = QStringLiteral("toolbar");
    list.AddEntry(dup);
    EXPECT_EQ(list.FindEntry(QStringLiteral("toolbar"), QStringLiteral("Open"))->MsgStr, "again");
    EXPECT_EQ(list.TotalEntries(), 6);
}

TEST(PoCatalogue, MsgIdsBeginningWithALineFeed) {
    // They all share the empty key with the header: each is its own identity all the same, found,
    // refused when repeated and counted as the header's key group.
    TPoEntryList list;
    TPoEntry header = Entry(QString(), QStringLiteral("Language: de\n"));
    list.AddEntry(header);
    for (int i = 0; i < 3000; ++i) Add(list, QStringLiteral("\nhelp %1").arg(i), QStringLiteral("x"));
    EXPECT_EQ(list.FindEntry(QStringLiteral("\nhelp 2999"))->MsgStr, "x");
    EXPECT_EQ(list.FindEntry(QStringLiteral("\nhelp 3000")), nullptr);
    EXPECT_THROW(Add(list, QStringLiteral("\nhelp 7")), EPoError);
    EXPECT_EQ(list.TotalEntries(), 0);  // the header came first in the empty key
    Add(list, QStringLiteral("a"));
    EXPECT_EQ(list.TotalEntries(), 1);
    // Only the header itself feeds the header fields, not a message that shares its key.
    TPoEntry message = Entry(QStringLiteral("\nLanguage"), QStringLiteral("Language: fr\n"));
    list.AddEntry(message);
    EXPECT_EQ(list.Header(hiLanguage), "de");
    // The key group keeps the order of adding, the header first.
    EXPECT_EQ(list.Items(0), list.FindEntry(QString()));
    EXPECT_EQ(list.FindNext(list.FindEntry(QStringLiteral("\nhelp 0")))->MsgId, "\nhelp 1");
}

TEST(PoCatalogue, CountingAndNumbering) {
    TPoEntryList list;
    TPoEntry header = Entry(QString(), QStringLiteral("Language: de\n"));
    header.IdEntry = 0;
    list.AddEntry(header);
    EXPECT_EQ(list.TotalEntries(), 0);
    TPoEntry first = Entry(QStringLiteral("a"));
    list.AddEntry(first);
    EXPECT_EQ(first.IdEntry, 1);  // numbered on the caller's object
    Add(list, QStringLiteral("#*1"));
    Add(list, QStringLiteral("##note"));
    EXPECT_EQ(list.TotalEntries(), 3);
    EXPECT_EQ(list.FindEntry(QStringLiteral("##note"))->IdEntry, 3);
    EXPECT_EQ(list.Header(hiLanguage), "de");  // adding the header fills the header fields
    EXPECT_FALSE(list.HdChanged);
}

TEST(PoCatalogue, IterationEdges) {
    TPoEntryList list;
    EXPECT_EQ(list.FindFirst(), nullptr);
    Add(list, QStringLiteral("b"));
    Add(list, QStringLiteral("a"));
    TPoEntry* last = list.FindEntry(QStringLiteral("b"));
    EXPECT_EQ(list.FindNext(last), nullptr);
    TPoEntry foreign = Entry(QStringLiteral("a"));
    try {
        list.FindNext(&foreign);
        FAIL() << "no error";
    } catch (const EPoError& e) {
        EXPECT_EQ(e.Message, "Error: Specified TPoEntry was not found in list.");
    }
    TPoEntry unknown = Entry(QStringLiteral("zzz"));
    EXPECT_EQ(list.FindNext(&unknown), nullptr);
    // Keys added while iterating take their place in the order.
    Add(list, QStringLiteral("ab"));
    EXPECT_EQ(list.FindNext(list.FindFirst())->MsgId, "ab");
    list.Clear();
    EXPECT_EQ(list.FindFirst(), nullptr);
    EXPECT_EQ(list.TotalEntries(), 0);
}

TEST(PoKeyOrder, FollowsTheUserCollationThenCodeUnits) {
    // Registered twice: under C.UTF-8 and under de_DE.UTF-8.
    const QStringList keys = {"b",
                              "B",
                              "_x",
                              "a",
                              "10",
                              QStringLiteral(u"\u00e9"),
                              "9",
                              QStringLiteral(u"\u00c9a"),
                              "ea",
                              "A",
                              QStringLiteral(u"e\u0301"),
                              QStringLiteral("a\x01")};
    struct Case {
        QString locale;
        QStringList order;
    };
    const Case cases[] = {
        {"C",
         {"10", "9", "A", "B", "_x", "a", QStringLiteral("a\x01"), "b", "ea", QStringLiteral(u"e\u0301"),
          QStringLiteral(u"\u00c9a"), QStringLiteral(u"\u00e9")}},
        // Canonically equal spellings and ignorable controls fall back to code-unit order.
        {"de_DE",
         {"_x", "10", "9", "a", QStringLiteral("a\x01"), "A", "b", "B", QStringLiteral(u"e\u0301"),
          QStringLiteral(u"\u00e9"), "ea", QStringLiteral(u"\u00c9a")}},
    };
    const QString locale = QLocale::system().name();
    const Case* c =
        std::find_if(std::begin(cases), std::end(cases), [&](const Case& k) { return k.locale == locale; });
    ASSERT_NE(c, std::end(cases)) << "no expectation for " << locale.toStdString();
    TPoEntryList list;
    for (const QString& k : keys) Add(list, k);
    EXPECT_EQ(MsgIdsInKeyOrder(list), c->order);
    // The same order whether the keys were sorted at once or inserted one by one.
    TPoEntryList incremental;
    for (const QString& k : keys) {
        Add(incremental, k);
        incremental.FindFirst();
    }
    EXPECT_EQ(MsgIdsInKeyOrder(incremental), c->order);
    // Many keys at once take the sort-key path.
    TPoEntryList many;
    for (int i = 0; i < 100; ++i)
        Add(many, QChar(0xFF) + QStringLiteral("zz%1").arg(i, 3, 10, QLatin1Char('0')));
    for (const QString& k : keys) Add(many, k);
    EXPECT_EQ(MsgIdsInKeyOrder(many).mid(0, keys.size()), c->order);
}

TEST(PoCatalogue, SimilarEntries) {
    const QByteArray text =
        "msgid \"\"\nmsgstr \"Language: de\\n\"\n\n"
        "msgid \"Robert\"\nmsgstr \"\"\n\n"          // R1630, first in key order, untranslated
        "msgid \"Rupert\"\nmsgstr \"Ruprecht\"\n\n"  // R1630 as well
        "msgid \"Tymczak\"\nmsgstr \"T\"\n\n"
        "msgid \"open\"\nmsgstr \"offen\"\n\n"
        "msgid \"Open\"\nmsgstr \"\xc3\x96"
        "ffnen\"\n\n"
        "msgid \"file\"\nmsgid_plural \"files\"\nmsgstr[0] \"\"\nmsgstr[1] \"\"\n\n"
        "msgid \"filesystem\"\nmsgstr \"Dateisystem\"\n\n";
    Loaded f(text);
    ASSERT_EQ(f.result, 0);
    struct Case {
        const char* msgId;
        const char* found;  // msgid of the entry found, or nullptr
    };
    for (const Case& c : {
             Case{"Robbert", nullptr},  // its key has only an untranslated entry
             Case{"Tymczack", "Tymczak"},
             Case{"Tymczak\nmore", nullptr},  // the code of the whole msgid, not of its first line
             Case{"0", ""},                   // a row of zeros, like the empty key
             Case{"OPEN", "Open"},            // the first key in key order wins, not the first loaded
             Case{"Filefiles", nullptr},      // the untranslated plural is not offered
             Case{"Zebra", nullptr},
         }) {
        const TPoEntry* e = f.list.FindSoundEntry(QString::fromUtf8(c.msgId));
        if (!c.found)
            EXPECT_EQ(e, nullptr) << c.msgId << " found " << (e ? e->MsgId.toStdString() : "");
        else if (!e)
            ADD_FAILURE() << c.msgId << " found nothing";
        else
            EXPECT_EQ(e->MsgId, QString::fromUtf8(c.found)) << c.msgId;
    }
    // Keys added after loading neither take part nor shift what the index points at.
    for (const char* id : {"Aaron", "Abel", "Adam", "Rabbit", "Radar", "Rapid"}) Add(f.list, id, "x");
    EXPECT_EQ(f.list.FindSoundEntry(QStringLiteral("Tymczack"))->MsgId, "Tymczak");
    EXPECT_EQ(f.list.FindSoundEntry(QStringLiteral("Aaron")), nullptr);
}

TEST(PoCatalogue, SimilarEntriesNeedALoadWithTheSameMeasure) {
    TPoEntryList list;
    Add(list, QStringLiteral("Tymczak"), QStringLiteral("T"));
    EXPECT_EQ(list.FindSoundEntry(QStringLiteral("Tymczak")), nullptr);  // filled by AddEntry only

    Loaded f("msgid \"Tymczak\"\nmsgstr \"T\"\n", 4);
    ASSERT_EQ(f.result, 0);
    EXPECT_NE(f.list.FindSoundEntry(QStringLiteral("Tymczack")), nullptr);
    f.list.SetSimMeasure(6);
    EXPECT_EQ(f.list.FindSoundEntry(QStringLiteral("Tymczack")), nullptr);
}

TEST(PoCatalogue, HeaderFields) {
    TPoHeader h;
    h.SetItem(hiXGenerator, QStringLiteral("kept"));
    h.GetFromString(
        QStringLiteral("language:  de \t\nX-Other: x\nContent-Type: text/plain; charset=UTF-8\n"
                       "Plural-Forms: nplurals=2; plural=(n != 1);"));
    EXPECT_EQ(h.Item(hiLanguage), "de");
    EXPECT_EQ(h.Item(hiContentType), "text/plain; charset=UTF-8");
    EXPECT_EQ(h.Item(hiPluralForms), "nplurals=2; plural=(n != 1);");
    EXPECT_EQ(h.Item(hiXGenerator), "kept");  // items not named keep their values
    EXPECT_EQ(h.ToString(),
              "Language: de\nContent-Type: text/plain; charset=UTF-8\n"
              "Plural-Forms: nplurals=2; plural=(n != 1);\nX-Generator: kept\n");

    Loaded f(
        "msgid \"\"\nmsgstr \"\"\n\"X-Unknown: dropped\\n\"\n\"Language: de\\n\"\n\"Project-Id-Version: "
        "p\\n\"\n");
    ASSERT_EQ(f.result, 0);
    f.list.SetHeader(hiLanguage, QStringLiteral("de"));
    EXPECT_FALSE(f.list.HdChanged);
    f.list.SetHeader(hiLanguage, QStringLiteral("fr"));
    EXPECT_TRUE(f.list.HdChanged);
    TPoEntry* header = f.list.FindEntry(QString());
    f.list.UpdateHeader(*header);
    EXPECT_FALSE(f.list.HdChanged);
    EXPECT_EQ(header->MsgStr, "Project-Id-Version: p\nLanguage: fr\n");
}

TEST(PoCatalogue, LoadFailures) {
    // The failing line's number; the entries before it stay, the catalogue is not loaded.
    Loaded ctx("msgid \"a\"\nmsgstr \"b\"\n\nmsgctxt menu\nmsgid \"c\"\nmsgstr \"d\"\n");
    EXPECT_EQ(ctx.result, 4);
    EXPECT_FALSE(ctx.list.Loaded());
    EXPECT_EQ(MsgIdsInKeyOrder(ctx.list), QStringList{"a"});
    EXPECT_EQ(ctx.list.FindSoundEntry(QStringLiteral("a")), nullptr);

    // A duplicate is refused at its second occurrence; bytes that are not valid in the charset at
    // their line, unless they are to be replaced.
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("t.po"));
    testsupport::WriteBytes(name, "msgid \"\"\nmsgstr \"Language: de\\n\"\n\n# stray comment\n\nmsgid \"a\"\n"
                                  "msgstr \"\"\n\nmsgid \"a\"\nmsgstr \"c\"\n");
    TPoEntryList list;
    EXPECT_EQ(list.LoadFromFile(name), 9);
    EXPECT_EQ(list.LoadError().Reason, DuplicateMessage(QStringLiteral("a")));
    EXPECT_FALSE(list.Loaded());
    EXPECT_NE(list.FindEntry(QString()), nullptr);
    EXPECT_TRUE(list.Stored(1)->Block);  // the comment is a block of its own
    EXPECT_EQ(list.FindEntry(QStringLiteral("#*1")), nullptr);  // which is no message
    testsupport::WriteBytes(name, "msgid \"a\"\nmsgstr \"\"\n\nmsgid \"b\"\nmsgstr \"caf\xe9\"\n");
    EXPECT_EQ(list.LoadFromFile(name), 5);
    EXPECT_EQ(list.LoadError().Reason, "invalid byte sequence for the charset UTF-8");
    EXPECT_EQ(list.LoadFromFile(name, true), 0);
    EXPECT_TRUE(list.InvalidBytes());
    EXPECT_EQ(list.FindEntry(QStringLiteral("b"))->MsgStr, QStringLiteral(u"caf\ufffd"));

    // A missing file empties the catalogue.
    try {
        list.LoadFromFile(dir.filePath(QStringLiteral("missing.po")));
        FAIL() << "no error";
    } catch (const EPoError& e) {
        EXPECT_TRUE(e.Message.startsWith("Cannot open file")) << e.what();
    }
    EXPECT_EQ(list.FindFirst(), nullptr);
    EXPECT_EQ(list.Header(hiLanguage), "");
}

TEST(PoCatalogue, LoadReplacesContentsAndNumbersInFileOrder) {
    Loaded f(
        "msgid \"\"\nmsgstr \"Language: de\\n\"\n\nmsgid \"z\"\nmsgstr \"\"\n\n#~ msgid \"old\" msgstr \"\"\n\nmsgid "
        "\"a\"\n"
        "msgstr \"caf\xc3\xa9\"\n");
    ASSERT_EQ(f.result, 0);
    EXPECT_TRUE(f.list.Loaded());
    EXPECT_FALSE(f.list.InvalidBytes());
    EXPECT_EQ(f.list.FindEntry(QString())->IdEntry, 0);
    EXPECT_EQ(f.list.FindEntry(QStringLiteral("z"))->IdEntry, 1);
    EXPECT_TRUE(f.list.Stored(2)->Block);
    EXPECT_EQ(f.list.Stored(2)->IdEntry, 2);
    EXPECT_EQ(f.list.FindEntry(QStringLiteral("a"))->IdEntry, 3);
    EXPECT_EQ(f.list.FindEntry(QStringLiteral("a"))->IdLine, 9);

    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("other.po"));
    testsupport::WriteBytes(name, "msgid \"b\"\nmsgstr \"\"\n");
    f.list.SetHeader(hiLanguage, QStringLiteral("fr"));
    ASSERT_EQ(f.list.LoadFromFile(name), 0);
    EXPECT_EQ(MsgIdsInKeyOrder(f.list), QStringList{"b"});
    EXPECT_EQ(f.list.Header(hiLanguage), "");
    EXPECT_FALSE(f.list.HdChanged);
    EXPECT_FALSE(f.list.InvalidBytes());
}

TEST(PoCatalogue, MessagesThatLookLikeBlocksStayMessages) {
    // A msgid may begin with "#*" or read like a block's number: it is a message all the same, is
    // found, counted and written as one, beside the file's real obsolete entry.
    const QByteArray text =
        "msgid \"\"\nmsgstr \"\"\n\"Language: de\\n\"\n\n"
        "msgid \"#*1\"\nmsgstr \"Stern eins\"\n\n"
        "msgid \"#* bullet\"\nmsgstr \"\"\n\n"
        "#~ msgid \"old\"\n#~ msgstr \"alt\"\n\n";
    Loaded f(text);
    ASSERT_EQ(f.result, 0);
    EXPECT_EQ(f.list.FindEntry(QStringLiteral("#*1"))->MsgStr, "Stern eins");
    EXPECT_FALSE(f.list.FindEntry(QStringLiteral("#*1"))->Block);
    EXPECT_TRUE(f.list.Stored(3)->Block);
    EXPECT_EQ(f.list.Stored(3)->MsgId, "#*1");  // the block's own number, another identity
    EXPECT_EQ(f.list.TotalEntries(), 3);

    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out.po"));
    f.list.SaveToFile(out, true);
    EXPECT_EQ(testsupport::ReadBytes(out), text);
}
