#include "platform/Executables.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace platform {

namespace {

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
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden, QDir::NoSort)) {
        if (IsEmbeddableProgram(dir.filePath(name))) result << name;
    }
    result.sort(Qt::CaseInsensitive);
    return result;
}

}  // namespace platform
