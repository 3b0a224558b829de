// SPDX-License-Identifier: MIT
#include "extract/XGetText.h"

#include "common/FileUtils.h"
#include "common/PathUtils.h"
#include "common/StringUtils.h"
#include "common/SystemError.h"
#include "common/TextDomain.h"
#include "common/Translate.h"
#include "extract/CSourceStep.h"
#include "extract/ExcludeRules.h"
#include "extract/FormScanner.h"
#include "extract/PascalScanner.h"
#include "extract/ResourceScanner.h"
#include "extract/XGetTextTools.h"
#include "platform/AnsiCodePage.h"
#include "platform/ExecuteApp.h"
#include "platform/FileSystem.h"
#include "po/PoFormat.h"

#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QBuffer>
#include <algorithm>

namespace {

// A template's text without the lines of its header that only say when it was made.
QByteArray WithoutDates(const QByteArray& text) {
    const qsizetype headerEnd = text.indexOf("\n\n");
    QByteArray head = headerEnd < 0 ? text : text.first(headerEnd);
    QByteArrayList lines = head.split('\n');
    lines.removeIf([](const QByteArray& line) {
        return line.startsWith("\"POT-Creation-Date:") || line.startsWith("\"PO-Revision-Date:");
    });
    return lines.join('\n') + (headerEnd < 0 ? QByteArray() : text.sliced(headerEnd));
}

// The template made is the one standing at fileName but for its dates.
bool SameTemplate(const QByteArray& made, const QString& fileName) {
    QFile old(fileName);
    if (!old.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = old.readAll();
    return old.error() == QFileDevice::NoError && WithoutDates(bytes) == WithoutDates(made);
}

// Runs one extraction from start to finish: it lists the files that the masks name below each base
// directory, hands each one to a scanner chosen by its extension, and gathers the strings found
// into one catalogue per text domain. The scanners call back through the sink: Location records
// the current line, and Collect then files a string under that line. Warnings read the same
// recorded place, so it is reset for each file. C and C++ files are set aside during the walk and
// go through xgettext once the templates are on disk. ignore.po is loaded before the walk and
// applied before the first template is written.
QString CurrentFolder() {
    return SetDirName(QDir::currentPath());
}

// Dropped as a number: the text is exactly how a 32-bit signed integer is written.
bool IsPlainInteger(const QString& s) {
    // The round trip through a number keeps texts that merely parse as one: "-12" comes back
    // unchanged and counts as plain, "007" comes back as "7" and does not. "2147483648" overflows,
    // so ok is false and it stays a string.
    bool ok = false;
    const int value = s.toInt(&ok);
    return ok && QString::number(value) == s;
}

// The key of a msgid: its first line as the ANSI code page holds it.
QString MsgIdKey(const QString& text) {
    const qsizetype lf = text.indexOf(u'\n');
    const QString first = lf < 0 ? text : text.left(lf);
    // Pure ASCII text skips the conversion. Other text goes to the ANSI code page and back, so
    // characters which that page lacks may change and different msgids can end up with the same
    // key.
    for (QChar c : first)
        if (c.unicode() >= 0x80) return platform::AnsiToString(platform::StringToAnsi(first));
    return first;
}

QString ExceptionMessage(const std::exception& e) {
    if (const auto* own = dynamic_cast<const EExtractError*>(&e)) return own->Message;
    if (const auto* po = dynamic_cast<const EPoError*>(&e)) return po->Message;
    return QString::fromUtf8(e.what());
}

// With the "po" extension this name gives ignore.po, the very file that Execute loads and saves.
const QString ignoreDomain = QStringLiteral("ignore");

}  // namespace

TXGetText::TXGetText(const QString& AGenerator)
    : Generator(AGenerator), Excludes(std::make_unique<TXExcludes>()) {}

// Defined here because unique_ptr needs the complete type TXExcludes to delete it, and the header
// only declares that class.
TXGetText::~TXGetText() = default;

void TXGetText::AddFilemask(const QString& mask) {
    // lower_bound gives the first mask that is not less than the new one, which is both the
    // insertion point that keeps the list sorted and the only place where an equal mask can stand.
    // The first spelling wins: after "*.pas", "*.PAS" is dropped.
    const auto at = std::lower_bound(filemasks_.begin(), filemasks_.end(), mask, TCaseInsensitiveLess());
    if (at != filemasks_.end() && QString::compare(*at, mask, Qt::CaseInsensitive) == 0) return;
    filemasks_.insert(at, mask);
}

void TXGetText::AddBaseDirectory(const QString& path) {
    // An empty path stays empty, and FilesOfMask then resolves the masks against the current
    // folder.
    BaseDirectoryList_ << (path.isEmpty() ? path : SetDirName(path));
}

void TXGetText::SetExcludeDirs(const QString& AList) {
    ExcludeDirs = SplitDelimitedText(AList);
}

// The mask sets may be combined: all three add "*.rc", and AddFilemask keeps it once.
void TXGetText::AddDelphiFilemasks() {
    for (const char* m : {"*.pas", "*.inc", "*.rc", "*.dpr", "*.xfm", "*.dfm"})
        AddFilemask(QString::fromLatin1(m));
}

void TXGetText::AddLazarusFilemasks() {
    for (const char* m : {"*.pas", "*.pp", "*.inc", "*.rc", "*.lpr", "*.lfm"}) AddFilemask(QString::fromLatin1(m));
}

void TXGetText::AddCppFilemasks() {
    for (const char* m : {"*.cpp", "*.c", "*.rc", "*.dfm"}) AddFilemask(QString::fromLatin1(m));
}

void TXGetText::SetIgnoreListFile(const QString& value) {
    if (value.isEmpty() || !QFileInfo(value).isFile()) return;
    fIgnoreListFile = value;
    // The lines go into a new list first, so an exception while the file is opened or read leaves
    // the markers loaded earlier in place.
    auto markers = std::make_unique<QStringList>();
    TSourceLines lines = TSourceLines::Utf8OrAnsi(value);
    while (!lines.AtEnd()) *markers << lines.NextLine();
    IgnoreMarkers = std::move(markers);
}

// Returns null for an unknown domain, where DomainByName would create it. The engine keeps
// ownership of the result.
TXGTDomain* TXGetText::FindDomain(const QString& name) const {
    const auto found = domainlist.find(name);
    return found == domainlist.end() ? nullptr : found->second.get();
}

QStringList TXGetText::DomainNames() const {
    QStringList names;
    for (const auto& [name, domain] : domainlist) names << domain->Name;
    return names;
}

QString TXGetText::DomainFileName(const QString& domain) const {
    // The parts are joined as they are, so DestinationPath must already end in a delimiter. The
    // leading colons select the free function; without them the member would call itself.
    return DestinationPath + ::DomainFileName(domain, QStringLiteral("po"));
}

void TXGetText::AddSetupWarning(TWarningType kind, const QString& msg, const QString& fileName) {
    setupWarnings_.push_back({kind, msg, fileName});
}

bool TXGetText::Execute() {
    for (const TSetupWarning& w : setupWarnings_) ReportWarningAt(w.kind, w.msg, 0, w.fileName, QString());
    if (!IsUsableDomainName(defaultDomain)) {
        // Its template would land outside the destination folder, or replace the ignore list.
        ReportWarning(wtParameterError,
                      SafeFormat(_("The text domain \"%s\" cannot hold a template: the domain \"%s\" is used instead"),
                                 {defaultDomain, DefaultDomainName()}));
        defaultDomain = DefaultDomainName();
    }
    if (BaseDirectoryList_.isEmpty()) BaseDirectoryList_ << CurrentFolder();
    if (DestinationPath.isEmpty()) DestinationPath = CurrentFolder();

    const QString ignoreName = DestinationPath + QLatin1String("ignore.po");
    if (QFileInfo::exists(ignoreName)) {
        const int failedLine = ignorelist.LoadFromFile(ignoreName);
        // Saving a list read only in part, or with its bytes replaced, would destroy the user's file.
        if (failedLine != 0) {
            ignoreListSavable_ = false;
            ReportWarningAt(wtUnexpectedException,
                            PoLoadErrorText(ignoreName, ignorelist.LoadError()) + u' ' +
                                _("(the file is not updated)"),
                            failedLine, ignoreName, QString());
        } else if (ignorelist.InvalidBytes()) {
            ignoreListSavable_ = false;
            ReportWarningAt(
                wtUnexpectedException,
                SafeFormat(_("The file \"%s\" is not valid UTF-8 (the file is not updated)"), {ignoreName}),
                0, ignoreName, QString());
        }
    }

    // The files of every base are listed first, so that the progress knows how many there are.
    QList<QStringList> filesOfBase;
    qsizetype found = 0;
    for (const QString& base : std::as_const(BaseDirectoryList_)) {
        BaseDirectory = base;
        QStringList files;
        for (const QString& item : std::as_const(filemasks_)) {
            if (Canceled()) break;
            files << (NoWildcards ? QStringList{item} : FilesOfMask(item));
        }
        found += files.size();
        filesOfBase << files;
    }
    if (FileProgress) FileProgress->SetTotal(int(found));
    for (qsizetype b = 0; b < BaseDirectoryList_.size() && !Canceled(); ++b) {
        BaseDirectory = BaseDirectoryList_[b];
        LoadExcludeRules();
        for (const QString& file : std::as_const(filesOfBase[b])) {
            if (Canceled()) break;
            ScanSourceFile(file);
            if (FileProgress) FileProgress->Step();
        }
    }
    if (Canceled()) return false;

    NameIncludedStrings();
    HandleIgnores();
    if (UpdateIgnore && ignoreListSavable_) ignorelist.SaveToFile(ignoreName, true);

    QStringList names;
    for (const auto& [key, domain] : domainlist) names << domain->Name;
    // Every template waits beside its name until all of them, the C and C++ strings included, are
    // complete: a step that fails or is stopped leaves every old template as it was.
    const struct Discard {
        std::vector<TPendingTemplate>& pending;
        ~Discard() { pending.clear(); }
    } discard{pending_};
    for (const QString& name : std::as_const(names))
        if (!WriteDomainFile(name)) return false;
    if (!CFiles.empty() && !ProcessCFiles()) return false;
    templatesUpToDate_ = !pending_.empty();
    for (TPendingTemplate& t : pending_) {
        const QString fileName = t.file->TargetName();
        // A template that holds what the old one holds leaves it untouched, creation date included,
        // so that the merge after it has nothing to do.
        QByteArray made;
        if (t.file->ReadBack(made) == 0 && SameTemplate(made, fileName)) {
            ReportProgress(_("The template is up to date"), fileName, 0);
            continue;
        }
        templatesUpToDate_ = false;
        if (const int error = t.file->Commit())
            throw EExtractError(SafeFormat(_("Cannot write file \"%s\": %s"), {fileName, SystemErrorText(error)}),
                                "FileError");
    }
    return true;
}

QStringList TXGetText::FilesOfMask(const QString& mask) const {
    const QFileInfo full(QDir::cleanPath(QDir::current().absoluteFilePath(BaseDirectory + mask)));
    const QString pattern = full.fileName();
    QStringList folders{SetDirName(full.path())};
    if (Recurse) {
        for (qsizetype i = 0; i < folders.size() && !Canceled(); ++i) {
            // Links to folders are never followed: a loop of links must not hang the walk.
            const QStringList subdirs =
                QDir(folders[i])
                    .entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks);
            // Its sources could not be read: their strings would be missing from the template.
            for (const QString& sub : platform::UndecodableEntries(folders[i], true))
                if (!ExcludeDirs.contains(sub, Qt::CaseInsensitive))
                    throw EExtractError(InvalidFileNameText(folders[i] + sub), "FileError");
            for (const QString& sub : subdirs) {
                if (Canceled()) break;
                if (ExcludeDirs.contains(sub, Qt::CaseInsensitive)) continue;
                folders << folders[i] + sub + PathDelim;
            }
        }
    }
    const auto byName = [](const QString& a, const QString& b) {
        const int c = QString::compare(a, b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    };
    std::sort(folders.begin(), folders.end(), byName);
    const TFileMask matcher(pattern);
    QStringList all;
    for (const QString& folder : std::as_const(folders)) {
        QStringList files;
        for (const QString& name : platform::UndecodableEntries(folder, false))
            if (matcher.Matches(name)) throw EExtractError(InvalidFileNameText(folder + name), "FileError");
        const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden);
        for (const QFileInfo& entry : entries)
            if (matcher.Matches(entry.fileName())) files << folder + entry.fileName();
        std::sort(files.begin(), files.end(), byName);
        all << files;
    }
    return all;
}

