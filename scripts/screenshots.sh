#!/bin/sh
# SPDX-License-Identifier: MIT
# Screenshots of the suite's windows and reusable dialogs under Xvfb, into docs/screenshots/, so the
# README and the manual can be refreshed with one command (needs xvfb, xauth, imagemagick).
#   scripts/screenshots.sh [BUILD_DIR]     (default: build; WINDOWS_ONLY=1 skips the shared dialogs)
# Each program starts with settings of its own in a temporary home, in English and in German, as
# window-NAME.png and window-NAME-de.png (the README's shots after a piece of work stay as they are);
# the workbench's statistics dialog, help window and about box come from tests/workbench's gallery.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$here/build}" && pwd)
out="$here/docs/screenshots"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

# shot NAME PROGRAM [ARG...]: the program's first window, cropped to what it shows. The home folder
# is prepared by the caller (settings in $work/home/.config).
shot() {
    name=$1
    shift
    # Under openbox when it is installed, so windows get their title bars and the window manager's
    # placement, as on a desktop.
    HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" LANGUAGE= LC_ALL=C.UTF-8 \
        xvfb-run -a -s "-screen 0 1280x1024x24" sh -c '
            if command -v openbox >/dev/null 2>&1; then openbox >/dev/null 2>&1 & sleep 1; fi
            QT_QPA_PLATFORM=xcb "$@" &
            pid=$!
            sleep 3
            import -window root "'"$work/shot.png"'"
            kill $pid
            wait $pid || true' shot "$@" 2>/dev/null
    convert "$work/shot.png" -trim +repage "$out/$name.png"
    echo "$out/$name.png"
}

# Real material for each window: a copy of the sample project with its template (the workbench opens
# the last project of its history), two PO files for Gleaner and Ferrule, an installer script for Sifter.
mkdir -p "$work/home/.config/Wordmill"
cp -r "$here/examples/sample-project" "$work/sample-project"
"$build/bin/wordmill-cli" extract "$work/sample-project" --overwrite >/dev/null
printf '[Directories]\nHistory0=%s\n' "$work/sample-project" >"$work/home/.config/Wordmill/Wordmill.ini"
cp "$here/tests/tools/gleaner/edited.po" "$here/tests/tools/gleaner/import.po" "$work/"
printf '[Config]\nTranslation=%s\n' "$work/import.po" >"$work/home/.config/Wordmill/Gleaner.ini"
cat >"$work/setup.iss" <<'ISS'
[Setup]
AppName=Sample
[Languages]
Name: "en"; MessagesFile: "compiler:Default.isl"
Name: "de"; MessagesFile: "compiler:Languages\German.isl"
[CustomMessages]
en.Welcome=Welcome to the sample
de.Welcome=Willkommen beim Beispiel
en.Ready=Ready to install
de.Ready=Bereit zur Installation
ISS

for lang in en de; do
    suffix=""
    option=""
    [ "$lang" = de ] && suffix="-de" && option="/lang:de"
    shot "window-wordmill$suffix" "$build/bin/Wordmill" $option
    shot "window-gleaner$suffix" "$build/bin/Gleaner" $option "$work/edited.po"
    shot "window-ferrule$suffix" "$build/bin/Ferrule" $option "$work/edited.po"
    shot "window-sifter$suffix" "$build/bin/Sifter" $option "$work/setup.iss"
    # The workbench's statistics (of the sample's unfinished Spanish), its help window and about box.
    shot "dialog-postat$suffix" env WM_GALLERY_LANG=$lang "$build/bin/workbench_gallery" stats \
        "$work/sample-project/languages/es/default.po"
    shot "window-help$suffix" env WM_GALLERY_LANG=$lang "$build/bin/workbench_gallery" help
    shot "dialog-about$suffix" env WM_GALLERY_LANG=$lang "$build/bin/workbench_gallery" about
done

# The dialogs every program shares.
[ "${WINDOWS_ONLY:-0}" = 1 ] || sh "$here/tests/dialogs/screenshots.sh" "$build"
