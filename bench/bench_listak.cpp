// The lists on a year of invoices: about 10,000 domestic and 2,000
// foreign-currency invoices of 2019 (and some of 2018 the period leaves
// out) with three lines each, 500 customers and 300 items. Times the plain
// SQLite query that reads a year's headers beside the list that previews
// them (filter, order, pages, first page drawn), and the two turnover
// reports. Target: a year's list ready for the preview in under 2 s on a
// Release build.
//
// With a folder as the first argument it also writes every list there as
// PDF, for looking at the pages.

#include "benchdata.h"
#include "benchtimer.h"
#include "connection.h"
#include "listasegito.h"
#include "report.h"
#include "reportdocument.h"
#include "schema.h"
#include "seam.h"
#include "uftermekek_forgalma.h"
#include "ufvevok_forgalma.h"
#include "unyomtatasok.h"
#include "upszamlaknyom.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {
// Seconds of processor time of the whole process (the report may hand
// work to Qt's threads).
double seconds(const std::function<void()> &f)
{
    // Converts the process clock's milliseconds to seconds, so the printed figures read as seconds
    // while the targets below are passed back in milliseconds.
    return benchtimer::processMs(f) / 1e3;
}

// The median of `rounds` runs, in seconds.
double medianSeconds(const std::function<void()> &f, int rounds = benchtimer::kMinRounds)
{
    return benchtimer::medianMs(f, rounds, benchtimer::Clock::Process) / 1e3;
}

// Wraps the day index within the year: nap(2019, 400) takes 400 % 365 = 35 days after 1 January,
// giving 2019-02-05; nap(2019, 368) for a due date wraps to 2019-01-04.
QString nap(int ev, int i)
{
    return QDate(ev, 1, 1).addDays(i % 365).toString("yyyy-MM-dd");
}

