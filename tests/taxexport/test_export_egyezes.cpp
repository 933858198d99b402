// The audit export against the printed invoices, foreign-currency and
// domestic: every forint figure of the file (line values, VAT of each rate,
// the totals) is the one the printed invoice shows, the line items add up to
// their rate groups and the groups to the totals; stornos included. The
// files are kept as golden files too.

#include "fixture.h"
#include "kozos.h"
#include "../invoicing/nyomtatas_segito.h"

#include "dbftable.h"
#include "navexport.h"
#include "penz.h"
#include "szamlamuveletek.h"
#include "ueladasok.h"
#include "ueladasok_deviza.h"
#include "ufomenu.h"
#include "umunkafajl.h"
#include "urendszeradatok.h"
#include "uszamla.h"
#include "uszamlanyomtatas.h"

#include <QDir>
#include <QMap>
#include <QRegularExpression>
#include <cmath>
#include <memory>

namespace {
using nyomtatas_teszt::oszlopok;
using nyomtatas_teszt::pdftotext;

// An amount in fillérs, from the printout's "-13 279,70" or the file's
// "  13279.70".
qint64 fillerben(QString t)
{
    t = t.trimmed();
    if (t.endsWith(QLatin1String(" Ft")))
        t.chop(3);
    t.remove(QLatin1Char(' '));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double d = t.toDouble(&ok);
    EXPECT_TRUE(ok) << t.toStdString();
    return qint64(std::llround(d * 100));
}

// One invoice of the file.
struct Exportalt {
    struct Tetel {
        QString kulcs;
        qint64 netto, afa, brutto;
    };
    struct Csoport {
        qint64 netto = 0, afa = 0, brutto = 0;
    };
    std::vector<Tetel> tetelek;
    QMap<QString, Csoport> csoportok;
    qint64 netto = 0, afa = 0, brutto = 0;
};

QString elem(const QString &resz, const QString &nev)
{
    const QRegularExpression re(QStringLiteral("<%1>([^<]*)</%1>").arg(nev));
    return re.match(resz).captured(1);
}

QMap<QString, Exportalt> exportalt(const QString &fajl)
{
    QMap<QString, Exportalt> ki;
    const QStringList szamlak = fajl.split(QStringLiteral("<szamla>\n"));
    for (qsizetype i = 1; i < szamlak.size(); ++i) {
        const QString &sz = szamlak[i];
        Exportalt e;
        for (const QString &t : sz.split(QStringLiteral("<termek_szolgaltatas_tetelek>\n")).mid(1))
            e.tetelek.push_back({elem(t, "adokulcs"), fillerben(elem(t, "nettoar")), fillerben(elem(t, "adoertek")),
                                 fillerben(elem(t, "bruttoar"))});
        for (const QString &c : sz.split(QStringLiteral("<afarovat>\n")).mid(1))
            e.csoportok[elem(c, "adokulcs")] = {fillerben(elem(c, "nettoar")), fillerben(elem(c, "adoertek")),
                                                fillerben(elem(c, "bruttoar"))};
        e.netto = fillerben(elem(sz, "nettoarossz"));
        e.afa = fillerben(elem(sz, "afaertekossz"));
        e.brutto = fillerben(elem(sz, "bruttoarossz"));
        ki[elem(sz, "szlasorszam")] = e;
    }
    return ki;
}

// The file's own sums: each line's net and VAT make its gross, the lines
// of a rate its group, the groups the totals.
void osszeadodik(const Exportalt &x)
{
    Exportalt::Csoport ossz;
    for (auto it = x.csoportok.begin(); it != x.csoportok.end(); ++it) {
        Exportalt::Csoport sorok;
        for (const Exportalt::Tetel &t : x.tetelek)
            if (t.kulcs == it.key()) {
                sorok.netto += t.netto;
                sorok.afa += t.afa;
                sorok.brutto += t.brutto;
                EXPECT_EQ(t.netto + t.afa, t.brutto);
            }
        EXPECT_EQ(sorok.netto, it->netto) << it.key().toStdString();
        EXPECT_EQ(sorok.afa, it->afa) << it.key().toStdString();
        EXPECT_EQ(sorok.brutto, it->brutto) << it.key().toStdString();
        EXPECT_EQ(it->netto + it->afa, it->brutto);
        ossz.netto += it->netto;
        ossz.afa += it->afa;
        ossz.brutto += it->brutto;
    }
    EXPECT_EQ(ossz.netto, x.netto);
    EXPECT_EQ(ossz.afa, x.afa);
    EXPECT_EQ(ossz.brutto, x.brutto);
}

// The export of one type over 2019, checked by the schema and against its
// golden file.
QMap<QString, Exportalt> exportalas(Connection &conn, const QString &tipus, const QString &utvonal,
                                    const QString &golden)
{
    auto p = navexport::Parameterek{};
    p.tipus = tipus;
    EXPECT_TRUE(navexport::tablak(p.tipus, &p.tablak));
    p.kezdo = "2019.01.01";
    p.zaro = "2019.12.31";
    p.utvonal = utvonal;
    p.exportDatum = "2019.04.15";
    p.sema = QStringLiteral(SZAMLA_ASSETS "/schemas/") + navexport::kSemaFajl;
    const navexport::Eredmeny e = navexport::futtatas(conn, p);
    EXPECT_EQ(navexport::hibaUzenet(e).toStdString(), "");
    const QByteArray fajl = exporttesztek::olvas(p.utvonal);
    exporttesztek::golden(fajl, QStringLiteral(SZAMLA_TESTDATA "/taxexport/golden/"), golden);
    return exportalt(QString::fromUtf8(fajl));
}

// Prints the list's invoice `kod` (into `nyomtatas`, the folder of
// printouts when there is no printer) and gives the printout's text.
template <class Lista>
QString nyomtat(TestSeam &seam, const QString &nyomtatas, const QString &kod)
{
    auto lista = std::make_unique<Lista>();
    EXPECT_TRUE(lista->Table1->locate(QStringLiteral("KOD"), kod, {}));
    const QDir mappa(nyomtatas);
    const QStringList elotte = mappa.entryList({QStringLiteral("*.pdf")}, QDir::Files);
    seam.clear();
    lista->BitBtn3Click();
    EXPECT_TRUE(seam.errors().isEmpty()) << seam.errors().join("|").toStdString();
    QStringList utana = mappa.entryList({QStringLiteral("*.pdf")}, QDir::Files);
    for (const QString &p : elotte)
        utana.removeAll(p);
    if (utana.size() != 1) {
        ADD_FAILURE() << "no new printout of " << kod.toStdString();
        return {};
    }
    nyomtatas_teszt::snapshot(mappa.filePath(utana.first()), QStringLiteral("egyezes_") + kod);
    return pdftotext(mappa.filePath(utana.first()));
}

// ------------------------------------------------------ foreign currency

struct Sor {
    const char *nev;
    double mennyiseg;
    double arForint;   // the item's price: the editor divides it by the rate
    int afa;
};

// What the printout says in forint: the VAT of each rate's row (by its
// label), the VAT and the gross in forint.
struct DevizaNyomtatott {
    QMap<QString, qint64> afaSor;
    qint64 afa = 0, brutto = 0;
};

DevizaNyomtatott deviza_nyomtatott(const QString &szoveg)
{
    DevizaNyomtatott ny;
    bool osszesito = false;
    for (const QString &sor : szoveg.split(QLatin1Char('\n'))) {
        const QStringList o = oszlopok(sor);
        if (sor.contains(QStringLiteral("ÁFA forintban / VAT in HUF")) && !sor.contains(QLatin1Char(':')))
            osszesito = true;
        else if (sor.contains(QStringLiteral("Összesen / Total")))
            osszesito = false;
        else if (osszesito && o.size() == 5)
            ny.afaSor[o[0]] = fillerben(o[4]);
        if (o.size() >= 2 && o[0] == QStringLiteral("ÁFA forintban / VAT in HUF:"))
            ny.afa = fillerben(o[1]);
        if (o.size() >= 2 && o[0] == QStringLiteral("Bruttó forintban / Gross in HUF:"))
            ny.brutto = fillerben(o[1]);
    }
    return ny;
}

class DevizaEgyezes : public DbFixture {
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        copyAsset(QStringLiteral("templates/szamla_en.lrf"));
        sql("INSERT INTO system (AKTEV, AKTHO, TULAJDONOS, TULAJDON1, ADOSZAM, euadoszam, IRSZAM, VAROS, CIM,"
            " r_cimnev, r_jelleg, r_hazszam, BANK, eubank, PELDANYSZ, kelllogo, kellsound) VALUES ('2019', 'AM',"
            " 'Őrség Kertészet Kft.', '', '12345678-2-18', 'HU12345678', '9700', 'Szombathely', 'Fő utca 12.',"
            " 'Fő', 'utca', '12', '11773016-12345678-00000000', '11773016-87654321-00000000', 1, 0, 0)");
        sql("INSERT INTO ugyfelek (KOD, NEV1, NEV2, TELEFAX, IRSZAM, VAROS, r_cimnev, r_jelleg, r_hazszam) VALUES"
            " ('00007', 'Müller Gartenbau GmbH', '', 'DE123456789', '80331', 'München', 'Sendlinger', 'Straße',"
            " '12')");
        fomenu_ = std::make_unique<Tfomenu>();
        ASSERT_TRUE(seam.errors().isEmpty()) << seam.errors().join("|").toStdString();
        seam.clear();
    }

