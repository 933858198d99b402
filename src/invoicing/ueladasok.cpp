/*
 * Builds the domestic invoice list on the shared Tszamlalista. belfoldi() gives the base its
 * storage kind, marker field, storno mode, print template and title. The constructor then sets
 * display masks and the columns of the three grids, and runs FormCreate last. While it is alive,
 * the list registers itself in the global eladasok and hands out Tszamlaimp1 as its editor. Before
 * the shared print objects are filled, it fills the template's amount in words, footer, logo and
 * bank. megnyitas() creates it on the stack, so it lives only while it is shown modally.
 */
#include "ueladasok.h"

#include "seam.h"
#include "foablak.h"
#include "urendszeradatok.h"
#include "uszamlaimp1.h"
#include "szamlaadat.h"
#include "uszamla.h"
#include "uszamlanyomtatas.h"

namespace mezo = szamlaadat::oszlop;

namespace {
// The amounts page shows a 25 % column the header has no column for: it
// stays empty.
const QString kNincsAlap25 = QStringLiteral("ALAP25");
// The issuer's account in the `system` row.
const QString kRendszerBank = QStringLiteral("BANK");

// Header amounts have two decimals, with digits grouped in threes.
const QString kOsszegMaszk = QStringLiteral("### ### ##0.00");
const QString kTetelMaszk = QStringLiteral(" ### ### ##0. 00");

// The kind's tables, mark and calculated fields come from belfoldi_szamlak() through the
// SzamlaFajta part of Jellemzok, and the list's own settings are assigned on top of that.
Tszamlalista::Jellemzok belfoldi()
{
    Tszamlalista::Jellemzok j;
    static_cast<SzamlaFajta &>(j) = belfoldi_szamlak();
    // The marker is the uppercase CTELJESITVE column with length 40, the same field the header
    // grid shows under "F"; the foreign list uses lowercase cteljesitve with 4.
    j.jelzoMezo = mezo::CTELJESITVE;
    j.jelzoHossz = 40;
    j.stornoMod = SzerkesztoMod::Storno;
    j.sablon = QStringLiteral("szamla.lrf");
    j.szamlaCim = QStringLiteral("Számla");
    return j;
}
}

// Points to the open domestic list and is null when there is none; the constructor sets it and the
// destructor clears it.
Teladasok *eladasok = nullptr;

