#!/bin/sh
# Installs the Debian 12 packages that building, running and testing the
# program need, when any of them is missing: as root directly, as another
# user through sudo (which asks for the user's password).
set -e
PACKAGES="build-essential cmake pkg-config qt6-base-dev libsqlite3-dev sqlite3 xz-utils \
libgtest-dev googletest fonts-dejavu-core fonts-liberation2 poppler-utils python3 python3-dbfread libdbd-xbase-perl \
libxml2-utils libxml2-dev qt6-translations-l10n"
# How long to wait for another package manager (automatic updates, a
# software centre) to let go of the package database, in seconds.
LOCK_WAIT=${DEPS_LOCK_WAIT:-600}
LOCKS=${DEPS_LOCKS:-"/var/lib/dpkg/lock /var/lib/dpkg/lock-frontend /var/lib/apt/lists/lock /var/cache/apt/archives/lock"}

# Names the processes that have one of the package manager's locks open.
lock_holders() {
  expr=""
  for l in $LOCKS; do
    expr="$expr${expr:+ -o} -lname $l"
  done
  # shellcheck disable=SC2086
  for pid in $(find /proc/[0-9]*/fd -maxdepth 1 \( $expr \) 2>/dev/null | cut -d/ -f3 | sort -u); do
    [ "$pid" = "$$" ] && continue
    echo "  $pid: $(tr '\0' ' ' < "/proc/$pid/cmdline" 2>/dev/null)"
  done
}

# apt-get, waiting for the locks while another program holds them.
apt_run() {
  waited=0
  holders=$(lock_holders)
  while [ -n "$holders" ] && [ "$waited" -lt "$LOCK_WAIT" ]; do
    [ "$waited" -eq 0 ] && { echo "Waiting up to ${LOCK_WAIT} s for the package manager, held by:"; echo "$holders"; }
    sleep 1
    waited=$((waited + 1))
    holders=$(lock_holders)
  done
  # shellcheck disable=SC2086
  if ! $AS_ROOT apt-get -o DPkg::Lock::Timeout="$LOCK_WAIT" "$@"; then
    holders=$(lock_holders)
    if [ -n "$holders" ]; then
      echo "The package manager is still held by another program after waiting ${LOCK_WAIT} s:" >&2
      echo "$holders" >&2
      echo "Wait until it has finished (or close it), then run this command again." >&2
    fi
    exit 1
  fi
}

missing=""
for p in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
if [ -n "$missing" ]; then
  echo "Installing:$missing"
  # sudo passes no environment on: the setting goes as env's argument.
  AS_ROOT="env DEBIAN_FRONTEND=noninteractive"
  if [ "$(id -u)" != 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "These packages are missing and only root can install them:$missing" >&2
      echo "Install them as root (apt-get install$missing), or install sudo, then run this again." >&2
      exit 1
    fi
    AS_ROOT="sudo $AS_ROOT"
  fi
  apt_run update
  apt_run install -y --no-install-recommends $missing
fi
