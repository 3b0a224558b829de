#include "cli/Commands.h"

namespace cli {

std::span<const Command> AllCommands() {
    static const Command commands[] = {
        {"format", "format IN [-o OUT] [--sort] [--force]   read a PO file and write it back in the suite's layout", RunFormat},
        {"stats", "stats FILE                               statistics of a translation (exit 3 when incomplete)", RunStats},
    };
    return commands;
}

void StartUp(QStringList&) {}

}  // namespace cli
