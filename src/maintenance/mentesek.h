#pragma once
// Backup and restore through the script "mentes.sh" in the working
// directory. A backup under name N leaves "mentes/backup-N.tar.xz"; the
// program reports it made only when the archive reads back whole. A restore
// is unpacked once, by the script, beside the database; the program first
// reads the archive's listing (nothing unpacked) and refuses what the
// script would refuse too, by the same rules. No widgets: the forms call
// these.

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>

class Connection;

class Connection;

namespace mentesek {

extern const QString szkript;           // "./mentes.sh"
extern const QString konyvtar;          // "mentes"

// "m" + yymmdd + "_" + hhmm + "_fpsz41x": the name the backup form proposes.
QString javasolt_nev(const QDateTime &ido);
// "A" + yymmdd + "_fpsz41x": the day's name of the automatic and quick backup.
QString napi_nev(const QDateTime &ido);
// "V" + yymmdd + "_" + hhmmss + "_fpsz41x": the data kept before a restore.
QString elozo_nev(const QDateTime &ido);

// The archive a backup under the name leaves, under the working directory.
QString archivum(const QString &munkakonyvtar, const QString &nev);

// Program and arguments of each launch ("sh" first). The name and the
// archive go as one argument each, blanks and all.
QStringList mentes_parancs(const QString &nev);
QStringList visszatoltes_parancs(const QString &archivum);
QStringList ujrainditas_parancs();

// Why a backup name cannot be used; empty when it can.
QString nev_hiba(const QString &nev);
// Why a database file is no usable copy of the program's data; empty when
// it opens, passes the integrity check and has the settings table. Whether
// the program can run on it is futtathatosag_hiba (adatbazis_vizsgalat.h).
QString adatbazis_hiba(const QString &fajl);
// Runs `vizsgalat` on the database file opened read-only, without waiting
// for a lock; a file that does not open or read says so, naming the file
// alone, not the folder it was unpacked into.
QString olvasva(const QString &fajl, const std::function<QString(Connection &)> &vizsgalat);

// The largest database (with its journal) a restore unpacks: far above
// what years of invoicing fill, far below what fills a disk by mistake.
// mentes.sh holds the same bound.
constexpr qint64 legnagyobb_adatbazis = 2147483648;   // 2 GiB
// Room a restore leaves free on the disk besides what it unpacks.
constexpr qint64 tartalek = 1048576;                   // 1 MiB

// Why an archive cannot be restored, from its listing alone (nothing is
// unpacked): it does not read back whole, the database is missing, is no
// plain file of its own or is there twice, a journal of it ("-wal",
// "-journal") is no plain file, or it is larger than the bound or than the
// free room beside the database. Empty when the script may unpack it.
QString archivum_hiba(const QString &archivum);
// Why a backup's archive is not whole: it does not read back to its end,
// or its database is missing or no plain file. Nothing is unpacked.
QString archivum_olvasas_hiba(const QString &archivum);

// Waiting, on the window's thread, for a database another program holds
// locked for writing: short, and told to the user as it goes.
struct Varakozas {
    int legfeljebb_ms = 5000;
    // Told at once when the wait begins, then as it goes on.
    std::function<void(int eltelt_ms, int legfeljebb_ms)> allas;
    // Told when a wait that was told of ends with the database free.
    std::function<void()> vege;
};
// True when another program holds the database so that it cannot be read
// now (a write of its own under way).
bool zarolva(const QString &adatbazis);
// Waits while the event loop turns until the database can be read, at most
// v.legfeljebb_ms; false when it stayed locked.
bool zar_varakozas(const QString &adatbazis, const Varakozas &v);
// What the busy window says while it waits.
QString varakozas_szoveg(int eltelt_ms, int legfeljebb_ms);

// Runs the backup and waits for it; empty when the archive was made and
// reads back, else the reason in Hungarian. A database another program
// holds is waited for as v says.
QString mentes(const QString &nev, const Varakozas &v = {});
// Starts the backup without waiting (the automatic backup at close); false
// when the script could not be started.
bool mentes_inditasa(const QString &nev);
// The automatic backup is due: the day's archive does not exist yet.
bool napi_mentes_kell(const QString &munkakonyvtar, const QDateTime &ido);

struct Visszatoltes {
    // Elutasitva: nothing changed (also when the script refused the archive
    // after it was started); Sikertelen: the data may have changed.
    enum Allapot { Elutasitva, Sikertelen, Sikeres } allapot = Elutasitva;
    QString ok;          // the reason when not Sikeres
    QString elozo;       // the archive that keeps the data of before
};

// The restore: refuses an archive whose listing shows it cannot be
// restored; keeps the current data in the archive of elozo_nev(ido);
// closes the connection; runs the restore and waits; checks the database
// it put in place. When the script refused the archive and the database is
// the same file as before, the connection is opened again, the archive of
// before (now needless) is removed and the restore counts as refused;
// otherwise the connection stays closed for the restart.
Visszatoltes visszatoltes(const QString &archivum, Connection &kapcsolat, const QDateTime &ido,
                          const Varakozas &v = {});

// Messages.
QString mentes_hibauzenet(const QString &ok);
QString visszatoltes_hibauzenet(const Visszatoltes &v);
}
