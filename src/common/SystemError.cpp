// SPDX-License-Identifier: MIT
#include "common/SystemError.h"

#include "common/StringUtils.h"
#include "common/Translate.h"
#include "platform/ExecuteApp.h"

#include <cstring>

namespace {

// The system's own description of Code, or null when it has none.
const char* SystemDescription(int code) {
#if defined(__GLIBC__)
    return strerrordesc_np(code);
#else
    // Other C libraries answer unknown codes with a made-up text; that is still a text.
    return std::strerror(code);
#endif
}

}  // namespace

QString SystemErrorText(int code) {
    if (const char* text = SystemDescription(code))
        return QString::fromLocal8Bit(text) + SafeFormat(QStringLiteral(" (0x%.8x)"), {code});
    return _("Error code") + SafeFormat(QStringLiteral(" = 0x%.8x"), {code});
}

QString ConsoleAppErrorText(int result) {
    if (result == platform::ConsoleAppTimeout) return _("The program did not end within the waiting time.");
    return SystemErrorText(-result);
}
