#!/bin/sh
# SPDX-License-Identifier: MIT
# Screenshots of the reusable dialogs under Xvfb into docs/screenshots/ (needs xvfb, imagemagick).
#   tests/dialogs/screenshots.sh BUILD_DIR [NAME...]
set -eu
build=${1:?build folder}
shift
out=$(cd "$(dirname "$0")/../.." && pwd)/docs/screenshots
names=${*:-select listselect selectitems inputtext chartable edithist filelist shelldir showtext}
for name in $names; do
    xvfb-run -a -s "-screen 0 1280x1024x24" sh -c "
        QT_QPA_PLATFORM=xcb '$build/bin/dialogs_gallery' $name 4 &
        sleep 2.5
        import -window root /tmp/wm-shot-$name.png
        wait"
    convert "/tmp/wm-shot-$name.png" -trim +repage "$out/dialog-$name.png"
    rm -f "/tmp/wm-shot-$name.png"
    echo "$out/dialog-$name.png"
done