// All rows go in one transaction: 500 customers, 300 items, then the domestic invoices (the first
// tenth dated 2018, outside the period) and the foreign ones, three lines each.
void generate(Connection &c, int belfoldi, int devizas)
{
    c.transaction([&] {
        Statement u(c, "INSERT INTO ugyfelek (KOD, NEV1) VALUES (?,?)");
        // Every seventh customer (7, 14, ...) gets a much longer name than the others.
        for (int i = 1; i <= 500; ++i) {
            u.reset();
            u.bindAll({QString("%1").arg(i, 5, 10, QChar('0')),
                       i % 7 ? QString("Vevő %1 Kft.").arg(i)
                             : QString("Árvíztűrő Tükörfúrógép Gyártó és Forgalmazó Korlátolt Felelősségű Társaság %1").arg(i)});
            u.run();
        }
        Statement k(c, "INSERT INTO cikktorzs (KOD, NEV, MEGYSEG) VALUES (?,?,?)");
        for (int i = 1; i <= 300; ++i) {
            k.reset();
            k.bindAll({QString("%1").arg(i, 5, 10, QChar('0')), QString("Termék %1").arg(i), i % 3 ? "db" : "kg"});
            k.run();
        }
        Statement h(c, "INSERT INTO mszkifej (KOD, AVKOD, AVNEV1, FIZMOD, DATUM, TELJ_DAT, FIZ_HAT, TELJESITVE,"
                       " STELJESITVE, SZAMLFT, AFA_ERTEK, MINDOSSZESEN, STORNO, kod_hosszu) VALUES"
                       " (?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        Statement l(c, "INSERT INTO mktet (KOD, AVKOD, CIKKSZAM, DATUM, KESZLET, EGYSEGAR, AFA) VALUES (?,?,?,?,?,?,?)");
        for (int i = 1; i <= belfoldi; ++i) {
            // With 11,100 domestic invoices, numbers 1 to 1,110 fall in 2018 and 9,990 in 2019.
            const int ev = i <= belfoldi / 10 ? 2018 : 2019;
            const QString kod = QString("%1-%2").arg(ev).arg(i, 5, 10, QChar('0'));
            // Customer codes cycle over the 500 customers: invoice 500 gets 00001, invoice 501
            // gets 00002.
            const QString vevo = QString("%1").arg(i % 500 + 1, 5, 10, QChar('0'));
            // Every 50th invoice is a cancellation: its quantities are negative and its STORNO
            // column names the previous number of the same year.
            const bool storno = i % 50 == 0;
            const double s = storno ? -1 : 1;
            // Invoices whose number divides by 3 are by transfer with no settlement date (NULL
            // TELJESITVE, empty STELJESITVE); the rest are cash, settled on the issue day.
            const bool fizetve = i % 3 != 0;
            double netto = 0, afa = 0;
            for (int j = 0; j < 3; ++j) {
                // The third line is always at 5%, the others at 27%, or 25% when the number
                // divides by 11. For invoice 11: price 300, quantities 1, 2, 3, net 1,800, VAT 75
                // + 150 + 45 = 270.
                const double menny = s * (j + 1), ar = 100.0 * (i % 9 + 1), kulcs = j == 2 ? 5 : (i % 11 ? 27 : 25);
                netto += menny * ar;
                afa += menny * ar * kulcs / 100;
                l.reset();
                l.bindAll({kod, vevo, QString("%1").arg((i + j) % 300 + 1, 5, 10, QChar('0')), nap(ev, i), menny, ar,
                           kulcs});
                l.run();
            }
            h.reset();
            h.bindAll({kod, vevo, QString("Vevő %1").arg(vevo), fizetve ? "Készpénz" : "Átutalás",
                       nap(ev, i) + " 00:00:00", nap(ev, i + 1) + " 00:00:00", nap(ev, i + 8) + " 00:00:00",
                       fizetve ? QVariant(nap(ev, i)) : QVariant(), fizetve ? nap(ev, i) : "", netto, afa, netto + afa,
                       storno ? QString("%1-%2").arg(ev).arg(i - 1, 5, 10, QChar('0')) : QString(), kod + "/BSZ"});
            h.run();
        }
        Statement dh(c, "INSERT INTO mszkifej_deviza (KOD, AVKOD, AVNEV1, FIZMOD, DATUM, TELJ_DAT, FIZ_HAT, TELJESITVE,"
                        " SZAMLFT, AFA_ERTEK, MINDOSSZESEN, kod_hosszu, DEVIZAKOD, ARFOLYAM) VALUES"
                        " (?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        Statement dl(c, "INSERT INTO mktet_deviza (KOD, AVKOD, CIKKSZAM, DATUM, KESZLET, EGYSEGAR, AFA)"
                        " VALUES (?,?,?,?,?,?,?)");
        for (int i = 1; i <= devizas; ++i) {
            const QString kod = QString("2019-%1").arg(i, 5, 10, QChar('0'));
            const QString vevo = QString("%1").arg(i % 500 + 1, 5, 10, QChar('0'));
            // Exchange rates run from 300 to 339, the currency is USD for numbers divisible by 3
            // and EUR otherwise, and VAT is a flat 27% of the net.
            const double arfolyam = 300 + i % 40;
            double netto = 0;
            for (int j = 0; j < 3; ++j) {
                const double menny = j + 1, ar = 10.5 * (i % 5 + 1);
                netto += menny * ar;
                dl.reset();
                dl.bindAll({kod, vevo, QString("%1").arg((i + j) % 300 + 1, 5, 10, QChar('0')),
                            QDate(2019, 1, 1).addDays(i % 365).toString("yyyy.MM.dd"), menny, ar, 27});
                dl.run();
            }
            dh.reset();
            // Every fourth foreign invoice has no settlement date; the others are settled ten days
            // after issue, with payment due after fifteen.
            dh.bindAll({kod, vevo, QString("Vevő %1").arg(vevo), "Átutalás", nap(2019, i) + " 00:00:00",
                        nap(2019, i) + " 00:00:00", nap(2019, i + 15) + " 00:00:00",
                        i % 4 ? QVariant(nap(2019, i + 10)) : QVariant(), netto, netto * 0.27, netto * 1.27,
                        kod + "/DEV", i % 3 ? "EUR" : "USD", arfolyam});
            dh.run();
        }
    });
}

// Writes nothing when no folder was given; otherwise the file is the list's name with .pdf, titled
// with the same name.
void pdf(const QString &mappa, const QString &nev, const ReportDocument &doc)
{
    if (mappa.isEmpty())
        return;
    doc.exportPdf(QDir(mappa).filePath(nev + ".pdf"), nev);
}
}

