#!/bin/sh
# Checks the layer rule: a library under src/ includes no header of a library
# above it (or beside it) and links none. The layers, lowest first:
#   platform <- store <- masterdata <- invoicing <- (reports, taxexport,
#   maintenance) <- shell
# Headers are included by name alone, so a header name must also be unique
# across src/. Known exceptions, one a line, sit in scripts/layer-exceptions.txt
# while they are being removed; an exception no longer needed is reported.
# The platform's tests (tests/platform, and the support files they include)
# include no header of the application either: they link the platform alone.
cd "$(dirname "$0")/.."
exec python3 - "$@" <<'PY'
import os, re, sys

RANK = {"platform": 0, "store": 1, "masterdata": 2, "invoicing": 3,
        "reports": 4, "taxexport": 4, "maintenance": 4, "shell": 5}

def may_use(lib, other):
    return other == lib or RANK[other] < RANK[lib]

problems, owner, seen = [], {}, set()
for lib in RANK:
    for root, _, files in os.walk(os.path.join("src", lib)):
        for f in files:
            if f.endswith(".h"):
                if f in owner:
                    problems.append(f"header name {f} is in both {owner[f][1]} and {os.path.join(root, f)}")
                owner[f] = (lib, os.path.join(root, f))

try:
    known = {l.strip() for l in open("scripts/layer-exceptions.txt", encoding="utf-8")
             if l.strip() and not l.startswith("#")}
except FileNotFoundError:
    known = set()

def check(key, text):
    seen.add(key)
    if key not in known:
        problems.append(text)

# Both include forms: a project header named in <...> still crosses layers.
inc = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)', re.M)
def includes(path):
    return [q or a for q, a in inc.findall(open(path, encoding="utf-8").read())]
for d in sorted(os.listdir("src")):
    if d not in RANK:
        if os.path.isdir(os.path.join("src", d)):
            problems.append(f"src/{d} is no known layer; add it to scripts/check-layers.sh")
        continue
    for root, _, files in os.walk(os.path.join("src", d)):
        for f in sorted(files):
            if not f.endswith((".h", ".cpp")):
                continue
            path = os.path.join(root, f)
            rel = os.path.relpath(path, "src")
            for h in includes(path):
                o = owner.get(os.path.basename(h))
                if o and not may_use(d, o[0]):
                    check(f"include {rel} {os.path.basename(h)}",
                          f"{path} includes {o[1]}: {o[0]} is not below {d}")

link = re.compile(r'\b(?:szamla_link|target_link_libraries)\s*\(([^)]*)\)', re.S)
cmakes = ["CMakeLists.txt"] + [os.path.join(r, "CMakeLists.txt")
                               for r, _, fs in os.walk("src") if "CMakeLists.txt" in fs]
for c in sorted(cmakes):
    text = re.sub(r"#[^\n]*", "", open(c, encoding="utf-8").read())
    for args in link.findall(text):
        words = args.split()
        if not words or words[0] not in RANK:
            continue
        lib = words[0]
        for w in words[1:]:
            if w in RANK and not may_use(lib, w):
                check(f"link {lib} {w}", f"{c}: {lib} links {w}, which is not below it")

# The platform's tests and the support headers they reach. fixture.h is the
# application's fixture: its code needs the program's schema.
support = {f: os.path.join("tests/support", f) for f in os.listdir("tests/support") if f.endswith(".h")}
def platform_test(path, shown, chain):
    for h in includes(path):
        name = os.path.basename(h)
        o = owner.get(name)
        if name == "fixture.h" or (o and o[0] != "platform"):
            problems.append(f"{chain or path} includes {name}: a platform test includes only the platform")
        elif name in support and name not in shown:
            shown.add(name)
            platform_test(support[name], shown, f"{chain or path} -> {support[name]}")
for f in sorted(os.listdir("tests/platform")):
    if f.endswith((".cpp", ".h")):
        platform_test(os.path.join("tests/platform", f), set(), "")

for k in sorted(known - seen):
    print(f"check-layers: exception no longer needed, remove it from scripts/layer-exceptions.txt: {k}")
if known & seen:
    print(f"check-layers: {len(known & seen)} known exceptions remain")
for p in problems:
    print(f"check-layers: {p}")
sys.exit(1 if problems else 0)
PY
