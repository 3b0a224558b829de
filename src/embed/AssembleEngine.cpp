// SPDX-License-Identifier: MIT
#include "embed/AssembleEngine.h"

#include "common/FileUtils.h"
#include "common/PathUtils.h"
#include "common/StringUtils.h"
#include "common/SystemError.h"
#include "common/TextDomain.h"
#include "common/Translate.h"
#include "platform/AnsiCodePage.h"
#include "platform/FileSystem.h"

#include <QDir>
#include <QFileInfo>
#include <QQueue>
#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Names in the table use the separator of the system the runtime reading it runs on.
constexpr QChar kTableDelim = u'\\';
constexpr qint64 kRecordAlign = 256;

QString TableName(const QString& path) {
    return QString(path).replace(PathDelim, kTableDelim);
}

QString DiskPath(const QString& tableName) {
    return QString(tableName).replace(kTableDelim, PathDelim);
}

// The first multiple of 256 above Pos (never Pos itself).
qint64 NextRecord(qint64 pos) {
    return (pos + kRecordAlign) & ~(kRecordAlign - 1);
}

void PutInt64(QByteArray& bytes, qint64 value) {
    for (int i = 0; i < 8; ++i) bytes.append(char(quint64(value) >> (8 * i)));
}

// A slot that holds a value belongs to an executable that already carries a table.
void RequireEmptySlot(const char* slot) {
    if (std::any_of(slot, slot + TAssembleEngine::kSlotSize, [](char c) { return c != 0; }))
        throw EAssembleError(_("This file has already been modified. Please recompile this .exe file"));
}

QString WriteErrorText(const QString& fileName, int error) {
    return SafeFormat(_("Error writing to \"%s\". %s"), {fileName, SystemErrorText(error)});
}

QString ReadErrorText(const QString& fileName, int error) {
    return SafeFormat(_("Error reading from \"%s\". %s"), {fileName, SystemErrorText(error)});
}

// The copy of the executable, with the count of bytes written so far.
class TOutput {
public:
    explicit TOutput(const QString& exeName) : file_(exeName), name_(exeName) {}

    qint64 Position() const { return position_; }

    void Write(const char* data, qint64 count) {
        if (const int error = file_.Write(data, count))
            throw EExtFileStreamError(WriteErrorText(name_, error), error);
        position_ += count;
    }
    void Write(const QByteArray& bytes) { Write(bytes.constData(), bytes.size()); }

    void WriteAt(qint64 position, const QByteArray& bytes) {
        if (const int error = file_.WriteAt(position, bytes.constData(), bytes.size()))
            throw EExtFileStreamError(WriteErrorText(name_, error), error);
    }

    void Commit() {
        if (const int error = file_.Commit()) throw EExtFileStreamError(WriteErrorText(name_, error), error);
    }

private:
    AtomicFile file_;
    QString name_;
    qint64 position_ = 0;
};

}  // namespace

// ---------------------------------------------------------------------------------------------

QStringList TFileList::Texts() const {
    QStringList texts;
    for (const Item& item : items_) texts << item.text;
    return texts;
}

int TFileList::IndexOf(const QString& text) const {
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].text.compare(text, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

void TFileList::Add(const QString& text, std::unique_ptr<TFileInfo> info) {
    items_.push_back(Item{text, std::move(info)});
}

void TFileList::Delete(int i) {
    items_.erase(items_.begin() + i);
}

void TFileList::Clear() {
    items_.clear();
}

void TFileList::Sort() {
    std::stable_sort(items_.begin(), items_.end(), [](const Item& a, const Item& b) {
        return a.text.compare(b.text, Qt::CaseInsensitive) < 0;
    });
}

// ---------------------------------------------------------------------------------------------

TAssembleEngine::TAssembleEngine(const QString& baseDir) : basedirectory_(SetDirName(baseDir)) {}

void TAssembleEngine::SetGnuGettextPatchCode() {
    patchcode = QByteArrayLiteral("6637DB2E-62E1-4A60-AC19-C23867046A89");
}

bool TAssembleEngine::HasOnlyByteChars(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0xFF; });
}

QString TAssembleEngine::RefusedNameMessage() const {
    return SafeFormat(_("The name of \"%s\" cannot be stored in the executable: only characters of the "
                        "8-bit code page (up to U+00FF) can. Rename the file or leave it out."),
                      {refusedName_});
}

