// Printing foreign-currency invoices through "szamla_en.lrf": the VAT limit
// judged in forint, the title of the print, and the printed invoice itself
// in both languages, in the invoice's currency with the VAT in forint.
//
// With the environment variable SZAMLA_REPORT_SNAPSHOTS naming a folder the
// printed invoices are also copied there, to be looked at.

#include "fixture.h"
#include "nyomtatas_segito.h"

#include "errors.h"
#include "formats.h"
#include "penz.h"
#include "form.h"
#include "reportpreview.h"
#include "ueladasok_deviza.h"
#include "ufomenu.h"
#include "urendszeradatok.h"
#include "uszamla.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <cmath>
#include <memory>

namespace {
using nyomtatas_teszt::elonezetek;
using nyomtatas_teszt::pdftotext;
using nyomtatas_teszt::snapshot;
using nyomtatas_teszt::sorban;
using nyomtatas_teszt::szovegek;

using nyomtatas_teszt::Tetel;

// In EUR at 385.5: net 94.97, VAT 12.23, gross 107.20; the VAT is
// 4 714.66 forint.
const Tetel kTetelek[] = {
    {"00001", "Kenyér, fehér 1 kg", "10.71.11", 2, "db", 1.15, 27},
    {"00002", "Tej 2,8% 1 l", "10.51.11", 4, "l", 0.76, 5},
    {"00003", "Kifli, vajas", "10.71.12", 12, "db", 0.12, 18},
    {"00004", "Szakmai tanácsadás", "70.22.11", 1.5, "óra", 31.14, 0},
    {"00005", "Árvíztűrő tükörfúrógép", "28.24.11", 1, "db", 41.48, 27},
};

// Fixture for the foreign-currency print tests. SetUp leaves the English template, one system row,
// the foreign account in rendszeradatok, a logo file and a main menu in place before each test,
// and starts every test with an empty seam. TearDown releases the objects in reverse order before
// the database fixture goes.
class DevizaNyomtatas : public DbFixture {
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        // The template must be in place before any print or preview, because both go through it.
        copyAsset(QStringLiteral("templates/szamla_en.lrf"));
        // The row holds a forint account (BANK) and a foreign one (eubank). The print tests expect
        // the foreign one to be printed and the forint one only as the last fallback. PELDANYSZ 2
        // is what the printed "Készült 2 példányban." reflects, and kelllogo 1 is why one image is
        // expected on the first page.
        sql("INSERT INTO system (AKTEV, AKTHO, TULAJDONOS, TULAJDON1, ADOSZAM, euadoszam, IRSZAM, VAROS, CIM, BANK,"
            " eubank, iban_code, swiftkod, ALAIRAS, SZ_SZOVEG, K_SZOVEG, PELDANYSZ, leporello, kelllogo, kellsound,"
            " kellkeses, kellszoveg, BDENEV, BDEUTVONAL) VALUES ('2019', 'AM', 'Őrség Kertészet Kft.', '',"
            " '12345678-2-18', 'HU12345678', '9700', 'Szombathely', 'Fő utca 12.', '11773016-12345678-00000000',"
            " '11773016-87654321-00000000', 'HU42 1177 3016 8765 4321 0000 0000', 'OTPVHUHB', 'Nagy Éva',"
            " 'Köszönjük, hogy nálunk vásárolt!', 'Késedelmes fizetés esetén a Ptk. szerinti kamatot számítjuk fel.',"
            " 2, 1, 1, 0, 1, 1, '30', '15')");
        // szamla() copies this value into every header's BANK column, so it must be set before any
        // invoice is written.
        rendszeradatok.eubank = "11773016-87654321-00000000";
        nyomtatas_teszt::logo(path("logo.jpg"));
        // The main menu is created only after the system row exists and lives until TearDown.
        fomenu_ = std::make_unique<Tfomenu>();
        // Setup must raise no error; clearing afterwards means each test's seam checks see only
        // its own messages.
        ASSERT_TRUE(seam.errors().isEmpty()) << seam.errors().join("|").toStdString();
        seam.clear();
    }

