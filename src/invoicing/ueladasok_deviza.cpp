#include "ueladasok_deviza.h"

#include "seam.h"
#include "urendszeradatok.h"
#include "uszamla.h"
#include "uszamlaimp1_deviza.h"
#include "uszamlanyomtatas.h"

#include <QPushButton>

namespace {
Tszamlalista::Jellemzok devizas()
{
    Tszamlalista::Jellemzok j;
    static_cast<SzamlaFajta &>(j) = deviza_szamlak();
    j.jelzoMezo = QStringLiteral("cteljesitve");
    j.jelzoHossz = 4;
    // The storno keeps the cancelled invoice's customer, as the domestic one.
    j.stornoMod = SzerkesztoMod::Storno;
    j.sablon = QStringLiteral("szamla_en.lrf");
    j.szamlaCim = QStringLiteral("Számla/Invoice");
    return j;
}
}

Teladasok_deviza *eladasok_deviza = nullptr;

const QString kNincsArfolyamNyomtatas =
    QStringLiteral("A(z) %1 számlának nincs érvényes árfolyama (üres, 0 vagy negatív), ezért az ÁFA forintban "
                   "nem számítható: a számla nem nyomtatható és nem zárható le.\rAdja meg az árfolyamot a számla "
                   "javításával (Javítja).");

Teladasok_deviza::Teladasok_deviza(QWidget *parent) : Tszamlalista(devizas(), parent)
{
    setObjectName(QStringLiteral("eladasok_deviza"));
    setWindowTitle(QStringLiteral("Devizás számlák növekvő sorrendben"));
    eladasok_deviza = this;

    // By number, so the last header is the highest number.
    Table1->setOrder(QStringLiteral("kod Asc"));
    // SZAMLFT shows in the editor's currency row beside the other two.
    for (const char *m : {"MINDOSSZESEN", "AFA_ERTEK", "SZAMLFT"})
        Table1->fieldByName(QString::fromLatin1(m)).setDisplayFormat(QStringLiteral("0.00"));

    BitBtn6->setText(QStringLiteral("Előlnézet"));

    DBGrid2->setColumns({
        oszlop(QStringLiteral("Számlaszám"), QStringLiteral("KOD"), 75),
        oszlop(QStringLiteral("Dev."), QStringLiteral("DEVIZAKOD"), 30),
        oszlop(QStringLiteral("Vevő"), QStringLiteral("AVKOD"), 50),
        oszlop(QStringLiteral("Neve"), QStringLiteral("AVNEV1"), 200),
        oszlop(QStringLiteral("Bruttó érték"), QStringLiteral("MINDOSSZESEN"), 100),
        oszlop(QStringLiteral("ÁFA értéke"), QStringLiteral("AFA_ERTEK"), 75),
        oszlop(QStringLiteral("L"), QStringLiteral("LEZARVA"), 15),
        oszlop(QStringLiteral("P"), QStringLiteral("POTL_FT"), 15),
        oszlop(QStringLiteral("F"), QStringLiteral("cteljesitve"), 15),
        oszlop(QStringLiteral("Fiz.módja"), QStringLiteral("FIZMOD"), 60),
        oszlop(QStringLiteral("Kelt"), QStringLiteral("DATUM"), 70),
        oszlop(QStringLiteral("Telj.dat."), QStringLiteral("TELJ_DAT"), 70),
    });
    const QColor szurke(0xD8, 0xD8, 0xD8);
    DBGrid3->setColumns({
        oszlop(QStringLiteral("Számlaszám"), QStringLiteral("KOD"), 95, szurke),
        oszlop(QStringLiteral("Fizetési mód"), QStringLiteral("FIZMOD"), 64, szurke),
        oszlop(QStringLiteral("Árf."), QStringLiteral("ARFOLYAM"), 50, szurke),
        oszlop(QStringLiteral("Bruttó érték (dev)"), QStringLiteral("MINDOSSZESEN"), 80, szurke),
        oszlop(QStringLiteral("ÁFA érték (dev)"), QStringLiteral("AFA_ERTEK"), 80, szurke),
        oszlop(QStringLiteral("Bruttó érték (Ft)"), QStringLiteral("brutto_ertek_ft"), 100, szurke),
        oszlop(QStringLiteral("ÁFA érték (Ft)"), QStringLiteral("afa_ertek_ft"), 100, szurke),
        oszlop(QStringLiteral("Számla klt."), QStringLiteral("DATUM"), 70, szurke),
        oszlop(QStringLiteral("Telj.dat."), QStringLiteral("TELJ_DAT"), 70, szurke),
        oszlop(QStringLiteral("Fizetési hat."), QStringLiteral("FIZ_HAT"), 70, szurke),
    });
    DBGrid1->setColumns({
        oszlop(QStringLiteral("Cikksz."), QStringLiteral("CIKKSZAM"), 60),
        oszlop(QStringLiteral("Megnevezése"), QStringLiteral("NEV"), 300),
        oszlop(QStringLiteral("Elad. me."), QStringLiteral("KESZLET"), 64),
        oszlop(QStringLiteral("m.e."), QStringLiteral("MEGYSEG"), 60),
        oszlop(QStringLiteral("ÁFA%"), QStringLiteral("AFA"), 45),
        oszlop(QStringLiteral("Egységár"), QStringLiteral("EGYSEGAR"), 110),
        oszlop(QStringLiteral("Értéke"), QStringLiteral("ertek"), 110),
    });

    guarded([this] { FormCreate(); });
}

Teladasok_deviza::~Teladasok_deviza()
{
    if (eladasok_deviza == this)
        eladasok_deviza = nullptr;
}

Tszamlaszerkeszto *Teladasok_deviza::szerkeszto_letrehozasa() { return new Tszamlaimp1_deviza(this); }

void Teladasok_deviza::sablon_objektumai()
{
    // The template may leave out the banner; the logo follows the same
    // switch and size as on domestic invoices.
    if (ReportObject *labsor = frReport1.findObject(QStringLiteral("labsor")))
        labsor->setText(rendszeradatok.labsor);
    szamlanyomtatas::logo_beallitasa(frReport1);
    Tszamlalista::sablon_objektumai();
}

bool Teladasok_deviza::nyomtathato()
{
    const Field arfolyam = fej(QStringLiteral("ARFOLYAM"));
    if (!arfolyam.isNull() && szamla::ervenyes_arfolyam(arfolyam.asFloat()))
        return true;
    Seam::message(kNincsArfolyamNyomtatas.arg(fej(QStringLiteral("KOD")).asString()));
    return false;
}

double Teladasok_deviza::afa_forintban()
{
    return fej(QStringLiteral("AFA_ERTEK")).asFloat() * fej(QStringLiteral("ARFOLYAM")).asFloat();
}

void Teladasok_deviza::megnyitas(QWidget *parent)
{
    Teladasok_deviza lista(parent);
    // Invoices that could not be read (another program holds the database)
    // have been reported by the form's creation: no empty list after it.
    if (!lista.Table1->active() || !lista.Table2->active())
        return;
    lista.Table1->last();
    Seam::showModal(&lista);
}
