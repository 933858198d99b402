// The audit data export: the document against golden files and the
// authority's schema, the amounts and dates, the selection, the file that is
// put in place only when complete, and the message that names what the
// schema refuses.

#include "fixture.h"
#include "kozos.h"
#include "navexport.h"
#include "urendszeradatok.h"
#include "xmliras.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <tuple>

#include <libxml/xmlwriter.h>

namespace {

// The schema the run is given through param() and the schema every golden file is checked against
// at the end of the first test are this one file.
QString semaUtvonal() { return QStringLiteral(SZAMLA_ASSETS "/schemas/") + navexport::kSemaFajl; }
// Ends in a slash, because callers append a file name directly.
QString goldenMappa() { return QStringLiteral(SZAMLA_TESTDATA "/taxexport/golden/"); }

using exporttesztek::olvas;
using exporttesztek::TeleLemez;

// The document of plain invoices, without a header or an issuer.
QByteArray dokumentum(const QString &tipus, const std::vector<navexport::Szamla> &szamlak)
{
    // The writer goes to memory, so the test reads its exact bytes without making a file.
    QBuffer b;
    b.open(QIODevice::WriteOnly);
    // The empty arguments give no issuer and an empty export header, so the document holds little
    // beyond what each szamla() call adds.
    navexport::Iro iro(&b, tipus, {});
    iro.fej_export({});
    for (const navexport::Szamla &sz : szamlak)
        iro.szamla(sz);
    // The buffer's data is read only after kiurit(), which hands the writer's pending bytes to the
    // device.
    iro.zaras();
    iro.kiurit();
    return b.data();
}

// A small business's year: domestic cash and transfer invoices, a storno,
// every rate, a foreign-currency invoice at a rate, awkward names, a buyer
// without tax number and one deleted since.
class NavExportTest : public DbFixture {
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        // The issuer's names carry a trailing and a leading space, and a customer's names an
        // ampersand and angle brackets, so the golden files fix how such values are written.
        sql("INSERT INTO system (AKTEV, TULAJDONOS, TULAJDON1, ADOSZAM, euadoszam, IRSZAM, VAROS, r_cimnev, r_jelleg,"
            " r_hazszam, r_kerulet) VALUES ('2019', 'Demó KFT ', ' Bemutató', '12345678-1-11', 'HU12345678', '9999',"
            " 'Üveghegy', 'Seholsincs', 'utca', '3', 'III.')");
        // K0002 has no tax number, and the third code is stored in lower case while invoice
        // 2019-00005 asks for K0003 and the foreign-currency invoice asks for k0003 exactly.
        sql("INSERT INTO ugyfelek (KOD, NEV1, NEV2, ADOSZAM, TELEFAX, IRSZAM, VAROS, r_cimnev, r_jelleg, r_hazszam,"
            " r_szint, r_ajto) VALUES"
            " ('K0001', ' Kovács & Társa ', 'Kft. <Pest>', '11111111-2-41', '06-1-555', '1111', 'Budapest', 'Fő',"
            "  'utca', '1', '2', '3'),"
            " ('K0002', 'Béta Bt', '', '', '', '6720', 'Szeged', 'Kárász', '', '5', '', ''),"
            " ('k0003', 'Gamma Zrt', 'Győr', '33333333-2-08', '', '9021', 'Győr', 'Baross', 'út', '7', '', '')");
        // Invoices in table order (not in number order).
        fej("mszkifej", "2019-00001", "K0001", "Készpénz", "2019-01-10", "", 0);
        // The storno of 2019-00001 is inserted before 2019-00002, so table order differs from
        // number order; its lines below negate the original's.
        fej("mszkifej", "2019-00003", "K0001", "Készpénz", "2019-02-01", "2019-00001", 0);
        fej("mszkifej", "2019-00002", "K0002", "Átutalás", "2019-01-20", "", 0);
        // No customer has K0009: the buyer is described only by the copy the UPDATE below writes
        // into the header.
        fej("mszkifej", "2019-00004", "K0009", "Átutalás", "2019-03-05", "", 0);
        // The last day of the year tests that the closing date bound is included.
        fej("mszkifej", "2019-00005", "K0003", "Készpénz", "2019-12-31", "", 0);
        sql("UPDATE mszkifej SET AVNEV1 = 'Régi Vevő Kft', AVNEV2 = '', AVADOSZAM = '99999999-2-13', AVIRSZAM = '1234',"
            " AVVAROS = 'Régiváros', r_cimnev = 'Régi', r_jelleg = 'tér', r_hazszam = '9' WHERE KOD = '2019-00004'");
        // Rates 27, 5 and 0 on one invoice; the 10.125 price is an exact binary tie at two
        // decimals.
        tetel("mktet", "2019-00001", "Kenyér & kifli", 2, 1000, 27, "db");
        tetel("mktet", "2019-00001", "Tej", 3, 10.125, 5, "l");
        tetel("mktet", "2019-00001", "Szolgáltatás", 1, 500, 0, "óra");
        tetel("mktet", "2019-00003", "Kenyér & kifli", -2, 1000, 27, "db");
        tetel("mktet", "2019-00003", "Tej", -3, 10.125, 5, "l");
        tetel("mktet", "2019-00003", "Szolgáltatás", -1, 500, 0, "óra");
        // A price of 33.33 times two and a fractional quantity of 1.5 at 99.999 give amounts that
        // must be rounded.
        tetel("mktet", "2019-00002", "Könyv", 2, 33.33, 25, "db");
        tetel("mktet", "2019-00002", "Szerszám", 1, 200, 18, "db");
        tetel("mktet", "2019-00002", "Alkatrész", 1.5, 99.999, 12, "kg");
        tetel("mktet", "2019-00004", "Régi áru", 1, 100, 27, "db");
        tetel("mktet", "2019-00005", "Év végi", 10, 1, 27, "db");