    void TearDown() override
    {
        fomenu_.reset();
        DbFixture::TearDown();
    }

    // An invoice as the editor leaves it: unit prices in the currency, the
    // totals from the lines.
    void szamla(const QString &kod, double arfolyam, const std::vector<Sor> &sorok, const QString &storno = {})
    {
        szamla::Osszesito o;
        const double elojel = storno.isEmpty() ? 1 : -1;
        for (const Sor &s : sorok) {
            double ar = 0;
            ASSERT_TRUE(szamla::deviza_egysegar(s.arForint, arfolyam, &ar));
            o.hozzaad(s.afa, elojel * s.mennyiseg * ar);
            conn.exec("INSERT INTO mktet_deviza (KOD, CIKKSZAM, NEV, KESZLET, MEGYSEG, EGYSEGAR, AFA, AVKOD, DATUM)"
                      " VALUES (?, '00001', ?, ?, 'db', ?, ?, '00007', '2019.04.02')",
                      {kod, QString::fromUtf8(s.nev), elojel * s.mennyiseg, ar, s.afa});
        }
        conn.exec("INSERT INTO mszkifej_deviza (KOD, kod_hosszu, AVKOD, AVNEV1, AVIRSZAM, AVVAROS, AVCIM, FIZMOD,"
                  " DATUM, TELJ_DAT, FIZ_HAT, SZAMLFT, AFA_ERTEK, MINDOSSZESEN, ALAP0, ALAP5, ALAP18, ALAP27,"
                  " EGYEDIVEVO, DEVIZAKOD, ARFOLYAM, NYELV, BANK, STORNO) VALUES (?,?,'00007','Müller Gartenbau GmbH',"
                  " '80331','München','Sendlinger Straße 12.','Átutalás','2019-04-02 00:00:00','2019-04-02 00:00:00',"
                  " '2019-04-10 00:00:00',?,?,?,?,?,?,?,1,'EUR',?,'Angol','11773016-87654321-00000000',?)",
                  {kod, kod + "/DEV", o.netto, o.afa, o.brutto, o.alap0, o.alap5, o.alap18, o.alap27, arfolyam,
                   storno.isEmpty() ? QVariant() : QVariant(storno)});
    }

