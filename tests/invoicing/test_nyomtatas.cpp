// Printing and closing domestic invoices through "szamla.lrf": the print
// parameter row of each print, the objects the list fills, the VAT-limit
// rule, counting and closing only after a job that went through, the
// preview that changes nothing, and the printed invoice itself.
//
// With the environment variable SZAMLA_REPORT_SNAPSHOTS naming a folder the
// printed invoices are also copied there, to be looked at.

#include "fixture.h"
#include "nyomtatas_segito.h"

#include "diskio.h"
#include "errors.h"
#include "penz.h"
#include "uszamla.h"
#include "form.h"
#include "printers.h"
#include "reportpreview.h"
#include "ueladasok.h"
#include "ufomenu.h"
#include "ufomenu_rutinok.h"
#include "urendszeradatok.h"
#include "urutinok.h"
#include "uszamlanyomtatas.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QProcess>
#include <QRegularExpression>
#include <memory>

namespace {
using nyomtatas_teszt::elonezetek;
using nyomtatas_teszt::pdftotext;
using nyomtatas_teszt::snapshot;
using nyomtatas_teszt::sorban;
using nyomtatas_teszt::szovegek;

using nyomtatas_teszt::Tetel;

// A cash invoice at 0, 5, 18 and 27 %: net 36 600.40, VAT 4 717.424, gross
// 41 317.824, paid 41 320 after cash rounding.
const Tetel kTetelek[] = {
    {"00001", "Kenyér, fehér 1 kg", "10.71.11", 2, "db", 450, 27},
    {"00002", "Tej 2,8% 1 l", "10.51.11", 4, "l", 289.9, 5},
    {"00003", "Kifli, vajas", "10.71.12", 12, "db", 45.9, 18},
    {"00004", "Szakmai tanácsadás", "70.22.11", 1.5, "óra", 12000, 0},
    {"00005", "Árvíztűrő tükörfúrógép", "28.24.11", 1, "db", 15990, 27},
};

// Sets up a domestic list ready to print: the template and logo copied in, one settings row, and
// the main window whose datasets the print uses.
class Nyomtatas : public DbFixture {
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        copyAsset(QStringLiteral("templates/szamla.lrf"));
        // PELDANYSZ 2 gives "Készült 2 példányban."; leporello 1 turns on the per-print copy
        // labels; kellkeses and kellszoveg 1 bring the late-payment and closing texts into the
        // parameter row.
        sql("INSERT INTO system (AKTEV, AKTHO, TULAJDONOS, TULAJDON1, ADOSZAM, euadoszam, IRSZAM, VAROS, CIM, BANK,"
            " ALAIRAS, SZ_SZOVEG, K_SZOVEG, PELDANYSZ, leporello, kelllogo, kellsound, kellkeses, kellszoveg,"
            " BDENEV, BDEUTVONAL) VALUES ('2019', 'AM', 'Őrség Kertészet Kft.', '', '12345678-2-18', 'HU12345678',"
            " '9700', 'Szombathely', 'Fő utca 12.', '11773016-12345678-00000000', 'Nagy Éva',"
            " 'Köszönjük, hogy nálunk vásárolt!', 'Késedelmes fizetés esetén a Ptk. szerinti kamatot számítjuk fel.',"
            " 2, 1, 1, 0, 1, 1, '30', '15')");
        nyomtatas_teszt::logo(path("logo.jpg"));
        // The main window is built after the settings row exists; its start-up errors are asserted
        // and the log is cleared, so each test starts with empty logs.
        fomenu_ = std::make_unique<Tfomenu>();
        ASSERT_TRUE(seam.errors().isEmpty()) << seam.errors().join("|").toStdString();
        seam.clear();
    }

    void TearDown() override
    {
        // Open previews are closed before the list and the main window they were made from.
        elonezet_teszt::elonezetek_bezarasa();
        lista_.reset();
        fomenu_.reset();
        // The print target hook is reset so a redirected target in one test cannot reach the next.
        ReportDocument::setPrintTargetHook(nullptr);
        DbFixture::TearDown();
    }

    // The invoice with the lines above (`ismetles` times over); `elteres`
    // sets header columns after the totals (column, value).
    void szamla(const QString &kod, const QList<QPair<QString, QVariant>> &elteres = {}, int ismetles = 1)
    {
        // alap is indexed by the rate itself; the lines use only 0, 5, 18 and 27, all within 28
        // slots.
        double alap[28] = {}, netto = 0, afa = 0;
        conn.transaction([&] {
            for (int i = 0; i < ismetles; ++i)
                for (const Tetel &t : kTetelek) {
                    const double ertek = t.mennyiseg * t.ar;
                    alap[t.afa] += ertek;
                    netto += ertek;
                    // VAT is summed unrounded, so the header holds 4 717.424 and the print must do
                    // its own rounding.
                    afa += t.afa * ertek / 100;
                    conn.exec("INSERT INTO mktet (KOD, CIKKSZAM, NEV, ITJ, KESZLET, MEGYSEG, EGYSEGAR, AFA, AVKOD,"
                              " DATUM) VALUES (?,?,?,?,?,?,?,?,'00007','2019-03-15')",
                              {kod, t.cikkszam, QString::fromUtf8(t.nev), t.itj, t.mennyiseg,
                               QString::fromUtf8(t.me), t.ar, t.afa});
                }
        });
        // A cash invoice whose total is cash-rounded: 36 600.40 + 4 717.424 = 41 317.824 → 41 320.
        conn.exec("INSERT INTO mszkifej (KOD, kod_hosszu, AVKOD, AVNEV1, AVIRSZAM, AVVAROS, AVCIM, AVADOSZAM, FIZMOD,"
                  " DATUM, TELJ_DAT, FIZ_HAT, SZAMLFT, AFA_ERTEK, MINDOSSZESEN, ALAP0, ALAP5, ALAP18, ALAP27,"
                  " EGYEDIVEVO, MEGJEGYZES) VALUES (?,?,'00007','Kovács és Társa Bt.','9021','Győr',"
                  " 'Szent István út 10/A.','23456789-2-08','Készpénz','2019-03-15 00:00:00','2019-03-14 00:00:00',"
                  " '2019-03-15 00:00:00',?,?,?,?,?,?,?,1,'Szállítás a telephelyre.')",
                  {kod, kod + "/BSZ", netto, afa, rutinok::otrekerekites(netto + afa), alap[0], alap[5], alap[18],
                   alap[27]});
        // The deviations are applied after the insert, so they override the computed totals; the
        // column name is quoted straight into the SQL.
        for (const auto &[oszlop, ertek] : elteres)
            conn.exec("UPDATE mszkifej SET \"" + oszlop + "\" = ? WHERE KOD = ?", {ertek, kod});
    }