        // Rates 400 and 1 on the foreign-currency headers; fej() stores a rate of 0 as NULL.
        fej("mszkifej_deviza", "2019-00001", "K0001", "Átutalás", "2019-04-02", "", 400);
        fej("mszkifej_deviza", "2019-00002", "k0003", "Átutalás", "2019-04-03", "", 1);
        tetel("mktet_deviza", "2019-00001", "Consulting", 2, 12.5, 27, "óra");
        tetel("mktet_deviza", "2019-00001", "Export", 1, 10, 0, "db");
        tetel("mktet_deviza", "2019-00002", "Licence", 1, 100, 0, "db");

        // param() copies these fields when it is called, so a change here reaches only the
        // parameter sets made afterwards.
        rendszeradatok.kisadozo = false;
        rendszeradatok.vallalkozo = true;
        rendszeradatok.nyilv_szam = "ER-123";
    }

    // Headers of mszkifej are numbered with the suffix BSZ and those of any other table with DEV.
    // The dates get a midnight time, and the due date is eight days on, so 2019-12-31 gives
    // 2020-01-08 00:00:00. An empty storno number and a rate of 0 are stored as NULL.
    void fej(const QString &tabla, const QString &kod, const QString &avkod, const QString &fizmod, const QString &datum,
             const QString &storno, double arfolyam)
    {
        const QString tipus = tabla == "mszkifej" ? "BSZ" : "DEV";
        conn.exec(QStringLiteral("INSERT INTO %1 (KOD, kod_hosszu, AVKOD, FIZMOD, DATUM, TELJ_DAT, FIZ_HAT, STORNO,"
                                 " ARFOLYAM) VALUES (?,?,?,?,?,?,?,?,?)")
                      .arg(tabla),
                  {kod, kod + "/" + tipus, avkod, fizmod, datum + " 00:00:00", datum + " 00:00:00",
                   QDate::fromString(datum, "yyyy-MM-dd").addDays(8).toString("yyyy-MM-dd") + " 00:00:00",
                   storno.isEmpty() ? QVariant() : QVariant(storno), arfolyam == 0 ? QVariant() : QVariant(arfolyam)});
    }
    // The quantity goes to KESZLET and the unit price to EGYSEGAR.
    void tetel(const QString &tabla, const QString &kod, const QString &nev, double menny, double ar, double afa,
               const QString &me)
    {
        conn.exec(QStringLiteral("INSERT INTO %1 (KOD, NEV, KESZLET, EGYSEGAR, AFA, MEGYSEG) VALUES (?,?,?,?,?,?)").arg(tabla),
                  {kod, nev, menny, ar, afa, me});
    }

    // The result of tablak() is not checked here; for a type it does not know, p.tablak keeps its
    // default.
    navexport::Parameterek param(const QString &tipus, navexport::Mod mod, const QString &k, const QString &z)
    {
        navexport::Parameterek p;
        p.tipus = tipus;
        navexport::tablak(tipus, &p.tablak);
        p.mod = mod;
        p.kezdo = k;
        p.zaro = z;
        p.utvonal = path("nav_export_" + tipus + ".xml");
        // A fixed export date keeps the golden bytes independent of the day the test runs.
        p.exportDatum = "2019.03.15";
        p.kisadozo = rendszeradatok.kisadozo;
        p.vallalkozo = rendszeradatok.vallalkozo;
        p.nyilv_szam = rendszeradatok.nyilv_szam;
        p.sema = semaUtvonal();
        return p;
    }

    // Exports and compares with the golden file; SZAMLA_GOLDEN_UPDATE=1
    // rewrites it instead.
    void golden(const navexport::Parameterek &p, const QString &nev)
    {
        // An empty message means the run reported nothing the schema refuses; otherwise the text
        // is printed beside the file's name.
        const navexport::Eredmeny e = navexport::futtatas(conn, p);
        EXPECT_EQ(navexport::hibaUzenet(e), QString()) << nev.toStdString();
        const QByteArray irt = olvas(p.utvonal);
        exporttesztek::golden(irt, goldenMappa(), nev);
    }
};

TEST_F(NavExportTest, DocumentsEqualTheGoldenFilesAndTheSchemaTakesThem)
{
    golden(param("BSZ", navexport::Mod::Datum, "2019.01.01", "2019.12.31"), "nav_export_BSZ.xml");
    // Counted by a query of its own when the selection is larger than the
    // headers read ahead, the file is the same.
    for (const int elore : {0, 1, 3, 4, 5}) {
        auto kevesebb = param("BSZ", navexport::Mod::Datum, "2019.01.01", "2019.12.31");
        kevesebb.elore = elore;
        golden(kevesebb, "nav_export_BSZ.xml");
    }
    // Written in pieces of one or two invoices, pieces of the headers read
    // ahead and of those read after them, the file and the invoices' places
    // in it are the same.
    const auto egyben = navexport::futtatas(conn, param("BSZ", navexport::Mod::Datum, "2019.01.01", "2019.12.31"));
    for (const int meret : {1, 2})
        for (const int elore : {2, 1 << 14}) {
            auto p = param("BSZ", navexport::Mod::Datum, "2019.01.01", "2019.12.31");
            p.csomagMeret = meret;
            p.elore = elore;
            const auto e = navexport::futtatas(conn, p);
            exporttesztek::golden(olvas(p.utvonal), goldenMappa(), "nav_export_BSZ.xml");
            // std::tie compares all six offsets of one invoice at once, and the message names the
            // piece size and invoice on a mismatch.
            ASSERT_EQ(e.helyek.size(), egyben.helyek.size());
            for (size_t i = 0; i < e.helyek.size(); ++i) {
                const auto &a = e.helyek[i], &b = egyben.helyek[i];
                EXPECT_EQ(a.szamla, b.szamla);
                EXPECT_EQ(std::tie(a.kezdet, a.kibocsato, a.vevo, a.tetelek, a.zaras, a.vege),
                          std::tie(b.kezdet, b.kibocsato, b.vevo, b.tetelek, b.zaras, b.vege))
                    << "pieces of " << meret << ", invoice " << i;
            }
        }
    golden(param("DEV", navexport::Mod::Datum, "2019.01.01", "2019.12.31"), "nav_export_DEV.xml");
    {
        // One invoice per piece for the foreign-currency type must also give its golden file.
        auto p = param("DEV", navexport::Mod::Datum, "2019.01.01", "2019.12.31");
        p.csomagMeret = 1;
        golden(p, "nav_export_DEV.xml");
    }
    // Set before param() below, since param() reads these flags when called; the number bounds are
    // compared as text.
    rendszeradatok.kisadozo = true;
    rendszeradatok.vallalkozo = false;
    const auto p = param("BSZ", navexport::Mod::Sorszam, "2019-00002", "2019-00003");
    golden(p, "nav_export_sorszam.xml");

    // Every expected file is one the authority's schema accepts.
    for (const QString &f : QDir(goldenMappa()).entryList({"*.xml"})) {
        QString semaHiba;
        const auto hibak = xmliras::semaEllenorzes(goldenMappa() + f, semaUtvonal(), &semaHiba);
        EXPECT_TRUE(semaHiba.isEmpty()) << semaHiba.toStdString();
        for (const auto &h : hibak)
            ADD_FAILURE() << f.toStdString() << ":" << h.sor << " " << h.nyers.toStdString();
    }
}

}