    std::unique_ptr<Tfomenu> fomenu_;
};
}

TEST_F(DevizaEgyezes, EveryForintFigureIsThePrintedOneAndTheSumsAddUp)
{
    // At 391.27 two items priced 17 800 and 45 900 forint at 5 and 27 %:
    // the invoice prints VAT 13 279,70 Ft and gross 76 978,46 Ft.
    szamla("2019-00001", 391.27, {{"Vetőmag", 1, 17800, 5}, {"Fűnyíró", 1, 45900, 27}});
    szamla("2019-00002", 391.27, {{"Vetőmag", 1, 17800, 5}, {"Fűnyíró", 1, 45900, 27}}, "2019-00001");
    // Every rate, 25 % (no column of its own) too, several lines a rate,
    // fractions of a cent in the prices.
    szamla("2019-00003", 385.5,
           {{"Kenyér", 2, 443.33, 27}, {"Tej", 4, 292.99, 5}, {"Kifli", 12, 46.26, 18}, {"Tanácsadás", 1.5, 12004.47, 0},
            {"Fúrógép", 1, 15990, 27}, {"Kenyér", 3, 443.33, 27}, {"Tej", 7, 292.99, 5}, {"Könyv", 2, 3333, 25}});
    szamla("2019-00004", 385.5, {{"Kenyér", 2, 443.33, 27}, {"Tanácsadás", 1.5, 12004.47, 0}}, "2019-00003");

    const QMap<QString, Exportalt> ex =
        exportalas(conn, "DEV", path("nav_export_DEV.xml"), QStringLiteral("nav_export_DEV_arfolyam.xml"));
    ASSERT_EQ(ex.size(), 4);

    // The invoice, in plain figures.
    const Exportalt &elso = ex["2019-00001/DEV"];
    EXPECT_EQ(elso.afa, 1327970);
    EXPECT_EQ(elso.brutto, 7697846);
    EXPECT_EQ(ex["2019-00002/DEV"].afa, -1327970);
    EXPECT_EQ(ex["2019-00002/DEV"].brutto, -7697846);

    const QMap<QString, QString> cimke = {{"0", "AM"}, {"5", "5%"}, {"18", "18%"}, {"25", "25%"}, {"27", "27%"}};
    for (const QString kod : {"2019-00001", "2019-00002", "2019-00003", "2019-00004"}) {
        SCOPED_TRACE(kod.toStdString());
        const Exportalt &x = ex[kod + "/DEV"];
        const DevizaNyomtatott ny = deviza_nyomtatott(nyomtat<Teladasok_deviza>(seam, path("nyomtatas"), kod));
        // The totals and each rate's VAT are the printed ones.
        EXPECT_EQ(x.afa, ny.afa);
        EXPECT_EQ(x.brutto, ny.brutto);
        EXPECT_EQ(x.csoportok.size(), ny.afaSor.size());
        for (auto it = x.csoportok.begin(); it != x.csoportok.end(); ++it)
            EXPECT_EQ(it->afa, ny.afaSor.value(cimke.value(it.key()), -1)) << it.key().toStdString();
        osszeadodik(x);
    }
    // A storno mirrors the invoice it cancels.
    EXPECT_EQ(ex["2019-00002/DEV"].netto, -ex["2019-00001/DEV"].netto);
}

