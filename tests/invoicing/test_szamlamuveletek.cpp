// The invoice service without any window: new, copied and storno headers,
// the line transfer through the work file, the save transaction, payment,
// totals and the barcode fill, for both kinds of invoice.

#include "fixture.h"
#include "szamlafixture.h"

#include "dbftable.h"
#include "schema.h"
#include "szamlamuveletek.h"
#include "umunkafajl.h"
#include "urendszeradatok.h"

#include <QDir>
#include <QFile>
#include <array>
#include <memory>
#include <vector>

namespace {

// Fixture for the invoice service with no window: each test gets a database with two items, an
// empty line work file bound to the service, and a closed item dataset. A test then picks an
// invoice kind through fajta before calling the service.
class SzamlaMuveletekTest : public DbFixture {
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        // Item 00001 is the normal item that barcode and item lookups find. Item 00004 carries the
        // VAT text "2x", which the barcode test uses to get a HibasCikk result.
        sql("INSERT INTO cikktorzs (KOD, NEV, AFA, ELADAR, MEGYSEG, ITJSZTJ, VONALKOD) VALUES"
            " ('00001','Kenyér','27',100,'db','10.71','5990000000017'),"
            " ('00004','Hibás kulcs','2x',50,'db','','5990000000048')");
        // The work file must exist before it is handed to the service as its work table; every
        // work-row helper below reads or writes this munka member.
        munkafajl::letrehozas(path(munkafajl::fajlnev));
        SzamlaMuveletek::munkatabla_beallitasa(munka);
        // Declared but not opened here: the barcode test checks that the service leaves this
        // dataset closed, as it found it.
        cikktorzs = std::make_unique<Dataset>(&conn, QStringLiteral("cikktorzs"));
        Schema::declareAll(*cikktorzs, QStringLiteral("cikktorzs"));
    }

    // The service and the item dataset are released, and the work file closed, before the base
    // fixture's own teardown runs.
    void TearDown() override
    {
        cikktorzs.reset();
        m.reset();
        munka.close();
        DbFixture::TearDown();
    }

    // Replaces any earlier service, so a loop can call this again for the next case. Header and
    // line datasets are opened, so fej() and locate work at once.
    void fajta(const SzamlaFajta &f)
    {
        m = SzamlaMuveletek::keszites(f, &conn);
        m->fejek().open();
        m->tetelek().open();
    }

    // A stored domestic invoice with its lines (quantity, price, VAT).
    struct Sor {
        double mennyiseg, ar, afa;
    };
    // Stores a domestic header with one line row per Sor. The long number is the code plus "/BSZ",
    // and every line is item 00001 for customer 00002. Payment mode defaults to transfer; the
    // no-date test passes cash instead.
    void belfoldi(const QString &kod, const QList<Sor> &sorok, const QString &fizmod = "Átutalás")
    {
        conn.exec("INSERT INTO mszkifej (KOD, AVKOD, AVNEV1, FIZMOD, DATUM, TELJ_DAT, FIZ_HAT, kod_hosszu, EGYEDIVEVO)"
                  " VALUES (?,'00002','Béta Bt',?,'2019-03-01 00:00:00','2019-03-01 00:00:00',"
                  " '2019-03-09 00:00:00',?,1)",
                  {kod, fizmod, kod + "/BSZ"});
        for (const Sor &s : sorok)
            conn.exec("INSERT INTO mktet (KOD, CIKKSZAM, NEV, KESZLET, EGYSEGAR, AFA, AVKOD, DATUM, MEGYSEG)"
                      " VALUES (?,'00001','Kenyér',?,?,?,'00002','2019-03-01','db')",
                      {kod, s.mennyiseg, s.ar, s.afa});
    }
    // Foreign counterpart: USD at rate 350 on account XX-1. The lines are written with customer
    // 99999 and a dotted text date, so the copy test can show the header's customer winning over
    // the line's.
    void deviza(const QString &kod, const QList<Sor> &sorok)
    {
        conn.exec("INSERT INTO mszkifej_deviza (KOD, AVKOD, AVNEV1, FIZMOD, DATUM, TELJ_DAT, FIZ_HAT, kod_hosszu,"
                  " EGYEDIVEVO, DEVIZAKOD, ARFOLYAM, BANK, NYELV) VALUES (?,'00002','Béta Bt','Átutalás',"
                  " '2019-03-01 00:00:00','2019-03-01 00:00:00','2019-03-09 00:00:00',?,1,'USD',350,'XX-1','Angol')",
                  {kod, kod + "/DEV"});
        for (const Sor &s : sorok)
            conn.exec("INSERT INTO mktet_deviza (KOD, CIKKSZAM, NEV, KESZLET, EGYSEGAR, AFA, AVKOD, DATUM, MEGYSEG)"
                      " VALUES (?,'00001','Kenyér',?,?,?,'99999','2019.03.01','db')",
                      {kod, s.mennyiseg, s.ar, s.afa});
    }
    // Moves the header cursor to the invoice; most service calls act on the current header.
    void fejre_all(const QString &kod) { ASSERT_TRUE(m->fejek().locate("KOD", kod, {})); }

