// SPDX-License-Identifier: MIT
#include "cli/Commands.h"
#include "common/InitProg.h"
#include "common/Translate.h"
#include "po/PoParser.h"

namespace cli {

// Supplies the command table and the helpers that commands and help output share. Dispatch
// compares the typed name with each row in turn and runs the function of the first match, so names
// must be unique. Help lists the rows in table order. Descriptions are stored untranslated behind
// N_ and go through _() in HelpEntry each time they are shown, so the table itself does not depend
// on the language chosen at start-up.
std::span<const Command> AllCommands() {
    // Static, because the returned span only points at the rows: it stays valid until the program
    // ends.
    static const Command commands[] = {
        {"format", "format IN [-o OUT] [--sort] [--force] [--keep-layout]",
         N_("read a PO file and write it back in the suite's layout"), RunFormat},
        {"stats", "stats FILE... | --project DIR [--lang CODES] [--format text|json] [--fail-under PERCENT]",
         N_("statistics of translations: one file in full, several or a project's languages and domains\n"
            "one row each; exit 3 when one is incomplete, with --fail-under when one has a smaller share\n"
            "of translated entries (fuzzy ones are not translated)"),
         RunStats},
        {"check", "check PO... [--strict] [--only CHECKS] [--format FORMAT] [--baseline FILE | --write-baseline FILE]",
         N_("check translations: what msgfmt -c refuses is an error (exit 4); what the Lazarus runtime\n"
            "skips (badformat), header, accelerators, blanks, line breaks, punctuation and untranslated\n"
            "texts are warnings (exit 4 with --strict); --only takes a comma-separated list of checks;\n"
            "FORMAT: text, json, github, gitlab or sarif; --write-baseline records the warnings found,\n"
            "--baseline FILE leaves out those it recorded"),
         RunCheck},
        {"import", "import EDITED FROM... [--force]",
         N_("fill untranslated entries of EDITED from the FROM files (the first match wins) and save it"),
         RunImport},
        {"extract", "extract PROJECTDIR [--overwrite] [--quiet] [OPTIONS]",
         N_("create the PO template of a project\n"
            "OPTIONS override its dxgettext.ini for this run: --recurse, --exclude DIRS, --mask TEXT,\n"
            "--files LIST, --domain NAME, --code-page us-ascii|iso-8859-1|utf-8, --sort,\n"
            "--update-ignore, --use-ignore"),
         RunExtract},
        {"iss2pas", "iss2pas SCRIPT [--prefix ID] [--out NAME] [--utf8]",
         N_("CustomMessages of language ID (default en) to a Pascal unit"), RunIss2Pas},
        {"merge", "merge OLD.po TEMPLATE.po -o OUT.po [--similar N] [--keep-obsolete] [--drop-comments] [--previous]",
         N_("merge a translation with its template; or merge --project DIR [--lang CODES]\n"
            "[--import-existing]: merge and compile the project's languages with their settings, a new\n"
            "language taking the translations the project already holds for it"),
         RunMerge},
        {"deploy", "deploy --project DIR [--lang CODES] [--target DIR] [--multi]",
         N_("compile where needed and copy the MO files into locale/<code>/LC_MESSAGES/ beside the\n"
            "executables"),
         RunDeploy},
        {"po2iss", "po2iss PO [--prefix ID] [--out NAME]",
         N_("translations of a unit's PO file back to CustomMessages lines"), RunPo2Iss},
        {"embed", "embed DIR [EXE...] [--only REL,...]",
         N_("embed the .mo files below DIR into executables (by default\n"
            "every program directly in DIR); --only names the translations to embed"),
         RunEmbed},
    };
    return commands;
}

// Used both for the full list and after "Usage: wordmill-cli ", so a synopsis has to begin with
// its command's name.
QString HelpEntry(const Command& command) {
    // The descriptions line up in one column after the short synopses.
    constexpr qsizetype kColumn = 41;
    const QString synopsis = QString::fromUtf8(command.synopsis);
    // Split after translating, so a translation may have more or fewer lines than the English
    // text. The list holds at least one element, which first() relies on.
    const QStringList lines = _(command.description).split(u'\n');
    // The po2iss synopsis has 36 characters and gets 5 blanks, its description starting beside it.
    // One of exactly 41 would touch the description, so from that length on the description starts
    // on the next line.
    QString text = synopsis.size() < kColumn ? synopsis.leftJustified(kColumn) + lines.first()
                                             : synopsis + QStringLiteral("\n    ") + lines.first();
    for (qsizetype i = 1; i < lines.size(); ++i) text += QStringLiteral("\n    ") + lines[i];
    return text;
}

// Each call returns the same list, so entries read earlier are still in it. The caller must not
// delete it.
TPoEntryList& CatalogueUntilExit() {
    // Held by a static pointer, so leak checkers see it as still reachable.
    static TPoEntryList* const kept = new TPoEntryList;
    return *kept;
}

void StartUp(QStringList& args) {
    // The windowed programs' start-up: /lang, /ini and /portable are taken out of the arguments.
    StartProgram(QStringLiteral("wordmill-cli"), &args);
}

}  // namespace cli
