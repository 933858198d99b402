#!/bin/sh
# A long run of the invoice service against its plain model: many seeds,
# many commands each, write failures injected. Build the tests first
# (build-test, as in scripts/test.sh).
#   sh scripts/szamla-modell.sh [seeds] [commands per seed] [first seed]
set -eu
cd "$(dirname "$0")/.."
SEEDS=${1:-20}
STEPS=${2:-5000}
FIRST=${3:-1}
BIN=build-test/tests/test_maintenance
[ -x "$BIN" ] || { echo "missing $BIN: build the tests first" >&2; exit 2; }
i=0
while [ "$i" -lt "$SEEDS" ]; do
    seed=$((FIRST + i))
    echo "seed $seed, $STEPS commands"
    SZAMLA_MODELL_MAG=$seed SZAMLA_MODELL_LEPESEK=$STEPS QT_QPA_PLATFORM=offscreen \
        "$BIN" --gtest_filter='SzamlaModell.*' --gtest_brief=1 >/dev/null 2>"/tmp/szamla-modell-$seed.log" || {
        echo "seed $seed FAILED; rerun with: SZAMLA_MODELL_MAG=$seed SZAMLA_MODELL_LEPESEK=$STEPS $BIN --gtest_filter='SzamlaModell.*'" >&2
        exit 1
    }
    i=$((i + 1))
done
echo "all $SEEDS seeds passed"