    // Stored lines of an invoice as "quantity×price@VAT" texts, in order.
    QStringList sorok(const QString &tabla, const QString &kod)
    {
        QStringList out;
        // Ordered by id, so the list follows insertion order and a replaced line shows in its
        // place.
        Statement st(conn, "SELECT KESZLET, EGYSEGAR, AFA FROM " + tabla + " WHERE KOD = ? ORDER BY id");
        st.bind(1, kod);
        while (st.step())
            out << QStringLiteral("%1×%2@%3").arg(st.real(0)).arg(st.real(1)).arg(st.real(2));
        return out;
    }
    // Work rows with a quantity, the same way.
    QStringList munkasorok()
    {
        QStringList out;
        // Padding rows have zero quantity and are skipped, so only rows a test filled or loaded
        // are listed.
        for (munka.first(); !munka.eof(); munka.next())
            if (munka.fieldByName("KESZLET").asFloat() != 0)
                out << QStringLiteral("%1×%2@%3")
                           .arg(munka.fieldByName("KESZLET").asFloat())
                           .arg(munka.fieldByName("EGYSEGAR").asFloat())
                           .arg(munka.fieldByName("AFA").asFloat());
        // Leaves the cursor on the first row, so the caller does not find the work file at eof.
        munka.first();
        return out;
    }
    // Writes quantity, price and VAT into the given work row through the shared fixture helper.
    void munkasor(int sorszam, double mennyiseg, double ar, double afa)
    {
        munkasor_kitoltese(munka, sorszam, mennyiseg, ar, afa);
    }
    // What the editor does before the list saves: totals, empty rows out.
    void kesz()
    {
        // Header totals come from the work rows while empty rows are still present. The zero rows
        // are removed only afterwards.
        m->osszegek_beirasa(m->osszesites(munka));
        SzamlaMuveletek::nullas_sorok_torlese(munka);
    }

    // The work file of line rows, shared by the service and every helper; a successful save closes
    // it.
    DbfTable munka;
    std::unique_ptr<SzamlaMuveletek> m;
    std::unique_ptr<Dataset> cikktorzs;
};

// Invoice 2019-00002 is the neighbour that must keep its own line when 2019-00001 is saved.
TEST_F(SzamlaMuveletekTest, LinesGoToTheWorkFileAndBackReplacingOnlyTheirOwn)
{
    belfoldi("2019-00001", {{2, 100, 27}, {1, 50, 5}});
    belfoldi("2019-00002", {{7, 10, 27}});
    fajta(belfoldi_szamlak());
    fejre_all("2019-00001");

    // The work file is always filled to kMunkasorokSzama rows, stored lines first.
    m->tetelek_betoltese(munka);
    EXPECT_EQ(munka.recordCount(), kMunkasorokSzama);
    EXPECT_EQ(munkasorok(), QStringList({"2×100@27", "1×50@5"}));
    // The last row is a padding row, past the two loaded lines.
    munka.setRecNo(kMunkasorokSzama);
    EXPECT_EQ(munka.fieldByName("KOD").asString(), "2019-00001");   // padding rows carry the number
    EXPECT_EQ(munka.fieldByName("AVKOD").asString(), "");

    // Row 2 becomes 3×50@5, so the net is 2×100 + 3×50 = 350, which the SZAMLFT check below
    // expects.
    munkasor(2, 3, 50, 5);
    m->fejek().edit();
    kesz();
    // The second argument marks a modification: the invoice's stored lines are replaced, not added
    // to.
    m->mentes(munka, true);

    EXPECT_EQ(sorok("mktet", "2019-00001"), QStringList({"2×100@27", "3×50@5"}));
    EXPECT_EQ(sorok("mktet", "2019-00002"), QStringList({"7×10@27"}));
    EXPECT_DOUBLE_EQ(conn.scalar("SELECT SZAMLFT FROM mszkifej WHERE KOD = '2019-00001'").toDouble(), 350);
    // A successful save closes the work file.
    EXPECT_FALSE(munka.active());
}

namespace {
// One totals case: the invoice lines and the header values expected after osszesites and
// osszegek_beirasa.
struct Osszeg {
    const char *nev;
    const char *fizmod;
    bool kerekites;
    std::vector<std::array<double, 3>> sorok;   // quantity, price, VAT
    // Expected SZAMLFT, AFA_ERTEK, MINDOSSZESEN, ALAP0 and ALAP27, in that order.
    double netto, afa, fizetendo, alap0, alap27;
};

// Lets gtest print the case name instead of the raw bytes of the struct.
void PrintTo(const Osszeg &o, std::ostream *os) { *os << o.nev; }

class Osszesites : public SzamlaMuveletekTest, public ::testing::WithParamInterface<Osszeg> {};
}

TEST_P(Osszesites, TotalsVatByRateAndCashRounding)
{
    const Osszeg &o = GetParam();
    // Switches the cash rounding on or off per case before the service is made.
    rendszeradatok.logika4 = o.kerekites;
    fajta(belfoldi_szamlak());
    // A new pending header with a fixed number, so every work row can be checked against it.
    m->uj_fej("2019-00001");
    m->fej("FIZMOD").setAsString(QString::fromUtf8(o.fizmod));
    // Loads an empty work file: a new header has no stored lines, so all rows are padding until
    // munkasor fills them.
    m->tetelek_betoltese(munka);
    for (size_t i = 0; i < o.sorok.size(); ++i)
        munkasor(int(i) + 1, o.sorok[i][0], o.sorok[i][1], o.sorok[i][2]);
    m->osszegek_beirasa(m->osszesites(munka));
    EXPECT_NEAR(m->fej("SZAMLFT").asFloat(), o.netto, 1e-9);
    EXPECT_NEAR(m->fej("AFA_ERTEK").asFloat(), o.afa, 1e-9);
    EXPECT_NEAR(m->fej("MINDOSSZESEN").asFloat(), o.fizetendo, 1e-9);
    EXPECT_NEAR(m->fej("ALAP0").asFloat(), o.alap0, 1e-9);
    EXPECT_NEAR(m->fej("ALAP27").asFloat(), o.alap27, 1e-9);
    // Every work row carries the invoice number.
    for (munka.first(); !munka.eof(); munka.next())
        ASSERT_EQ(munka.fieldByName("KOD").asString(), "2019-00001");
    // Discards the pending header, so nothing is stored.
    m->fejek().cancel();
}

