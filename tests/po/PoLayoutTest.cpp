// SPDX-License-Identifier: MIT
// A catalogue written in its file's own layout: entries that did not change come back as they were
// read, byte for byte; changed and new ones take the file's wrapping and line ends.
#include "TestSupport.h"
#include "common/FileUtils.h"
#include "po/PoParser.h"

#include <gtest/gtest.h>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>

namespace {

const QByteArray kHeader = "msgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n";

// Finds an entry by its msgid for a case to edit. The pointer leads into the list itself, so a
// change made through it is what the next SaveToFile writes. The check is an EXPECT because
// gtest's ASSERT macros return without a value and cannot stand in a function that returns one.
TPoEntry* Message(TPoEntryList& list, const char* msgId) {
    TPoEntry* e = list.FindEntry(QString::fromUtf8(msgId));
    EXPECT_NE(e, nullptr) << msgId;
    return e;
}

// msgcat's form of a file (wrapped at 79 columns, or not at all with noWrap).
QByteArray Msgcat(const QString& file, bool noWrap) {
    // The arguments end up as "--no-wrap FILE" or just "FILE"; without the option msgcat wraps the
    // lines itself.
    QStringList args{file};
    if (noWrap) args.prepend(QStringLiteral("--no-wrap"));
    const auto r = testsupport::Run(QStringLiteral("msgcat"), args);
    // A failed run is reported with msgcat's own words, and the comparison in the caller then
    // shows what output there was.
    EXPECT_EQ(r.exitCode, 0) << r.err.constData();
    return r.out;
}

}  // namespace

