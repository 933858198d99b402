// Domestic invoicing on a large database: 100,000 invoice headers with
// 1,000,000 lines. Times opening the invoice list as the main window opens
// it, saving a new 80-line invoice through the list's command and the editor,
// and saving a modified 80-line invoice. Each should take well under a
// second.

#include "adatkapcsolat.h"
#include "benchdata.h"
#include "benchtimer.h"
#include "connection.h"
#include "form.h"
#include "paths.h"
#include "schema.h"
#include "seam.h"
#include "ueladasok.h"
#include "umunkafajl.h"
#include "urendszeradatok.h"
#include "uszamlaimp1.h"
#include "uugyfelek.h"

#include <QApplication>
#include <algorithm>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {
// Shows nothing: a modal form runs the script set for it and closes.
class PadSeam : public QtSeam {
public:
    std::function<void(Form *)> szerkeszto;
    int showModal(Form *form) override
    {
        form->activate();
        if (form->objectName() == QLatin1String("szamlaimp1") && szerkeszto)
            szerkeszto(form);
        if (!form->closed())
            form->Close();
        return form->ModalResult;
    }
    void message(const QString &text) override { std::printf("message: %s\n", qPrintable(text)); }
    void error(const QString &text) override { std::printf("error: %s\n", qPrintable(text)); }
    QDateTime now() override { return QDateTime(QDate(2019, 3, 15), QTime(10, 0)); }
};

double g_leglassabb = 0;   // the slowest measured step, against its 1000 ms target

// A measured step of the invoice work (target: well under a second).
double lepes(double ms)
{
    g_leglassabb = std::max(g_leglassabb, ms);
    return ms;
}

void generate(Connection &c)
{
    c.transaction([&] {
        Statement h(c, "INSERT INTO mszkifej (KOD, AVKOD, AVNEV1, FIZMOD, DATUM, SZAMLFT, AFA_ERTEK, MINDOSSZESEN,"
                       " ALAP27, kod_hosszu, EGYEDIVEVO) VALUES (?,?,?,?,?,?,?,?,?,?,1)");
        Statement l(c, "INSERT INTO mktet (KOD, NEV, ITJ, AVKOD, KESZLET, EGYSEGAR, AFA, DATUM, MEGYSEG, CIKKSZAM)"
                       " VALUES (?,?,?,?,?,?,?,?,?,?)");
        // Last year's 99,999 invoices and this year's first one.
        for (int i = 1; i <= 100000; ++i) {
            const QString kod = i < 100000 ? QStringLiteral("2018-%1").arg(i, 5, 10, QLatin1Char('0'))
                                           : QStringLiteral("2019-00001");
            const QString vevo = QStringLiteral("%1").arg(i % 5000 + 1, 5, 10, QLatin1Char('0'));
            h.reset();
            h.bindAll({kod, vevo, QStringLiteral("Vevő Kft. %1").arg(i), QStringLiteral("Átutalás"),
                       "2019-03-15 00:00:00", 1000.0, 270.0, 1270.0, 1000.0, kod + "/BSZ"});
            h.run();
            for (int j = 0; j < 10; ++j) {
                l.reset();
                l.bindAll({kod, QStringLiteral("Termék %1 sor %2").arg(i).arg(j), "47.11", vevo, 1.0 + j, 99.5, 27.0,
                           "2019-03-15", "db", QStringLiteral("%1").arg(j + 1, 5, 10, QLatin1Char('0'))});
                l.run();
            }
        }
        Statement u(c, "INSERT INTO ugyfelek (KOD, NEV1, IRSZAM, VAROS, CIM, FIZMOD, ATUT_HAT, r_cimnev)"
                       " VALUES (?,?,?,?,?,?,?,?)");
        for (int i = 1; i <= 5000; ++i) {
            u.reset();
            u.bindAll({QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')), QStringLiteral("Vevő Kft. %1").arg(i),
                       "1111", "Budapest", "Fő utca 1", "Átutalás", 8, "Fő"});
            u.run();
        }
    });
}

