#!/bin/sh
# scripts/deps.sh with stand-ins for apt-get, dpkg-query, sudo and id:
# - another package manager holds the dpkg lock: apt-get is told to wait for
#   the lock, and when it still fails the script names the program that
#   holds it;
# - a user other than root: apt-get runs through sudo, with the setting
#   that keeps it from asking questions;
# - a user other than root on a machine without sudo: the script says which
#   packages are missing and how to install them, and installs nothing.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
holder=
trap 'if [ -n "$holder" ]; then kill $holder 2>/dev/null; fi; rm -rf "$work"' EXIT
mkdir "$work/bin" "$work/nosudo"
cat > "$work/bin/dpkg-query" <<'E'
#!/bin/sh
exit 1
E
cat > "$work/bin/apt-get" <<E
#!/bin/sh
echo "\$@" >> "$work/apt-args"
echo "DEBIAN_FRONTEND=\${DEBIAN_FRONTEND:-}" >> "$work/apt-env"
if [ -f "$work/locked" ]; then
  echo "E: Could not get lock $work/lock-frontend" >&2
  exit 100
fi
exit 0
E
cat > "$work/bin/sudo" <<E
#!/bin/sh
echo "\$@" >> "$work/sudo-args"
exec env -i PATH="\$PATH" "\$@"
E
cat > "$work/bin/id" <<'E'
#!/bin/sh
[ "$1" = -u ] && { echo "${ID_U:-0}"; exit 0; }
exec /usr/bin/id "$@"
E
chmod +x "$work/bin/"*
# A PATH with the stand-ins but without sudo.
for t in dpkg-query apt-get id; do ln -s "$work/bin/$t" "$work/nosudo/$t"; done
fail=0

# 1. The lock held by another package manager.
touch "$work/lock-frontend" "$work/locked"
# The other package manager: a process that keeps the lock file open.
sh -c 'exec 3<"$1"; exec sleep 60' holder "$work/lock-frontend" &
holder=$!
# Wait until it has the file open.
i=0
while [ $i -lt 2000 ] && ! ls -l "/proc/$holder/fd" 2>/dev/null | grep -q "$work/lock-frontend"; do
  sleep 0.01
  i=$((i + 1))
done
out=$(PATH="$work/bin:$PATH" DEPS_LOCK_WAIT=1 DEPS_LOCKS="$work/lock-frontend" sh "$root/scripts/deps.sh" 2>&1)
rc=$?
[ "$rc" -ne 0 ] || { echo "deps.sh reported success"; fail=1; }
grep -q -- "DPkg::Lock::Timeout=1" "$work/apt-args" || { echo "apt-get not told to wait: $(cat "$work/apt-args")"; fail=1; }
echo "$out" | grep -q "still held by another program" || { echo "no explanation: $out"; fail=1; }
echo "$out" | grep -q "$holder: sleep 60" || { echo "holder not named: $out"; fail=1; }
kill $holder 2>/dev/null
holder=
rm -f "$work/locked" "$work/apt-args" "$work/apt-env"

# 2. A user with sudo.
out=$(PATH="$work/bin:$PATH" ID_U=1000 DEPS_LOCKS="$work/none" sh "$root/scripts/deps.sh" 2>&1)
rc=$?
[ "$rc" -eq 0 ] || { echo "deps.sh failed for a user with sudo ($rc): $out"; fail=1; }
grep -q "apt-get -o DPkg::Lock::Timeout=600 install -y --no-install-recommends .*qt6-base-dev" "$work/sudo-args" ||
  { echo "install not run through sudo: $(cat "$work/sudo-args" 2>/dev/null)"; fail=1; }
grep -q "update" "$work/sudo-args" || { echo "update not run through sudo"; fail=1; }
[ "$(sort -u "$work/apt-env")" = "DEBIAN_FRONTEND=noninteractive" ] ||
  { echo "apt-get may ask questions: $(cat "$work/apt-env")"; fail=1; }
rm -f "$work/apt-args" "$work/apt-env"

# 3. A user without sudo.
out=$(PATH="$work/nosudo:/usr/bin:/bin" ID_U=1000 DEPS_LOCKS="$work/none" sh "$root/scripts/deps.sh" 2>&1)
rc=$?
[ "$rc" -ne 0 ] || { echo "deps.sh reported success without sudo"; fail=1; }
[ ! -f "$work/apt-args" ] || { echo "apt-get ran without root: $(cat "$work/apt-args")"; fail=1; }
echo "$out" | grep -q "only root can install them: .*qt6-base-dev" || { echo "missing packages not named: $out"; fail=1; }
echo "$out" | grep -q "Install them as root (apt-get install .*qt6-base-dev" || { echo "no way out named: $out"; fail=1; }
exit $fail
