#!/bin/sh
# Smoke run of the program itself, as it ships: lays out its folder afresh
# in a temporary folder, starts dist/szamla there offscreen on its shipped
# data, waits for the line it prints once the main window stands
# (SZAMLA_INDULAS_JELZES), and ends it with SIGTERM, which the program
# answers through its exit menu entry (the about box it shows is closed the
# same way). Fails on a start that takes longer than SMOKE_LIMIT seconds
# (30), a non-zero exit, a crash, or any Qt warning on its error output. The
# start is repeated SMOKE_RUNS times (5); a start that hangs is reported
# with where it waits (kernel wait channel and stack of each thread, and a
# gdb backtrace when gdb is there), then killed. Then once more with another
# program (the sqlite3 shell) holding the database by BEGIN EXCLUSIVE when
# SIGTERM comes: the program must stay up and say so ("szamla: bezaras var"
# on its output), try again at a second SIGTERM, and end by itself with
# status 0 once the lock goes.
# Usage: sh scripts/smoke.sh [BUILD_DIR]   (default build-test, built already)
set -u
cd "$(dirname "$0")/.."
BUILD=${1:-build-test}
RUNS=${SMOKE_RUNS:-5}
LIMIT=${SMOKE_LIMIT:-30}
# What the offscreen platform and a machine without a session say; not the
# program's.
NOISE='This plugin does not support|XDG_RUNTIME_DIR not set|QStandardPaths: runtime directory'

cmake --build "$BUILD" --target szamla szamla_mkdb >/dev/null || { echo "smoke: build failed" >&2; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/szamla-smoke.XXXXXX")
pid=
holder=
locker=
# True while a process works in the folder (the day's backup that each
# exit starts runs on after the program).
busy_in_work() {
  for c in /proc/[0-9]*/cwd; do
    case "$(readlink "$c" 2>/dev/null)" in "$work"*) return 0 ;; esac
  done
  return 1
}
cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
  [ -n "$holder" ] && kill "$holder" 2>/dev/null
  [ -n "$locker" ] && kill "$locker" 2>/dev/null
  n=0
  while busy_in_work && [ "$n" -lt 300 ]; do
    sleep 0.1
    n=$((n + 1))
  done
  rm -rf "$work"
}
trap cleanup EXIT INT TERM
if ! cmake -DDIST="$work/dist" -DASSETS="$PWD/assets" -DBINARY="$PWD/$BUILD/app/szamla" \
    -DMKDB="$PWD/$BUILD/app/szamla_mkdb" -P scripts/layout_dist.cmake >"$work/layout.log" 2>&1; then
  cat "$work/layout.log" >&2
  echo "smoke: the program folder could not be laid out" >&2
  exit 1
fi

ms() { echo $(($(date +%s%N) / 1000000)); }

# Where a process that does not get on waits.
where_it_waits() {
  p=$1
  echo "--- process $p: $(tr '\0' ' ' < "/proc/$p/cmdline" 2>/dev/null)"
  grep -E '^(State|Threads):' "/proc/$p/status" 2>/dev/null
  for t in /proc/"$p"/task/*; do
    [ -d "$t" ] || continue
    echo "thread ${t##*/} ($(cat "$t/comm" 2>/dev/null)): wchan $(cat "$t/wchan" 2>/dev/null)"
    cat "$t/stack" 2>/dev/null | sed 's/^/    /'
  done
  if command -v gdb >/dev/null 2>&1; then
    timeout 60 gdb -batch -nx -p "$p" -ex 'set pagination off' -ex 'thread apply all bt 30' 2>&1 \
      | grep -vE '^\[New LWP|^\[Thread debugging|^Using host libthread_db' | sed 's/^/    /'
  fi
}

failed=0
i=1
while [ "$i" -le "$RUNS" ]; do
  out="$work/out.$i"
  err="$work/err.$i"
  t0=$(ms)
  (cd "$work/dist" && SZAMLA_INDULAS_JELZES=1 QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 exec ./szamla >"$out" 2>"$err") &
  pid=$!
  shown=0
  while :; do
    if grep -q '^szamla: fomenu lathato$' "$out" 2>/dev/null; then
      shown=1
      break
    fi
    kill -0 "$pid" 2>/dev/null || break
    [ $(($(ms) - t0)) -ge $((LIMIT * 1000)) ] && break
    sleep 0.05
  done
  took=$(($(ms) - t0))
  if [ "$shown" -ne 1 ]; then
    if kill -0 "$pid" 2>/dev/null; then
      echo "smoke: start $i: no main window after ${LIMIT} s; where it waits:" >&2
      where_it_waits "$pid" >&2
      kill -KILL "$pid" 2>/dev/null
      wait "$pid" 2>/dev/null
    else
      wait "$pid"
      echo "smoke: start $i: the program ended with $? before its main window showed" >&2
    fi
    pid=
    sed 's/^/    stderr: /' "$err" >&2
    failed=1
    i=$((i + 1))
    continue
  fi
  # Ended through its exit menu entry.
  kill -TERM "$pid"
  t1=$(ms)
  while kill -0 "$pid" 2>/dev/null && [ $(($(ms) - t1)) -lt $((LIMIT * 1000)) ]; do
    sleep 0.05
  done
  if kill -0 "$pid" 2>/dev/null; then
    echo "smoke: start $i: still running ${LIMIT} s after SIGTERM; where it waits:" >&2
    where_it_waits "$pid" >&2
    kill -KILL "$pid" 2>/dev/null
    failed=1
  fi
  wait "$pid"
  rc=$?
  pid=
  if [ "$rc" -ne 0 ]; then
    if [ "$rc" -gt 128 ]; then
      echo "smoke: start $i: the program died of signal $((rc - 128))" >&2
    else
      echo "smoke: start $i: the program ended with exit status $rc" >&2
    fi
    failed=1
  fi
  if grep -vE "$NOISE" "$err" | grep -q .; then
    echo "smoke: start $i: the program said on its error output:" >&2
    grep -vE "$NOISE" "$err" | sed 's/^/    /' >&2
    failed=1
  fi
  echo "smoke: start $i: main window after ${took} ms, exit status $rc"
  i=$((i + 1))