    Teladasok *lista()
    {
        lista_ = std::make_unique<Teladasok>();
        lista_->Table1->last();
        return lista_.get();
    }

    // Reads a header column straight from the database, independent of what the list has loaded.
    QVariant fej(const QString &kod, const QString &oszlop)
    {
        return conn.scalar("SELECT \"" + oszlop + "\" FROM mszkifej WHERE KOD = ?", {kod});
    }
    // The newest print-parameter row, SOR1 to SOR9.
    QStringList parameterek()
    {
        // The newest row is the one with the highest id, so a check sees the row the last print or
        // preview wrote.
        QStringList out;
        for (int i = 1; i <= 9; ++i)
            out << conn.scalar(QStringLiteral("SELECT SOR%1 FROM ptabla ORDER BY id DESC LIMIT 1").arg(i)).toString();
        return out;
    }
    int parameterSorok() { return scalar("SELECT count(*) FROM ptabla").toInt(); }
    // The PDFs the print jobs left in the "nyomtatas" folder; one file per print that went
    // through.
    QStringList pdfek() { return QDir(path("nyomtatas")).entryList({QStringLiteral("*.pdf")}); }

    std::unique_ptr<Tfomenu> fomenu_;
    std::unique_ptr<Teladasok> lista_;
};

}

TEST(SzamlaNyomtatasSegedek, CopiesLinesByPaperEarlierPrintsAndCopies)
{
    const struct {
        bool leporello;
        int peldany;
        double korabbi;
        const char *sor1, *sor6;
    } esetek[] = {
        {false, 3, 0, "Készült 3 példányban.", ""},
        {false, 3, 5, "Készült 3 példányban.", ""},
        {true, 2, 0, " Eredeti példány.", "Készült 2 példányban."},
        {true, 2, 1, "1. példány.", "Készült 2 példányban."},
        {true, 2, 2, "1. hiteles másolat.", "Készült 2 példányban."},
        {true, 2, 3, "2. hiteles másolat.", "Készült 2 példányban."},
        {true, 3, 2, "2. példány.", "Készült 3 példányban."},
        {true, 1, 0, " Eredeti példány.", "Készült 1 példányban."},
        {true, 0, 0, "1. hiteles másolat.", "Készült 0 példányban."},   // no copies: every print a copy
    };
    for (const auto &e : esetek) {
        // With 2 copies on continuous paper, earlier prints 0, 1, 2 and 3 give original, "1.
        // példány.", then certified copies 1 and 2; without continuous paper sor1 is only the
        // copies line.
        const auto s = szamlanyomtatas::peldany_sorok(e.leporello, e.peldany, e.korabbi);
        EXPECT_EQ(s.sor1, QString::fromUtf8(e.sor1)) << e.leporello << " " << e.peldany << " " << e.korabbi;
        EXPECT_EQ(s.sor6, QString::fromUtf8(e.sor6)) << e.leporello << " " << e.peldany << " " << e.korabbi;
    }
}

TEST(SzamlaNyomtatasSegedek, AmountInWordsCarriesTheFillers)
{
    const struct {
        double osszeg;
        const char *szoveg;
    } esetek[] = {
        {12700, " azaz TIZenKETTŐezerHÉTszáz  00/100 Ft"},
        {-12700, " azaz mínuszTIZenKETTŐezerHÉTszáz  00/100 Ft"},
        {130, " azaz EGYszázHARMINC  00/100 Ft"},
        // Without cash rounding the total keeps its fillérs; the words say so.
        {128.27, " azaz EGYszázHUSZonNYOLC  27/100 Ft"},
        {12.5, " azaz TIZenKETTŐ  50/100 Ft"},
        {-0.4, " azaz mínusz  40/100 Ft"},
        {0, " azaz   00/100 Ft"},
        {41319.996, " azaz NEGYVENEGYezerHÁROMszázHUSZ  00/100 Ft"},
    };
    for (const auto &e : esetek)
        EXPECT_EQ(szamlanyomtatas::azaz(e.osszeg), QString::fromUtf8(e.szoveg)) << e.osszeg;
    // A whole amount reads as the words of szam_betuvel framed.
    EXPECT_EQ(szamlanyomtatas::azaz(12700), " azaz " + szam_betuvel(12700) + "  00/100 Ft");
}