void TXGetText::ScanSourceFile(const QString& name) {
    CurrentFilename = name;
    linenr = 0;
    LastLineRead.clear();
    const QString full = QFileInfo(name).isAbsolute() ? name : BaseDirectory + name;
    if (Excludes->ExcludeDirectory(QFileInfo(full).path()) || Excludes->ExcludeFormFile(full)) {
        CurrentFilename.clear();
        return;
    }
    scanFileName_ = full;
    try {
        if (platform::IsMangledName(full)) {
            throw EExtractError(InvalidFileNameText(full), "FileError");
        } else if (IsThereButNotRegular(full)) {
            // Read, a FIFO would wait for a writer; the walk never lists one, only a file list can.
            throw EExtractError(EFileNotRegular(name, false).Message(), "FileError");
        } else if (!QFileInfo(full).isFile()) {
            throw EExtractError(SafeFormat(_("File not found: %s"), {name}), "FileError");
        } else {
            const QString fileName = QFileInfo(full).fileName();
            const qsizetype dot = fileName.lastIndexOf(u'.');
            const QString ext = dot < 0 ? QString() : AsciiUpper(fileName.mid(dot));
            const QString reading = SafeFormat(_("Reading %s"), {full});
            if (ext == QLatin1String(".C") || ext == QLatin1String(".CPP")) {
                CFiles.insert(full);
            } else if (ext == QLatin1String(".DFM") || ext == QLatin1String(".LFM") ||
                       ext == QLatin1String(".XFM")) {
                ReportProgress(reading, full, 0);
                TFormScanner(*this, *Excludes, defaultDomain).ScanFormFile(full);
            } else if (ext == QLatin1String(".RC")) {
                ReportProgress(reading, full, 0);
                TResourceScanner(*this, defaultDomain, CodePage).ScanResourceScript(full);
            } else if (ext == QLatin1String(".PAS") || ext == QLatin1String(".PP") || ext == QLatin1String(".LPR") ||
                       ext == QLatin1String(".DPR") || ext == QLatin1String(".INC")) {
                ReportProgress(reading, full, 0);
                TPascalScanner(*this, defaultDomain, CodePage).ScanPascalUnit(full);
            } else {
                ReportProgress(reading, full, 0);
                ReportWarning(
                    wtParameterError,
                    SafeFormat(_("Unknown file extension \"%s\": the file is read as Pascal source"), {ext}));
                TPascalScanner(*this, defaultDomain, CodePage).ScanPascalUnit(full);
            }
        }
    } catch (const std::exception& e) {
        // A source that cannot be read would silently take its strings out of every translation.
        if (const auto* own = dynamic_cast<const EExtractError*>(&e); own && qstrcmp(own->Kind, "FileError") == 0) {
            CurrentFilename.clear();
            throw;
        }
        ReportWarning(wtUnexpectedException, QLatin1String("Exception ") + ExceptionKindName(e) +
                                                 QLatin1String("\r\n") + ExceptionMessage(e));
    }
    CurrentFilename.clear();
}

