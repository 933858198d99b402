/*
 * Configures the shared code-table browser for towns, with a 4-long postcode and a 25-long town
 * name. It also narrows the postcode editor and makes Enter there move on to the name.
 */
#include "uvarosok.h"

#include "mdsegito.h"
#include "torzsoszlopok.h"

Tvarosok *varosok = nullptr;

namespace {
Tkodtabla::Beallitas beallitas()
{
    Tkodtabla::Beallitas b;
    b.tabla = QStringLiteral("varosok");
    b.ablakcim = QStringLiteral("Települések táblázata");
    b.kodOszlop = racsoszlop(QStringLiteral("Irszám"), varos_oszlop::KOD, 60);
    b.nevOszlop = racsoszlop(QStringLiteral("Település neve"), varos_oszlop::NEV, 250);
    b.kodHossz = 4;
    b.nevHossz = 25;
    b.kodCimke = QStringLiteral("Irszám");
    b.nevCimke = QStringLiteral("Település neve");
    b.javitFelirat = QStringLiteral("Javít");
    b.sorMagassag = 25;
    b.meret = QSize(580, 560);
    return b;
}
}

Tvarosok::Tvarosok(QWidget *parent) : Tkodtabla(beallitas(), parent)
{
    DBE_kod->setFixedWidth(70);
    // Enter in the postcode moves the focus on without leaving the editor.
    onEnter(DBE_kod, [this] { DBE_kodKeyPress(); });
}

void Tvarosok::DBE_kodKeyPress() { focusNext(DBE_nev); }
