// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the Pascal and resource-script scanners through a whole extraction run:
// the first byte chooses the kind of file, its code page and whether non-ASCII text is accepted.
#include "extract/XGetText.h"

#include "FuzzSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <exception>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QTemporaryDir& dir = FuzzFolder();
    if (size == 0) return 0;

    const uint8_t selector = data[0];
    const char* extensions[] = {"pas", "rc", "inc", "dpr"};
    const int codePages[] = {0, 1252, 65001, 0};
    const QString name = QStringLiteral("unit.") + QLatin1String(extensions[selector & 3]);

    // Templates of the previous input would turn into overwrite questions; start from an empty folder.
    QDir folder(dir.path());
    for (const QString& old : folder.entryList(QDir::Files)) folder.remove(old);
    QFile source(folder.filePath(name));
    if (!source.open(QIODevice::WriteOnly)) return 0;
    source.write(reinterpret_cast<const char*>(data) + 1, qint64(size - 1));
    source.close();

    TXGetText engine(QStringLiteral("fuzz"));
    engine.DestinationPath = dir.path() + u'/';
    engine.AddBaseDirectory(engine.DestinationPath);
    engine.NoWildcards = true;
    engine.AddFilemask(name);
    engine.CodePage = codePages[(selector >> 2) & 3];
    engine.AllowNonAscii = (selector & 0x10) != 0;
    engine.OrderbyMsgid = (selector & 0x20) != 0;
    try {
        engine.Execute();
    } catch (const std::exception&) {
        // Writing a template can fail for a domain name the file system refuses; that is reported, not a
        // fault.
    }
    return 0;
}
