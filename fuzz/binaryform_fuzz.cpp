// Binary form reader: any bytes give text or EBinaryFormError, never a crash, a hang or a read past the end.
#include "extract/BinaryForm.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // An exact-size copy, so that any read beyond the input lands outside the allocation.
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    for (const TFormDialect dialect : {TFormDialect::Delphi, TFormDialect::Lazarus}) {
        try {
            const QByteArray text = BinaryFormToText(bytes, QStringLiteral("fuzz.dfm"), dialect);
            (void)text;
        } catch (const EBinaryFormError&) {
        }
    }
    return 0;
}
