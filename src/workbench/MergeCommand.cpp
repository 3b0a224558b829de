#include "workbench/MergeCommand.h"

#include "common/FileUtils.h"
#include "common/IniFile.h"
#include "common/PathUtils.h"
#include "common/StringUtils.h"
#include "common/SystemError.h"
#include "common/Translate.h"
#include "po/PoCheck.h"
#include "po/PoParser.h"
#include "po/PoText.h"
#include "workbench/ProjectLayout.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <cerrno>
#include <cstdio>

namespace {

// The GNU tools, and the compiled catalogue, know a message by its context and singular msgid: two
// entries that agree there are one message, whatever their plural texts.
QStringView Singular(const QString& msgId) {
    const qsizetype nul = msgId.indexOf(QChar(0));
    return nul < 0 ? QStringView(msgId) : QStringView(msgId).first(nul);
}
bool IsPlural(const QString& msgId) {
    return msgId.contains(QChar(0));
}
QString MessageKey(const std::optional<QString>& ctxt, QStringView singular) {
    QString key;
    key.reserve((ctxt ? ctxt->size() : 0) + singular.size() + 2);
    key += ctxt ? QChar(u'1') + *ctxt : QStringLiteral("0");
    key += QChar(4);
    key += singular;
    return key;
}
bool IsObsoleteBlock(const TPoEntry& e) {
    return e.MsgId.startsWith(u"#*");
}

// The message an obsolete block holds, read from its "#~" lines as PO text, so that a msgid wrapped
// over several lines or holding escapes is seen as what it is. None when the lines are not PO text
// or hold an empty msgid.
std::optional<TPoEntry> ReadObsoleteRecord(const TPoEntry& block) {
    TPoParser parser;
    std::optional<TPoEntry> found;
    try {
        for (const QString& line : block.HistCommentList) {
            QStringView t = QStringView(line).sliced(2);
            if (t.startsWith(u'|')) continue;  // the previous msgid of an obsolete fuzzy entry
            t = po_detail::TrimControl(t);
            if (t.isEmpty()) continue;
            if (TPoEntry* e = parser.AddLine(t); e && !found) found = *e;
        }
        if (TPoEntry* e = parser.AddLine(QStringView()); e && !found) found = *e;
    } catch (const EPoError&) {
        return std::nullopt;
    }
    if (!found || found->MsgId.isEmpty()) return std::nullopt;
    return found;
}

// "#| msgid" lines showing what a fuzzy guess was made from.
void AddPreviousLines(TPoEntry& entry, const TPoEntry& from) {
    if (from.MsgCtxt) entry.AutoCommentList << QStringLiteral("#| msgctxt ") + EscapePoString(*from.MsgCtxt, true);
    const QStringView singular = Singular(from.MsgId);
    entry.AutoCommentList << QStringLiteral("#| msgid ") + EscapePoString(singular, true);
    if (IsPlural(from.MsgId))
        entry.AutoCommentList << QStringLiteral("#| msgid_plural ")
                                     + EscapePoString(QStringView(from.MsgId).sliced(singular.size() + 1), true);
}

// The "#~" lines of a translation that left the template, plural entries as the GNU tools write them.
void AppendObsoleteLines(TPoEntry& e) {
    auto add = [&e](const QString& keyword, QStringView value) {
        e.HistCommentList << QStringLiteral("#~ ") + keyword + u' ' + EscapePoString(value, true);
    };
    if (e.MsgCtxt) add(QStringLiteral("msgctxt"), *e.MsgCtxt);
    const QStringView singular = Singular(e.MsgId);
    add(QStringLiteral("msgid"), singular);
    if (!IsPlural(e.MsgId) && !e.MsgStr.contains(QChar(0))) {
        add(QStringLiteral("msgstr"), e.MsgStr);
        return;
    }
    if (IsPlural(e.MsgId)) add(QStringLiteral("msgid_plural"), QStringView(e.MsgId).sliced(singular.size() + 1));
    const QStringList forms = e.MsgStr.split(QChar(0));
    for (int k = 0; k < forms.size(); ++k) add(QStringLiteral("msgstr[%1]").arg(k), forms[k]);
}

class TMergeWriter {
public:
    explicit TMergeWriter(const QString& fileName) : file_(fileName), name_(fileName) {}
    void Put(const TPoEntry& e, bool comments) {
        po_detail::AppendEntry(buf_, e, comments, scratch_);
        if (buf_.size() >= (1 << 20)) Flush();
    }
    void Commit() {
        Flush();
        Check(file_.Commit());
    }

private:
    void Flush() {
        Check(file_.Write(buf_.constData(), buf_.size()));
        buf_.resize(0);
    }
    void Check(int error) {
        if (error != 0)
            throw EPoError(SafeFormat(_("Cannot create file \"%s\". %s"), {name_, SystemErrorText(error)}));
    }
    AtomicFile file_;
    QString name_;
    QByteArray buf_;
    QString scratch_;
};

}  // namespace

