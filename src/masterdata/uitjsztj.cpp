/*
 * Configures the shared code browser for the itjsztj table through Tkodtabla's settings. It adds a
 * "Listáz" button that previews the code-list report over Table1.
 */
#include "uitjsztj.h"

#include "torzsoszlopok.h"

#include <QPushButton>
#include <QVBoxLayout>

Titjsztj *itjsztj = nullptr;

namespace {
Tkodtabla::Beallitas beallitas()
{
    Tkodtabla::Beallitas b;
    b.tabla = QStringLiteral("itjsztj");
    b.ablakcim = QStringLiteral("TEAOR számok táblázata");
    b.kodOszlop = racsoszlop(QStringLiteral("Azonosító"), teaor_oszlop::KOD, 100);
    b.nevOszlop = racsoszlop(QStringLiteral("Megnevezése"), teaor_oszlop::NEV, 270);
    b.kodHossz = 16;
    b.nevHossz = 40;
    b.kodCimke = QStringLiteral("Azonosító");
    b.nevCimke = QStringLiteral("Megnevezése");
    b.javitFelirat = QStringLiteral("Javítja");
    b.racsSzelesseg = 400;
    b.meret = QSize(640, 560);
    return b;
}
}

Titjsztj::Titjsztj(QWidget *parent) : Tkodtabla(beallitas(), parent)
{
    button22 = pictureButton(this, QStringLiteral("Listáz"), QStringLiteral("nyomtat.png"));
    button22->setMinimumWidth(140);
    // addWidget puts the button at the end of the base class's button row.
    m_gombok->addWidget(button22);
    onClick(button22, [this] { button22Click(); });
}

void Titjsztj::button22Click()
{
    // The template is loaded on each click, before Table1 is bound under the dataset name the
    // template reads.
    frReport1.loadTemplate(QStringLiteral("vtszlista.lrf"));
    frReport1.bindDataset(QStringLiteral("frDBDataSet1"), Table1);
    frReport1.preview(QStringLiteral("TEAOR számok táblázata"));
}
