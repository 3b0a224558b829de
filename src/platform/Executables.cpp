// SPDX-License-Identifier: MIT
#include "platform/Executables.h"

#include "platform/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace platform {

namespace {

// Selects the files of a folder that count as embeddable programs, by extension when the name has
// a dot and otherwise by execute bit and ELF header. EmbeddablePrograms passes the folder's
// entries through IsEmbeddableProgram and compares the device and inode numbers from StampOf to
// recognise links to programs it already lists.
bool HasElfHeader(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) return false;
    return file.read(4) == QByteArrayLiteral(
                               "\x7f"
                               "ELF");
}

}  // namespace

bool IsEmbeddableProgram(const QString& fileName) {
    const QFileInfo info(fileName);
    if (!info.isFile()) return false;
    const QString name = info.fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    // The text after the last dot decides alone: "libx.so.1" has the extension "1" and is refused
    // without a look at its content.
    if (dot >= 0) {
        const QString ext = name.mid(dot + 1);
        return ext.compare(u"exe", Qt::CaseInsensitive) == 0 ||
               ext.compare(u"dll", Qt::CaseInsensitive) == 0 || ext == u"so";
    }
    constexpr auto anyExec = QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    return (info.permissions() & anyExec) && HasElfHeader(fileName);
}

QStringList EmbeddablePrograms(const QString& folder) {
    QStringList result;
    const QDir dir(folder);
    QStringList names = dir.entryList(QDir::Files | QDir::Hidden, QDir::NoSort);
    names.sort(Qt::CaseInsensitive);
    // A link to a program offered under its own name is not offered again: embedding writes through
    // the link, so the second run would find the program changed already.
    QList<std::pair<quint64, quint64>> seen;
    // Pass 0 takes the entries that are not links, pass 1 the links, so a program's own name is in
    // seen before a link to it is judged.
    for (int pass = 0; pass < 2; ++pass) {
        for (const QString& name : names) {
            const QString path = dir.filePath(name);
            const FileStamp own = StampOf(path, false);
            if (own.isLink != (pass == 1) || !IsEmbeddableProgram(path)) continue;
            const FileStamp file = StampOf(path);
            const std::pair<quint64, quint64> id{file.device, file.inode};
            if (pass == 1 && seen.contains(id)) continue;
            // Links are recorded too: of two links to one program outside the folder, only the
            // first by name stays.
            seen << id;
            result << name;
        }
    }
    result.sort(Qt::CaseInsensitive);
    return result;
}

}  // namespace platform
