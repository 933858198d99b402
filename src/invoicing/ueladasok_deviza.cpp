/*
 * Builds the foreign-currency invoice list on the shared Tszamlalista. devizas() gives it the
 * deviza kind, the lowercase cteljesitve marker, the storno mode, the szamla_en.lrf template and
 * title. The constructor orders the headers by number and gives the amounts plain two-decimal
 * formats. It also sets the grids' columns, where the forint values come from calculated header
 * fields. nyomtathato refuses an invoice without a valid rate and tells the user why, and
 * afa_forintban converts the VAT with that rate. The list registers itself in eladasok_deviza,
 * uses Tszamlaimp1_deviza as its editor, and megnyitas() shows it modally and then frees it.
 */
#include "ueladasok_deviza.h"

#include "seam.h"
#include "urendszeradatok.h"
#include "szamlaadat.h"
#include "uszamla.h"
#include "uszamlaimp1_deviza.h"
#include "uszamlanyomtatas.h"

#include <QPushButton>

namespace mezo = szamlaadat::oszlop;

namespace {
Tszamlalista::Jellemzok devizas()
{
    Tszamlalista::Jellemzok j;
    static_cast<SzamlaFajta &>(j) = deviza_szamlak();
    // Lowercase cteljesitve with length 4, unlike the domestic CTELJESITVE with 40; the header
    // grid's "F" column shows this same field.
    j.jelzoMezo = mezo::cteljesitve;
    j.jelzoHossz = 4;
    // The storno keeps the cancelled invoice's customer, as the domestic one.
    j.stornoMod = SzerkesztoMod::Storno;
    j.sablon = QStringLiteral("szamla_en.lrf");
    j.szamlaCim = QStringLiteral("Számla/Invoice");
    return j;
}
}

// Points to the open foreign-currency list and is null when there is none; it is set in the
// constructor and cleared in the destructor.
Teladasok_deviza *eladasok_deviza = nullptr;

// %1 takes the invoice's kod, and the \r breaks the line before the instruction to fix the rate
// through Javítja.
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
    Table1->setOrder(mezo::KOD + QStringLiteral(" Asc"));
    // SZAMLFT shows in the editor's currency row beside the other two.
    for (const QString *m : {&mezo::MINDOSSZESEN, &mezo::AFA_ERTEK, &mezo::SZAMLFT})
        Table1->fieldByName(*m).setDisplayFormat(QStringLiteral("0.00"));

    BitBtn6->setText(QStringLiteral("Előlnézet"));

    DBGrid2->setColumns({
        oszlop(QStringLiteral("Számlaszám"), mezo::KOD, 75),
        oszlop(QStringLiteral("Dev."), mezo::DEVIZAKOD, 30),
        oszlop(QStringLiteral("Vevő"), mezo::AVKOD, 50),
        oszlop(QStringLiteral("Neve"), mezo::AVNEV1, 200),
        oszlop(QStringLiteral("Bruttó érték"), mezo::MINDOSSZESEN, 100),
        oszlop(QStringLiteral("ÁFA értéke"), mezo::AFA_ERTEK, 75),
        oszlop(QStringLiteral("L"), mezo::LEZARVA, 15),
        oszlop(QStringLiteral("P"), mezo::POTL_FT, 15),
        oszlop(QStringLiteral("F"), mezo::cteljesitve, 15),
        oszlop(QStringLiteral("Fiz.módja"), mezo::FIZMOD, 60),
        oszlop(QStringLiteral("Kelt"), mezo::DATUM, 70),
        oszlop(QStringLiteral("Telj.dat."), mezo::TELJ_DAT, 70),
    });
    const QColor szurke(0xD8, 0xD8, 0xD8);
    // The amounts page shows each amount twice: once as the stored currency values, and once in
    // forint from the calculated header fields brutto_ertek_ft and afa_ertek_ft.
    DBGrid3->setColumns({
        oszlop(QStringLiteral("Számlaszám"), mezo::KOD, 95, szurke),
        oszlop(QStringLiteral("Fizetési mód"), mezo::FIZMOD, 64, szurke),
        oszlop(QStringLiteral("Árf."), mezo::ARFOLYAM, 50, szurke),
        oszlop(QStringLiteral("Bruttó érték (dev)"), mezo::MINDOSSZESEN, 80, szurke),
        oszlop(QStringLiteral("ÁFA érték (dev)"), mezo::AFA_ERTEK, 80, szurke),
        oszlop(QStringLiteral("Bruttó érték (Ft)"), szamla::szamitott::brutto_ertek_ft, 100, szurke),
        oszlop(QStringLiteral("ÁFA érték (Ft)"), szamla::szamitott::afa_ertek_ft, 100, szurke),
        oszlop(QStringLiteral("Számla klt."), mezo::DATUM, 70, szurke),
        oszlop(QStringLiteral("Telj.dat."), mezo::TELJ_DAT, 70, szurke),
        oszlop(QStringLiteral("Fizetési hat."), mezo::FIZ_HAT, 70, szurke),
    });
    DBGrid1->setColumns({
        oszlop(QStringLiteral("Cikksz."), mezo::CIKKSZAM, 60),
        oszlop(QStringLiteral("Megnevezése"), mezo::NEV, 300),
        oszlop(QStringLiteral("Elad. me."), mezo::KESZLET, 64),
        oszlop(QStringLiteral("m.e."), mezo::MEGYSEG, 60),
        oszlop(QStringLiteral("ÁFA%"), mezo::AFA, 45),
        oszlop(QStringLiteral("Egységár"), mezo::EGYSEGAR, 110),
        oszlop(QStringLiteral("Értéke"), szamla::szamitott::ertek, 110),
    });

    // FormCreate runs after the order, formats and columns are set, so the datasets it opens
    // already carry them.
    guarded([this] { FormCreate(); });
}