    void TearDown() override
    {
        // Previews are closed first, then the list is released before the menu, the reverse of
        // their creation, and both are released before DbFixture::TearDown runs.
        elonezet_teszt::elonezetek_bezarasa();
        lista_.reset();
        fomenu_.reset();
        DbFixture::TearDown();
    }

    // The invoice with the lines above (`ismetles` times over) in `deviza`
    // at `arfolyam`; `elteres` sets header columns after the totals.
    void szamla(const QString &kod, const QString &deviza, double arfolyam,
                const QList<QPair<QString, QVariant>> &elteres = {}, int ismetles = 1)
    {
        // The totals as the editor leaves them.
        szamla::Osszesito o;
        // All lines are written in one transaction. Osszesito is fed each line's rate and net
        // (quantity × price), giving the totals for the header. For one pass over kTetelek the
        // nets are 2.30 + 3.04 + 1.44 + 46.71 + 41.48 = 94.97.
        conn.transaction([&] {
            for (int i = 0; i < ismetles; ++i)
                for (const Tetel &t : kTetelek) {
                    o.hozzaad(t.afa, t.mennyiseg * t.ar);
                    // AVKOD '00007' is the same buyer code the header below uses.
                    conn.exec("INSERT INTO mktet_deviza (KOD, CIKKSZAM, NEV, ITJ, KESZLET, MEGYSEG, EGYSEGAR, AFA,"
                              " AVKOD, DATUM) VALUES (?,?,?,?,?,?,?,?,'00007','2019.03.15')",
                              {kod, t.cikkszam, QString::fromUtf8(t.nev), t.itj, t.mennyiseg,
                               QString::fromUtf8(t.me), t.ar, t.afa});
                }
        });
        // kod_hosszu is the code plus "/DEV", which the print test looks for. The three dates
        // differ (issued 03-15, supplied 03-14, due 03-29), so the printed order shows which field
        // lands where.
        conn.exec("INSERT INTO mszkifej_deviza (KOD, kod_hosszu, AVKOD, AVNEV1, AVIRSZAM, AVVAROS, AVCIM, AVADOSZAM,"
                  " FIZMOD, DATUM, TELJ_DAT, FIZ_HAT, SZAMLFT, AFA_ERTEK, MINDOSSZESEN, ALAP0, ALAP5, ALAP18, ALAP27,"
                  " EGYEDIVEVO, MEGJEGYZES, DEVIZAKOD, ARFOLYAM, NYELV, BANK) VALUES (?,?,'00007',"
                  " 'Müller Gartenbau GmbH','80331','München','Sendlinger Straße 12.','DE123456789','Átutalás',"
                  " '2019-03-15 00:00:00','2019-03-14 00:00:00','2019-03-29 00:00:00',?,?,?,?,?,?,?,1,"
                  " 'Szállítás a telephelyre.',?,?,'Angol',?)",
                  {kod, kod + "/DEV", o.netto, o.afa, o.brutto, o.alap0, o.alap5, o.alap18, o.alap27, deviza,
                   arfolyam, rendszeradatok.eubank});
        // The overrides run after the insert, so they can replace any column, including the totals
        // and BANK. The column name is spliced into the SQL in quotes, while the value is bound.
        for (const auto &[oszlop, ertek] : elteres)
            conn.exec("UPDATE mszkifej_deviza SET \"" + oszlop + "\" = ? WHERE KOD = ?", {ertek, kod});
    }

    // Each call builds a new list and destroys the previous one. The cursor is left on Table1's
    // last row, so tests that need another invoice locate it afterwards.
    Teladasok_deviza *lista()
    {
        lista_ = std::make_unique<Teladasok_deviza>();
        lista_->Table1->last();
        return lista_.get();
    }
    // Reads one header column by name for the invoice `kod`. The name is quoted into the SQL the
    // same way as in szamla().
    QVariant fej(const QString &kod, const QString &oszlop)
    {
        return conn.scalar("SELECT \"" + oszlop + "\" FROM mszkifej_deviza WHERE KOD = ?", {kod});
    }
    // The print title is read from the ptabla row with the highest id, i.e. the last one written.
    QString sor5() { return conn.scalar("SELECT SOR5 FROM ptabla ORDER BY id DESC LIMIT 1").toString(); }
    // Tests compare this list before and after a print to tell whether exactly one PDF was added.
    QStringList pdfek() { return QDir(path("nyomtatas")).entryList({QStringLiteral("*.pdf")}); }

