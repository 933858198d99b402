// The audit export of foreign-currency invoices against their printouts:
// every forint figure of the file (VAT of each rate, the totals) is the one
// the printed invoice shows, the line items add up to their rate groups and
// the groups to the totals; stornos included. The file is kept as a golden
// file too.

#include "fixture.h"
#include "kozos.h"
#include "../invoicing/nyomtatas_segito.h"

#include "navexport.h"
#include "ueladasok_deviza.h"
#include "ufomenu.h"
#include "urendszeradatok.h"
#include "uszamla.h"

#include <QDir>
#include <QMap>
#include <QRegularExpression>
#include <cmath>
#include <memory>

namespace {
using nyomtatas_teszt::oszlopok;
using nyomtatas_teszt::pdftotext;

struct Sor {
    const char *nev;
    double mennyiseg;
    double arForint;   // the item's price: the editor divides it by the rate
    int afa;
};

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

// What the printout says in forint: the VAT of each rate's row (by its
// label), the VAT and the gross in forint.
struct Nyomtatott {
    QMap<QString, qint64> afaSor;
    qint64 afa = 0, brutto = 0;
};

Nyomtatott nyomtatott(const QString &szoveg)
{
    Nyomtatott ny;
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
        lista_.reset();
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

    // The printout's text of the invoice, printed from its list.
    QString nyomtat(const QString &kod)
    {
        lista_ = std::make_unique<Teladasok_deviza>();
        EXPECT_TRUE(lista_->Table1->locate(QStringLiteral("KOD"), kod, {}));
        const QStringList elotte = QDir(path("nyomtatas")).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Time);
        seam.clear();
        lista_->BitBtn3Click();
        EXPECT_TRUE(seam.errors().isEmpty()) << seam.errors().join("|").toStdString();
        QStringList utana = QDir(path("nyomtatas")).entryList({QStringLiteral("*.pdf")}, QDir::Files);
        for (const QString &p : elotte)
            utana.removeAll(p);
        lista_.reset();
        if (utana.size() != 1) {
            ADD_FAILURE() << "no new printout of " << kod.toStdString();
            return {};
        }
        return pdftotext(path("nyomtatas/" + utana.first()));
    }

    std::unique_ptr<Tfomenu> fomenu_;
    std::unique_ptr<Teladasok_deviza> lista_;
};
}

TEST_F(DevizaEgyezes, EveryForintFigureIsThePrintedOneAndTheSumsAddUp)
{
    // At 391.27 two items priced 17 800 and 45 900 forint at 5 and 27 %:
    // the invoice prints VAT 13 279,70 Ft and gross 76 978,46 Ft.
    szamla("2019-00001", 391.27, {{"Vetőmag", 1, 17800, 5}, {"Fűnyíró", 1, 45900, 27}});
    szamla("2019-00002", 391.27, {{"Vetőmag", 1, 17800, 5}, {"Fűnyíró", 1, 45900, 27}}, "2019-00001");
    // Every rate, several lines a rate, fractions of a cent in the prices.
    szamla("2019-00003", 385.5,
           {{"Kenyér", 2, 443.33, 27}, {"Tej", 4, 292.99, 5}, {"Kifli", 12, 46.26, 18}, {"Tanácsadás", 1.5, 12004.47, 0},
            {"Fúrógép", 1, 15990, 27}, {"Kenyér", 3, 443.33, 27}, {"Tej", 7, 292.99, 5}});
    szamla("2019-00004", 385.5, {{"Kenyér", 2, 443.33, 27}, {"Tanácsadás", 1.5, 12004.47, 0}}, "2019-00003");

    auto p = navexport::Parameterek{};
    p.tipus = "DEV";
    ASSERT_TRUE(navexport::tablak(p.tipus, &p.tablak));
    p.kezdo = "2019.01.01";
    p.zaro = "2019.12.31";
    p.utvonal = path("nav_export_DEV.xml");
    p.exportDatum = "2019.04.15";
    p.sema = QStringLiteral(SZAMLA_ASSETS "/schemas/") + navexport::kSemaFajl;
    const navexport::Eredmeny e = navexport::futtatas(conn, p);
    EXPECT_EQ(navexport::hibaUzenet(e), QString());
    const QByteArray fajl = exporttesztek::olvas(p.utvonal);
    exporttesztek::golden(fajl, QStringLiteral(SZAMLA_TESTDATA "/taxexport/golden/"),
                          QStringLiteral("nav_export_DEV_arfolyam.xml"));
    const QMap<QString, Exportalt> ex = exportalt(QString::fromUtf8(fajl));
    ASSERT_EQ(ex.size(), 4);

    // The invoice, in plain figures.
    const Exportalt &elso = ex["2019-00001/DEV"];
    EXPECT_EQ(elso.afa, 1327970);
    EXPECT_EQ(elso.brutto, 7697846);
    EXPECT_EQ(ex["2019-00002/DEV"].afa, -1327970);
    EXPECT_EQ(ex["2019-00002/DEV"].brutto, -7697846);

    const QMap<QString, QString> cimke = {{"0", "AM"}, {"5", "5%"}, {"18", "18%"}, {"27", "27%"}};
    for (const QString kod : {"2019-00001", "2019-00002", "2019-00003", "2019-00004"}) {
        SCOPED_TRACE(kod.toStdString());
        const Exportalt &x = ex[kod + "/DEV"];
        const Nyomtatott ny = nyomtatott(nyomtat(kod));
        // The totals and each rate's VAT are the printed ones.
        EXPECT_EQ(x.afa, ny.afa);
        EXPECT_EQ(x.brutto, ny.brutto);
        EXPECT_EQ(x.csoportok.size(), ny.afaSor.size());
        for (auto it = x.csoportok.begin(); it != x.csoportok.end(); ++it)
            EXPECT_EQ(it->afa, ny.afaSor.value(cimke.value(it.key()), -1)) << it.key().toStdString();
        // The file's own sums: lines to groups, groups to totals.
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
