// Another program holds the database (the sqlite3 shell's BEGIN EXCLUSIVE,
// or a write lock by BEGIN IMMEDIATE) while an invoice is finished: the
// editor is shown for real, the keys go to the focused widget, "Kész" is
// Alt+Enter. Nothing typed may be lost; once the lock goes, "Kész" saves the
// invoice once. A list opened or left under the lock says so once, and
// after any command that failed under it stands on the invoice the user
// chose.

#include "szamlafixture.h"
#include "zarolo.h"

#include "esemenyek.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <sqlite3.h>

namespace {
struct Zar {
    const char *nev;
    const char *utasitas;
};
void PrintTo(const Zar &z, std::ostream *os) { *os << z.nev; }

// Another program, as a second connection that takes and gives back the
// database.
class MasikProgram : public SzamlaTest {
protected:
    void SetUp() override
    {
        SzamlaTest::SetUp();
        // Not the program's seconds: the test waits for the lock many times.
        sqlite3_busy_timeout(conn.handle(), 100);
        masik.adatbazis(path(databaseFile));
    }
    void TearDown() override
    {
        masik.bezar();
        SzamlaTest::TearDown();
    }
    void zar(const char *utasitas) { masik.zar(utasitas); }
    void elenged() { masik.elenged(); }

    static void billentyu(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QWidget *w = QApplication::focusWidget();
        ASSERT_NE(w, nullptr);
        QTest::keyClick(w, k, m);
        QCoreApplication::processEvents();
    }
    static void gepel(const QString &szoveg)
    {
        for (QChar c : szoveg) {
            QWidget *w = QApplication::focusWidget();
            ASSERT_NE(w, nullptr);
            QTest::keyClick(w, c.toLatin1());
        }
    }

    Zarolo masik;
};

class Zarolas : public MasikProgram, public ::testing::WithParamInterface<Zar> {
protected:
    void TearDown() override
    {
        elenged();
        lista.reset();
        MasikProgram::TearDown();
    }
    void zar() { MasikProgram::zar(GetParam().utasitas); }

    // On the current work row: Enter on the item code picks `kod`, then the
    // quantity is typed and the price taken as it is.
    void sor(Tszamlaszerkeszto *sz, const QString &kod, const QString &mennyiseg)
    {
        ASSERT_EQ(sz->DBGrid1->selectedIndex(), Tszamlaszerkeszto::oCikk);
        cikket_valaszt(kod);
        billentyu(Qt::Key_Return);
        ASSERT_EQ(sz->DBGrid1->selectedIndex(), Tszamlaszerkeszto::oMennyiseg);
        gepel(mennyiseg);
        billentyu(Qt::Key_Return);
        billentyu(Qt::Key_Return);   // the price as the item gives it; on to the next row
    }
    static QStringList munkasorok(Tszamlaszerkeszto *sz)
    {
        QStringList out;
        const int hely = sz->table1->recNo();
        for (sz->table1->first(); !sz->table1->eof(); sz->table1->next())
            if (sz->table1->fieldByName("KESZLET").asFloat() != 0)
                out << sz->table1->fieldByName("CIKKSZAM").asString() + " "
                           + sz->table1->fieldByName("KESZLET").asString();
        sz->table1->setRecNo(hely);
        return out;
    }
    void szerkesztes_elo(std::function<void(Tszamlaimp1 *)> script)
    {
        seam.onModalLive("szamlaimp1", [script](Form *f) { script(static_cast<Tszamlaimp1 *>(f)); });
    }

    std::unique_ptr<Teladasok> lista;
};
}