namespace {

TEST(NavExportErtekek, AmountsDatesRatesAndBounds)
{
    // nck() gives two decimals right-aligned in nine characters. Negative zero loses its sign,
    // 0.005 rounds up to 0.01, and a longer value such as 123456789.50 is written in full, twelve
    // characters, not cut.
    struct {
        double v;
        const char *szoveg;
    } osszegek[] = {
        {1234.5, "  1234.50"}, {2, "     2.00"},    {-540, "  -540.00"}, {0, "     0.00"},
        {-0.0, "     0.00"},   {0.005, "     0.01"}, {123456789.5, "123456789.50"},
    };
    for (const auto &o : osszegek)
        EXPECT_EQ(navexport::nck(o.v), QString(o.szoveg)) << o.v;

    // dtc() turns dots into dashes, and the unset date 1899.12.30 is converted like any other.
    EXPECT_EQ(navexport::dtc("2019.03.05"), "2019-03-05");
    EXPECT_EQ(navexport::dtc("1899.12.30"), "1899-12-30");   // an unset date

    // A rate of 0 or 1 both multiply by one; any other rate is used as it stands.
    EXPECT_EQ(navexport::arfolyamSzorzo(0), 1.0);
    EXPECT_EQ(navexport::arfolyamSzorzo(1), 1.0);
    EXPECT_EQ(navexport::arfolyamSzorzo(400), 400.0);

    // A stored 10.125 is written as 10.12 (two decimals, a half to the
    // even neighbour); the line's net is the printed 3 × 10.125 = 30.375,
    // 30.38, and so is its rate's.
    navexport::Szamla sz;
    // The fields run name, quantity, unit, unit price, rate. 10.125 lies exactly halfway, so half
    // to even gives 10.12, and the net 30.375 also lies halfway and gives 30.38; 5 % of it gives
    // 1.52.
    sz.tetelek.push_back({"Tej", 3, "l", 10.125, 5});
    const auto o = navexport::osszesit(sz);
    // One rate gives one group.
    ASSERT_EQ(o.csoportok.size(), 1u);
    EXPECT_EQ(o.csoportok[0].kulcs, 5);
    EXPECT_EQ(o.csoportok[0].netto, 30.38);
    EXPECT_EQ(o.csoportok[0].afa, 1.52);
    EXPECT_EQ(navexport::nck(o.nettoOssz), "    30.38");
    const QByteArray doc = dokumentum("BSZ", {sz});
    EXPECT_TRUE(doc.contains("<nettoegysar>    10.12</nettoegysar>"));
    EXPECT_TRUE(doc.contains("<nettoar>    30.38</nettoar>"));

    // Characters XML cannot hold are left out; the writer escapes the rest.
    EXPECT_EQ(xmliras::tiszta(QString("A\x01""B\tC")), QString("AB\tC"));
}

TEST_F(NavExportTest, SelectionIsByTextInTableOrderAndTheBarMovesPerInvoice)
{
    using navexport::Mod;
    // Numbers 00002, 00003 and 00004 lie between the bounds; swapped bounds select nothing rather
    // than being reordered.
    EXPECT_EQ(navexport::szamoldmeg(conn, param("BSZ", Mod::Sorszam, "2019-00002", "2019-00004")), 3);
    EXPECT_EQ(navexport::szamoldmeg(conn, param("BSZ", Mod::Sorszam, "2019-00004", "2019-00002")), 0);
    // Bounds are texts, both included, compared byte by byte.
    EXPECT_EQ(navexport::szamoldmeg(conn, param("BSZ", Mod::Sorszam, "2019-00005", "2019-00009")), 1);
    EXPECT_EQ(navexport::szamoldmeg(conn, param("BSZ", Mod::Sorszam, "2019-00004", "2019-00005")), 2);
    // "2019-00005 " sorts after "2019-00005", since a longer text with the same start is greater,
    // so 00005 falls below the lower bound and the count is 0.
    EXPECT_EQ(navexport::szamoldmeg(conn, param("BSZ", Mod::Sorszam, "2019-00005 ", "2019-00009")), 0);
    // Issue dates 01-20, 02-01 and 03-05 are inside, both ends included, so 3.
    EXPECT_EQ(navexport::szamoldmeg(conn, param("BSZ", Mod::Datum, "2019.01.20", "2019.03.05")), 3);
    // A header without an issue date is never inside the year.
    sql("INSERT INTO mszkifej (KOD, kod_hosszu) VALUES ('2019-00006', '2019-00006/BSZ')");
    // The header without DATUM leaves the count of the year at 5.
    EXPECT_EQ(navexport::szamoldmeg(conn, param("BSZ", Mod::Datum, "2019.01.01", "2019.12.31")), 5);

    // The callback is called once per invoice; for four invoices its values equal i × 100 / 4 for
    // i from 0 to 3.
    std::vector<int> allasok;
    navexport::futtatas(conn, param("BSZ", Mod::Sorszam, "2019-00001", "2019-00004"),
                        [&](int sz) { allasok.push_back(sz); });
    EXPECT_EQ(allasok, std::vector<int>({0, 25, 50, 75}));
    // First and last are by table order, not by number.
    const QByteArray doc = olvas(path("nav_export_BSZ.xml"));
    EXPECT_TRUE(doc.contains("<kezdo_szla_szam>2019-00001/BSZ</kezdo_szla_szam>\n"
                             "<zaro_szla_szam>2019-00004/BSZ</zaro_szla_szam>"));
}

TEST_F(NavExportTest, InsideACallersTransactionItsUncommittedLinesAreExported)
{
    // The line is added inside the transaction and never committed, yet the export run in the same
    // transaction must write it.
    conn.transaction([&] {
        tetel("mktet", "2019-00005", "Még nem véglegesített", 1, 5, 27, "db");
        auto p = param("BSZ", navexport::Mod::Datum, "2019.01.01", "2019.12.31");
        p.csomagMeret = 1;
        navexport::futtatas(conn, p);
        EXPECT_TRUE(olvas(p.utvonal).contains("<termeknev>Még nem véglegesített</termeknev>"));
    });
}

TEST_F(NavExportTest, AnEmptySelectionStillGivesAWellFormedDocument)
{
    // No invoice is numbered in 2020, so the selection is empty.
    const auto p = param("BSZ", navexport::Mod::Sorszam, "2020-00001", "2020-00009");
    const auto e = navexport::futtatas(conn, p);
    EXPECT_EQ(e.darab, 0);
    EXPECT_TRUE(xmliras::jolFormazottsag(p.utvonal).empty());
    const QByteArray doc = olvas(p.utvonal);
    // With no invoice, the header's first date is the unset 1899-12-30 and the closing number is
    // an empty element.
    EXPECT_TRUE(doc.contains("<export_szla_db>0</export_szla_db>\n<kezdo_ido>1899-12-30</kezdo_ido>"));
    EXPECT_TRUE(doc.endsWith("<zaro_szla_szam></zaro_szla_szam>\n</szamlak>\n"));
    // The schema wants at least one invoice: said so, not reported as success.
    EXPECT_TRUE(navexport::hibaUzenet(e).contains("a fájl feje: nincs benne egyetlen számla sem"))
        << navexport::hibaUzenet(e).toStdString();
}

TEST_F(NavExportTest, EveryInvoiceAndValueTheSchemaRefusesIsNamed)
{
    // A tax number of four digits is too short for the schema.
    sql("INSERT INTO ugyfelek (KOD, NEV1, ADOSZAM, IRSZAM, VAROS, r_cimnev) VALUES"
        " ('K0004', 'Rövid Adószám Kft', '1234', '1000', 'Budapest', 'Rövid')");
    fej("mszkifej", "2019-00010", "K0001", "Készpénz", "2019-05-01", "", 0);
    fej("mszkifej", "2019-00011", "K0001", "Készpénz", "2019-05-02", "", 0);
    fej("mszkifej", "2019-00012", "K0004", "Készpénz", "2019-05-03", "", 0);
    // With kod_hosszu emptied, the messages name this invoice by its short number 2019-00010, and
    // as the first May invoice in table order it also empties the header's opening number.
    sql("UPDATE mszkifej SET kod_hosszu = '' WHERE KOD = '2019-00010'");
    tetel("mktet", "2019-00010", "Áru", 1, 100, 27, "db");
    tetel("mktet", "2019-00012", "Áru", 1, 100, 27, "db");
    // The empty name sits on the second line of 2019-00012, and messages count lines from 1.
    tetel("mktet", "2019-00012", "", 1, 100, 27, "db");

    const auto p = param("BSZ", navexport::Mod::Datum, "2019.05.01", "2019.05.31");
    const auto e = navexport::futtatas(conn, p);
    const QStringList sorok = navexport::hibaUzenet(e).split('\n');
    // The heading plus the five refusals give the six lines counted below; 2019-00011 has no lines
    // at all.
    EXPECT_EQ(sorok.value(0), "Az export file elkészült, de az adóhatóság sémája nem fogadja el. Hibás adatok:");
    EXPECT_TRUE(sorok.contains("a fájl feje: kezdo_szla_szam „” – üres")) << sorok.join('\n').toStdString();
    EXPECT_TRUE(sorok.contains("2019-00010 számla, fejléc: szlasorszam „” – üres"));
    EXPECT_TRUE(sorok.contains("2019-00011/BSZ számla: nincs egyetlen tétele sem"));
    EXPECT_TRUE(sorok.contains("2019-00012/BSZ számla, vevő: adoszam „1234” – túl rövid"));
    EXPECT_TRUE(sorok.contains("2019-00012/BSZ számla, 2. tétel: termeknev „” – üres"));
    EXPECT_EQ(sorok.size(), 6);
    // The file is there as written, for the auditor who wants it so.
    EXPECT_TRUE(olvas(p.utvonal).contains("<szlasorszam></szlasorszam>"));
}

// An over-long value is quoted cut short with "…", never in full; the
// invoice number and the field still name the place.
TEST_F(NavExportTest, AnOverLongValueIsQuotedCutShort)
{
    fej("mszkifej", "2019-00010", "K0001", "Készpénz", "2019-05-01", "", 0);
    // The cut falls right after the first half of a surrogate pair.
    const QString nev = QString(59, QChar(u'é')) + QStringLiteral("😀") + QString(100000, QChar(u'x'));
    tetel("mktet", "2019-00010", nev, 1, 100, 27, "db");
    const auto p = param("BSZ", navexport::Mod::Datum, "2019.05.01", "2019.05.31");
    const auto e = navexport::futtatas(conn, p);
    const QString uzenet = navexport::hibaUzenet(e);
    const QStringList sorok = uzenet.split('\n');
    ASSERT_EQ(sorok.size(), 2) << uzenet.left(500).toStdString();
    EXPECT_EQ(sorok[1], QStringLiteral("2019-00010/BSZ számla, 1. tétel: termeknev „") + QString(59, QChar(u'é'))
                            + QStringLiteral("…” – túl hosszú"));
    // The whole message stays short even though the value has over a hundred thousand characters.
    EXPECT_LT(uzenet.size(), 300);

    // A value of 60 characters is quoted whole; at 61 it becomes the first 60 plus "…".
    EXPECT_EQ(xmliras::idezheto(QStringLiteral("rövid")), QStringLiteral("rövid"));
    EXPECT_EQ(xmliras::idezheto(QString(60, QChar(u'a'))), QString(60, QChar(u'a')));
    EXPECT_EQ(xmliras::idezheto(QString(61, QChar(u'a'))), QString(60, QChar(u'a')) + QStringLiteral("…"));
}

TEST_F(NavExportTest, TypesChooseTheirTablesAndReverseChargeAddsItsClause)
{
    // Built from invoice 2019-00002 alone, the FAD type's tables hold one invoice.
    sql("CREATE TABLE mszkifej_fafa AS SELECT * FROM mszkifej WHERE KOD = '2019-00002'");
    sql("CREATE TABLE mktet_fafa AS SELECT * FROM mktet WHERE KOD = '2019-00002'");
    const auto p = param("FAD", navexport::Mod::Datum, "2019.01.01", "2019.12.31");
    const auto e = navexport::futtatas(conn, p);
    EXPECT_EQ(e.darab, 1);
    EXPECT_EQ(navexport::hibaUzenet(e), QString());
    EXPECT_TRUE(olvas(p.utvonal).contains("<zaradekok>\n<ford_ado>true</ford_ado>\n</zaradekok>"));

    // A type whose tables the database lacks fails before any file is made.
    try {
        // The run must throw before it creates the target file, which the check after the catch
        // confirms.
        navexport::futtatas(conn, param("ESZ", navexport::Mod::Datum, "2019.01.01", "2019.12.31"));
        ADD_FAILURE() << "no error";
    } catch (const DatabaseError &err) {
        EXPECT_EQ(err.text(), "A(z) „elolegfej” tábla nem található az adatbázisban.");
    }
    EXPECT_FALSE(QFileInfo::exists(path("nav_export_ESZ.xml")));
    // An unknown type returns false and leaves the given Tablak as it was.
    navexport::Tablak t{"x", "y"};
    EXPECT_FALSE(navexport::tablak("YZ", &t));
    EXPECT_EQ(t.fej, "x");
}

TEST_F(NavExportTest, AFailedRunLeavesThePreviousFileAndNoHalfFile)
{
    // The earlier file must survive every failed run below unchanged.
    const auto p = param("BSZ", navexport::Mod::Datum, "2019.01.01", "2019.12.31");
    {
        QFile f(p.utvonal);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("a previous good file");
    }
    // The disk fills in a later piece of one invoice, or in the one piece
    // of them all.
    struct {
        int hibakod;
        const char *ok;
        int csomagMeret;
    } esetek[] = {{ENOSPC, "megtelt a lemez", 1}, {EIO, "lemezhiba", 1}, {ENOSPC, "megtelt a lemez", 256}};
    for (const auto &eset : esetek) {
        try {
            // TeleLemez is made inside the try, so the disk behaves normally again from the checks
            // after the catch onwards.
            TeleLemez tele(2000, eset.hibakod);
            auto q = p;
            q.csomagMeret = eset.csomagMeret;
            navexport::futtatas(conn, q);
            ADD_FAILURE() << "no error";
        } catch (const PlatformError &err) {
            EXPECT_TRUE(err.text().contains(eset.ok)) << err.text().toStdString();
            EXPECT_TRUE(err.text().contains(p.utvonal));
        }
        EXPECT_EQ(olvas(p.utvonal), "a previous good file");
        // Hidden files are listed too, so a temporary file left behind by the failed run would
        // show up here.
        EXPECT_EQ(QDir(dir.path()).entryList({"*nav_export*"}, QDir::Files | QDir::Hidden), QStringList({"nav_export_BSZ.xml"}));
    }

    // A folder that does not exist is named as such.
    auto q = p;
    // The folder under the test directory is never created.
    q.utvonal = path("nincs_ilyen/nav_export_BSZ.xml");
    try {
        navexport::futtatas(conn, q);
        ADD_FAILURE() << "no error";
    } catch (const PlatformError &err) {
        EXPECT_TRUE(err.text().endsWith("nem írható: a mappa nem létezik.")) << err.text().toStdString();
    }

    // A good run replaces the file.
    navexport::futtatas(conn, p);
    EXPECT_TRUE(olvas(p.utvonal).startsWith("<?xml"));
}

}

