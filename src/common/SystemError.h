// SPDX-License-Identifier: MIT
#pragma once
// Texts for the operating system's error codes (errno values).
#include <QString>

// The system's text for Code followed by " (0x%.8x)"; "Error code = 0x%.8x" when the system
// has no text for it.
QString SystemErrorText(int code);

// The text a caller shows for a negative result of platform::RunConsoleApp: the time-out, or the
// system's text for the error of a failed start.
QString ConsoleAppErrorText(int result);