TEST_F(Nyomtatas, EachPrintWritesItsParameterRowCountsAndCloses)
{
    szamla("2019-00042");
    lista();
    const QStringList vart[] = {
        {" Eredeti példány.", "Késedelmes fizetés esetén a Ptk. szerinti kamatot számítjuk fel.", "",
         "Köszönjük, hogy nálunk vásárolt!", "Számla", "Készült 2 példányban.", "", "", ""},
        {"1. példány.", "Késedelmes fizetés esetén a Ptk. szerinti kamatot számítjuk fel.", "",
         "Köszönjük, hogy nálunk vásárolt!", "Számla", "Készült 2 példányban.", "", "", ""},
        {"1. hiteles másolat.", "Késedelmes fizetés esetén a Ptk. szerinti kamatot számítjuk fel.", "",
         "Köszönjük, hogy nálunk vásárolt!", "Számla", "Készült 2 példányban.", "", "", ""},
        {"2. hiteles másolat.", "Késedelmes fizetés esetén a Ptk. szerinti kamatot számítjuk fel.", "",
         "Köszönjük, hogy nálunk vásárolt!", "Számla", "Készült 2 példányban.", "", "", ""},
    };
    // Each print counts one more print in POTL_FT and closes the invoice; sor1 steps along the
    // same sequence as in the helper test.
    for (int i = 0; i < 4; ++i) {
        lista_->BitBtn3Click();
        ASSERT_TRUE(seam.errors().isEmpty()) << seam.errors().join("|").toStdString();
        EXPECT_EQ(parameterek(), vart[i]) << i;
        EXPECT_DOUBLE_EQ(fej("2019-00042", "POTL_FT").toDouble(), i + 1);
        EXPECT_EQ(fej("2019-00042", "LEZARVA").toString(), "L");
        EXPECT_EQ(pdfek().size(), i + 1);
    }
    // The grid shows the count and the mark at once; the settings and
    // parameter datasets of the main window are closed again.
    EXPECT_EQ(lista_->Table1->fieldByName("POTL_FT").asInteger(), 4);
    EXPECT_EQ(lista_->Table1->fieldByName("LEZARVA").asString(), "L");
    EXPECT_FALSE(fomenu->tptabla->active());
    EXPECT_FALSE(fomenu->Table1->active());
    EXPECT_EQ(parameterSorok(), 4);

    // Continuous paper off, texts switched off: one copies line only.
    rendszeradatok.leporello = false;
    rendszeradatok.peldanysz = 3;
    rendszeradatok.kellkeses = false;
    rendszeradatok.kellszoveg = false;
    lista_->BitBtn3Click();
    EXPECT_EQ(parameterek(), QStringList({"Készült 3 példányban.", "", "", "", "Számla", "", "", "", ""}));
    EXPECT_DOUBLE_EQ(fej("2019-00042", "POTL_FT").toDouble(), 5);
}

TEST_F(Nyomtatas, PrintedCashInvoiceCarriesEveryElementWithItsValues)
{
    szamla("2019-00042");
    lista()->BitBtn3Click();
    ASSERT_TRUE(seam.errors().isEmpty()) << seam.errors().join("|").toStdString();
    ASSERT_EQ(pdfek().size(), 1);
    const QString pdf = path("nyomtatas/" + pdfek().first());
    // The one message names the PDF just written.
    EXPECT_EQ(seam.messages(), QStringList{"A nyomtatás a következő fájlba készült: " + pdf});
    snapshot(pdf, "belfoldi_szamla");

    const QString t = pdftotext(pdf);
    ASSERT_FALSE(t.isEmpty());   // pdftotext failed (scripts/deps.sh installs it)
    const QStringList egyben = {
        "Számla", "Sorszám: 2019-00042", "2019-00042/BSZ", "Eredeti példány.",
        // issuer
        "ELADÓ", "Őrség Kertészet Kft.", "9700 Szombathely", "Fő utca 12.", "12345678-2-18", "HU12345678",
        "11773016-12345678-00000000",
        // buyer
        "VEVŐ", "Kovács és Társa Bt.", "9021 Győr", "Szent István út 10/A.", "23456789-2-08",
        // dates and payment
        "Fizetési mód", "Számla kelte", "Teljesítés dátuma", "Fizetési határidő", "Készpénz",
        // texts
        "Megjegyzés: Szállítás a telephelyre.",
        "Köszönjük, hogy nálunk vásárolt!", "Késedelmes fizetés esetén a Ptk. szerinti kamatot számítjuk fel.",
        "Készült 2 példányban.", "Nagy Éva", "kiállító", "V 4.1.0 (6) offline 64bit", "1/1. oldal"};
    for (const QString &r : egyben)
        EXPECT_TRUE(t.contains(r)) << r.toStdString();
    EXPECT_TRUE(sorban(t, {"Készpénz", "2019.03.15", "2019.03.14", "2019.03.15"}));
    // The text layer keeps one of the two blanks before the fillérs.
    EXPECT_TRUE(sorban(t, {"azaz NEGYVENEGYezerHÁROMszázHUSZ", "00/100 Ft"}));
    // The report object itself keeps both blanks before the fillérs.
    EXPECT_EQ(lista_->frReport1.object("azaz").text(), " azaz NEGYVENEGYezerHÁROMszázHUSZ  00/100 Ft");
    // Every line: code, name, TEÁOR, quantity, unit, unit price, rate, net.
    EXPECT_TRUE(sorban(t, {"00001", "Kenyér, fehér 1 kg", "10.71.11", "2", "db", "450,00", "27%", "900,00"}));
    EXPECT_TRUE(sorban(t, {"00002", "Tej 2,8% 1 l", "10.51.11", "4", "l", "289,90", "5%", "1 159,60"}));
    EXPECT_TRUE(sorban(t, {"00003", "Kifli, vajas", "10.71.12", "12", "db", "45,90", "18%", "550,80"}));
    EXPECT_TRUE(sorban(t, {"00004", "Szakmai tanácsadás", "70.22.11", "1,5", "óra", "12 000,00", "AM", "18 000,00"}));
    EXPECT_TRUE(sorban(t, {"00005", "Árvíztűrő tükörfúrógép", "28.24.11", "1", "db", "15 990,00", "27%", "15 990,00"}));
    // VAT by rate and its total; the totals beside it, with the cash rounding.
    EXPECT_TRUE(sorban(t, {"AM", "18 000,00", "0,00", "18 000,00"}));
    // 1 159.60 × 5 % = 57.98; 550.80 × 18 % = 99.144 → 99.14; 16 890 × 27 % = 4 560.30.
    EXPECT_TRUE(sorban(t, {"5%", "1 159,60", "57,98", "1 217,58"}));
    EXPECT_TRUE(sorban(t, {"18%", "550,80", "99,14", "649,94"}));
    EXPECT_TRUE(sorban(t, {"27%", "16 890,00", "4 560,30", "21 450,30"}));
    EXPECT_TRUE(sorban(t, {"Összesen", "36 600,40", "4 717,42", "41 317,82"}));
    EXPECT_TRUE(sorban(t, {"Nettó összesen:", "36 600,40 Ft"}));
    EXPECT_TRUE(sorban(t, {"ÁFA összesen:", "4 717,42 Ft"}));
    EXPECT_TRUE(sorban(t, {"Bruttó összesen:", "41 317,82 Ft"}));
    // 41 320 − 41 317.82 = 2.18 of cash rounding.
    EXPECT_TRUE(sorban(t, {"Kerekítés:", "2,18 Ft"}));
    EXPECT_TRUE(sorban(t, {"Fizetendő:", "41 320,00 Ft"}));
    // Nothing of a storno on an ordinary invoice.
    EXPECT_FALSE(t.contains("stornója"));
}

