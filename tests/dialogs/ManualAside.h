// SPDX-License-Identifier: MIT
#pragma once
// The build lays manual.pdf out beside the programs, where these tests run too. A test that needs it
// absent moves it aside for its own duration; ctest runs the tests that touch it one at a time
// (the resource lock wm_manual), and a manual lost to a crash is laid out again by the next build.
#include "common/InitProg.h"
#include "common/WmlConsts.h"

#include <QFile>

class TManualAside {
public:
    TManualAside() {
        if (QFile::exists(path_)) moved_ = QFile::rename(path_, aside_);
    }
    ~TManualAside() {
        if (moved_) QFile::rename(aside_, path_);
    }
    TManualAside(const TManualAside&) = delete;
    TManualAside& operator=(const TManualAside&) = delete;

    bool Absent() const { return !QFile::exists(path_); }

private:
    QString path_ = PrgPath() + kManualName;
    QString aside_ = path_ + QStringLiteral(".aside");
    bool moved_ = false;
};