// The forint rows of a printout add up: the nets of the rows are shares of
// the net converted once, each within a fillér of its own conversion.
TEST(ForintErtekek, RowsAddUpToTheConvertedTotals)
{
    const szamla::AfaBontas b = szamla::afa_bontas(46.71, 3.04, 1.44, 43.78, 94.97, 12.23);
    const szamla::ForintErtekek f = szamla::forint_ertekek(b, 385.5);
    EXPECT_DOUBLE_EQ(f.netto, 36610.94);
    EXPECT_DOUBLE_EQ(f.afa, 4714.66);
    EXPECT_DOUBLE_EQ(f.brutto, 41325.60);
    double netto = f.alapEgyeb;
    for (int i = 0; i < 4; ++i) {
        netto += f.alapSor[i];
        EXPECT_LE(std::fabs(f.alapSor[i] - b.alap[i] * 385.5), 0.0100001) << i;
    }
    EXPECT_NEAR(netto, f.netto, 1e-6);

    // Lines of one rate given one by one add up to the rate's row.
    szamla::ForintTetelek t(391.27);
    const double ar[3] = {17800 / 391.27, 45900 / 391.27, 0.333};
    for (double a : ar)
        t.hozzaad(27, 1, a);
    double sorok = 0, afa = 0;
    for (double a : ar) {
        const szamla::ForintTetelek::Sor s = t.tetel(27, 1, a);
        sorok += s.netto;
        afa += s.afa;
    }
    EXPECT_NEAR(sorok, t.kulcs(27).netto, 1e-6);
    EXPECT_NEAR(afa, t.kulcs(27).afa, 1e-6);
    EXPECT_DOUBLE_EQ(t.kulcs(27).netto, 63827.88);   // (45.49 + 117.31 + 0.33) × 391.27
}

