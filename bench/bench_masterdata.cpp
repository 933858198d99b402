// The master data on a decade of data (50,000 items, 20,000 customers,
// 100,000 invoices): what a user feels in the browsers and the editor.
// Each operation is printed beside the plain SQLite query that reads the
// same rows in the same run; the aim is at most twice that and under 20 ms.

#include "adatkapcsolat.h"
#include "benchdata.h"
#include "connection.h"
#include "dataset.h"
#include "form.h"
#include "paths.h"
#include "schema.h"
#include "seam.h"
#include "ujkodok.h"
#include "uraktar.h"
#include "urendszeradatok.h"
#include "uugyfelek.h"

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <cstdio>
#include <memory>

using namespace benchdata;

namespace {
// Shows nothing; an edit dialog is cancelled the way its cancel button does.
class PadSeam : public QtSeam {
public:
    int showModal(Form *form) override
    {
        if (auto *b = qobject_cast<Tbongeszo *>(form->parentWidget()))
            b->uzemmod = QStringLiteral("xxx");
        return 0;
    }
    void message(const QString &text) override { std::printf("message: %s\n", qPrintable(text)); }
    void error(const QString &text) override { std::printf("error: %s\n", qPrintable(text)); }
    bool question(const QString &) override { return false; }
};

QString prefixEnd(const QString &p)
{
    QString s = p;
    s[s.size() - 1] = QChar(s.at(s.size() - 1).unicode() + 1);
    return s;
}

// Plain SQLite: the first row (all columns) whose column starts with the prefix.
double plainFirst(Connection &c, const QString &table, const QString &col, const QString &prefix)
{
    return cpuMs([&] {
        Statement st(c, QStringLiteral("SELECT rowid, * FROM %1 WHERE %2 >= ? AND %2 < ? ORDER BY %2, rowid LIMIT 1")
                            .arg(table, col));
        st.bind(1, prefix);
        st.bind(2, prefixEnd(prefix));
        if (st.step())
            for (int i = 0; i < st.columnCount(); ++i)
                st.value(i);
    });
}

struct PerKey {
    std::vector<double> ours, plain;
    double median(std::vector<double> v) const
    {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0 : v[v.size() / 2];
    }
};

// Types `text` key by key into the browser's grid search; each key beside
// the plain lookup of the prefix typed so far, in the column it lands in.
void typeAhead(Tbongeszo &b, Connection &c, const QString &table, const QString &col, const QString &text,
               PerKey &out, bool *allFound)
{
    b.betuk->clear();
    for (int i = 0; i < text.size(); ++i) {
        out.ours.push_back(cpuMs([&] { b.gepelt_kereses(text.mid(i, 1)); }));
        out.plain.push_back(plainFirst(c, table, col, text.left(i + 1)));
        if (b.betuk->text() != text.left(i + 1))
            *allFound = false;
    }
}
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QTemporaryDir dir;
    Paths::setProgramFolder(dir.path());
    PadSeam seam;
    Seam::install(&seam);
    Connection conn;
    freshDatabase(conn, dir.path());
    set_adatkapcsolat(&conn);
    rendszeradatok.setSafeDefaults();
    rendszeradatok.aktev = QStringLiteral("2019");

    const Sizes sizes;
    std::printf("generating %d invoices, %d customers, %d items ... %.0f ms\n", sizes.invoices, sizes.customers,
                sizes.items, cpuMs([&] { decade(conn, sizes); }));
    benchdata::Report r("bench_masterdata");

    // ---- opening the browsers. They are created once, at program start;
    // the window's widgets have no SQLite counterpart, so the table's part
    // is compared with plain SQLite and the whole creation has the 20 ms
    // target alone.
    // One browser: `order` is the table's order as the browser opens it
    // (empty: stored order), `keys` and `byKeys` the plain side's reads.
    const auto browser = [&](const char *what, const std::function<void()> &createWindow, const char *table,
                             const char *order, const char *keys, const char *byKeys, const char *note) {
        const double window = medianMs(5, createWindow);
        std::vector<std::unique_ptr<Dataset>> tables;
        for (int i = 0; i < 11; ++i) {
            tables.push_back(std::make_unique<Dataset>(&conn, table));
            Schema::declareAll(*tables.back(), table);
            if (*order)
                tables.back()->setOrder(order);
        }
        int n = 0;
        const double ours = medianMs(11, [&] { tables[size_t(n++)]->open(); });
        const double plain = medianMs(11, [&] {
            Statement st(conn, QStringLiteral("SELECT %1 FROM %2 ORDER BY %3").arg(keys, table, byKeys));
            while (st.step())
                st.int64(0);
            Statement f(conn, QStringLiteral("SELECT * FROM %1 ORDER BY %2 LIMIT 1").arg(table, byKeys));
            f.step();
        });
        r.row(QStringLiteral("open the %1 browser's table").arg(QLatin1String(what)), ours, plain);
        r.alone(QStringLiteral("create the %1 browser (window and table)").arg(QLatin1String(what)), window, 20.0);
        std::printf("%s", note);
    };
    browser("item", [] { delete new Tfforaktar; }, "cikktorzs", "", "rowid", "rowid",
            "    (program: opens the table: every rowid in stored order and the first row; plain: the\n"
            "     same reads)\n");
    browser("customer", [] { delete new Tfugyfelek; }, "ugyfelek", "kod", "rowid, KOD", "KOD, rowid",
            "    (program: opens the table in code order: rowid and code of every row and the first\n"
            "     row; plain: the same reads)\n");