// ------------------------------------------------------------ the writer

namespace {

// The same calls through libxml2's text writer: the output the writer must
// equal byte for byte.
QByteArray libxml2vel(const std::function<void(xmlTextWriterPtr)> &f)
{
    // A memory buffer with indentation off, so the output has only the whitespace the raw writes
    // add.
    xmlBufferPtr b = xmlBufferCreate();
    xmlTextWriterPtr w = xmlNewTextWriterMemory(b, 0);
    f(w);
    // The writer is flushed before its buffer is read, and freed before the buffer it writes into;
    // the QByteArray holds its own copy of the bytes.
    xmlTextWriterFlush(w);
    const QByteArray ki(reinterpret_cast<const char *>(xmlBufferContent(b)), xmlBufferLength(b));
    xmlFreeTextWriter(w);
    xmlBufferFree(b);
    return ki;
}

const xmlChar *x(const char *s) { return reinterpret_cast<const xmlChar *>(s); }

// Values with everything a writer can get wrong: the reserved characters,
// line ends, tabs, control characters, accents, a pair and broken halves.
std::vector<QString> probaErtekek()
{
    // Fixed cases first: a null and an empty string, the reserved characters, a CRLF and a tab, a
    // CDATA end, accents and a surrogate pair, control characters, surrogate halves in the wrong
    // order, and U+FFFE.
    std::vector<QString> v = {QString(), "", "Kovács & Társa <Kft.>", "a\"b'c", "sor\r\nvége\tkész", "]]>",
                              QString::fromUtf8("őŐűŰ €  😀"), QString("A\x01" "B\x1f" "C"),
                              QString(QChar(0xD800)) + "x" + QChar(0xDC00), QString(QChar(0xFFFE)) + "y"};
    // The alphabet holds both halves of a surrogate pair, so random strings get whole pairs and
    // lone halves alike.
    const char16_t abc[] = {'a', 'Z', '0', ' ', '&', '<', '>', '"', '\'', '\r', '\n', '\t', 0x01, 0x7F, 0xE1,
                            0x151, 0x20AC, 0xD83D, 0xDE00, 0xFFFD, 0xFFFF};
    // A fixed seed gives the same 300 strings, each of 0 to 11 characters, on every run.
    std::mt19937 g(17);
    for (int i = 0; i < 300; ++i) {
        QString s;
        const int n = int(g() % 12);
        for (int k = 0; k < n; ++k)
            s.append(QChar(abc[g() % (sizeof abc / sizeof abc[0])]));
        v.push_back(s);
    }
    return v;
}
}