// ---------------------------------------------------------------- domestic

namespace {
// What a domestic printout says: each line's value, each rate's row (by
// its label), the totals, the amount to pay and the amount in words.
struct BelfoldiNyomtatott {
    std::vector<qint64> sorok;
    struct Sor {
        qint64 netto = 0, afa = 0, brutto = 0;
    };
    QMap<QString, Sor> kulcsok;
    Sor osszesen;
    qint64 fizetendo = -1;
    QString szoveg;
};

BelfoldiNyomtatott belfoldi_nyomtatott(const QString &szoveg)
{
    using nyomtatas_teszt::osszeg;
    BelfoldiNyomtatott ny;
    ny.szoveg = szoveg;
    static const QRegularExpression cikkszam(QStringLiteral("^\\d{5}$"));
    static const QRegularExpression osszegMinta(QStringLiteral("-?\\d{1,3}(?: \\d{3})*,\\d{2}"));
    for (const QString &sor : szoveg.split(QLatin1Char('\n'))) {
        const QStringList c = oszlopok(sor);
        double m = 0, ar = 0, e = 0;
        if (c.size() >= 7 && cikkszam.match(c.first()).hasMatch() && osszeg(c.at(c.size() - 5), &m)
            && osszeg(c.at(c.size() - 3), &ar) && osszeg(c.last(), &e)) {
            ny.sorok.push_back(fillerben(c.last()));
        } else if (const QString cimke = sor.trimmed().section(QLatin1Char(' '), 0, 0);
                   cimke == "AM" || cimke.endsWith('%') || cimke == "Összesen") {
            // A shrunk wide amount may stand a single blank from the next:
            // the amounts are found by their form.
            std::vector<qint64> o;
            for (auto it = osszegMinta.globalMatch(sor.trimmed().mid(cimke.size())); it.hasNext() && o.size() < 3;)
                o.push_back(fillerben(it.next().captured()));
            if (o.size() == 3) {
                const BelfoldiNyomtatott::Sor s{o[0], o[1], o[2]};
                if (cimke == "Összesen")
                    ny.osszesen = s;
                else
                    ny.kulcsok[cimke] = s;
            }
        }
        const int f = c.indexOf("Fizetendő:");
        if (f >= 0)
            ny.fizetendo = fillerben(c.value(f + 1));
    }
    return ny;
}

// Domestic invoices made as the editor makes them: the lines typed into the
// work file, the totals of "Kész", the save; stornos by the storno command.
class BelfoldiEgyezes : public DbFixture {
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        copyAsset(QStringLiteral("templates/szamla.lrf"));
        sql("INSERT INTO system (AKTEV, AKTHO, TULAJDONOS, TULAJDON1, ADOSZAM, IRSZAM, VAROS, CIM, r_cimnev,"
            " r_jelleg, r_hazszam, BANK, PELDANYSZ, kelllogo, kellsound) VALUES ('2019', 'AM',"
            " 'Őrség Kertészet Kft.', '', '12345678-2-18', '9700', 'Szombathely', 'Fő utca 12.', 'Fő', 'utca',"
            " '12', '11773016-12345678-00000000', 1, 0, 0)");
        sql("INSERT INTO ugyfelek (KOD, NEV1, NEV2, TELEFAX, IRSZAM, VAROS, r_cimnev, r_jelleg, r_hazszam) VALUES"
            " ('00007', 'Kovács és Társa Bt.', '', '23456789-2-08', '9021', 'Győr', 'Szent István', 'út', '10')");
        fomenu_ = std::make_unique<Tfomenu>();
        ASSERT_TRUE(seam.errors().isEmpty()) << seam.errors().join("|").toStdString();
        seam.clear();
        rendszeradatok.logika4 = true;   // cash invoices rounded to 0 or 5 forint
        munkafajl::letrehozas(path(munkafajl::fajlnev));
        SzamlaMuveletek::munkatabla_beallitasa(munka);
        m = SzamlaMuveletek::keszites(belfoldi_szamlak(), &conn);
        m->fejek().open();
        m->tetelek().open();
    }

