#!/bin/sh
# SPDX-License-Identifier: MIT
# Installs the build into a temporary prefix, moves the prefix and runs the command-line program from
# there: its version, and a German message, which only the moved data folder can supply.
#   packaging/install-test.sh BUILD_DIR
set -eu
build=${1:?build folder}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" LANGUAGE= LC_ALL=C.UTF-8
mkdir -p "$HOME"

cmake --install "$build" --prefix "$work/first" >/dev/null
mv "$work/first" "$work/moved"
cli="$work/moved/bin/wordmill-cli"

fail() { echo "FAIL: $*" >&2; exit 1; }
for program in wordmill-cli Wordmill Gleaner Ferrule Sifter; do
    # A build without the windows has only the command-line program.
    [ -e "$build/bin/$program" ] || continue
    [ -x "$work/moved/bin/$program" ] || fail "$program not installed in bin/"
done
for f in share/wordmill/locale/de/LC_MESSAGES/default.mo share/wordmill/help/tools.html share/wordmill/help/de/tools.html \
         share/wordmill/Lang/languages.en share/wordmill/Lang/languages.de; do
    [ -f "$work/moved/$f" ] || fail "$f not installed"
done

# The manual comes with the windowed programs, whose manual button looks for it in the data folder.
if [ -e "$build/bin/manual.pdf" ]; then
    manual="$work/moved/share/wordmill/manual.pdf"
    [ -f "$manual" ] || fail "share/wordmill/manual.pdf not installed"
    [ "$(head -c 5 "$manual")" = "%PDF-" ] || fail "share/wordmill/manual.pdf is not a PDF"
fi

version=$("$cli" --version)
echo "$version"
[ "$version" = "wordmill-cli $(sed -n 's/^project(Wordmill VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../CMakeLists.txt")" ] ||
    fail "unexpected version line: $version"

german=$("$cli" /lang:de no-such-command 2>&1 || true)
echo "$german"
echo "$german" | grep -q "Unbekannter Befehl: no-such-command" || fail "no German message from the moved tree"

# Without the moved catalogue the message falls back to English: the German one came from the moved tree.
rm "$work/moved/share/wordmill/locale/de/LC_MESSAGES/default.mo"
english=$("$cli" /lang:de no-such-command 2>&1 || true)
echo "$english" | grep -q "Unknown command: no-such-command" ||
    fail "the German text did not come from the moved tree: $english"
echo "PASS"