done

# Waits until the file holds at least n lines matching the pattern, while
# the process runs (or, with no process given, at all); false after LIMIT.
wait_for_lines() {
  file=$1 pattern=$2 n=$3 p=${4:-}
  t=$(ms)
  while [ "$(grep -c -- "$pattern" "$file" 2>/dev/null)" -lt "$n" ]; do
    [ -n "$p" ] && ! kill -0 "$p" 2>/dev/null && return 1
    [ $(($(ms) - t)) -ge $((LIMIT * 1000)) ] && return 1
    sleep 0.05
  done
  return 0
}

# Says what went wrong with what the program wrote and how it stands.
lock_fail() {
  echo "smoke: lock: $1" >&2
  sed 's/^/    out: /' "$out" >&2
  grep -vE "$NOISE" "$err" | sed 's/^/    err: /' >&2
  if kill -0 "$pid" 2>/dev/null; then
    echo "    (still running)" >&2
  else
    wait "$pid"
    echo "    (ended with status $?)" >&2
    pid=
  fi
}
# What the program logs of a statement another program's lock refused.
LOCKLOG='^Az adatbázist \(|^database is locked$|^(SELECT|INSERT|UPDATE|DELETE|BEGIN|PRAGMA) '
lock_run() {
  out="$work/out.lock"
  err="$work/err.lock"
  (cd "$work/dist" && SZAMLA_INDULAS_JELZES=1 QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 exec ./szamla >"$out" 2>"$err") &
  pid=$!
  if ! wait_for_lines "$out" '^szamla: fomenu lathato$' 1 "$pid"; then
    echo "smoke: lock: no main window" >&2
    return 1
  fi
  mkfifo "$work/lock.in"
  # The fifo stays open while the holder sleeps; the shell keeps the lock
  # until it reads its end.
  sleep 3600 >"$work/lock.in" &
  holder=$!
  sqlite3 "$work/dist/szamla_fp_5_0_0_2018_utf8.db" <"$work/lock.in" >"$work/lock.out" 2>&1 &
  locker=$!
  printf '.timeout 20000\n.bail on\nBEGIN EXCLUSIVE;\nSELECT %s;\n' "'zarva'" >"$work/lock.in"
  if ! wait_for_lines "$work/lock.out" '^zarva$' 1 "$locker"; then
    echo "smoke: lock: the sqlite3 shell took no lock:" >&2
    sed 's/^/    /' "$work/lock.out" >&2
    return 1
  fi
  kill -TERM "$pid"
  if ! wait_for_lines "$out" '^szamla: bezaras var$' 1 "$pid"; then
    lock_fail "the program did not wait for the lock after SIGTERM"
    return 1
  fi
  kill -TERM "$pid"
  if ! wait_for_lines "$out" '^szamla: bezaras var$' 2 "$pid"; then
    lock_fail "a second SIGTERM was not tried again"
    return 1
  fi
  printf 'ROLLBACK;\n' >"$work/lock.in"
  kill "$holder"
  holder=
  wait "$locker"
  locker=
  t1=$(ms)
  while kill -0 "$pid" 2>/dev/null && [ $(($(ms) - t1)) -lt $((LIMIT * 1000)) ]; do
    sleep 0.05
  done
  if kill -0 "$pid" 2>/dev/null; then
    echo "smoke: lock: still running ${LIMIT} s after the lock went; where it waits:" >&2
    where_it_waits "$pid" >&2
    return 1
  fi
  wait "$pid"
  rc=$?
  pid=
  if [ "$rc" -ne 0 ]; then
    echo "smoke: lock: the program ended with status $rc" >&2
    return 1
  fi
  if grep -vE "$NOISE" "$err" | grep -vE "$LOCKLOG" | grep -q .; then
    echo "smoke: lock: the program said on its error output:" >&2
    grep -vE "$NOISE" "$err" | grep -vE "$LOCKLOG" | sed 's/^/    /' >&2
    return 1
  fi
  echo "smoke: lock: stayed up under the lock, tried again, ended with status 0 once it went"
}
if ! lock_run; then
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null
  pid=
  failed=1
fi

[ "$failed" -eq 0 ] && echo "smoke: $RUNS starts passed"
exit "$failed"