// Worked examples. Cash, rounded: 104 net, 27 VAT, 131 gross becomes 130. Transfer keeps 131. 101
// at 27 % gives 128.27, which rounds to 130 only when rounding is on. Storno gives -258, which
// rounds to -260. At 25 %, VAT counts in the total (25 + 2.7) but the base is in neither ALAP0 nor
// ALAP27.
INSTANTIATE_TEST_SUITE_P(Szamlak, Osszesites, ::testing::Values(
    Osszeg{"cash_rounded", "Készpénz", true, {{1, 100, 27}, {1, 4, 0}}, 104, 27, 130, 4, 100},
    Osszeg{"cash_rounded_up", "Készpénz", true, {{1, 101, 27}}, 101, 27.27, 130, 0, 101},
    Osszeg{"transfer_unrounded", "Átutalás", true, {{1, 100, 27}, {1, 4, 0}}, 104, 27, 131, 4, 100},
    Osszeg{"rounding_off", "Készpénz", false, {{1, 101, 27}}, 101, 27.27, 128.27, 0, 101},
    // The VAT of a rate to the fillér: 8.9991 is 9.00.
    Osszeg{"vat_to_the_filler", "Átutalás", false, {{1, 33.33, 27}}, 33.33, 9.00, 42.33, 0, 33.33},
    // 3 × 0.335 is 1.005: the line counts 1.01; 1.01 × 5 % is 0.0505.
    Osszeg{"half_filler_line", "Átutalás", false, {{3, 0.335, 5}}, 1.01, 0.05, 1.06, 0, 0},
    Osszeg{"rate_25_in_totals_only", "Átutalás", false, {{1, 100, 25}, {1, 10, 27}}, 110, 27.7, 137.7, 0, 10},
    Osszeg{"storno_negative", "Készpénz", true, {{-2, 100, 27}, {-1, 4, 0}}, -204, -54, -260, -4, -200},
    Osszeg{"no_lines", "Készpénz", true, {}, 0, 0, 0, 0, 0},
    // At the top of the range every fillér counts: 1.001 × 9 999 999 904.97
    // is 10 009 999 904.874 97; 27 % of 400 000 000 000.98 is …0.2646.
    Osszeg{"top_of_range_line", "Átutalás", false, {{1.001, 9999999904.97, 27}}, 10009999904.87, 2702699974.31,
           12712699879.18, 0, 10009999904.87},
    Osszeg{"top_of_range_vat", "Átutalás", false, {{50, 8000000000, 27}, {1, 0.98, 27}}, 400000000000.98,
           108000000000.26, 508000000001.24, 0, 400000000000.98}));

// One invoice already exists, so the new one takes the next number, 2019-00002.
TEST_F(SzamlaMuveletekTest, NewCashInvoiceIsNumberedRoundedPaidAndSaved)
{
    belfoldi("2019-00001", {{1, 10, 27}});
    rendszeradatok.logika4 = true;   // cash invoices are rounded to 0 or 5
    fajta(belfoldi_szamlak());

    m->uj_szamla();
    EXPECT_EQ(m->fej("KOD").asString(), "2019-00002");
    EXPECT_EQ(m->fej("FIZMOD").asString(), "Készpénz");
    EXPECT_TRUE(m->fej("kod_hosszu").asString().startsWith("2019-00002/BSZ"));
    m->tetelek_betoltese(munka);
    // 1003 + 270.81 VAT is 1273.81. Rounded to 0 or 5, the nearest is 1275, which the check below
    // expects.
    munkasor(1, 1, 1003, 27);   // 1273.81 gross
    kesz();
    EXPECT_DOUBLE_EQ(m->fej("MINDOSSZESEN").asFloat(), 1275);
    // false: a new invoice. Its lines are inserted and the header is stored for the first time.
    m->mentes(munka, false);

    EXPECT_EQ(sorok("mktet", "2019-00002"), QStringList({"1×1003@27"}));
    // A cash invoice is stored as paid, with the date as dotted text.
    EXPECT_EQ(conn.scalar("SELECT STELJESITVE FROM mszkifej WHERE KOD = '2019-00002'").toString(), "2019.03.15");
    EXPECT_DOUBLE_EQ(conn.scalar("SELECT ALAP27 FROM mszkifej WHERE KOD = '2019-00002'").toDouble(), 1003);
}

