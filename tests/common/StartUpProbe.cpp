// SPDX-License-Identifier: MIT
// A tiny program that runs the suite's start-up and prints what it settled, for the
// end-to-end tests of the start-up options.
#include "common/InitProg.h"
#include "common/Translate.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    // Before the application object, as the windowed programs do.
    StartProgram(QStringLiteral("Probe"));
    QCoreApplication app(argc, argv);
    const QString lines[] = {
        QStringLiteral("PrgPath=") + PrgPath(),
        QStringLiteral("CfgName=") + CfgName(),
        QStringLiteral("UiLanguage=") + UiLanguage(),
        QStringLiteral("Text=") + _("Manual not found: %s"),
    };
    for (const QString& line : lines) std::printf("%s\n", qUtf8Printable(line));
    return 0;
}
