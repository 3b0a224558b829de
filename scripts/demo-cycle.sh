#!/bin/sh
# SPDX-License-Identifier: MIT
# The whole translation cycle of a project without a window, as a build server runs it:
#   scripts/demo-cycle.sh BINDIR PROJECT
# BINDIR holds wordmill-cli; PROJECT is a project folder the cycle may change (a copy, or a
# checkout). It creates the template from the sources, checks the translations as the translators
# delivered them, merges the template into every language of the project (a translation whose format
# specifiers no longer fit becomes fuzzy), checks them again as the compiler will see them, compiles
# the translations and copies them into the project's folder of executables, then shows the
# statistics of each translation. Exit status 0 when every step worked: errors the first check finds
# (check exits 4) and an incomplete translation (stats exits 3) are reported, not a failure; an error
# left after the merge, and any other failure, stops the cycle with the failing command's status.
set -eu
[ $# -eq 2 ] || { echo "usage: $0 BINDIR PROJECT" >&2; exit 2; }
cli="$1/wordmill-cli"
project=$2

section() {
    printf '\n==== %s\n' "$*"
}

section "1. Template from the sources: wordmill-cli extract $project --overwrite"
"$cli" extract "$project" --overwrite

section "2. Check the translations as delivered: wordmill-cli check FILE..."
status=0
"$cli" check "$project"/languages/*/default.po || status=$?
case $status in
0) echo "--> no errors" ;;
4) echo "--> errors found (exit 4): the merge marks those translations fuzzy" ;;
*) exit "$status" ;;
esac

section "3. Merge the template into each language: wordmill-cli merge --project $project"
"$cli" merge --project "$project"

section "4. Check again, as the compiler will see them: wordmill-cli check FILE..."
"$cli" check "$project"/languages/*/default.po
echo "--> no errors left"

section "5. Compile and deploy: wordmill-cli deploy --project $project"
"$cli" deploy --project "$project"

section "6. Statistics of each translation: wordmill-cli stats FILE"
incomplete=""
for po in "$project"/languages/*/default.po; do
    [ -f "$po" ] || continue
    code=$(basename "$(dirname "$po")")
    status=0
    "$cli" stats "$po" || status=$?
    case $status in
    0) echo "--> $code: complete" ;;
    3)
        echo "--> $code: incomplete (exit 3)"
        incomplete="$incomplete $code"
        ;;
    *) exit "$status" ;;
    esac
    echo
done
echo "Incomplete translations:${incomplete:- none}"