// Each case goes through the same steps: write the input, load it with its layout kept, apply the
// edit, save to a second file and compare all of its bytes. Comparing the whole file shows two
// things at once: that the edited entry has the expected form, and that its neighbours did not
// move by a single blank.
TEST(PoLayout, UnchangedEntriesStayAsReadChangedOnesTakeTheFilesLayout) {
    struct Case {
        const char* what;
        QByteArray in;
        // Works on the loaded list in place, between loading and saving. An empty function stands
        // for a load followed directly by a save.
        std::function<void(TPoEntryList&)> edit;
        QByteArray out;
    };
    // Read with odd spacing, comments in any order, several empty lines and a byte order mark.
    const QByteArray odd = "\xEF\xBB\xBF# title\nmsgid \"\"\nmsgstr \"\"\n\"Content-Type: text/plain; charset=UTF-8\\n\"\n\n\n"
                           "#. auto\n# translator\nmsgid   \"a\"  \nmsgstr \"\"\n  \"b\" \n\n"
                           "#, c-format,   fuzzy\nmsgid \"c\"\nmsgstr \"d\"\n\n\n";
    // One entry for each kind of change: "one" to "four" get a comment, lose their flags, lose
    // fuzzy and gain a context, and "five" is assigned an equal entry. The obsolete entry at the
    // end is not touched and has to come back as it is.
    const QByteArray six = kHeader +
                           "msgid \"one\"\nmsgstr \"1\"\n\n"
                           "#, c-format\nmsgid \"two\"\nmsgstr \"2\"\n\n"
                           "#, fuzzy\nmsgid \"three\"\nmsgstr \"3\"\n\n"
                           "msgid \"four\"\nmsgstr \"4\"\n\n"
                           "msgid \"five\"\nmsgstr \"5\"\n\n"
                           "#~ msgid \"old\"\n#~ msgstr \"alt\"\n";
    // The two fuzzy entries both have the word after object-pascal-format, which tells the writer
    // where this file puts it. The others cover the places where it can be added: between two
    // flags, on an entry with no flags, and beside badformat alone.
    const QByteArray lazarus = kHeader +
                               "#, object-pascal-format, fuzzy, badformat\nmsgid \"a\"\nmsgstr \"x\"\n\n"
                               "#, object-pascal-format, fuzzy\nmsgid \"b\"\nmsgstr \"B\"\n\n"
                               "#, object-pascal-format, badformat\nmsgid \"c\"\nmsgstr \"C\"\n\n"
                               "msgid \"d\"\nmsgstr \"D\"\n\n"
                               "#, badformat\nmsgid \"e\"\nmsgstr \"E\"\n";
    // Here the one fuzzy entry has the word first, so the same edit as in the Lazarus file must
    // give another order.
    const QByteArray gnuFlags = kHeader +
                                "#, fuzzy, c-format\nmsgid \"a\"\nmsgstr \"x\"\n\n"
                                "#, c-format, no-wrap\nmsgid \"b\"\nmsgstr \"B\"\n";
    // The header is the second entry here, behind a loose comment and a message. A writer that put
    // the header first would change the order of the file.
    const QByteArray hdrLate = "# loose\n\nmsgid \"a\"\nmsgstr \"b\"\n\n" + kHeader + "msgid \"c\"\nmsgstr \"d\"\n";
    for (const Case& c : {
             // The input has a byte order mark, doubled empty lines and blanks around strings, all
             // of which would be lost if any entry were written anew.
             Case{"nothing changed", odd, [](TPoEntryList&) {}, odd},
             Case{"one entry filled", odd,
                  [](TPoEntryList& l) { Message(l, "c")->MsgStr = QStringLiteral("e"); },
                  QByteArray(odd).replace("#, c-format,   fuzzy\nmsgid \"c\"\nmsgstr \"d\"\n",
                                          "#, c-format, fuzzy\nmsgid \"c\"\nmsgstr \"e\"\n")},
             // Flags keep the order read; one that gains fuzzy gets it where the file's fuzzy
             // entries have it: after the format flags in Lazarus's files, first in GNU's.
             Case{"flags of a Lazarus file", lazarus,
                  [](TPoEntryList& l) {
                      // Only the translation changes, but the whole entry is written again, so its
                      // three flags must come out in the order read, with fuzzy still in the
                      // middle.
                      Message(l, "a")->MsgStr = QStringLiteral("A");
                      // Only the word fuzzy goes; the format flag before it keeps the "#," line
                      // alive.
                      Message(l, "b")->Fuzzy = false;
                      // Fuzzy goes in after the format flag and before badformat, the place it has
                      // in entry "a".
                      Message(l, "c")->Fuzzy = true;
                      // There was no flag line, so one is made: "#, fuzzy".
                      Message(l, "d")->Fuzzy = true;
                      // badformat does not count as a format flag: with no format flag to follow,
                      // fuzzy comes before it.
                      Message(l, "e")->Fuzzy = true;
                  },
                  kHeader +
                      "#, object-pascal-format, fuzzy, badformat\nmsgid \"a\"\nmsgstr \"A\"\n\n"
                      "#, object-pascal-format\nmsgid \"b\"\nmsgstr \"B\"\n\n"
                      "#, object-pascal-format, fuzzy, badformat\nmsgid \"c\"\nmsgstr \"C\"\n\n"
                      "#, fuzzy\nmsgid \"d\"\nmsgstr \"D\"\n\n"
                      "#, fuzzy, badformat\nmsgid \"e\"\nmsgstr \"E\"\n"},
             Case{"flags of a GNU file", gnuFlags,
                  [](TPoEntryList& l) {
                      Message(l, "a")->MsgStr = QStringLiteral("A");
                      // Fuzzy goes in front of both flags, as in entry "a" of this file.
                      Message(l, "b")->Fuzzy = true;
                  },
                  kHeader +
                      "#, fuzzy, c-format\nmsgid \"a\"\nmsgstr \"A\"\n\n"
                      "#, fuzzy, c-format, no-wrap\nmsgid \"b\"\nmsgstr \"B\"\n"},
             Case{"every way of changing an entry", six,
                  [](TPoEntryList& l) {
                      // The comment is stored with its leading "# ", and is written above the
                      // msgid.
                      Message(l, "one")->UserCommentList.append(QStringLiteral("# new note"));
                      // With no flags left, the "#," line goes as a whole instead of staying
                      // behind empty.
                      Message(l, "two")->Flags.clear();
                      // Fuzzy was the only flag here, so its line goes too.
                      Message(l, "three")->Fuzzy = false;
                      Message(l, "four")->MsgCtxt = QStringLiteral("menu");
                      // The same entry read from the same file is no change.
                      TPoEntryList same;
                      // The function cannot see the directory the loop makes for the case, so it
                      // gets the path of the input from the environment. A failed ASSERT leaves
                      // only this function, not the test.
                      ASSERT_EQ(same.LoadFromFile(QString::fromUtf8(qgetenv("LAYOUT_TEST_IN"))), 0);
                      *Message(l, "five") = *Message(same, "five");
                  },
                  kHeader +
                      "# new note\nmsgid \"one\"\nmsgstr \"1\"\n\n"
                      "msgid \"two\"\nmsgstr \"2\"\n\n"
                      "msgid \"three\"\nmsgstr \"3\"\n\n"
                      "msgctxt \"menu\"\nmsgid \"four\"\nmsgstr \"4\"\n\n"
                      "msgid \"five\"\nmsgstr \"5\"\n\n"
                      "#~ msgid \"old\"\n#~ msgstr \"alt\"\n"},
             // GNU's tools take the header from wherever it stands and write it back there.
             Case{"a header after other entries, nothing changed", hdrLate, [](TPoEntryList&) {}, hdrLate},
             Case{"a header after other entries, one entry and the header changed", hdrLate,
                  [](TPoEntryList& l) {
                      Message(l, "c")->MsgStr = QStringLiteral("e");
                      // The new field follows Content-Type inside the header, and the header stays
                      // behind entry "a" where it was read.
                      l.SetHeader(hiLanguage, QStringLiteral("de"));
                  },
                  QByteArray(hdrLate)
                      .replace("charset=UTF-8\\n\"\n", "charset=UTF-8\\n\"\n\"Language: de\\n\"\n")
                      .replace("msgstr \"d\"", "msgstr \"e\"")},
             Case{"CR LF line ends", QByteArray(kHeader + "msgid \"a\"\nmsgstr \"\"\n\nmsgid \"b\"\nmsgstr \"\"\n").replace("\n", "\r\n"),
                  [](TPoEntryList& l) { Message(l, "a")->MsgStr = QStringLiteral("x\ny"); },
                  QByteArray(kHeader + "msgid \"a\"\nmsgstr \"\"\n\"x\\n\"\n\"y\"\n\nmsgid \"b\"\nmsgstr \"\"\n").replace("\n", "\r\n")},
             // A comment may keep a CR of its own; the line ends are those of the messages.
             Case{"a comment ending in CR before the LF lines", "# title\r\n" + kHeader + "msgid \"a\"\nmsgstr \"\"\n",
                  [](TPoEntryList& l) { Message(l, "a")->MsgStr = QStringLiteral("b"); },
                  "# title\r\n" + kHeader + "msgid \"a\"\nmsgstr \"b\"\n"},
             Case{"an entry added after a last line without line end", kHeader + "msgid \"a\"\nmsgstr \"b\"",
                  [](TPoEntryList& l) {
                      // The input stops right after the closing quote. The writer must supply the
                      // missing line end and an empty line before the new entry, or the two would
                      // run together. No empty line follows the last entry, as the file had none
                      // there.
                      TPoEntry e;
                      e.MsgId = QStringLiteral("c");
                      e.MsgStr = QStringLiteral("d");
                      l.AddEntry(e);
                  },
                  kHeader + "msgid \"a\"\nmsgstr \"b\"\n\nmsgid \"c\"\nmsgstr \"d\"\n"},
             Case{"the charset changed: everything is written anew", kHeader + "msgid  \"a\"\nmsgstr \"b\"\n",
                  [](TPoEntryList& l) {
                      // The format is changed in a copy and handed back with SetFormat. After that
                      // no entry keeps its old bytes: the two blanks after "msgid" become one, the
                      // header's string moves up to its keyword, and an empty line follows the
                      // last entry.
                      TPoFileFormat f = l.Format();
                      f.Charset = QStringLiteral("ISO-8859-1");
                      l.SetFormat(f);
                  },
                  // in GNU's layout, as msgcat writes a header of one field
                  "msgid \"\"\nmsgstr \"Content-Type: text/plain; charset=UTF-8\\n\"\n\nmsgid \"a\"\nmsgstr \"b\"\n\n"},
         }) {
        QTemporaryDir dir;
        const QString in = dir.filePath(QStringLiteral("in.po"));
        const QString out = dir.filePath(QStringLiteral("out.po"));
        testsupport::WriteBytes(in, c.in);
        // Set anew for each case before the edit runs, since the path differs with every temporary
        // directory.
        qputenv("LAYOUT_TEST_IN", in.toUtf8());
        TPoEntryList list;
        ASSERT_EQ(list.LoadFromFile(in), 0) << c.what << ": " << list.LoadError().Reason.toStdString();
        c.edit(list);
        // Saving to another name makes sure that a file is written even when nothing changed;
        // saving over the file that was read is tested on its own below.
        list.SaveToFile(out, true);
        EXPECT_EQ(testsupport::ReadBytes(out), c.out) << c.what;
    }
}