// Each case makes a different single write fail by a trigger. The save must roll back everything,
// keep the pending header and work rows, and succeed on retry.
TEST_F(SzamlaMuveletekTest, AFailedSaveLeavesTheInvoiceAsItWasAndASecondTrySavesIt)
{
    struct Eset {
        const char *nev;
        const char *trigger;
        bool uj;
    } esetek[] = {
        {"lines_of_a_modified", "CREATE TRIGGER t BEFORE INSERT ON mktet BEGIN SELECT RAISE(ABORT, 'tele'); END", false},
        {"header_of_a_modified", "CREATE TRIGGER t BEFORE UPDATE ON mszkifej BEGIN SELECT RAISE(ABORT, 'tele'); END",
         false},
        {"lines_of_a_new", "CREATE TRIGGER t BEFORE INSERT ON mktet BEGIN SELECT RAISE(ABORT, 'tele'); END", true},
        {"header_of_a_new", "CREATE TRIGGER t BEFORE INSERT ON mszkifej BEGIN SELECT RAISE(ABORT, 'tele'); END", true},
    };
    // Each case starts from one stored invoice and no trigger, so the cases do not see each
    // other's rows.
    for (const Eset &e : esetek) {
        SCOPED_TRACE(e.nev);
        sql("DELETE FROM mszkifej");
        sql("DELETE FROM mktet");
        sql("DROP TRIGGER IF EXISTS t");
        belfoldi("2019-00001", {{2, 100, 27}});
        fajta(belfoldi_szamlak());
        fejre_all("2019-00001");
        // A new invoice is started while 2019-00001 is current. Otherwise the stored one is edited
        // in place.
        if (e.uj)
            m->uj_szamla();
        else
            m->fejek().edit();
        const QString kod = m->fej("KOD").asString();
        m->fej("FIZMOD").setAsString("Utánvét");
        m->fej("RENDMOD").setAsString("R-1");
        m->tetelek_betoltese(munka);
        munkasor(1, 9, 100, 27);
        munkasor(2, 1, 5, 5);
        kesz();
        // The trigger is created only after the totals, so only the save's own writes hit it.
        sql(e.trigger);
        // !e.uj passes the modification flag, so a modified invoice replaces its lines.
        const MentesEredmenye r = m->mentes(munka, !e.uj);
        EXPECT_EQ(r.kimenet, MentesEredmenye::Sikertelen);
        EXPECT_FALSE(r.uzenet.isEmpty());
        // Nothing stored, nothing typed lost: the header is pending as it was.
        EXPECT_EQ(sorok("mktet", "2019-00001"), QStringList({"2×100@27"}));
        EXPECT_EQ(conn.scalar("SELECT FIZMOD FROM mszkifej WHERE KOD = '2019-00001'").toString(), "Átutalás");
        EXPECT_EQ(conn.scalar("SELECT count(*) FROM mszkifej").toInt(), 1);
        // After the failure the header is still in Insert or Edit, so the second mentes can run
        // without reopening.
        EXPECT_EQ(m->fejek().state(), e.uj ? DatasetBase::Insert : DatasetBase::Edit);
        EXPECT_EQ(m->fej("FIZMOD").asString(), "Utánvét");
        EXPECT_EQ(m->fej("RENDMOD").asString(), "R-1");
        EXPECT_EQ(m->fej("KOD").asString(), kod);
        EXPECT_EQ(m->fejek().recordCount(), 1);
        EXPECT_TRUE(munka.active());
        EXPECT_EQ(munkasorok(), QStringList({"9×100@27", "1×5@5"}));
        // The service does not ask for the editor to be reopened after this failure.
        EXPECT_FALSE(m->ujranyitando());

        // The cause gone, the same save again: stored once.
        sql("DROP TRIGGER t");
        // Same call, same arguments: the retry must store the invoice exactly once under the same
        // number.
        const MentesEredmenye r2 = m->mentes(munka, !e.uj);
        EXPECT_TRUE(r2.mentve());
        EXPECT_EQ(r2.szam, kod);
        EXPECT_EQ(sorok("mktet", kod), QStringList({"9×100@27", "1×5@5"}));
        // For a new invoice the seed plus the new one make 2. A modified one stays a single
        // header.
        EXPECT_EQ(conn.scalar("SELECT count(*) FROM mszkifej").toInt(), e.uj ? 2 : 1);
        EXPECT_EQ(conn.scalar("SELECT count(*) FROM mszkifej WHERE KOD = ?", {kod}).toInt(), 1);
        EXPECT_EQ(conn.scalar("SELECT RENDMOD FROM mszkifej WHERE KOD = ?", {kod}).toString(), "R-1");
        EXPECT_EQ(m->tetelek().recordCount(), 2);
        m.reset();
        munka.close();
    }
}

// kesz is not called before the first save: the limit check belongs to mentes itself.
TEST_F(SzamlaMuveletekTest, LineLimitsAreCheckedByTheSaveNamingTheRow)
{
    fajta(belfoldi_szamlak());
    m->uj_szamla();
    m->tetelek_betoltese(munka);
    munkasor(1, 2, 100, 27);
    // Row 3 with a quantity of 12,345,678 is over the line limit; row 2 stays empty.
    munkasor(3, 12345678, 10, 27);
    const MentesEredmenye r = m->mentes(munka, false);
    EXPECT_EQ(r.kimenet, MentesEredmenye::HibasSor);
    EXPECT_EQ(r.sor, 3);
    EXPECT_TRUE(r.uzenet.startsWith("a(z) 3. sorban a mennyiség túl nagy")) << r.uzenet.toStdString();
    // The work cursor is left on the faulty row, so an editor can show it.
    EXPECT_EQ(munka.recNo(), 3);
    EXPECT_EQ(m->fejek().state(), DatasetBase::Insert);
    EXPECT_EQ(conn.scalar("SELECT count(*) FROM mszkifej").toInt(), 0);
    // With row 3 corrected, the same pending header saves, skipping the empty row 2.
    munkasor(3, 3, 10, 27);
    kesz();
    EXPECT_TRUE(m->mentes(munka, false).mentve());
    EXPECT_EQ(sorok("mktet", "2019-00001"), QStringList({"2×100@27", "3×10@27"}));
}