// Creates the domain on first use. The lookup ignores case, so "MyApp" and "myapp" share one
// catalogue, and for a domain other than the default the spelling met first names the template.
TXGTDomain& TXGetText::DomainByName(const QString& name) {
    auto found = domainlist.find(name);
    if (found == domainlist.end()) {
        // The default domain's template always carries the engine's spelling, whatever a source wrote.
        const QString& spelling = name.compare(defaultDomain, Qt::CaseInsensitive) == 0 ? defaultDomain : name;
        found = domainlist.emplace(spelling, std::make_unique<TXGTDomain>(spelling)).first;
    }
    return *found->second;
}

TPoEntry* TXGetText::CollectString(const TFoundString& found, const QString& location) {
    const QString& domain = found.domain;
    const QString& msgid = found.msgid;
    QString c = TrimBlanks(msgid);
    if (!c.isEmpty() && c.contains(QString(2, QChar(0))))
        throw EExtractError(_("Illegal msgid_plural value: It containes empty strings"));
    if (!AllowNonAscii) {
        for (QChar ch : std::as_const(c)) {
            if (ch.unicode() >= 0x80) {
                ReportWarning(wtNonAscii, SafeFormat(_("msgid contains non-ascii characters: \"%s\""), {c}));
                return nullptr;
            }
        }
    }
    c.remove(u'\r');
    if (c.isEmpty() || IsPlainInteger(c)) return nullptr;
    if (domain.isEmpty()) {
        // The runtime looks such a string up in a domain unknown until run time: no template can hold it.
        ReportWarning(wtParameterError,
                      _("The text domain of this call is not a constant text: the string is left out"));
        return nullptr;
    }
    if (domain.compare(ignoreDomain, Qt::CaseInsensitive) == 0) {
        // Its template would replace the ignore list that this run has just written.
        ReportWarning(wtParameterError,
                      SafeFormat(_("The text domain \"%s\" is reserved for the ignore list: the string is left out"),
                                 {domain}));
        return nullptr;
    }
    if (!IsUsableDomainName(domain)) {
        // A domain named in a source names a template file: a source must not make the engine write
        // elsewhere.
        ReportWarning(wtParameterError,
                      SafeFormat(_("Invalid text domain name \"%s\": the string is left out"), {domain}));
        return nullptr;
    }
    TXGTDomain& d = DomainByName(domain);
    const QString key = MsgIdKey(c);
    auto& bucket = d.msgid[key.toCaseFolded()];
    TPoEntry* entry = nullptr;
    for (TPoEntry* candidate : std::as_const(bucket))
        if (candidate->MsgId == msgid) entry = candidate;
    if (!entry) {
        entry = &d.entries.emplace_back();
        bucket << entry;
        entry->MsgId = msgid;
        d.order.push_back({key, entry});
        // A Format() string: msgfmt -c and the translators' tools then check its translations.
        const qsizetype nul = msgid.indexOf(QChar(0));
        if (IsPascalFormatString(msgid.left(nul < 0 ? msgid.size() : nul))
            || (nul >= 0 && IsPascalFormatString(QStringView(msgid).sliced(nul + 1))))
            entry->Flags << FormatFlag(TFormatKind::Pascal);
    }
    // One form may be kept twice (as text and as binary): its comments are written once. The set
    // keeps a string found in thousands of files from comparing each line with all before it.
    TXGTDomain::Facts& facts = d.facts[entry];
    for (const QString& line : SplitTextLines(found.comment)) {
        const QString text = QLatin1String("#. ") + line;
        if (!facts.lines.contains(text)) {
            facts.lines.insert(text);
            entry->AutoCommentList << text;
        }
    }
    QString reference = location;
    reference.replace(u' ', u'_');
    entry->AutoCommentList << QLatin1String("#: ") + reference;
    // The identifier goes as Lazarus writes it, a reference without a line number, after the place:
    // the translations merged from the template then carry it too.
    if (!found.identifier.isEmpty()) {
        const QString text = QLatin1String("#: ") + found.identifier;
        if (!facts.lines.contains(text)) {
            facts.lines.insert(text);
            entry->AutoCommentList << text;
        }
    }
    ++facts.uses;
    if (found.namesComponent) ++facts.componentNames;
    return entry;
}

