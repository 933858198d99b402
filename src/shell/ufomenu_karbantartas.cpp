// The main window's maintenance commands: the year change, the deletions
// before real use, the customers' address fill and the monthly supply's
// tables.

#include "ufomenu.h"

#include "dataset.h"
#include "karbantartas.h"
#include "ptgszlah.h"
#include "seam.h"
#include "udolgozom.h"
#include "uraktar.h"
#include "urendszeradatok.h"
#include "usorszamok_beallitasa.h"
#include "uugyfelek.h"

#include <QLabel>

void Tfomenu::MenuItem53Click()
{
    if (!Seam::question(QStringLiteral("Valóban váltja az évet ?")))
        return;
    // The row and both seeds are written together; the settings record
    // takes the year only once they are stored.
    const QString ujEv = karbantartas::evvaltas(ZConnection1, rendszeradatok.telephelykod);
    rendszeradatok.aktev = ujEv;
    if (Table1->active())
        Table1->refresh();
    Seam::message(QStringLiteral("A következő év megnyitása befejeződött."));
}

void Tfomenu::MenuItem18Click()
{
    if (!Seam::question(QStringLiteral(" Valóban törli a bizonylatokat ?\r"
                                       "Ha ezt a pontot futtatja, véglegesen törlődnek a bizonylatai.\r"
                                       " \r"
                                       "Csak akkor válassza a YES gombot, ha eddig csak TESZTADATOKKAL dolgozott.")))
        return;
    karbantartas::bizonylatok_torlese(ZConnection1);
    TFsorszamok_beallitasa::megnyitas(rendszeradatok.aktev, this);
    Seam::message(QStringLiteral("A törlés befejeződött."));
}

void Tfomenu::MenuItem35Click()
{
    if (!Seam::question(QStringLiteral(" Valóban tőrli a cikk és ügyféltörzset ?\r"
                                       "Ha ezt a pontot futtatja, véglegesen törlődnek az adatok.\r"
                                       " \r"
                                       "Csak akkor válassza a YES gombot, ha eddig csak TESZTADATOKKAL dolgozott.")))
        return;
    karbantartas::torzsek_torlese(ZConnection1);
    // The long-lived browsers show the emptied tables.
    for (Tbongeszo *b : {static_cast<Tbongeszo *>(fforaktar), static_cast<Tbongeszo *>(fugyfelek)})
        if (b && b->Table1->active())
            b->Table1->refresh();
    Seam::message(QStringLiteral("A törlés befejeződött."));
}

void Tfomenu::MenuItem24Click()
{
    if (!Seam::question(QStringLiteral(" Valóban valóban felülírja a A NAV export által megkövetelt\r"
                                       " cimnév adatmezőt a teljes cím adatmező tartalmával  ?")))
        return;
    // While the rows are written the window answers to repaints only: its
    // commands wait, so nothing else writes in the middle of the run. The
    // busy window is a window of its own and stays enabled.
    struct Futas {
        Tfomenu *w;
        explicit Futas(Tfomenu *f) : w(f)
        {
            w->setEnabled(false);
            if (dolgozom) {
                dolgozom->setEnabled(true);
                Seam::showModeless(dolgozom);
            }
        }
        ~Futas()
        {
            if (dolgozom) {
                dolgozom->vegallas();
                dolgozom->hide();
            }
            w->setEnabled(true);
        }
    } futas(this);
    karbantartas::cimek_feltoltese(ZConnection1, [](const QString &nev) {
        if (dolgozom)
            dolgozom->halad(-1, nev);
        Seam::processEvents();
    });
    setEnabled(true);
    Seam::message(QStringLiteral(" A címmezők feltöltése befejeződött."));
}

void Tfomenu::MenuItem41Click()
{
    // Asks nothing: the tables hold only the supply's work copy and its two
    // address rows. All six statements succeed, or nothing is dropped.
    ptgszlah::tablak_elkeszitese(ZConnection1);
    if (!rendszeradatok.csendes)
        Seam::message(QStringLiteral("Az adatbázis kiegészítés megtörtént."));
}