    void TearDown() override
    {
        m.reset();
        munka.close();
        fomenu_.reset();
        DbFixture::TearDown();
    }

    struct Tetel {
        double mennyiseg, ar;
        int afa;
    };
    // A new invoice of these lines, saved on `datum`; its number.
    QString szamla(const QString &fizmod, const QString &datum, const std::vector<Tetel> &sorok)
    {
        m->uj_szamla();
        m->fej("FIZMOD").setAsString(fizmod);
        m->fej("AVKOD").setAsString("00007");
        m->fej("AVNEV1").setAsString(QStringLiteral("Kovács és Társa Bt."));
        m->fej("DATUM").setAsString(datum);
        m->tetelek_betoltese(munka);
        for (size_t i = 0; i < sorok.size(); ++i) {
            munka.setRecNo(int(i) + 1);
            munka.edit();
            munka.fieldByName("CIKKSZAM").setAsString(QStringLiteral("%1").arg(i + 1, 5, 10, QChar('0')));
            munka.fieldByName("NEV").setAsString(QStringLiteral("Tétel %1").arg(i + 1));
            munka.fieldByName("MEGYSEG").setAsString("db");
            munka.fieldByName("KESZLET").setAsFloat(sorok[i].mennyiseg);
            munka.fieldByName("EGYSEGAR").setAsFloat(sorok[i].ar);
            munka.fieldByName("AFA").setAsFloat(sorok[i].afa);
            munka.post();
        }
        return mentes();
    }
    // The storno of invoice `kod`.
    QString storno(const QString &kod)
    {
        EXPECT_TRUE(m->fejek().locate("KOD", kod, {}));
        m->masolat(munka, true);
        return mentes();
    }
    QString mentes()
    {
        m->osszegek_beirasa(m->osszesites(munka));
        SzamlaMuveletek::nullas_sorok_torlese(munka);
        const MentesEredmenye e = m->mentes(munka, false);
        EXPECT_TRUE(e.mentve()) << e.uzenet.toStdString();
        return e.szam;
    }

    DbfTable munka;
    std::unique_ptr<SzamlaMuveletek> m;
    std::unique_ptr<Tfomenu> fomenu_;
};
}

TEST_F(BelfoldiEgyezes, EveryFigureIsThePrintedOneAndTheSumsAddUp)
{
    // Lines whose values and VAT fall on half fillérs at every rate, 25 %
    // (a rate without a column of its own), cash rounding; its storno.
    const QString elso = szamla("Készpénz", "2019.03.15",
                                {{3, 0.335, 5},
                                 {7, 359.95, 18},
                                 {2.5, 1999.99, 27},
                                 {1.5, 4979.5, 27},
                                 {1, 15000.01, 0},
                                 {2, 33.33, 25},
                                 {3, 10.125, 5}});
    const QString masodik = storno(elso);
    // Seventy lines at 27 %, each a fillér fraction away from the next: the
    // VAT once from the rate's net, not added up line by line.
    std::vector<Tetel> hetven;
    for (int i = 0; i < 70; ++i)
        hetven.push_back({1, 450.33 + i * 0.07, 27});
    const QString harmadik = szamla("Átutalás", "2019.03.16", hetven);
    const QStringList kodok = {elso, masodik, harmadik};

    const QMap<QString, Exportalt> ex =
        exportalas(conn, "BSZ", path("nav_export_BSZ.xml"), QStringLiteral("nav_export_BSZ_nyomtatott.xml"));
    ASSERT_EQ(ex.size(), 3);

    const QMap<QString, QString> cimke = {{"0", "AM"}};
    for (const QString &kod : kodok) {
        SCOPED_TRACE(kod.toStdString());
        const Exportalt &x = ex[kod + "/BSZ"];
        const BelfoldiNyomtatott ny = belfoldi_nyomtatott(nyomtat<Teladasok>(seam, path("nyomtatas"), kod));
        // Each line's value, each rate's row and the totals are the printed
        // ones.
        ASSERT_EQ(x.tetelek.size(), ny.sorok.size());
        for (size_t i = 0; i < ny.sorok.size(); ++i)
            EXPECT_EQ(x.tetelek[i].netto, ny.sorok[i]) << i;
        EXPECT_EQ(x.csoportok.size(), ny.kulcsok.size());
        for (auto it = x.csoportok.begin(); it != x.csoportok.end(); ++it) {
            const BelfoldiNyomtatott::Sor s = ny.kulcsok.value(cimke.value(it.key(), it.key() + "%"));
            EXPECT_EQ(it->netto, s.netto) << it.key().toStdString();
            EXPECT_EQ(it->afa, s.afa) << it.key().toStdString();
            EXPECT_EQ(it->brutto, s.brutto) << it.key().toStdString();
        }
        EXPECT_EQ(x.netto, ny.osszesen.netto);
        EXPECT_EQ(x.afa, ny.osszesen.afa);
        EXPECT_EQ(x.brutto, ny.osszesen.brutto);
        osszeadodik(x);
        // The amount to pay is the stored one and is said in words.
        const double fizetendo =
            conn.scalar("SELECT MINDOSSZESEN FROM mszkifej WHERE KOD = ?", {kod}).toDouble();
        EXPECT_EQ(ny.fizetendo, Penz::fillerek(fizetendo));
        EXPECT_TRUE(ny.szoveg.simplified().contains(szamlanyomtatas::azaz(fizetendo).simplified()))
            << szamlanyomtatas::azaz(fizetendo).toStdString();
    }
    // A storno mirrors the invoice it cancels, the cash rounding too.
    EXPECT_EQ(ex[masodik + "/BSZ"].netto, -ex[elso + "/BSZ"].netto);
    EXPECT_EQ(ex[masodik + "/BSZ"].afa, -ex[elso + "/BSZ"].afa);
}