TEST(BajtIro, WritesByteForByteWhatLibxml2sTextWriterWrites)
{
    for (const QString &ertek : probaErtekek()) {
        // The program hands the writer cleaned values; the writer also leaves
        // out what XML cannot hold by itself.
        const QByteArray tiszta = xmliras::tiszta(ertek).toUtf8();
        std::string sajat;
        {
            xmliras::BajtIro iro(&sajat);
            iro.nyersSor("<?xml version=\"1.0\" encoding=\"utf-8\" ?>");
            iro.nyit("gyoker", {{"a", ertek}, {"xmlns:b", "http://pelda.hu/ns"}});
            // The second argument puts this indent before the opening tag, matching the raw "\n "
            // in the libxml2 sequence.
            iro.nyit("belso", " ");
            iro.elem("ertek", ertek);
            // The Utf8 overload takes bytes, here the cleaned ones.
            iro.elem("szoveg", xmliras::Utf8{tiszta.constData(), size_t(tiszta.size())});
            // A ready-made opening tag with an attribute, closed by the name Cimke gives; libxml2
            // writes it as an element with that attribute.
            iro.elem("<mezo eazon=\"A0001\">", xmliras::Cimke("mezo"), ertek);
            // A null value still gives an opening and a closing tag, as libxml2 writes for an
            // empty string.
            iro.elem("ures", QString());
            iro.zar("belso");
            iro.uresSor();
            iro.zar("gyoker");
            iro.kiurit();
            EXPECT_FALSE(iro.hibas());
            // The calls above end ten lines, and sor() is 11, the line after them, for every value
            // tested.
            EXPECT_EQ(iro.sor(), 11);
        }
        const QByteArray lib = libxml2vel([&](xmlTextWriterPtr w) {
            xmlTextWriterWriteRaw(w, x("<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n"));
            xmlTextWriterStartElement(w, x("gyoker"));
            xmlTextWriterWriteAttribute(w, x("a"), x(tiszta.constData()));
            xmlTextWriterWriteAttribute(w, x("xmlns:b"), x("http://pelda.hu/ns"));
            xmlTextWriterWriteRaw(w, x("\n "));
            xmlTextWriterStartElement(w, x("belso"));
            xmlTextWriterWriteRaw(w, x("\n"));
            xmlTextWriterWriteElement(w, x("ertek"), x(tiszta.constData()));
            xmlTextWriterWriteRaw(w, x("\n"));
            xmlTextWriterWriteElement(w, x("szoveg"), x(tiszta.constData()));
            xmlTextWriterWriteRaw(w, x("\n"));
            xmlTextWriterStartElement(w, x("mezo"));
            xmlTextWriterWriteAttribute(w, x("eazon"), x("A0001"));
            xmlTextWriterWriteString(w, x(tiszta.constData()));
            // FullEndElement, and WriteElement with an empty string below, write a separate end
            // tag instead of a self-closing one, as BajtIro does.
            xmlTextWriterFullEndElement(w);
            xmlTextWriterWriteRaw(w, x("\n"));
            xmlTextWriterWriteElement(w, x("ures"), x(""));
            xmlTextWriterWriteRaw(w, x("\n"));
            xmlTextWriterEndElement(w);
            // The two line ends are the closing line of belso and the empty line uresSor() adds.
            xmlTextWriterWriteRaw(w, x("\n\n"));
            xmlTextWriterEndElement(w);
            xmlTextWriterWriteRaw(w, x("\n"));
        });
        EXPECT_EQ(sajat, lib.toStdString()) << ertek.toStdString();
    }
}