TEST_F(Nyomtatas, LongInvoiceFlowsOverPagesWithItsHeaderAndTheListKeepsItsPlace)
{
    szamla("2019-00041");
    // Five lines repeated 14 times, 70 lines, between two short invoices.
    szamla("2019-00042", {}, 14);   // 70 lines
    szamla("2019-00043");
    lista();
    ASSERT_TRUE(lista_->Table1->locate("KOD", "2019-00042", {}));
    // The list stands on the middle invoice's fifth line; after the print both the header and the
    // line position are unchanged.
    lista_->Table2->setRecNo(5);
    lista_->BitBtn3Click();
    ASSERT_TRUE(seam.errors().isEmpty()) << seam.errors().join("|").toStdString();
    ASSERT_EQ(pdfek().size(), 1);
    snapshot(path("nyomtatas/" + pdfek().first()), "belfoldi_szamla_hosszu");
    EXPECT_EQ(lista_->Table1->fieldByName("KOD").asString(), "2019-00042");
    EXPECT_EQ(lista_->Table2->recNo(), 5);

    const ReportDocument doc = nyomtatas_teszt::elonezet(*lista_);
    // The 70 lines fill three pages; every page repeats the line header and its own page number.
    ASSERT_EQ(doc.pageCount(), 3);
    int sorok = 0;
    for (int p = 0; p < 3; ++p) {
        const QStringList t = doc.pageText(p);
        EXPECT_TRUE(t.contains("Megnevezés")) << p;
        EXPECT_TRUE(t.contains(QStringLiteral("%1/3. oldal").arg(p + 1))) << p;
        // Pages after the first carry a running title with the invoice number, and only the last
        // page carries the totals and the copies line.
        EXPECT_EQ(t.contains("Nyomtatási kép – 2019-00042"), p > 0) << p;
        EXPECT_EQ(t.contains("Fizetendő:"), p == 2) << p;
        EXPECT_EQ(t.contains("Készült 2 példányban."), p == 2) << p;
        sorok += int(t.filter("Kifli, vajas").size());
    }
    // "Kifli, vajas" appears once for each repetition, 14 times, so no line is doubled over a page
    // break and no neighbour leaks in.
    EXPECT_EQ(sorok, 14);   // every line once, none of the other invoices
    elonezet_teszt::tavol_a_hataroktol(doc);
}

TEST_F(Nyomtatas, StornoLineBankFallbackAndLogoAreFilledIn)
{
    // STORNO and the invoice's own bank column are set after the totals.
    szamla("2019-00011", {{"STORNO", "2019-00010"}, {"bank", "10400000-00000000-00000001"}});
    szamla("2019-00012");
    lista();
    ASSERT_TRUE(lista_->Table1->locate("KOD", "2019-00011", {}));
    ReportDocument doc = nyomtatas_teszt::elonezet(*lista_);
    // The seventh parameter (SOR7) carries the storno line naming the cancelled invoice.
    EXPECT_EQ(parameterek().at(6), "Ez a 2019-00010 számla stornója");
    QStringList t = szovegek(doc);
    EXPECT_TRUE(t.contains("Ez a 2019-00010 számla stornója"));
    // The invoice's own account.
    EXPECT_EQ(lista_->frReport1.object("memobank").text(), "10400000-00000000-00000001");
    EXPECT_TRUE(t.contains("10400000-00000000-00000001"));
    EXPECT_FALSE(t.contains("11773016-12345678-00000000"));
    // The logo prints in the settings' millimetres (30 × 15, as the picture's
    // 2:1 proportion).
    int logok = 0;
    for (const ReportOp &op : doc.ops(0))
        if (op.kind == ReportOp::Image) {
            ++logok;
            EXPECT_NEAR(op.rect.width(), 30, 0.01);
            EXPECT_NEAR(op.rect.height(), 15, 0.01);
            // The left edge lies at the left margin, 15 mm.
            EXPECT_NEAR(op.rect.left(), 15, 0.01);   // the left margin
        }
    EXPECT_EQ(logok, 1);
    EXPECT_EQ(lista_->frReport1.object("azaz").text(), szamlanyomtatas::azaz(fej("2019-00011", "MINDOSSZESEN").toDouble()));
    EXPECT_EQ(lista_->frReport1.object("labsor").text(), rendszeradatok.labsor);
    // memo70 carries the 0 % label from the settings' AKTHO, "AM" here.
    EXPECT_EQ(lista_->frReport1.object("memo70").text(), "AM");

    // Another invoice: no storno line, the issuer's account.
    lista_->Table1->locate("KOD", "2019-00012", {});
    // With the label changed to "TAM", the 0 % line and its breakdown row show it: two matches.
    rendszeradatok.aktho = "TAM";
    doc = nyomtatas_teszt::elonezet(*lista_);
    EXPECT_EQ(parameterek().at(6), "");
    t = szovegek(doc);
    EXPECT_FALSE(t.join("\n").contains("stornója"));
    EXPECT_EQ(lista_->frReport1.object("memobank").text(), "11773016-12345678-00000000");
    EXPECT_TRUE(t.contains("11773016-12345678-00000000"));
    // The 0 % label is the settings' one, on the line and in the breakdown.
    EXPECT_EQ(t.filter(QRegularExpression("^TAM$")).size(), 2);
}

