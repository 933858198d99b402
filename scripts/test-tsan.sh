#!/bin/sh
# Builds the tests of the audit export and of the platform (its ordered batch
# pipeline and the read transaction the export's workers share) under
# ThreadSanitizer, in a folder of its own (build-tsan), and runs those that
# involve threads. Any data race fails the run.
set -e
cd "$(dirname "$0")/.."
sh scripts/deps.sh
SAN="-fsanitize=thread -fno-omit-frame-pointer"
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DBUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$SAN" -DCMAKE_C_FLAGS="$SAN" \
  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=thread" >/dev/null
cmake --build build-tsan -j "${JOBS:-$(nproc)}" --target test_platform test_taxexport
export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
build-tsan/tests/test_platform --gtest_filter='BatchPipeline.*:ReadTransaction*'
build-tsan/tests/test_taxexport --gtest_filter='NavExport*'
