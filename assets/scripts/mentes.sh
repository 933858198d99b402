#!/bin/sh
# Backup, restore and restart of the invoicing program's data. The program
# runs it from its own folder, without a shell of its own around it:
#
#   sh ./mentes.sh NAME backup > hiba.txt      makes mentes/backup-NAME.tar.xz
#   sh ./mentes.sh ARCHIVE restore > hiba.txt  puts the database of ARCHIVE in place
#   sh ./mentes.sh restart > hiba.txt          starts the program anew once it has ended
#
# ">" and "hiba.txt" arrive as two plain arguments; the script sends its own
# messages into that file. It ends with 0 only when the work was done.
#
# The copy is taken with SQLite's online backup, so it is consistent while
# the program holds the database open. An archive is written under a
# temporary name and renamed when whole; a restore checks the database it
# unpacks and swaps it in with one rename, so a failure leaves the current
# data as it was.

DB=szamla_fp_5_0_0_2018_utf8.db
DIR=mentes
PROGRAM=szamla

if [ "$1" = restart ]; then
    cmd=restart
    shift
else
    arg=$1
    cmd=$2
    if [ $# -ge 2 ]; then shift 2; else shift $#; fi
fi
if [ "$1" = ">" ] && [ -n "$2" ]; then
    exec >"$2" 2>&1
fi

hiba() {
    echo "mentes.sh: $*" >&2
    exit 1
}

tmp=
takarit() {
    if [ -n "$tmp" ]; then rm -rf "$tmp"; fi
}
trap takarit EXIT
trap 'exit 1' INT TERM HUP

szukseges() {
    for p in "$@"; do
        command -v "$p" >/dev/null 2>&1 || hiba "hiányzik a(z) $p program (telepítése: scripts/deps.sh)"
    done
}

# Prints nothing and succeeds when the database file is a sound database of
# this program.
ellenoriz() {
    ep=$(sqlite3 -readonly "$1" "PRAGMA integrity_check;" 2>&1) || hiba "$2: az adatbázis nem olvasható ($ep)"
    [ "$ep" = ok ] || hiba "$2: az adatbázis sérült ($ep)"
    t=$(sqlite3 -readonly "$1" "SELECT count(*) FROM sqlite_master WHERE type='table' AND name='system';" 2>&1)
    [ "$t" = 1 ] || hiba "$2: az adatbázis nem a számlázó programé"
}

mentes() {
    nev=$1
    [ -n "$nev" ] || hiba "nincs megadva a mentés neve"
    case $nev in */*) hiba "a mentés nevében nem lehet / jel: $nev" ;; esac
    [ -f "$DB" ] || hiba "nem található az adatbázis: $(pwd)/$DB"
    szukseges sqlite3 tar xz
    mkdir -p "$DIR" || hiba "nem hozható létre a $DIR mappa"
    tmp=$(mktemp -d "$DIR/.mentes.XXXXXX") || hiba "nem hozható létre ideiglenes mappa a $DIR mappában"
    # The online backup waits up to 30 s for a writer to finish.
    sqlite3 "$DB" ".timeout 30000" ".backup '$tmp/$DB'" || hiba "az adatbázis nem másolható"
    ellenoriz "$tmp/$DB" "a másolat"
    tar -cJf "$tmp/mentes.tar.xz" -C "$tmp" "$DB" || hiba "az archívum nem írható"
    tar -tJf "$tmp/mentes.tar.xz" >/dev/null || hiba "az archívum nem olvasható vissza"
    mv -f "$tmp/mentes.tar.xz" "$DIR/backup-$nev.tar.xz" || hiba "az archívum nem nevezhető át"
    echo "Mentés kész: $DIR/backup-$nev.tar.xz"
}

visszatoltes() {
    archivum=$1
    [ -n "$archivum" ] || hiba "nincs megadva a mentés fájl"
    [ -f "$archivum" ] || hiba "nem található: $archivum"
    [ -s "$archivum" ] || hiba "üres: $archivum"
    szukseges sqlite3 tar xz
    # Unpacked beside the database, so that the swap is one rename.
    tmp=$(mktemp -d "./.visszatoltes.XXXXXX") || hiba "nem hozható létre ideiglenes mappa"
    tar -xJf "$archivum" -C "$tmp" "$DB" || hiba "nem bontható ki, vagy nincs benne $DB: $archivum"
    ellenoriz "$tmp/$DB" "$archivum"
    mv -f "$tmp/$DB" "$DB" || hiba "az adatbázis nem cserélhető le"
    # A journal left by the replaced file must not be played onto the new one.
    rm -f "$DB-journal" "$DB-wal" "$DB-shm"
    echo "Betöltve: $archivum"
}

# True while a copy of the program started from this folder still runs.
fut_meg() {
    sajat=$(pwd -P)/$PROGRAM
    for p in /proc/[0-9]*; do
        exe=$(readlink "$p/exe" 2>/dev/null) || continue
        [ "$exe" = "$sajat" ] && return 0
    done
    return 1
}

ujrainditas() {
    [ -x "./$PROGRAM" ] || hiba "nem található a program: $(pwd)/$PROGRAM"
    # The program asks for the restart while it closes; wait (at most a
    # minute) until it has ended, since one folder is used by one copy.
    i=0
    while [ $i -lt 300 ] && fut_meg; do
        sleep 0.2
        i=$((i + 1))
    done
    nohup "./$PROGRAM" >/dev/null 2>&1 &
    echo "Újraindítva."
}

case $cmd in
backup) mentes "$arg" ;;
restore) visszatoltes "$arg" ;;
restart) ujrainditas ;;
*) hiba "ismeretlen parancs: $cmd (backup, restore vagy restart)" ;;
esac
exit 0
