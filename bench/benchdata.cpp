/*
 * Builds the benchmarks' fixed data and prints their verdicts. The `kever` hash turns row numbers
 * into repeatable, scattered choices, so every run writes the same names, codes and
 * customer-to-invoice links. `decade` fills a database that `freshDatabase` or `programDatabase`
 * has made and connected. `exportIssuer` and `exportCustomers` write the rows the tax export
 * benches read. `Report` gathers each missed target, and `finish` turns them into the exit code.
 */
#include "benchdata.h"

#include "adatkapcsolat.h"
#include "paths.h"
#include "schema.h"
#include "urendszeradatok.h"

#include <QDir>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>

namespace benchdata {

namespace {
// The first 32 words are nouns and the last 8 are adjectives; `itemName` picks from each half by
// index, so the split at 32 must stay.
const char *const kSzavak[] = {"Csavar", "Anya", "Alátét", "Szeg", "Tipli", "Zsanér", "Kilincs", "Zár",
                               "Lakat", "Kábel", "Cső", "Idom", "Szelep", "Csap", "Tömítés", "Festék",
                               "Ecset", "Henger", "Glett", "Gipsz", "Cement", "Mész", "Homok", "Kavics",
                               "Tégla", "Cserép", "Léc", "Deszka", "Gerenda", "Lemez", "Profil", "Szalag",
                               "bontott", "horganyzott", "réz", "acél", "műanyag", "fa", "fehér", "fekete"};
const int kSzavakSzama = int(sizeof kSzavak / sizeof *kSzavak);
const char *const kCegek[] = {"Kovács", "Szabó", "Tóth", "Nagy", "Horváth", "Varga", "Kiss", "Molnár",
                              "Németh", "Farkas", "Balogh", "Papp", "Lakatos", "Takács", "Juhász", "Oláh",
                              "Mészáros", "Simon", "Rácz", "Fekete", "Szilágyi", "Török", "Fehér", "Balázs"};
const int kCegekSzama = int(sizeof kCegek / sizeof *kCegek);

// Mixes the bits of x so that neighbouring inputs give unrelated outputs. It depends on x alone,
// so each run of the benches produces the same data.
quint32 kever(quint32 x)
{
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}
}

// Codes: a digit and four digits, 9,000 to a first digit, so the highest
// code leaves room for the next one.
QString itemCode(int i)
{
    // Example: i = 20345 gives 20345 / 9000 = 2 and 20345 % 9000 + 1 = 2346, so "22346". i = 0
    // gives "00001". The last of 50,000 items (i = 49999) gives "55000".
    return QString::number(i / 9000) + QStringLiteral("%1").arg(i % 9000 + 1, 4, 10, QLatin1Char('0'));
}

// "599" followed by ten zero-padded digits: the hash modulo 10^9, times ten, plus i's last digit.
// The result fits in qint64.
QString barcode(int i) { return QStringLiteral("599%1").arg(qint64(kever(quint32(i)) % 1000000000U) * 10 + i % 10, 10, 10, QLatin1Char('0')); }

QString itemName(int i)
{
    // The name is noun, adjective, a number from 1 to 200, then i; the trailing i keeps every name
    // distinct even when the hash repeats the words.
    const quint32 h = kever(quint32(i) + 7);
    return QStringLiteral("%1 %2 %3 %4")
        .arg(QString::fromUtf8(kSzavak[h % 32]), QString::fromUtf8(kSzavak[32 + (h >> 8) % (kSzavakSzama - 32)]))
        .arg((h >> 16) % 200 + 1)
        .arg(i);
}

QString customerCode(int i) { return QStringLiteral("%1").arg(i + 1, 5, 10, QLatin1Char('0')); }

QString customerName(int i)
{
    // The name is two family names joined by "és", a company form, then the index, which keeps
    // each name unique.
    const quint32 h = kever(quint32(i) + 11);
    static const char *const formak[] = {"Kft.", "Bt.", "Zrt.", "e.v."};
    return QStringLiteral("%1 és %2 %3 %4")
        .arg(QString::fromUtf8(kCegek[h % kCegekSzama]), QString::fromUtf8(kCegek[(h >> 8) % kCegekSzama]),
             QString::fromUtf8(formak[(h >> 16) % 4]))
        .arg(i);
}

void decade(Connection &c, const Sizes &s)
{
    // All rows go in one transaction, and each statement is prepared once and reset before every
    // row.
    c.transaction([&] {
        Statement u(c, "INSERT INTO ugyfelek (KOD, NEV1, IRSZAM, VAROS, CIM, FIZMOD, ATUT_HAT, r_cimnev, INFORMACIO)"
                       " VALUES (?,?,?,?,?,?,?,?,?)");
        for (int i = 0; i < s.customers; ++i) {
            u.reset();
            // Every tenth customer gets an INFORMACIO text; the others store NULL.
            u.bindAll({customerCode(i), customerName(i), "1111", "Budapest", QStringLiteral("Fő utca %1").arg(i % 200 + 1),
                       "Átutalás", 8, "Fő", i % 10 == 0 ? QVariant(QStringLiteral("törzsvevő")) : QVariant()});
            u.run();
        }
        Statement it(c, "INSERT INTO cikktorzs (KOD, NEV, AFA, ELADAR, MEGYSEG, VONALKOD, INFORMACIO)"
                        " VALUES (?,?,?,?,?,?,?)");
        for (int i = 0; i < s.items; ++i) {
            it.reset();
            // Items with i % 5 == 0 get 5% VAT and the rest 27%. Prices run from 100 to 5099.
            it.bindAll({itemCode(i), itemName(i), i % 5 ? "27" : "5", 100.0 + i % 5000, "db", barcode(i),
                        i % 7 == 0 ? QVariant(QStringLiteral("raktáron")) : QVariant()});
            it.run();
        }
        Statement h(c, "INSERT INTO mszkifej (KOD, AVKOD, AVNEV1, FIZMOD, DATUM, SZAMLFT, AFA_ERTEK, MINDOSSZESEN,"
                       " ALAP27, kod_hosszu, EGYEDIVEVO) VALUES (?,?,?,?,?,?,?,?,?,?,1)");
        Statement l(c, "INSERT INTO mktet (KOD, NEV, ITJ, AVKOD, KESZLET, EGYSEGAR, AFA, DATUM, MEGYSEG, CIKKSZAM)"
                       " VALUES (?,?,?,?,?,?,?,?,?,?)");
        // Ten years, 10,000 invoices a year; the last year has one so far.
        const int perYear = std::max(1, s.invoices / 10);
        // With 100,000 invoices, perYear is 10,000. i = 12345 gives year 2010 and number 2346, so
        // "2010-02346". Indices 90000 to 99998 fall in 2018, and the last one alone becomes
        // "2019-00001".
        for (int i = 0; i < s.invoices; ++i) {
            const bool utolso = i == s.invoices - 1;
            const int ev = utolso ? 2019 : 2009 + i / perYear;
            const int sorszam = utolso ? 1 : i % perYear + 1;
            const QString kod = QStringLiteral("%1-%2").arg(ev).arg(sorszam, 5, 10, QLatin1Char('0'));
            // The customer is drawn by hash, so invoices scatter over the customers rather than
            // following them in order.
            const int vevo = int(kever(quint32(i)) % quint32(s.customers));
            h.reset();
            h.bindAll({kod, customerCode(vevo), customerName(vevo), QStringLiteral("Átutalás"),
                       QStringLiteral("%1-03-15 00:00:00").arg(ev), 1000.0, 270.0, 1270.0, 1000.0, kod + "/BSZ"});
            h.run();
            for (int j = 0; j < 10; ++j) {
                // Each line's item comes from the hash of i * 10 + j, and the line's quantity is 1
                // + j.
                const int cikk = int(kever(quint32(i * 10 + j)) % quint32(s.items));
                l.reset();
                l.bindAll({kod, itemName(cikk), "47.11", customerCode(vevo), 1.0 + j, 99.5, 27.0,
                           QStringLiteral("%1-03-15").arg(ev), "db", itemCode(cikk)});
                l.run();
            }
        }
        Statement hd(c, "INSERT INTO mszkifej_deviza (KOD, AVKOD, AVNEV1, FIZMOD, DATUM) VALUES (?,?,?,?,?)");
        Statement ld(c, "INSERT INTO mktet_deviza (KOD, NEV, AVKOD, KESZLET, EGYSEGAR, AFA) VALUES (?,?,?,?,?,?)");
        for (int i = 0; i < s.foreignInvoices; ++i) {
            // Spreads the foreign invoices evenly over the ten years, but numbers them in one
            // running sequence. Example: i = 2500 of 5000 gives "D2014-02501".
            const QString kod = QStringLiteral("D%1-%2").arg(2009 + i * 10 / std::max(1, s.foreignInvoices))
                                    .arg(i + 1, 5, 10, QLatin1Char('0'));
            const int vevo = int(kever(quint32(i) + 3) % quint32(s.customers));
            hd.reset();
            hd.bindAll({kod, customerCode(vevo), customerName(vevo), QStringLiteral("Átutalás"), "2015-06-01 00:00:00"});
            hd.run();
            for (int j = 0; j < 5; ++j) {
                ld.reset();
                // Every foreign invoice uses the names of items 0 to 4.
                ld.bindAll({kod, itemName(j), customerCode(vevo), 1.0, 12.5, 27.0});
                ld.run();
            }
        }
    });
    // Runs after the transaction commits, so SQLite's query planner has statistics for the filled
    // tables.
    c.executeDirect(QStringLiteral("ANALYZE"));
}

void freshDatabase(Connection &c, const QString &folder, bool startupAdditions)
{
    // Only the bare file name is stored in `c.Database`, so the connection depends on `folder`
    // being the current directory.
    QDir::setCurrent(folder);
    Schema::createDatabase(QDir(folder).filePath(Schema::databaseFile));
    c.Database = Schema::databaseFile;
    c.connect();
    if (startupAdditions)
        for (const QString &s : Schema::startupAdditions())
            c.executeDirect(s);
}

void exportIssuer(Connection &c)
{
    // The values are fixed, and each call adds one more row.
    c.exec("INSERT INTO system (AKTEV, TULAJDONOS, TULAJDON1, ADOSZAM, euadoszam, IRSZAM, VAROS, r_cimnev, r_jelleg,"
           " r_hazszam) VALUES ('2019', 'Demó KFT', 'Bemutató', '12345678-1-11', 'HU12345678', '9999', 'Üveghegy',"
           " 'Seholsincs', 'utca', '3')");
}

void exportCustomers(Connection &c, int n, const std::function<QVariantList(int)> &sor)
{
    // The statement has three placeholders, so each list that `sor` returns must hold exactly the
    // code, the first name and the house number.
    Statement u(c, "INSERT INTO ugyfelek (KOD, NEV1, NEV2, ADOSZAM, IRSZAM, VAROS, r_cimnev, r_jelleg, r_hazszam)"
                   " VALUES (?, ?, 'Kft.', '11111111-2-41', '1111', 'Budapest', 'Fő', 'utca', ?)");
    for (int i = 0; i < n; ++i) {
        u.reset();
        u.bindAll(sor(i));
        u.run();
    }
}

void programDatabase(Connection &c, const QString &folder)
{
    // Sets the program folder, then makes and connects the database, then registers the connection
    // as the program's own, and only then touches `rendszeradatok`.
    Paths::setProgramFolder(folder);
    freshDatabase(c, folder);
    set_adatkapcsolat(&c);
    rendszeradatok.setSafeDefaults();
    rendszeradatok.aktev = QStringLiteral("2019");
}

double wallMs(const std::function<void()> &f)
{
    // Measures elapsed time, so time the machine spends on other processes is counted as well.
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

void Report::row(const QString &what, double ours, double plain, double maxRatio, double maxMs)
{
    // A plain time of zero gives a ratio of 0, which never misses. A row misses when the program
    // takes over maxMs, or when the ratio is above maxRatio and the program took over 0.1 ms.
    const double ratio = plain > 0 ? ours / plain : 0.0;
    std::printf("%-46s program %9.3f ms   plain SQLite %9.3f ms   ratio %6.2f\n", qPrintable(what), ours, plain, ratio);
    // Below a tenth of a millisecond the ratio measures the clock, not the work.
    if (ours > maxMs || (ratio > maxRatio && ours > 0.1))
        m_missed.push_back(QStringLiteral("%1 (%2 ms, ratio %3)").arg(what).arg(ours, 0, 'f', 2).arg(ratio, 0, 'f', 1));
}

void Report::averaged(const QString &what, double ours, double plain, double maxRatio, double maxMs)
{
    // Same as `row` but with no 0.1 ms floor, and the recorded miss shows three decimals of time
    // and two of ratio.
    const double ratio = plain > 0 ? ours / plain : 0.0;
    std::printf("%-46s program %9.3f ms   plain SQLite %9.3f ms   ratio %6.2f\n", qPrintable(what), ours, plain, ratio);
    if (ours > maxMs || ratio > maxRatio)
        m_missed.push_back(QStringLiteral("%1 (%2 ms, ratio %3)").arg(what).arg(ours, 0, 'f', 3).arg(ratio, 0, 'f', 2));
}

void Report::alone(const QString &what, double ours, double maxMs)
{
    std::printf("%-46s program %9.3f ms   (target under %.0f ms)\n", qPrintable(what), ours, maxMs);
    if (ours > maxMs)
        m_missed.push_back(QStringLiteral("%1 (%2 ms)").arg(what).arg(ours, 0, 'f', 2));
}

int Report::finish()
{
    // Prints the bench name first. It returns 0 when nothing was missed, and otherwise 1 after
    // listing the misses joined by "; ".
    std::printf("(%s: processor time, medians; the machine may be shared)\n", m_name);
    if (m_missed.empty()) {
        std::printf("targets: met\n");
        return 0;
    }
    QStringList l;
    for (const QString &m : m_missed)
        l << m;
    std::printf("targets: missed %s\n", qPrintable(l.join(QStringLiteral("; "))));
    return 1;
}

}
