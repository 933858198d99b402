#!/usr/bin/python3
# Makes the hostile backup archives of this folder again, with Python's
# tarfile (not the program's tar; GNU tar only for the sparse entry, which
# tarfile cannot write): each holds the database's name as something other
# than a plain file of its own, too large, or with a mode that would lock
# its owner out. The database in them is the shipped schema's.
#   szimlink.tar.xz       the name is a symbolic link to "../kint.db"
#   fifo.tar.xz           a FIFO
#   eszkoz.tar.xz         a character device (1, 3)
#   kemeny.tar.xz         a sound database "masik.db" and the name as a hard link to it
#   ketszer.tar.xz        a sound database under the name, then the name again as a link
#   csakolvashato.tar.xz  a sound database with mode 0444
#   folytonos.tar.xz      the database as a contiguous file (type '7', listed 'C')
#   ismeretlen.tar.xz     the database as an entry of an unknown type ('Q')
#   walfifo.tar.xz        a sound database and its "-wal" as a FIFO
#   ritka.tar.xz          the database as a sparse file of 200 GiB (a few hundred bytes packed)
import io, os, shutil, sqlite3, subprocess, sys, tarfile, tempfile

DB = "szamla_fp_5_0_0_2018_utf8.db"
os.chdir(os.path.dirname(os.path.abspath(__file__)))


SEMA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../../assets/schema.sql")


def adatbazis():
    with tempfile.TemporaryDirectory() as d:
        f = os.path.join(d, "a.db")
        c = sqlite3.connect(f)
        c.executescript(open(SEMA, encoding="utf-8").read())
        c.execute("INSERT INTO system (AKTEV, TULAJDONOS) VALUES ('2019', 'Visszatöltött Kft')")
        c.commit()
        c.close()
        return open(f, "rb").read()


def bejegyzes(nev, tipus, mode=0o644, adat=None, cel=""):
    ti = tarfile.TarInfo(nev)
    ti.type = tipus
    ti.mode = mode
    ti.mtime = 1550000000
    ti.uname = ti.gname = "root"
    ti.linkname = cel
    if tipus == tarfile.CHRTYPE:
        ti.devmajor, ti.devminor = 1, 3
    if adat is not None:
        ti.size = len(adat)
        return ti, io.BytesIO(adat)
    return ti, None


def archivum(fajl, bejegyzesek):
    with tarfile.open(fajl, "w:xz", format=tarfile.GNU_FORMAT) as t:
        for ti, adat in bejegyzesek:
            t.addfile(ti, adat)


db = adatbazis()
archivum("szimlink.tar.xz", [bejegyzes(DB, tarfile.SYMTYPE, 0o777, cel="../kint.db")])
archivum("fifo.tar.xz", [bejegyzes(DB, tarfile.FIFOTYPE)])
archivum("eszkoz.tar.xz", [bejegyzes(DB, tarfile.CHRTYPE, 0o666)])
archivum("kemeny.tar.xz", [bejegyzes("masik.db", tarfile.REGTYPE, adat=db),
                           bejegyzes(DB, tarfile.LNKTYPE, cel="masik.db")])
archivum("ketszer.tar.xz", [bejegyzes(DB, tarfile.REGTYPE, adat=db),
                            bejegyzes(DB, tarfile.SYMTYPE, 0o777, cel="../kint.db")])
archivum("csakolvashato.tar.xz", [bejegyzes(DB, tarfile.REGTYPE, 0o444, adat=db)])
archivum("folytonos.tar.xz", [bejegyzes(DB, tarfile.CONTTYPE, adat=db)])
archivum("ismeretlen.tar.xz", [bejegyzes(DB, b"Q", adat=db)])
archivum("walfifo.tar.xz", [bejegyzes(DB, tarfile.REGTYPE, adat=db), bejegyzes(DB + "-wal", tarfile.FIFOTYPE)])
with tempfile.TemporaryDirectory() as d:
    with open(os.path.join(d, DB), "wb") as f:
        f.truncate(200 * 1024 ** 3)
    subprocess.run(["tar", "--sparse", "--format=gnu", "--owner=0", "--group=0", "--mtime=@1550000000",
                    "-cJf", os.path.abspath("ritka.tar.xz"), "-C", d, DB], check=True)
for f in sorted(os.listdir(".")):
    if f.endswith(".tar.xz"):
        with tarfile.open(f) as t:
            print(f, os.path.getsize(f), "bytes:",
                  ", ".join("%s %s %o" % (m.name, m.type.decode() or "0", m.mode) for m in t.getmembers()))
