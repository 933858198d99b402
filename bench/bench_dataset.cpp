// The data layer on a large database: 100,000 invoice headers, 1,000,000
// lines and 100,000 items. Each measurement is printed beside the plain
// SQLite query that reads (or writes) the same rows; the aim is at most
// twice that, and a few milliseconds per step.

#include "benchdata.h"
#include "benchtimer.h"
#include "connection.h"
#include "dataset.h"
#include "schema.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {
using benchdata::wallMs;

void report(const char *what, double ours, double plain, int steps = 1)
{
    std::printf("%-48s %10.2f ms  (plain SQLite %9.2f ms, ratio %5.2f)  per step %.3f ms\n", what, ours, plain,
                plain > 0 ? ours / plain : 0.0, ours / steps);
}

void generate(Connection &c)
{
    c.transaction([&] {
        Statement h(c, "INSERT INTO mszkifej (KOD, AVKOD, AVNEV1, FIZMOD, DATUM, SZAMLFT, AFA_ERTEK, MINDOSSZESEN,"
                       " ALAP27, kod_hosszu) VALUES (?,?,?,?,?,?,?,?,?,?)");
        Statement l(c, "INSERT INTO mktet (KOD, NEV, ITJ, AVKOD, KESZLET, EGYSEGAR, AFA, DATUM, MEGYSEG, CIKKSZAM)"
                       " VALUES (?,?,?,?,?,?,?,?,?,?)");
        for (int i = 1; i <= 100000; ++i) {
            const QString kod = QStringLiteral("2019-%1").arg(i, 5, 10, QLatin1Char('0'));
            h.reset();
            h.bindAll({kod, QStringLiteral("%1").arg(i % 5000, 5, 10, QLatin1Char('0')),
                       QStringLiteral("Vevő Kft. %1").arg(i), QStringLiteral("Átutalás"), "2019-03-15 00:00:00",
                       1000.0 * (i % 7 + 1), 270.0 * (i % 7 + 1), 1270.0 * (i % 7 + 1), 1000.0 * (i % 7 + 1),
                       kod + "/BSZ"});
            h.run();
            for (int j = 0; j < 10; ++j) {
                l.reset();
                l.bindAll({kod, QStringLiteral("Termék %1 sor %2").arg(i).arg(j), "47.11", "00001", 1.0 + j, 99.5,
                           27.0, "2019-03-15", "db", QStringLiteral("%1").arg(j + 1, 5, 10, QLatin1Char('0'))});
                l.run();
            }
        }
        Statement it(c, "INSERT INTO cikktorzs (KOD, NEV, AFA, ELADAR, MEGYSEG) VALUES (?,?,?,?,?)");
        for (int i = 1; i <= 100000; ++i) {
            it.reset();
            it.bindAll({QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')),
                        QStringLiteral("Áru megnevezése %1").arg(i, 6, 10, QLatin1Char('0')), "27", 100.0 + i, "db"});
            it.run();
        }
    });
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    Connection c;
    benchdata::freshDatabase(c, dir.path());
    std::printf("Generating 100,000 headers, 1,000,000 lines, 100,000 items ... ");
    std::fflush(stdout);
    std::printf("%.0f ms\n", wallMs([&] { generate(c); }));

    benchdata::Report r("bench_dataset");
    // 1. Opening the header dataset, against the same work in plain SQLite:
    // every header's rowid in the order the dataset shows them (rowid order),
    // then the first row's columns. Rounds alternate so both sides see the
    // same caches; the first, cold open is printed apart.
    Dataset head(&c, "mszkifej");
    Schema::declareAll(head, "mszkifej");
    const double openCold = benchtimer::threadMs([&] { head.open(); });
    benchtimer::Options nyitas;
    nyitas.programSetup = [&](int) { head.close(); };
    Statement rowids(c, "SELECT rowid FROM mszkifej ORDER BY rowid");
    Statement elso(c, "SELECT * FROM mszkifej WHERE rowid = 1");
    const benchtimer::Pair open = benchtimer::alternate([&] { head.open(); },
                                                        [&] {
                                                            rowids.reset();
                                                            while (rowids.step())
                                                                rowids.int64(0);
                                                            rowids.reset();
                                                            elso.reset();
                                                            if (elso.step())
                                                                for (int i = 0; i < elso.columnCount(); ++i)
                                                                    elso.value(i);
                                                            elso.reset();
                                                        },
                                                        nyitas);
    std::printf("first open of the header dataset (cold)          %10.2f ms\n", openCold);
    report("open header dataset (100,000 rows)", open.program, open.plain);
    r.row("open header dataset", open.program, open.plain);

    // 2. Stepping headers with the lines following: rounds of 200 steps,
    // each round over headers of its own; plain SQLite reads the same
    // header rows and lines with two statements prepared once, as the
    // datasets keep theirs.
    Dataset lines(&c, "mktet");
    Schema::declareAll(lines, "mktet");
    lines.setMaster(&head, "KOD", "KOD");
    lines.setOrder("kod Asc;id Asc");
    lines.open();
    const int steps = 200;
    benchtimer::Options lepesek;
    int tol = 0;
    lepesek.programSetup = [&](int round) {
        tol = 50000 + (round + 1) * steps;
        head.setRecNo(tol);
    };
    lepesek.plainSetup = [&](int round) { tol = 50000 + (round + 1) * steps; };
    Statement hs(c, "SELECT rowid, * FROM mszkifej WHERE rowid = ?");
    Statement ls(c, "SELECT rowid, * FROM mktet WHERE KOD = ? ORDER BY KOD, id");
    const benchtimer::Pair step = benchtimer::alternate(
        [&] {
            for (int i = 0; i < steps; ++i) {
                head.next();
                lines.first();
                while (!lines.eof())
                    lines.next();
            }
        },
        [&] {
            for (int i = 0; i < steps; ++i) {
                hs.reset();
                hs.bind(1, qlonglong(tol + 1 + i));
                hs.step();
                const QString kod = hs.text(1);
                // Done with the header, as the dataset is: each read takes
                // and gives back its own lock.
                hs.reset();
                ls.reset();
                ls.bind(1, kod);
                while (ls.step())
                    for (int k = 0; k < ls.columnCount(); ++k)
                        ls.value(k);
            }
            hs.reset();
            ls.reset();
        },
        lepesek);
    report("step 200 headers with lines following", step.program, step.plain, steps);
    r.row("step headers with lines, per step", step.program / steps, step.plain / steps);

    // 3. Locate in the item table, outside its order: both sides prepare
    // their query each time.
    Dataset items(&c, "cikktorzs");
    Schema::declareAll(items, "cikktorzs");
    items.open();
    bool found = true;
    const benchtimer::Pair loc = benchtimer::alternate(
        [&] { found = items.locate("NEV", "áru megnevezése 0999", {true, true}) && found; },
        [&] {
            Statement st(c, "SELECT rowid FROM cikktorzs WHERE NEV LIKE ? LIMIT 1");
            st.bind(1, QStringLiteral("Áru megnevezése 0999%"));
            st.step();
        });
    report(found ? "locate in 100,000 items (found)" : "locate in 100,000 items (NOT FOUND)", loc.program, loc.plain);
    r.row(found ? "locate by name" : "locate by name (NOT FOUND)", loc.program, loc.plain);

    // 4. Appending and posting 80 lines, each committed on its own and in one
    // transaction (as an invoice is saved), beside plain SQLite inserting the
    // same rows with one prepared statement, each committed on its own or in
    // one transaction. Processor time, rounds alternating: a commit's wait
    // for the disk is the disk's, not the program's.
    head.append();
    head.fieldByName("KOD").setAsString("2019-99999");
    head.post();
    const auto postLines = [&](const char *text, bool full) {
        for (int i = 0; i < 80; ++i) {
            lines.append();
            lines.fieldByName("NEV").setAsString(QStringLiteral("%1 %2").arg(QLatin1String(text)).arg(i));
            if (full) {
                lines.fieldByName("KESZLET").setAsFloat(1);
                lines.fieldByName("EGYSEGAR").setAsFloat(100);
            }
            lines.post();
        }
    };
    Statement ins(c, "INSERT INTO mktet (KOD, NEV, KESZLET, EGYSEGAR) VALUES (?,?,?,?)");
    const auto insertLines = [&](const char *text) {
        for (int i = 0; i < 80; ++i) {
            ins.reset();
            ins.bindAll({"2019-99998", QStringLiteral("%1 %2").arg(QLatin1String(text)).arg(i), 1.0, 100.0});
            ins.run();
        }
    };
    const benchtimer::Pair each = benchtimer::alternate([&] { postLines("Új sor", true); }, [&] { insertLines("Új sor"); });
    const benchtimer::Pair inOne = benchtimer::alternate([&] { c.transaction([&] { postLines("Tr sor", false); }); },
                                                         [&] { c.transaction([&] { insertLines("Tr sor"); }); });
    report("append and post 80 lines (each committed)", each.program, each.plain, 80);
    report("append and post 80 lines (one transaction)", inOne.program, inOne.plain, 80);
    benchtimer::Targets t("bench_dataset");
    t.row("append and post 80 lines, each committed", each, 2.0, 0);
    t.row("append and post 80 lines in one transaction", inOne, 2.0, 0);
    for (const std::string &m : t.missed())
        r.miss(QString::fromStdString(m));
    return r.finish();
}