TEST_P(Zarolas, KeszOnANewInvoiceWaitsForTheLockAndSavesOnce)
{
    szamla("2019-00001", "Átutalás", {{"00001", "Kenyér", 1, 100, 27}});
    lista = std::make_unique<Teladasok>();
    lista->Table1->last();
    vevot_valaszt("00001");
    int mutatva = 0;
    QStringList masodszor;
    QString fizmodMasodszor;
    szerkesztes_elo([&](Tszamlaimp1 *sz) {
        ++mutatva;
        if (mutatva == 1) {
            sor(sz, "00002", "3");
            sor(sz, "00001", "2");
            sz->Dbe_rendmod->setFocus();
            gepel("R-7");
            billentyu(Qt::Key_Return);
            zar();
            billentyu(Qt::Key_Return, Qt::AltModifier);   // "Kész" while the other program holds the file
            return;
        }
        // Back, with every line and header value as typed.
        masodszor = munkasorok(sz);
        fizmodMasodszor = lista->Table1->fieldByName("RENDMOD").asString();
        elenged();
        billentyu(Qt::Key_Return, Qt::AltModifier);
    });
    lista->BitBtn2Click();
    EXPECT_EQ(mutatva, 2);
    ASSERT_EQ(seam.errors().size(), 1u) << seam.errors().join("|").toStdString();
    EXPECT_TRUE(seam.errors().first().startsWith("A számla nem menthető")) << seam.errors().first().toStdString();
    EXPECT_EQ(masodszor, QStringList({"00002 3", "00001 2"}));
    EXPECT_EQ(fizmodMasodszor, "R-7");
    EXPECT_EQ(fejek(), 2);
    EXPECT_EQ(conn.scalar("SELECT count(*) FROM mszkifej WHERE KOD = '2019-00002'").toInt(), 1);
    EXPECT_EQ(sorok("2019-00002"), QStringList({"00002 Tej 3 4 5", "00001 Kenyér 2 100 27"}));
    EXPECT_EQ(ertek("2019-00002", "RENDMOD").toString(), "R-7");
    EXPECT_EQ(ertek("2019-00002", "AVKOD").toString(), "00001");
    EXPECT_FALSE(lista->Table1->editing());
    EXPECT_EQ(lista->Table1->fieldByName("KOD").asString(), "2019-00002");
    EXPECT_EQ(lista->Table2->recordCount(), 2);
}

TEST_P(Zarolas, KeszOnAModifiedInvoiceWaitsForTheLockAndSavesOnce)
{
    szamla("2019-00001", "Átutalás", {{"00001", "Kenyér", 1, 100, 27}});
    szamla("2019-00002", "Átutalás", {{"00002", "Tej", 5, 4, 5}, {"00001", "Kenyér", 1, 100, 27}});
    lista = std::make_unique<Teladasok>();
    lista->Table1->last();
    int mutatva = 0;
    QStringList masodszor;
    szerkesztes_elo([&](Tszamlaimp1 *sz) {
        ++mutatva;
        if (mutatva == 1) {
            // The first line's quantity retyped, a third line added.
            sz->table1->first();
            sz->DBGrid1->setSelectedIndex(Tszamlaszerkeszto::oMennyiseg);
            gepel("7");
            billentyu(Qt::Key_Return);
            sz->table1->setRecNo(3);
            sz->DBGrid1->setSelectedIndex(Tszamlaszerkeszto::oCikk);
            sor(sz, "00003", "2");
            zar();
            billentyu(Qt::Key_Return, Qt::AltModifier);
            return;
        }
        masodszor = munkasorok(sz);
        elenged();
        billentyu(Qt::Key_Return, Qt::AltModifier);
    });
    lista->BitBtn4Click();
    EXPECT_EQ(mutatva, 2);
    ASSERT_EQ(seam.errors().size(), 1u) << seam.errors().join("|").toStdString();
    EXPECT_TRUE(seam.messages().isEmpty()) << seam.messages().join("|").toStdString();
    EXPECT_EQ(masodszor, QStringList({"00002 7", "00001 1", "00003 2"}));
    EXPECT_EQ(fejek(), 2);
    EXPECT_EQ(sorok("2019-00002"),
              QStringList({"00002 Tej 7 4 5", "00001 Kenyér 1 100 27", "00003 Szolgáltatás 2 101 0"}));
    EXPECT_EQ(sorok("2019-00001"), QStringList({"00001 Kenyér 1 100 27"}));
    EXPECT_FALSE(lista->Table1->editing());
    EXPECT_EQ(lista->Table1->fieldByName("KOD").asString(), "2019-00002");
    EXPECT_EQ(lista->Table2->recordCount(), 3);
}