TEST_F(BelfoldiEgyezes, AtTheTopOfTheRangeThePrintoutKeepsEveryFillerAndAddsUp)
{
    // 1.001 × 9 999 999 904.97 is 10 009 999 904.874 97; 18 % of
    // 400 000 000 000.98 is 72 000 000 000.1764. Dated before July 2018, when
    // such VAT is only warned about. (The authority's schema takes ten whole
    // digits: such an invoice is no file's.)
    const QString kod =
        szamla("Átutalás", "2018.06.29", {{1.001, 9999999904.97, 27}, {50, 8000000000, 18}, {1, 0.98, 18}});
    const BelfoldiNyomtatott ny = belfoldi_nyomtatott(nyomtat<Teladasok>(seam, path("nyomtatas"), kod));
    EXPECT_EQ(ny.sorok, (std::vector<qint64>{1000999990487, 40000000000000, 98}));
    ASSERT_EQ(ny.kulcsok.size(), 2);
    EXPECT_EQ(ny.kulcsok["27%"].netto, 1000999990487);
    EXPECT_EQ(ny.kulcsok["27%"].afa, 270269997431);
    EXPECT_EQ(ny.kulcsok["18%"].netto, 40000000000098);
    EXPECT_EQ(ny.kulcsok["18%"].afa, 7200000000018);
    // Lines, rows and totals add up; the amount to pay is said in words.
    BelfoldiNyomtatott::Sor sorok;
    for (const qint64 s : ny.sorok)
        sorok.netto += s;
    EXPECT_EQ(sorok.netto, ny.osszesen.netto);
    BelfoldiNyomtatott::Sor ossz;
    for (const BelfoldiNyomtatott::Sor &s : ny.kulcsok) {
        EXPECT_EQ(s.netto + s.afa, s.brutto);
        ossz.netto += s.netto;
        ossz.afa += s.afa;
        ossz.brutto += s.brutto;
    }
    EXPECT_EQ(ossz.netto, ny.osszesen.netto);
    EXPECT_EQ(ossz.afa, ny.osszesen.afa);
    EXPECT_EQ(ossz.brutto, ny.osszesen.brutto);
    EXPECT_EQ(ny.fizetendo, ny.osszesen.brutto);
    EXPECT_TRUE(ny.szoveg.simplified().contains(
        szamlanyomtatas::azaz(Penz::osszegkent(ny.fizetendo)).simplified()));
}
