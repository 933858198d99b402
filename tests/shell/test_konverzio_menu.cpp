// The "Konverzió" commands run from the main window as the user runs them:
// the busy window shown for real and the events let through once per
// record. A damaged source is refused with the application's error dialog
// and the database stays as it was; a sound one shows its progress a few
// dozen times a second, not once per record.

#include "adatbazis_kep.h"
#include "fixture.h"
#include "udolgozom.h"
#include "ufomenu.h"
#include "uprogram.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QScrollBar>
#include <QTimer>
#include <QtEndian>
#include <memory>

namespace {
QString forrasok() { return QStringLiteral(SZAMLA_TESTDATA "/maintenance/forrasok/"); }

QByteArray tartalom(const QString &fajl)
{
    QFile f(fajl);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(nem olvasható)");
}

// Counts the paintings of a widget.
class Festesek : public QObject {
public:
    explicit Festesek(QWidget *w) { w->installEventFilter(this); }
    int db = 0;

protected:
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::Paint)
            ++db;
        return false;
    }
};

class KonverzioMenuTest : public DbFixture {
protected:
    void SetUp() override
    {
        addStartupColumns = false;   // the start adds them
        DbFixture::SetUp();
    }
    void TearDown() override
    {
        if (w) {
            hosszu_eletu_urlapok_felszabaditasa();
            w.reset();
        }
        DbFixture::TearDown();
    }
    void start()
    {
        conn.exec("INSERT INTO system (AKTEV, TULAJDONOS, kellsound) VALUES ('2019', 'Demó KFT ', 0)");
        w = std::make_unique<Tfomenu>();
        hosszu_eletu_urlapok_letrehozasa(w.get());
        ASSERT_TRUE(seam.errors().isEmpty()) << seam.errors().join("|").toStdString();
        seam.clear();
        seam.liveWindows = true;
        seam.liveEvents = true;
        w->show();
    }
    // Lays the fixture folder `minta` out as the program folder's `mappa`,
    // then the files of `folott` over it.
    void forras(const QString &minta, const QString &mappa, const QString &folott = QString())
    {
        QDir(path(mappa)).removeRecursively();
        QDir().mkpath(path(mappa));
        for (const QString &m : {minta, folott}) {
            if (m.isEmpty())
                continue;
            for (const QFileInfo &fi : QDir(forrasok() + m).entryInfoList(QDir::Files)) {
                QFile::remove(path(mappa + "/" + fi.fileName()));
                ASSERT_TRUE(QFile::copy(fi.filePath(), path(mappa + "/" + fi.fileName())));
            }
        }
    }
    std::unique_ptr<Tfomenu> w;
};
}

// Each command meets a source with a damaged value or header: the error
// dialog names the file, the record and the field (or the counts), no
// completion is reported, the busy window and the message panel are gone,
// the main window takes commands again, and the database file is the same
// to the byte.
TEST_F(KonverzioMenuTest, ADamagedSourceIsRefusedAndTheDatabaseStaysAsItWas)
{
    start();
    sql("INSERT INTO ugyfelek (KOD, NEV1, FIZMOD, ATUT_HAT) VALUES ('R1', 'Régi ügyfél', 'Átutalás', 8)");
    sql("INSERT INTO cikktorzs (KOD, NEV, ELADAR) VALUES ('R1', 'Régi cikk', 100)");
    sql("INSERT INTO mszkifej (KOD) VALUES ('2019-00001')");
    struct Eset {
        QAction *parancs;
        const char *eset;
        const char *hiba;
    } esetek[] = {
        {w->MenuItem29, "ugyfel_atut_nan", "„ugyfelek.dbf” tábla 1. rekordjának ATUT_HAT mezője nem olvasható: „nan” nem érvényes szám."},
        {w->MenuItem30, "cikk_darab_nulla", "„cikktorzs.dbf” tábla sérült: a fejléce szerint 0 rekordja van, de a fájlban 2 rekord áll."},
        {w->MenuItem26, "tetel_datum_feb30", "„mktet.dbf” tábla 2. rekordjának DATUM mezője nem olvasható: „20180230” nem érvényes dátum."},
        {w->MenuItem28, "rendszer_peldany_nan", "„system.dbf” tábla 1. rekordjának PELDANYSZ mezője nem olvasható: „nan” nem érvényes szám."},
        {w->MenuItem22, "fp_ugyfel_atut_nan", "„ugyfelek.dbf” tábla 1. rekordjának ATUT_HAT mezője nem olvasható: „nan” nem érvényes szám."},
        {w->MenuItem25, "fp_cikk_keszlet_nan", "„cikktorzs.dbf” tábla 2. rekordjának KESZLET mezője nem olvasható: a tárolt érték nem véges szám."},
    };
    for (const Eset &e : esetek) {
        SCOPED_TRACE(e.eset);
        const QString eset = QString::fromLatin1(e.eset);
        if (eset.startsWith("fp_"))
            forras("szamla200", "forras_fp_szamla200", "hibas/" + eset);
        else
            forras("egysoros", "forras", "hibas/" + eset);
        const QString kep = adatbazis_kep(conn);
        const QByteArray bajtok = tartalom(path(databaseFile));
        seam.clear();
        e.parancs->trigger();
        ASSERT_EQ(seam.errors().size(), 1) << seam.messages().join("|").toStdString();
        EXPECT_TRUE(seam.errors().first().contains(QString::fromUtf8(e.hiba))) << seam.errors().first().toStdString();
        EXPECT_TRUE(seam.messages().isEmpty()) << seam.messages().join("|").toStdString();
        EXPECT_FALSE(dolgozom->isVisible());
        EXPECT_FALSE(w->uzenet->isVisible());
        EXPECT_TRUE(w->isEnabled());
        EXPECT_EQ(adatbazis_kep(conn), kep);
        EXPECT_EQ(tartalom(path(databaseFile)), bajtok);
    }
    // The customer keeps the payment term its invoices' due dates count on.
    EXPECT_EQ(scalar("SELECT ATUT_HAT FROM ugyfelek").toDouble(), 8.0);
}

