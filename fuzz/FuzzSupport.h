// SPDX-License-Identifier: MIT
#pragma once
// What the fuzz targets share: a Qt application for the code under test and one scratch folder.
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

// The scratch folder of the run; the first call also creates the application object.
inline const QTemporaryDir& FuzzFolder() {
    static int argc = 1;
    static char arg0[] = "fuzz";
    static char* argv[] = {arg0, nullptr};
    static QCoreApplication app(argc, argv);
    static QTemporaryDir dir;
    return dir;
}

inline bool FuzzWriteFile(const QString& fileName, const void* data, size_t size) {
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    return file.write(static_cast<const char*>(data), qint64(size)) == qint64(size);
}

inline QByteArray FuzzReadFile(const QString& fileName) {
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