    fforaktar = new Tfforaktar;
    fugyfelek = new Tfugyfelek;

    // ---- type-ahead
    {
        bool found = true;
        // A key typed before the window has had any idle time orders the
        // table that opened in its stored order: it reads the code order.
        {
            auto *hideg = new Tfforaktar;
            PerKey cold;
            typeAhead(*hideg, conn, "cikktorzs", "KOD", itemCode(1).left(1), cold, &found);
            const double plain = cpuMs([&] {
                Statement st(conn, "SELECT rowid, KOD FROM cikktorzs ORDER BY KOD, rowid");
                while (st.step())
                    st.int64(0);
            });
            r.row("item type-ahead, key before any idle time", cold.ours[0], plain);
            std::printf("    (program: orders the table by code and finds the row; plain: reads rowid and code of\n"
                        "     every row in code order)\n");
            delete hideg;
        }
        // As a user meets it: the browser shows, reads its two search orders
        // while the user has not typed yet, then the first key.
        const double ido = cpuMs([&] {
            fforaktar->show();
            fforaktar->activateWindow();
            QApplication::setActiveWindow(fforaktar);
            for (int i = 0; i < 5; ++i)
                QApplication::processEvents();
        });
        std::printf("showing the item browser (reads code and name orders in idle time): %.3f ms\n", ido);
        PerKey first;
        typeAhead(*fforaktar, conn, "cikktorzs", "KOD", itemCode(1).left(1), first, &found);
        r.row("item type-ahead, first key after showing", first.ours[0], first.plain[0]);
        PerKey k;
        for (int i : {1234, 20345, 44000, 7})
            typeAhead(*fforaktar, conn, "cikktorzs", "KOD", itemCode(i), k, &found);
        r.row(found ? "item type-ahead by code, per key" : "item type-ahead by code (NOT FOUND)", k.median(k.ours),
              k.median(k.plain));
        PerKey n;
        for (int i : {1234, 20345, 44000, 7})
            typeAhead(*fforaktar, conn, "cikktorzs", "NEV", itemName(i).left(8), n, &found);
        r.row(found ? "item type-ahead by name, per key" : "item type-ahead by name (NOT FOUND)", n.median(n.ours),
              n.median(n.plain));
        std::printf("    slowest key by name %.3f ms\n", *std::max_element(n.ours.begin(), n.ours.end()));
        PerKey u;
        bool ufound = true;
        for (int i : {123, 4567, 19000})
            typeAhead(*fugyfelek, conn, "ugyfelek", "NEV1", customerName(i).left(8), u, &ufound);
        r.row(ufound ? "customer type-ahead by name, per key" : "customer type-ahead (NOT FOUND)", u.median(u.ours),
              u.median(u.plain));
        PerKey uk;
        for (int i : {123, 4567, 19000})
            typeAhead(*fugyfelek, conn, "ugyfelek", "KOD", customerCode(i), uk, &ufound);
        r.row("customer type-ahead by code, per key", uk.median(uk.ours), uk.median(uk.plain));
    }

