// SPDX-License-Identifier: MIT
#pragma once
// How a PO file is encoded and laid out, read from it and kept for writing it back.
#include <QByteArrayView>
#include <QString>

// How a file is encoded: the charset its header names (UTF-8 when it names none or "CHARSET") and
// whether its lines end with CR LF. A catalogue keeps the format it was read in and is written back
// in it; a new file is UTF-8 with LF line ends.
//
// Wrap is how long strings are laid out: the suite's own layout (70 characters of text a line, the
// first piece on the keyword's line), GNU's (79 columns, a string of several lines starts with an
// empty one, lines end at "\n"), or GNU's without wrapping (lines end only at "\n"). A file read
// keeps its own, so that the entries written anew look like their neighbours.
enum class TPoWrap { Suite, Gnu, None };

// Where the fuzzy flag of an entry written anew goes among its other flags. GNU's tools, and the
// suite's layout, put it first. A file kept in its layout keeps it where each entry had it; one that
// gains it gets it first, or after its format flags where the file's fuzzy entries all have it
// there (Lazarus writes "#, object-pascal-format, fuzzy, badformat").
enum class TPoFuzzyPlace { First, AsRead, AsReadAfterFormat };

struct TPoFileFormat {
    QString Charset = QStringLiteral("UTF-8");
    bool CrLf = false;
    TPoWrap Wrap = TPoWrap::Suite;
    TPoFuzzyPlace FuzzyPlace = TPoFuzzyPlace::First;
};

// The layout of a file's long strings, judged from its lines: first pieces on the keyword's line
// give the suite's (unless one-line strings that it would have broken say otherwise), strings broken
// elsewhere than after "\n" GNU's, lines over 79 columns and no such breaks GNU's without wrapping.
// A file of short strings gets GNU's, which keeps them on their lines as the suite's would not.
TPoWrap DetectWrap(QByteArrayView bytes);