namespace {
// A device that takes nothing, as a full disk.
struct TeleEszkoz : QIODevice {
    // Opened for writing at once; every read and write returns -1, which Qt treats as a failure.
    TeleEszkoz() { open(QIODevice::WriteOnly); }
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64) override { return -1; }
};
}

namespace {
// Bytes as a database may hold them: plain and accented text, the reserved
// characters, and what is no valid UTF-8 or no XML character at all.
std::vector<std::string> probaBajtok()
{
    // The embedded zero byte needs the explicit length of three, or the string would end at it.
    std::vector<std::string> v = {"", "Kovács & Társa <Kft.>", "\xc5\x91\xc5\xb1 \xe2\x82\xac \xf0\x9f\x98\x80",
                                  std::string("x\0y", 3), "\xff", "\xc3", "\xe0\x80\x80", "\xed\xa0\x80",
                                  "\xef\xbb\xbf" "BOM", "\xef\xbf\xbe", "\xef\xbf\xbf", "\xf4\x90\x80\x80",
                                  "\xf0\x9f\xbf\xbe", "\xc0\xaf", "a\r\nb\t\x01"};
    // The no-break and ideographic spaces are among the pieces because ures() is compared on them
    // below.
    const char *darabok[] = {"a", "Z", " ", "&", "<", ">", "\"", "\r", "\n", "\t", "\x01", "\x7f", "\xc3\xa1",
                             "\xc5\x91", "\xe2\x82\xac", "\xf0\x9f\x98\x80", "\xef\xbf\xbd", "\xef\xbf\xbf", "\xef\xbb\xbf",
                             "\xed\xa0\xbd", "\x80", "\xc3", "\xf0\x9f", "\xc2\xa0", "\xe3\x80\x80"};
    // A fixed seed gives the same 1000 byte strings, each of 0 to 9 pieces.
    std::mt19937 g(31);
    for (int i = 0; i < 1000; ++i) {
        std::string s;
        const int n = int(g() % 10);
        for (int k = 0; k < n; ++k)
            s += darabok[g() % (sizeof darabok / sizeof darabok[0])];
        v.push_back(s);
    }
    return v;
}
}

