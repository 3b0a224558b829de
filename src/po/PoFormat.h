// SPDX-License-Identifier: MIT
#pragma once
// Format strings in catalogue entries: Object Pascal's Format(), C's printf(), Python's "%"
// operator and str.format(), and the shell's variables as envsubst replaces them. A string is parsed
// into the arguments it takes; a translation fits its msgid when it takes the same arguments with the
// same types. The verdicts and the messages are those of GNU msgfmt --check-format, so that a catalogue
// this suite passes also passes there.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

#include "po/PoPlural.h"

#include <optional>
#include <vector>

enum class TFormatKind { Pascal, C, Python, Shell, PythonBrace };

// The flag that marks an entry's msgid as a format string of this kind ("object-pascal-format").
QString FormatFlag(TFormatKind kind);

struct TFormatArg {
    quint32 Number;  // 0-based for Pascal, 1-based for C, as msgfmt numbers them
    quint32 Type;    // equal types fit; the values are the parser's own
};

// An argument taken by name from a mapping ("%(count)d").
struct TFormatNamedArg {
    QByteArray Name;  // UTF-8: sorted as msgfmt sorts names, byte by byte
    quint32 Type;
};

struct TFormatSpec {
    std::vector<TFormatArg> Args;  // sorted by number, one per number
    std::vector<TFormatNamedArg> Named;  // sorted by name, one per name; Python and shell, never beside Args
    int Directives = 0;            // "%" sequences, "%%" included
    int Arguments = 0;             // directives that take or print an argument ("%%" excluded)
};

// The arguments of s, or none when s is not a valid format string of this kind; Reason then says why
// in msgfmt's words.
std::optional<TFormatSpec> ParseFormat(TFormatKind kind, QStringView s, QString* reason = nullptr);

// A msgid that templates mark as an Object Pascal format string: valid, with at least one specifier.
bool IsPascalFormatString(QStringView s);

// Empty when the translation's arguments fit the msgid's, else msgfmt's message. Strict: the
// translation must use every argument; relaxed (a plural form used for few numbers) it may leave some.
QString CompareFormats(TFormatKind kind, const TFormatSpec& id, const TFormatSpec& str, bool strict,
                       const QString& idName, const QString& strName);

// One misfit of an entry: which plural form (0 for a singular entry) and msgfmt's message.
struct TFormatProblem {
    TFormatKind Kind;
    int Form;
    QString Text;
};

// The format checks GNU msgfmt makes on a translated entry: for each format flag it carries (the
// last of "c-format", "possible-c-format", "no-c-format" and the like wins), the msgid (or
// msgid_plural) against every translated form. Flags: the entry's flags; MsgId and MsgStr in the
// catalogue's form (plural parts joined by NUL).
std::vector<TFormatProblem> CheckEntryFormats(const QStringList& flags, const QString& msgId,
                                              const QString& msgStr, const TPluralDistribution* plurals);

// The "range:" flag of an entry, blanks removed; none when it has none.
std::optional<QString> PoRangeFlag(const QStringList& flags);
