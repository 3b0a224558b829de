#include "cli/Commands.h"

#include "common/InitProg.h"

namespace cli {

std::span<const Command> AllCommands() {
    static const Command commands[] = {
        {"format", "format IN [-o OUT] [--sort] [--force]   read a PO file and write it back in the suite's layout", RunFormat},
        {"stats", "stats FILE                               statistics of a translation (exit 3 when incomplete)", RunStats},
        {"import", "import EDITED FROM [--force]            fill untranslated entries of EDITED from FROM and save it", RunImport},
        {"extract", "extract PROJECTDIR [--overwrite] [--quiet] [OPTIONS]  create the PO template of a project\n"
                    "    OPTIONS override its dxgettext.ini for this run: --recurse, --exclude DIRS, --mask TEXT,\n"
                    "    --files LIST, --domain NAME, --code-page us-ascii|iso-8859-1|utf-8, --sort,\n"
                    "    --update-ignore, --use-ignore", RunExtract},
        {"iss2pas", "iss2pas SCRIPT [--prefix ID] [--out NAME]  CustomMessages of language ID (default en) to a Pascal unit", RunIss2Pas},
        {"merge", "merge OLD.po TEMPLATE.po -o OUT.po [--similar N] [--keep-obsolete] [--keep-comments] [--previous]\n"
                  "    merge a translation with its template; or merge --project DIR [--lang CODES]: merge and\n"
                  "    compile the project's languages with their settings", RunMerge},
        {"deploy", "deploy --project DIR [--lang CODES] [--target DIR] [--multi]  compile where needed and copy\n"
                   "    the MO files into locale/<code>/LC_MESSAGES/ beside the executables", RunDeploy},
        {"po2iss", "po2iss PO [--prefix ID] [--out NAME]       translations of a unit's PO file back to CustomMessages lines", RunPo2Iss},
        {"embed", "embed DIR [EXE...] [--only REL,...]      embed the .mo files below DIR into executables (by default\n"
                  "    every program directly in DIR); --only names the translations to embed", RunEmbed},
    };
    return commands;
}

void StartUp(QStringList& args) {
    // The windowed programs' start-up: /lang, /ini and /portable are taken out of the arguments.
    StartProgram(QStringLiteral("wordmill-cli"), &args);
}

}  // namespace cli