// DetectWrap gets the bare bytes of a file, without a catalogue. The cases come in contrasting
// sets, where one feature is added or removed and the answer changes with it.
TEST(PoLayout, WrappingIsJudgedFromTheFilesLongStrings) {
    // With no blank to break at and 90 characters, the string passes 79 columns by itself, before
    // the keyword and quotes are counted.
    const QByteArray longText(90, 'x');
    struct Case {
        const char* what;
        QByteArray bytes;
        TPoWrap wrap;
    };
    // One string whose first piece stands on the keyword's line gives Suite, but two unbroken
    // strings of more than 36 characters beside it outweigh it and give Gnu. Breaks after "\n" say
    // nothing about wrapping: with a 90-character line they give None, with short lines Gnu.
    for (const Case& c : {
             // Nothing here is long enough to judge by, so the answer is Gnu, the value for files
             // that give no sign.
             Case{"short strings only", kHeader + "msgid \"a\"\nmsgstr \"b\"\n", TPoWrap::Gnu},
             Case{"one-line strings the suite would have broken, beside pieces on the keyword's line",
                  kHeader + "msgid \"a long \"\n\"text\"\nmsgstr \"b\"\n\nmsgid \"x\"\nmsgstr \"" +
                      QByteArray("A text of more than thirty-six characters in one line") + "\"\n\nmsgid \"y\"\nmsgstr \"" +
                      QByteArray("Another text of more than thirty-six characters") + "\"\n",
                  TPoWrap::Gnu},
             Case{"first pieces on the keyword's line", kHeader + "msgid \"a long \"\n\"text\"\nmsgstr \"b\"\n", TPoWrap::Suite},
             Case{"strings broken between words after an empty first line",
                  kHeader + "msgid \"\"\n\"a long \"\n\"text\"\nmsgstr \"b\"\n", TPoWrap::Gnu},
             Case{"strings broken only after line feeds, lines over 79 columns",
                  kHeader + "msgid \"\"\n\"one\\n\"\n\"two\"\nmsgstr \"" + longText + "\"\n", TPoWrap::None},
             Case{"lines over 79 columns, obsolete ones too", kHeader + "#~ msgid \"" + longText + "\"\n#~ msgstr \"b\"\n",
                  TPoWrap::None},
             Case{"strings broken only after line feeds, short lines",
                  kHeader + "msgid \"\"\n\"one\\n\"\n\"two\"\nmsgstr \"b\"\n", TPoWrap::Gnu},
         })
        EXPECT_EQ(DetectWrap(c.bytes), c.wrap) << c.what;
}

