// SPDX-License-Identifier: MIT
#include "po/PoIdentifier.h"

namespace {

bool IsNameStart(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_';
}
bool IsNameChar(QChar c) {
    return IsNameStart(c) || (c.unicode() >= '0' && c.unicode() <= '9');
}

// The words of a "#:" line after its marker.
template <class F>
void ForEachReference(const QString& line, F&& take) {
    // Needs a line of at least two characters; EntryIdentifiers passes only those that begin with
    // "#:".
    const QStringView rest = QStringView(line).sliced(2);
    qsizetype i = 0;
    while (i < rest.size()) {
        while (i < rest.size() && rest[i].isSpace()) ++i;
        const qsizetype start = i;
        while (i < rest.size() && !rest[i].isSpace()) ++i;
        // Blanks at the end of the line leave an empty word, which is not handed on.
        if (i > start) take(rest.mid(start, i - start));
    }
}

bool IsPlural(const TPoEntry& e) {
    return e.MsgId.contains(QChar(0));
}

bool IsFinal(const TPoEntry& e) {
    return !e.Fuzzy && !e.Flags.contains(QStringLiteral("badformat"));
}

}  // namespace

// Reads name, bracketed indexes, then a dot or the end, over and over. "form1.items[0].caption"
// passes, "main.pas:12" stops at the colon, and "unit1" fails for want of a dot.
bool IsIdentifierReference(QStringView reference) {
    qsizetype i = 0;
    bool dotted = false;
    for (;;) {
        if (i >= reference.size() || !IsNameStart(reference[i])) return false;
        while (i < reference.size() && IsNameChar(reference[i])) ++i;
        while (i < reference.size() && reference[i] == u'[') {
            // Where the index's digits begin, so that empty brackets, as in "a.b[]", are refused.
            const qsizetype digits = ++i;
            while (i < reference.size() && reference[i].isDigit()) ++i;
            if (i == digits || i >= reference.size() || reference[i] != u']') return false;
            ++i;
        }
        if (i == reference.size()) return dotted;
        if (reference[i] != u'.') return false;
        dotted = true;
        ++i;
    }
}

QStringList EntryIdentifiers(const TPoEntry& entry) {
    QStringList identifiers;
    for (const QString& line : entry.AutoCommentList) {
        if (!line.startsWith(QLatin1String("#:"))) continue;
        ForEachReference(line, [&](QStringView word) {
            if (!IsIdentifierReference(word)) return;
            const QString id = word.toString().toLower();
            // Compared after lowering the case, so "Unit1.A" and "unit1.a" give one identifier.
            if (!identifiers.contains(id)) identifiers << id;
        });
    }
    return identifiers;
}

bool ContextIsIdentifier(const TPoEntry& entry) {
    if (!entry.MsgCtxt || !IsIdentifierReference(*entry.MsgCtxt)) return false;
    return EntryIdentifiers(entry).contains(entry.MsgCtxt->toLower());
}

TPoContext TextContext(const TPoEntry& entry) {
    return ContextIsIdentifier(entry) ? TPoContext() : entry.MsgCtxt;
}

// The maps point at the list's own entries and list_ is a reference, so the list must outlive this
// object.
TTranslationSource::TTranslationSource(const TPoEntryList& list) : list_(list) {
    for (int i = 0; i < list.StoredCount(); ++i) {
        const TPoEntry& e = *list.Stored(i);
        if (e.Block || e.IsHeader() || e.IsUntranslated()) continue;
        // The first translated entry keeps an identifier, even a fuzzy one.
        for (const QString& id : EntryIdentifiers(e))
            if (!byIdentifier_.contains(id)) byIdentifier_.insert(id, &e);
        if (ContextIsIdentifier(e)) {
            const TPoEntry*& first = byTextOfIdentified_[e.MsgId];
            // Here a final entry replaces a first one that is not: of fuzzy, final, final, the
            // second stays.
            if (!first || (!IsFinal(*first) && IsFinal(e))) first = &e;
        }
    }
}

TTranslationSource::TMatch TTranslationSource::Find(const TPoEntry& target) const {
    const TMatch byIdentifier = FindByIdentifier(target);
    // A match with another text is held back here and returned only when the lookup by text finds
    // nothing.
    if (byIdentifier.kind == mkIdentifier) return byIdentifier;
    const TPoContext context = TextContext(target);
    const TPoEntry* same = list_.FindEntry(context, target.MsgId);
    // An untranslated hit must not hide a translated entry filed under its identifier as context.
    if (same && same->IsUntranslated()) same = nullptr;
    if (!same && !context) same = byTextOfIdentified_.value(target.MsgId);
    if (same) return {same, mkText};
    return byIdentifier;
}

TTranslationSource::TMatch TTranslationSource::FindByIdentifier(const TPoEntry& target) const {
    if (byIdentifier_.isEmpty()) return {};
    const QStringList identifiers = EntryIdentifiers(target);
    const TPoEntry* otherText = nullptr;
    const TPoEntry* unsure = nullptr;
    // A text under several identifiers takes the first final translation among them, as a program
    // skips the fuzzy ones.
    for (const QString& id : identifiers) {
        const TPoEntry* found = byIdentifier_.value(id);
        // A mismatch in number skips this identifier only; the next may still match.
        if (!found || IsPlural(*found) != IsPlural(target)) continue;
        if (found->MsgId != target.MsgId) {
            if (!otherText) otherText = found;
        } else if (!IsFinal(*found)) {
            if (!unsure) unsure = found;
        } else {
            return {found, mkIdentifier};
        }
    }
    // If identifiers a, b and c lead to another text, a fuzzy same text and a final same text, the
    // loop returns c's entry. Without c it is b's, and a's only when neither is there.
    if (unsure) return {unsure, mkIdentifier};
    if (otherText) return {otherText, mkOtherText};
    return {};
}