TEST_F(SzamlaMuveletekTest, AnInvoiceWithoutAnIssueDateIsRefusedByTheSaveWhateverClosedTheEditor)
{
    // The editor's "Kész" refuses no date itself; its close box, and
    // anything else that finishes an invoice, reach the save all the same.
    const QVariant nincs[] = {QVariant(), QDateTime(QDate(1899, 12, 30), QTime(0, 0)),
                              QDateTime(QDate(1999, 12, 31), QTime(0, 0))};
    // One stored header with one line in each table, so a modification case has something to edit.
    belfoldi("2019-00001", {{1, 10, 27}}, "Készpénz");
    deviza("2019-00001", {{1, 10, 27}});
    // Twelve cases: domestic and foreign, new and modified, times the three dates the test treats
    // as no issue date.
    for (const bool dev : {false, true}) {
        for (const bool modositas : {false, true}) {
            for (const QVariant &datum : nincs) {
                SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(dev).arg(modositas).arg(datum.toString()).toStdString());
                fajta(dev ? deviza_szamlak() : belfoldi_szamlak());
                const QString fej = dev ? "mszkifej_deviza" : "mszkifej";
                const QString tetel = dev ? "mktet_deviza" : "mktet";
                // A new invoice gets 2019-00002, since 2019-00001 exists in both tables.
                const QString kod = modositas ? "2019-00001" : "2019-00002";
                if (modositas) {
                    fejre_all(kod);
                    m->fejek().edit();
                } else {
                    m->uj_szamla();
                }
                m->tetelek_betoltese(munka);
                // Row 1 of a modification holds the stored line, so the new line goes to row 2.
                munkasor(modositas ? 2 : 1, 3, 4, 5);
                m->fej("FIZMOD").setAsString("Készpénz");
                m->fej("DATUM").setValue(datum);
                kesz();
                // The date check happens in the save, whatever the editor did.
                const MentesEredmenye r = m->mentes(munka, modositas);
                EXPECT_EQ(r.kimenet, MentesEredmenye::NincsKelte);
                EXPECT_EQ(r.uzenet, kNincsKelte);
                EXPECT_TRUE(m->fejek().editing());
                EXPECT_EQ(conn.scalar("SELECT count(*) FROM " + fej).toInt(), 1);
                EXPECT_EQ(sorok(tetel, "2019-00001"), QStringList{"1×10@27"});
                EXPECT_EQ(munkasorok().size(), modositas ? 2 : 1);
                // With the date typed it goes through, paid on that day.
                m->fej("DATUM").setAsDateTime(QDateTime(QDate(2019, 3, 20), QTime(0, 0)));
                EXPECT_TRUE(m->mentes(munka, modositas).mentve());
                EXPECT_TRUE(conn.scalar("SELECT TELJESITVE FROM " + fej + " WHERE KOD = ?", {kod})
                                .toString()
                                .startsWith("2019-03-20"));
                // Back as it was for the next case.
                conn.exec("DELETE FROM " + fej + " WHERE KOD = '2019-00002'");
                // Removes the new invoice and the 3×4@5 line added to 2019-00001, so the next case
                // finds one header and one line again.
                conn.exec("DELETE FROM " + tetel + " WHERE KOD = '2019-00002'");
                conn.exec("DELETE FROM " + tetel + " WHERE KOD = '2019-00001' AND KESZLET = 3");
                m.reset();
                munka.close();
            }
        }
    }
}

TEST_F(SzamlaMuveletekTest, ANumberTakenMeanwhileMovesOnToTheNextFreeOne)
{
    belfoldi("2019-00001", {{1, 10, 27}});
    fajta(belfoldi_szamlak());
    m->uj_szamla();
    ASSERT_EQ(m->fej("KOD").asString(), "2019-00002");
    m->tetelek_betoltese(munka);
    munkasor(1, 4, 25, 27);
    kesz();
    // Another copy of the program stores 2019-00002 and 2019-00003 with
    // lines of their own meanwhile.
    Connection masik;
    // A second connection to the same database file stands in for another copy of the program.
    masik.Database = path(databaseFile);
    masik.connect();
    for (const char *kod : {"2019-00002", "2019-00003"}) {
        masik.exec("INSERT INTO mszkifej (KOD, kod_hosszu) VALUES (?, ?)", {kod, QString(kod) + "/BSZ"});
        masik.exec("INSERT INTO mktet (KOD, NEV, KESZLET, EGYSEGAR, AFA) VALUES (?, 'Másik', 1, 1, 27)", {kod});
    }
    // The pending header still holds 2019-00002. The save must notice that 2019-00002 and
    // 2019-00003 are taken and move on.
    const MentesEredmenye r = m->mentes(munka, false);
    ASSERT_TRUE(r.mentve());
    EXPECT_TRUE(r.atszamozva());
    EXPECT_EQ(r.eredetiSzam, "2019-00002");
    // The first free number after the two taken ones. The long number is formed anew for it, as
    // the next checks show.
    EXPECT_EQ(r.szam, "2019-00004");
    EXPECT_EQ(m->fej("KOD").asString(), "2019-00004");
    EXPECT_EQ(conn.scalar("SELECT kod_hosszu FROM mszkifej WHERE KOD = '2019-00004'").toString(), "2019-00004/BSZ");
    EXPECT_EQ(sorok("mktet", "2019-00004"), QStringList({"4×25@27"}));
    // The other copy's invoices are untouched.
    EXPECT_EQ(sorok("mktet", "2019-00002"), QStringList({"1×1@27"}));
    EXPECT_EQ(conn.scalar("SELECT count(*) FROM mszkifej WHERE KOD = '2019-00002'").toInt(), 1);
}

TEST_F(SzamlaMuveletekTest, ACustomerRowGoesOntoThePendingHeader)
{
    sql("INSERT INTO ugyfelek (KOD, NEV1, NEV2, IRSZAM, VAROS, CIM, ADOSZAM, r_irszam, r_varos, r_cimnev, r_hazszam)"
        " VALUES ('00007', 'Hét Kft', 'Raktár', '7100', 'Szekszárd', 'Fő tér 7', '77777777-2-17', '7100', 'Szekszárd',"
        " 'Fő', '7')");
    // A customer dataset positioned on its only row, 00007, is the pick the service takes over.
    Dataset vevo(&conn, QStringLiteral("ugyfelek"));
    Schema::declareAll(vevo, QStringLiteral("ugyfelek"));
    vevo.open();
    fajta(belfoldi_szamlak());
    m->uj_szamla();
    // A pick takes the names and the address; "Kész" the tax authority's address too.
    m->vevo_atvetele(vevo, false);
    EXPECT_EQ(m->fej("AVKOD").asString(), "00007");
    EXPECT_EQ(m->fej("AVNEV2").asString(), "Raktár");
    EXPECT_EQ(m->fej("AVADOSZAM").asString(), "77777777-2-17");
    EXPECT_EQ(m->fej("r_varos").asString(), "");
    // With true, the r_ address fields are copied too.
    m->vevo_atvetele(vevo, true);
    EXPECT_EQ(m->fej("r_varos").asString(), "Szekszárd");
    EXPECT_EQ(m->fej("r_hazszam").asString(), "7");
    m->fejek().cancel();
}

