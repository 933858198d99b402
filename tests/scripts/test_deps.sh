#!/bin/sh
# scripts/deps.sh when another package manager holds the dpkg lock: apt-get
# is told to wait for the lock, and when it still fails the script names
# the program that holds it. apt-get and dpkg-query are stand-ins.
set -u
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'kill $holder 2>/dev/null; rm -rf "$work"' EXIT
mkdir "$work/bin"
cat > "$work/bin/dpkg-query" <<'X'
#!/bin/sh
exit 1
X
cat > "$work/bin/apt-get" <<X
#!/bin/sh
echo "\$@" >> "$work/apt-args"
echo "E: Could not get lock $work/lock-frontend" >&2
exit 100
X
chmod +x "$work/bin/"*
touch "$work/lock-frontend"
# The other package manager: a process that keeps the lock file open.
sh -c 'exec 3<"$1"; exec sleep 60' holder "$work/lock-frontend" &
holder=$!
sleep 0.3
out=$(PATH="$work/bin:$PATH" DEPS_LOCK_WAIT=1 DEPS_LOCKS="$work/lock-frontend" sh "$root/scripts/deps.sh" 2>&1)
rc=$?
fail=0
[ "$rc" -ne 0 ] || { echo "deps.sh reported success"; fail=1; }
grep -q -- "DPkg::Lock::Timeout=1" "$work/apt-args" || { echo "apt-get not told to wait: $(cat "$work/apt-args")"; fail=1; }
echo "$out" | grep -q "still held by another program" || { echo "no explanation: $out"; fail=1; }
echo "$out" | grep -q "$holder: sleep 60" || { echo "holder not named: $out"; fail=1; }
exit $fail
