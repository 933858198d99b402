// The two tax exports on a decade of data (100,000 domestic invoices with
// 1,000,000 lines spread over ten years, 5,000 foreign-currency invoices,
// 20,000 customers): their cost must follow the period, not the file.
//
//  - PTGSZLAH for one day beside plain SQLite doing the same work: reading
//    that day's headers of both tables by the index on the date, copying
//    them into the work table in one transaction, reading them back in
//    order and writing the same bytes.
//  - The audit export for one day, and for one year, beside plain SQLite
//    reading the same headers by the date index, their customers and lines
//    by the code indexes, and plain stdio writing the same bytes.
//  - The invoice list by issue date for one day, and for one year: its
//    headers chosen, read and walked as the report walks them (the values
//    of the fields it prints), beside plain SQLite reading the same
//    headers, every column the list declares, by the date index in the
//    order of the number. The whole list ready for its preview (its texts
//    and pages made) is printed too, against the lists' target of 2 s.
//
// Processor time (the machine may be shared): of the measuring thread, and
// for the audit export's year of the whole process, so that a thread the
// export might start would count too. Program and plain rounds alternate;
// the medians of the rounds decide. Each ratio must stay within 2.

#include "benchdata.h"
#include "benchtimer.h"
#include "connection.h"
#include "navexport.h"
#include "ptgszlah.h"
#include "reportdocument.h"
#include "schema.h"
#include "upszamlaknyom.h"

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <sqlite3.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kSzamlak = 100000;
constexpr int kSoronkent = 10;
constexpr int kDevizas = 5000;
constexpr int kVevok = 20000;

QDate napja(int i, int db) { return QDate(2010, 1, 1).addDays(qint64(i) * 3652 / db); }

void general(Connection &c)
{
    benchdata::exportIssuer(c);
    c.transaction([&] {
        benchdata::exportCustomers(c, kVevok, [](int i) -> QVariantList {
            return {benchdata::customerCode(i), benchdata::customerName(i), QString::number(i % 200 + 1)};
        });
        Statement h(c, "INSERT INTO mszkifej (KOD, kod_hosszu, AVKOD, AVNEV1, AVNEV2, AVIRSZAM, AVCIM, r_varos, FIZMOD,"
                       " DATUM, TELJ_DAT, FIZ_HAT, STORNO, SZAMLFT, AFA_ERTEK) VALUES (?,?,?,?,'Kft.','1111','Fő utca 1.',"
                       "'Budapest',?,?,?,?,?,?,?)");
        Statement l(c, "INSERT INTO mktet (KOD, NEV, KESZLET, MEGYSEG, EGYSEGAR, AFA, CIKKSZAM) VALUES (?,?,?,?,?,?,?)");
        static const double kulcsok[] = {27, 5, 18, 0, 27, 25, 27, 5, 27, 12};
        for (int i = 0; i < kSzamlak; ++i) {
            const QDate d = napja(i, kSzamlak);
            const QString kod = QStringLiteral("%1-%2").arg(d.year()).arg(i % 10000 + 1, 5, 10, QLatin1Char('0'));
            const QString datum = d.toString("yyyy-MM-dd") + " 00:00:00";
            const int vevo = int((quint32(i) * 2654435761u) % kVevok);
            h.reset();
            h.bindAll({kod, kod + "/BSZ", benchdata::customerCode(vevo), benchdata::customerName(vevo),
                       i % 3 ? "Átutalás" : "Készpénz", datum, datum, d.addDays(8).toString("yyyy-MM-dd") + " 00:00:00",
                       i % 50 == 0 ? QVariant(kod) : QVariant(), 1000.0 + i % 77, 270.0});
            h.run();
            for (int j = 0; j < kSoronkent; ++j) {
                l.reset();
                l.bindAll({kod, QStringLiteral("Termék %1 & társai").arg((i * 7 + j) % 5000), double(1 + j % 4), "db",
                           10.125 + (i + j) % 997, kulcsok[j], QStringLiteral("%1").arg(j, 5, 10, QChar('0'))});
                l.run();
            }
        }
        Statement hd(c, "INSERT INTO mszkifej_deviza (KOD, kod_hosszu, AVKOD, AVNEV1, FIZMOD, DATUM, SZAMLFT, AFA_ERTEK,"
                        " ARFOLYAM, DEVIZAKOD) VALUES (?,?,?,?,?,?,10,2.7,400,'EUR')");
        Statement ld(c, "INSERT INTO mktet_deviza (KOD, NEV, KESZLET, EGYSEGAR, AFA, MEGYSEG) VALUES (?,?,1,12.5,27,'db')");
        for (int i = 0; i < kDevizas; ++i) {
            const QDate d = napja(i, kDevizas);
            const QString kod = QStringLiteral("%1-%2").arg(d.year()).arg(i % 500 + 1, 5, 10, QLatin1Char('0'));
            const int vevo = int((quint32(i) * 40503u) % kVevok);
            hd.reset();
            hd.bindAll({kod, kod + "/DEV", benchdata::customerCode(vevo), benchdata::customerName(vevo),
                        i % 2 ? "Átutalás" : "Készpénz", d.toString("yyyy-MM-dd") + " 00:00:00"});
            hd.run();
            for (int j = 0; j < 5; ++j) {
                ld.reset();
                ld.bindAll({kod, QStringLiteral("Szolgáltatás %1").arg(j)});
                ld.run();
            }
        }
    });
}

