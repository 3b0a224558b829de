// SPDX-License-Identifier: MIT
// Fuzzes the MO reader through a real file, then looks up what it read.
#include "common/MoFile.h"

#include <QFile>
#include <QTemporaryFile>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QTemporaryFile file;
    if (!file.open()) return 0;
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();
    TMoFile mo;
    try {
        mo.LoadFromFile(file.fileName());
    } catch (const EMoFileError&) {
        return 0;
    }
    (void)mo.Header();
    (void)mo.Charset();
    (void)mo.Translate(QStringLiteral("Open"));
    (void)mo.Forms(QStringLiteral("%u file"));
    return 0;
}