TEST_F(Nyomtatas, StornoAtARateWithoutColumnPrintsNegativeAmountsThatAddUp)
{
    // Transfer, so no cash rounding; the 25 % line has no column in the
    // header, yet the breakdown must add up to the totals.
    conn.exec("INSERT INTO mszkifej (KOD, kod_hosszu, AVNEV1, AVIRSZAM, AVVAROS, AVCIM, FIZMOD, DATUM, TELJ_DAT,"
              " FIZ_HAT, SZAMLFT, AFA_ERTEK, MINDOSSZESEN, ALAP27, STORNO) VALUES ('2019-00050', '2019-00050/BSZ',"
              " 'Kovács és Társa Bt.', '9021', 'Győr', 'Szent István út 10/A.', 'Átutalás', '2019-03-15 00:00:00',"
              " '2019-03-15 00:00:00', '2019-03-23 00:00:00', -1900, -493, -2393, -900, '2019-00042')");
    conn.exec("INSERT INTO mktet (KOD, CIKKSZAM, NEV, ITJ, KESZLET, MEGYSEG, EGYSEGAR, AFA) VALUES"
              " ('2019-00050', '00001', 'Kenyér, fehér 1 kg', '10.71.11', -2, 'db', 450, 27),"
              " ('2019-00050', '00006', 'Könyv', '58.11', -1, 'db', 1000, 25)");
    lista()->BitBtn3Click();
    ASSERT_TRUE(seam.errors().isEmpty()) << seam.errors().join("|").toStdString();
    snapshot(path("nyomtatas/" + pdfek().value(0)), "belfoldi_storno");
    const QStringList t = szovegek(nyomtatas_teszt::elonezet(*lista_));
    const QString s = t.join("\n");
    EXPECT_TRUE(t.contains("Ez a 2019-00042 számla stornója"));
    EXPECT_TRUE(t.contains("Átutalás"));
    EXPECT_TRUE(t.contains("2019.03.23"));
    const int konyv = t.indexOf("Könyv");
    ASSERT_GE(konyv, 0);
    // The Könyv line's seven texts in print order: name, TEÁOR, quantity, unit, price, rate, net.
    EXPECT_EQ(t.mid(konyv, 7), QStringList({"Könyv", "58.11", "-1", "db", "1 000,00", "25%", "-1 000,00"}));
    // Breakdown rows: 27 %, then the 25 % reckoned from the totals.
    for (const char *ertek : {"27%", "-900,00", "-243,00", "-1 143,00", "25%", "-250,00", "-1 250,00",
                                 "-1 900,00", "-493,00", "-2 393,00"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(ertek))) << ertek;
    // A transfer has no cash rounding line.
    EXPECT_FALSE(s.contains("Kerekítés"));
    EXPECT_EQ(lista_->frReport1.object("azaz").text(), " azaz mínuszKETTŐezerHÁROMszázKILENCVENHÁROM  00/100 Ft");
}

TEST_F(Nyomtatas, LogoFollowsItsSwitchItsSizeAndPrintsWithoutAFile)
{
    szamla("2019-00042");
    lista();
    // kepek collects the rectangles of the images drawn on the first page.
    auto kepek = [](const ReportDocument &doc) {
        QList<QRectF> out;
        for (const ReportOp &op : doc.ops(0))
            if (op.kind == ReportOp::Image)
                out << op.rect;
        return out;
    };
    rendszeradatok.kelllogo = false;
    EXPECT_TRUE(kepek(nyomtatas_teszt::elonezet(*lista_)).isEmpty());

    // A size that is no number keeps the template's box (40 × 20 mm).
    rendszeradatok.kelllogo = true;
    // A size that does not parse as a number falls back to the template's 40 × 20 mm box.
    rendszeradatok.bdenev = "húsz";
    QList<QRectF> k = kepek(nyomtatas_teszt::elonezet(*lista_));
    ASSERT_EQ(k.size(), 1);
    EXPECT_NEAR(k.first().width(), 40, 0.01);
    EXPECT_NEAR(k.first().height(), 20, 0.01);

    // Without "logo.jpg" the invoice prints all the same.
    rendszeradatok.bdenev = "30";
    // Without the logo file the invoice still prints and is counted, with no image drawn.
    ASSERT_TRUE(QFile::remove(path("logo.jpg")));
    lista_->BitBtn3Click();
    EXPECT_TRUE(seam.errors().isEmpty()) << seam.errors().join("|").toStdString();
    EXPECT_EQ(pdfek().size(), 1);
    EXPECT_DOUBLE_EQ(fej("2019-00042", "POTL_FT").toDouble(), 1);
    EXPECT_TRUE(kepek(nyomtatas_teszt::elonezet(*lista_)).isEmpty());
}