Teladasok::Teladasok(QWidget *parent) : Tszamlalista(belfoldi(), parent)
{
    setObjectName(QStringLiteral("eladasok"));
    setWindowTitle(QStringLiteral("Kiállított belföldi számlák növekvő sorrendben"));
    eladasok = this;

    for (const QString *m : {&mezo::AFA_ERTEK, &mezo::SZAMLFT, &mezo::MINDOSSZESEN})
        Table1->fieldByName(*m).setDisplayFormat(kOsszegMaszk);
    for (const QString *m : {&mezo::BESZAR, &mezo::EGYSEGAR, &mezo::AFAERTEK, &szamla::szamitott::ertek,
                             &szamla::szamitott::brutto_ertek})
        Table2->fieldByName(*m).setDisplayFormat(kTetelMaszk);

    DBGrid2->setColumns({
        oszlop(QStringLiteral("Számlaszám"), mezo::KOD, 80),
        oszlop(QStringLiteral("Vevő"), mezo::AVKOD, 40),
        oszlop(QStringLiteral("Neve"), mezo::AVNEV1, 200),
        oszlop(QStringLiteral("Bruttó érték"), mezo::MINDOSSZESEN, 90),
        oszlop(QStringLiteral("ÁFA értéke"), mezo::AFA_ERTEK, 80),
        oszlop(QStringLiteral("L"), mezo::LEZARVA, 15),
        oszlop(QStringLiteral("P"), mezo::POTL_FT, 15),
        oszlop(QStringLiteral("F"), mezo::CTELJESITVE, 15),
        oszlop(QStringLiteral("Fiz.módja"), mezo::FIZMOD, 60),
        oszlop(QStringLiteral("Kelt"), mezo::DATUM, 80),
        oszlop(QStringLiteral("Telj.dat."), mezo::TELJ_DAT, 80),
        oszlop(QStringLiteral("Ker."), mezo::kerekites, 30),
    });
    const QColor szurke(0xD8, 0xD8, 0xD8);
    DBGrid3->setColumns({
        oszlop(QStringLiteral("Számlaszám"), mezo::KOD, 100, szurke),
        oszlop(QStringLiteral("Bruttó érték"), mezo::MINDOSSZESEN, 110, szurke),
        oszlop(QStringLiteral("ÁFA értéke"), mezo::AFA_ERTEK, 100, szurke),
        oszlop(QStringLiteral("Alap 0%"), mezo::ALAP0, 90, szurke),
        oszlop(QStringLiteral("Aalap 5% "), mezo::ALAP5, 90, szurke),
        oszlop(QStringLiteral("Alap 18%"), mezo::ALAP18, 90, szurke),
        // The header has no such column: it stays empty.
        oszlop(QStringLiteral("Alap 25%"), kNincsAlap25, 90, szurke),
        oszlop(QStringLiteral("Alap 27%"), mezo::ALAP27, 90, szurke),
    });
    DBGrid1->setColumns({
        oszlop(QStringLiteral("Cikkszám"), mezo::CIKKSZAM, 70),
        oszlop(QStringLiteral("Megnevezése"), mezo::NEV, 300),
        oszlop(QStringLiteral("Elad. me."), mezo::KESZLET, 64),
        oszlop(QStringLiteral("m.e."), mezo::MEGYSEG, 60),
        oszlop(QStringLiteral("ÁFA%"), mezo::AFA, 45),
        oszlop(QStringLiteral("Egységár"), mezo::EGYSEGAR, 110),
        oszlop(QStringLiteral("Értéke"), szamla::szamitott::ertek, 120),
    });

    // FormCreate comes after the masks and columns are in place. megnyitas judges whether it could
    // read the invoices only by the datasets' active state afterwards.
    guarded([this] { FormCreate(); });
}

Teladasok::~Teladasok()
{
    // It is cleared only while it still points here, so destroying an older list does not
    // unregister a newer one.
    if (eladasok == this)
        eladasok = nullptr;
}

// Every editor the shared list asks for is a domestic Tszamlaimp1 with this list passed as parent.
Tszamlaszerkeszto *Teladasok::szerkeszto_letrehozasa() { return new Tszamlaimp1(this); }

void Teladasok::sablon_objektumai(const szamlaadat::Szamla &sz)
{
    // The amount in words is made from the gross total mindosszesen.
    frReport1.object(QStringLiteral("azaz")).setText(szamlanyomtatas::azaz(sz.mindosszesen));
    frReport1.object(QStringLiteral("labsor")).setText(rendszeradatok.labsor);

    szamlanyomtatas::logo_beallitasa(frReport1);

    // The invoice's own account, else the issuer's.
    QString bank = szamla::szoveg(sz.bank);
    // A bank that is empty or only whitespace falls back to the BANK field of the main window's
    // system table.
    if (bank.trimmed().isEmpty())
        bank = foablak()->rendszer_tabla()->fieldByName(kRendszerBank).asString();
    frReport1.object(QStringLiteral("memobank")).setText(bank);

    // The shared objects are filled only after the domestic ones are set.
    Tszamlalista::sablon_objektumai(sz);
}

void Teladasok::megnyitas(QWidget *parent)
{
    // The list is a local object, so it is destroyed when this returns, whether or not it was
    // shown.
    Teladasok lista(parent);
    // Invoices that could not be read (another program holds the database)
    // have been reported by the form's creation: no empty list after it.
    if (!lista.Table1->active() || !lista.Table2->active())
        return;
    // In stored order the last header is the one stored most recently, and the cursor starts on
    // it.
    lista.Table1->last();
    Seam::showModal(&lista);
}
