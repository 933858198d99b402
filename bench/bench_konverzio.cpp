// The single-line edition's imports on large folders (dBase IV files written
// by Perl's XBase module, bench/regi_forras.pl): 50,000 customers, 50,000
// items, and 10,000 invoice headers with 50,000 dated lines, each timed
// beside Debian's dbfread reading the same records (memos included), in
// alternating rounds. Targets: each import within 1.5 times dbfread, and
// the items' import linear: a row costs at 200,000 rows at most 1.2 times
// what it costs at 12,000.
//
// The same imports run as the user runs them, too: the "Konverzió" menu's
// commands of the main window (offscreen), the busy window shown, fed every
// record and letting the events through once per record, the browsers of
// the replaced tables read again at the end; customers also at 200,000.
// Target: within 1.5 times dbfread.
//
// Processor time: the import's own thread; dbfread's process as Python's
// rusage reports it around the reading (the interpreter's start left out).

#include "benchdata.h"
#include "benchtimer.h"
#include "connection.h"
#include "konverzio.h"
#include "paths.h"
#include "schema.h"
#include "seam.h"
#include "ufomenu.h"
#include "uprogram.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace {
// Milliseconds of processor time dbfread takes to read every record of the
// files.
double dbfread(const QStringList &files)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            QStringList{QStringLiteral("-c"),
                        QStringLiteral("import sys, resource, dbfread\n"
                                       "def cpu():\n"
                                       "    r = resource.getrusage(resource.RUSAGE_SELF)\n"
                                       "    return r.ru_utime + r.ru_stime\n"
                                       "t = cpu()\n"
                                       "n = 0\n"
                                       "for f in sys.argv[1:]:\n"
                                       "    n += sum(1 for r in dbfread.DBF(f, encoding='cp852'))\n"
                                       "print((cpu() - t) * 1000)\n")}
                + files);
    p.waitForFinished(-1);
    bool ok = false;
    const double ms = p.readAllStandardOutput().trimmed().toDouble(&ok);
    if (!ok || p.exitCode() != 0) {
        std::fprintf(stderr, "dbfread failed: %s\n", p.readAllStandardError().constData());
        std::exit(2);
    }
    return ms;
}

bool generate(const QString &folder, const QStringList &counts)
{
    QProcess gen;
    gen.start(QStringLiteral("perl"), QStringList{QStringLiteral(SZAMLA_BENCH_DIR "/regi_forras.pl"), folder} + counts);
    if (!gen.waitForFinished(-1) || gen.exitCode() != 0) {
        std::fprintf(stderr, "regi_forras.pl failed: %s\n", gen.readAllStandardError().constData());
        return false;
    }
    return true;
}

// Alternating rounds of two sides that each give their own time (dbfread
// is timed in a process of its own, so benchtimer::alternate cannot time
// it), after one untimed round of both; which side goes first swaps every
// round.
benchtimer::Pair paired(const std::function<double()> &program, const std::function<double()> &plain, int n)
{
    benchtimer::Pair p;
    program();
    plain();
    for (int i = 0; i < n; ++i) {
        if (i % 2 == 0) {
            p.programRounds.push_back(program());
            p.plainRounds.push_back(plain());
        } else {
            p.plainRounds.push_back(plain());
            p.programRounds.push_back(program());
        }
    }
    p.program = benchtimer::median(p.programRounds);
    p.plain = benchtimer::median(p.plainRounds);
    return p;
}

int rounds()
{
    const char *e = std::getenv("BENCH_ROUNDS");
    return std::max(e ? std::atoi(e) : 0, benchtimer::kMinRounds);
}

// The windows for real; what would wait for the user is counted or printed.
class MenuSeam : public QtSeam {
public:
    void message(const QString &) override { ++messages; }
    void error(const QString &text) override
    {
        ++errors;
        std::fprintf(stderr, "error: %s\n", qPrintable(text));
    }
    bool question(const QString &) override { return false; }
    int messages = 0, errors = 0;
};

// BENCH_ONLY=word runs only the parts whose name contains the word
// ("import", "linear", "menu").
bool resz(const char *nev)
{
    const QByteArray only = qgetenv("BENCH_ONLY");
    return only.isEmpty() || QByteArray(nev).contains(only);
}

