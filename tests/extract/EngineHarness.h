// SPDX-License-Identifier: MIT
#pragma once
// Runs the extraction engine over small source files in a temporary project folder.
#include "TestSupport.h"
#include "extract/XGetText.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QTemporaryDir>
#include <functional>

// The fields stand in the order of OnWarning's arguments, because NewEngine fills the record by
// position.
struct TRecordedWarning {
    TWarningType kind;
    QString msg;
    QString line;
    QString file;
    int lineNumber;
};

// One found entry as the engine holds it.
struct TFoundEntry {
    QString msgid;
    QStringList comments;  // the "#." and "#:" lines in order
};

// Owns the project folder and one engine at a time. The engine's callbacks hold a pointer to this
// object, so it has to stay in place while an engine runs.
class EngineHarness {
public:
    EngineHarness() { EXPECT_TRUE(dir.isValid()); }

    QString Path(const QString& name) const { return dir.filePath(name); }
    // Ends with a slash, unlike QTemporaryDir's own path.
    QString Root() const { return dir.path() + u'/'; }

    void Write(const QString& name, const QByteArray& bytes) const {
        const QString full = Path(name);
        // Creates missing parent folders, so a name such as "sub/d.pas" needs no preparation.
        QDir().mkpath(QFileInfo(full).path());
        testsupport::WriteBytes(full, bytes);
    }

    // A fresh engine for the project folder, recording warnings and progress texts.
    TXGetText& NewEngine() {
        // Destroys the previous engine, so a reference from an earlier call is no longer valid.
        // Files in the folder stay, including the last template.
        engine = std::make_unique<TXGetText>(QStringLiteral("Wordmill 3.3"));
        warnings.clear();
        tasks.clear();
        engine->DestinationPath = Root();
        engine->AddBaseDirectory(Root());
        engine->OnWarning = [this](TWarningType kind, const QString& msg, const QString& line,
                                   const QString& file, int lineNumber) {
            warnings.push_back({kind, msg, line, file, lineNumber});
        };
        // A test that sets its own OnProgress replaces this one, and tasks then stays empty.
        engine->OnProgress = [this](const QString& task, const QString&, int) {
            if (!task.isEmpty()) tasks << task;
        };
        return *engine;
    }

    // Writes one source and scans just that file; returns Execute's result.
    bool ScanOne(const QString& name, const QByteArray& source,
                 const std::function<void(TXGetText&)>& setUp = {}) {
        Write(name, source);
        TXGetText& x = NewEngine();
        x.NoWildcards = true;
        x.AddFilemask(name);
        // Runs after the defaults and just before Execute, so a test can override them.
        if (setUp) setUp(x);
        return x.Execute();
    }

    std::vector<TFoundEntry> Entries(const QString& domain = QStringLiteral("default")) const {
        std::vector<TFoundEntry> found;
        // Needs an earlier NewEngine. A domain the engine does not know gives an empty list.
        if (const TXGTDomain* d = engine->FindDomain(domain))
            for (const TXGTDomain::Item& item : d->order)
                found.push_back({item.entry->MsgId, item.entry->AutoCommentList});
        return found;
    }

    QStringList MsgIds(const QString& domain = QStringLiteral("default")) const {
        QStringList ids;
        for (const TFoundEntry& e : Entries(domain)) ids << e.msgid;
        return ids;
    }

    QStringList WarningTexts() const {
        QStringList texts;
        for (const TRecordedWarning& w : warnings) texts << w.msg;
        return texts;
    }

    QTemporaryDir dir;
    std::unique_ptr<TXGetText> engine;
    std::vector<TRecordedWarning> warnings;
    QStringList tasks;
};
