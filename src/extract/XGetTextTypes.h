// SPDX-License-Identifier: MIT
#pragma once
// Warning kinds and callback types of the extraction engine, shared by its scanners and rule readers.
#include <QString>
#include <functional>

// The ordinal is what a warning handler receives; keep the order.
enum TWarningType {
    wtGenericWarning,
    wtUnexpectedException,
    wtConstantReplaced,
    wtSyntaxError,
    wtParameterError,
    wtExtendedDirectiveError,
    wtNonAscii,
    wtNotImplemented,
    wtExcludeFile
};

class TXGetText;

// A step began (task not empty) or the scanner reached a line (task empty, line > 0).
using TOnProgress =
    std::function<void(const QString& CurrentTask, const QString& CurrentFileName, int LineNumber)>;
// A problem in a source or configuration file; LineNumber is 0 when there is no line.
using TOnWarning = std::function<void(TWarningType WarningType, const QString& Msg, const QString& Line,
                                      const QString& Filename, int LineNumber)>;
// Asked before an existing template is replaced; Overwrite enters true.
using TOnOverwrite = std::function<void(TXGetText& sender, const QString& aFileName, bool& Overwrite)>;