bool MergeCatalogue(const QString& translation, const QString& templ, const QString& output,
                    const TMergeOptions& opt, TPrompter& prompter, TMergeCounts* counts) {
    TMergeCounts local;
    TMergeCounts& n = counts ? *counts : local;
    TPoEntryList C;
    C.SetSimMeasure(opt.SimMeasure);
    if (const int r = C.LoadFromFile(translation); r > 0) {
        prompter.Error(QString(), SafeFormat(_("Error in line %u of file \"%s\""), {r, translation}));
        return false;
    }

    // Plural entries and obsolete records by message (context and singular msgid), for the matches
    // that are not exact.
    QHash<QString, TPoEntry*> live;
    struct Record {
        TPoEntry* block;
        TPoEntry message;
    };
    QHash<QString, Record> records;
    for (TPoEntry* e = C.FindFirst(); e; e = C.FindNext(e)) {
        if (IsObsoleteBlock(*e)) {
            if (std::optional<TPoEntry> m = ReadObsoleteRecord(*e)) {
                const QString key = MessageKey(m->MsgCtxt, Singular(m->MsgId));
                if (!records.contains(key)) records.insert(key, Record{e, std::move(*m)});
            }
        } else if (IsPlural(e->MsgId)) {
            // A singular entry is found by the catalogue's own lookup; only plural ones need a key.
            const QString key = MessageKey(e->MsgCtxt, Singular(e->MsgId));
            if (!live.contains(key)) live.insert(key, e);
        }
    }

    const TPluralDistribution plurals(C.Header(hiPluralForms));
    QString created = PoDateStamp();
    TPoLineReader reader(templ);
    TPoParser parser;
    TMergeWriter out(output);
    auto takeComments = [&opt](TPoEntry& E, const TPoEntry& from) {
        if (!opt.AutoComments) {
            E.AutoCommentList.clear();
            E.HistCommentList.clear();
        }
        E.UserCommentList = from.UserCommentList;
    };
    auto takeFuzzy = [&](TPoEntry& E, const TPoEntry& from, const QString& translationText) {
        takeComments(E, from);
        if (translationText.isEmpty() || from.IsUntranslated()) {
            ++n.Untranslated;
            return;
        }
        E.MsgStr = translationText;
        E.Fuzzy = true;
        if (opt.Previous) AddPreviousLines(E, from);
        ++n.Fuzzy;
    };

    while (TPoEntry* E = parser.ReadNextEntry(reader)) {
        if (E->IsHeader()) {
            TPoHeader h;
            h.GetFromString(E->MsgStr);
            if (!h.Item(hiCreationDate).isEmpty()) created = h.Item(hiCreationDate);
        }
        if (TPoEntry* F = C.FindEntry(E->MsgCtxt, E->MsgId)) {
            if (E->IsHeader()) {
                C.SetHeader(hiCreationDate, created);
                C.SetHeader(hiRevisionDate, PoDateStamp());
                if (opt.LanguageCode) C.SetHeader(hiLanguage, *opt.LanguageCode);
                C.SetHeader(hiXGenerator, opt.Generator);
                C.UpdateHeader(*F);
                E->Assign(*F);
            } else {
                E->MsgStr = F->MsgStr;
                E->Fuzzy = F->Fuzzy;
                takeComments(*E, *F);
                ++(F->IsUntranslated() ? n.Untranslated : n.Exact);
            }
            F->Merged = true;
        } else if (!E->MsgId.isEmpty()) {
            const QString key = MessageKey(E->MsgCtxt, Singular(E->MsgId));
            const bool plural = IsPlural(E->MsgId);
            auto rec = records.find(key);
            TPoEntry* old = plural ? C.FindEntry(E->MsgCtxt, Singular(E->MsgId).toString()) : nullptr;
            if (!old) old = live.value(key);
            if (old && !old->Merged) {
                // Another plural text, or a change between singular and plural: one message for the
                // GNU tools, so the old entry must not stay beside it as obsolete (nor a stale record).
                old->Merged = true;
                if (rec != records.end()) rec->block->Merged = true;
                if (IsPlural(old->MsgId) == plural)
                    takeFuzzy(*E, *old, old->MsgStr);
                else
                    ++n.Untranslated;
            } else if (rec != records.end() && !rec->block->Merged) {
                // A msgid that comes back takes its old translation for review, and its record goes.
                rec->block->Merged = true;
                if (IsPlural(rec->message.MsgId) == plural) {
                    rec->message.UserCommentList = rec->block->UserCommentList;
                    takeFuzzy(*E, rec->message, rec->message.MsgStr);
                } else {
                    ++n.Untranslated;
                }
            } else if (opt.Similar) {
                TPoEntry* S = C.FindSoundEntry(E->MsgCtxt, E->MsgId);
                if (S && !S->IsHeader() && !IsObsoleteBlock(*S) && IsPlural(S->MsgId) == plural) {
                    takeFuzzy(*E, *S, S->MsgStr);
                    S->Merged = true;
                } else {
                    ++n.Untranslated;
                }
            } else {
                ++n.Untranslated;
            }
        }
        // A translation msgfmt -c would refuse under the template's format flags goes back for review.
        if (!E->Fuzzy && !E->IsHeader() && FormatsMisfit(E->Flags, E->MsgId, E->MsgStr, plurals.Valid() ? &plurals : nullptr)) {
            E->Fuzzy = true;
            ++n.FormatMisfits;
        }
        out.Put(*E, true);
    }

    if (opt.Obsolete) {
        // A record of a message the translation still has as a live entry is stale.
        for (const Record& r : records)
            if (C.FindEntry(r.message.MsgCtxt, Singular(r.message.MsgId).toString())
                || live.contains(MessageKey(r.message.MsgCtxt, Singular(r.message.MsgId))))
                r.block->Merged = true;
        for (TPoEntry* e = C.FindFirst(); e; e = C.FindNext(e)) {
            if (e->Merged || e->IsHeader()) continue;
            if (IsObsoleteBlock(*e)) {
                out.Put(*e, true);
            } else {
                TPoEntry F = *e;
                AppendObsoleteLines(F);
                F.MsgId = QStringLiteral("#*") + F.MsgId;
                out.Put(F, false);
            }
            ++n.Obsolete;
        }
    }
    out.Commit();
    return true;
}