bool TAssembleEngine::AddFound(TFileList& list, const QString& path) {
    const QString name = TableName(path);
    const QString full = basedirectory_ + path;
    if (!exefilename.isEmpty() &&
        (name.compare(exefilename, Qt::CaseInsensitive) == 0 ||
         path.compare(exefilename, Qt::CaseInsensitive) == 0 ||
         QFileInfo(full).absoluteFilePath() == QFileInfo(exefilename).absoluteFilePath()))
        return true;
    // The runtime looks the name up as it is stored; one that does not survive the code page
    // would never be found again.
    const QByteArray ansi = platform::StringToAnsi(name);
    if (!HasOnlyByteChars(name) || platform::AnsiToString(ansi) != name) {
        refusedName_ = full;
        return false;
    }
    auto info = std::make_unique<TFileInfo>();
    info->filename = ansi;
    info->path = path;
    list.Add(platform::AnsiToString(ansi), std::move(info));
    return true;
}

bool TAssembleEngine::ScanFiles(TFileList& list, const QString& start) {
    refusedName_.clear();
    QQueue<QString> queue;
    queue.enqueue(start);
    while (!queue.isEmpty()) {
        const QString folder = queue.dequeue();
        const QDir dir(basedirectory_ + folder);
        // A link to a folder is not followed, so a link loop cannot make the walk endless.
        for (const QString& sub :
             dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::Hidden, QDir::Name))
            queue.enqueue(folder + sub + PathDelim);
        for (const QString& name :
             dir.entryList(QStringList{filemask}, QDir::Files | QDir::Hidden, QDir::Name)) {
            if (!AddFound(list, folder + name)) return false;
        }
    }
    return true;
}

bool TAssembleEngine::PrepareFileList() {
    if (!filelist.IsEmpty()) return true;
    return ScanFiles(filelist, QString());
}

void TAssembleEngine::AddIfExists(const QString& rel) {
    const QString path = DiskPath(rel);
    if (QFileInfo(basedirectory_ + path).isFile() && filelist.IndexOf(rel) < 0) AddFound(filelist, path);
}

bool TAssembleEngine::AssignLangList(const QString& languages, const QString& domains) {
    if (!HasOnlyByteChars(languages) || !HasOnlyByteChars(domains)) return false;
    const QStringList langs = languages.split(u',', Qt::SkipEmptyParts);
    const QStringList names = domains.split(u',', Qt::SkipEmptyParts);
    for (const QString& lang : langs) {
        const QString folder =
            QStringLiteral("locale\\") + lang.trimmed() + QStringLiteral("\\LC_MESSAGES\\");
        AddIfExists(folder + DomainFileName(DefaultDomainName(), QStringLiteral("mo")));
        for (const QString& domain : names) AddIfExists(folder + DomainFileName(domain.trimmed(), QStringLiteral("mo")));
    }
    return true;
}

void TAssembleEngine::SkipFile(const QString& filename) {
    const int i = filelist.IndexOf(filename);
    if (i < 0) throw EAssembleError(_("Internal error. Filename not found in list: ") + filename);
    filelist.Delete(i);
}

void TAssembleEngine::RequirePatchCode() const {
    if (patchcode.isEmpty()) throw EAssembleError(_("No patch code has been specified"));
}

void TAssembleEngine::SearchPatchCode(TExtFileStream& stream, qint64 from,
                                      const std::function<void(const char*, qint64)>& sink,
                                      const std::function<bool(qint64, const char*)>& found) {
    RequirePatchCode();
    if (const int error = stream.Seek(from))
        throw EExtFileStreamError(ReadErrorText(stream.FileName(), error), error);
    const qint64 need = patchcode.size() + kSlotSize;  // a marker with its slot
    const qint64 keep = need - 1;                      // what a block must pass on to the next one
    std::vector<char> buffer(size_t(kBlockSize + keep));
    const std::boyer_moore_horspool_searcher searcher(patchcode.cbegin(), patchcode.cend());

    qint64 base = from;  // file position of buffer[0]
    qint64 held = 0;     // bytes carried over from the previous block
    for (;;) {
        qint64 got = 0;
        if (const int error = stream.Read(buffer.data() + held, kBlockSize, got))
            throw EExtFileStreamError(ReadErrorText(stream.FileName(), error), error);
        if (sink && got > 0) sink(buffer.data() + held, got);
        const bool last = got < kBlockSize;
        const qint64 total = held + got;
        const char* begin = buffer.data();
        const char* end = begin + total;
        qint64 next = 0;  // where the search goes on in the buffer
        for (;;) {
            const char* hit = std::search(begin + next, end, searcher);
            if (hit == end) break;
            const qint64 at = hit - begin;
            if (at + need > total) {
                // At the end of the file a marker without its whole slot is not a slot to patch.
                if (last) {
                    next = at + 1;
                    continue;
                }
                break;
            }
            if (!found(base + at, hit + patchcode.size())) return;
            next = at + need;
        }
        if (last) return;
        // Everything before Next has been searched; a marker can begin only in the last Keep bytes.
        const qint64 carryFrom = std::max(std::min(next, total), total - keep);
        held = total - carryFrom;
        std::memmove(buffer.data(), buffer.data() + carryFrom, size_t(held));
        base += carryFrom;
    }
}