TEST_P(Zarolas, MegsemUnderTheLockDiscardsAndTheListComesBack)
{
    szamla("2019-00001", "Átutalás", {{"00001", "Kenyér", 1, 100, 27}});
    lista = std::make_unique<Teladasok>();
    lista->Table1->last();
    szerkesztes_elo([&](Tszamlaimp1 *sz) {
        sz->table1->first();
        sz->DBGrid1->setSelectedIndex(Tszamlaszerkeszto::oMennyiseg);
        gepel("9");
        billentyu(Qt::Key_Return);
        zar();
        billentyu(Qt::Key_Return, Qt::AltModifier);
        // The save failed; the editor is back. The user gives up.
        seam.onModalLive("szamlaimp1", [](Form *) { billentyu(Qt::Key_Escape); });
    });
    lista->BitBtn4Click();
    // The failed save; under an exclusive lock the list cannot be read back
    // either, which is said once.
    const bool kizarolagos = QString(GetParam().utasitas).contains("EXCLUSIVE");
    ASSERT_EQ(seam.errors().size(), kizarolagos ? 2u : 1u) << seam.errors().join("|").toStdString();
    if (kizarolagos) {
        EXPECT_TRUE(seam.errors().at(1).contains("nem olvasható be újra")) << seam.errors().at(1).toStdString();
    }
    EXPECT_FALSE(lista->Table1->editing());
    // What is shown is the stored invoice, not the thrown-away edit.
    EXPECT_EQ(lista->Table1->fieldByName("SZAMLFT").asFloat(), 0);
    elenged();
    lista->FormActivate();
    ASSERT_TRUE(lista->Table1->active());
    EXPECT_EQ(lista->Table1->fieldByName("KOD").asString(), "2019-00001");
    EXPECT_EQ(lista->Table2->recordCount(), 1);
    EXPECT_EQ(sorok("2019-00001"), QStringList({"00001 Kenyér 1 100 27"}));
}

TEST_P(Zarolas, APaymentUnderTheLockIsRefusedOnceAndTheListComesBack)
{
    szamla("2019-00001", "Átutalás", {{"00001", "Kenyér", 1, 100, 27}});
    lista = std::make_unique<Teladasok>();
    lista->Table1->last();
    zar();
    seam.dates = {QDate(2019, 4, 2)};
    guarded([&] { lista->BitBtn7Click(); });
    ASSERT_EQ(seam.errors().size(), 1u) << seam.errors().join("|").toStdString();
    EXPECT_FALSE(lista->Table1->editing());
    // Coming back to the list while the lock holds adds no message.
    lista->FormActivate();
    EXPECT_EQ(seam.errors().size(), 1u) << seam.errors().join("|").toStdString();
    elenged();
    lista->FormActivate();
    ASSERT_TRUE(lista->Table1->active());
    EXPECT_EQ(lista->Table1->fieldByName("KOD").asString(), "2019-00001");
    EXPECT_TRUE(lista->Table1->fieldByName("TELJESITVE").isNull());
    EXPECT_TRUE(ertek("2019-00001", "TELJESITVE").isNull());
    // And the payment goes through now.
    seam.dates = {QDate(2019, 4, 2)};
    lista->BitBtn7Click();
    EXPECT_EQ(ertek("2019-00001", "STELJESITVE").toString(), "2019.04.02");
}

TEST_P(Zarolas, AForeignInvoiceUnderTheLockIsSavedOnceAfterIt)
{
    auto deviza = std::make_unique<Teladasok_deviza>();
    deviza->Table1->last();
    int mutatva = 0;
    QStringList masodszor;
    szerkesztes_deviza([&](Tszamlaimp1_deviza *sz) {
        ++mutatva;
        if (mutatva == 1) {
            tetel(sz, this, 1, "00001", 2, 10);
            tetel(sz, this, 2, "00005", 1, 3);
            zar();
            sz->BitBtn1Click();
            return;
        }
        masodszor = munkasorok(sz);
        elenged();
        sz->BitBtn1Click();
    });
    deviza->BitBtn2Click();
    EXPECT_EQ(mutatva, 2);
    ASSERT_EQ(seam.errors().size(), 1u) << seam.errors().join("|").toStdString();
    EXPECT_EQ(masodszor, QStringList({"00001 2", "00005 1"}));
    EXPECT_EQ(deviza_fejek(), 1);
    EXPECT_EQ(deviza_sorok("2019-00001").size(), 2);
    EXPECT_FALSE(deviza->Table1->editing());
    deviza.reset();
}

INSTANTIATE_TEST_SUITE_P(Zarak, Zarolas,
                         ::testing::Values(Zar{"exclusive", "BEGIN EXCLUSIVE"}, Zar{"reserved", "BEGIN IMMEDIATE"}));

