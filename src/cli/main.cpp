// SPDX-License-Identifier: MIT
// wordmill-cli: every command of the suite without a window.
#include "cli/CliCommand.h"
#include "cli/Commands.h"
#include "common/FileUtils.h"
#include "common/StringUtils.h"
#include "common/Translate.h"
#include "common/WmlVersion.h"
#include "platform/FileSystem.h"
#include "platform/Memory.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <exception>

namespace cli {

namespace {

// Texts shared with the windows join their lines with CR LF; a terminal and a log take LF.
void WriteLine(std::FILE* stream, const QString& line) {
    QString text = line;
    // CR LF goes first: were lone CRs replaced before it, each CR LF would become two line breaks.
    // "a\r\nb\rc" ends up as three lines.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\r', u'\n');
    // Texts from users' files (a source line in a warning) may hold escape sequences.
    if (platform::IsTerminal(fileno(stream))) text = TerminalSafe(text);
    // The line break joins the text in one buffer, so both go out in a single write.
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    // Flushed line by line, so that stdout and stderr keep their order when both go to the same
    // log.
    std::fflush(stream);
}

}  // namespace

void Out(const QString& line) {
    WriteLine(stdout, line);
}

void Err(const QString& line) {
    WriteLine(stderr, line);
}

// Reports the problem on stderr itself; the caller only has to choose the exit status when this
// gives false.
bool RequireInputFile(const QString& name) {
    if (IsThereButNotRegular(name)) {
        // The exception is built for its message only and is not thrown.
        Err(EFileNotRegular(name, false).Message());
        return false;
    }
    if (QFileInfo(name).isFile()) return true;
    Err(SafeFormat(_("File not found: %s"), {name}));
    return false;
}

// Removes the first match, so what the command did not ask for is left for Positional to refuse. A
// flag given twice leaves its second copy there and ends as an unknown option.
bool ArgReader::Flag(const QString& name) {
    for (qsizetype i = 0; i < args_.size(); ++i) {
        if (args_[i] == QLatin1String("--")) break;
        if (args_[i] == name) {
            args_.removeAt(i);
            return true;
        }
    }
    return false;
}

// Accepts "--lang de" and "--lang=de". Without a match value stays as it was, so a caller can set
// a default first; "--lang=" counts as given and yields an empty text.
bool ArgReader::Value(const QString& name, QString& value) {
    for (qsizetype i = 0; i < args_.size(); ++i) {
        const QString& a = args_[i];
        if (a == QLatin1String("--")) break;
        if (a == name) {
            if (i + 1 >= args_.size()) throw UsageError{SafeFormat(_("Option %s needs a value"), {name})};
            // The next argument is taken as it stands, even when it begins with a dash.
            value = args_[i + 1];
            args_.remove(i, 2);
            return true;
        }
        if (a.startsWith(name + u'=')) {
            value = a.mid(name.size() + 1);
            args_.removeAt(i);
            return true;
        }
    }
    return false;
}

// To be called after every Flag and Value of the command, since any option still present before
// "--" is an error here.
QStringList ArgReader::Positional() {
    QStringList result;
    bool optionsEnded = false;
    for (const QString& a : args_) {
        // Only the first "--" is dropped: "a.po -- -b.po --" gives a.po, -b.po and "--". A single
        // "-" counts as a positional argument too.
        if (!optionsEnded && a == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && a.startsWith(u'-') && a.size() > 1)
            throw UsageError{SafeFormat(_("Unknown option: %s"), {a})};
        result << a;
    }
    return result;
}

}  // namespace cli

namespace {

void PrintHelp() {
    cli::Out(QStringLiteral("wordmill-cli %1 - %2").arg(QStringLiteral(WM_VERSION_STRING), QStringLiteral(WM_DESCRIPTION)));
    cli::Out(QString());
    cli::Out(_("Usage: wordmill-cli COMMAND [ARGUMENTS]"));
    cli::Out(QString());
    cli::Out(_("Commands:"));
    // Every line of an entry moves in by two, so continuation lines, indented by four in
    // HelpEntry, stand at six.
    for (const cli::Command& c : cli::AllCommands())
        cli::Out(QStringLiteral("  ") + cli::HelpEntry(c).replace(u'\n', QStringLiteral("\n  ")));
    cli::Out(QString());
    cli::Out(_("Exit status: 0 success, 1 the command failed, 2 usage error, 3 translation incomplete (stats),\n"
                "4 the translation has errors (check)."));
}

}  // namespace

int main(int argc, char** argv) {
    platform::PreferHugePages();
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    // An argument that is not UTF-8 would reach the system as another name: refused before anything.
    for (int i = 1; i < argc; ++i) {
        // Tests the raw argv bytes, because args holds text already decoded, where the original
        // bytes can no longer be told.
        if (platform::IsValidUtf8Name(argv[i])) continue;
        cli::Err(InvalidFileNameText(QString::fromLocal8Bit(argv[i])));
        return cli::ecFailed;
    }
    cli::StartUp(args);
    // Tested after StartUp, so a call with nothing but start-up options also gets the help and a
    // usage error.
    if (args.isEmpty()) {
        PrintHelp();
        return cli::ecUsage;
    }
    const QString name = args.takeFirst();
    if (name == QLatin1String("--help") || name == QLatin1String("-h") || name == QLatin1String("help")) {
        PrintHelp();
        return cli::ecOk;
    }
    if (name == QLatin1String("--version")) {
        cli::Out(QStringLiteral("wordmill-cli ") + QStringLiteral(WM_VERSION_STRING));
        return cli::ecOk;
    }
    for (const cli::Command& c : cli::AllCommands()) {
        if (name != QLatin1String(c.name)) continue;
        // Looked for before the command reads its arguments, so "--help" wins wherever it stands,
        // even beside invalid options.
        if (args.contains(QStringLiteral("--help"))) {
            cli::Out(_("Usage: wordmill-cli ") + cli::HelpEntry(c));
            return cli::ecOk;
        }
        try {
            // The command's result becomes the exit status unchanged, which is how stats and check
            // report 3 and 4.
            return c.run(args);
        } catch (const cli::UsageError& e) {
            // A wrong call also gets the command's synopsis; a failure while running, caught
            // below, gets only its message.
            cli::Err(e.message);
            cli::Err(_("Usage: wordmill-cli ") + cli::HelpEntry(c));
            return cli::ecUsage;
        } catch (const std::exception& e) {
            cli::Err(QString::fromUtf8(e.what()));
            return cli::ecFailed;
        }
    }
    cli::Err(SafeFormat(_("Unknown command: %s"), {name}));
    PrintHelp();
    return cli::ecUsage;
}
