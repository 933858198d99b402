#!/bin/sh
# Builds the whole test suite a second time under AddressSanitizer and
# UndefinedBehaviorSanitizer (folder build-asan) and runs every test there.
# Any error stops the run. Leak detection is off: Qt's plugins and fonts keep
# memory until the process ends and would drown real findings.
set -e
cd "$(dirname "$0")/.."
sh scripts/deps.sh
SAN="-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined"
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DBUILD_TESTING=ON -DBUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$SAN" -DCMAKE_C_FLAGS="$SAN" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined"
cmake --build build-asan -j "$(nproc)"
cd build-asan
ASAN_OPTIONS=halt_on_error=1:detect_leaks=0:abort_on_error=1 \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$(nproc)"
