// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the INI reader as a settings file, then checks that writing the file
// back reaches a fixed point: the second write reads back to the same sections and values and
// writes the same bytes again.
#include "common/IniFile.h"

#include <unistd.h>
#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstdint>
#include <cstdlib>

namespace {

QString WorkFile() {
    static const QString name = [] {
        char pattern[] = "/tmp/ini_fuzz.XXXXXX";
        const char* dir = mkdtemp(pattern);
        if (!dir) abort();
        return QString::fromLocal8Bit(dir) + QStringLiteral("/f.ini");
    }();
    return name;
}

QByteArray ReadAll(const QString& name) {
    QFile f(name);
    if (!f.open(QIODevice::ReadOnly)) abort();
    return f.readAll();
}

// Everything the reader understood, in order.
QStringList Contents(const IniFile& ini) {
    QStringList all;
    for (const QString& section : ini.Sections()) {
        all << u'[' + section + u']';
        all << ini.ReadSectionValues(section);
        for (const QString& key : ini.ReadSection(section)) {
            if (!ini.ValueExists(section, key)) abort();
            ini.ReadBool(section, key, false);
            ini.ReadInteger(section, key, 0);
        }
    }
    return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString name = WorkFile();
    {
        QFile f(name);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) abort();
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    {
        IniFile first(name);
        Contents(first);
        first.WriteString(QStringLiteral("Fuzz"), QStringLiteral("Key"), QStringLiteral("value"));
        first.UpdateFile();
    }
    IniFile second(name);
    const QStringList seen = Contents(second);
    second.UpdateFile();
    const QByteArray written = ReadAll(name);

    IniFile third(name);
    if (Contents(third) != seen) abort();
    if (third.ReadString(QStringLiteral("fuzz"), QStringLiteral("KEY"), QString()) != QStringLiteral("value"))
        abort();
    third.UpdateFile();
    if (ReadAll(name) != written) abort();
    return 0;
}
