#include "ueladasok.h"

#include "seam.h"
#include "foablak.h"
#include "urendszeradatok.h"
#include "uszamlaimp1.h"
#include "uszamlanyomtatas.h"

namespace {
const QString kOsszegMaszk = QStringLiteral("### ### ##0.00");
const QString kTetelMaszk = QStringLiteral(" ### ### ##0. 00");

Tszamlalista::Jellemzok belfoldi()
{
    Tszamlalista::Jellemzok j;
    static_cast<SzamlaFajta &>(j) = belfoldi_szamlak();
    j.jelzoMezo = QStringLiteral("CTELJESITVE");
    j.jelzoHossz = 40;
    j.stornoMod = SzerkesztoMod::Storno;
    j.sablon = QStringLiteral("szamla.lrf");
    j.szamlaCim = QStringLiteral("Számla");
    return j;
}
}

Teladasok *eladasok = nullptr;

Teladasok::Teladasok(QWidget *parent) : Tszamlalista(belfoldi(), parent)
{
    setObjectName(QStringLiteral("eladasok"));
    setWindowTitle(QStringLiteral("Kiállított belföldi számlák növekvő sorrendben"));
    eladasok = this;

    for (const char *m : {"AFA_ERTEK", "SZAMLFT", "MINDOSSZESEN"})
        Table1->fieldByName(QString::fromLatin1(m)).setDisplayFormat(kOsszegMaszk);
    for (const char *m : {"BESZAR", "EGYSEGAR", "AFAERTEK", "ertek", "brutto_ertek"})
        Table2->fieldByName(QString::fromLatin1(m)).setDisplayFormat(kTetelMaszk);

    DBGrid2->setColumns({
        oszlop(QStringLiteral("Számlaszám"), QStringLiteral("KOD"), 80),
        oszlop(QStringLiteral("Vevő"), QStringLiteral("AVKOD"), 40),
        oszlop(QStringLiteral("Neve"), QStringLiteral("AVNEV1"), 200),
        oszlop(QStringLiteral("Bruttó érték"), QStringLiteral("MINDOSSZESEN"), 90),
        oszlop(QStringLiteral("ÁFA értéke"), QStringLiteral("AFA_ERTEK"), 80),
        oszlop(QStringLiteral("L"), QStringLiteral("LEZARVA"), 15),
        oszlop(QStringLiteral("P"), QStringLiteral("POTL_FT"), 15),
        oszlop(QStringLiteral("F"), QStringLiteral("CTELJESITVE"), 15),
        oszlop(QStringLiteral("Fiz.módja"), QStringLiteral("FIZMOD"), 60),
        oszlop(QStringLiteral("Kelt"), QStringLiteral("DATUM"), 80),
        oszlop(QStringLiteral("Telj.dat."), QStringLiteral("TELJ_DAT"), 80),
        oszlop(QStringLiteral("Ker."), QStringLiteral("kerekites"), 30),
    });
    const QColor szurke(0xD8, 0xD8, 0xD8);
    DBGrid3->setColumns({
        oszlop(QStringLiteral("Számlaszám"), QStringLiteral("KOD"), 100, szurke),
        oszlop(QStringLiteral("Bruttó érték"), QStringLiteral("MINDOSSZESEN"), 110, szurke),
        oszlop(QStringLiteral("ÁFA értéke"), QStringLiteral("AFA_ERTEK"), 100, szurke),
        oszlop(QStringLiteral("Alap 0%"), QStringLiteral("ALAP0"), 90, szurke),
        oszlop(QStringLiteral("Aalap 5% "), QStringLiteral("ALAP5"), 90, szurke),
        oszlop(QStringLiteral("Alap 18%"), QStringLiteral("ALAP18"), 90, szurke),
        // The header has no such column: it stays empty.
        oszlop(QStringLiteral("Alap 25%"), QStringLiteral("ALAP25"), 90, szurke),
        oszlop(QStringLiteral("Alap 27%"), QStringLiteral("ALAP27"), 90, szurke),
    });
    DBGrid1->setColumns({
        oszlop(QStringLiteral("Cikkszám"), QStringLiteral("CIKKSZAM"), 70),
        oszlop(QStringLiteral("Megnevezése"), QStringLiteral("NEV"), 300),
        oszlop(QStringLiteral("Elad. me."), QStringLiteral("KESZLET"), 64),
        oszlop(QStringLiteral("m.e."), QStringLiteral("MEGYSEG"), 60),
        oszlop(QStringLiteral("ÁFA%"), QStringLiteral("AFA"), 45),
        oszlop(QStringLiteral("Egységár"), QStringLiteral("EGYSEGAR"), 110),
        oszlop(QStringLiteral("Értéke"), QStringLiteral("ertek"), 120),
    });

    guarded([this] { FormCreate(); });
}

Teladasok::~Teladasok()
{
    if (eladasok == this)
        eladasok = nullptr;
}

Tszamlaszerkeszto *Teladasok::szerkeszto_letrehozasa() { return new Tszamlaimp1(this); }

void Teladasok::sablon_objektumai()
{
    frReport1.object(QStringLiteral("azaz"))
        .setText(szamlanyomtatas::azaz(Table1->fieldByName(QStringLiteral("MINDOSSZESEN")).asFloat()));
    frReport1.object(QStringLiteral("labsor")).setText(rendszeradatok.labsor);

    szamlanyomtatas::logo_beallitasa(frReport1);

    // The invoice's own account, else the issuer's.
    QString bank;
    const Field fejBank = Table1->findField(QStringLiteral("bank"));
    if (fejBank.isValid())
        bank = fejBank.asString();
    if (bank.trimmed().isEmpty())
        bank = foablak()->rendszer_tabla()->fieldByName(QStringLiteral("BANK")).asString();
    frReport1.object(QStringLiteral("memobank")).setText(bank);

    Tszamlalista::sablon_objektumai();
}

void Teladasok::megnyitas(QWidget *parent)
{
    Teladasok lista(parent);
    // Invoices that could not be read (another program holds the database)
    // have been reported by the form's creation: no empty list after it.
    if (!lista.Table1->active() || !lista.Table2->active())
        return;
    lista.Table1->last();
    Seam::showModal(&lista);
}
