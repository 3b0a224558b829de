#!/bin/sh
# SPDX-License-Identifier: MIT
# Every source file of the suite names its licence in an SPDX line near its top (after a #! line).
#   tests/support/licence-lines.sh SOURCE_DIR
set -eu
cd "${1:?source folder}"
missing=$(find src tests fuzz bench scripts cmake packaging .ci CMakeLists.txt -type f \
        \( -name '*.cpp' -o -name '*.h' -o -name '*.h.in' -o -name '*.cmake' -o -name 'CMakeLists.txt' \
           -o -name '*.sh' -o -path './.ci/*' -o -path '.ci/*' \) |
    while read -r f; do
        head -n 3 "$f" | grep -q 'SPDX-License-Identifier: MIT' || echo "$f"
    done)
if [ -n "$missing" ]; then
    echo "These files have no SPDX-License-Identifier line:" >&2
    echo "$missing" >&2
    exit 1
fi
grep -q '^MIT License' LICENSE || { echo "LICENSE is not the MIT licence" >&2; exit 1; }