    std::unique_ptr<Tfomenu> fomenu_;
    std::unique_ptr<Teladasok_deviza> lista_;
};

}

TEST_F(DevizaNyomtatas, VatLimitIsJudgedInForint)
{
    // 400 EUR of VAT, dated 2019: 120 000 forint at 300 is refused, 400
    // forint at 1 prints; without a rate nothing can be judged.
    const struct {
        double arfolyam;
        bool nyomtat;
        const char *uzenet;
    } esetek[] = {{300, false, "Ez a számla nem nyomtatható és nem zárható le."},
                  {1, true, "A nyomtatás a következő fájlba készült:"},
                  {0, false, "számlának nincs érvényes árfolyama"}};
    // Gives the three cases the codes 2019-00001 to 2019-00003.
    int n = 0;
    for (const auto &e : esetek) {
        const QString kod = QString("2019-0000%1").arg(++n);
        conn.exec("INSERT INTO mszkifej_deviza (KOD, AVNEV1, FIZMOD, DATUM, DEVIZAKOD, ARFOLYAM, SZAMLFT, AFA_ERTEK,"
                  " MINDOSSZESEN, ALAP27) VALUES (?, 'Big Buyer Ltd.', 'Átutalás', '2019-05-02 00:00:00', 'EUR', ?,"
                  " 1481.48, 400, 1881.48, 1481.48)",
                  {kod, e.arfolyam});
        // The list is rebuilt after each insert so that it contains the new header.
        lista();
        seam.clear();
        // A preview must appear only for the printable case, and it must be named after the
        // invoice code. Previews are deleted so that the next case starts counting from zero.
        lista_->BitBtn6Click();
        EXPECT_EQ(elonezetek().size(), e.nyomtat ? 1 : 0) << e.arfolyam;
        for (ReportPreview *p : elonezetek()) {
            EXPECT_EQ(p->fileBaseName(), "szamla_invoice_" + kod);
            delete p;
        }
        seam.clear();
        // The count is taken before printing. Only a permitted print adds one PDF, sets LEZARVA to
        // "L" and POTL_FT to 1; a refused one leaves them empty and 0.
        const qsizetype nyomtatva = pdfek().size();
        lista_->BitBtn3Click();
        EXPECT_TRUE(seam.errors().isEmpty()) << seam.errors().join("|").toStdString();
        ASSERT_EQ(seam.messages().size(), 1);
        EXPECT_TRUE(seam.messages().first().contains(QString::fromUtf8(e.uzenet))) << e.arfolyam;
        EXPECT_EQ(pdfek().size(), nyomtatva + (e.nyomtat ? 1 : 0));
        EXPECT_EQ(fej(kod, "LEZARVA").toString(), e.nyomtat ? "L" : "");
        EXPECT_DOUBLE_EQ(fej(kod, "POTL_FT").toDouble(), e.nyomtat ? 1 : 0);
        // Checked in every case, so even a refused print writes the title row.
        EXPECT_EQ(sor5(), QString("Számla/Invoice"));
    }
}

TEST_F(DevizaNyomtatas, ACountThatFailsUnderAnotherProgramsLockLeavesTheListOnTheInvoicePrinted)
{
    szamla("2019-00041", "EUR", 385.5);
    szamla("2019-00042", "EUR", 385.5);
    lista();
    // The helper gets fej as a callback so it can read header columns of both invoices. Two PDFs
    // must exist afterwards.
    nyomtatas_teszt::szamlalas_masik_program_zarja_alatt(
        *lista_, seam, "2019-00041", "2019-00042", [this](const QString &k, const QString &o) { return fej(k, o); });
    EXPECT_EQ(pdfek().size(), 2);
}

