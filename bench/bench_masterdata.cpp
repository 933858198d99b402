// The master data on a decade of data (50,000 items, 20,000 customers,
// 100,000 invoices): what a user feels in the browsers and the editor.
// Each operation is printed beside the plain SQLite query that reads the
// same rows in the same run; the aim is at most twice that and under 20 ms.

#include "adatkapcsolat.h"
#include "benchdata.h"
#include "benchtimer.h"
#include "benchwatch.h"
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
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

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

// Plain SQLite: the first row (all columns) whose column starts with the
// prefix, with a statement prepared once and reused, as the program
// reuses its own.
class PlainFirst {
public:
    PlainFirst(Connection &c, const QString &table, const QString &col)
        : m_st(c, QStringLiteral("SELECT rowid, * FROM %1 WHERE %2 >= ? AND %2 < ? ORDER BY %2, rowid LIMIT 1")
                      .arg(table, col))
    {
    }
    void operator()(const QString &prefix)
    {
        m_st.reset();
        m_st.bind(1, prefix);
        m_st.bind(2, prefixEnd(prefix));
        if (m_st.step())
            for (int i = 0; i < m_st.columnCount(); ++i)
                m_st.value(i);
        m_st.reset();
    }

private:
    Statement m_st;
};

// Types `text` key by key into the browser's grid search; each key beside
// the plain lookup of the prefix typed so far, in the column it lands in,
// the two timed one after the other (the order swapping key by key).
void typeAhead(Tbongeszo &b, PlainFirst &plain, const QString &text, benchtimer::Pair &out, bool *allFound)
{
    b.betuk->clear();
    for (int i = 0; i < text.size(); ++i) {
        double ours = 0, sima = 0;
        const auto program = [&] { ours = benchtimer::threadMs([&] { b.gepelt_kereses(text.mid(i, 1)); }); };
        const auto sql = [&] { sima = benchtimer::threadMs([&] { plain(text.left(i + 1)); }); };
        if (out.programRounds.size() % 2) {
            sql();
            program();
        } else {
            program();
            sql();
        }
        out.programRounds.push_back(ours);
        out.plainRounds.push_back(sima);
        if (b.betuk->text() != text.left(i + 1))
            *allFound = false;
    }
    out.program = benchtimer::median(out.programRounds);
    out.plain = benchtimer::median(out.plainRounds);
}

