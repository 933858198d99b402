/*
 * Creates the forms that live for the whole run, each one parented to the main menu window, in a
 * fixed order, and deletes them in reverse order. Each global pointer is set back to null after
 * deletion. The file also hands the lists their source of settings, gives the application its name
 * and icon, and passes a termination request on to the main window's handler.
 */
#include "uprogram.h"

#include "kulso_befejezes.h"
#include "uadat.h"
#include "listasegito.h"
#include "udatumtolig.h"
#include "urendszeradatok.h"
#include "udolgozom.h"
#include "ufomenu.h"
#include "uitjsztj.h"
#include "uraktar.h"
#include "uugyfelek.h"
#include "uvarosok.h"

#include <QApplication>
#include <QIcon>

void hosszu_eletu_urlapok_letrehozasa(Tfomenu *fomenu)
{
    fforaktar = new Tfforaktar(fomenu);
    adat = new Tadat(fomenu);
    fugyfelek = new Tfugyfelek(fomenu);
    itjsztj = new Titjsztj(fomenu);
    varosok = new Tvarosok(fomenu);
    dolgozom = new Tdolgozom(fomenu);
    lista_beallitasok_atadasa();
    datumtolig = new Tdatumtolig(fomenu);
}

void lista_beallitasok_atadasa()
{
    // The lambda reads rendszeradatok each time it is called, so the lists see the settings as
    // they are then, not a copy taken here.
    listak::set_beallitasok_forras([] {
        const Trendszeradatok &r = rendszeradatok;
        return listak::Beallitasok{r.tulajdonos, r.cim, r.programnev, r.verzio, r.labsor, r.betumeret};
    });
}

void hosszu_eletu_urlapok_felszabaditasa()
{
    // The reverse of the creation order, from datumtolig back to fforaktar.
    delete datumtolig;
    datumtolig = nullptr;
    delete dolgozom;
    dolgozom = nullptr;
    delete varosok;
    varosok = nullptr;
    delete itjsztj;
    itjsztj = nullptr;
    delete fugyfelek;
    fugyfelek = nullptr;
    delete adat;
    adat = nullptr;
    delete fforaktar;
    fforaktar = nullptr;
}

void program_adatai()
{
    QApplication::setApplicationName(QStringLiteral("Korvadin számla V 4.1.0"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/kepek/program.png")));
}

void befejezes_jelzesre(Tfomenu *fomenu) { KulsoBefejezes::ehhez(fomenu)->jelzes(); }