// Steps a plain statement to its end, touching every value as a reader
// would; returns a checksum so that nothing is optimized away.
double jarj(sqlite3_stmt *st)
{
    double osszeg = 0;
    const int n = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int k = 0; k < n; ++k) {
            if (sqlite3_column_type(st, k) == SQLITE_TEXT)
                osszeg += sqlite3_column_bytes(st, k) + (sqlite3_column_text(st, k) ? 1 : 0);
            else
                osszeg += sqlite3_column_double(st, k);
        }
    return osszeg;
}

void simaIras(const QByteArray &adat, const QString &utvonal)
{
    FILE *f = std::fopen(QFile::encodeName(utvonal).constData(), "wb");
    std::fwrite(adat.constData(), 1, size_t(adat.size()), f);
    std::fflush(f);
    ::fsync(fileno(f));
    std::fclose(f);
}

QByteArray beolvas(const QString &utvonal)
{
    QFile f(utvonal);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

QByteArray iso(const QString &pontos) { return QByteArray(pontos.toLatin1()).replace('.', '-'); }

// Plain SQLite: a period's audit data by the indexes, and the bytes written.
double g_ellenorzo = 0;
void simaAudit(Connection &c, const QString &tol, const QString &ig, const QByteArray &bajtok, const QString &cel)
{
    sqlite3 *db = c.handle();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *rs = nullptr, *fs = nullptr, *vs = nullptr, *ts = nullptr;
    sqlite3_prepare_v2(db, "SELECT ADOSZAM, euadoszam, TULAJDONOS, TULAJDON1, IRSZAM, VAROS, r_kerulet, r_cimnev,"
                           " r_jelleg, r_hazszam, r_epulet, r_lepcsohaz, r_szint, r_ajto FROM system LIMIT 1",
                       -1, &rs, nullptr);
    g_ellenorzo += jarj(rs);
    sqlite3_prepare_v2(db, "SELECT KOD, kod_hosszu, STORNO, DATUM, TELJ_DAT, FIZ_HAT, FIZMOD, ARFOLYAM, AVKOD, AVNEV1,"
                           " AVNEV2, AVIRSZAM, AVVAROS, AVADOSZAM, r_kerulet, r_cimnev, r_jelleg, r_hazszam, r_epulet,"
                           " r_lepcsohaz, r_szint, r_ajto FROM mszkifej WHERE DATUM >= ? AND DATUM < ? ORDER BY rowid",
                       -1, &fs, nullptr);
    sqlite3_prepare_v2(db, "SELECT KOD, ADOSZAM, NEV1, NEV2, IRSZAM, VAROS, r_kerulet, r_cimnev, r_jelleg, r_hazszam,"
                           " r_epulet, r_lepcsohaz, r_szint, r_ajto FROM ugyfelek WHERE KOD = ? LIMIT 1",
                       -1, &vs, nullptr);
    sqlite3_prepare_v2(db, "SELECT NEV, KESZLET, MEGYSEG, EGYSEGAR, AFA FROM mktet WHERE KOD = ? ORDER BY rowid", -1, &ts,
                       nullptr);
    const QByteArray a = iso(tol), f = iso(QDate::fromString(ig, "yyyy.MM.dd").addDays(1).toString("yyyy.MM.dd"));
    sqlite3_bind_text(fs, 1, a.constData(), int(a.size()), SQLITE_STATIC);
    sqlite3_bind_text(fs, 2, f.constData(), int(f.size()), SQLITE_STATIC);
    while (sqlite3_step(fs) == SQLITE_ROW) {
        for (int k = 0; k < 22; ++k)
            g_ellenorzo += sqlite3_column_type(fs, k) == SQLITE_TEXT ? sqlite3_column_bytes(fs, k)
                                                                     : sqlite3_column_double(fs, k);
        sqlite3_bind_text(vs, 1, reinterpret_cast<const char *>(sqlite3_column_text(fs, 8)),
                          sqlite3_column_bytes(fs, 8), SQLITE_STATIC);
        g_ellenorzo += jarj(vs);
        sqlite3_reset(vs);
        sqlite3_bind_text(ts, 1, reinterpret_cast<const char *>(sqlite3_column_text(fs, 0)),
                          sqlite3_column_bytes(fs, 0), SQLITE_STATIC);
        g_ellenorzo += jarj(ts);
        sqlite3_reset(ts);
    }
    for (sqlite3_stmt *s : {rs, fs, vs, ts})
        sqlite3_finalize(s);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    simaIras(bajtok, cel);
}

// Plain SQLite: a day's headers of both tables into the work table and
// back, and the bytes written.
void simaPtgszlah(Connection &c, const QString &nap, const QByteArray &bajtok, const QString &cel)
{
    sqlite3 *db = c.handle();
    sqlite3_exec(db, "BEGIN; DELETE FROM bizfej_work;", nullptr, nullptr, nullptr);
    sqlite3_stmt *be = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO bizfej_work (kod, datumkod, datum, avkod, devizakod, arfolyam, kod_hosszu, storno,"
                           " szamlft, afa_ertek, avnev, avirszam, avcim, r_varos, egyedivevo, potl_nkell, f_kod, szuro)"
                           " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0, 0, 0, 0)",
                       -1, &be, nullptr);
    const QByteArray a = iso(nap), f = iso(QDate::fromString(nap, "yyyy.MM.dd").addDays(1).toString("yyyy.MM.dd"));
    for (const char *tabla : {"mszkifej", "mszkifej_deviza"}) {
        sqlite3_stmt *st = nullptr;
        const QByteArray sql = QByteArray("SELECT KOD, DATUM, FIZMOD, AVKOD, devizakod, arfolyam, kod_hosszu, STORNO,"
                                          " SZAMLFT, AFA_ERTEK, AVNEV1, AVNEV2, AVIRSZAM, AVCIM, r_varos FROM ")
                               + tabla + " WHERE DATUM >= ? AND DATUM < ? ORDER BY KOD, rowid";
        sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
        sqlite3_bind_text(st, 1, a.constData(), int(a.size()), SQLITE_STATIC);
        sqlite3_bind_text(st, 2, f.constData(), int(f.size()), SQLITE_STATIC);
        while (sqlite3_step(st) == SQLITE_ROW) {
            sqlite3_reset(be);
            const QByteArray kod(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
            const QByteArray datumkod = QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)), 10) + kod;
            const QByteArray nev = QByteArray(reinterpret_cast<const char *>(sqlite3_column_text(st, 10))) + ' '
                                   + reinterpret_cast<const char *>(sqlite3_column_text(st, 11));
            sqlite3_bind_text(be, 1, kod.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(be, 2, datumkod.constData(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(be, 3, reinterpret_cast<const char *>(sqlite3_column_text(st, 1)), 10, SQLITE_TRANSIENT);
            for (int k = 3; k <= 7; ++k)
                sqlite3_bind_value(be, k + 1, sqlite3_column_value(st, k));
            sqlite3_bind_double(be, 9, sqlite3_column_double(st, 8));
            sqlite3_bind_double(be, 10, sqlite3_column_double(st, 9));
            sqlite3_bind_text(be, 11, nev.constData(), -1, SQLITE_TRANSIENT);
            for (int k = 12; k <= 14; ++k)
                sqlite3_bind_value(be, k, sqlite3_column_value(st, k));
            sqlite3_step(be);
        }
        sqlite3_finalize(st);
    }
    sqlite3_finalize(be);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_stmt *vissza = nullptr;
    sqlite3_prepare_v2(db, "SELECT datum, kod_hosszu, storno, avnev, avirszam, r_varos, avcim, szamlft, afa_ertek"
                           " FROM bizfej_work ORDER BY datumkod, id",
                       -1, &vissza, nullptr);
    g_ellenorzo += jarj(vissza);
    sqlite3_finalize(vissza);
    simaIras(bajtok, cel);
}

// Plain SQLite: a period's headers of the list, every column, by the date
// index in the order of the number.
void simaLista(Connection &c, const QString &tol, const QString &ig)
{
    sqlite3_stmt *st = nullptr;
    sqlite3_prepare_v2(c.handle(), "SELECT * FROM mszkifej WHERE DATUM >= ? AND DATUM < ? ORDER BY KOD", -1, &st,
                       nullptr);
    const QByteArray a = iso(tol), f = iso(QDate::fromString(ig, "yyyy.MM.dd").addDays(1).toString("yyyy.MM.dd"));
    sqlite3_bind_text(st, 1, a.constData(), int(a.size()), SQLITE_STATIC);
    sqlite3_bind_text(st, 2, f.constData(), int(f.size()), SQLITE_STATIC);
    g_ellenorzo += jarj(st);
    sqlite3_finalize(st);
}

// The list's headers of a period, walked as its report walks them, the
// values of the fields it prints read (their texts are the report's work,
// timed with its pages).
int lista(Connection &c, const Idoszak &idoszak)
{
    Tfpszamlaknyom l(szamlalistak::Fajta::Kelte, idoszak, &c);
    Dataset &t = *l.Table1;
    std::vector<int> mezok;
    for (const char *m : {"kod_hosszu", "AVKOD", "AVNEV1", "FIZMOD", "MINDOSSZESEN", "AFA_ERTEK", "DATUM", "TELJ_DAT",
                          "SZAMLFT"})
        mezok.push_back(t.fieldIndex(QLatin1String(m)));
    int db = 0;
    for (t.first(); !t.eof(); t.next()) {
        for (const int m : mezok)
            g_ellenorzo += t.field(m).value().isNull() ? 0 : 1;
        ++db;
    }
    return db;
}

}

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    Connection c;
    benchdata::freshDatabase(c, dir.path());
    ptgszlah::tablak_elkeszitese(c);
    std::printf("Tax exports by period: %d invoices with %d lines over ten years, %d foreign, %d customers\n", kSzamlak,
                kSzamlak * kSoronkent, kDevizas, kVevok);
    std::printf("generating ... %.0f ms\n", benchtimer::timeMs([&] { general(c); }, benchtimer::Clock::Wall));

    const QString nap = QStringLiteral("2015.06.10");
    const int korok = qMax(11, qEnvironmentVariableIntValue("SZAMLA_BENCH_KOROK"));

    ptgszlah::Futas pf;
    pf.szuro = {nap, nap, QStringLiteral("Nem érdekes")};
    pf.utvonal = dir.filePath("ptgszlah.xml");
    auto audit = [&](const QString &tol, const QString &ig) {
        navexport::Parameterek p;
        p.mod = navexport::Mod::Datum;
        p.kezdo = tol;
        p.zaro = ig;
        p.utvonal = dir.filePath("nav_export_BSZ.xml");
        p.exportDatum = "2019.12.31";
        return p;
    };
    const navexport::Parameterek napi = audit(nap, nap), eves = audit("2015.01.01", "2015.12.31");

    // One run of each first: the bytes the plain side writes, and a warm cache.
    int ptgDb = ptgszlah::futtatas(c, pf);
    const QByteArray ptgBajtok = beolvas(pf.utvonal);
    const qint64 napiDb = navexport::futtatas(c, napi).darab;
    const QByteArray napiBajtok = beolvas(napi.utvonal);
    const qint64 evesDb = navexport::futtatas(c, eves).darab;
    const QByteArray evesBajtok = beolvas(eves.utvonal);
    std::printf("one day: %d PTGSZLAH rows (%lld bytes), %lld audit invoices (%lld bytes); one year: %lld invoices"
                " (%lld bytes)\n",
                ptgDb, static_cast<long long>(ptgBajtok.size()), static_cast<long long>(napiDb),
                static_cast<long long>(napiBajtok.size()), static_cast<long long>(evesDb),
                static_cast<long long>(evesBajtok.size()));

    // The files kept for a comparison between builds.
    if (qEnvironmentVariableIsSet("SZAMLA_BENCH_MENTES")) {
        const QString hova = qEnvironmentVariable("SZAMLA_BENCH_MENTES") + QLatin1Char('/');
        for (const auto &[nev, bajtok] : {std::pair{"ptgszlah.xml", &ptgBajtok}, std::pair{"napi.xml", &napiBajtok},
                                          std::pair{"eves.xml", &evesBajtok}}) {
            QFile f(hova + QLatin1String(nev));
            if (f.open(QIODevice::WriteOnly))
                f.write(*bajtok);
        }
        navexport::Parameterek dev = eves;
        dev.tipus = "DEV";
        navexport::tablak("DEV", &dev.tablak);
        navexport::futtatas(c, dev);
        QFile::copy(dev.utvonal, hova + "deviza.xml");
        dev.mod = navexport::Mod::Sorszam;
        dev.kezdo = "2012-00001";
        dev.zaro = "2012-00300";
        navexport::futtatas(c, dev);
        QFile::copy(dev.utvonal, hova + "deviza_sorszam.xml");
        navexport::Parameterek sorszam = eves;
        sorszam.mod = navexport::Mod::Sorszam;
        sorszam.kezdo = "2013-00100";
        sorszam.zaro = "2013-00400";
        navexport::futtatas(c, sorszam);
        QFile::copy(sorszam.utvonal, hova + "sorszam.xml");
        return 0;
    }

    // For a profiler: only the program's side of one measurement, many times.
    if (qEnvironmentVariableIsSet("SZAMLA_BENCH_CSAK")) {
        // 0: PTGSZLAH, 1 and 2: the audit export, 3 and 4: the list; a day, a year.
        const int mi = qEnvironmentVariableIntValue("SZAMLA_BENCH_CSAK");
        for (int k = 0; k < (mi == 2 || mi == 4 ? 60 : 2000); ++k) {
            if (mi == 0)
                ptgszlah::futtatas(c, pf);
            else if (mi >= 3)
                lista(c, mi == 3 ? Idoszak{nap, nap, QString()} : Idoszak{"2015.01.01", "2015.12.31", QString()});
            else
                navexport::futtatas(c, mi == 1 ? napi : eves);
        }
        return 0;
    }

    const QString sima = dir.filePath("sima.xml");
    // Each measurement on its own, program and plain rounds alternating.
    benchtimer::Targets t("bench_idoszak");
    std::printf("medians of %d rounds, processor time:\n", korok);
    {
        benchtimer::Options o;
        o.rounds = korok;
        t.row("PTGSZLAH, one day (thread)",
              benchtimer::alternate([&] { ptgDb = ptgszlah::futtatas(c, pf); },
                                    [&] { simaPtgszlah(c, nap, ptgBajtok, sima); }, o),
              2.0, 0);
        t.row("audit export, one day (thread)",
              benchtimer::alternate([&] { navexport::futtatas(c, napi); },
                                    [&] { simaAudit(c, nap, nap, napiBajtok, sima); }, o),
              2.0, 0);
        // Every thread's time.
        o.clock = benchtimer::Clock::Process;
        t.row("audit export, one year (process, all threads)",
              benchtimer::alternate([&] { navexport::futtatas(c, eves); },
                                    [&] { simaAudit(c, "2015.01.01", "2015.12.31", evesBajtok, sima); }, o),
              2.0, 0);
    }
    {
        benchtimer::Options o;
        o.rounds = korok;
        const Idoszak napja{nap, nap, QString()}, eve{"2015.01.01", "2015.12.31", QString()};
        std::printf("list by issue date: %d headers of a day, %d of a year\n", lista(c, napja), lista(c, eve));
        t.row("list by issue date, one day (thread)",
              benchtimer::alternate([&] { lista(c, napja); }, [&] { simaLista(c, nap, nap); }, o), 2.0, 0);
        t.row("list by issue date, one year (thread)",
              benchtimer::alternate([&] { lista(c, eve); }, [&] { simaLista(c, "2015.01.01", "2015.12.31"); }, o),
              2.0, 0);
        for (const auto &[nev, i] : {std::pair{"one day", napja}, std::pair{"one year", eve}}) {
            int lapok = 0;
            const double ms = benchtimer::medianMs(
                [&] {
                    Tfpszamlaknyom l(szamlalistak::Fajta::Kelte, i, &c);
                    lapok = l.elokeszites().pageCount();
                },
                korok);
            std::printf("list by issue date, %s, ready for its preview (%d pages): %.1f ms   target: < 2000 ms\n",
                        nev, lapok, ms);
            if (ms > 2000)
                t.miss(std::string("list by issue date, ") + nev + " ready for its preview");
        }
    }
    std::printf("(checksum %.0f)\n", g_ellenorzo);
    return t.finish();
}