qint64 TAssembleEngine::FindPatchCode(TExtFileStream& stream, qint64 from) {
    qint64 result = -1;
    SearchPatchCode(stream, from, nullptr, [&](qint64 position, const char* slot) {
        RequireEmptySlot(slot);
        result = position;
        return false;
    });
    return result;
}

void TAssembleEngine::Execute() {
    if (exefilename.isEmpty()) throw EAssembleError(_("No .exe filename specified"));
    RequirePatchCode();
    if (filelist.IsEmpty() && !PrepareFileList()) throw EAssembleError(RefusedNameMessage());
    filelist.Sort();

    // Opened for writing as well, though only read, so that a write-protected or running
    // executable is refused as it would be when changed in place.
    TExtFileStream exe(exefilename, FileMode::OpenReadWrite | FileMode::ShareDenyWrite);
    // The new version is written beside the executable (the end of a link to it) and renamed into
    // place: the folder must take a new name, whatever the executable's own mode allows.
    const QFileInfo exeInfo(exefilename);
    const QString folder = exeInfo.isSymLink() ? QFileInfo(exeInfo.canonicalFilePath()).absolutePath()
                                               : exeInfo.absolutePath();
    if (platform::FolderNotWritable(folder))
        throw EAssembleError(SafeFormat(_("The executable was not changed: the folder %s is not writable"), {folder}));
    TOutput out(exefilename);

    // The executable is copied and searched in one pass; every slot must still be empty, so that
    // a refused file is left exactly as it was.
    std::vector<qint64> slots;
    SearchPatchCode(
        exe, 0, [&](const char* data, qint64 count) { out.Write(data, count); },
        [&](qint64 position, const char* slot) {
            RequireEmptySlot(slot);
            slots.push_back(position + patchcode.size());
            return true;
        });
    if (slots.empty())
        throw EAssembleError(
            SafeFormat(_("Patch code \"%s\" was not found in .exe file.\r\nAre you sure the .exe "
                         "file has been compiled with the correct libraries?"),
                       {QString::fromLatin1(patchcode)}));

    std::vector<char> buffer(static_cast<size_t>(kBlockSize));
    for (int i = 0; i < filelist.Count(); ++i) {
        TFileInfo& info = filelist.Info(i);
        const QString source = basedirectory_ + info.path;
        TExtFileStream in(source, FileMode::OpenRead | FileMode::ShareDenyNone);
        info.offset = out.Position();
        // The size is what was copied, so a file that changes meanwhile still matches its record.
        for (;;) {
            qint64 got = 0;
            if (const int error = in.Read(buffer.data(), kBlockSize, got))
                throw EExtFileStreamError(ReadErrorText(source, error), error);
            out.Write(buffer.data(), got);
            if (got < kBlockSize) break;
        }
        info.size = out.Position() - info.offset;
    }

    out.Write(QByteArray(int(NextRecord(out.Position() - 1) - out.Position()), '\0'));
    const qint64 tableStart = out.Position();
    for (int i = 0; i < filelist.Count(); ++i) {
        const TFileInfo& info = filelist.Info(i);
        const qint64 record = out.Position();
        const qint64 next = NextRecord(record + 24 + info.filename.size());
        QByteArray bytes;
        bytes.reserve(int(next - record));
        PutInt64(bytes, next);
        PutInt64(bytes, info.offset);
        PutInt64(bytes, info.size);
        bytes.append(info.filename);
        bytes.append(int(next - record - bytes.size()), ' ');
        out.Write(bytes);
    }
    out.Write(QByteArray(8, '\0'));

    QByteArray value;
    PutInt64(value, tableStart);
    for (const qint64 slot : slots) out.WriteAt(slot, value);
    out.Commit();
}