// The editor's work: 80 lines typed into the work file, then "Kész".
void nyolcvan_sor(Form *f)
{
    auto *sz = static_cast<Tszamlaimp1 *>(f);
    DbfTable *t = sz->table1;
    int n = 0;
    for (t->first(); !t->eof(); t->next(), ++n) {
        t->edit();
        t->fieldByName("NEV").setAsString(QStringLiteral("Új tétel %1").arg(n));
        t->fieldByName("CIKKSZAM").setAsString(QStringLiteral("%1").arg(n + 1, 5, 10, QLatin1Char('0')));
        t->fieldByName("KESZLET").setAsFloat(2 + n);
        t->fieldByName("EGYSEGAR").setAsFloat(120.5);
        t->fieldByName("AFA").setAsFloat(n % 2 ? 27 : 5);
        t->post();
    }
    sz->BitBtn1Click();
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
    munkafajl::letrehozas(dir.filePath(munkafajl::fajlnev));

    std::printf("generating 100,000 invoices with 1,000,000 lines...\n");
    std::printf("%-52s %10.2f ms\n", "generation", benchtimer::processMs([&] { generate(conn); }));
    fugyfelek = new Tfugyfelek;

    benchtimer::Targets r("bench_invoicing");
    // As the main window opens it: created, shown (activated), last invoice;
    // a new list each round.
    std::unique_ptr<Teladasok> lista;
    {
        std::vector<double> nyitas;
        for (int i = 0; i < benchtimer::kMinRounds; ++i) {
            lista.reset();
            nyitas.push_back(benchtimer::threadMs([&] {
                lista = std::make_unique<Teladasok>();
                lista->activate();
                lista->Table1->last();
            }));
        }
        lepes(benchtimer::median(nyitas));
        r.atMost("opening the list (create, activate, last invoice)", benchtimer::median(nyitas), 1000);
        const double ujra = benchtimer::medianMs([&] { lista->activate(); });
        lepes(ujra);
        r.atMost("activating it again", ujra, 1000);
    }

    // Stepping through the list: each step makes the next header current
    // (all its columns and derived values, as the window's bound controls
    // show them; the header grids follow) and the line grid reads every line
    // of that invoice (all columns and derived values). Plain SQLite reads
    // the same header row and the same lines, every column of each, with two
    // statements prepared once, as the program keeps its own. Rounds of 200
    // steps, each round a stretch of its own, alternate between the two.
    // On screen, as the main window shows it: the grids in sight follow the
    // cursor, the one on the hidden page does when its page is shown.
    lista->show();
    QApplication::processEvents();
    {
        const int lepesek = 200;
        Dataset *t1 = lista->Table1;
        Dataset *t2 = lista->Table2;
        Statement hs(conn, "SELECT * FROM mszkifej WHERE rowid = ?");
        Statement ls(conn, "SELECT * FROM mktet WHERE KOD = ? ORDER BY KOD, id");
        Statement kijelol(conn, "SELECT rowid FROM mszkifej ORDER BY rowid LIMIT ? OFFSET ?");
        const auto tolOf = [&](int kor) { return 40000 + (kor + 1) % 100 * lepesek; };
        benchtimer::Options o;
        if (qEnvironmentVariableIsSet("PROF")) o.rounds = 400;
        // The headers each round steps over, read before the rounds.
        std::vector<std::vector<qint64>> fejekKoronkent;
        for (int kor = -1; kor < std::max(o.rounds, benchtimer::kMinRounds); ++kor) {
            std::vector<qint64> f;
            kijelol.reset();
            kijelol.bind(1, lepesek);
            kijelol.bind(2, tolOf(kor));
            while (kijelol.step())
                f.push_back(kijelol.int64(0));
            kijelol.reset();
            fejekKoronkent.push_back(std::move(f));
        }
        std::vector<qint64> fejek;
        const std::vector<qint64> *simaFejek = nullptr;
        qint64 sorok = 0, sima = 0;
        bool ugyanazok = true;
        int programKor = -1;
        o.programSetup = [&](int kor) {
            programKor = kor;
            t1->setRecNo(tolOf(kor));
            QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        };
        o.plainSetup = [&](int kor) { simaFejek = &fejekKoronkent[size_t(kor + 1)]; };
        const benchtimer::Pair p = benchtimer::alternate(
            [&] {
                fejek.clear();
                sorok = 0;
                for (int i = 0; i < lepesek; ++i) {
                    t1->next();
                    fejek.push_back(t1->bookmark());
                    for (int s = 0; s < t2->gridRowCount(); ++s)
                        for (int m = 0; m < t2->fieldCount(); ++m)
                            if (t2->gridValue(s, m).isValid())
                                ++sorok;
                }
                // As back in the event loop: the grids on screen catch up with
                // the cursor within the round. Painting is left out on both
                // sides, as before the window was shown.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
                if (fejek != fejekKoronkent[size_t(programKor + 1)])
                    ugyanazok = false;
            },
            [&] {
                sima = 0;
                for (qint64 fej : *simaFejek) {
                    hs.reset();
                    hs.bind(1, fej);
                    hs.step();
                    for (int k = 0; k < hs.columnCount(); ++k)
                        hs.value(k);
                    const QVariant kod = hs.value(0);
                    // Done with the header, as the program is: each read
                    // takes and gives back its own lock.
                    hs.reset();
                    ls.reset();
                    ls.bind(1, kod);
                    while (ls.step())
                        for (int k = 0; k < ls.columnCount(); ++k)
                            if (ls.value(k).isValid())
                                ++sima;
                }
                hs.reset();
                ls.reset();
            },
            o);
        benchtimer::Pair perStep = p;
        for (double &v : perStep.programRounds)
            v /= lepesek;
        for (double &v : perStep.plainRounds)
            v /= lepesek;
        perStep.program /= lepesek;
        perStep.plain /= lepesek;
        std::printf("    list step: the program moves the header cursor (its row, derived values, bound\n"
                    "    controls and grids) and reads every line through the line grid; plain SQLite reads\n"
                    "    the header row and its lines with two prepared statements, every column, each\n"
                    "    statement finished before the next starts, as the program's are\n");
        std::printf("    per step the program read %lld line values (with the derived ones), plain SQLite %lld\n",
                    sorok / lepesek, sima / lepesek);
        // Per step the figures are small, but each is the median of rounds
        // of 200 steps: the ratio counts however small they are.
        r.row(ugyanazok ? "invoice list, one step with its lines" : "invoice list step (NOT THE SAME HEADERS)", perStep,
              2.0, 20.0, 0.0);
        t1->last();
    }

    seam.szerkeszto = nyolcvan_sor;
    {
        std::vector<double> uj;
        for (int i = 0; i < benchtimer::kMinRounds; ++i)
            uj.push_back(lepes(benchtimer::threadMs([&] { lista->BitBtn2Click(); })));
        r.atMost("new 80-line invoice: command to saved", benchtimer::median(uj), 1000);
    }
    const QString uj = lista->Table1->fieldByName("KOD").asString();
    const int ujSorok = conn.scalar("SELECT count(*) FROM mktet WHERE KOD = ?", {uj}).toInt();
    std::printf("    saved %s with %d lines; %lld lines in all\n", qPrintable(uj), ujSorok,
                conn.scalar("SELECT count(*) FROM mktet").toLongLong());

    // The last new invoice, modified: its 80 lines are replaced.
    {
        std::vector<double> mod;
        for (int i = 0; i < benchtimer::kMinRounds; ++i)
            mod.push_back(lepes(benchtimer::threadMs([&] { lista->BitBtn4Click(); })));
        r.atMost("modified 80-line invoice: command to saved", benchtimer::median(mod), 1000);
    }
    const int modSorok = conn.scalar("SELECT count(*) FROM mktet WHERE KOD = ?", {uj}).toInt();

    lista.reset();
    delete fugyfelek;
    fugyfelek = nullptr;
    conn.disconnect();
    Seam::install(nullptr);
    r.check("saved invoice has 80 lines", ujSorok == 80 && modSorok == 80,
            QStringLiteral("%1 and %2 after the change").arg(ujSorok).arg(modSorok).toStdString());
    r.atMost("slowest invoice step", g_leglassabb, 1000);
    return r.finish();
}