TEST_F(Nyomtatas, VatLimitRefusesOrWarnsByTheIssueDate)
{
    // 100 000 of VAT: 370 370.37 net at 27 %.
    auto limitSzamla = [this](const QString &kod, const char *datum) {
        // 370 370.37 × 27 % = 100 000 of VAT, the amount the limit rule acts on.
        conn.exec("INSERT INTO mszkifej (KOD, AVNEV1, FIZMOD, DATUM, SZAMLFT, AFA_ERTEK, MINDOSSZESEN, ALAP27)"
                  " VALUES (?, 'Nagy Vevő Kft.', 'Átutalás', ?, 370370.37, 100000, 470370.37, 370370.37)",
                  {kod, QString::fromLatin1(datum)});
    };
    limitSzamla("2019-00001", "2018-07-01 00:00:00");
    limitSzamla("2019-00002", "2018-06-30 00:00:00");
    lista();

    ASSERT_TRUE(lista_->Table1->locate("KOD", "2019-00001", {}));
    // Dated 2018-07-01: one refusing message, no PDF, no count and no closing.
    lista_->BitBtn3Click();
    ASSERT_EQ(seam.messages().size(), 1);
    EXPECT_TRUE(seam.messages().first().contains("Ez a számla nem nyomtatható és nem zárható le."));
    EXPECT_TRUE(pdfek().isEmpty());
    EXPECT_TRUE(fej("2019-00001", "POTL_FT").isNull());
    EXPECT_TRUE(fej("2019-00001", "LEZARVA").toString().isEmpty());
    EXPECT_EQ(parameterSorok(), 1);   // the row is written before the rule is asked
    // The preview is refused too.
    seam.clear();
    // The preview is refused by the same rule: one message and no window.
    lista_->BitBtn6Click();
    EXPECT_EQ(seam.messages().size(), 1);
    EXPECT_TRUE(elonezetek().isEmpty());

    // Dated before July 2018: a warning, then the print.
    seam.clear();
    ASSERT_TRUE(lista_->Table1->locate("KOD", "2019-00002", {}));
    // Dated 2018-06-30: a warning first, then the print, counted and closed.
    lista_->BitBtn3Click();
    ASSERT_EQ(seam.messages().size(), 2);
    EXPECT_TRUE(seam.messages().at(0).contains("Ha a számla kelte 2018.07.01 vagy későbbi"));
    EXPECT_TRUE(seam.messages().at(1).startsWith("A nyomtatás a következő fájlba készült:"));
    EXPECT_EQ(pdfek().size(), 1);
    EXPECT_DOUBLE_EQ(fej("2019-00002", "POTL_FT").toDouble(), 1);
    EXPECT_EQ(fej("2019-00002", "LEZARVA").toString(), "L");
}

TEST_F(Nyomtatas, ClosedInvoicePrintsAgainAndCountsAgain)
{
    // Already closed and printed once, so the next print is labelled "1. példány." and the count
    // becomes 2.
    szamla("2019-00042", {{"LEZARVA", "L"}, {"POTL_FT", 1.0}});
    lista()->BitBtn3Click();
    EXPECT_TRUE(seam.errors().isEmpty());
    EXPECT_EQ(parameterek().at(0), "1. példány.");
    EXPECT_DOUBLE_EQ(fej("2019-00042", "POTL_FT").toDouble(), 2);
    EXPECT_EQ(fej("2019-00042", "LEZARVA").toString(), "L");
    EXPECT_EQ(pdfek().size(), 1);
}

TEST_F(Nyomtatas, PreviewShowsTheNextPrintAndChangesNothing)
{
    szamla("2019-00042", {{"POTL_FT", 1.0}});
    lista();
    // Two printers with the second one selected, while the settings name the first; the preview
    // must not switch to the settings' choice.
    Printers::overrideSystemPrinters(QStringList{"Iroda", "Raktár"});
    Printers::setIndex(1);
    rendszeradatok.nyomtato_index = 0;
    lista_->BitBtn6Click();
    const QList<ReportPreview *> p = elonezetek();
    ASSERT_EQ(p.size(), 1);
    EXPECT_EQ(p.first()->windowTitle(), "Nyomtatási kép");
    EXPECT_EQ(seam.modelessLog, QStringList{"ReportPreview"});
    const QStringList t = szovegek(p.first()->document());
    EXPECT_TRUE(t.contains("Nyomtatási kép"));
    // The preview shows the label the next print will carry, from the count of 1, yet neither
    // counts nor closes.
    EXPECT_TRUE(t.contains("1. példány."));   // what the next print will carry
    // The preview writes its own parameter row, with "Nyomtatási kép" as SOR5.
    EXPECT_EQ(parameterek().at(4), "Nyomtatási kép");
    EXPECT_EQ(parameterek().at(0), "1. példány.");
    EXPECT_DOUBLE_EQ(fej("2019-00042", "POTL_FT").toDouble(), 1);
    EXPECT_TRUE(fej("2019-00042", "LEZARVA").toString().isEmpty());
    EXPECT_EQ(Printers::index(), 1);   // the printer stays the one chosen
    EXPECT_TRUE(seam.messages().isEmpty());
    EXPECT_TRUE(seam.errors().isEmpty());
    // A PDF saved from it is named and titled as the invoice, not as the window.
    EXPECT_EQ(p.first()->document().title(), "Számla 2019-00042");
    // The file dialog is cancelled; seam.fileDialogs records the proposed path, named after the
    // invoice.
    p.first()->saveAsPdf();   // the dialog is cancelled
    EXPECT_EQ(seam.fileDialogs, QStringList{QDir::current().filePath("szamla_2019-00042.pdf")});
}

TEST_F(Nyomtatas, FailedPrintJobLeavesTheInvoiceOpenAndUncounted)
{
    szamla("2019-00042");
    lista();
    // The output file points into a folder that does not exist, so the print job fails.
    ReportDocument::setPrintTargetHook([this](QPrinter &printer, const QString &) {
        printer.setOutputFileName(path("nincs/ilyen/mappa/szamla.pdf"));
    });
    guarded([this] { lista_->BitBtn3Click(); });
    ASSERT_EQ(seam.errors().size(), 1);
    EXPECT_TRUE(seam.errors().first().startsWith("A nyomtatás nem sikerült")) << seam.errors().first().toStdString();
    EXPECT_TRUE(fej("2019-00042", "POTL_FT").isNull());
    EXPECT_TRUE(fej("2019-00042", "LEZARVA").toString().isEmpty());
    // After the failure the list is not left in edit mode and the main window's parameter dataset
    // is closed again.
    EXPECT_FALSE(lista_->Table1->editing());
    EXPECT_FALSE(fomenu->tptabla->active());

    // A printer index beyond the list: the same.
    ReportDocument::setPrintTargetHook(nullptr);
    seam.clear();
    // Index 5 lies beyond the printer list; this too ends with one error and nothing counted.
    rendszeradatok.nyomtato_index = 5;
    guarded([this] { lista_->BitBtn3Click(); });
    ASSERT_EQ(seam.errors().size(), 1);
    EXPECT_TRUE(fej("2019-00042", "POTL_FT").isNull());
    EXPECT_TRUE(pdfek().isEmpty());
}