TEST_F(SzamlaMuveletekTest, StornoNegatesTheLinesAndKeepsTheCustomer)
{
    // The second line is already negative, to show that storno negates each sign.
    belfoldi("2019-00001", {{2, 100, 27}, {-1, 40, 5}});
    sql("UPDATE mszkifej SET LEZARVA = 'L' WHERE KOD = '2019-00001'");   // a closed invoice's storno is open
    fajta(belfoldi_szamlak());
    fejre_all("2019-00001");

    // true makes a storno: a new number, STORNO naming the source, and every quantity negated in
    // the work file.
    m->masolat(munka, true);
    EXPECT_EQ(munkasorok(), QStringList({"-2×100@27", "1×40@5"}));
    EXPECT_EQ(m->fej("KOD").asString(), "2019-00002");
    EXPECT_EQ(m->fej("STORNO").asString(), "2019-00001");
    EXPECT_EQ(m->fej("AVKOD").asString(), "00002");
    EXPECT_EQ(m->fej("FIZMOD").asString(), "Átutalás");
    kesz();
    m->mentes(munka, false);
    EXPECT_EQ(sorok("mktet", "2019-00002"), QStringList({"-2×100@27", "1×40@5"}));
    // -2×100 + 1×40 = -160 net. VAT is -54 + 2 = -52.
    EXPECT_DOUBLE_EQ(conn.scalar("SELECT SZAMLFT FROM mszkifej WHERE KOD = '2019-00002'").toDouble(), -160);
    EXPECT_DOUBLE_EQ(conn.scalar("SELECT AFA_ERTEK FROM mszkifej WHERE KOD = '2019-00002'").toDouble(), -52);
    EXPECT_EQ(conn.scalar("SELECT kod_hosszu FROM mszkifej WHERE KOD = '2019-00002'").toString(), "2019-00002/BSZ");
    EXPECT_EQ(conn.scalar("SELECT COALESCE(LEZARVA, '') FROM mszkifej WHERE KOD = '2019-00002'").toString(), "");
    // The cancelled invoice is not changed.
    EXPECT_EQ(sorok("mktet", "2019-00001"), QStringList({"2×100@27", "-1×40@5"}));
    EXPECT_EQ(conn.scalar("SELECT COALESCE(STORNO, '') FROM mszkifej WHERE KOD = '2019-00001'").toString(), "");

    // A copy keeps the quantities and names no cancelled invoice.
    fejre_all("2019-00001");
    // A plain copy of the same source keeps the quantities as stored and leaves STORNO empty.
    m->masolat(munka, false);
    EXPECT_EQ(munkasorok(), QStringList({"2×100@27", "-1×40@5"}));
    EXPECT_EQ(m->fej("STORNO").asString(), "");
    m->fejek().cancel();
}

TEST_F(SzamlaMuveletekTest, ForeignInvoiceKeepsRateAndCurrencyStoresTextDatesAndIsNeverRounded)
{
    deviza("2019-00001", {{2, 10, 27}});
    rendszeradatok.logika4 = true;
    fajta(deviza_szamlak());
    fejre_all("2019-00001");

    // A storno of the foreign invoice. Rate, currency and bank come along from the source header.
    m->masolat(munka, true);
    munka.first();
    EXPECT_EQ(munka.fieldByName("AVKOD").asString(), "00002");   // the header's customer, not the line's
    EXPECT_EQ(m->fej("DEVIZAKOD").asString(), "USD");
    EXPECT_DOUBLE_EQ(m->fej("ARFOLYAM").asFloat(), 350);
    EXPECT_EQ(m->fej("BANK").asString(), "XX-1");
    m->fej("FIZMOD").setAsString("Készpénz");
    munkasor(2, 1, 0.33, 27);
    kesz();
    // -19.67 net at 27 %: VAT -5.3109 to the cent, never cash-rounded.
    EXPECT_DOUBLE_EQ(m->fej("MINDOSSZESEN").asFloat(), -24.98);
    // A new invoice: the storno header and its work rows are inserted.
    m->mentes(munka, false);

    // Foreign lines store a dotted text date and a VAT text such as "27%".
    Statement st(conn, "SELECT DATUM, cafa FROM mktet_deviza WHERE KOD = '2019-00002' ORDER BY id");
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.text(0), "2019.03.15");
    EXPECT_EQ(st.text(1), "27%");

    // A new foreign invoice starts in euro at 1, on the foreign account.
    m->uj_szamla();
    // A new foreign invoice's defaults, not taken from the previous header.
    EXPECT_EQ(m->fej("DEVIZAKOD").asString(), "EUR");
    EXPECT_DOUBLE_EQ(m->fej("ARFOLYAM").asFloat(), 1);
    EXPECT_EQ(m->fej("BANK").asString(), rendszeradatok.eubank);
    m->fejek().cancel();
}

