#!/bin/sh
# Builds the program, lays out its folder dist/ and starts it there.
#
# Run it as the user who works with the program: packages that are missing
# are installed through sudo. Run as root (a fresh machine), it installs
# what is missing and then builds and starts the program as the owner of
# this folder, so that dist/ and the database in it stay that user's; only
# when root owns the folder too does the program run as root. Files that an
# earlier run as root left in build-run/ and dist/ are given back to the
# user who runs it (through sudo when that user is not root).
#
# --no-start builds and lays out the folder without starting the program
# (CI); SZAMLA_WERROR=ON makes warnings errors.
set -e
cd "$(dirname "$0")/.."
start=1
if [ "${1:-}" = --no-start ]; then
  start=0
fi
sh scripts/deps.sh

# The files of the build and program folders not owned by the user named.
not_owned() {
  for d in build-run dist; do
    [ -e "$d" ] && find "$d" ! -user "$1" -print -quit 2>/dev/null
  done | head -n 1
}

if [ "$(id -u)" = 0 ]; then
  owner=$(stat -c %U .)
  if [ "$owner" != root ]; then
    if [ -n "$(not_owned "$owner")" ]; then
      echo "Giving build-run/ and dist/ back to $owner."
      for d in build-run dist; do
        [ -e "$d" ] && chown -R "$owner:$(id -gn "$owner")" "$d"
      done
    fi
    echo "Building and starting the program as $owner, the owner of $(pwd)."
    exec runuser -u "$owner" -- sh scripts/run.sh "$@"
  fi
elif [ -n "$(not_owned "$(id -un)")" ]; then
  echo "build-run/ or dist/ holds files of an earlier run as root; giving them back to $(id -un) through sudo."
  for d in build-run dist; do
    [ -e "$d" ] && sudo chown -R "$(id -u):$(id -g)" "$d"
  done
fi

cmake -S . -B build-run -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DBUILD_BENCH=OFF \
  -DSZAMLA_WERROR="${SZAMLA_WERROR:-OFF}"
cmake --build build-run --target dist -j "$(nproc)"
[ "$start" = 1 ] || exit 0
cd dist
exec ./szamla