// Quiet about what the offscreen platform cannot do (size hints, raise).
void csendes(QtMsgType type, const QMessageLogContext &ctx, const QString &msg)
{
    if (msg.contains(QLatin1String("This plugin does not support")))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, ctx, msg)));
}
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(csendes);
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QTemporaryDir dir;
    // Program folders: one with the large edition, two with 12,000 and
    // 200,000 items for the per-row cost, one with 200,000 customers.
    const QString big = dir.filePath(QStringLiteral("nagy")), small = dir.filePath(QStringLiteral("kis12")),
                  huge = dir.filePath(QStringLiteral("nagy200")), crowd = dir.filePath(QStringLiteral("vevo200"));
    for (const QString &f : {big, small, huge, crowd})
        QDir().mkpath(f);
    if (!generate(big + QStringLiteral("/forras"), {"50000", "50000", "10000", "50000"})
        || !generate(small + QStringLiteral("/forras"), {"10", "12000"})
        || !generate(huge + QStringLiteral("/forras"), {"10", "200000"})
        || !generate(crowd + QStringLiteral("/forras"), {"200000", "10"}))
        return 1;
    Schema::createDatabase(dir.filePath(QStringLiteral("b.db")));
    Connection c;
    c.Database = dir.filePath(QStringLiteral("b.db"));
    c.connect();
    for (const QString &sql : Schema::startupAdditions())
        try { c.executeDirect(sql); } catch (...) {}

    benchtimer::Targets t("bench_konverzio");
    const int n = rounds();
    const auto in = [&](const QString &folder, const char *file) { return folder + QStringLiteral("/forras/") + QLatin1String(file); };

    struct Eset {
        const char *nev;
        int (*parancs)(Connection &, const konverzio::Kijelzo &);
        QStringList fajlok;
    } esetek[] = {
        {"import 50,000 customers (vs dbfread)", &konverzio::egysoros_ugyfelek, {in(big, "ugyfelek.dbf")}},
        {"import 50,000 items (vs dbfread)", &konverzio::egysoros_cikktorzs, {in(big, "cikktorzs.dbf")}},
        {"import 10,000 invoices, 50,000 lines (vs dbfread)", &konverzio::egysoros_szamlak,
         {in(big, "mszkifej.dbf"), in(big, "mktet.dbf")}},
    };
    Paths::setProgramFolder(big);
    if (qEnvironmentVariableIsSet("BENCH_ONCE")) {
        // One run of each import, for profiling.
        for (const Eset &e : esetek)
            for (int i = 0; i < 3; ++i)
                std::printf("%s: %.0f ms\n", e.nev, benchtimer::threadMs([&] { e.parancs(c, {}); }));
        return 0;
    }
    for (const Eset &e : esetek) {
        if (!resz(e.nev))
            continue;
        int rows = 0;
        const benchtimer::Pair p = paired([&] { return benchtimer::threadMs([&] { rows = e.parancs(c, {}); }); },
                                          [&] { return dbfread(e.fajlok); }, n);
        std::printf("  (%d rows: %.2f us a row, dbfread %.2f us)\n", rows, p.program * 1000 / rows, p.plain * 1000 / rows);
        t.row(e.nev, p, 1.5, 0);
    }

    // The per-row cost at 200,000 rows over that at 12,000, round by round.
    if (resz("linear")) {
        const auto items = [&](const QString &folder, int count) {
            Paths::setProgramFolder(folder);
            return benchtimer::threadMs([&] { konverzio::egysoros_cikktorzs(c, {}); }) / count;
        };
        const benchtimer::Pair lin = paired([&] { return items(huge, 200000); }, [&] { return items(small, 12000); }, n);
        std::printf("  (a row: %.2f us at 200,000 items, %.2f us at 12,000)\n", lin.program * 1000, lin.plain * 1000);
        t.row("items: a row at 200,000 over a row at 12,000 (linear)", lin, 1.2, 0, 0);
    }
    c.disconnect();

    // ---- through the main window: its own database in a folder of its own
    // (the working directory), the sources of the program folder set per case.
    MenuSeam seam;
    Seam::install(&seam);
    const QString ablak = dir.filePath(QStringLiteral("ablak"));
    QDir().mkpath(ablak);
    {
        Connection setup;
        benchdata::freshDatabase(setup, ablak, false);
        setup.exec("INSERT INTO system (AKTEV, TULAJDONOS, kellsound) VALUES ('2019', 'Demó KFT', 0)");
        setup.disconnect();
    }
    Paths::setProgramFolder(big);
    Tfomenu w;
    hosszu_eletu_urlapok_letrehozasa(&w);
    w.show();
    QApplication::processEvents();
    if (seam.errors > 0)
        return 2;
    struct Menu {
        const char *nev;
        QAction *parancs;
        QString mappa;
        QStringList fajlok;
    } menuk[] = {
        {"menu: 50,000 customers, busy window (vs dbfread)", w.MenuItem29, big, {in(big, "ugyfelek.dbf")}},
        {"menu: 200,000 customers, busy window (vs dbfread)", w.MenuItem29, crowd, {in(crowd, "ugyfelek.dbf")}},
        {"menu: 50,000 items, busy window (vs dbfread)", w.MenuItem30, big, {in(big, "cikktorzs.dbf")}},
        {"menu: 10,000 invoices, 50,000 lines (vs dbfread)", w.MenuItem26, big,
         {in(big, "mszkifej.dbf"), in(big, "mktet.dbf")}},
    };
    for (const Menu &m : menuk) {
        if (!resz(m.nev))
            continue;
        Paths::setProgramFolder(m.mappa);
        const auto ours = [&] {
            const int kesz = seam.messages;
            const double ms = benchtimer::threadMs([&] { m.parancs->trigger(); });
            if (seam.errors > 0 || seam.messages != kesz + 1) {
                std::fprintf(stderr, "%s: not completed\n", m.nev);
                std::exit(2);
            }
            return ms;
        };
        const benchtimer::Pair p = paired(ours, [&] { return dbfread(m.fajlok); }, n);
        t.row(m.nev, p, 1.5, 0);
    }
    hosszu_eletu_urlapok_felszabaditasa();
    return t.finish();
}