// A sound import of a few thousand customers through the busy window: the
// events pass once per record (a timer of the main loop keeps running), the
// window paints at most once per new figure, and a new figure goes up at
// most every kKepkoz milliseconds, so the paintings follow the time taken,
// not the records. At the end the window keeps the last record's figure.
TEST_F(KonverzioMenuTest, TheBusyWindowPaintsAFewDozenFiguresASecondAndKeepsTheLast)
{
    start();
    forras("egysoros", "forras");
    // The fixture's first customer again and again, each with a code of its own.
    const int n = 4000;
    const QString fajl = path("forras/ugyfelek.dbf");
    QByteArray b = tartalom(fajl);
    const int fejHossz = qFromLittleEndian<quint16>(b.constData() + 8);
    const int rekHossz = qFromLittleEndian<quint16>(b.constData() + 10);
    const QByteArray elso = b.mid(fejHossz, rekHossz);
    QByteArray uj = b.left(fejHossz);
    qToLittleEndian<quint32>(quint32(n), uj.data() + 4);
    for (int i = 0; i < n; ++i) {
        QByteArray r = elso;
        r.replace(1, 5, QByteArray::number(i + 1).rightJustified(5, '0'));   // KOD, the first field
        uj += r;
    }
    uj += '\x1A';
    {
        QFile f(fajl);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(f.write(uj), uj.size());
    }

    Festesek savFestes(dolgozom->hol_tartok), feliratFestes(dolgozom->mitcsinalok);
    int utesek = 0;
    QTimer ora;
    QObject::connect(&ora, &QTimer::timeout, [&] { ++utesek; });
    ora.start(0);
    QElapsedTimer eltelt;
    eltelt.start();
    w->MenuItem29->trigger();
    const qint64 ms = eltelt.elapsed();
    ora.stop();

    EXPECT_TRUE(seam.errors().isEmpty()) << seam.errors().join("|").toStdString();
    EXPECT_EQ(seam.messages(), QStringList({"Elkészült"}));
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM ugyfelek").toInt(), n);
    EXPECT_EQ(seam.modelessLog, QStringList({"dolgozom"}));
    EXPECT_FALSE(dolgozom->isVisible());
    EXPECT_GE(utesek, n);   // a turn of the loop per record
    // Painted: the window showed figures, but as a screen shows them.
    const int legfeljebb = int(ms / Tdolgozom::kKepkoz) + 4;
    EXPECT_GE(savFestes.db, 1);
    EXPECT_GE(feliratFestes.db, 1);
    EXPECT_LE(savFestes.db, legfeljebb) << ms << " ms, " << n << " records";
    EXPECT_LE(feliratFestes.db, legfeljebb) << ms << " ms, " << n << " records";
    // The last record's figure stays until the next operation.
    EXPECT_EQ(dolgozom->hol_tartok->value(), n);
    EXPECT_EQ(dolgozom->mitcsinalok->text(), QStringLiteral("%1 Öntöde Zrt.").arg(n, 5, 10, QLatin1Char('0')));
}