namespace {

// Flags a developer gave entries of the old template stay; where they say something of Pascal
// format strings ("no-object-pascal-format"), they win over what the scan found.
void KeepTemplateFlags(const QString& fileName, TXGTDomain& d) {
    if (!QFileInfo::exists(fileName)) return;
    TPoEntryList old;
    try {
        // A template that could be read only in part contributes no flags at all.
        if (old.LoadFromFile(fileName) != 0) return;
    } catch (const EPoError&) {
        return;  // an unreadable old template is replaced as before
    }
    const QString pascal = FormatFlag(TFormatKind::Pascal);
    for (const TXGTDomain::Item& item : d.order) {
        const TPoEntry* was = old.FindEntry(item.entry->MsgCtxt, item.entry->MsgId);
        if (!was || was->Flags.isEmpty()) continue;
        QStringList flags = item.entry->Flags;
        // "no-object-pascal-format" ends with "object-pascal-format", so the old flag, in either
        // form, removes the one found by the scan. The loop below then puts back exactly what the
        // old template said, and the two forms never stand side by side because of the scan.
        if (std::any_of(was->Flags.begin(), was->Flags.end(), [&](const QString& f) { return f.endsWith(pascal); }))
            flags.removeAll(pascal);
        for (const QString& f : was->Flags)
            if (!flags.contains(f)) flags << f;
        item.entry->Flags = flags;
    }
}

}  // namespace