TEST_F(SzamlaTest, AListOpenedWhileTheDatabaseIsLockedSaysSoOnce)
{
    szamla("2019-00001", "Átutalás", {{"00001", "Kenyér", 1, 100, 27}});
    sqlite3_busy_timeout(conn.handle(), 100);
    Connection masik;
    masik.Database = path(databaseFile);
    masik.executeDirect("BEGIN EXCLUSIVE");
    Teladasok::megnyitas(nullptr);
    Teladasok_deviza::megnyitas(nullptr);
    masik.executeDirect("ROLLBACK");
    ASSERT_EQ(seam.errors().size(), 2u) << seam.errors().join("|").toStdString();
    for (const QString &e : seam.errors())
        EXPECT_FALSE(e.contains("nincs megnyitva")) << e.toStdString();
    EXPECT_TRUE(seam.modalLog.isEmpty());

    // The lock gone, the list opens on the last invoice.
    seam.clear();
    seam.onModal("eladasok", [](Form *f) { EXPECT_EQ(static_cast<Teladasok *>(f)->Table1->recordCount(), 1); });
    Teladasok::megnyitas(nullptr);
    EXPECT_TRUE(seam.errors().isEmpty());
    EXPECT_EQ(seam.modalLog, QStringList{"eladasok"});
}

TEST_F(SzamlaTest, ANumberTakenByAnotherCopyWhileTypingIsMovedOnAndSaid)
{
    szamla("2019-00001", "Átutalás", {{"00001", "Kenyér", 1, 100, 27}});
    Teladasok lista;
    lista.Table1->last();
    Connection masik;
    masik.Database = path(databaseFile);
    szerkesztes([&](Tszamlaimp1 *sz) {
        EXPECT_EQ(lista.Table1->fieldByName("KOD").asString(), "2019-00002");
        tetel(sz, this, 1, "00002", 4);
        // Another copy of the program saves its own invoice 2019-00002 meanwhile.
        masik.exec("INSERT INTO mszkifej (KOD, kod_hosszu) VALUES ('2019-00002', '2019-00002/BSZ')");
        masik.exec("INSERT INTO mktet (KOD, NEV, KESZLET) VALUES ('2019-00002', 'Másik', 1)");
        sz->BitBtn1Click();
    });
    lista.BitBtn2Click();
    EXPECT_TRUE(seam.errors().isEmpty()) << seam.errors().join("|").toStdString();
    ASSERT_EQ(seam.messages().size(), 1);
    EXPECT_TRUE(seam.messages().first().contains("2019-00002") && seam.messages().first().contains("2019-00003"))
        << seam.messages().first().toStdString();
    EXPECT_EQ(sorok("2019-00003"), QStringList({"00002 Tej 4 4 5"}));
    EXPECT_EQ(sorok("2019-00002"), QStringList({" Másik 1 0 0"}));
    EXPECT_EQ(lista.Table1->fieldByName("KOD").asString(), "2019-00003");
}