TEST_F(Nyomtatas, ACountThatFailsUnderAnotherProgramsLockLeavesTheListOnTheInvoicePrinted)
{
    szamla("2019-00041");
    szamla("2019-00042");
    lista();
    // The shared helper drives two prints while another program holds a lock on the count; both
    // PDFs are written.
    nyomtatas_teszt::szamlalas_masik_program_zarja_alatt(
        *lista_, seam, "2019-00041", "2019-00042", [this](const QString &k, const QString &o) { return fej(k, o); });
    EXPECT_EQ(pdfek().size(), 2);
}

TEST_F(Nyomtatas, PrintOnAFullDiskCountsNothingAndSaysWhy)
{
    szamla("2019-00042");
    lista();
    // The PDF printer's file: the disk fills up while it is written.
    DiskIo::setWriteFaultHook([](const QString &file, qint64) { return file.endsWith(".pdf") ? ENOSPC : 0; });
    guarded([this] { lista_->BitBtn3Click(); });
    DiskIo::setWriteFaultHook(nullptr);
    ASSERT_EQ(seam.errors().size(), 1);
    EXPECT_TRUE(seam.errors().first().startsWith("A nyomtatás nem sikerült.")) << seam.errors().first().toStdString();
    EXPECT_TRUE(seam.errors().first().contains("megtelt a lemez")) << seam.errors().first().toStdString();
    // The failure is reported as an error only, with no "file written" message.
    EXPECT_TRUE(seam.messages().isEmpty());
    EXPECT_TRUE(fej("2019-00042", "POTL_FT").isNull());
    EXPECT_TRUE(fej("2019-00042", "LEZARVA").toString().isEmpty());
    EXPECT_TRUE(pdfek().isEmpty());

    // Once there is room the first print is the original.
    seam.clear();
    // With room again, the first print that goes through is counted as 1 and closes the invoice.
    guarded([this] { lista_->BitBtn3Click(); });
    EXPECT_TRUE(seam.errors().isEmpty());
    EXPECT_DOUBLE_EQ(fej("2019-00042", "POTL_FT").toDouble(), 1);
    EXPECT_EQ(fej("2019-00042", "LEZARVA").toString(), "L");
    EXPECT_EQ(pdfek().size(), 1);
}

TEST_F(Nyomtatas, MissingTemplateOrObjectEndsTheCommandUncounted)
{
    szamla("2019-00042");
    lista();
    QFile sablon(path("szamla.lrf"));
    ASSERT_TRUE(sablon.open(QIODevice::ReadOnly));
    const QString eredeti = QString::fromUtf8(sablon.readAll());
    sablon.close();

    // A template without "memobank".
    QString hianyos = eredeti;
    // The object name and every other use of it are renamed, so the template lacks "memobank"
    // entirely.
    hianyos.replace("name=\"memobank\"", "name=\"bankszamla\"");
    hianyos.replace("memobank", "bankszamla");
    ASSERT_TRUE(sablon.open(QIODevice::WriteOnly | QIODevice::Truncate));
    sablon.write(hianyos.toUtf8());
    sablon.close();
    guarded([this] { lista_->BitBtn3Click(); });
    ASSERT_EQ(seam.errors().size(), 1);
    EXPECT_TRUE(seam.errors().first().contains("memobank"));
    // The parameter row is written before the missing object is found, so one row exists while
    // nothing is counted.
    EXPECT_EQ(parameterSorok(), 1);
    EXPECT_TRUE(fej("2019-00042", "POTL_FT").isNull());

    // With the template removed, the error names the template file and no PDF is written.
    ASSERT_TRUE(QFile::remove(path("szamla.lrf")));
    seam.clear();
    guarded([this] { lista_->BitBtn3Click(); });
    ASSERT_EQ(seam.errors().size(), 1);
    EXPECT_TRUE(seam.errors().first().contains("szamla.lrf"));
    EXPECT_TRUE(fej("2019-00042", "LEZARVA").toString().isEmpty());
    EXPECT_TRUE(pdfek().isEmpty());
}

TEST_F(Nyomtatas, ButtonsMenuAndKeysPrintAndPreview)
{
    szamla("2019-00042");
    lista();
    EXPECT_TRUE(lista_->BitBtn3->isEnabled());
    EXPECT_TRUE(lista_->BitBtn6->isEnabled());
    EXPECT_TRUE(lista_->MenuItem4->isEnabled());
    EXPECT_TRUE(lista_->MenuItem5->isEnabled());
    // The menu item previews, the button prints and counts 1, and the print menu item counts 2.
    lista_->MenuItem4->trigger();   // "Számla előlnézete"
    EXPECT_EQ(elonezetek().size(), 1);
    lista_->BitBtn3->click();       // "Számlázás"
    EXPECT_TRUE(seam.errors().isEmpty());
    EXPECT_DOUBLE_EQ(fej("2019-00042", "POTL_FT").toDouble(), 1);
    lista_->MenuItem5->trigger();   // "Számla nyomtatása"
    EXPECT_DOUBLE_EQ(fej("2019-00042", "POTL_FT").toDouble(), 2);
}

TEST_F(Nyomtatas, EmptyListPrintsNothing)
{
    // With no invoice in the list, neither printing nor preview shows anything or writes a
    // parameter row.
    lista()->BitBtn3Click();
    lista_->BitBtn6Click();
    EXPECT_TRUE(seam.shown.empty());
    EXPECT_EQ(parameterSorok(), 0);
    EXPECT_TRUE(elonezetek().isEmpty());
}