bool TXGetText::WriteDomainFile(const QString& domain) {
    TXGTDomain& d = DomainByName(domain);
    QString fileName;
    if (SingleOutputFilename.isEmpty())
        fileName = DomainFileName(domain);
    else if (QString::compare(domain, defaultDomain, Qt::CaseInsensitive) != 0)
        return false;
    else
        fileName = SingleOutputFilename;

    if (QFileInfo::exists(fileName)) {
        bool overwrite = true;
        if (OnOverwrite) OnOverwrite(*this, fileName, overwrite);
        // A cancel given while the question was open ends the run as a refusal does.
        if (Canceled()) return false;
        if (!overwrite) {
            ReportProgress(SafeFormat(_("Overwrite %s aborted"), {fileName}), fileName, 0);
            return false;
        }
    }
    ReportProgress(SafeFormat(_("Writing %s"), {fileName}), fileName, 0);

    KeepTemplateFlags(fileName, d);
    QBuffer text;
    text.open(QIODevice::WriteOnly);
    WriteNewTemplateHeader(text, Generator);
    if (OrderbyMsgid) {
        QCollator collator{QLocale::system()};
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        std::stable_sort(d.order.begin(), d.order.end(),
                         [&](const TXGTDomain::Item& a, const TXGTDomain::Item& b) {
                             return collator.compare(a.key, b.key) < 0;
                         });
    }
    for (const TXGTDomain::Item& item : d.order) item.entry->WriteToStream(text, true);
    TPendingTemplate pending{domain, text.data(), nullptr};
    try {
        pending.file = std::make_unique<AtomicFile>(fileName);
    } catch (const EExtFileStreamError& e) {
        throw EExtractError(e.Message(), "FileError");
    }
    if (const int error = pending.file->Write(pending.text.constData(), pending.text.size()))
        throw EExtractError(SafeFormat(_("Cannot write file \"%s\": %s"), {fileName, SystemErrorText(error)}),
                            "FileError");
    pending_.push_back(std::move(pending));
    return true;
}