TEST(BajtIro, WritesFromTheDatabasesBytesWhatLibxml2WritesFromTheirText)
{
    // The bytes a database holds, and the text Qt reads from them (the way
    // the typed readers read them), cleaned as the program cleans values.
    for (const std::string &b : probaBajtok()) {
        // Qt replaces what is no valid UTF-8, so libxml2 is fed the text a typed reader would
        // give, while BajtIro is fed the raw bytes.
        const QString q = QString::fromUtf8(b.data(), qsizetype(b.size()));
        const QByteArray tiszta = xmliras::tiszta(q).toUtf8();
        std::string sajat;
        xmliras::BajtIro iro(&sajat);
        iro.elem("termeknev", xmliras::Utf8{b.data(), b.size()});
        iro.kiurit();
        const QByteArray lib = libxml2vel([&](xmlTextWriterPtr w) {
            xmlTextWriterWriteElement(w, x("termeknev"), x(tiszta.constData()));
            xmlTextWriterWriteRaw(w, x("\n"));
        });
        EXPECT_EQ(sajat, lib.toStdString()) << b;
        // Whether a value counts as empty must not depend on reading it as bytes or as Qt text.
        EXPECT_EQ(xmliras::ures(xmliras::Utf8{b.data(), b.size()}), xmliras::ures(q)) << b;
    }
    // Plain whitespace, a no-break space and an ideographic space with a space are checked, along
    // with a value that has a letter inside.
    for (const char *b : {" \t\r\n", "\xc2\xa0", "\xe3\x80\x80 ", " x "})
        EXPECT_EQ(xmliras::ures(xmliras::Utf8{b, std::strlen(b)}), xmliras::ures(QString::fromUtf8(b))) << b;
}

TEST(BajtIro, CountsItsLinesAndHandsADeviceWhatItWroteInPiecesOrSaysItFailed)
{
    QByteArray ki;
    QBuffer b(&ki);
    b.open(QIODevice::WriteOnly);
    std::string egyben, gyujtve;
    {
        // A collecting writer keeps it all, past its first buffer and
        // through kiurit(), until it is told to start again.
        xmliras::BajtIro iro(&b), szovegbe(&egyben), gyujto;
        // Text written before ujra() is dropped and must not reach the collected output.
        gyujto.nyersSor("eldobva");
        gyujto.ujra();
        for (xmliras::BajtIro *i : {&iro, &szovegbe, &gyujto}) {
            i->nyersSor("<?xml version=\"1.0\" encoding=\"utf-8\" ?>");
            i->nyit("gyoker", {{"xmlns", QStringLiteral("http://pelda.hu/ns")}});
            // Well over the megabyte the device takes at a time.
            for (int k = 0; k < 40000; ++k) {
                i->nyit("tetel", " ");
                i->elem("nev", QStringLiteral("Kenyér & kifli %1").arg(k));
                i->elemNyers("szam", "   12.50");
                i->uresSor();
                i->zar("tetel");
            }
            std::string blokk;
            // The block is written by a writer of its own; darab.sor() - 1 is the lines it holds,
            // 3 - 1 = 2.
            xmliras::BajtIro darab(&blokk);
            darab.elem("x", QStringLiteral("y"));
            darab.elem("x", QStringLiteral("z"));
            darab.kiurit();
            i->blokk(blokk, darab.sor() - 1);
            i->zar("gyoker");
            i->kiurit();
            EXPECT_FALSE(i->hibas());
            // Each item ends five lines; the declaration, the root's opening, the block's two
            // lines and the root's close end five more, and sor() names the next line, hence 40000
            // × 5 + 6.
            EXPECT_EQ(i->sor(), 40000 * 5 + 6);
        }
        // The collected text is copied out while the collecting writer still lives.
        gyujtve = std::string(gyujto.gyujtott());
    }
    // 2 << 20 is two mebibytes, so the device took the output in more than one piece.
    EXPECT_GT(ki.size(), 2 << 20);
    EXPECT_EQ(ki.toStdString(), egyben);
    EXPECT_EQ(gyujtve, egyben);
    // The item opened with an indent, the escaped ampersand, the raw number and the empty line
    // uresSor() adds all appear in the first item.
    EXPECT_TRUE(ki.startsWith("<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<gyoker xmlns=\"http://pelda.hu/ns\">\n"
                              " <tetel>\n<nev>Kenyér &amp; kifli 0</nev>\n<szam>   12.50</szam>\n\n</tetel>\n"));
    EXPECT_TRUE(ki.endsWith("</tetel>\n<x>y</x>\n<x>z</x>\n</gyoker>\n"));

    // A device that takes nothing: the writer says so.
    TeleEszkoz tele;
    xmliras::BajtIro rossz(&tele);
    rossz.elem("a", QStringLiteral("b"));
    // The failure is seen by hibas() once kiurit() has tried to hand over the bytes.
    rossz.kiurit();
    EXPECT_TRUE(rossz.hibas());
}