TEST_F(Nyomtatas, EveryPrintedTotalIsTheSumOfThePrintedFiguresWithCashRounding)
{
    // 5, 18 and 27 % lines whose values fall on half fillérs, a 0 % line,
    // cash rounding on; the totals as the editor makes them.
    const struct {
        const char *nev;
        double mennyiseg, ar;
        int afa;
    } sorok[] = {{"Könyv", 3, 0.335, 5},   {"Tej", 7, 359.95, 18},     {"Cső Ø6 ½ col", 2.5, 1999.99, 27},
                 {"Szerelés", 1.5, 4979.5, 27}, {"Tanácsadás", 1, 15000.01, 0}};
    // Osszesito sums values by rate; the header is filled from its totals, as the editor makes
    // them.
    szamla::Osszesito o;
    int cikk = 0;
    for (const auto &s : sorok) {
        o.hozzaad(s.afa, s.mennyiseg * s.ar);
        conn.exec("INSERT INTO mktet (KOD, CIKKSZAM, NEV, KESZLET, MEGYSEG, EGYSEGAR, AFA, DATUM) VALUES"
                  " ('2019-00061',?,?,?,'m²',?,?,'2019-03-15')",
                  {QString("%1").arg(++cikk, 5, 10, QChar('0')), QString::fromUtf8(s.nev), s.mennyiseg, s.ar, s.afa});
    }
    // The payable amount is the gross after cash rounding.
    const double fizetendo = rutinok::otrekerekites(o.brutto);
    conn.exec("INSERT INTO mszkifej (KOD, AVNEV1, FIZMOD, DATUM, SZAMLFT, AFA_ERTEK, MINDOSSZESEN, ALAP0, ALAP5,"
              " ALAP18, ALAP27) VALUES ('2019-00061', 'Vevő Kft.', 'Készpénz', '2019-03-15 00:00:00',?,?,?,?,?,?,?)",
              {o.netto, o.afa, fizetendo, o.alap0, o.alap5, o.alap18, o.alap27});
    lista()->BitBtn3Click();
    ASSERT_TRUE(seam.errors().isEmpty()) << seam.errors().join("|").toStdString();
    ASSERT_EQ(pdfek().size(), 1);
    const QString pdf = path("nyomtatas/" + pdfek().first());
    snapshot(pdf, "belfoldi_osszeadas");
    const QString t = pdftotext(pdf);
    ASSERT_FALSE(t.isEmpty());   // pdftotext failed, reported above
    using nyomtatas_teszt::osszeg;
    // Totals start at -1, so a missing total row or payable line fails the equality checks below.
    double sorNetto = 0, kNetto = 0, kAfa = 0, kBrutto = 0, oNetto = -1, oAfa = -1, oBrutto = -1, kerekites = 0,
           fizet = -1;
    for (const QString &sor : t.split('\n')) {
        const QStringList c = nyomtatas_teszt::oszlopok(sor);
        double m = 0, ar = 0, e = 0, n = 0, a = 0, b = 0;
        // A line row starts with a five-digit code and has at least seven columns: quantity fifth
        // from the end, price third from the end, value last.
        if (c.size() >= 7 && QRegularExpression("^\\d{5}$").match(c.first()).hasMatch()
            && osszeg(c.at(c.size() - 5), &m) && osszeg(c.at(c.size() - 3), &ar) && osszeg(c.last(), &e)) {
            // Each printed line value must equal quantity × price as Penz::sorertek rounds it.
            EXPECT_EQ(Penz::sorertek(m, ar), e) << sor.toStdString();
            sorNetto += e;
        } else if (c.size() >= 4 && (c.first() == "AM" || c.first().endsWith('%') || c.first() == "Összesen")
                   && osszeg(c.at(1), &n) && osszeg(c.at(2), &a) && osszeg(c.at(3), &b)) {
            // Each breakdown row and the total row must have gross = net + VAT to the fillér.
            EXPECT_EQ(Penz::filler(n + a), b) << sor.toStdString();
            if (c.first() == "Összesen") {
                oNetto = n, oAfa = a, oBrutto = b;
            } else {
                if (c.first() != "AM") {
                    // The rate is the row label without its '%'; the printed VAT must equal
                    // Penz::afa of the printed net at that rate, while the 0 % "AM" row is not
                    // recomputed.
                    EXPECT_EQ(Penz::afa(n, c.first().chopped(1).toDouble()), a) << sor.toStdString();
                }
                kNetto += n, kAfa += a, kBrutto += b;
            }
        }
        // The rounding and payable amounts are read from the column right after their label.
        const int k = c.indexOf("Kerekítés:");
        if (k >= 0) {
            ASSERT_TRUE(osszeg(c.value(k + 1), &kerekites)) << sor.toStdString();
        }
        const int f = c.indexOf("Fizetendő:");
        if (f >= 0) {
            ASSERT_TRUE(osszeg(c.value(f + 1), &fizet)) << sor.toStdString();
        }
    }
    // The printed lines and the rate rows must each add up to the printed totals.
    EXPECT_NEAR(sorNetto, oNetto, 0.001);
    EXPECT_NEAR(kNetto, oNetto, 0.001);
    EXPECT_NEAR(kAfa, oAfa, 0.001);
    EXPECT_NEAR(kBrutto, oBrutto, 0.001);
    // The printed payable amount is the printed gross plus the printed rounding, and equals the
    // header's cash-rounded value.
    EXPECT_EQ(Penz::filler(oBrutto + kerekites), fizet);
    EXPECT_EQ(oNetto, o.netto);
    EXPECT_EQ(oAfa, o.afa);
    EXPECT_EQ(fizet, fizetendo);
    EXPECT_TRUE(t.contains(QString("Cső Ø6 ½ col")));
    EXPECT_TRUE(t.contains(QString("m²")));
}
