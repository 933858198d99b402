#!/bin/sh
# Builds the program and runs every test, headless, then the program itself:
# its smoke run (scripts/smoke.sh) lays out its folder afresh, starts it and
# ends it through its exit menu entry.
set -e
cd "$(dirname "$0")/.."
sh scripts/deps.sh
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DBUILD_BENCH=ON \
  -DSZAMLA_WERROR="${SZAMLA_WERROR:-OFF}"
cmake --build build-test -j "$(nproc)"
(cd build-test && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)")
sh scripts/smoke.sh build-test