QString TXGetText::RelativeSourceName(const QString& name) const {
    // With the base "/p/", "/p/src/a.pas" becomes "src/a.pas". A file outside the base keeps its
    // full name.
    if (name.left(BaseDirectory.size()).compare(BaseDirectory, Qt::CaseInsensitive) == 0)
        return name.mid(BaseDirectory.size());
    return name;
}

void TXGetText::Location(int lineNumber, const QString& lineText) {
    linenr = lineNumber;
    LastLineRead = lineText;
}

void TXGetText::Collect(const TFoundString& found) {
    TPoEntry* entry = CollectString(found, RelativeSourceName(scanFileName_) + u':' + QString::number(linenr));
    if (entry && !found.includeFile.isEmpty())
        includedStrings_.push_back({&DomainByName(found.domain), entry, found.includeFile, found.includedName});
}

void TXGetText::Includes(const QString& name, const QString& unit) {
    // The compiler looks for a name without extension as NAME.inc first.
    QString file = QFileInfo(name).fileName().toLower();
    if (!file.contains(u'.')) file += QLatin1String(".inc");
    QStringList& units = includers_[file];
    if (!units.contains(unit, Qt::CaseInsensitive)) units << unit;
}

void TXGetText::NameIncludedStrings() {
    // Every unit that includes the file compiles its own copy of the strings, under its own name.
    for (const TIncludedString& s : includedStrings_) {
        TXGTDomain::Facts& facts = s.domain->facts[s.entry];
        for (const QString& unit : includers_.value(s.includeFile)) {
            const QString text = QLatin1String("#: ") + (unit + u'.' + s.name).toLower();
            if (facts.lines.contains(text)) continue;
            facts.lines.insert(text);
            s.entry->AutoCommentList << text;
        }
    }
}

