#include "mentesek.h"

#include "connection.h"
#include "errors.h"
#include "formats.h"
#include "schema.h"
#include "seam.h"
#include "urutinok.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace mentesek {

const QString szkript = QStringLiteral("./mentes.sh");
const QString konyvtar = QStringLiteral("mentes");

namespace {
// yymmdd from the "yyyy.mm.dd" text of the date.
QString evhonapnap(const QDateTime &ido)
{
    const QString d = Formats::dateToStr(ido.date());
    return d.mid(2, 2) + d.mid(5, 2) + d.mid(8, 2);
}

QStringList parancs(const QStringList &szavak)
{
    return QStringList{QStringLiteral("sh"), szkript} + szavak
           + QStringList{QStringLiteral(">"), QStringLiteral("hiba.txt")};
}

// The script's reason, from its output: its last few lines, without its
// name in front, cut to fit a message.
QString indoklas(const QString &kimenet)
{
    QStringList sorok;
    for (QString sor : kimenet.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        sor = sor.trimmed();
        if (sor.startsWith(QLatin1String("mentes.sh: ")))
            sor = sor.mid(11);
        if (!sor.isEmpty())
            sorok << sor;
    }
    QString ok = sorok.mid(qMax(0, sorok.size() - 3)).join(QStringLiteral("; "));
    if (ok.size() > 400)
        ok = QStringLiteral("…") + ok.right(400);
    return ok;
}

// Runs the script and waits; empty when it ended well. Its output comes
// through a pipe: the file after ">" is only a copy, which a full disk may
// leave empty.
QString futtatas(const QStringList &p)
{
    if (!QFileInfo::exists(szkript))
        return QStringLiteral("a mentes.sh nem található a program mappájában");
    QString kimenet;
    const int rc = Seam::runProcess(p.first(), p.mid(1), &kimenet);
    if (rc == -1)
        return QStringLiteral("a mentes.sh nem indítható el, vagy nem fejeződött be rendesen");
    if (rc != 0) {
        const QString ok = indoklas(kimenet);
        if (ok.isEmpty())
            return QStringLiteral("a mentes.sh hibával állt le (kód: %1), okát nem írta ki").arg(rc);
        return QStringLiteral("a mentes.sh hibával állt le (kód: %1): %2").arg(rc).arg(ok);
    }
    return {};
}

// Why the entry in a restored or unpacked place is no plain database file:
// a link, FIFO or device would put something else than the data there (or
// hang the check), a hard link shares its data with another file.
QString bejegyzes_hiba(const QString &fajl)
{
    struct stat st;
    if (::lstat(QFile::encodeName(fajl).constData(), &st) != 0)
        return QStringLiteral("nincs benne adatbázis");
    if (S_ISLNK(st.st_mode))
        return QStringLiteral("az adatbázis helyén szimbolikus hivatkozás áll, nem szabályos fájl");
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("az adatbázis helyén nem szabályos fájl áll (FIFO, eszköz vagy mappa)");
    if (st.st_nlink != 1)
        return QStringLiteral("az adatbázis kemény hivatkozás, nem önálló fájl");
    return {};
}

// The kind of each entry tar lists verbosely ("-rw-r--r-- ..." lines): the
// first character; '-' is a regular file.
QString tar_bejegyzes_hiba(const QString &kimenet)
{
    static const QRegularExpression sor(QStringLiteral("^([-hlpcbdD])[-rwxsStT]{9}\\s"),
                                        QRegularExpression::MultilineOption);
    int db = 0;
    for (auto it = sor.globalMatch(kimenet); it.hasNext();) {
        const QChar tipus = it.next().captured(1).at(0);
        ++db;
        if (tipus == QLatin1Char('l'))
            return QStringLiteral("az adatbázis helyén szimbolikus hivatkozás áll, nem szabályos fájl");
        if (tipus == QLatin1Char('h'))
            return QStringLiteral("az adatbázis kemény hivatkozás, nem önálló fájl");
        if (tipus != QLatin1Char('-'))
            return QStringLiteral("az adatbázis helyén nem szabályos fájl áll (FIFO, eszköz vagy mappa)");
    }
    if (db > 1)
        return QStringLiteral("az adatbázis többször szerepel benne");
    return {};
}
}

