#!/bin/sh
# Backup, restore and restart of the invoicing program's data. The program
# runs it from its own folder, without a shell of its own around it:
#
#   sh ./mentes.sh NAME backup > hiba.txt      makes mentes/backup-NAME.tar.xz
#   sh ./mentes.sh ARCHIVE restore > hiba.txt  puts the database of ARCHIVE in place
#   sh ./mentes.sh restart > hiba.txt          starts the program anew once it has ended
#
# ">" and "hiba.txt" arrive as two plain arguments. The script's messages go
# to its standard output, which the program reads, and a copy into that
# file; on a full disk the file may stay empty, the output still carries
# the reason. It ends with 0 only when the work was done.
#
# The copy is taken with SQLite's online backup, so it is consistent while
# the program holds the database open. An archive is written under a
# temporary name and renamed when whole; a restore takes only a regular
# file from the archive, checks the database it unpacks and swaps it in
# with one rename, so a failure leaves the current data as it was.
#
# Work folders (mentes/.mentes.* and ./.visszatoltes.*) are locked while a
# run uses them; one whose lock nobody holds was left by a run that was
# killed, and the next backup or restore removes it.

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
naplo=
if [ "$1" = ">" ] && [ -n "$2" ]; then
    naplo=$2
fi

hiba() {
    echo "mentes.sh: $*"
    exit 1
}

tmp=
takarit() {
    if [ -n "$tmp" ]; then rm -rf "$tmp"; fi
}

szukseges() {
    for p in "$@"; do
        command -v "$p" >/dev/null 2>&1 || hiba "hiányzik a(z) $p program (telepítése: scripts/deps.sh)"
    done
}

# A work folder of this run, locked for as long as the run lives (the lock
# goes with the last process that holds it, also after kill -9).
munkamappa() {
    tmp=$(mktemp -d "$1" 2>&1) || { ep=$tmp; tmp=; hiba "nem hozható létre ideiglenes mappa ($ep)"; }
    exec 9>"$tmp/.zar" || hiba "nem írható az ideiglenes mappa: $tmp"
    flock -n 9 || hiba "nem zárolható az ideiglenes mappa: $tmp"
}

# Removes the work folders that no running copy of the script holds. A
# folder without its lock file is taken as left over once it is older than
# a minute (the lock is made right after the folder).
regi_mappak() {
    for d in "$DIR"/.mentes.* ./.visszatoltes.*; do
        [ -d "$d" ] && [ ! -L "$d" ] || continue
        [ "$d" = "$tmp" ] && continue
        if [ -f "$d/.zar" ] && [ ! -L "$d/.zar" ]; then
            flock -n "$d/.zar" true 2>/dev/null || continue
        elif [ -z "$(find "$d" -maxdepth 0 -mmin +1 2>/dev/null)" ]; then
            continue
        fi
        rm -rf "$d" && echo "Régi ideiglenes mappa törölve: $d"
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
    szukseges sqlite3 tar xz flock
    ep=$(mkdir -p "$DIR" 2>&1) || hiba "nem hozható létre a $DIR mappa ($ep)"
    regi_mappak
    munkamappa "$DIR/.mentes.XXXXXX"
    # The online backup waits up to 30 s for a writer to finish.
    ep=$(sqlite3 "$DB" ".timeout 30000" ".backup '$tmp/$DB'" 2>&1) || hiba "az adatbázis nem másolható ($ep)"
    ellenoriz "$tmp/$DB" "a másolat"
    ep=$(tar -cJf "$tmp/mentes.tar.xz" -C "$tmp" "$DB" 2>&1) || hiba "az archívum nem írható ($ep)"
    ep=$(tar -tJf "$tmp/mentes.tar.xz" 2>&1 >/dev/null) || hiba "az archívum nem olvasható vissza ($ep)"
    ep=$(mv -f "$tmp/mentes.tar.xz" "$DIR/backup-$nev.tar.xz" 2>&1) || hiba "az archívum nem nevezhető át ($ep)"
    echo "Mentés kész: $DIR/backup-$nev.tar.xz"
}

# The permissions the restored database gets: those of the current one, or
# the usual ones of a new file; the owner may always read and write it.
jogok() {
    if [ -f "$DB" ] && [ ! -L "$DB" ]; then
        chmod --reference="$DB" "$1" || return 1
    else
        chmod "$(printf '%o' $((0666 & ~0$(umask))))" "$1" || return 1
    fi
    chmod u+rw "$1"
}

visszatoltes() {
    archivum=$1
    [ -n "$archivum" ] || hiba "nincs megadva a mentés fájl"
    [ -f "$archivum" ] || hiba "nem található: $archivum"
    [ -s "$archivum" ] || hiba "üres: $archivum"
    szukseges sqlite3 tar xz flock stat
    # Only a regular file is taken: a link, FIFO or device in its place would
    # put something else than the data there, or hang the checks.
    lista=$(tar -tvJf "$archivum" "$DB" 2>/dev/null) || hiba "nem bontható ki, vagy nincs benne $DB: $archivum"
    db=0
    for tipus in $(printf '%s\n' "$lista" | cut -c1); do
        db=$((db + 1))
        [ "$tipus" = - ] || hiba "$archivum: a mentésben a(z) $DB nem szabályos fájl (hivatkozás, FIFO vagy eszköz), nem tölthető be"
    done
    [ "$db" = 1 ] || hiba "$archivum: a mentésben a(z) $DB többször szerepel, nem tölthető be"
    regi_mappak
    # Unpacked beside the database, so that the swap is one rename.
    munkamappa "./.visszatoltes.XXXXXX"
    ep=$(tar -xJf "$archivum" -C "$tmp" --no-same-owner --no-same-permissions "$DB" 2>&1) ||
        hiba "nem bontható ki, vagy nincs benne $DB: $archivum ($ep)"
    uj=$tmp/$DB
    if [ -L "$uj" ] || [ ! -f "$uj" ] || [ "$(stat -c %h "$uj")" != 1 ]; then
        hiba "$archivum: a mentésben a(z) $DB nem szabályos fájl (hivatkozás, FIFO vagy eszköz), nem tölthető be"
    fi
    ellenoriz "$uj" "$archivum"
    jogok "$uj" || hiba "az adatbázis jogosultságai nem állíthatók be"
    ep=$(mv -f "$uj" "$DB" 2>&1) || hiba "az adatbázis nem cserélhető le ($ep)"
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
    nohup "./$PROGRAM" >/dev/null 2>&1 9>&- &
    echo "Újraindítva."
}

futtat() {
    trap takarit EXIT
    trap 'exit 1' INT TERM HUP
    case $cmd in
    backup) mentes "$arg" ;;
    restore) visszatoltes "$arg" ;;
    restart) ujrainditas ;;
    *) hiba "ismeretlen parancs: $cmd (backup, restore vagy restart)" ;;
    esac
    exit 0
}

# The run's messages and those of the tools it calls go to the output; the
# file named after ">" gets a copy when it can be written.
kimenet=$(futtat 2>&1)
rc=$?
[ -n "$kimenet" ] && printf '%s\n' "$kimenet"
if [ -n "$naplo" ]; then
    { printf '%s\n' "$kimenet" >"$naplo"; } 2>/dev/null
fi
exit $rc
