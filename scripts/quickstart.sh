#!/bin/sh
# One entry point for a fresh Debian 12 machine (root, or a user with sudo):
#   scripts/quickstart.sh demo   install what is missing, build, run the suite's main job on the sample project
#   scripts/quickstart.sh test   install what is missing, build, run every test and the fuzz targets
# FUZZ_SECONDS (default 60) sets how long each fuzz target runs; 0 skips fuzzing.
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
mode=${1:-demo}
jobs=$(nproc 2>/dev/null || echo 2)

packages="qt6-base-dev libxkbcommon-dev cmake ninja-build g++ libgtest-dev libbenchmark-dev libsimpleini-dev
  gettext fonts-dejavu-core xvfb xauth xdotool imagemagick poppler-utils clang-14 libclang-rt-14-dev time"

install_missing() {
    missing=""
    for p in $packages; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
    done
    [ -z "$missing" ] && return 0
    echo "Installing:$missing"
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo=sudo
    $sudo apt-get -o DPkg::Lock::Timeout=120 update
    # shellcheck disable=SC2086
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends -o DPkg::Lock::Timeout=120 $missing
}

build() {
    cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build build -j "$jobs"
}

run_fuzzers() {
    seconds=${FUZZ_SECONDS:-60}
    [ "$seconds" -eq 0 ] && return 0
    CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -G Ninja -DWM_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build build-fuzz -j "$jobs" --target fuzz_all
    for target in build-fuzz/bin/*_fuzz; do
        name=$(basename "$target" _fuzz)
        corpus="build-fuzz/corpus/$name"
        mkdir -p "$corpus"
        echo "== fuzzing $name for ${seconds}s"
        QT_QPA_PLATFORM=offscreen "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
            -print_final_stats=1 "$corpus" "fuzz/seeds/$name"
    done
}

case "$mode" in
demo)
    install_missing
    build
    out=$(mktemp -d)
    cp -r examples/sample-project "$out/"
    echo "== wordmill-cli extract on a copy of examples/sample-project ($out)"
    build/bin/wordmill-cli extract "$out/sample-project" --overwrite
    echo "== the template written:"
    cat "$out/sample-project/default.po"
    ;;
test)
    install_missing
    build
    ctest --test-dir build --output-on-failure -j "$jobs"
    run_fuzzers
    ;;
*)
    echo "usage: $0 demo|test" >&2
    exit 2
    ;;
esac