QString javasolt_nev(const QDateTime &ido)
{
    return QLatin1Char('m') + evhonapnap(ido) + QLatin1Char('_') + nullas_szam(ido.time().hour(), 2)
           + nullas_szam(ido.time().minute(), 2) + QStringLiteral("_fpsz41x");
}

QString napi_nev(const QDateTime &ido)
{
    // "A" + characters 2 to 7 of the proposal: the six date digits.
    return QLatin1Char('A') + javasolt_nev(ido).mid(1, 6) + QStringLiteral("_fpsz41x");
}

QString elozo_nev(const QDateTime &ido)
{
    return QLatin1Char('V') + evhonapnap(ido) + QLatin1Char('_') + nullas_szam(ido.time().hour(), 2)
           + nullas_szam(ido.time().minute(), 2) + nullas_szam(ido.time().second(), 2)
           + QStringLiteral("_fpsz41x");
}

QString archivum(const QString &munkakonyvtar, const QString &nev)
{
    return munkakonyvtar + QLatin1Char('/') + konyvtar + QStringLiteral("/backup-") + nev + QStringLiteral(".tar.xz");
}

QStringList mentes_parancs(const QString &nev) { return parancs({nev, QStringLiteral("backup")}); }

QStringList visszatoltes_parancs(const QString &archivum)
{
    return parancs({archivum, QStringLiteral("restore")});
}

QStringList ujrainditas_parancs() { return parancs({QStringLiteral("restart")}); }

QString nev_hiba(const QString &nev)
{
    if (nev.trimmed().isEmpty())
        return QStringLiteral("nincs megadva a mentési azonosító");
    if (nev.contains(QLatin1Char('/')))
        return QStringLiteral("a mentési azonosítóban nem lehet / jel");
    for (QChar c : nev)
        if (c.category() == QChar::Other_Control)
            return QStringLiteral("a mentési azonosítóban vezérlőkarakter van");
    return {};
}

QString adatbazis_hiba(const QString &fajl)
{
    const QFileInfo fi(fajl);
    if (const QString ok = bejegyzes_hiba(fajl); !ok.isEmpty())
        return ok;
    if (fi.size() == 0)
        return QStringLiteral("nincs benne adatbázis");
    try {
        Connection c;
        c.Database = fi.absoluteFilePath();
        c.connect();
        const QString ep = c.scalar(QStringLiteral("PRAGMA integrity_check")).toString();
        const bool rendszer =
            c.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'system'")).toInt()
            == 1;
        c.disconnect();
        if (ep != QLatin1String("ok"))
            return QStringLiteral("az adatbázis sérült (%1)").arg(ep.left(200));
        if (!rendszer)
            return QStringLiteral("az adatbázis nem a számlázó programé");
    } catch (const PlatformError &e) {
        return QStringLiteral("az adatbázis nem olvasható (%1)").arg(e.text().simplified());
    }
    return {};
}

QString archivum_hiba(const QString &archivum)
{
    const QFileInfo fi(archivum);
    if (archivum.trimmed().isEmpty())
        return QStringLiteral("nincs megadva a mentés fájl");
    if (!fi.isFile())
        return QStringLiteral("a mentés fájl nem található: %1").arg(archivum);
    if (fi.size() == 0)
        return QStringLiteral("a mentés fájl üres: %1").arg(archivum);
    if (!fi.isReadable())
        return QStringLiteral("a mentés fájl nem olvasható: %1").arg(archivum);
    QTemporaryDir ide;
    if (!ide.isValid())
        return QStringLiteral("nem hozható létre ideiglenes mappa a vizsgálathoz");
    // The verbose listing tells the kind of the entry, also when tar cannot
    // make it (a hard link to a file it does not unpack).
    QString lista;
    const int rc = Seam::runProcess(QStringLiteral("tar"),
                                    {QStringLiteral("-x"), QStringLiteral("-v"), QStringLiteral("-v"),
                                     QStringLiteral("-J"), QStringLiteral("--no-same-owner"),
                                     QStringLiteral("--no-same-permissions"), QStringLiteral("-f"),
                                     fi.absoluteFilePath(), QStringLiteral("-C"), ide.path(), Schema::databaseFile},
                                    &lista);
    if (const QString ok = tar_bejegyzes_hiba(lista); !ok.isEmpty())
        return QStringLiteral("a mentésben %1; nem tölthető be").arg(ok);
    if (rc != 0)
        return QStringLiteral("a mentés fájl nem olvasható vissza, vagy nincs benne %1").arg(Schema::databaseFile);
    const QString ok = adatbazis_hiba(ide.filePath(Schema::databaseFile));
    return ok.isEmpty() ? QString() : QStringLiteral("a mentésben %1").arg(ok);
}

