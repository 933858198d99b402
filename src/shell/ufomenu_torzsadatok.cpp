// The main window's master-data commands: the browsers of items,
// customers, TEÁOR codes and towns, the name-day calendar, the date-interval
// dialog and the item movement card.

#include "ufomenu.h"

#include "dataset.h"
#include "seam.h"
#include "torzsoszlopok.h"
#include "udatumtolig.h"
#include "uforakkarton.h"
#include "uitjsztj.h"
#include "unaptar.h"
#include "uraktar.h"
#include "urendszeradatok.h"
#include "uugyfelek.h"
#include "uvarosok.h"
#include "valasztok.h"

void Tfomenu::MenuItem4Click()
{
    Tnaptar naptar(this);
    Seam::showModal(&naptar);
    naptar.hide();
}

void Tfomenu::MenuItem5Click()
{
    if (fforaktar)
        Seam::showModal(fforaktar);
}

void Tfomenu::MenuItem6Click()
{
    if (fugyfelek)
        Seam::showModal(fugyfelek);
}

void Tfomenu::MenuItem7Click()
{
    if (varosok)
        Seam::showModal(varosok);
}

void Tfomenu::MenuItem8Click()
{
    if (itjsztj)
        Seam::showModal(itjsztj);
}

void Tfomenu::MenuItem52Click()
{
    if (datumtolig)
        Seam::showModal(datumtolig);
}

void Tfomenu::Button2Click()
{
    // The card opens its work file before the item is picked.
    Tforakkarton forakkarton(this);
    Valaszto *cikk = valasztok().cikk();
    if (!cikk)
        return;
    cikk->valaszt(Valaszto::Gombok::Kilepes);
    // Picked or cancelled, the browser's current item is the card's. The
    // settings record keeps it too, as the last item a card was shown for.
    DatasetBase &sor = cikk->sor();
    rendszeradatok.karton_cikkszam = sor.fieldByName(cikk_oszlop::KOD).asString();
    rendszeradatok.karton_cikknev = sor.fieldByName(cikk_oszlop::NEV).asString();
    forakkarton.cikk_beallitasa(rendszeradatok.karton_cikkszam, rendszeradatok.karton_cikknev);
    Seam::showModal(&forakkarton);
}