// The list on screen opens on its last invoice; the user goes up to the one
// before it and starts a command, which fails while the other program holds
// the database. Once the lock is gone and the message is closed the list
// stands on the invoice the user chose, and "Beérkezett" pays that one.
namespace {
class ValasztottSor;
struct Parancs {
    const char *nev;
    // Runs the command on the current invoice as the user does, the other
    // program taking the database at the moment it writes.
    void (*futtatas)(ValasztottSor &t, Tszamlalista *l);
};
void PrintTo(const Parancs &p, std::ostream *os) { *os << p.nev; }

class ValasztottSor : public MasikProgram,
                      public ::testing::WithParamInterface<std::tuple<Zar, bool, Parancs>> {
public:
    void zar() { MasikProgram::zar(std::get<0>(GetParam()).utasitas); }
    bool deviza() const { return std::get<1>(GetParam()); }
    using MasikProgram::billentyu;
    using MasikProgram::gepel;
    using MasikProgram::seam;
    // The editor the command opens: "Kész" under the lock fails, and the
    // user gives up with Esc when it comes back.
    void kesz_a_zar_alatt()
    {
        auto mutatva = std::make_shared<int>(0);
        seam.onModalLive(deviza() ? "szamlaimp1_deviza" : "szamlaimp1", [this, mutatva](Form *) {
            if ((*mutatva)++ == 0) {
                zar();
                billentyu(Qt::Key_Return, Qt::AltModifier);
            } else {
                billentyu(Qt::Key_Escape);
            }
        });
    }
    static QString kod(Tszamlalista *l)
    {
        return l->Table1->active() ? l->Table1->fieldByName("KOD").asString() : QStringLiteral("(zárva)");
    }
    QVariant fizetve(const QString &kod)
    {
        return deviza() ? deviza_ertek(kod, "TELJESITVE") : ertek(kod, "TELJESITVE");
    }
};

const Parancs kParancsok[] = {
    {"Beerkezett",
     [](ValasztottSor &t, Tszamlalista *l) {
         t.zar();
         t.seam.dates = {QDate(2019, 4, 1)};
         kattintas(l->BitBtn7);
     }},
    {"FizetveDoboz",
     [](ValasztottSor &t, Tszamlalista *l) {
         QTest::mouseClick(l->DBE_teljesitve, Qt::LeftButton);
         t.gepel("x");
         t.zar();
         t.billentyu(Qt::Key_Tab);
     }},
    {"Javitja",
     [](ValasztottSor &t, Tszamlalista *) {
         t.kesz_a_zar_alatt();
         t.billentyu(Qt::Key_M, Qt::AltModifier);
     }},
    {"Stornozas",
     [](ValasztottSor &t, Tszamlalista *) {
         t.kesz_a_zar_alatt();
         t.billentyu(Qt::Key_Delete);
     }},
    {"UjMasolva",
     [](ValasztottSor &t, Tszamlalista *l) {
         t.kesz_a_zar_alatt();
         kattintas(l->BitBtn_uj_masolva);
     }},
    {"UjSzamla",
     [](ValasztottSor &t, Tszamlalista *) {
         t.kesz_a_zar_alatt();
         t.billentyu(Qt::Key_Insert);
     }},
};
}

TEST_P(ValasztottSor, AFailedCommandLeavesTheListOnTheInvoiceTheUserChose)
{
    for (const char *k : {"2019-00001", "2019-00002"}) {
        if (deviza())
            deviza_szamla(k, "EUR", 300, {{"00001", "Kenyér", 1, 100, 27}});
        else
            szamla(k, "Átutalás", {{"00001", "Kenyér", 1, 100, 27}});
    }
    QString nyitva, utana;
    seam.onModalLive(deviza() ? "eladasok_deviza" : "eladasok", [&](Form *f) {
        auto *l = static_cast<Tszamlalista *>(f);
        nyitva = kod(l);
        billentyu(Qt::Key_Up);
        ASSERT_EQ(kod(l), "2019-00001");
        std::get<2>(GetParam()).futtatas(*this, l);
        EXPECT_FALSE(seam.errors().isEmpty());
        elenged();
        ASSERT_TRUE(uzenet_nyugtazasa(l));
        utana = kod(l);
        // The payment the user now records goes onto the invoice in front of them.
        seam.dates = {QDate(2019, 4, 2)};
        kattintas(l->BitBtn7);
    });
    if (deviza())
        Teladasok_deviza::megnyitas(nullptr);
    else
        Teladasok::megnyitas(nullptr);
    EXPECT_EQ(nyitva.toStdString(), "2019-00002");
    EXPECT_EQ(utana.toStdString(), "2019-00001") << seam.errors().join("|").toStdString();
    EXPECT_TRUE(fizetve("2019-00001").toString().startsWith("2019-04-02")) << fizetve("2019-00001").toString().toStdString();
    EXPECT_TRUE(fizetve("2019-00002").isNull()) << fizetve("2019-00002").toString().toStdString();
    EXPECT_EQ(deviza() ? deviza_fejek() : fejek(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Parancsok, ValasztottSor,
    ::testing::Combine(::testing::Values(Zar{"exclusive", "BEGIN EXCLUSIVE"}, Zar{"reserved", "BEGIN IMMEDIATE"}),
                       ::testing::Bool(), ::testing::ValuesIn(kParancsok)),
    [](const auto &i) {
        return std::string(std::get<0>(i.param).nev) + (std::get<1>(i.param) ? "_deviza_" : "_belfoldi_")
               + std::get<2>(i.param).nev;
    });
