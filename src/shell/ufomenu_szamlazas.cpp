// The main window's invoicing commands: the two invoice lists, the printed
// lists and turnover reports, and the two data supplies for the tax
// authority.

#include "ufomenu.h"

#include "seam.h"
#include "udolgozom.h"
#include "ueladasok.h"
#include "ueladasok_deviza.h"
#include "uftermekek_forgalma.h"
#include "ufvevok_forgalma.h"
#include "unav_export.h"
#include "unav_ptgszlah_export.h"
#include "unyomtatasok.h"
#include "upszamlaknyom.h"
#include "urendszeradatok.h"

#include <QLabel>

// Each list command opens the same list form with its own Fajta value; the Deviza values serve the
// foreign-currency lists.
void Tfomenu::MenuItem43Click() { Tfpszamlaknyom::megnyitas(szamlalistak::Fajta::Kelte); }

void Tfomenu::MenuItem44Click() { Tfpszamlaknyom::megnyitas(szamlalistak::Fajta::Teljdat); }

void Tfomenu::MenuItem45Click() { Tfpszamlaknyom::megnyitas(szamlalistak::Fajta::Kifizetetlen); }

void Tfomenu::MenuItem47Click() { Tfpszamlaknyom::megnyitas(szamlalistak::Fajta::DevizaKelte); }

void Tfomenu::MenuItem48Click() { Tfpszamlaknyom::megnyitas(szamlalistak::Fajta::DevizaTeljdat); }

void Tfomenu::MenuItem49Click() { Tfpszamlaknyom::megnyitas(szamlalistak::Fajta::DevizaKifizetetlen); }

void Tfomenu::MenuItem50Click() { Tftermekek_forgalma::megnyitas(); }

void Tfomenu::MenuItem51Click() { Tfvevok_forgalma::megnyitas(); }

// Both commands print the same old list and differ only in the flag passed.
void Tfomenu::MenuItem11Click() { nyomtatasok::regi_lista(false); }

void Tfomenu::MenuItem12Click() { nyomtatasok::regi_lista(true); }

void Tfomenu::Button5Click()
{
    Teladasok::megnyitas(this);
}

void Tfomenu::BitBtn6Click()
{
    Teladasok_deviza::megnyitas(this);
}

void Tfomenu::MenuItem39Click()
{
    const Trendszeradatok &r = rendszeradatok;
    // The export takes the year, font size and three company fields from the settings record when
    // the command runs.
    Tnav_export::megnyitas({r.aktev, r.betumeret, r.kisadozo, r.vallalkozo, r.nyilv_szam}, this);
}

void Tfomenu::MenuItem40Click()
{
    Tfnav_ptgszlah_export::Beallitasok b;
    b.aktev = rendszeradatok.aktev;
    b.betumeret = rendszeradatok.betumeret;
    // These three callbacks let the export drive the shared busy window. Each one checks dolgozom
    // first, because it can be null.
    b.dolgozom_mutat = [] {
        if (dolgozom)
            Seam::showModeless(dolgozom);
    };
    b.mitcsinalok = [](const QString &szoveg) {
        // The text goes to halad with -1 as the position, as the address fill in the maintenance
        // commands does.
        if (dolgozom)
            dolgozom->halad(-1, szoveg);
    };
    b.dolgozom_elrejt = [] {
        if (dolgozom) {
            // vegallas runs before the window hides, the same order as the other busy-window
            // users.
            dolgozom->vegallas();
            dolgozom->hide();
        }
    };
    Tfnav_ptgszlah_export::megnyitas(b, this);
}
