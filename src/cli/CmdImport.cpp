// wordmill-cli import: Gleaner without its window.
#include "cli/Commands.h"
#include "common/CommandIo.h"
#include "common/Translate.h"
#include "tools/gleaner/GleanerCore.h"

namespace cli {

namespace {

class TCliLog : public TCommandLog {
public:
    void Line(const QString& text) override { Out(text); }
    void Status(const QString& text) override { Out(text); }
    void Progress(int, int) override {}
};

// Questions are answered by flags: a confirmation only with --force.
class TCliPrompter : public TPrompter {
public:
    explicit TCliPrompter(bool force) : force_(force) {}
    bool Confirm(const QString&, const QString& text) override {
        if (force_) return true;
        Err(text);
        Err(_("Not done: give --force to go ahead all the same."));
        return false;
    }
    void Error(const QString&, const QString& text) override { Err(text); }
    int Choose(const QString&, const QString& text, const QStringList&) override {
        Err(text);
        return -1;
    }

private:
    bool force_;
};

}  // namespace

int RunImport(const QStringList& args) {
    ArgReader reader(args);
    const bool force = reader.Flag(QStringLiteral("--force"));
    const QStringList files = reader.Positional();
    if (files.size() != 2) throw UsageError{_("The edited file and the file to import from are needed.")};

    TCliLog log;
    TCliPrompter ask(force);
    TPoEntryList edited;
    TPoEntryList source;
    // The same order as the window: the import file is not read when the edited one fails.
    if (!LoadPoFile(files[0], edited, ask) || !LoadPoFile(files[1], source, ask)) return ecFailed;
    return ImportAndSave(edited, source, files[0], log, ask).Saved ? ecOk : ecFailed;
}

}  // namespace cli
