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
# the reason. Each failure is one Hungarian line ("mentes.sh: ..."), which
# the program shows; the tools' own words follow it on "részletek:" lines,
# for the file only. It ends with 0 only when the work was done, with 3
# when it refused a restore before changing anything.
#
# The copy is taken with SQLite's online backup, so it is consistent while
# the program holds the database open; a writer of another program is
# waited for a few seconds only. An archive is written under a temporary
# name, read back (it must hold the very copy that passed the integrity
# check) and renamed when whole.
#
# A restore reads the archive's listing first and refuses, with nothing
# unpacked, what the program refuses by the same rules: the database must
# be there once, as a plain file; its journals ("-wal", "-journal") may be
# there once each, as plain files; none may be larger than HATAR, and
# together they must fit the free room beside the database. It then
# unpacks them once, beside the database (no file can grow past HATAR
# while it does), plays the journals into the database as SQLite does
# (never drops them), asks the program whether it can run on the result
# (szamla with SZAMLA_ADATBAZIS_VIZSGALAT set to the file) and swaps it in
# with one rename, so a failure leaves the current data as it was.
#
# Work folders (mentes/.mentes.* and ./.visszatoltes.*) are locked while a
# run uses them; one whose lock nobody holds was left by a run that was
# killed, and the next backup or restore removes it.

DB=szamla_fp_5_0_0_2018_utf8.db
DIR=mentes
PROGRAM=szamla
# The largest database (with its journals) a restore unpacks, 2 GiB; the
# program holds the same bound (mentesek.h).
HATAR=2147483648
# Room a restore leaves free besides what it unpacks, 1 MiB.
TARTALEK=1048576
# How long the backup waits for a write of another program, in ms.
VARAKOZAS=3000

# The tools speak plain English here, so their failures can be told apart
# and said in Hungarian.
LC_ALL=C
export LC_ALL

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

# The cause of a tool's failure in Hungarian, from its own words.
ok_szoveg() {
    case $1 in
    *"database is locked"* | *"database is busy"* | *"database table is locked"*)
        echo "az adatbázist egy másik program zárolja (éppen ír bele)" ;;
    *"No space left"* | *"database or disk is full"* | *"Disk quota exceeded"*)
        echo "nincs elég hely a lemezen" ;;
    *"File too large"* | *"File size limit exceeded"*)
        echo "a fájl nagyobb lenne a megengedettnél" ;;
    *"Read-only file system"* | *"readonly database"*)
        echo "a lemez vagy a fájl csak olvasható" ;;
    *"Permission denied"* | *"Operation not permitted"*)
        echo "nincs hozzá jogosultság" ;;
    *"Not a directory"* | *"File exists"*)
        echo "egy azonos nevű fájl áll az útjában" ;;
    *"not a database"* | *"file is encrypted"*)
        echo "nem SQLite adatbázis" ;;
    *"malformed"*)
        echo "az adatbázis sérült" ;;
    *"does not look like a tar"* | *"format not recognized"* | *"Unexpected EOF"* | *"nexpected end of input"* | *"data is corrupt"* | *"Skipping to next header"*)
        echo "sérült, vagy nem xz-tömörítésű tar archívum" ;;
    *"No such file"*)
        echo "nem található" ;;
    *)
        echo "ismeretlen ok, a részletek a hiba.txt fájlban" ;;
    esac
}

# A failure: the reason, then the tool's words for the file.
hiba() {
    echo "mentes.sh: $1"
    if [ -n "${2:-}" ]; then
        printf '%s\n' "$2" | sed 's/^/részletek: /'
    fi
    exit 1
}

