#!/bin/sh
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer) in build-fuzz/ and runs each for SECONDS
# (default 300), starting from the seeds in fuzz/corpus/<target>/.
# Usage: sh fuzz/run.sh [SECONDS] [target...]   targets: dbf template expr formats pages
# A finding stops that target and leaves crash-* / timeout-* files in
# build-fuzz/findings/<target>/; the script then ends with status 1.
set -e
cd "$(dirname "$0")/.."
SECONDS_EACH=${1:-300}
[ $# -gt 0 ] && shift
TARGETS=${*:-"dbf template expr formats pages"}
BUILD=${FUZZ_BUILD:-build-fuzz}
CC=clang CXX=clang++ cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSZAMLA_FUZZ=ON \
  -DBUILD_TESTING=OFF -DBUILD_BENCH=OFF >/dev/null
for t in $TARGETS; do
  cmake --build "$BUILD" -j "${FUZZ_JOBS:-4}" --target "fuzz_$t" >/dev/null
done
status=0
for t in $TARGETS; do
  work="$BUILD/corpus/$t"
  findings="$BUILD/findings/$t"
  mkdir -p "$work" "$findings"
  echo "fuzz_$t: ${SECONDS_EACH} s"
  if ! ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 QT_QPA_PLATFORM=offscreen \
      "$BUILD/fuzz/fuzz_$t" -max_total_time="$SECONDS_EACH" -timeout=20 -rss_limit_mb=2048 -max_len=65536 \
      -artifact_prefix="$findings/" -print_final_stats=1 "$work" "fuzz/corpus/$t" > "$BUILD/fuzz_$t.log" 2>&1; then
    echo "fuzz_$t: FINDING, see $BUILD/fuzz_$t.log and $findings/"
    status=1
  fi
  grep -E "^stat::number_of_executed_units|^stat::peak_rss_mb" "$BUILD/fuzz_$t.log" || true
done
exit $status
