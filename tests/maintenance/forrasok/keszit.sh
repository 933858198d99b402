#!/bin/sh
# Makes the legacy import fixtures of this folder again and shows what an
# independent reader makes of them:
#   egysoros/, egysoros_ures/     single-line edition, dBase IV (Perl's XBase)
#   szamla200/, szamla200_ures/   2.0.0 edition, level 7 (szamla200.py)
#   hibas/, szelso/               damaged files and edge values made from
#                                 those (hibas.py)
# Needs libdbd-xbase-perl and python3-dbfread (scripts/deps.sh installs them).
set -e
cd "$(dirname "$0")"
for d in egysoros egysoros_ures szamla200 szamla200_ures hibas szelso; do rm -rf "$d"; done
perl egysoros.pl egysoros
perl egysoros.pl egysoros_ures ures
# XBase adds ".dbf" to a name that has another case of it.
for d in egysoros egysoros_ures; do mv "$d/HANG.DBF.dbf" "$d/HANG.DBF"; done
/usr/bin/python3 szamla200.py szamla200
/usr/bin/python3 szamla200.py szamla200_ures ures
/usr/bin/python3 hibas.py
# dbfread reads dBase IV (not level 7): the single-line files as it sees them.
/usr/bin/python3 - <<'PY'
import glob, dbfread
for f in sorted(glob.glob('egysoros/*')):
    if f.lower().endswith('.dbf'):
        t = dbfread.DBF(f, encoding='cp852', char_decode_errors='strict')
        print(f, hex(t.header.dbversion), len(t), 'rows', len(t.deleted), 'deleted')
# The damaged dBase IV files: what dbfread makes of each (it ignores the
# header's count and reads up to the end-of-file mark).
for f in sorted(glob.glob('hibas/*/*')):
    if f.split('/')[1].startswith('fp_'):
        continue
    try:
        rows = list(dbfread.DBF(f, encoding='cp852', char_decode_errors='strict'))
        print(f, 'read:', len(rows), 'rows')
    except ValueError as e:
        print(f, 'refused:', e)
PY
