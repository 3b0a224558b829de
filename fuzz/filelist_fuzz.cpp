// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the file list readers: as a list file (read, written back, read again:
// the same items) and as the comma-separated list of the project settings (joined and split
// again: the same items, none of them empty).
#include "FuzzSupport.h"
#include "dialogs/FileListDlg.h"
#include "platform/AnsiCodePage.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString file = FuzzFolder().filePath(QStringLiteral("files.lst"));
    if (!FuzzWriteFile(file, data, size)) abort();
    const QStringList lines = ReadFileList(file);
    WriteFileList(file, lines);
    if (ReadFileList(file) != lines) abort();

    const QStringList items =
        SplitFileList(platform::DecodeUtf8OrAnsi(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))));
    for (const QString& item : items)
        if (item.isEmpty()) abort();
    if (SplitFileList(JoinFileList(items)) != items) abort();
    return 0;
}
