#!/bin/sh
# Builds the benchmarks in Release and runs each one. Every benchmark prints
# its figures beside plain SQLite and ends with "targets: met" or
# "targets: missed ..."; the script fails when one missed.
set -e
cd "$(dirname "$0")/.."
cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DBUILD_BENCH=ON >/dev/null
cmake --build build-bench -j "${JOBS:-4}" --target bench_masterdata bench_dataset bench_invoicing \
  bench_listak bench_navexport bench_idoszak bench_report bench_slices bench_konverzio
status=0
for b in bench_masterdata bench_dataset bench_invoicing bench_listak bench_navexport bench_idoszak bench_report bench_slices bench_konverzio; do
  echo "== $b"
  QT_QPA_PLATFORM=offscreen "build-bench/bench/$b" || status=1
done
exit $status