void WriteMergeRecord(const QString& base, bool autoComments, bool backup, bool obsolete) {
    IniFile ini(NewExt(base, QStringLiteral("ini")));
    const QString section = QStringLiteral("ggmerge");
    ini.WriteBool(section, QStringLiteral("createbackup"), backup);
    ini.WriteBool(section, QStringLiteral("MergeAutoComments"), autoComments);
    ini.WriteBool(section, QStringLiteral("ObsoleteTranslations"), obsolete);
    ini.UpdateFile();
}

namespace {

// Puts the merged file X in the place of T. T is never missing on the way: the backup is a copy of
// it, and X replaces it in one rename. The old backup goes only once the new translation is there.
bool ReplaceTranslation(const QString& X, const QString& T, const QString& bak, bool backup,
                        TPrompter& prompter) {
    auto cannot = [&prompter](const QString& from, const QString& to, const QString& reason) {
        prompter.Error(QString(), SafeFormat(_("Cannot rename %s to %s"), {from, to}) + u'\n' + reason);
        return false;
    };
    if (backup && QFileInfo::exists(T)) {
        try {
            CopyFileTS(T, bak);
        } catch (const EExtFileStreamError& e) {
            QFile::remove(X);
            return cannot(T, bak, e.Message());
        }
    }
    if (std::rename(QFile::encodeName(X).constData(), QFile::encodeName(T).constData()) != 0) {
        const int error = errno;
        QFile::remove(X);
        return cannot(X, T, SystemErrorText(error));
    }
    if (!backup && QFileInfo::exists(bak) && !QFile::remove(bak))
        prompter.Error(QString(), SafeFormat(_("Cannot delete %s"), {bak}));
    return true;
}

}  // namespace

TMergeResult MergeTranslation(const TMergeJob& job, TCommandLog& log, TPrompter& prompter) {
    TMergeResult result;
    const QString T = TranslationFile(job.TranslationDir, job.Domain);
    const QString X = NewExt(T, QStringLiteral("pox"));
    const QString bak = NewExt(T, QStringLiteral("~po"));
    QDir().mkpath(job.TranslationDir);
    if (!QFileInfo::exists(T)) CopyFileTS(job.TemplateFile, T);
    log.Line(SafeFormat(_("Merging with %s template"), {job.LanguageName}));

    bool ok = false;
    TMergeCounts counts;
    try {
        ok = MergeCatalogue(T, job.TemplateFile, X, job.Options, prompter, &counts);
    } catch (...) {
        log.Status(_("Merging of template failed"));
        log.Line(QString());
        throw;
    }
    ok = ok && ReplaceTranslation(X, T, bak, job.Backup, prompter);
    if (ok && counts.FormatMisfits > 0)
        log.Line(SafeFormat(_("  Marked fuzzy because their format specifiers no longer fit: %u"),
                            {counts.FormatMisfits}));
    if (ok) {
        result.Merged = true;
        result.Incomplete = IsIncomplete(T);
        try {
            WriteMergeRecord(job.TranslationDir + job.Domain, job.Options.AutoComments, job.Backup,
                             job.Options.Obsolete);
        } catch (const EExtFileStreamError& e) {
            // The translation is merged all the same; only the record of its options is missing.
            prompter.Error(QString(), e.Message());
        }
        log.Status(_("The template was merged into the translation file"));
        if (job.Edit) {
            job.Edit(T);
            result.Incomplete = IsIncomplete(T);
        } else {
            result.Compiled = CompileToMo(T, job.TranslationDir, job.Compile, log, prompter);
        }
    } else {
        log.Status(_("Merging of template failed"));
    }
    log.Line(QString());
    return result;
}