// Written anew in GNU's layout, with or without wrapping, a file is what msgcat makes of it.
TEST(PoLayout, GnuLayoutIsMsgcats) {
    // The texts are picked for the places where line breaking is hard: a long word without a
    // break, line feeds inside and at the end of a string, escapes that take two characters in the
    // file, and Chinese text, where bytes, characters and columns all differ in number.
    const QByteArray entries =
        "msgid \"A sentence long enough to be broken between its words, more than once when it goes on "
        "and on for a while longer than one line.\"\nmsgstr \"Ein Satz\"\n\n"
        "msgctxt \"ctx\"\nmsgid \"First line\\nSecond line, which is a long one and goes on past the width of "
        "one line\\n\"\nmsgstr \"\"\n\n"
        "msgid \"Escapes \\\"quoted\\\" and \\\\ backslashes\\tand tabs in a text that needs more than one line to "
        "be written\"\nmsgstr \"\"\n\n"
        "msgid \"Averyveryveryveryveryveryveryveryveryveryveryveryveryveryveryveryveryveryveryverylongword and more\"\n"
        "msgstr \"\"\n\n"
        "msgid \"file\"\nmsgid_plural \"These are files, many of them, so many that the text of the plural needs two "
        "lines\"\nmsgstr[0] \"\xE6\x96\x87\xE4\xBB\xB6\xE6\x96\x87\xE4\xBB\xB6\xE6\x96\x87\xE4\xBB\xB6\xE6\x96\x87"
        "\xE4\xBB\xB6\xE6\x96\x87\xE4\xBB\xB6\xE6\x96\x87\xE4\xBB\xB6\xE6\x96\x87\xE4\xBB\xB6\xE6\x96\x87\xE4\xBB\xB6 "
        "\xE6\x96\x87\xE4\xBB\xB6\xE6\x96\x87\xE4\xBB\xB6\xE6\x96\x87\xE4\xBB\xB6\xE6\x96\x87\xE4\xBB\xB6 "
        "\xE6\x96\x87\xE4\xBB\xB6\xE6\x96\x87\xE4\xBB\xB6\xE6\x96\x87\xE4\xBB\xB6\xE6\x96\x87\xE4\xBB\xB6\"\n"
        "msgstr[1] \"\"\n\n"
        "msgid \"Ends in a line feed\\n\"\nmsgstr \"\"\n\n"
        // Where GNU's line breaking is not Unicode's of today: punctuation before letters, numbers,
        // brackets after quotation marks, "${" and "/0".
        "msgid \"branch with --recurse-submodules can only be used if submodule.propagateBranches is enabled\"\n"
        "msgstr \"\"\n\n"
        "msgid \"DWARF error: found dwarf version '%u', this reader only handles version 2, 3, 4 and 5 information\"\n"
        "msgstr \"\"\n\n"
        "msgid \"with references to environment variables of the form $VARIABLE or ${VARIABLE}\\n\"\nmsgstr \"\"\n\n"
        "msgid \"Cannot provide per-desktop overrides for localized key \xE2\x80\x9C%s\xE2\x80\x9D in schema "
        "\xE2\x80\x9C%s\xE2\x80\x9D (override file \xE2\x80\x9C%s\xE2\x80\x9D) and --strict was specified; exiting.\"\n"
        "msgstr \"\"\n\n"
        "msgid \"a warning: you have given a permission mode %s (the same as /000). The meaning of -perm /000 changed\"\n"
        "msgstr \"\"\n\n"
        "msgid \"They hold living lines: %.0f, dead lines: %.0f; lines in the sample: %d, the total count is about %.0f\"\n"
        "msgstr \"\"\n";
    for (const bool noWrap : {false, true}) {
        QTemporaryDir dir;
        const QString in = dir.filePath(QStringLiteral("in.po"));
        const QString out = dir.filePath(QStringLiteral("out.po"));
        testsupport::WriteBytes(in, kHeader + entries);
        TPoEntryList list;
        // Loaded without keeping the layout, so that every entry is laid out by the writer and not
        // copied from the input.
        ASSERT_EQ(list.LoadFromFile(in, false, false), 0);
        TPoFileFormat format = list.Format();
        // The wrapping must match the option given to msgcat below: None goes with --no-wrap, Gnu
        // with its default width.
        format.Wrap = noWrap ? TPoWrap::None : TPoWrap::Gnu;
        list.SetFormat(format);
        list.SaveToFile(out, true);
        // Our writer ends the file with an empty line, msgcat does not.
        EXPECT_EQ(testsupport::ReadBytes(out), Msgcat(out, noWrap) + "\n") << (noWrap ? "no wrapping" : "79 columns");
    }
}

