// SPDX-License-Identifier: MIT
#include "workbench/MergeCommand.h"

#include "common/FileUtils.h"
#include "common/IniFile.h"
#include "common/PathUtils.h"
#include "common/StringUtils.h"
#include "common/SystemError.h"
#include "common/TextDomain.h"
#include "common/Translate.h"
#include "po/PoCheck.h"
#include "po/PoParser.h"
#include "workbench/ProjectLayout.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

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

// The message an obsolete block holds, read from its "#~" lines as PO text, so that a msgid wrapped
// over several lines or holding escapes is seen as what it is. None when the lines are not PO text
// or hold an empty msgid.
std::optional<TPoEntry> ReadObsoleteRecord(const TPoEntry& block) {
    QString text;
    for (const QString& line : block.HistCommentList) {
        const QStringView t = QStringView(line).sliced(2);
        if (t.startsWith(u'|')) continue;  // the previous msgid of an obsolete fuzzy entry
        text += t;
        text += u'\n';
    }
    if (text.isEmpty()) return std::nullopt;
    std::optional<TPoEntry> found;
    try {
        TPoReader reader(text.toUtf8(), QString());
        if (TPoEntry* e = reader.ReadNextEntry()) found = *e;
    } catch (const EPoError&) {
        return std::nullopt;
    }
    if (!found || found->MsgId.isEmpty() || found->Block) return std::nullopt;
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

}  // namespace