TEST_F(DevizaNyomtatas, PrintedInvoiceReadsInBothLanguagesWithTheVatInForint)
{
    szamla("2019-00042", "EUR", 385.5);
    lista()->BitBtn3Click();
    ASSERT_TRUE(seam.errors().isEmpty()) << seam.errors().join("|").toStdString();
    ASSERT_EQ(pdfek().size(), 1);
    const QString pdf = path("nyomtatas/" + pdfek().first());
    // Copied only when SZAMLA_REPORT_SNAPSHOTS is set; the assertions below work on pdftotext
    // output alone.
    snapshot(pdf, "deviza_szamla");
    EXPECT_DOUBLE_EQ(fej("2019-00042", "POTL_FT").toDouble(), 1);
    EXPECT_EQ(fej("2019-00042", "LEZARVA").toString(), "L");

    const QString t = pdftotext(pdf);
    ASSERT_FALSE(t.isEmpty());   // pdftotext failed (scripts/deps.sh installs it)
    const QStringList egyben = {
        "Számla/Invoice", "Sorszám / No.: 2019-00042", "2019-00042/DEV", "Eredeti példány.",
        // issuer, with the foreign-currency account
        "ELADÓ / SELLER", "Őrség Kertészet Kft.", "9700 Szombathely", "Fő utca 12.", "Magyarország / Hungary",
        "12345678-2-18", "HU12345678", "11773016-87654321-00000000", "HU42 1177 3016 8765 4321 0000 0000",
        "OTPVHUHB",
        // buyer
        "VEVŐ / BUYER", "Müller Gartenbau GmbH", "80331 München", "Sendlinger Straße 12.", "DE123456789",
        // dates, payment, currency
        "Payment method", "Invoice date", "Date of supply", "Due date", "Currency", "Exchange rate",
        // texts
        "Megjegyzés / Note: Szállítás a telephelyre.", "Köszönjük, hogy nálunk vásárolt!",
        "Késedelmes fizetés esetén a Ptk. szerinti kamatot számítjuk fel.", "Készült 2 példányban.", "Nagy Éva",
        "kiállító / issued by", "V 4.1.0 (6) offline 64bit", "1/1. oldal / page"};
    for (const QString &r : egyben)
        EXPECT_TRUE(t.contains(r)) << r.toStdString();
    EXPECT_FALSE(t.contains("11773016-12345678-00000000"));   // not the forint account
    EXPECT_TRUE(sorban(t, {"Átutalás", "2019.03.15", "2019.03.14", "2019.03.29", "EUR", "385,50 Ft"}));
    // Lines in the currency.
    EXPECT_TRUE(sorban(t, {"Unit price (EUR)", "VAT", "Net amount (EUR)"}));
    // Each line value is quantity × unit price in EUR: 2 × 1.15 = 2.30, 1.5 × 31.14 = 46.71. The
    // 0% line prints "AM" instead of a percentage.
    EXPECT_TRUE(sorban(t, {"00001", "Kenyér, fehér 1 kg", "10.71.11", "2", "db", "1,15", "27%", "2,30"}));
    EXPECT_TRUE(sorban(t, {"00002", "Tej 2,8% 1 l", "10.51.11", "4", "l", "0,76", "5%", "3,04"}));
    EXPECT_TRUE(sorban(t, {"00003", "Kifli, vajas", "10.71.12", "12", "db", "0,12", "18%", "1,44"}));
    EXPECT_TRUE(sorban(t, {"00004", "Szakmai tanácsadás", "70.22.11", "1,5", "óra", "31,14", "AM", "46,71"}));
    EXPECT_TRUE(sorban(t, {"00005", "Árvíztűrő tükörfúrógép", "28.24.11", "1", "db", "41,48", "27%", "41,48"}));
    // VAT by rate in the currency and in forint, and their totals.
    EXPECT_TRUE(sorban(t, {"Nettó / Net (EUR)", "ÁFA / VAT (EUR)", "Bruttó / Gross (EUR)", "ÁFA forintban / VAT in HUF"}));
    EXPECT_TRUE(sorban(t, {"AM", "46,71", "0,00", "46,71", "0,00"}));
    // Each row's VAT in forint is its printed VAT at the rate, to the fillér
    // (57.825 goes to the even 57.82); the total is their sum.
    EXPECT_TRUE(sorban(t, {"5%", "3,04", "0,15", "3,19", "57,82"}));
    // 18%: 1.44 × 18% = 0.2592, printed 0.26; 0.26 × 385.5 = 100.23.
    EXPECT_TRUE(sorban(t, {"18%", "1,44", "0,26", "1,70", "100,23"}));
    // 27%: 2.30 + 41.48 = 43.78 net; 43.78 × 27% = 11.8206, printed 11.82; 11.82 × 385.5 = 4
    // 556.61.
    EXPECT_TRUE(sorban(t, {"27%", "43,78", "11,82", "55,60", "4 556,61"}));
    // 57.82 + 100.23 + 4 556.61 = 4 714.66, and 0.15 + 0.26 + 11.82 = 12.23.
    EXPECT_TRUE(sorban(t, {"Összesen / Total", "94,97", "12,23", "107,20", "4 714,66"}));
    EXPECT_TRUE(sorban(t, {"Árfolyam / Exchange rate:", "1 EUR = 385,50 Ft"}));
    EXPECT_TRUE(sorban(t, {"ÁFA forintban / VAT in HUF:", "4 714,66 Ft"}));
    // net 94.97 × 385.5 = 36 610.935 → 36 610.94, and the VAT above
    EXPECT_TRUE(sorban(t, {"Bruttó forintban / Gross in HUF:", "41 325,60 Ft"}));
    EXPECT_TRUE(sorban(t, {"Nettó összesen / Net total:", "94,97 EUR"}));
    EXPECT_TRUE(sorban(t, {"ÁFA összesen / VAT total:", "12,23 EUR"}));
    EXPECT_TRUE(sorban(t, {"Total due", "107,20 EUR"}));
    // No forint total in words, nothing of a storno.
    EXPECT_FALSE(t.contains("azaz"));
    EXPECT_FALSE(t.contains("stornója"));
}