// Saved to the file it was read from with nothing changed, a catalogue leaves the file alone; a file
// that changed on disk meanwhile gets what the catalogue holds.
TEST(PoLayout, ASaveWithNothingChangedLeavesTheFileAlone) {
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("t.po"));
    // The two blanks after "msgstr" are a mark of the file's own layout; they show at the end that
    // the second save restores the bytes read and not a tidied form.
    const QByteArray text = kHeader + "msgid \"a\"\nmsgstr  \"b\"\n";
    testsupport::WriteBytes(name, text);
    // A day back, so that a rewrite would show clearly in the file's time. With the present time,
    // a file written again at once might look untouched.
    const QDateTime old = QDateTime::currentDateTime().addDays(-1);
    {
        // The block closes the file before the catalogue reads it. QFile sets a time only on an
        // open file, and ReadWrite keeps the contents.
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.setFileTime(old, QFileDevice::FileModificationTime);
    }
    TPoEntryList list;
    ASSERT_EQ(list.LoadFromFile(name), 0);
    list.SaveToFile(name, true);
    EXPECT_EQ(QFileInfo(name).lastModified(), old);
    // The catalogue has still not changed, but the file no longer holds what was read. The next
    // save must therefore look at the file too, and write.
    testsupport::WriteBytes(name, "changed by another program");
    list.SaveToFile(name, true);
    EXPECT_EQ(testsupport::ReadBytes(name), text);
}

