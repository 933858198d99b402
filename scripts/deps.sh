#!/bin/sh
# Installs the Debian 12 packages that building, running and testing the
# program need, when any of them is missing.
set -e
PACKAGES="build-essential cmake pkg-config qt6-base-dev libsqlite3-dev sqlite3 \
libgtest-dev googletest fonts-dejavu-core fonts-liberation2 poppler-utils python3 python3-dbfread \
libxml2-utils libxml2-dev"
missing=""
for p in $PACKAGES; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing="$missing $p"
  fi
done
if [ -n "$missing" ]; then
  echo "Installing:$missing"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update
  apt-get install -y --no-install-recommends $missing
fi