int main(int argc, char **argv)
{
    // Offscreen unless the caller chose a platform, so the reports render without a display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // The optional folder is made absolute and created before any PDF is written into it.
    const QString mappa = argc > 1 ? QDir(QString::fromLocal8Bit(argv[1])).absolutePath() : QString();
    if (!mappa.isEmpty())
        QDir().mkpath(mappa);
    QtSeam seam;
    Seam::install(&seam);
    QTemporaryDir dir;
    Connection conn;
    benchdata::freshDatabase(conn, dir.path());
    conn.exec("INSERT INTO system (TULAJDONOS, IRSZAM, VAROS, CIM, ADOSZAM) VALUES"
              " ('Minta Kereskedelmi Kft.', '6720', 'Szeged', 'Kárász utca 5.', '12345678-2-06')");
    // The lists take their heading settings through this source; here the values are fixed.
    listak::set_beallitasok_forras([] {
        return listak::Beallitasok{"Minta Kereskedelmi Kft.", "6720 Szeged, Kárász utca 5.", "Számlázó program",
                                   "Standard", "Korvadin számla – nyílt fejlesztésű számlázó program    V 4.1.0 (6)",
                                   9};
    });
    // The two report templates are copied beside the temporary database.
    for (const char *t : {"szamlak.lrf", "szamlak_fizetetlen.lrf"})
        QFile::copy(QStringLiteral(SZAMLA_ASSETS "/templates/") + t, dir.filePath(t));

    const int belfoldi = 11100, devizas = 2000;
    std::printf("generating %d domestic and %d foreign invoices, 3 lines each: %.2f s\n", belfoldi, devizas,
                seconds([&] { generate(conn, belfoldi, devizas); }));

    // The whole of 2019; the third field is left empty.
    const Idoszak ev{"2019.01.01", "2019.12.31", QString()};
    int sorok = 0;
    // Baseline: the statement is prepared inside each round, so preparing counts as well as
    // stepping. DATUM holds "yyyy-MM-dd 00:00:00" text, so the two string comparisons keep exactly
    // the 2019 rows.
    const double lekerdezes = medianSeconds([&] {
        sorok = 0;
        Statement st(conn, "SELECT KOD, kod_hosszu, AVKOD, AVNEV1, FIZMOD, MINDOSSZESEN, AFA_ERTEK, SZAMLFT, DATUM,"
                           " TELJ_DAT FROM mszkifej WHERE DATUM >= '2019-01-01' AND DATUM < '2020-01-01' ORDER BY KOD");
        while (st.step())
            ++sorok;
    });
    std::printf("plain SQLite query, %d headers of 2019:      %6.3f s\n", sorok, lekerdezes);

    using szamlalistak::Fajta;
    const struct {
        Fajta fajta;
        const char *nev;
    } listak[] = {{Fajta::Kelte, "1_kelte"},           {Fajta::Teljdat, "2_teljdat"},
                  {Fajta::Kifizetetlen, "3_kifizetetlen"}, {Fajta::DevizaKelte, "4_dev_kelte"},
                  {Fajta::DevizaTeljdat, "5_dev_teljdat"}, {Fajta::DevizaKifizetetlen, "6_dev_kifizetetlen"}};
    // Every list ready for its preview within 2 s (processor time, the
    // median of the rounds).
    benchdata::Report celok("bench_listak");
    for (const auto &l : listak) {
        ReportDocument doc;
        // Each round builds the list anew, prepares its document and draws the first page at 96
        // dpi; the document of the last round is the one whose pages are printed and exported.
        const double t = medianSeconds([&] {
            Tfpszamlaknyom lista(l.fajta, ev, &conn);
            doc = lista.elokeszites();
            doc.pageImage(0, 96);   // the preview's first page
        });
        std::printf("list %-20s %5d pages, ready for preview: %6.3f s   target: < 2 s\n", l.nev, doc.pageCount(), t);
        // Targets are in milliseconds: a median of 1.4 s is reported as 1400 against 2000.
        celok.alone(QStringLiteral("list %1").arg(QLatin1String(l.nev)), t * 1000, 2000);
        pdf(mappa, l.nev, doc);
    }
    // The turnover reports: the window made and its report prepared.
    const auto forgalom = [&](const char *nev, const char *fajl, const std::function<ReportDocument()> &keszites) {
        ReportDocument doc;
        const double t = medianSeconds([&] { doc = keszites(); });
        std::printf("%-44s%6.3f s\n", qPrintable(QStringLiteral("%1 (sums and pages):").arg(QLatin1String(nev))), t);
        celok.alone(QLatin1String(nev), t * 1000, 2000);
        pdf(mappa, fajl, doc);
    };
    forgalom("customers' turnover", "7_vevok_forgalma", [&] {
        Tfvevok_forgalma r(ev, &conn);
        return r.RLReport1.prepare();
    });
    forgalom("products' turnover", "8_termekek_forgalma", [&] {
        Tftermekek_forgalma r(ev, &conn);
        return r.RLReport1.prepare();
    });
    // The older printing window runs twice, unfiltered and limited to unpaid invoices; the filter,
    // the opened system table and the template are all set before its report is prepared.
    for (const bool fizetetlen : {false, true}) {
        ReportDocument doc;
        const double t = medianSeconds([&] {
            Tnyomtatasok m(&conn);
            m.fizetetlen_szures(fizetetlen);
            m.tsystem->open();
            m.sablon(fizetetlen ? nyomtatasok::kFizetetlenSablon : nyomtatasok::kOsszesSablon);
            doc = m.frreport.prepare();
        });
        std::printf("older list %-22s %5d pages: %6.3f s\n", fizetetlen ? "of unpaid invoices" : "of all invoices",
                    doc.pageCount(), t);
        celok.alone(QLatin1String(fizetetlen ? "older list of unpaid invoices" : "older list of all invoices"), t * 1000,
                    2000);
        pdf(mappa, fizetetlen ? "9b_regi_fizetetlen" : "9a_regi_osszes", doc);
    }
    conn.disconnect();
    // The targets' summary gives the process's exit code.
    return celok.finish();
}
