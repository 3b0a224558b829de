// SPDX-License-Identifier: MIT
// How soon the workbench shows the completion of every language, and how long its window's thread
// is ever kept from its events meanwhile: workbench_language_bench PROJECT (see language_list.sh).
// The project's settings file lists the languages; the program is told to open it first.
#include "common/IniFile.h"
#include "common/InitProg.h"
#include "common/PathUtils.h"
#include "workbench/gui/TransMain.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <cstdio>

int main(int argc, char** argv) {
    QStringList startOptions;
    StartProgram(QStringLiteral("Wordmill"), &startOptions);
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: workbench_language_bench PROJECT\n");
        return 2;
    }
    QString appPath, userPath, progPath;
    InitPaths(appPath, userPath, progPath, true);
    IniFile settings(MakeFileName(appPath, PrgName(), QStringLiteral("ini")));
    settings.WriteString(QStringLiteral("Config"), QStringLiteral("LastDir"), QString::fromLocal8Bit(argv[1]));
    settings.UpdateFile();

    QElapsedTimer clock;
    clock.start();
    TfrmTransMain window;
    window.SelectDirectory = [](const QString&, const QString&, const QString&) { return QString(); };
    const qint64 created = clock.elapsed();
    window.show();
    const qint64 shown = clock.elapsed();

    // A timer every 2 ms: a gap between two of its ticks beyond that is time the thread was busy.
    qint64 last = clock.elapsed(), longest = shown - created, done = -1;
    QTimer tick;
    tick.setInterval(2);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.elapsed();
        if (now - last - 2 > 30 && qEnvironmentVariableIsSet("WM_BENCH_STALLS"))
            std::fprintf(stderr, "stall %lld ms at %lld ms\n", static_cast<long long>(now - last - 2),
                         static_cast<long long>(last - shown));
        longest = std::max(longest, now - last - 2);
        last = now;
        const auto& entries = window.LangModel->Entries();
        const bool all = std::all_of(entries.begin(), entries.end(),
                                     [](const TLanguageEntry& e) { return e.Completion >= 0; });
        if (all && done < 0) {
            done = now;
            QTimer::singleShot(200, &app, &QApplication::quit);  // a while longer for late stalls
        }
        if (now > 60000) app.quit();
    });
    tick.start();
    app.exec();
    std::printf("languages %d\nwindow made %.3f s, shown after %.3f s\nevery bar after %.3f s (from the show)\n"
                "longest stall of the window's thread %lld ms (showing included)\n",
                window.LangModel->Count(), created / 1000.0, (shown - created) / 1000.0,
                done < 0 ? -1.0 : (done - shown) / 1000.0, static_cast<long long>(longest));
    return done < 0 ? 1 : 0;
}
