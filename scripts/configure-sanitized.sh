#!/bin/sh
# SPDX-License-Identifier: MIT
# Configures build-fuzz/: the suite instrumented with AddressSanitizer and UndefinedBehaviorSanitizer
# (clang), holding the libFuzzer targets too. Shared by quickstart.sh test and fuzz.sh, so both build
# the same tree. Line tables are all a sanitizer report needs and -O1 keeps its stack traces whole;
# both make this build a good deal quicker than full debug information at -O2.
set -eu
cd "$(dirname "$0")/.."
CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -G Ninja -DWM_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only -DNDEBUG" \
    "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -gline-tables-only -DNDEBUG"