bool MergeCatalogue(const QString& translation, const QString& templ, const QString& output,
                    const TMergeOptions& opt, TPrompter& prompter, TMergeCounts* counts,
                    const TReplaceOptions* replace) {
    TMergeCounts local;
    TMergeCounts& n = counts ? *counts : local;
    // A FIFO or a device would be waited on for ever.
    for (const QString& input : {translation, templ}) {
        const platform::FileStamp s = platform::StampOf(input);
        if (s.exists && !s.isRegular) throw EPoError(SafeFormat(_("File not found: %s"), {input}));
    }
    TPoEntryList C;
    C.SetSimMeasure(opt.SimMeasure);
    if (C.LoadFromFile(translation) > 0) {
        prompter.Error(QString(), PoLoadErrorText(translation, C.LoadError()));
        return false;
    }

    // Plural entries and obsolete records by message (context and singular msgid), for the matches
    // that are not exact; translated entries by msgid alone, for a match under another context.
    QHash<QString, TPoEntry*> live;
    QHash<QString, TPoEntry*> byMsgId;
    struct Record {
        TPoEntry* block;
        TPoEntry message;
    };
    QHash<QString, Record> records;
    for (TPoEntry* e = C.FindFirst(); e; e = C.FindNext(e)) {
        if (e->Block) {
            if (std::optional<TPoEntry> m = ReadObsoleteRecord(*e)) {
                const QString key = MessageKey(m->MsgCtxt, Singular(m->MsgId));
                if (records.contains(key))
                    e->Merged = true;  // a record repeating an earlier one is not written again
                else
                    records.insert(key, Record{e, std::move(*m)});
            }
            continue;
        }
        if (!e->IsHeader() && !e->IsUntranslated() && !byMsgId.contains(e->MsgId)) byMsgId.insert(e->MsgId, e);
        if (IsPlural(e->MsgId)) {
            // A singular entry is found by the catalogue's own lookup; only plural ones need a key.
            const QString key = MessageKey(e->MsgCtxt, Singular(e->MsgId));
            if (!live.contains(key)) live.insert(key, e);
        }
    }

    // The merged file keeps the translation's charset and line ends; a new translation gets LF.
    TPoFileFormat format = C.Format();
    if (opt.NewTranslation) format.CrLf = false;
    const TPluralDistribution plurals(C.Header(hiPluralForms));
    QString created = PoDateStamp();
    TPoReader reader(templ);
    TPoWriter out(output, format, replace ? *replace : TReplaceOptions{});
    out.SetSourceName(templ);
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
    auto updateHeader = [&](TPoEntry& header) {
        C.SetHeader(hiRevisionDate, PoDateStamp());
        if (opt.LanguageCode) C.SetHeader(hiLanguage, *opt.LanguageCode);
        C.SetHeader(hiXGenerator, opt.Generator);
        C.UpdateHeader(header);
    };

    // A message twice in the template would make a translation nothing can read again.
    QHash<QString, int> seen;
    bool first = true;
    bool headerWritten = false;
    while (TPoEntry* E = reader.ReadNextEntry()) {
        if (E->Block) continue;  // the template's own obsolete entries and loose comments
        const QString identity = MessageKey(E->MsgCtxt, Singular(E->MsgId));
        if (seen.contains(identity))
            throw EPoLoadError(templ, TPoLoadError{E->IdLine, SafeFormat(_("duplicate message definition "
                                                                           "(the first is in line %u)"),
                                                                         {seen.value(identity)})});
        seen.insert(identity, E->IdLine);
        if (first && !E->IsHeader()) {
            // A template without a header: the translation's header goes first, brought up to date.
            if (TPoEntry* H = C.FindEntry(QString())) {
                updateHeader(*H);
                H->Merged = true;
                out.Put(*H, true);
                headerWritten = true;
            }
        }
        first = false;
        if (E->IsHeader()) {
            if (headerWritten) continue;
            TPoHeader h;
            h.GetFromString(E->MsgStr);
            if (!h.Item(hiCreationDate).isEmpty()) created = h.Item(hiCreationDate);
        }
        if (TPoEntry* F = C.FindEntry(E->MsgCtxt, E->MsgId)) {
            if (E->IsHeader()) {
                C.SetHeader(hiCreationDate, created);
                updateHeader(*F);
                E->Assign(*F);
            } else {
                E->MsgStr = F->MsgStr;
                E->Fuzzy = F->Fuzzy;
                takeComments(*E, *F);
                // A guess still waiting for review keeps showing what it was made from.
                if (opt.Previous && F->Fuzzy)
                    for (const QString& line : F->AutoCommentList)
                        if (line.startsWith(u"#|")) E->AutoCommentList << line;
                ++(F->IsUntranslated() ? n.Untranslated : F->Fuzzy ? n.Fuzzy : n.Exact);
            }
            F->Merged = true;
        } else if (!E->MsgId.isEmpty()) {
            const QString& key = identity;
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
                // The same msgid under another context (or none) is the closest guess; then the
                // similarity code.
                TPoEntry* S = byMsgId.value(E->MsgId);
                if (!S) {
                    S = C.FindSoundEntry(E->MsgCtxt, E->MsgId);
                    if (S && (S->IsHeader() || S->Block || IsPlural(S->MsgId) != plural)) S = nullptr;
                }
                if (S) {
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
        out.SetSourceName(translation);
        // A record of a message the translation still has as a live entry is stale.
        for (const Record& r : records)
            if (C.FindEntry(r.message.MsgCtxt, Singular(r.message.MsgId).toString())
                || live.contains(MessageKey(r.message.MsgCtxt, Singular(r.message.MsgId))))
                r.block->Merged = true;
        for (TPoEntry* e = C.FindFirst(); e; e = C.FindNext(e)) {
            if (e->Merged || e->IsHeader()) continue;
            if (e->Block) {
                if (e->HistCommentList.isEmpty()) continue;  // comments that belonged to no message
                out.Put(*e, true);
            } else {
                TPoEntry F = *e;
                AppendObsoleteLines(F);
                F.Block = true;
                out.Put(F, false);
            }
            ++n.Obsolete;
        }
    }
    out.Commit();
    return true;
}

void WriteMergeRecord(const QString& base, bool autoComments, bool backup, bool obsolete) {
    IniFile ini(DomainFileName(base, QStringLiteral("ini")));
    const QString section = QStringLiteral("ggmerge");
    ini.WriteBool(section, QStringLiteral("createbackup"), backup);
    ini.WriteBool(section, QStringLiteral("MergeAutoComments"), autoComments);
    ini.WriteBool(section, QStringLiteral("ObsoleteTranslations"), obsolete);
    // The record is the suite's own file: a link found there is replaced, not written through.
    ini.UpdateFile(false);
}

TMergeResult MergeTranslation(const TMergeJob& job, TCommandLog& log, TPrompter& prompter) {
    TMergeResult result;
    const QString T = TranslationFile(job.TranslationDir, job.Domain);
    const QString bak = SetDirName(job.TranslationDir) + DomainFileName(job.Domain, QStringLiteral("~po"));
    QDir().mkpath(job.TranslationDir);
    TMergeOptions options = job.Options;
    options.NewTranslation = !platform::StampOf(T).exists;
    if (options.NewTranslation) CopyFileTS(job.TemplateFile, T);
    log.Line(SafeFormat(_("Merging with %s template"), {job.LanguageName}));

    // The merged catalogue goes straight beside T and replaces it in one rename, once T is known to
    // be still the version read and its backup is made.
    TReplaceOptions replace;
    replace.Expected = platform::StampOf(T);
    replace.RefuseReadOnly = true;
    if (job.Backup) replace.BackupName = bak;
    bool ok = false;
    TMergeCounts counts;
    try {
        if (platform::HasNoWriteBit(replace.Expected->mode)) throw EFileReadOnly(T);
        ok = MergeCatalogue(T, job.TemplateFile, T, options, prompter, &counts, &replace);
    } catch (const EFileReadOnly&) {
        prompter.Error(QString(), SafeFormat(_("%s is read-only; the merge was not written"), {T}));
    } catch (const EFileChanged& e) {
        prompter.Error(QString(), e.Message());
    } catch (const ECopyError& e) {
        // The backup could not be made: the translation stays as it was.
        prompter.Error(QString(), SafeFormat(_("Cannot rename %s to %s"), {T, bak}) + u'\n' + e.Message());
    } catch (...) {
        log.Status(_("Merging of template failed"));
        log.Line(QString());
        throw;
    }
    if (ok && counts.FormatMisfits > 0)
        log.Line(SafeFormat(_("  Marked fuzzy because their format specifiers no longer fit: %u"),
                            {counts.FormatMisfits}));
    if (ok) {
        // Without the backup option no backup remains; a link found there goes, never its target.
        if (!job.Backup && platform::StampOf(bak, false).exists && platform::RemoveName(bak) != 0)
            prompter.Error(QString(), SafeFormat(_("Cannot delete %s"), {bak}));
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