TEST_F(DevizaNyomtatas, StornoAccountFallbackLogoAndLongInvoiceOverPages)
{
    // Fourteen copies of the five lines, with the storno reference set and BANK emptied so the
    // account has to come from elsewhere.
    szamla("2019-00011", "USD", 280.5, {{"STORNO", "2019-00010"}, {"BANK", ""}}, 14);   // 70 lines
    // A storno's quantities and amounts are negative.
    sql("UPDATE mktet_deviza SET KESZLET = -KESZLET");
    sql("UPDATE mszkifej_deviza SET SZAMLFT = -SZAMLFT, AFA_ERTEK = -AFA_ERTEK, MINDOSSZESEN = -MINDOSSZESEN,"
        " ALAP0 = -ALAP0, ALAP5 = -ALAP5, ALAP18 = -ALAP18, ALAP27 = -ALAP27");
    szamla("2019-00012", "EUR", 385.5);
    lista();
    // The list's cursor is moved from its last row onto the storno before printing.
    ASSERT_TRUE(lista_->Table1->locate("KOD", "2019-00011", {}));
    lista_->BitBtn3Click();
    ASSERT_TRUE(seam.errors().isEmpty()) << seam.errors().join("|").toStdString();
    ASSERT_EQ(pdfek().size(), 1);
    snapshot(path("nyomtatas/" + pdfek().first()), "deviza_storno_hosszu");
    ReportDocument doc = nyomtatas_teszt::elonezet(*lista_);
    // 70 lines fill three pages. Each page must repeat the column header and its own page count.
    // The preview title appears from the second page on, and the total appears only on the last
    // page. The 14 "Kifli, vajas" lines add up across pages.
    ASSERT_EQ(doc.pageCount(), 3);
    const QStringList t = szovegek(doc);
    EXPECT_TRUE(t.contains("Ez a 2019-00010 számla stornója / This invoice cancels invoice No. 2019-00010"));
    // Without an account of its own, the issuer's foreign-currency account.
    EXPECT_TRUE(t.contains("11773016-87654321-00000000"));
    EXPECT_TRUE(t.contains("1 USD = 280,50 Ft"));
    EXPECT_TRUE(t.contains("-48 035,62"));   // its VAT in forint: -(597.46 + 1 018.22 + 46 419.94)
    // Not 14 × 107.20 = 1 500.80: on the 14-fold nets the VAT matches rounding per rate, e.g. 27%:
    // 612.92 × 27% = 165.49. That gives 1 329.58 + 171.25 = 1 500.83.
    EXPECT_TRUE(t.contains("-1 500,83 USD"));
    int sorok = 0;
    for (int p = 0; p < 3; ++p) {
        const QStringList lap = doc.pageText(p);
        EXPECT_TRUE(lap.join("\n").contains("Description")) << p;
        EXPECT_TRUE(lap.contains(QStringLiteral("%1/3. oldal / page").arg(p + 1))) << p;
        EXPECT_EQ(lap.contains("Nyomtatási kép – 2019-00011"), p > 0) << p;
        EXPECT_EQ(lap.contains("Total due"), p == 2) << p;
        sorok += int(lap.filter("Kifli, vajas").size());
    }
    EXPECT_EQ(sorok, 14);
    // The banner, and the logo in the settings' millimetres.
    EXPECT_EQ(lista_->frReport1.object("labsor").text(), rendszeradatok.labsor);
    int logok = 0;
    // Only page 0 is searched: exactly one image, 30 × 15 in the report's units.
    for (const ReportOp &op : doc.ops(0))
        if (op.kind == ReportOp::Image) {
            ++logok;
            EXPECT_NEAR(op.rect.width(), 30, 0.01);
            EXPECT_NEAR(op.rect.height(), 15, 0.01);
        }
    EXPECT_EQ(logok, 1);

    // The logo switched off; no foreign account anywhere: the forint one.
    rendszeradatok.kelllogo = false;
    sql("UPDATE system SET eubank = ''");
    doc = nyomtatas_teszt::elonezet(*lista_);
    for (const ReportOp &op : doc.ops(0))
        EXPECT_NE(op.kind, ReportOp::Image);
    EXPECT_TRUE(szovegek(doc).contains("11773016-12345678-00000000"));
}

