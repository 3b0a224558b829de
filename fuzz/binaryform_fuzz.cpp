// SPDX-License-Identifier: MIT
// Binary form reader: any bytes give text or EBinaryFormError, never a crash, a hang or a read past the end;
// the text given line by line is the same text.
#include "extract/BinaryForm.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An exact-size copy, so that any read beyond the input lands outside the allocation.
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const TFormDialect dialect : {TFormDialect::Delphi, TFormDialect::Lazarus}) {
        QByteArray text;
        bool converted = true;
        try {
            text = BinaryFormToText(bytes, QStringLiteral("fuzz.dfm"), dialect);
        } catch (const EBinaryFormError&) {
            converted = false;
        }
        // Line by line the same text, and a damaged stream gives no line before its error.
        QByteArray lines;
        try {
            BinaryFormToLines(bytes, QStringLiteral("fuzz.dfm"), dialect,
                              [&lines](const QByteArray& line) { lines += line + "\r\n"; });
            if (!converted) std::abort();
        } catch (const EBinaryFormError&) {
            if (converted || !lines.isEmpty()) std::abort();
        }
        if (converted && lines != text) std::abort();
    }
    return 0;
}