QString mentes(const QString &nev)
{
    if (const QString ok = nev_hiba(nev); !ok.isEmpty())
        return ok;
    QDir().mkpath(konyvtar);
    if (const QString ok = futtatas(mentes_parancs(nev)); !ok.isEmpty())
        return ok;
    const QString a = archivum(QDir::currentPath(), nev);
    if (!QFileInfo::exists(a))
        return QStringLiteral("a mentés fájl nem készült el: %1").arg(a);
    if (const QString ok = archivum_hiba(a); !ok.isEmpty())
        return QStringLiteral("az elkészült mentés hibás: %1").arg(ok);
    return {};
}

bool mentes_inditasa(const QString &nev)
{
    const QStringList p = mentes_parancs(nev);
    return Seam::startProcess(p.first(), p.mid(1));
}

bool napi_mentes_kell(const QString &munkakonyvtar, const QDateTime &ido)
{
    return !QFileInfo::exists(archivum(munkakonyvtar, napi_nev(ido)));
}

Visszatoltes visszatoltes(const QString &archivumNev, Connection &kapcsolat, const QDateTime &ido)
{
    Visszatoltes v;
    QString a = archivumNev.trimmed();
    if (!a.isEmpty() && QFileInfo(a).isRelative())
        a = QDir::current().filePath(konyvtar + QLatin1Char('/') + a);
    if (!a.isEmpty())
        a = QFileInfo(a).absoluteFilePath();
    if (const QString ok = archivum_hiba(a); !ok.isEmpty()) {
        v.ok = ok;
        return v;
    }
    // The data of before stays beside the archives, restorable the same way.
    const QString elozo = elozo_nev(ido);
    if (const QString ok = mentes(elozo); !ok.isEmpty()) {
        v.ok = QStringLiteral("a jelenlegi adatok mentése nem sikerült: %1").arg(ok);
        return v;
    }
    v.elozo = archivum(QDir::currentPath(), elozo);
    kapcsolat.disconnect();
    if (const QString ok = futtatas(visszatoltes_parancs(a)); !ok.isEmpty()) {
        v.allapot = Visszatoltes::Sikertelen;
        v.ok = ok;
        return v;
    }
    if (const QString ok = adatbazis_hiba(Schema::databaseFile); !ok.isEmpty()) {
        v.allapot = Visszatoltes::Sikertelen;
        v.ok = QStringLiteral("a betöltött adatbázis hibás: %1").arg(ok);
        return v;
    }
    if (!QFileInfo(Schema::databaseFile).permission(QFileDevice::WriteOwner)) {
        v.allapot = Visszatoltes::Sikertelen;
        v.ok = QStringLiteral("a betöltött adatbázis írásvédett");
        return v;
    }
    v.allapot = Visszatoltes::Sikeres;
    return v;
}

QString mentes_hibauzenet(const QString &ok)
{
    return QStringLiteral("Az adatmentés nem sikerült: %1.").arg(ok);
}

QString visszatoltes_hibauzenet(const Visszatoltes &v)
{
    if (v.allapot == Visszatoltes::Elutasitva)
        return QStringLiteral("A mentés nem tölthető be: %1.\rA jelenlegi adatok változatlanok.").arg(v.ok);
    return QStringLiteral("Az adatok betöltése nem sikerült: %1.\rA betöltés előtti adatok mentése: %2\r"
                          "A programot újra kell indítani.")
        .arg(v.ok, v.elozo);
}
}