namespace {
// One invoice line for the arithmetic test, priced in forint.
struct Sor {
    const char *nev;
    double mennyiseg, eladar;   // the item's forint price, divided by the rate as the editor does
    int afa;
};

// Reads a printed foreign-currency invoice as a bookkeeper does: every line
// is quantity × unit price, every rate's gross its net and VAT, its VAT in
// forint its VAT at the rate, and every total the sum of the figures above.
struct Bontas {
    // Running sums of net, VAT, gross and VAT in forint, used for the line rows, the rate rows and
    // the printed total.
    double netto = 0, afa = 0, brutto = 0, afaFt = 0;
};
// Sorts each pdftotext line into an item row, a rate row or the total row, checks the arithmetic
// inside each, then checks the sums against the total. The printed total is returned for
// comparison with the header.
Bontas devizas_ellenorzese(const QString &t, double arfolyam)
{
    using nyomtatas_teszt::osszeg;
    using nyomtatas_teszt::oszlopok;
    Bontas sorok, kulcsok, osszesen;
    QMap<QString, double> sorokKulcsonkent;
    bool volt = false;
    for (const QString &sor : t.split('\n')) {
        const QStringList o = oszlopok(sor);
        double m = 0, ar = 0, ertek = 0, n = 0, a = 0, b = 0, ft = 0;
        // Item rows start with a five-digit code. Quantity, unit price, rate and value are taken
        // counting from the end, so a description with its own commas or spaces does not shift
        // them.
        if (o.size() >= 7 && QRegularExpression("^\\d{5}$").match(o.first()).hasMatch()
            && osszeg(o.at(o.size() - 5), &m) && osszeg(o.at(o.size() - 3), &ar) && osszeg(o.last(), &ertek)) {
            EXPECT_EQ(Penz::sorertek(m, ar), ertek) << sor.toStdString();
            // Line nets are summed under the printed rate text ("27%" or "AM"), which is the key
            // the matching rate row is checked against.
            sorokKulcsonkent[o.at(o.size() - 2)] += ertek;
            sorok.netto += ertek;
        } else if (o.size() == 5 && (o.first() == "AM" || o.first().endsWith('%')) && osszeg(o.at(1), &n)
                   && osszeg(o.at(2), &a) && osszeg(o.at(3), &b) && osszeg(o.at(4), &ft)) {
            EXPECT_EQ(Penz::filler(n + a), b) << sor.toStdString();
            // "AM" has no percentage, so its VAT is not recomputed. chopped(1) drops the "%"
            // before converting.
            if (o.first() != "AM") {
                EXPECT_EQ(Penz::afa(n, o.first().chopped(1).toDouble()), a) << sor.toStdString();
            }
            // The forint VAT comes from the printed, already rounded VAT: 0.15 at 385.5 gives
            // 57.82.
            EXPECT_EQ(Penz::forintra(a, arfolyam), ft) << sor.toStdString();
            EXPECT_NEAR(sorokKulcsonkent.value(o.first()), n, 0.001) << sor.toStdString();
            kulcsok.netto += n;
            kulcsok.afa += a;
            kulcsok.brutto += b;
            kulcsok.afaFt += ft;
        } else if (o.size() == 5 && o.first() == QString("Összesen / Total") && osszeg(o.at(1), &n)
                   && osszeg(o.at(2), &a) && osszeg(o.at(3), &b) && osszeg(o.at(4), &ft)) {
            osszesen = {n, a, b, ft};
            volt = true;
        }
    }
    // Without a total row every sum would compare against zeros, so a missing row must fail on its
    // own.
    EXPECT_TRUE(volt) << t.toStdString();
    EXPECT_NEAR(sorok.netto, osszesen.netto, 0.001);
    EXPECT_NEAR(kulcsok.netto, osszesen.netto, 0.001);
    EXPECT_NEAR(kulcsok.afa, osszesen.afa, 0.001);
    EXPECT_NEAR(kulcsok.brutto, osszesen.brutto, 0.001);
    EXPECT_NEAR(kulcsok.afaFt, osszesen.afaFt, 0.001);
    // The total gross must itself be net plus VAT, rounded to the fillér.
    EXPECT_EQ(Penz::filler(osszesen.netto + osszesen.afa), osszesen.brutto);
    return osszesen;
}
}

