// SPDX-License-Identifier: MIT
#pragma once
// The resource script scanner: the first double-quoted text of every line of a ".rc" file.
#include "extract/ScanSink.h"

#include <QString>

class TResourceScanner {
public:
    TResourceScanner(TScanSink& sink, const QString& defaultDomain, int codePage);

    // Scans one resource script; errors of the file leave as exceptions.
    void ScanResourceScript(const QString& name);

private:
    TScanSink& sink_;
    const QString defaultDomain_;
    const int codePage_;
};