// Reads every row of a statement (prepared once) from the start.
void readAll(Statement &st, int columns = 1)
{
    st.reset();
    while (st.step())
        for (int i = 0; i < columns; ++i)
            st.value(i);
    st.reset();
}
}

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QTemporaryDir dir;
    PadSeam seam;
    Seam::install(&seam);
    Connection conn;
    benchdata::programDatabase(conn, dir.path());

    const Sizes sizes;
    std::printf("generating %d invoices, %d customers, %d items ... %.0f ms\n", sizes.invoices, sizes.customers,
                sizes.items, benchtimer::processMs([&] { decade(conn, sizes); }));
    benchtimer::Targets r("bench_masterdata");
    using benchtimer::Pair;

    // ---- opening the browsers. They are created once, at program start;
    // the window's widgets have no SQLite counterpart, so the table's part
    // is compared with plain SQLite and the whole creation has the 20 ms
    // target alone.
    // One browser: `order` is the table's order as the browser opens it
    // (empty: stored order), `keys` and `byKeys` the plain side's reads.
    const auto browser = [&](const char *what, const std::function<void()> &createWindow, const char *table,
                             const char *order, const char *keys, const char *byKeys, const char *note) {
        const double window = benchtimer::medianMs(createWindow);
        std::unique_ptr<Dataset> ds;
        benchtimer::Options o;
        o.programSetup = [&](int) {
            ds = std::make_unique<Dataset>(&conn, table);
            Schema::declareAll(*ds, table);
            if (*order)
                ds->setOrder(order);
        };
        Statement all(conn, QStringLiteral("SELECT %1 FROM %2 ORDER BY %3").arg(keys, table, byKeys));
        Statement first(conn, QStringLiteral("SELECT * FROM %1 ORDER BY %2 LIMIT 1").arg(table, byKeys));
        const Pair p = benchtimer::alternate([&] { ds->open(); },
                                             [&] {
                                                 readAll(all);
                                                 readAll(first, first.columnCount());
                                             },
                                             o);
        r.row(std::string("open the ") + what + " browser's table", p);
        r.atMost(std::string("create the ") + what + " browser (window and table)", window, 20.0);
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
        benchwatch::Watch watch;
        bool found = true;
        PlainFirst itemKod(conn, "cikktorzs", "KOD"), itemNev(conn, "cikktorzs", "NEV");
        PlainFirst custKod(conn, "ugyfelek", "KOD"), custNev(conn, "ugyfelek", "NEV1");
        // A key typed before the window has had any idle time orders the
        // table that opened in its stored order: it reads the code order.
        {
            std::unique_ptr<Tfforaktar> hideg;
            benchtimer::Options o;
            o.programSetup = [&](int) { hideg = std::make_unique<Tfforaktar>(); };
            Statement kodSorrend(conn, "SELECT rowid, KOD FROM cikktorzs ORDER BY KOD, rowid");
            const QString kulcs = itemCode(1).left(1);
            const Pair p = benchtimer::alternate(
                [&] {
                    hideg->betuk->clear();
                    hideg->gepelt_kereses(kulcs);
                    found = found && hideg->betuk->text() == kulcs;
                },
                [&] {
                    readAll(kodSorrend);
                    itemKod(kulcs);
                },
                o);
            r.row("item type-ahead, key before any idle time", p);
            std::printf("    (program: orders the table by code and finds the row; plain: reads rowid and code of\n"
                        "     every row in code order and the first row of the prefix)\n");
        }
        // As a user meets it: the browser shows, reads its two search orders
        // while the user has not typed yet, then the first key.
        {
            std::unique_ptr<Tfforaktar> b;
            benchtimer::Options o;
            o.programSetup = [&](int) {
                b = std::make_unique<Tfforaktar>();
                b->show();
                b->activateWindow();
                QApplication::setActiveWindow(b.get());
                watch.settle();
                b->betuk->clear();
            };
            // Both sides start from the same state: the window just shown
            // and at rest, so neither finds its code warm in the caches.
            o.plainSetup = o.programSetup;
            const QString kulcs = itemCode(1).left(1);
            const Pair p = benchtimer::alternate([&] { b->gepelt_kereses(kulcs); }, [&] { itemKod(kulcs); }, o);
            // The order switch redraws the grid, the memo and the edits, which
            // have no SQLite counterpart: a figure of its own, beside the lookup.
            r.atMost("item type-ahead, first key after showing", p.program, 2.0);
            std::printf("    (program: the first key switches the grid to the code order read ahead and finds the\n"
                        "     row; plain SQLite's lookup of the prefix's first row takes %.3f ms, after the same rest)\n",
                        p.plain);
        }
        // Each key is a round of its own: a few dozen keys per row, spread
        // over the table, so that the median does not hang on a handful.
        const std::vector<int> cikkek = {1234, 20345, 44000, 7, 9876, 31415, 27000, 48888};
        const std::vector<int> vevok = {123, 4567, 19000, 8080, 12345, 2718};
        Pair k;
        for (int i : cikkek)
            typeAhead(*fforaktar, itemKod, itemCode(i), k, &found);
        r.row(found ? "item type-ahead by code, per key" : "item type-ahead by code (NOT FOUND)", k);
        Pair n;
        for (int i : cikkek)
            typeAhead(*fforaktar, itemNev, itemName(i).left(8), n, &found);
        r.row(found ? "item type-ahead by name, per key" : "item type-ahead by name (NOT FOUND)", n);
        std::printf("    slowest key by name %.3f ms\n", *std::max_element(n.programRounds.begin(), n.programRounds.end()));
        Pair u;
        bool ufound = true;
        for (int i : vevok)
            typeAhead(*fugyfelek, custNev, customerName(i).left(8), u, &ufound);
        r.row(ufound ? "customer type-ahead by name, per key" : "customer type-ahead (NOT FOUND)", u);
        Pair uk;
        for (int i : vevok)
            typeAhead(*fugyfelek, custKod, customerCode(i), uk, &ufound);
        r.row("customer type-ahead by code, per key", uk);
        std::printf("    (%zu, %zu, %zu and %zu keys, each timed beside plain SQLite's lookup of the prefix)\n",
                    k.programRounds.size(), n.programRounds.size(), u.programRounds.size(), uk.programRounds.size());
    }

    // ---- word filter of the item browser: on with Enter, off again with an
    // empty box and Enter
    {
        // What SQLite itself does for the same rows: its upper() changes
        // a-z only, as the filter's rule does.
        Statement onAll(conn, "SELECT rowid, KOD FROM cikktorzs WHERE instr(upper(NEV), 'CSAVAR') > 0 "
                              "ORDER BY KOD, rowid");
        Statement onFirst(conn, "SELECT * FROM cikktorzs WHERE instr(upper(NEV), 'CSAVAR') > 0 ORDER BY KOD, rowid LIMIT 1");
        Statement offAll(conn, "SELECT rowid, KOD FROM cikktorzs ORDER BY KOD, rowid");
        Statement offFirst(conn, "SELECT * FROM cikktorzs ORDER BY KOD, rowid LIMIT 1");
        benchtimer::Options on;
        on.programSetup = [&](int) {
            fforaktar->mszuro->clear();
            fforaktar->mszuroKeyPress();
        };
        const Pair pOn = benchtimer::alternate(
            [&] {
                fforaktar->mszuro->setText(QStringLiteral("csavar"));
                fforaktar->mszuroKeyPress();
            },
            [&] {
                readAll(onAll);
                readAll(onFirst, onFirst.columnCount());
            },
            on);
        benchtimer::Options off;
        off.programSetup = [&](int) {
            fforaktar->mszuro->setText(QStringLiteral("csavar"));
            fforaktar->mszuroKeyPress();
        };
        const Pair pOff = benchtimer::alternate(
            [&] {
                fforaktar->mszuro->clear();
                fforaktar->mszuroKeyPress();
            },
            [&] {
                readAll(offAll);
                readAll(offFirst, offFirst.columnCount());
            },
            off);
        r.row("item word filter on", pOn);
        r.row("item word filter off again", pOff);
        std::printf("    (program: Enter in the filter box, the view read anew in code order; off again takes\n"
                    "     back the unfiltered view kept aside. plain: rowid and code of the matching rows in code\n"
                    "     order and the first row; off: every row's rowid and code in code order and the first row)\n");
    }

    // ---- new codes
    // The code "Új" proposes: the program reads the highest code through the
    // code index and asks whether the candidate is taken the way the
    // browser's locate would find it; plain SQLite reads max(KOD) and probes
    // the candidate's index range, with its statements prepared once as the
    // program keeps its own. The whole command, with the browser's cursor
    // moves and the edit dialog built (and cancelled), is timed too.
    {
        QString kod;
        QString sima;
        Statement maxKod(conn, "SELECT max(KOD) FROM cikktorzs");
        Statement probe(conn, "SELECT 1 FROM cikktorzs WHERE KOD >= ? AND KOD < ? LIMIT 1");
        const Pair p = benchtimer::alternate(
            [&] { kod = kovetkezo_cikkszam(conn, QStringLiteral("cikktorzs"), rendszeradatok.keresesi_mod).kod; },
            [&] {
                maxKod.reset();
                maxKod.step();
                const QString max = maxKod.text(0);
                maxKod.reset();
                sima = max.left(1) + QStringLiteral("%1").arg(max.mid(1).toInt() + 1, 4, 10, QLatin1Char('0'));
                probe.reset();
                probe.bind(1, sima);
                probe.bind(2, prefixEnd(sima));
                probe.step();
                probe.reset();
            },
            21);
        std::printf("    new codes: the program reads max(KOD) and whether the table has rows, then probes\n"
                    "    the candidate as the browser's locate would find it (prepared statements); plain\n"
                    "    SQLite reads max(KOD) and probes the candidate's index range (prepared statements)\n");
        r.row(kod == sima ? QStringLiteral("new item code %1").arg(kod).toStdString()
                          : QStringLiteral("new item code %1 (plain: %2)").arg(kod, sima).toStdString(),
              p);
        r.atMost("new item: command with its dialog", benchtimer::medianMs([&] { fforaktar->BitBtn1Click(); }), 20);

        QString ukod;
        Statement umax(conn, "SELECT max(KOD) FROM ugyfelek");
        const Pair u = benchtimer::alternate([&] { ukod = kovetkezo_ugyfelkod(conn, QStringLiteral("ugyfelek")); },
                                             [&] {
                                                 umax.reset();
                                                 umax.step();
                                                 umax.value(0);
                                                 umax.reset();
                                             },
                                             21);
        r.row(QStringLiteral("new customer code %1").arg(ukod).toStdString(), u);
        r.atMost("new customer: command with its dialog", benchtimer::medianMs([&] { fugyfelek->BitBtn1Click(); }),
                 20);
    }

    // ---- lookups in the invoice editor
    {
        Dataset cikk(&conn, "cikktorzs");
        Schema::declareAll(cikk, "cikktorzs");
        cikk.open();
        bool found = true;
        int i = 0, j = 0;
        // A locate outside the table's order prepares its query each time
        // (its text follows the key), and so does the plain side here.
        const Pair p = benchtimer::alternate(
            [&] { found = cikk.locate("VONALKOD", barcode(997 * ++i), {}) && found; },
            [&] {
                Statement vonalkod(conn, "SELECT * FROM cikktorzs WHERE VONALKOD = ?");
                vonalkod.bind(1, barcode(997 * ++j));
                if (vonalkod.step())
                    for (int c = 0; c < vonalkod.columnCount(); ++c)
                        vonalkod.value(c);
            },
            21);
        r.row(found ? "barcode lookup" : "barcode lookup (NOT FOUND)", p);
        int ki = 0, kj = 0;
        PlainFirst custKod(conn, "ugyfelek", "KOD");
        const Pair k = benchtimer::alternate(
            [&] {
                found = fugyfelek->Table1->locate("kod", customerCode(911 * ++ki % sizes.customers),
                                                  rendszeradatok.keresesi_mod) && found;
            },
            [&] { custKod(customerCode(911 * ++kj % sizes.customers)); },
            21);
        r.row(found ? "customer code lookup" : "customer code lookup (NOT FOUND)", k);
    }

    delete fforaktar;
    fforaktar = nullptr;
    delete fugyfelek;
    fugyfelek = nullptr;
    conn.disconnect();
    Seam::install(nullptr);
    return r.finish();
}
