// The main window's "Konverzió" commands: the imports of the single-line and
// the 2.0.0 editions' dBase files. The work is konverzio's; here the busy
// window shows the progress, the window is kept from other commands while
// the rows are written, and the browsers of the replaced tables are
// refreshed.

#include "ufomenu.h"

#include "dataset.h"
#include "form.h"
#include "konverzio.h"
#include "seam.h"
#include "udolgozom.h"
#include "uraktar.h"
#include "uugyfelek.h"
#include "uvarosok.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QScrollBar>
#include <memory>

namespace {

// While an import runs the main window answers to repaints only; the busy
// window (or the message panel) shows where it is. Leaving, by success or
// error, hides it again.
class Futas {
public:
    enum Kijelzes { Dolgozom, Uzenet, Semmi };
    Futas(Tfomenu *w, Kijelzes k) : m_w(w), m_k(k)
    {
        m_w->setEnabled(false);
        if (m_k == Dolgozom && dolgozom) {
            dolgozom->setEnabled(true);
            dolgozom->mitcsinalok->clear();
            Seam::showModeless(dolgozom);
        } else if (m_k == Uzenet) {
            m_w->uzenet->clear();
            m_w->uzenet->show();
            m_w->uzenet->raise();
        }
    }
    ~Futas()
    {
        if (m_k == Dolgozom && dolgozom) {
            dolgozom->vegallas();
            dolgozom->hide();
        }
        if (m_k == Uzenet) {
            m_w->uzenet->clear();
            m_w->uzenet->hide();
        }
        m_w->setEnabled(true);
    }
    Futas(const Futas &) = delete;
    Futas &operator=(const Futas &) = delete;

    konverzio::Kijelzo kijelzo() const
    {
        konverzio::Kijelzo k;
        if (m_k == Dolgozom) {
            k.indul = [](int db) {
                if (dolgozom)
                    dolgozom->hol_tartok->setRange(1, std::max(db, 1));
            };
            // Every record is offered to the window and lets the events
            // through; the window paints only the figures a screen shows.
            k.sor = [](int hol, const QString &kod, const QString &nev) {
                if (dolgozom)
                    dolgozom->halad(hol, kod + QLatin1Char(' ') + nev);
                Seam::processEvents();
            };
        } else if (m_k == Uzenet) {
            // No events pass here: the panel is painted at once, but only
            // as often as the busy window would take a new figure.
            Tfomenu *w = m_w;
            auto mutatva = std::make_shared<QElapsedTimer>();
            k.sor = [w, mutatva](int, const QString &kod, const QString &) {
                if (mutatva->isValid() && mutatva->elapsed() < Tdolgozom::kKepkoz)
                    return;
                w->uzenet->setText(kod);
                w->uzenet->repaint();
                mutatva->start();
            };
        }
        return k;
    }

private:
    Tfomenu *m_w;
    Kijelzes m_k;
};

void frissit(Tbongeszo *b)
{
    if (b && b->Table1 && b->Table1->active())
        b->Table1->refresh();
}

const QString kesz = QStringLiteral("Elkészült");
const QString kesz200 = QStringLiteral("Az adatok beemelése befejeződött.");
}

void Tfomenu::wireKonverzio()
{
    auto action = [this](QAction *a, void (Tfomenu::*handler)()) {
        connect(a, &QAction::triggered, this, [this, handler] { guarded([&] { (this->*handler)(); }); });
    };
    action(MenuItem28, &Tfomenu::MenuItem28Click);
    action(MenuItem29, &Tfomenu::MenuItem29Click);
    action(MenuItem30, &Tfomenu::MenuItem30Click);
    action(MenuItem31, &Tfomenu::MenuItem31Click);
    action(MenuItem32, &Tfomenu::MenuItem32Click);
    action(MenuItem26, &Tfomenu::MenuItem26Click);
    action(MenuItem33, &Tfomenu::MenuItem33Click);
    action(MenuItem21, &Tfomenu::MenuItem21Click);
    action(MenuItem22, &Tfomenu::MenuItem22Click);
    action(MenuItem25, &Tfomenu::MenuItem25Click);

    uzenet = new QLabel(centralWidget());
    uzenet->setFrameStyle(QFrame::Panel | QFrame::Raised);
    uzenet->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    uzenet->setGeometry(380, 220, 240, 28);
    uzenet->setStyleSheet(QStringLiteral("QLabel { background: palette(window); padding-left: 6px; }"));
    uzenet->hide();
}

// ------------------------------------------------------- single-line edition

void Tfomenu::MenuItem28Click()
{
    {
        Futas f(this, Futas::Semmi);
        konverzio::egysoros_rendszeradatok(ZConnection1);
    }
    // The settings record keeps what it loaded; the new row counts from the next start.
    if (Table1->active())
        Table1->refresh();
    Seam::message(kesz);
}

void Tfomenu::MenuItem29Click()
{
    {
        Futas f(this, Futas::Dolgozom);
        konverzio::egysoros_ugyfelek(ZConnection1, f.kijelzo());
    }
    frissit(fugyfelek);
    Seam::message(kesz);
}

void Tfomenu::MenuItem30Click()
{
    {
        Futas f(this, Futas::Dolgozom);
        konverzio::egysoros_cikktorzs(ZConnection1, f.kijelzo());
    }
    frissit(fforaktar);
    Seam::message(kesz);
}

void Tfomenu::MenuItem31Click()
{
    {
        Futas f(this, Futas::Dolgozom);
        konverzio::egysoros_naptar(ZConnection1, f.kijelzo());
    }
    Seam::message(kesz);
}

void Tfomenu::MenuItem32Click()
{
    {
        Futas f(this, Futas::Dolgozom);
        konverzio::egysoros_telepulesek(ZConnection1, f.kijelzo());
    }
    frissit(varosok);
    Seam::message(kesz);
}

void Tfomenu::MenuItem26Click()
{
    {
        Futas f(this, Futas::Dolgozom);
        konverzio::egysoros_szamlak(ZConnection1, f.kijelzo());
    }
    Seam::message(kesz);
}

void Tfomenu::MenuItem33Click()
{
    {
        Futas f(this, Futas::Dolgozom);
        konverzio::egysoros_hang(ZConnection1, f.kijelzo());
    }
    if (dbsound && dbsound->active())
        dbsound->refresh();
    Seam::message(kesz);
}

// ------------------------------------------------------------ 2.0.0 edition

void Tfomenu::MenuItem21Click()
{
    {
        Futas f(this, Futas::Semmi);
        konverzio::fp200_rendszeradatok(ZConnection1);
    }
    if (Table1->active())
        Table1->refresh();
    Seam::message(kesz200);
}

void Tfomenu::MenuItem22Click()
{
    {
        Futas f(this, Futas::Dolgozom);
        konverzio::fp200_ugyfelek(ZConnection1, f.kijelzo());
    }
    frissit(fugyfelek);
    Seam::message(kesz200);
}

void Tfomenu::MenuItem25Click()
{
    {
        Futas f(this, Futas::Uzenet);
        konverzio::fp200_cikktorzs(ZConnection1, f.kijelzo());
    }
    frissit(fforaktar);
    Seam::message(kesz200);
}