// Formatted entry by entry, a file comes out as the catalogue writes it; what only the catalogue can
// decide is left to it, with nothing written.
TEST(PoLayout, FormatStreamedIsTheCataloguesFormat) {
    // For each input, the outcome PoFormatStreamed must report. Only Written leaves an output,
    // which is then compared with the catalogue's; for the other two the test checks that no file
    // appeared.
    struct Case {
        const char* what;
        QByteArray in;
        TPoStreamed result;
    };
    // The inputs left to the catalogue are those where an entry cannot be written as soon as it is
    // read: a header that comes after other entries, a msgid that belongs at the end, or a message
    // that turns up twice.
    for (const Case& c : {
             Case{"entries after their header", kHeader + "# note\nmsgid \"a\"\nmsgstr \"b\"\n\n#~ msgid \"c\"\n#~ msgstr \"d\"\n",
                  TPoStreamed::Written},
             Case{"comments before the header", "# title\n\n# more\n\n" + kHeader + "msgid \"a\"\nmsgstr \"b\"\n",
                  TPoStreamed::Written},
             Case{"no header", "msgid \"a\"\nmsgstr \"b\"\n", TPoStreamed::Written},
             Case{"an empty file", "", TPoStreamed::Written},
             Case{"the header after a message", "msgid \"a\"\nmsgstr \"b\"\n\n" + kHeader, TPoStreamed::NeedsCatalogue},
             Case{"an obsolete entry before the header, after comments",
                  "# title\n\n#~ msgid \"c\"\n#~ msgstr \"d\"\n\n" + kHeader, TPoStreamed::NeedsCatalogue},
             Case{"a msgid written last", kHeader + "msgid \"##x\"\nmsgstr \"\"\n\nmsgid \"a\"\nmsgstr \"b\"\n",
                  TPoStreamed::NeedsCatalogue},
             Case{"a message twice", kHeader + "msgid \"a\"\nmsgstr \"b\"\n\nmsgid \"a\"\nmsgstr \"c\"\n",
                  TPoStreamed::NeedsCatalogue},
             Case{"a refused line", kHeader + "msgid \"a\"\nbroken\n", TPoStreamed::Refused},
         }) {
        QTemporaryDir dir;
        const QString in = dir.filePath(QStringLiteral("in.po"));
        const QString out = dir.filePath(QStringLiteral("out.po"));
        const QString expected = dir.filePath(QStringLiteral("expected.po"));
        testsupport::WriteBytes(in, c.in);
        TPoLoadError error;
        EXPECT_EQ(PoFormatStreamed(in, out, false, TReplaceOptions{}, error), c.result) << c.what;
        if (c.result != TPoStreamed::Written) {
            EXPECT_FALSE(QFile::exists(out)) << c.what;
            // The refused line is the sixth: four lines of header, the msgid, then "broken".
            // Needing the catalogue is no error, so the line stays 0.
            EXPECT_EQ(error.Line, c.result == TPoStreamed::Refused ? 6 : 0) << c.what;
            continue;
        }
        TPoEntryList list;
        // The same input through the catalogue, with its layout not kept, gives the form the
        // streamed output has to match byte for byte.
        ASSERT_EQ(list.LoadFromFile(in, false, false), 0) << c.what;
        list.SaveToFile(expected, true);
        EXPECT_EQ(testsupport::ReadBytes(out), testsupport::ReadBytes(expected)) << c.what;
    }
}
