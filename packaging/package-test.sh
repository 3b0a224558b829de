#!/bin/sh
# SPDX-License-Identifier: MIT
# Builds the Debian package, checks its contents and dependencies, validates its desktop entries,
# unpacks it into a temporary folder and runs the programs from there.
#   packaging/package-test.sh BUILD_DIR PACKAGE_FILE_NAME
set -eu
build=${1:?build folder}
name=${2:?package file name}
work=$(mktemp -d)
gleaner_pid=
cleanup() {
    [ -n "$gleaner_pid" ] && kill "$gleaner_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_RUNTIME_DIR="$work/run" LANGUAGE= LC_ALL=C.UTF-8
mkdir -p "$HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
fail() { echo "FAIL: $*" >&2; exit 1; }

deb="$build/package/$name"
rm -f "$deb"
(cd "$build" && cpack -G DEB >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack failed"; }
[ -f "$deb" ] || fail "cpack did not write $deb"

dpkg-deb --contents "$deb" >"$work/contents"
cat "$work/contents"
for f in ./usr/bin/wordmill-cli ./usr/bin/Wordmill ./usr/bin/Gleaner ./usr/bin/Ferrule ./usr/bin/Sifter \
         ./usr/share/wordmill/locale/de/LC_MESSAGES/default.mo ./usr/share/wordmill/help/tools.html \
         ./usr/share/wordmill/help/de/tools.html \
         ./usr/share/wordmill/Lang/languages.en ./usr/share/wordmill/manual.pdf \
         ./usr/share/applications/wordmill.desktop ./usr/share/applications/wordmill-gleaner.desktop \
         ./usr/share/applications/wordmill-ferrule.desktop ./usr/share/applications/wordmill-sifter.desktop \
         ./usr/share/icons/hicolor/scalable/apps/wordmill.svg ./usr/share/doc/wordmill/copyright; do
    grep -q " $f\$" "$work/contents" || fail "$f missing from the package"
done

depends=$(dpkg-deb --field "$deb" Depends)
echo "Depends: $depends"
for d in gettext qt6-translations-l10n libqt6core6 libqt6widgets6 libqt6gui6; do
    echo "$depends" | grep -Eq "(^|, )$d( |,|\$)" || fail "the package does not depend on $d"
done

dpkg-deb -x "$deb" "$work/root"
desktop-file-validate "$work/root/usr/share/applications/"*.desktop || fail "a desktop entry is not valid"
grep -l "^MimeType=.*text/x-gettext-translation;" "$work/root/usr/share/applications/"*.desktop >"$work/po-openers"
for entry in wordmill-gleaner wordmill-ferrule; do
    grep -q "/$entry.desktop\$" "$work/po-openers" || fail "$entry does not open PO files"
done

version=$("$work/root/usr/bin/wordmill-cli" --version)
echo "$version"
[ "$version" = "wordmill-cli $(dpkg-deb --field "$deb" Version)" ] || fail "unexpected version line: $version"

# Gleaner must come up from the unpacked tree (libraries, platform plugin, data) and stay up until it is
# closed: a program that cannot load or set up its window ends at once.
QT_QPA_PLATFORM=offscreen "$work/root/usr/bin/Gleaner" >"$work/gleaner.log" 2>&1 &
gleaner_pid=$!
for _ in 1 2 3 4 5 6; do
    sleep 0.5
    kill -0 "$gleaner_pid" 2>/dev/null || { cat "$work/gleaner.log"; fail "Gleaner ended on its own"; }
done
kill -TERM "$gleaner_pid"
status=0
wait "$gleaner_pid" || status=$?
gleaner_pid=
[ $status -eq 143 ] || { cat "$work/gleaner.log"; fail "Gleaner ended with status $status instead of being closed"; }
cat "$work/gleaner.log"
echo "PASS"
