#pragma once
// Backup and restore through the script "mentes.sh" in the working
// directory. A backup under name N leaves "mentes/backup-N.tar.xz"; the
// program checks that an archive reads back (tar lists and unpacks it, the
// database in it passes SQLite's integrity check) before it reports a backup
// made or lets a restore begin. No widgets: the forms call these.

#include <QDateTime>
#include <QString>
#include <QStringList>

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
// it opens, passes the integrity check and has the settings table.
QString adatbazis_hiba(const QString &fajl);
// Why an archive cannot be restored; empty when it unpacks and the database
// in it is usable.
QString archivum_hiba(const QString &archivum);

// Runs the backup and waits for it; empty when the archive was made and
// reads back, else the reason in Hungarian.
QString mentes(const QString &nev);
// Starts the backup without waiting (the automatic backup at close); false
// when the script could not be started.
bool mentes_inditasa(const QString &nev);
// The automatic backup is due: the day's archive does not exist yet.
bool napi_mentes_kell(const QString &munkakonyvtar, const QDateTime &ido);

struct Visszatoltes {
    enum Allapot { Elutasitva, Sikertelen, Sikeres } allapot = Elutasitva;
    QString ok;          // the reason when not Sikeres
    QString elozo;       // the archive that keeps the data of before
};

// The restore: refuses an archive that is not usable; keeps the current
// data in the archive of elozo_nev(ido); closes the connection; runs the
// restore and waits; checks the database it put in place. The connection
// stays closed whenever the restore was started.
Visszatoltes visszatoltes(const QString &archivum, Connection &kapcsolat, const QDateTime &ido);

// Messages.
QString mentes_hibauzenet(const QString &ok);
QString visszatoltes_hibauzenet(const Visszatoltes &v);
}