TEST_F(SzamlaMuveletekTest, AForeignInvoiceIsJudgedInForintAgainstWhatAnInvoiceCanCarry)
{
    // 25 000 000 000 EUR of lines at 0 % is 10^13 forint at 400: refused,
    // nothing written; at 399.99 it is below and saved.
    fajta(deviza_szamlak());
    // 400 is refused and the header is cancelled; 399.99 reuses the same service for a fresh
    // invoice that saves.
    for (const double arfolyam : {400.0, 399.99}) {
        m->uj_szamla();
        m->fej("ARFOLYAM").setAsFloat(arfolyam);
        m->tetelek_betoltese(munka);
        // 1000 × 12,500,000 is 12.5 billion EUR per row. The check adds absolute values, so the
        // two rows count 25 billion.
        munkasor(1, 1000, 12500000, 0);
        munkasor(2, -1000, 12500000, 0);   // signs do not cancel out
        kesz();
        const MentesEredmenye e = m->mentes(munka, false);
        if (arfolyam == 400) {
            EXPECT_EQ(e.kimenet, MentesEredmenye::HibasOsszeg);
            EXPECT_TRUE(e.uzenet.contains("forintra átszámítva")) << e.uzenet.toStdString();
            EXPECT_EQ(scalar("SELECT count(*) FROM mszkifej_deviza").toInt(), 0);
            m->fejek().cancel();
        } else {
            EXPECT_TRUE(e.mentve()) << e.uzenet.toStdString();
            EXPECT_EQ(scalar("SELECT count(*) FROM mszkifej_deviza").toInt(), 1);
        }
    }
}

// Row 1 is filled by hand, so the barcode must land in row 2.
TEST_F(SzamlaMuveletekTest, BarcodeFillsTheFirstEmptyRow)
{
    EXPECT_EQ(SzamlaMuveletek::vonalkod_javitasa("599ööööööö017"), "5990000000017");
    fajta(belfoldi_szamlak());
    m->uj_szamla();
    m->tetelek_betoltese(munka);
    munkasor(1, 2, 10, 5);

    // The item's price 100, VAT 27 and a quantity of 1 go into the first empty row. The cursor is
    // left on it.
    EXPECT_EQ(m->vonalkod_felvetele(munka, *cikktorzs, "5990000000017"), SzamlaMuveletek::Vonalkod::Felveve);
    EXPECT_EQ(munka.recNo(), 2);
    EXPECT_EQ(munka.fieldByName("CIKKSZAM").asString(), "00001");
    EXPECT_EQ(munka.fieldByName("KOD").asString(), m->fej("KOD").asString());
    EXPECT_EQ(munkasorok(), QStringList({"2×10@5", "1×100@27"}));
    EXPECT_FALSE(cikktorzs->active());   // closed again as it was found

    // The service says what happened; it shows nothing.
    EXPECT_EQ(m->vonalkod_felvetele(munka, *cikktorzs, "123"), SzamlaMuveletek::Vonalkod::Ismeretlen);
    QString hiba;
    // hiba receives the reason, with the item code and the bad VAT text quoted.
    EXPECT_EQ(m->vonalkod_felvetele(munka, *cikktorzs, "5990000000048", &hiba), SzamlaMuveletek::Vonalkod::HibasCikk);
    EXPECT_TRUE(hiba.contains("„00004”") && hiba.contains("„2x”")) << hiba.toStdString();
    // The service shows nothing itself; the messages are the caller's to show.
    EXPECT_TRUE(seam.shown.empty());
    EXPECT_EQ(munkasorok(), QStringList({"2×10@5", "1×100@27"}));

    // With the empty rows deleted no row is left to fill, so the scan finds none.
    SzamlaMuveletek::nullas_sorok_torlese(munka);
    EXPECT_EQ(m->vonalkod_felvetele(munka, *cikktorzs, "5990000000017"), SzamlaMuveletek::Vonalkod::NincsUresSor);
    m->fejek().cancel();
}

// The item's selling price of 100 at a rate of 400 gives a unit price of 100 / 400 = 0.25.
TEST_F(SzamlaMuveletekTest, ForeignItemPriceIsDividedByTheRate)
{
    fajta(deviza_szamlak());
    m->uj_szamla();
    // The rate is read from the pending header when the row is filled.
    m->fej("ARFOLYAM").setAsFloat(400);
    m->tetelek_betoltese(munka);
    cikktorzs->open();
    ASSERT_TRUE(cikktorzs->locate("KOD", "00001", {}));
    ASSERT_TRUE(m->sor_kitoltese(munka, *cikktorzs));
    EXPECT_DOUBLE_EQ(munka.fieldByName("EGYSEGAR").asFloat(), 0.25);

    // Without a rate (0 or none) the row keeps its price; the rest is filled.
    for (const bool nincs : {false, true}) {
        // Both a rate of 0 and no rate at all must leave the price typed into the row.
        if (nincs)
            m->fej("ARFOLYAM").clear();
        else
            m->fej("ARFOLYAM").setAsFloat(0);
        munkasor(2, 2, 7, 5);
        ASSERT_TRUE(m->sor_kitoltese(munka, *cikktorzs));
        EXPECT_EQ(munka.fieldByName("CIKKSZAM").asString(), "00001");
        // The quantity of 2 from munkasor is reset to 1 by the fill; only the price is kept.
        EXPECT_DOUBLE_EQ(munka.fieldByName("KESZLET").asFloat(), 1);
        EXPECT_DOUBLE_EQ(munka.fieldByName("EGYSEGAR").asFloat(), 7) << nincs;
    }
    m->fejek().cancel();
}

// Payment writes to the stored header at once, without a save.
TEST_F(SzamlaMuveletekTest, PaymentDateOrUnpaid)
{
    belfoldi("2019-00001", {{1, 10, 27}});
    fajta(belfoldi_szamlak());
    fejre_all("2019-00001");
    // A date stores the dotted text and the flag "F".
    m->fizetes(QDate(2019, 4, 2));
    EXPECT_EQ(conn.scalar("SELECT STELJESITVE FROM mszkifej").toString(), "2019.04.02");
    EXPECT_EQ(conn.scalar("SELECT CTELJESITVE FROM mszkifej").toString(), "F");
    // An invalid QDate clears both fields to empty text.
    m->fizetes(QDate());
    EXPECT_EQ(conn.scalar("SELECT STELJESITVE FROM mszkifej").toString(), "");
    EXPECT_EQ(conn.scalar("SELECT CTELJESITVE FROM mszkifej").toString(), "");
}