Teladasok_deviza::~Teladasok_deviza()
{
    // It is cleared only while it still points here, so destroying an older list leaves a newer
    // one registered.
    if (eladasok_deviza == this)
        eladasok_deviza = nullptr;
}

Tszamlaszerkeszto *Teladasok_deviza::szerkeszto_letrehozasa() { return new Tszamlaimp1_deviza(this); }

void Teladasok_deviza::sablon_objektumai(const szamlaadat::Szamla &sz)
{
    // The template may leave out the banner; the logo follows the same
    // switch and size as on domestic invoices.
    if (ReportObject *labsor = frReport1.findObject(QStringLiteral("labsor")))
        labsor->setText(rendszeradatok.labsor);
    szamlanyomtatas::logo_beallitasa(frReport1);
    // Unlike the domestic list, no amount in words or bank is set here before the shared objects.
    Tszamlalista::sablon_objektumai(sz);
}

bool Teladasok_deviza::nyomtathato(const szamlaadat::Szamla &sz)
{
    // The rate must be present and must pass ervenyes_arfolyam; a header whose arfolyam is unset
    // fails without that call, gets the message naming its kod and returns false.
    if (sz.arfolyam && szamla::ervenyes_arfolyam(*sz.arfolyam))
        return true;
    Seam::message(kNincsArfolyamNyomtatas.arg(sz.kod));
    return false;
}

double Teladasok_deviza::afa_forintban(const szamlaadat::Szamla &sz)
{
    // Printable only with a rate (nyomtathato).
    return sz.afa_ertek * sz.arfolyam.value_or(0);
}

void Teladasok_deviza::megnyitas(QWidget *parent)
{
    // The list is local and is destroyed on return, whether it was shown or left because its
    // datasets were inactive.
    Teladasok_deviza lista(parent);
    // Invoices that could not be read (another program holds the database)
    // have been reported by the form's creation: no empty list after it.
    if (!lista.Table1->active() || !lista.Table2->active())
        return;
    lista.Table1->last();
    Seam::showModal(&lista);
}
