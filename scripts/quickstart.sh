#!/bin/sh
# SPDX-License-Identifier: MIT
# One entry point for a fresh Debian 12 machine (root, or a user with sudo):
#   scripts/quickstart.sh demo   install what is missing, build, then extract, merge, deploy and check the
#                                translations of a copy of the sample project (scripts/demo-cycle.sh)
#   scripts/quickstart.sh test   install what is missing, build, run every test and the fuzz targets
# `test` also builds wordmill-cli alone without the windows (build-cli/), and the suite with AddressSanitizer and UndefinedBehaviorSanitizer (build-fuzz/), runs the
# tests there and every fuzz target for a fixed number of runs (FUZZ_RUNS); SANITIZED=0 skips that part.
set -eu

here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
mode=${1:-demo}
jobs=$(nproc 2>/dev/null || echo 2)

packages="qt6-base-dev libxkbcommon-dev cmake ninja-build g++ libgtest-dev libbenchmark-dev libsimpleini-dev
  gettext desktop-file-utils dpkg-dev file fonts-dejavu-core xvfb xauth xdotool imagemagick poppler-utils clang-14 libclang-rt-14-dev time fpc
  poedit qt6-translations-l10n"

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

# The same build instrumented with the sanitizers, which also holds the libFuzzer targets.
sanitized_build() {
    sh scripts/configure-sanitized.sh
    cmake --build build-fuzz -j "$jobs"
}

# Every fuzz target over its seeds, then a fixed number of runs from a fixed seed: the same commit
# gets the same verdict on every machine. Long random runs are scripts/fuzz.sh.
run_fuzzers() {
    for target in build-fuzz/bin/*_fuzz; do
        name=$(basename "$target" _fuzz)
        runs=$(fuzz_runs "$name")
        scratch=$(mktemp -d)
        echo "== fuzzing $name: its seeds, then $runs runs from seed 1"
        # Qt seeds its hashes at random; fixed, the same commit takes the same paths on every run.
        QT_HASH_SEED=0 QT_QPA_PLATFORM=offscreen "$target" -seed=1 -runs="$runs" -timeout=60 -rss_limit_mb=2048 \
            -print_final_stats=1 -artifact_prefix=build-fuzz/ "$scratch" "fuzz/seeds/$name"
        rm -rf "$scratch"
    done
}

# Runs per target, about half a minute each: the slower targets write real files or run whole scans.
fuzz_runs() {
    case "$1" in
    ini) runs=2000 ;;
    formscanner) runs=3000 ;;
    pascal) runs=6000 ;;
    filelist) runs=6000 ;;
    po_reader) runs=8000 ;;
    check) runs=30000 ;;
    embed) runs=5000 ;;
    *) runs=20000 ;;
    esac
    echo "${FUZZ_RUNS:-$runs}"
}

case "$mode" in
demo)
    install_missing
    build
    # The sample stays as it is in the repository: the cycle runs on a copy, kept for a look afterwards.
    project=$(mktemp -d)/sample-project
    cp -r examples/sample-project "$project"
    echo "==== The whole cycle on a copy of examples/sample-project: $project"
    sh scripts/demo-cycle.sh build/bin "$project"
    printf '\n==== 7. The program reads the deployed catalogues: bin/sample-viewer CODE\n'
    for code in de fr es; do
        echo "-- $code"
        "$project/bin/sample-viewer" "$code"
    done
    printf '\n==== 8. The deployed tree: %s/bin\n' "$project"
    (cd "$project" && find bin -printf '%M %6s  %p\n' | sort -k3)
    ;;
test)
    install_missing
    build
    ctest --test-dir build --output-on-failure -j "$jobs"
    # A build server may build only the command line, on Qt Core alone.
    echo "== the command-line program alone, without the windows (build-cli/)"
    cmake -S . -B build-cli -G Ninja -DWM_BUILD_GUI=OFF -DWM_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build build-cli -j "$jobs" --target wordmill-cli
    build-cli/bin/wordmill-cli --version
    if [ "${SANITIZED:-1}" != 0 ]; then
        sanitized_build
        echo "== the tests again, under AddressSanitizer and UndefinedBehaviorSanitizer"
        ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
            ctest --test-dir build-fuzz --output-on-failure -j "$jobs"
        run_fuzzers
    fi
    ;;
*)
    echo "usage: $0 demo|test" >&2
    exit 2
    ;;
esac