namespace {
// Every column of every row of the tables, with its stored type: a NULL, an
// empty text and a date's form all show.
QString tarolt_sorok(Connection &c, const QStringList &tablak)
{
    // One "[table]" heading per row, then name=type value lines, so two runs compare as plain
    // text.
    QString ki;
    for (const QString &tabla : tablak) {
        QStringList oszlopok;
        {
            // Column names in declaration order; this statement is scoped so it is gone before the
            // row query runs.
            Statement st(c, QStringLiteral("SELECT name FROM pragma_table_info(?) ORDER BY cid"));
            st.bind(1, tabla);
            while (st.step())
                oszlopok << st.text(0);
        }
        QStringList kifejezesek;
        for (const QString &o : oszlopok)
            kifejezesek << QStringLiteral("typeof(\"%1\") || ' ' || quote(\"%1\")").arg(o);
        // typeof and quote make NULL, empty text, numbers and text dates look different. rowid
        // order keeps the output stable.
        Statement st(c, QStringLiteral("SELECT %1 FROM \"%2\" ORDER BY rowid").arg(kifejezesek.join(", "), tabla));
        while (st.step()) {
            ki += QStringLiteral("[%1]\n").arg(tabla);
            for (int i = 0; i < oszlopok.size(); ++i)
                ki += oszlopok[i] + QLatin1Char('=') + st.text(i) + QLatin1Char('\n');
        }
    }
    return ki;
}
}

// What the commands store, column by column, NULLs and stored forms
// included: a seed header (a number only) copied and cancelled, a new cash
// invoice, a modified one turned cash under a site code, payment and its
// clearing, a print, and a new number taken by another program meanwhile.
// SZAMLA_GOLDEN_UPDATE=1 rewrites the golden file.
TEST_F(SzamlaMuveletekTest, EveryStoredValueOfTheHeaderCommands)
{
    // Set before both rounds, so new foreign invoices take this account in the golden output.
    rendszeradatok.eubank = "EU-BANK";
    // Each kind numbers in its own header table, so both rounds produce the same numbers
    // 2019-00001 to 2019-00007.
    for (const bool dev : {false, true}) {
        const QString fejTabla = dev ? "mszkifej_deviza" : "mszkifej";
        const QString jel = dev ? "/DEV" : "/BSZ";
        // No site code for the first commands; it is set only before the modification.
        rendszeradatok.telephelykod.clear();
        // A header with only a number and a long number: its copy shows what empty customer and
        // mode fields become.
        conn.exec("INSERT INTO " + fejTabla + " (KOD, kod_hosszu) VALUES ('2019-00001', '2019-00001" + jel + "')");
        if (dev)
            deviza("2019-00002", {{2, 10, 27}});
        else
            belfoldi("2019-00002", {{2, 100, 27}});
        fajta(dev ? deviza_szamlak() : belfoldi_szamlak());

        // A copy of the seed header carries its empty customer and mode.
        fejre_all("2019-00001");
        // The copy is saved as 2019-00003, the storno below as 2019-00004 and the new cash invoice
        // as 2019-00005. The lookups further down rely on these numbers.
        m->masolat(munka, false);
        munkasor(1, 1, 10, 27);
        kesz();
        ASSERT_TRUE(m->mentes(munka, false).mentve());
        // A storno of an invoice.
        fejre_all("2019-00002");
        m->masolat(munka, true);
        kesz();
        ASSERT_TRUE(m->mentes(munka, false).mentve());
        // A new cash invoice.
        m->uj_szamla();
        m->tetelek_betoltese(munka);
        munkasor(1, 3, 7, 5);
        kesz();
        ASSERT_TRUE(m->mentes(munka, false).mentve());
        // Modified to cash under a site code: paid, long number formed anew.
        rendszeradatok.telephelykod = "02";
        fejre_all("2019-00002");
        m->fejek().edit();
        m->fej("FIZMOD").setAsString("Készpénz");
        m->tetelek_betoltese(munka);
        kesz();
        ASSERT_TRUE(m->mentes(munka, true).mentve());
        // Paid, and paid cleared.
        fejre_all("2019-00004");
        m->fizetes(QDate(2019, 4, 2));
        fejre_all("2019-00003");
        m->fizetes(QDate(2019, 4, 3));
        m->fizetes(QDate());
        // Printed.
        fejre_all("2019-00005");
        // Acts on the current header, 2019-00005.
        m->nyomtatas_utan();
        // A new number stored by another program meanwhile.
        m->uj_szamla();
        m->tetelek_betoltese(munka);
        munkasor(1, 1, 1, 0);
        kesz();
        // Takes 2019-00006 behind the pending header's back, so its save moves to 2019-00007.
        conn.exec("INSERT INTO " + fejTabla + " (KOD) VALUES ('2019-00006')");
        const MentesEredmenye r = m->mentes(munka, false);
        ASSERT_TRUE(r.atszamozva());
        // Released so the next round's fajta starts from a fresh service.
        m.reset();
    }
    // The image is taken of all four tables after both rounds, so one golden file covers both
    // kinds.
    const QString kep = tarolt_sorok(conn, {"mszkifej", "mktet", "mszkifej_deviza", "mktet_deviza"});
    const QString fajl = QStringLiteral(SZAMLA_TESTDATA "/invoicing/golden/fej_parancsok.txt");
    // When the variable is set, the image is written first. The comparison below then reads it
    // back and passes in that run.
    if (qEnvironmentVariableIntValue("SZAMLA_GOLDEN_UPDATE")) {
        QDir().mkpath(QFileInfo(fajl).path());
        QFile f(fajl);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kep.toUtf8());
    }
    // A missing golden file fails here, with the path in the message.
    QFile f(fajl);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << fajl.toStdString();
    EXPECT_EQ(kep.toStdString(), f.readAll().toStdString());
}

}