    // ---- word filter of the item browser: on with Enter, off again with an
    // empty box and Enter
    {
        std::vector<double> on, off;
        for (int i = 0; i < 5; ++i) {
            on.push_back(cpuMs([&] {
                fforaktar->mszuro->setText(QStringLiteral("csavar"));
                fforaktar->mszuroKeyPress();
            }));
            off.push_back(cpuMs([&] {
                fforaktar->mszuro->clear();
                fforaktar->mszuroKeyPress();
            }));
        }
        PerKey m;
        // What SQLite itself does for the same rows: its upper() changes
        // a-z only, as the filter's rule does.
        const double plainOn = medianMs(5, [&] {
            Statement st(conn, "SELECT rowid, KOD FROM cikktorzs WHERE instr(upper(NEV), 'CSAVAR') > 0 "
                               "ORDER BY KOD, rowid");
            while (st.step())
                st.int64(0);
            Statement f(conn, "SELECT * FROM cikktorzs WHERE instr(upper(NEV), 'CSAVAR') > 0 ORDER BY KOD, rowid LIMIT 1");
            f.step();
        });
        const double plainOff = medianMs(5, [&] {
            Statement st(conn, "SELECT rowid, KOD FROM cikktorzs ORDER BY KOD, rowid");
            while (st.step())
                st.int64(0);
            Statement f(conn, "SELECT * FROM cikktorzs ORDER BY KOD, rowid LIMIT 1");
            f.step();
        });
        r.row("item word filter on", m.median(on), plainOn);
        r.row("item word filter off again", m.median(off), plainOff);
        std::printf("    (program: Enter in the filter box, the view read anew in code order; off again takes\n"
                    "     back the unfiltered view kept aside. plain: rowid and code of the matching rows in code\n"
                    "     order and the first row; off: every row's rowid and code in code order and the first row)\n");
    }

    // ---- new codes
    // The code "Új" proposes: the program reads the highest code through the
    // code index and asks whether the candidate is taken the way the
    // browser's locate would find it; plain SQLite reads max(KOD) and probes
    // the candidate's index range. The whole command, with the browser's
    // cursor moves and the edit dialog built (and cancelled), is timed too.
    {
        QString kod;
        const double ours = medianMs(21, [&] {
            kod = kovetkezo_cikkszam(conn, QStringLiteral("cikktorzs"), rendszeradatok.keresesi_mod).kod;
        });
        QString sima;
        const double plain = medianMs(21, [&] {
            const QString max = conn.scalar("SELECT max(KOD) FROM cikktorzs").toString();
            sima = max.left(1) + QStringLiteral("%1").arg(max.mid(1).toInt() + 1, 4, 10, QLatin1Char('0'));
            conn.scalar("SELECT 1 FROM cikktorzs WHERE KOD >= ? AND KOD < ? LIMIT 1", {sima, prefixEnd(sima)});
        });
        std::printf("    new codes: the program reads max(KOD) and whether the table has rows, then probes\n"
                    "    the candidate as the browser's locate would find it (prepared statements); plain\n"
                    "    SQLite reads max(KOD) and probes the candidate's index range\n");
        r.row(kod == sima ? QStringLiteral("new item code %1").arg(kod)
                          : QStringLiteral("new item code %1 (plain: %2)").arg(kod, sima),
              ours, plain);
        r.alone("new item: command with its dialog", medianMs(5, [&] { fforaktar->BitBtn1Click(); }), 20);

        QString ukod;
        const double uours = medianMs(21, [&] { ukod = kovetkezo_ugyfelkod(conn, QStringLiteral("ugyfelek")); });
        const double uplain = medianMs(21, [&] { conn.scalar("SELECT max(KOD) FROM ugyfelek"); });
        r.row(QStringLiteral("new customer code %1").arg(ukod), uours, uplain);
        r.alone("new customer: command with its dialog", medianMs(5, [&] { fugyfelek->BitBtn1Click(); }), 20);
    }

    // ---- lookups in the invoice editor
    {
        Dataset cikk(&conn, "cikktorzs");
        Schema::declareAll(cikk, "cikktorzs");
        cikk.open();
        bool found = true;
        int i = 0;
        const double ours = medianMs(21, [&] { found = cikk.locate("VONALKOD", barcode(997 * ++i), {}) && found; });
        const double plain = medianMs(21, [&] {
            Statement st(conn, "SELECT * FROM cikktorzs WHERE VONALKOD = ?");
            st.bind(1, barcode(997 * ++i));
            st.step();
        });
        r.row(found ? "barcode lookup" : "barcode lookup (NOT FOUND)", ours, plain);
        int j = 0;
        const double kours = medianMs(21, [&] {
            found = fugyfelek->Table1->locate("kod", customerCode(911 * ++j % sizes.customers),
                                              rendszeradatok.keresesi_mod) && found;
        });
        const double kplain = medianMs(21, [&] {
            Statement st(conn, "SELECT * FROM ugyfelek WHERE KOD >= ? AND KOD < ? ORDER BY KOD LIMIT 1");
            const QString k = customerCode(911 * ++j % sizes.customers);
            st.bind(1, k);
            st.bind(2, prefixEnd(k));
            st.step();
        });
        r.row(found ? "customer code lookup" : "customer code lookup (NOT FOUND)", kours, kplain);
    }

    delete fforaktar;
    fforaktar = nullptr;
    delete fugyfelek;
    fugyfelek = nullptr;
    conn.disconnect();
    Seam::install(nullptr);
    return r.finish();
}
