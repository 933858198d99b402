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
    j.fejTabla = QStringLiteral("mszkifej_deviza");
    j.tetelTabla = QStringLiteral("mktet_deviza");
    j.jel = QStringLiteral("/DEV");
    // The paid mark takes the payment date's text first; the derived "F" or
    // empty replaces it before every post.
    j.fizetesSzoveg = QStringLiteral("cteljesitve");
    j.jelzoMezo = QStringLiteral("cteljesitve");
    j.jelzoHossz = 4;
    // The storno keeps the cancelled invoice's customer, as the domestic one.
    j.stornoMod = QStringLiteral("INSST");
    j.deviza = true;
    j.sablon = QStringLiteral("szamla_en.lrf");
    j.szamlaCim = QStringLiteral("Számla/Invoice");
    j.fejSzamitott = {{QStringLiteral("brutto_ertek"), FieldKind::Currency, 0},
                      {QStringLiteral("szamlft_ft"), FieldKind::Currency, 0},
                      {QStringLiteral("afa_ertek_ft"), FieldKind::Currency, 0},
                      {QStringLiteral("brutto_ertek_ft"), FieldKind::Currency, 0},
                      // the printed VAT breakdown: the row of the rates
                      // without a column, and each row's VAT in forint
                      {QStringLiteral("alap_egyeb"), FieldKind::Currency, 0},
                      {QStringLiteral("afa_egyeb"), FieldKind::Currency, 0},
                      {QStringLiteral("ossz_egyeb"), FieldKind::Currency, 0},
                      {QStringLiteral("cimke_egyeb"), FieldKind::String, 8},
                      {QStringLiteral("afa0_ft"), FieldKind::Currency, 0},
                      {QStringLiteral("afa5_ft"), FieldKind::Currency, 0},
                      {QStringLiteral("afa18_ft"), FieldKind::Currency, 0},
                      {QStringLiteral("afa27_ft"), FieldKind::Currency, 0},
                      {QStringLiteral("afa_egyeb_ft"), FieldKind::Currency, 0}};
    // `cafa` is a stored column here, written with the lines.
    j.tetelSzamitott = {{QStringLiteral("ertek"), FieldKind::Currency, 0},
                        {QStringLiteral("afa_ertek"), FieldKind::Currency, 0},
                        {QStringLiteral("brutto_ertek"), FieldKind::Currency, 0}};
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

void Teladasok_deviza::uj_fej_alapertekei()
{
    fej(QStringLiteral("NYELV")).setAsString(QStringLiteral("Angol"));
    fej(QStringLiteral("ARFOLYAM")).setAsFloat(1.0);
    fej(QStringLiteral("BANK")).setAsString(rendszeradatok.eubank);
    fej(QStringLiteral("DEVIZAKOD")).setAsString(QStringLiteral("EUR"));
}

QStringList Teladasok_deviza::megtartott_mezok() const
{
    return {QStringLiteral("ARFOLYAM"), QStringLiteral("DEVIZAKOD"), QStringLiteral("BANK")};
}

QString Teladasok_deviza::masolat_szama() { return szamla::kovetkezo_szam(*Table1, false); }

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
    lista.Table1->last();
    Seam::showModal(&lista);
}