TEST_F(DevizaNyomtatas, EveryPrintedTotalIsTheSumOfThePrintedFiguresAndWhatTheEditorHolds)
{
    const QList<Sor> sorok = {{"Cső Ø6 ½ col, m²", 2, 2490, 27},  {"Szerelés", 1.5, 4979, 27},
                              {"Könyv", 3, 1990, 5},               {"Tej", 7, 359, 18},
                              {"Tanácsadás", 1, 15000, 0},         {"Szállítás", 1, 3333, 25}};
    // EUR and IDR, each as a normal invoice and as a storno. At 0.0026 forint per IDR a 2 490
    // forint price is about 957 692.31 IDR, which exercises large amounts.
    const struct {
        const char *kod, *deviza;
        double arfolyam;
        int elojel;   // -1: a storno
    } esetek[] = {{"2019-00051", "EUR", 390.5, 1}, {"2019-00052", "EUR", 390.5, -1}, {"2019-00053", "IDR", 0.0026, 1},
                  {"2019-00054", "IDR", 0.0026, -1}};
    for (const auto &e : esetek) {
        SCOPED_TRACE(e.kod);
        // The lines and totals as the editor makes them: the price divided
        // by the rate and kept to eight decimals, the totals by Osszesito.
        szamla::Osszesito o;
        int cikk = 0;
        for (const Sor &s : sorok) {
            double ar = 0;
            // Converting the price must succeed for every rate used here.
            ASSERT_TRUE(szamla::deviza_egysegar(s.eladar, e.arfolyam, &ar));
            // Eight decimals, as the editor keeps them: 2490 / 390.5 = 6.37644046... is stored as
            // 6.37644046.
            ar = std::round(ar * 1e8) / 1e8;
            // The sign applies to both the amount fed to Osszesito and the stored quantity.
            o.hozzaad(s.afa, e.elojel * s.mennyiseg * ar);
            conn.exec("INSERT INTO mktet_deviza (KOD, CIKKSZAM, NEV, KESZLET, MEGYSEG, EGYSEGAR, AFA, DATUM) VALUES"
                      " (?,?,?,?,'m²',?,?,'2019.03.15')",
                      {e.kod, QString("%1").arg(++cikk, 5, 10, QChar('0')), QString::fromUtf8(s.nev),
                       e.elojel * s.mennyiseg, ar, s.afa});
        }
        conn.exec("INSERT INTO mszkifej_deviza (KOD, AVNEV1, FIZMOD, DATUM, DEVIZAKOD, ARFOLYAM, SZAMLFT, AFA_ERTEK,"
                  " MINDOSSZESEN, ALAP0, ALAP5, ALAP18, ALAP27, STORNO) VALUES (?, 'Big Buyer Ltd.', 'Átutalás',"
                  " '2019-03-15 00:00:00', ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                  {e.kod, e.deviza, e.arfolyam, o.netto, o.afa, o.brutto, o.alap0, o.alap5, o.alap18, o.alap27,
                   e.elojel < 0 ? "2019-00050" : ""});
        lista();
        ASSERT_TRUE(lista_->Table1->locate("KOD", e.kod, {}));
        // PDFs from earlier cases stay in the folder, so the new file is found by removing the
        // earlier names.
        const QStringList elotte = pdfek();
        seam.clear();
        lista_->BitBtn3Click();
        ASSERT_TRUE(seam.errors().isEmpty()) << seam.errors().join("|").toStdString();
        QStringList uj = pdfek();
        for (const QString &f : elotte)
            uj.removeAll(f);
        ASSERT_EQ(uj.size(), 1);
        const QString pdf = path("nyomtatas/" + uj.first());
        snapshot(pdf, QString("deviza_osszeadas_") + e.kod);
        const QString t = pdftotext(pdf);
        ASSERT_FALSE(t.isEmpty());   // pdftotext failed, reported above
        const Bontas p = devizas_ellenorzese(t, e.arfolyam);
        // The paper says what the header holds and the editor shows.
        EXPECT_EQ(p.netto, fej(e.kod, "SZAMLFT").toDouble());
        EXPECT_EQ(p.afa, fej(e.kod, "AFA_ERTEK").toDouble());
        EXPECT_EQ(p.brutto, fej(e.kod, "MINDOSSZESEN").toDouble());
        // The forint figures are recomputed from the editor's per-rate nets. The printed VAT in
        // forint must equal them, and the gross must appear in the report's number format followed
        // by " Ft".
        const szamla::ForintErtekek ft =
            szamla::forint_ertekek(szamla::afa_bontas(o.alap0, o.alap5, o.alap18, o.alap27, o.netto, o.afa), e.arfolyam);
        EXPECT_EQ(p.afaFt, ft.afa);
        EXPECT_TRUE(t.contains(Formats::formatFloat("### ### ##0.00", ft.brutto) + " Ft")) << ft.brutto;
        // The unit and the item name carry non-ASCII characters that must come through to the PDF
        // text intact.
        EXPECT_TRUE(t.contains(QString("m²")));
        EXPECT_TRUE(t.contains(QString("Cső Ø6 ½ col, m²")));
    }
}
