#!/bin/sh
# Builds the program, lays out its folder dist/ and starts it there.
set -e
cd "$(dirname "$0")/.."
sh scripts/deps.sh
cmake -S . -B build-run -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DBUILD_BENCH=OFF
cmake --build build-run --target dist -j "$(nproc)"
cd dist
exec ./szamla
