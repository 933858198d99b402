// The single-line edition's import on a large folder: 20,000 customers and
// 50,000 items in dBase IV files written by Perl's XBase module
// (bench/regi_forras.pl), each timed beside the time Debian's dbfread takes
// to read the same records. The aim is at most three times that.

#include "connection.h"
#include "konverzio.h"
#include "paths.h"
#include "schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

namespace {
// Seconds dbfread takes to read every record of a file (memos included),
// as Python measures it, without the interpreter's start.
double dbfread(const QString &file)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral("-c"),
             QStringLiteral("import sys, time, dbfread\n"
                            "t = time.perf_counter()\n"
                            "n = sum(1 for r in dbfread.DBF(sys.argv[1], encoding='cp852'))\n"
                            "print(time.perf_counter() - t)\n"),
             file});
    p.waitForFinished(-1);
    return p.readAllStandardOutput().trimmed().toDouble();
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString forras = dir.filePath(QStringLiteral("forras"));
    QProcess gen;
    gen.start(QStringLiteral("perl"), {QStringLiteral(SZAMLA_BENCH_DIR "/regi_forras.pl"), forras,
                                      QStringLiteral("20000"), QStringLiteral("50000")});
    if (!gen.waitForFinished(-1) || gen.exitCode() != 0) {
        std::fprintf(stderr, "regi_forras.pl failed: %s\n", gen.readAllStandardError().constData());
        return 1;
    }
    Paths::setProgramFolder(dir.path());
    Schema::createDatabase(dir.filePath(QStringLiteral("b.db")));
    Connection c;
    c.Database = dir.filePath(QStringLiteral("b.db"));
    c.connect();
    for (const QString &sql : Schema::startupAdditions())
        try { c.executeDirect(sql); } catch (...) {}

    struct Eset {
        const char *nev;
        int (*parancs)(Connection &, const konverzio::Kijelzo &);
        const char *fajl;
    } esetek[] = {{"20,000 customers", &konverzio::egysoros_ugyfelek, "ugyfelek.dbf"},
                  {"50,000 items", &konverzio::egysoros_cikktorzs, "cikktorzs.dbf"}};
    for (const Eset &e : esetek) {
        QElapsedTimer t;
        t.start();
        const int db = e.parancs(c, {});
        const double ours = t.nsecsElapsed() / 1e9;
        const double theirs = dbfread(forras + QLatin1Char('/') + QLatin1String(e.fajl));
        std::printf("import %-18s %6d rows  %7.3f s   (dbfread reading them %7.3f s, ratio %5.2f; aim <= 3)\n", e.nev,
                    db, ours, theirs, theirs > 0 ? ours / theirs : 0.0);
    }
    return 0;
}