# A restore refused before anything was changed.
elutasit() {
    echo "mentes.sh: $1"
    if [ -n "${2:-}" ]; then
        printf '%s\n' "$2" | sed 's/^/részletek: /'
    fi
    exit 3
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
    tmp=$(mktemp -d "$1" 2>&1) || { ep=$tmp; tmp=; hiba "nem hozható létre ideiglenes mappa: $(ok_szoveg "$ep")" "$ep"; }
    exec 9>"$tmp/.zar" || hiba "nem írható az ideiglenes mappa"
    flock -n 9 || hiba "nem zárolható az ideiglenes mappa"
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

# Prints nothing and succeeds when the database file is a sound SQLite
# database with the settings table.
ellenoriz() {
    ep=$(sqlite3 -readonly "$1" "PRAGMA integrity_check;" 2>&1) || hiba "$2: az adatbázis nem olvasható: $(ok_szoveg "$ep")" "$ep"
    [ "$ep" = ok ] || hiba "$2: az adatbázis sérült" "$ep"
    t=$(sqlite3 -readonly "$1" "SELECT count(*) FROM sqlite_master WHERE type='table' AND name='system';" 2>&1)
    [ "$t" = 1 ] || hiba "$2: az adatbázis nem a számlázó programé"
}

mentes() {
    nev=$1
    [ -n "$nev" ] || hiba "nincs megadva a mentés neve"
    case $nev in */*) hiba "a mentés nevében nem lehet / jel: $nev" ;; esac
    [ -f "$DB" ] || hiba "nem található az adatbázis: $(pwd)/$DB"
    szukseges sqlite3 tar xz flock sha256sum
    ep=$(mkdir -p "$DIR" 2>&1) || hiba "nem hozható létre a $DIR mappa: $(ok_szoveg "$ep")" "$ep"
    regi_mappak
    munkamappa "$DIR/.mentes.XXXXXX"
    ep=$(sqlite3 "$DB" ".timeout $VARAKOZAS" ".backup '$tmp/$DB'" 2>&1) || hiba "az adatbázis nem másolható: $(ok_szoveg "$ep")" "$ep"
    ellenoriz "$tmp/$DB" "a másolat"
    ep=$(tar -cJf "$tmp/mentes.tar.xz" -C "$tmp" "$DB" 2>&1) || hiba "az archívum nem írható: $(ok_szoveg "$ep")" "$ep"
    # Read back: the archive holds the very copy that passed the check.
    vart=$(sha256sum <"$tmp/$DB")
    ep=$({ tar -xOJf "$tmp/mentes.tar.xz" "$DB" | sha256sum; } 2>&1)
    [ "$ep" = "$vart" ] || hiba "az archívum nem olvasható vissza: $(ok_szoveg "$ep")" "$ep"
    ep=$(mv -f "$tmp/mentes.tar.xz" "$DIR/backup-$nev.tar.xz" 2>&1) || hiba "az archívum nem nevezhető át: $(ok_szoveg "$ep")" "$ep"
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

# Whole mebibytes, rounded up, as the messages give sizes.
mb() {
    echo "$((($1 + 1048575) / 1048576)) MB"
}

# The entries of the database and its journals in tar's verbose listing, as
# "TYPE SIZE NAME" lines, in the archive's order. The type is the listing's
# first character ('-' a regular file); the name stands after the time of
# day, and a name followed by a blank is the same entry (a link's target or
# a note on an unknown kind follows it).
bejegyzesek() {
    printf '%s\n' "$1" | while IFS= read -r sor; do
        set -f
        nev=${sor#*[0-9][0-9]:[0-9][0-9] }
        [ "$nev" != "$sor" ] || continue
        for n in "$DB" "$DB-wal" "$DB-journal"; do
            case $nev in "$n" | "$n "*) ;; *) continue ;; esac
            tipus=$(printf '%s' "$sor" | cut -c1)
            # shellcheck disable=SC2086
            set -- ${sor#??????????}
            meret=$2
            case $meret in '' | *[!0-9]*) meret=-1 ;; esac
            echo "$tipus $meret $n"
        done
    done
}

# Bytes free for this user in the folder.
szabad_hely() {
    kb=$(df -Pk . 2>/dev/null | awk 'NR == 2 { print $4 }')
    case $kb in '' | *[!0-9]*) return ;; esac
    echo $((kb * 1024))
}

visszatoltes() {
    archivum=$1
    [ -n "$archivum" ] || elutasit "nincs megadva a mentés fájl"
    [ -f "$archivum" ] || elutasit "nem található a mentés fájl: $archivum"
    [ -s "$archivum" ] || elutasit "üres a mentés fájl: $archivum"
    [ -r "$archivum" ] || elutasit "nem olvasható a mentés fájl: $archivum"
    szukseges sqlite3 tar xz flock stat df prlimit od
    ep=$(tar -tvJf "$archivum" --numeric-owner 2>&1) ||
        elutasit "a mentés fájl nem olvasható vissza (sérült, vagy nem xz-tömörítésű tar archívum)" "$ep"
    lista=$(bejegyzesek "$ep")
    van_db=0 van_wal=0 van_journal=0 kell=$TARTALEK osszes=0
    while read -r tipus meret n; do
        [ -n "$n" ] || continue
        case $tipus in
        -) ;;
        l) elutasit "a mentésben a(z) $n helyén szimbolikus hivatkozás áll, nem szabályos fájl" ;;
        h) elutasit "a mentésben a(z) $n kemény hivatkozás, nem önálló fájl" ;;
        *) elutasit "a mentésben a(z) $n helyén nem szabályos fájl áll (FIFO, eszköz, mappa vagy ismeretlen fajta bejegyzés)" ;;
        esac
        [ "$meret" -ge 0 ] || elutasit "a mentésben a(z) $n mérete nem olvasható"
        case $n in
        "$DB") van_db=$((van_db + 1)); hany=$van_db ;;
        "$DB-wal") van_wal=$((van_wal + 1)); hany=$van_wal; kell=$((kell + meret)) ;;
        *) van_journal=$((van_journal + 1)); hany=$van_journal ;;
        esac
        [ "$hany" = 1 ] || elutasit "a mentésben a(z) $n többször szerepel"
    done <<EOF
$lista
EOF
    [ "$van_db" = 1 ] || elutasit "a mentésben nincs $DB"
    # The bounds, as the program checks them before it starts the restore.
    while read -r tipus meret n; do
        [ -n "$n" ] || continue
        [ "$meret" -le "$HATAR" ] || elutasit "a mentésben a(z) $n mérete ($(mb "$meret")) nagyobb a megengedettnél ($(mb "$HATAR"))"
        kell=$((kell + meret))
        osszes=$((osszes + meret))
    done <<EOF
$lista
EOF
    [ "$osszes" -le "$HATAR" ] ||
        elutasit "a mentésben az adatbázis a naplójával együtt ($(mb "$osszes")) nagyobb a megengedettnél ($(mb "$HATAR"))"
    szabad=$(szabad_hely)
    if [ -n "$szabad" ] && [ "$szabad" -lt "$kell" ]; then
        elutasit "nincs elég hely a lemezen a mentés kibontásához: $(mb "$kell") kellene, $(mb "$szabad") szabad"
    fi
    regi_mappak
    # Unpacked beside the database, so that the swap is one rename.
    munkamappa "./.visszatoltes.XXXXXX"
    tagok=$DB
    [ "$van_wal" = 1 ] && tagok="$tagok $DB-wal"
    [ "$van_journal" = 1 ] && tagok="$tagok $DB-journal"
    # shellcheck disable=SC2086
    ep=$(prlimit --fsize="$HATAR" tar -xJf "$archivum" -C "$tmp" --no-same-owner --no-same-permissions $tagok 2>&1)
    rc=$?
    if [ "$rc" -ne 0 ]; then
        # 128 + SIGXFSZ: a file would have grown past the bound.
        [ "$rc" -ne 153 ] || elutasit "a mentésben a(z) $DB kibontva nagyobb lenne a megengedettnél ($(mb "$HATAR"))" "$ep"
        elutasit "a mentés nem bontható ki: $(ok_szoveg "$ep")" "$ep"
    fi
    uj=$tmp/$DB
    for f in $tagok; do
        if [ -L "$tmp/$f" ] || [ ! -f "$tmp/$f" ] || [ "$(stat -c %h "$tmp/$f")" != 1 ]; then
            elutasit "a mentésben a(z) $f helyén nem szabályos fájl áll (FIFO, eszköz, mappa vagy ismeretlen fajta bejegyzés)"
        fi
    done
    # The journals are played into the database as SQLite plays them when it
    # opens a database, and then the database stands alone. A WAL belongs to
    # a database in WAL mode (bytes 18 and 19 of its header are 2).
    if [ "$van_wal" = 1 ]; then
        [ "$(od -An -tu1 -j18 -N2 "$uj" | tr -s ' ')" = " 2 2" ] ||
            elutasit "a mentésben a(z) $DB-wal napló nem ehhez az adatbázishoz tartozik (az adatbázis nem WAL módú)"
    fi
    if [ "$van_wal" = 1 ] || [ "$van_journal" = 1 ]; then
        ep=$(sqlite3 "$uj" "PRAGMA journal_mode=DELETE;" 2>&1)
        [ "$ep" = delete ] || elutasit "a mentés naplója nem vezethető be az adatbázisba: $(ok_szoveg "$ep")" "$ep"
        [ ! -e "$uj-wal" ] || elutasit "a mentésben a(z) $DB-wal napló nem vezethető be az adatbázisba"
        # A rollback journal SQLite did not play holds no transaction (its
        # header is cleared): nothing in it belongs to the data.
        if [ -s "$uj-journal" ] && [ "$(od -An -tx1 -N8 "$uj-journal" | tr -d ' ')" = d9d505f920a163d7 ]; then
            elutasit "a mentésben a(z) $DB-journal napló nem vezethető be az adatbázisba"
        fi
        rm -f "$uj-journal"
    fi
    # The program opens it as it opens its own database.
    [ -x "./$PROGRAM" ] || elutasit "nem található a program ($(pwd)/$PROGRAM), amely a visszatöltendő adatbázist megvizsgálja"
    ep=$(SZAMLA_ADATBAZIS_VIZSGALAT=$uj "./$PROGRAM" 2>/dev/null </dev/null 9>&-)
    rc=$?
    if [ "$rc" -ne 0 ]; then
        [ -n "$ep" ] || ep="a program nem tudta megvizsgálni az adatbázist (kód: $rc)"
        elutasit "a mentésben $ep"
    fi
    jogok "$uj" || elutasit "az adatbázis jogosultságai nem állíthatók be"
    ep=$(mv -f "$uj" "$DB" 2>&1) || elutasit "az adatbázis nem cserélhető le: $(ok_szoveg "$ep")" "$ep"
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
