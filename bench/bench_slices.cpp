// What a user waits for on a decade of data (100,000 invoices with
// 1,000,000 lines, 20,000 customers, 50,000 items): the longest stretch the
// event loop is held in one slice by each action, including the repaints
// and the idle work it sets going. A watchdog timer beats once per turn of
// the loop; each slice is the main thread's processor time between two
// beats. Target: no slice over 20 ms (median of the rounds' longest).

#include "adatkapcsolat.h"
#include "benchdata.h"
#include "benchtimer.h"
#include "benchwatch.h"
#include "connection.h"
#include "dbwidgets.h"
#include "form.h"
#include "paths.h"
#include "seam.h"
#include "ueladasok.h"
#include "ueladasok_deviza.h"
#include "uitjsztj.h"
#include "umunkafajl.h"
#include "unaptar.h"
#include "uraktar.h"
#include "urendszeradatok.h"
#include "uszamlaszerkeszto.h"
#include "uugyfelek.h"
#include "uvarosok.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <memory>

using namespace benchdata;

namespace {
// Real modal windows (their own event loops); what would wait for an
// answer is printed and answered no.
class WatchSeam : public QtSeam {
public:
    void message(const QString &) override { ++messages; }
    int messages = 0;
    void error(const QString &text) override { std::printf("error: %s\n", qPrintable(text)); }
    bool question(const QString &) override { return false; }
    QDateTime now() override { return QDateTime(QDate(2019, 3, 15), QTime(10, 0)); }
};

void key(QWidget *w, int k, const QString &text = QString())
{
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier, text);
    QApplication::sendEvent(w, &release);
}

const int kRounds = benchtimer::kMinRounds;

// Quiet about the offscreen platform's size hints and the address
// warnings the invoice editor gives: neither is what is measured.
void csendes(QtMsgType type, const QMessageLogContext &ctx, const QString &msg)
{
    if (msg.contains(QLatin1String("propagateSizeHints")))
        return;
    std::fprintf(stderr, "%s\n", qPrintable(qFormatLogMessage(type, ctx, msg)));
}

