// The audit data export on a large year: 100,000 domestic invoices with
// 1,000,000 lines. Times the export (reading, writing the document, putting
// the file in place) beside reading the same rows and columns with plain
// SQLite and writing the same bytes with plain stdio; the export should stay
// within three times the two together. Processor time of the whole process
// (every thread counts), program and plain rounds alternating, the median of
// the rounds' ratios decides (the machine may be shared). The schema check
// that follows an export in the program is a separate step: timed on its
// own, not in the export's time.

#include "benchdata.h"
#include "benchtimer.h"
#include "connection.h"
#include "navexport.h"
#include "schema.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>
#include <sqlite3.h>
#include <unistd.h>

#ifndef SZAMLA_BENCH_SZAMLAK
// Default invoice count when the build does not set SZAMLA_BENCH_SZAMLAK; defining it smaller
// shrinks the whole run, because the line count and the date spread below both follow from it.
#define SZAMLA_BENCH_SZAMLAK 100000
#endif

namespace {
// Wall-clock milliseconds, used only for the one-off steps (generating the data, the schema check)
// that are printed but not compared with a plain side.
double ms(const std::function<void()> &f) { return benchtimer::timeMs(f, benchtimer::Clock::Wall); }

constexpr int kSzamlak = SZAMLA_BENCH_SZAMLAK;
// Lines per invoice; with the default count this gives the 1,000,000 lines printed at start. It
// must stay at most ten, the size of the VAT rate table in general().
constexpr int kSoronkent = 10;

// Fills the database in one transaction: the issuer, 1,000 customers, then every invoice header
// followed by its ten lines, with both insert statements prepared once and reset for each row.
void general(Connection &c)
{
    benchdata::exportIssuer(c);
    c.transaction([&] {
        benchdata::exportCustomers(c, 1000, [](int i) -> QVariantList {
            // Customer code zero-padded to five digits, e.g. 42 gives "00042"; the "&" in the name
            // gives the export something to escape.
            return {QString("%1").arg(i, 5, 10, QChar('0')), QString("Vevő %1 & Társa").arg(i), QString::number(i + 1)};
        });
        Statement h(c, "INSERT INTO mszkifej (KOD, kod_hosszu, AVKOD, FIZMOD, DATUM, TELJ_DAT, FIZ_HAT, STORNO)"
                       " VALUES (?, ?, ?, ?, ?, ?, ?, ?)");
        Statement l(c, "INSERT INTO mktet (KOD, NEV, KESZLET, MEGYSEG, EGYSEGAR, AFA, CIKKSZAM) VALUES (?,?,?,?,?,?,?)");
        static const double kulcsok[] = {27, 5, 18, 0, 27, 25, 27, 5, 27, 12};
        for (int i = 1; i <= kSzamlak; ++i) {
            const QString kod = QString("2019-%1").arg(i, 5, 10, QChar('0'));
            // Spreads the invoices evenly over the year with integer arithmetic: with 100,000
            // invoices, invoice 1 falls on day 0 (January 1) and invoice 100,000 on
            // 99,999*365/100,000 = 364, December 31.
            const QDate d = QDate(2019, 1, 1).addDays((i - 1) * 365 / kSzamlak);
            const QString datum = d.toString("yyyy-MM-dd") + " 00:00:00";
            h.reset();
            // Customer code i % 1000 padded like the customers' own; two invoices in three are
            // paid by transfer and one in three in cash; the due date is eight days after the
            // date; every 50th invoice carries the previous invoice's code in STORNO, and the
            // others carry NULL.
            h.bindAll({kod, kod + "/BSZ", QString("%1").arg(i % 1000, 5, 10, QChar('0')),
                       i % 3 ? "Átutalás" : "Készpénz", datum, datum, d.addDays(8).toString("yyyy-MM-dd") + " 00:00:00",
                       i % 50 == 0 ? QVariant(QString("2019-%1").arg(i - 1, 5, 10, QChar('0'))) : QVariant()});
            h.run();
            for (int j = 0; j < kSoronkent; ++j) {
                l.reset();
                // Product names cycle through 5,000 variants, quantities run 1 to 4 and unit
                // prices 10.125 plus 0 to 996, so the numbers have fractions to format.
                l.bindAll({kod, QString("Termék %1 & társai").arg((i * 7 + j) % 5000), double(1 + j % 4), "db",
                           10.125 + (i + j) % 997, kulcsok[j], QString("%1").arg(j, 5, 10, QChar('0'))});
                l.run();
            }
        }
    });
}

// Every column the export reads, read with the C API and nothing else.
double g_ellenorzo = 0;
// Reads the export's columns with the bare C API. Numbers are summed into the checksum printed at
// the end, and text bytes are counted, so every value is really fetched.
void sqliteOlvasas(Connection &c)
{
    qint64 bajt = 0;
    const char *sqlek[] = {
        "SELECT ADOSZAM, euadoszam, TULAJDONOS, TULAJDON1, IRSZAM, VAROS, r_kerulet, r_cimnev, r_jelleg,"
        " r_hazszam, r_epulet, r_lepcsohaz, r_szint, r_ajto FROM system",
        "SELECT KOD, ADOSZAM, NEV1, NEV2, IRSZAM, VAROS, r_kerulet, r_cimnev, r_jelleg, r_hazszam, r_epulet,"
        " r_lepcsohaz, r_szint, r_ajto FROM ugyfelek",
        "SELECT KOD, kod_hosszu, STORNO, DATUM, TELJ_DAT, FIZ_HAT, FIZMOD, ARFOLYAM, AVKOD, AVNEV1, AVNEV2,"
        " AVIRSZAM, AVVAROS, AVADOSZAM, r_kerulet, r_cimnev, r_jelleg, r_hazszam, r_epulet, r_lepcsohaz,"
        " r_szint, r_ajto FROM mszkifej",
        "SELECT KOD, NEV, KESZLET, MEGYSEG, EGYSEGAR, AFA FROM mktet",
    };
    for (const char *sql : sqlek) {
        sqlite3_stmt *st = nullptr;
        // Prepared anew on each call, so the plain side pays for preparation in every round.
        sqlite3_prepare_v2(c.handle(), sql, -1, &st, nullptr);
        const int n = sqlite3_column_count(st);
        double osszeg = 0;
        while (sqlite3_step(st) == SQLITE_ROW)
            for (int k = 0; k < n; ++k) {
                switch (sqlite3_column_type(st, k)) {
                case SQLITE_INTEGER:
                case SQLITE_FLOAT:
                    osszeg += sqlite3_column_double(st, k);
                    bajt += 8;
                    break;
                case SQLITE_TEXT:
                    // Text counts its length plus one for the terminating NUL; numbers count 8
                    // bytes; NULLs count nothing.
                    bajt += sqlite3_column_bytes(st, k) + (sqlite3_column_text(st, k) ? 1 : 0);
                    break;
                default:
                    break;
                }
            }
        g_ellenorzo += osszeg;
        sqlite3_finalize(st);
    }
    // Static across rounds: the byte count is printed on the first call and again only if it
    // changes.
    static qint64 kiirt = -1;
    if (kiirt != bajt)
        std::printf("  (plain read: %lld bytes of values)\n", static_cast<long long>(bajt));
    kiirt = bajt;
}

// Writes the export's bytes with stdio in 64 KiB chunks, then flushes and fsyncs, so the plain
// side also waits for the data to reach the disk.
void simaIras(const QByteArray &adat, const QString &utvonal)
{
    FILE *f = std::fopen(QFile::encodeName(utvonal).constData(), "wb");
    const qint64 darab = 1 << 16;
    for (qint64 i = 0; i < adat.size(); i += darab)
        std::fwrite(adat.constData() + i, 1, size_t(qMin(darab, adat.size() - i)), f);
    std::fflush(f);
    ::fsync(fileno(f));
    std::fclose(f);
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    Connection c;
    benchdata::freshDatabase(c, dir.path(), false);

    std::printf("Audit data export: %d invoices, %d lines\n", kSzamlak, kSzamlak * kSoronkent);
    std::printf("generating ... %.0f ms\n", ms([&] { general(c); }));

    navexport::Parameterek p;
    p.mod = navexport::Mod::Datum;
    p.kezdo = "2019.01.01";
    p.zaro = "2019.12.31";
    p.utvonal = dir.filePath("nav_export_BSZ.xml");
    p.exportDatum = "2019.12.31";

    // One run first: the bytes the plain side writes, and a warm cache.
    navexport::Eredmeny e = navexport::futtatas(c, p);
    // The first export's output: the exact bytes the plain side writes in every round.
    QByteArray adat;
    {
        QFile f(p.utvonal);
        f.open(QIODevice::ReadOnly);
        adat = f.readAll();
    }
    std::printf("one export: %lld invoices, %lld bytes\n", static_cast<long long>(e.darab),
                static_cast<long long>(adat.size()));

    benchtimer::Options o;
    // Zero when unset or not a number; the printed round count is the larger of this and
    // kMinRounds.
    o.rounds = qEnvironmentVariableIntValue("SZAMLA_BENCH_KOROK");
    o.clock = benchtimer::Clock::Process;
    benchtimer::Targets t("bench_navexport");
    std::printf("medians of %d rounds, processor time of the process:\n", std::max(o.rounds, benchtimer::kMinRounds));
    const QString sima = dir.filePath("sima.xml");
    t.row("audit export of the year (plain: read + write)",
          benchtimer::alternate([&] { e = navexport::futtatas(c, p); },
                                [&] {
                                    sqliteOlvasas(c);
                                    simaIras(adat, sima);
                                },
                                o),
          3.0, 0);

    // Schema path from the build; the check runs on the file of the last export timed above.
    const QString sema = QStringLiteral(SZAMLA_SCHEMA);
    QString semaHiba;
    std::vector<xmliras::XmlHiba> hibak;
    const double ell = ms([&] { hibak = xmliras::semaEllenorzes(p.utvonal, sema, &semaHiba); });
    std::printf("schema check of the file, the separate step after an export (not in the export's time): %.0f ms"
                "  (%zu complaints%s)\n",
                ell, hibak.size(), semaHiba.isEmpty() ? "" : ", schema not read");
    // Prints the checksum, so the plain side's summed reads are used.
    std::printf("(checksum %.0f)\n", g_ellenorzo);
    return t.finish();
}
