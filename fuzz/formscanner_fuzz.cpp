// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the form scanner through a whole extraction run, as text or binary form.
// The first byte chooses the file's extension, whether exclusion rules apply and whether the ignore
// list is built and applied.
#include "extract/XGetText.h"

#include "FuzzSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <exception>

namespace {

// Rules of every kind the scanner asks about, naming the form being scanned.
QByteArray RulesFor(const QString& name) {
    return "[exclude-form-class]\nTPanel\nTGroupBox*\n"
           "[exclude-form-instance]\n" +
           name.toUtf8() +
           ":Panel1\n"
           "[exclude-form-class-property]\nTListView.Columns\nTForm1.Hint\n";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const QTemporaryDir& dir = FuzzFolder();
    if (size == 0) return 0;

    const uint8_t selector = data[0];
    const char* extensions[] = {"dfm", "lfm", "xfm", "dfm"};
    const QString name = QStringLiteral("form.") + QLatin1String(extensions[selector & 3]);

    // Templates and ignore lists of the previous input would change this run; start from an empty folder.
    QDir folder(dir.path());
    for (const QString& old : folder.entryList(QDir::Files)) folder.remove(old);
    if (!FuzzWriteFile(folder.filePath(name), data + 1, size - 1))
        return 0;
    if (selector & 0x04) {
        const QByteArray rules = RulesFor(name);
        if (!FuzzWriteFile(folder.filePath(QStringLiteral("ggexclude.cfg")), rules.constData(), size_t(rules.size())))
            return 0;
    }

    TXGetText engine(QStringLiteral("fuzz"));
    engine.DestinationPath = dir.path() + u'/';
    engine.AddBaseDirectory(engine.DestinationPath);
    engine.NoWildcards = true;
    engine.AddFilemask(name);
    engine.AllowNonAscii = (selector & 0x08) != 0;
    engine.UpdateIgnore = (selector & 0x10) != 0;
    engine.UseIgnoreFile = (selector & 0x20) != 0;
    try {
        engine.Execute();
    } catch (const std::exception&) {
        // Writing a template or the ignore list can fail on the file system; that is reported, not a fault.
    }
    return 0;
}