TEST_F(NavExportTest, LinesBelongByTheStoredNumberAnEmptyOneTooButNeverANullOne)
{
    // One header has an empty number and one a NULL number, both dated inside the period.
    sql("INSERT INTO mszkifej (KOD, kod_hosszu, AVKOD, DATUM) VALUES ('', 'ures/BSZ', 'K0001', '2019-07-01 00:00:00'),"
        " (NULL, 'null/BSZ', 'K0001', '2019-07-01 00:00:00')");
    tetel("mktet", "", "Üres számú", 1, 10, 27, "db");
    sql("INSERT INTO mktet (KOD, NEV, KESZLET, EGYSEGAR, AFA, MEGYSEG) VALUES (NULL, 'Szám nélküli', 1, 10, 27, 'db')");
    const auto p = param("BSZ", navexport::Mod::Datum, "2019.07.01", "2019.07.01");
    // Both headers are exported; the line with the empty number belongs to the empty-numbered
    // header, while the line with a NULL number belongs to none.
    EXPECT_EQ(navexport::futtatas(conn, p).darab, 2);
    const QByteArray doc = olvas(p.utvonal);
    EXPECT_EQ(doc.count("<termeknev>Üres számú</termeknev>"), 1);
    EXPECT_FALSE(doc.contains("Szám nélküli"));
    const qsizetype nullas = doc.indexOf("<szlasorszam>null/BSZ</szlasorszam>");
    ASSERT_GT(nullas, 0);
    // The NULL-numbered invoice's part of the document has no section of lines.
    EXPECT_FALSE(doc.mid(nullas, doc.indexOf("</szamla>", nullas) - nullas).contains("<termek_szolgaltatas_tetelek>"));
}

TEST_F(NavExportTest, ABuyerOfANumericCodeIsWrittenAsOneOfAnyOtherCode)
{
    // The same customer under a code of digits and under a code of letters,
    // and a code of digits no customer has: the header's copy is written.
    sql("INSERT INTO ugyfelek (KOD, NEV1, NEV2, ADOSZAM, TELEFAX, IRSZAM, VAROS, r_kerulet, r_cimnev, r_jelleg,"
        " r_hazszam, r_epulet, r_lepcsohaz, r_szint, r_ajto) VALUES"
        " ('00042', ' Ár & Víz ', 'Kft.', '42424242-2-42', '1', '1042', 'Pécs', 'IV.', 'Fő', '', ' ', 'A', '', '3', '\xc2\xa0'),"
        " ('K0042', ' Ár & Víz ', 'Kft.', '42424242-2-42', '1', '1042', 'Pécs', 'IV.', 'Fő', '', ' ', 'A', '', '3', '\xc2\xa0')");
    fej("mszkifej", "2019-00042", "00042", "Készpénz", "2019-06-01", "", 0);
    fej("mszkifej", "2019-00043", "K0042", "Készpénz", "2019-06-01", "", 0);
    fej("mszkifej", "2019-00044", "00077", "Készpénz", "2019-06-01", "", 0);
    sql("UPDATE mszkifej SET AVNEV1 = 'Eltűnt Kft', AVIRSZAM = '7777', AVVAROS = 'Sehol' WHERE KOD = '2019-00044'");
    const auto p = param("BSZ", navexport::Mod::Datum, "2019.06.01", "2019.06.01");
    navexport::futtatas(conn, p);
    const QByteArray doc = olvas(p.utvonal);
    // Returns the n-th buyer block, from its opening tag to just before its closing tag.
    auto vevo = [&](int n) {
        qsizetype k = -1;
        for (int i = 0; i < n; ++i)
            k = doc.indexOf("<vevo>", k + 1);
        return doc.mid(k, doc.indexOf("</vevo>", k) - k);
    };
    // The digit code and the letter code hold the same data and must give the same block.
    EXPECT_EQ(vevo(1), vevo(2));
    // The names are trimmed and joined with one space, the telefax is not part of the buyer, and
    // the empty, space-only and no-break-space address fields are left out.
    EXPECT_EQ(vevo(1), "<vevo>\n<adoszam>42424242-2-42</adoszam>\n<nev>Ár &amp; Víz Kft.</nev>\n<cim>\n"
                       "<iranyitoszam>1042</iranyitoszam>\n<telepules>Pécs</telepules>\n<kerulet>IV.</kerulet>\n"
                       "<kozterulet_neve>Fő</kozterulet_neve>\n<epulet>A</epulet>\n<szint>3</szint>\n</cim>\n");
    // For the code no customer has, the header's copy is written, and its name keeps a trailing
    // space.
    EXPECT_TRUE(vevo(3).contains("<nev>Eltűnt Kft </nev>\n<cim>\n<iranyitoszam>7777</iranyitoszam>\n"
                                 "<telepules>Sehol</telepules>"))
        << vevo(3).toStdString();
}

TEST(NavExportErtekek, AmountTextsAreThoseOfCorrectRounding)
{
    // The fast way to two decimals against the library's correctly rounded
    // text, ties and negative values included.
    std::mt19937_64 g(5);
    // The expected text is the standard library's correctly rounded fixed form, padded to nine
    // characters.
    auto vart = [](double v) {
        // Only an exact zero is made positive, so -0.0 gives 0.00 while -0.001 still gives -0.00.
        if (v == 0)
            v = 0;
        // Large enough for the widest value generated below, about 4.7e21, with its two decimals.
        char b[400];
        const auto r = std::to_chars(b, b + sizeof b, v, std::chars_format::fixed, 2);
        std::string s(b, r.ptr);
        return s.size() < 9 ? std::string(9 - s.size(), ' ') + s : s;
    };
    // 0.125 and 0.375 are exact ties; 2.675 and 1.005 lie just below their halves in binary and
    // round down; the last value is a line's VAT at 27 %.
    std::vector<double> ertekek = {0.125, 0.375, -0.125, 0.005, 2.675, -2.675, 1.005, 0.015, -0.001, -0.0,
                                   45035996273704.5, 45035996273704.49, 1e15, -1e17, 1e-300, 10.125 * 27 / 100};
    for (int i = 0; i < 200000; ++i) {
        // Three kinds in turn: eighths up to about ±1.25e8, each landing exactly on a tie or a
        // cent; random 53-bit mantissas scaled by 2^-60 to 2^19 with a random sign; and amounts in
        // thousandths taken at 27 % and a rate of 400.
        const double v = i % 3 == 0   ? double(int64_t(g() % 2000000000) - 1000000000) / 8.0
                         : i % 3 == 1 ? std::ldexp(double(g() >> 11), int(g() % 80) - 60) * (g() % 2 ? 1 : -1)
                                      : double(g() % 100000000) / 1000.0 * 27.0 / 100.0 * 400.0;
        ertekek.push_back(v);
    }
    for (double v : ertekek)
        ASSERT_EQ(navexport::nck(v).toStdString(), vart(v)) << v;
}
