#include "mentesek.h"

#include "adatbazis_vizsgalat.h"
#include "connection.h"
#include "errors.h"
#include "formats.h"
#include "schema.h"
#include "seam.h"
#include "urutinok.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QStorageInfo>
#include <QTimer>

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

// The script's reason, from its output: its own lines ("mentes.sh: ..."),
// the last of them, cut to fit a message. Its "részletek:" lines (the
// tools' own words, for hiba.txt) and anything else it printed stay out.
QString indoklas(const QString &kimenet)
{
    QStringList sorok;
    for (QString sor : kimenet.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        sor = sor.trimmed();
        if (sor.startsWith(QLatin1String("mentes.sh: ")))
            sorok << sor.mid(11);
    }
    QString ok = sorok.mid(qMax(0, sorok.size() - 2)).join(QStringLiteral("; "));
    if (ok.size() > 400)
        ok = QStringLiteral("…") + ok.right(400);
    return ok;
}

// The exit status with which the script refuses a restore before it has
// changed anything.
constexpr int kElutasitva = 3;

// Runs the script and waits; empty when it ended well. Its output comes
// through a pipe: the file after ">" is only a copy, which a full disk may
// leave empty. *rcOut gets its exit status.
QString futtatas(const QStringList &p, int *rcOut = nullptr)
{
    if (rcOut)
        *rcOut = -1;
    if (!QFileInfo::exists(szkript))
        return QStringLiteral("a mentes.sh nem található a program mappájában");
    QString kimenet;
    const int rc = Seam::runProcess(p.first(), p.mid(1), &kimenet);
    if (rcOut)
        *rcOut = rc;
    if (rc == -1)
        return QStringLiteral("a mentes.sh nem indítható el, vagy nem fejeződött be rendesen");
    if (rc != 0) {
        const QString ok = indoklas(kimenet);
        if (ok.isEmpty())
            return QStringLiteral("a mentes.sh hibával állt le (kód: %1), okát nem írta ki").arg(rc);
        if (rc == kElutasitva)
            return ok;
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

// ---- the archive's listing, judged as mentes.sh judges it

// An entry of the database or of one of its journals in tar's verbose
// listing: the listing's first character ('-' a regular file), the size and
// which of the three names it is.
struct Bejegyzes {
    QChar tipus;
    qint64 meret = -1;
    QString nev;
};

QStringList sajat_nevek()
{
    return {Schema::databaseFile, Schema::databaseFile + QStringLiteral("-wal"),
            Schema::databaseFile + QStringLiteral("-journal")};
}

// The name stands after the time of day ("hh:mm "); a name followed by a
// blank is the same entry (a link's target or a note on an unknown kind
// follows it).
QList<Bejegyzes> bejegyzesek(const QString &lista)
{
    static const QRegularExpression ido(QStringLiteral("[0-9][0-9]:[0-9][0-9] "));
    QList<Bejegyzes> out;
    for (const QString &sor : lista.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch m = ido.match(sor);
        if (!m.hasMatch())
            continue;
        const QString nev = sor.mid(m.capturedEnd());
        for (const QString &n : sajat_nevek()) {
            if (nev != n && !nev.startsWith(n + QLatin1Char(' ')))
                continue;
            Bejegyzes b;
            b.tipus = sor.at(0);
            b.nev = n;
            const QStringList mezok = sor.mid(10).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            bool szam = false;
            const qint64 meret = mezok.value(1).toLongLong(&szam);
            b.meret = szam ? meret : -1;
            out << b;
        }
    }
    return out;
}

// Whole mebibytes, rounded up, as the messages give sizes.
QString mb(qint64 bajt)
{
    return QStringLiteral("%1 MB").arg((bajt + 1048575) / 1048576);
}

// The listing of the archive (tar reads it to its end, xz checks every
// block), or the reason it cannot be read.
QString listazas(const QString &archivum, QList<Bejegyzes> *out)
{
    const QFileInfo fi(archivum);
    if (archivum.trimmed().isEmpty())
        return QStringLiteral("nincs megadva a mentés fájl");
    if (!fi.isFile())
        return QStringLiteral("nem található a mentés fájl: %1").arg(archivum);
    if (fi.size() == 0)
        return QStringLiteral("üres a mentés fájl: %1").arg(archivum);
    if (!fi.isReadable())
        return QStringLiteral("nem olvasható a mentés fájl: %1").arg(archivum);
    QString lista;
    const int rc = Seam::runProcess(QStringLiteral("tar"),
                                    {QStringLiteral("-t"), QStringLiteral("-v"), QStringLiteral("-J"),
                                     QStringLiteral("--numeric-owner"), QStringLiteral("-f"), fi.absoluteFilePath()},
                                    &lista);
    if (rc != 0)
        return QStringLiteral("a mentés fájl nem olvasható vissza (sérült, vagy nem xz-tömörítésű tar archívum)");
    *out = bejegyzesek(lista);
    return {};
}

// The entries' kinds and numbers: the database once, as a plain file, each
// journal at most once, as a plain file.
QString bejegyzesek_hiba(const QList<Bejegyzes> &lista)
{
    QHash<QString, int> db;
    for (const Bejegyzes &b : lista) {
        if (b.tipus == QLatin1Char('l'))
            return QStringLiteral("a mentésben a(z) %1 helyén szimbolikus hivatkozás áll, nem szabályos fájl").arg(b.nev);
        if (b.tipus == QLatin1Char('h'))
            return QStringLiteral("a mentésben a(z) %1 kemény hivatkozás, nem önálló fájl").arg(b.nev);
        if (b.tipus != QLatin1Char('-'))
            return QStringLiteral("a mentésben a(z) %1 helyén nem szabályos fájl áll (FIFO, eszköz, mappa vagy "
                                  "ismeretlen fajta bejegyzés)")
                .arg(b.nev);
        if (b.meret < 0)
            return QStringLiteral("a mentésben a(z) %1 mérete nem olvasható").arg(b.nev);
        if (++db[b.nev] > 1)
            return QStringLiteral("a mentésben a(z) %1 többször szerepel").arg(b.nev);
    }
    if (!db.contains(Schema::databaseFile))
        return QStringLiteral("a mentésben nincs %1").arg(Schema::databaseFile);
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
    return olvasva(fajl, [](Connection &c) -> QString {
        const QString ep = c.scalar(QStringLiteral("PRAGMA integrity_check")).toString();
        if (ep != QLatin1String("ok"))
            return QStringLiteral("az adatbázis sérült (%1)").arg(ep.left(200).simplified());
        if (c.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'system'"))
                .toInt()
            != 1)
            return QStringLiteral("az adatbázis nem a számlázó programé");
        return {};
    });
}

QString olvasva(const QString &fajl, const std::function<QString(Connection &)> &vizsgalat)
{
    const QFileInfo fi(fajl);
    try {
        Connection c;
        c.Database = fi.absoluteFilePath();
        c.setOpenReadOnly(true);
        c.setBusyTimeout(0);
        c.connect();
        const QString ok = vizsgalat(c);
        c.disconnect();
        return ok;
    } catch (const PlatformError &e) {
        return QStringLiteral("az adatbázis nem olvasható (%1)")
            .arg(QString(e.text()).replace(fi.absoluteFilePath(), fi.fileName()).simplified());
    }
}

QString archivum_olvasas_hiba(const QString &archivum)
{
    QList<Bejegyzes> lista;
    if (const QString ok = listazas(archivum, &lista); !ok.isEmpty())
        return ok;
    return bejegyzesek_hiba(lista);
}

QString archivum_hiba(const QString &archivum)
{
    QList<Bejegyzes> lista;
    if (const QString ok = listazas(archivum, &lista); !ok.isEmpty())
        return ok;
    if (const QString ok = bejegyzesek_hiba(lista); !ok.isEmpty())
        return ok;
    // What the unpacking writes: the database and its journals, and room for
    // the WAL's pages once they are written into the database.
    qint64 kell = tartalek;
    qint64 osszes = 0;
    for (const Bejegyzes &b : lista) {
        if (b.meret > legnagyobb_adatbazis)
            return QStringLiteral("a mentésben a(z) %1 mérete (%2) nagyobb a megengedettnél (%3)")
                .arg(b.nev, mb(b.meret), mb(legnagyobb_adatbazis));
        kell += b.meret * (b.nev.endsWith(QLatin1String("-wal")) ? 2 : 1);
        osszes += b.meret;
    }
    if (osszes > legnagyobb_adatbazis)
        return QStringLiteral("a mentésben az adatbázis a naplójával együtt (%1) nagyobb a megengedettnél (%2)")
            .arg(mb(osszes), mb(legnagyobb_adatbazis));
    const QStorageInfo hely(QDir::currentPath());
    if (hely.isValid() && hely.bytesAvailable() >= 0 && hely.bytesAvailable() < kell)
        return QStringLiteral("nincs elég hely a lemezen a mentés kibontásához: %1 kellene, %2 szabad")
            .arg(mb(kell), mb(hely.bytesAvailable()));
    return {};
}

bool zarolva(const QString &adatbazis)
{
    try {
        Connection c;
        c.Database = QFileInfo(adatbazis).absoluteFilePath();
        c.setOpenReadOnly(true);
        c.setBusyTimeout(0);
        c.connect();   // reads the schema, which a writer's lock keeps from it
        c.disconnect();
    } catch (const DatabaseError &e) {
        return e.busy();
    } catch (const PlatformError &) {
    }
    // Any other fault is the backup's to report.
    return false;
}

QString varakozas_szoveg(int eltelt_ms, int legfeljebb_ms)
{
    const int hatra = qMax(0, (legfeljebb_ms - eltelt_ms + 999) / 1000);
    return QStringLiteral("Egy másik program zárolja az adatbázist: várakozás még legfeljebb %1 mp…").arg(hatra);
}

bool zar_varakozas(const QString &adatbazis, const Varakozas &v)
{
    QElapsedTimer ido;
    ido.start();
    bool vart = false;
    while (zarolva(adatbazis)) {
        const int eltelt = int(ido.elapsed());
        if (eltelt >= v.legfeljebb_ms)
            return false;
        vart = true;
        if (v.allas)
            v.allas(eltelt, v.legfeljebb_ms);
        // The windows are drawn while it waits.
        QEventLoop hurok;
        QTimer::singleShot(qMin(100, v.legfeljebb_ms - eltelt), &hurok, &QEventLoop::quit);
        hurok.exec();
    }
    if (vart && v.vege)
        v.vege();
    return true;
}

QString mentes(const QString &nev, const Varakozas &v)
{
    if (const QString ok = nev_hiba(nev); !ok.isEmpty())
        return ok;
    QDir().mkpath(konyvtar);
    if (QFileInfo::exists(Schema::databaseFile) && !zar_varakozas(Schema::databaseFile, v))
        return QStringLiteral("az adatbázist egy másik program zárolja (éppen ír bele), és %1 másodperc alatt sem "
                              "engedte el; próbálja újra, amikor az a program befejezte a munkáját")
            .arg((v.legfeljebb_ms + 999) / 1000);
    if (const QString ok = futtatas(mentes_parancs(nev)); !ok.isEmpty())
        return ok;
    const QString a = archivum(QDir::currentPath(), nev);
    if (!QFileInfo::exists(a))
        return QStringLiteral("a mentés fájl nem készült el: %1").arg(a);
    if (const QString ok = archivum_olvasas_hiba(a); !ok.isEmpty())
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

namespace {
// Which file the database is: a restore swaps another in by a rename.
struct Azonossag {
    bool van = false;
    dev_t eszkoz = 0;
    ino_t inode = 0;
    off_t meret = 0;
    qint64 ido_ns = 0;
    bool operator==(const Azonossag &) const = default;
};

Azonossag azonossag(const QString &fajl)
{
    Azonossag a;
    struct stat st;
    if (::stat(QFile::encodeName(fajl).constData(), &st) != 0)
        return a;
    a.van = true;
    a.eszkoz = st.st_dev;
    a.inode = st.st_ino;
    a.meret = st.st_size;
    a.ido_ns = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return a;
}
}

Visszatoltes visszatoltes(const QString &archivumNev, Connection &kapcsolat, const QDateTime &ido,
                          const Varakozas &varakozas)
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
    if (const QString ok = mentes(elozo, varakozas); !ok.isEmpty()) {
        v.ok = QStringLiteral("a jelenlegi adatok mentése nem sikerült: %1").arg(ok);
        return v;
    }
    v.elozo = archivum(QDir::currentPath(), elozo);
    const Azonossag elotte = azonossag(Schema::databaseFile);
    kapcsolat.disconnect();
    int rc = -1;
    if (const QString ok = futtatas(visszatoltes_parancs(a), &rc); !ok.isEmpty()) {
        v.ok = ok;
        v.allapot = Visszatoltes::Sikertelen;
        // The script stops before its swap (a rename) when it refuses: the
        // data is the same file, untouched, and the program goes on with it.
        if (rc != -1 && elotte.van && azonossag(Schema::databaseFile) == elotte) {
            try {
                kapcsolat.connect();
                v.allapot = Visszatoltes::Elutasitva;
                QFile::remove(v.elozo);
                v.elozo.clear();
            } catch (const PlatformError &) {
            }
        }
        return v;
    }
    if (const QString ok = futtathatosag_hiba(Schema::databaseFile); !ok.isEmpty()) {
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