// BENCH_ONLY=word runs only the parts whose name contains the word.
bool resz(const char *nev)
{
    const QByteArray only = qgetenv("BENCH_ONLY");
    return only.isEmpty() || QByteArray(nev).contains(only);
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
    WatchSeam seam;
    Seam::install(&seam);
    Connection conn;
    benchdata::programDatabase(conn, dir.path());
    munkafajl::letrehozas(dir.filePath(munkafajl::fajlnev));

    const Sizes sizes;
    std::printf("generating %d invoices, %d customers, %d items ... %.0f ms\n", sizes.invoices, sizes.customers,
                sizes.items, benchtimer::processMs([&] { decade(conn, sizes); }));
    benchtimer::Targets t("bench_slices");
    benchwatch::Watch w;
    const auto verdict = [&](const std::string &what, const benchwatch::Rounds &r) {
        t.atMost(what, r.median, 20.0);
        std::string each;
        for (double v : r.longest)
        {
            each += ' ';
            each += benchtimer::Targets::fmt(v, 1);
        }
        std::printf("    (longest slice per round, ms:%s)\n", each.c_str());
    };

    // ---- the browsers, shown from the main menu as at the first showing
    // of the run: the window comes up, draws, and reads its two search
    // orders ahead in idle time; the user then leaves it.
    const auto browser = [&](const char *what, const std::function<Form *()> &create, const std::function<void()> &drop) {
        if (!resz((std::string("open the ") + what + " browser").c_str())) {
            drop();
            create();
            return;
        }
        Form *b = nullptr;
        const benchwatch::Rounds r = benchwatch::rounds(
            w, kRounds,
            [&] {
                drop();
                b = create();
            },
            [&] { Seam::showModal(b); });
        verdict(std::string("open the ") + what + " browser (show, paint, read ahead)", r);
    };
    browser("item", [] { return fforaktar = new Tfforaktar; }, [] { delete fforaktar; fforaktar = nullptr; });
    browser("customer", [] { return fugyfelek = new Tfugyfelek; }, [] { delete fugyfelek; fugyfelek = nullptr; });
    browser("code", [] { return itjsztj = new Titjsztj; }, [] { delete itjsztj; itjsztj = nullptr; });
    browser("town", [] { return varosok = new Tvarosok; }, [] { delete varosok; varosok = nullptr; });
    if (resz("open the calendar")) {
        const benchwatch::Rounds r = benchwatch::rounds(w, kRounds, {}, [] {
            Tnaptar naptar;
            Seam::showModal(&naptar);
            naptar.hide();
        });
        verdict("open the calendar", r);
    }

    // ---- in the item browser, shown and at rest: type-ahead by code and
    // by name, the word filter on and off, a new item through its dialog.
    if (resz("item browser")) {
        fforaktar->show();
        w.settle();
        const QString kod = itemCode(20345), nev = itemName(4321).left(8);
        const benchwatch::Rounds r = benchwatch::rounds(
            w, kRounds, [] { fforaktar->betuk->clear(); },
            [&] {
                for (const QChar c : kod)
                    key(fforaktar->DBGrid1, c.toUpper().unicode(), QString(c));
                fforaktar->betuk->clear();
                for (const QChar c : nev)
                    key(fforaktar->DBGrid1, c.toUpper().unicode(), QString(c));
            });
        verdict("item browser: type a code, then a name", r);
        const benchwatch::Rounds f = benchwatch::rounds(w, kRounds, {}, [] {
            fforaktar->mszuro->setText(QStringLiteral("csavar"));
            key(fforaktar->mszuro, Qt::Key_Return);
            fforaktar->mszuro->clear();
            key(fforaktar->mszuro, Qt::Key_Return);
        });
        verdict("item browser: word filter on, then off", f);
        const benchwatch::Rounds u = benchwatch::rounds(w, kRounds, {}, [] { fforaktar->BitBtn1Click(); });
        verdict("item browser: \"Új\" with its dialog", u);
        fforaktar->hide();
    }
    if (resz("customer browser")) {
        fugyfelek->show();
        w.settle();
        const benchwatch::Rounds u = benchwatch::rounds(w, kRounds, {}, [] { fugyfelek->BitBtn1Click(); });
        verdict("customer browser: \"Új\" with its dialog", u);
        fugyfelek->hide();
    }

    // ---- the invoice lists, opened from the main menu (created, on the
    // last invoice, shown) and left again.
    if (resz("open the domestic invoice list")) {
        const benchwatch::Rounds r = benchwatch::rounds(w, kRounds, {}, [] { Teladasok::megnyitas(nullptr); });
        verdict("open the domestic invoice list", r);
    }
    if (resz("open the foreign-currency invoice list")) {
        const benchwatch::Rounds d = benchwatch::rounds(w, kRounds, {}, [] { Teladasok_deviza::megnyitas(nullptr); });
        verdict("open the foreign-currency invoice list", d);
    }
    // ---- in the domestic list: a step down the headers with its lines
    // and repaint, and "Új számla" with its editor, finished with "Kész".
    if (resz("domestic list")) {
        Teladasok lista;
        lista.Table1->setRecNo(40000);
        lista.show();
        lista.activateWindow();
        QApplication::setActiveWindow(&lista);
        w.settle();
        lista.DBGrid2->setFocus();
        const benchwatch::Rounds s = benchwatch::rounds(w, kRounds, {}, [&] { key(lista.DBGrid2, Qt::Key_Down); });
        verdict("domestic list: one step down (with the repaint)", s);
        const benchwatch::Rounds u = benchwatch::rounds(
            w, kRounds, {}, [&] { lista.BitBtn2Click(); },
            [&](QWidget *modal) {
                if (auto *sz = qobject_cast<Tszamlaszerkeszto *>(modal))
                    sz->BitBtn1Click();
                else
                    modal->close();
                // The window manager gives the list the focus back once
                // the editor is gone: the list reads its tables again.
                QTimer::singleShot(1, &lista, [&] {
                    lista.activateWindow();
                    QApplication::setActiveWindow(&lista);
                });
            });
        verdict("domestic list: \"Új számla\" with its editor, \"Kész\"", u);
        lista.hide();
    }

    delete fforaktar;
    fforaktar = nullptr;
    delete fugyfelek;
    fugyfelek = nullptr;
    delete itjsztj;
    itjsztj = nullptr;
    delete varosok;
    varosok = nullptr;
    conn.disconnect();
    Seam::install(nullptr);
    return t.finish();
}