bool TXGetText::ProcessCFiles() {
    ReportProgress(_("Extract strings from C/CPP files:"), QString(), 0);
    const auto templ = std::find_if(pending_.begin(), pending_.end(), [this](const TPendingTemplate& t) {
        return QString::compare(t.domain, defaultDomain, Qt::CaseInsensitive) == 0;
    });
    if (templ == pending_.end()) return false;
    AtomicFile& work = *templ->file;
    QStringList savedHeader;
    const bool headerKept = ReadTemplateHeader(templ->text, savedHeader);
    LastLineRead.clear();
    linenr = 0;
    const QString toolName = QStringLiteral("xgettext");
    const QString tool = platform::FindConsoleTool(toolName, ExePath);
    // Without its C and C++ strings the template would drop them from every translation: the run fails
    // as it does when the tool fails, with the reason, and not as if the user had stopped it.
    if (tool.isEmpty())
        throw EExtractError(SafeFormat(_("%s was found neither beside the program (%s) nor on PATH."),
                                       {toolName, QDir::toNativeSeparators(ExePath)}),
                            "ToolError");
    const auto check = [&work](int error) {
        if (error != 0)
            throw EExtractError(SafeFormat(_("Cannot write file \"%s\": %s"), {work.TargetName(), SystemErrorText(error)}),
                                "FileError");
    };
    const QByteArray lf = WithLfLineEnds(templ->text);
    if (lf != templ->text) {
        check(work.Truncate());
        check(work.Write(lf.constData(), lf.size()));
    }
    ReportProgress(_("Adding C and C++ strings with xgettext"), tool, 0);
    TCSourceScanner scanner(*this, tool, DestinationPath, work.TargetName(), work.TempName(), CodePage);
    for (const QString& file : CFiles) {
        CurrentFilename = file;
        scanner.ScanCFile(file);
    }
    CurrentFilename.clear();
    if (headerKept) {
        QByteArray joined;
        check(work.ReadBack(joined));
        const QByteArray restored = RestoreTemplateHeader(joined, savedHeader);
        check(work.Truncate());
        check(work.Write(restored.constData(), restored.size()));
    }
    return headerKept;
}

void TXGetText::ReportProgress(const QString& task, const QString& file, int line) {
    if (OnProgress) OnProgress(task, file, line);
}

void TXGetText::ReportWarning(TWarningType kind, const QString& msg) {
    // Uses the place recorded by ScanSourceFile and Location. A warning about some other file has
    // to go through ReportWarningAt, which takes its place from the arguments.
    if (OnWarning) OnWarning(kind, msg, LastLineRead, CurrentFilename, linenr);
}

void TXGetText::ReportWarningAt(TWarningType kind, const QString& msg, int lineNumber, const QString& file,
                                const QString& line) {
    if (OnWarning) OnWarning(kind, msg, line, file, lineNumber);
}
