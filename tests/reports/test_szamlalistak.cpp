// The six invoice lists, read back from the prepared pages: which invoices,
// in which order, the sums (stornos netting out, foreign amounts in
// forint), the captions and the period and filter lines.

#include "listafixture.h"

#include "taroltdatumok.h"
#include "upszamlaknyom.h"

using szamlalistak::Fajta;

namespace {
class Szamlalistak : public ListaTest {
protected:
    void SetUp() override
    {
        ListaTest::SetUp();
        // 00001 paid cash in March; 00002 at 25 % on the last day of March,
        // unpaid; 00003 its storno in April; 00004 with the invoice list's
        // error value as payment date; 00005 paid in 1999; a seed header
        // of the next year; 00006 late on the last day of the year.
        fej({"2019-00001", "00001", "Alfa Kft", "Készpénz", "2019-03-01 00:00:00", "2019-03-01 00:00:00",
             "2019-03-01 00:00:00", "2019-03-01", 1000, 270, 1270});
        fej({"2019-00002", "00002", "Béta Bt", "Átutalás", "2019-03-31 00:00:00", "2019-04-02 00:00:00",
             "2019-04-10 00:00:00", "", 2000, 500, 2500});
        fej({"2019-00003", "00002", "Béta Bt", "Átutalás", "2019-04-03 00:00:00", "2019-04-02 00:00:00",
             "2019-04-10 00:00:00", "", -2000, -500, -2500, "2019-00002"});
        fej({"2019-00004", "00001", "Alfa Kft", "Átutalás", "2019-05-10 00:00:00", "2019-05-10 00:00:00",
             "2019-05-18 00:00:00", "1900-01-01", 100, 27, 127});
        fej({"2019-00005", "00003", "Gamma Zrt", "Átutalás", "2019-06-30 00:00:00", "2019-06-30 00:00:00",
             "2019-07-08 00:00:00", "1999-12-31", 300, 81, 381});
        fej({"2020-00001", "", "", "", "", "", "", "", 0, 0, 0});
        fej({"2019-00006", "00001", "Alfa Kft", "Átutalás", "2019-12-31 10:15:00", "2019-12-31 00:00:00",
             "2020-01-08 00:00:00", "", 10, 2.7, 12.7});
    }

    // The period the dialog holds, as left by a showing from the main menu.
    void idoszak(const QString &tol, const QString &ig)
    {
        datumtolig->Datumtol->setText(tol);
        datumtolig->Datumig->setText(ig);
    }
    ReportDocument lista(Fajta f)
    {
        seam.modalLog.clear();
        Tfpszamlaknyom::megnyitas(f);
        return elonezet();
    }
};
}

TEST_F(Szamlalistak, ByIssueDateUsesWhatTheDialogHoldsAndNetsStornosOut)
{
    idoszak("2019.03.01", "2019.04.30");
    const ReportDocument doc = lista(Fajta::Kelte);
    EXPECT_TRUE(seam.modalLog.isEmpty());   // no dialog of its own
    // The invoice of the last day of March is in; a text bound includes it.
    EXPECT_EQ(kezdetu(doc, "2019-"), QStringList({"2019-00001/BSZ", "2019-00002/BSZ", "2019-00003/BSZ"}));
    const QStringList t = szovegek(doc);
    for (const char *s : {"Kiállitott számlák listája növekvő sorrendben", "( számla kelte szerint szűrve )",
                          "2019.03.01 - 2019.04.30", "Számlaszám", "Vevő sorszáma és neve", "Fiz.módja",
                          "Bruttó érték", "ÁFA érték", "Kelte", "Telj.dátuma", "Demó KFT ", "seholsincs utca -3",
                          "Számlázó program", "Standard", "Korvadin számla    V 4.1.0 (6) offline 64bit", "1",
                          "1 270.00 Ft", "2 500.00 Ft", "-2 500.00 Ft", "Béta Bt", "Készpénz"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s;
    EXPECT_FALSE(t.contains(QStringLiteral("Dev.")));
    // The storno nets its invoice out: what is left is the cash invoice.
    EXPECT_EQ(utana(doc, QStringLiteral("ÁFA érték összesen: ")), "270 Ft");
    EXPECT_EQ(utana(doc, QStringLiteral("Nettó érték összesen: ")), "1,000 Ft");
    EXPECT_EQ(utana(doc, QStringLiteral("Bruttó érték összesen: ")), "1,270 Ft");
    // The time stamp of the footer, in universal time.
    EXPECT_TRUE(t.contains(seam.clock.toUTC().toString("yyyy-MM-dd HH:mm:ss")));
    EXPECT_EQ(doc.pageCount(), 1);
    // A PDF of it is named and titled as the list.
    EXPECT_EQ(doc.title(), "Kiállitott számlák listája növekvő sorrendben");
    EXPECT_EQ(ReportPreview::fileBaseName(doc.title()), "kiallitott_szamlak_listaja_novekvo_sorrendben");
}

TEST_F(Szamlalistak, ByIssueDateBeforeTheDialogWasShownListsNothing)
{
    const ReportDocument doc = lista(Fajta::Kelte);
    EXPECT_TRUE(kezdetu(doc, "2019-").isEmpty());
    EXPECT_EQ(utana(doc, QStringLiteral("Bruttó érték összesen: ")), "0 Ft");
    EXPECT_TRUE(szovegek(doc).contains(QStringLiteral(" - ")));
}

TEST_F(Szamlalistak, ByFulfilmentDateAsksThePeriod)
{
    parbeszed([](Tdatumtolig *d) {
        d->ev->setEditText("2019");
        valasztas(d->negyedev, 1);   // April to June
    });
    const ReportDocument doc = lista(Fajta::Teljdat);
    EXPECT_EQ(seam.modalLog, QStringList{"datumtolig"});
    EXPECT_FALSE(datumtolig->BitBtn_avkod->isEnabled());
    EXPECT_EQ(kezdetu(doc, "2019-"), QStringList({"2019-00002/BSZ", "2019-00003/BSZ", "2019-00004/BSZ",
                                                   "2019-00005/BSZ"}));
    EXPECT_TRUE(szovegek(doc).contains(QStringLiteral("( teljesítés dátuma szerint szűrve )")));
    EXPECT_TRUE(szovegek(doc).contains(QStringLiteral("2019.04.01 - 2019.06.30")));
    EXPECT_EQ(utana(doc, QStringLiteral("Bruttó érték összesen: ")), "508 Ft");
}

TEST_F(Szamlalistak, UnpaidListsKeepPaymentDatesBefore2000AndTheDueDateColumn)
{
    parbeszed([](Tdatumtolig *d) { d->ev->setEditText("2019"); });
    const ReportDocument doc = lista(Fajta::Kifizetetlen);
    // Paid cash invoice out; unset, 1900.01.01 and 1999 payment dates in.
    EXPECT_EQ(kezdetu(doc, "2019-"), QStringList({"2019-00002/BSZ", "2019-00003/BSZ", "2019-00004/BSZ",
                                                   "2019-00005/BSZ", "2019-00006/BSZ"}));
    const QStringList t = szovegek(doc);
    EXPECT_TRUE(t.contains(QStringLiteral("Kifizetetlen számlák listája növekvő sorrendben")));
    EXPECT_TRUE(t.contains(QStringLiteral("Fiz.határidő")));
    EXPECT_TRUE(t.contains(QStringLiteral("2019.05.18")));   // a due date
    EXPECT_EQ(utana(doc, QStringLiteral("Bruttó érték összesen: ")), "521 Ft");
}

TEST_F(Szamlalistak, ACustomerPickedForOneListRestrictsTheNextOnesToo)
{
    parbeszed([this](Tdatumtolig *d) {
        d->ev->setEditText("2019");
        vevot_valaszt("00001");
        d->BitBtn_avkod->click();
    });
    ReportDocument doc = lista(Fajta::Teljdat);
    // With a customer, the days of the period count: the invoice of the last
    // day is in whatever its time.
    EXPECT_EQ(kezdetu(doc, "2019-"), QStringList({"2019-00001/BSZ", "2019-00004/BSZ", "2019-00006/BSZ"}));
    EXPECT_TRUE(szovegek(doc).contains(QStringLiteral("00001 Alfa Kft")));

    // The list by issue date never shows the dialog: the customer holds.
    doc = lista(Fajta::Kelte);
    EXPECT_EQ(kezdetu(doc, "2019-"), QStringList({"2019-00001/BSZ", "2019-00004/BSZ", "2019-00006/BSZ"}));
    EXPECT_EQ(utana(doc, QStringLiteral("Bruttó érték összesen: ")), "1,410 Ft");

    // The code is compared exactly: a header of "0001" is someone else's.
    fej({"2019-00007", "0001", "Alfa Kft", "Átutalás", "2019-08-01 00:00:00", "2019-08-01 00:00:00",
         "2019-08-09 00:00:00", "", 1, 0, 1});
    doc = lista(Fajta::Kelte);
    EXPECT_FALSE(kezdetu(doc, "2019-").contains("2019-00007/BSZ"));
}

TEST_F(Szamlalistak, ForeignListsPrintForintAmountsAndTheCurrency)
{
    deviza_fej({"2019-00001", "00002", "Béta Bt", "Átutalás", "2019-03-05 00:00:00", "2019-03-04 00:00:00",
                "2019-03-20 00:00:00", "", 100, 27, 127},
               "EUR", 320.5);
    deviza_fej({"2019-00002", "00003", "Gamma Zrt", "Átutalás", "2019-03-06 00:00:00", "2019-03-06 00:00:00",
                "2019-03-21 00:00:00", "2019-03-25", 10, 0, 10},
               "USD", 280);
    deviza_fej({"2019-00003", "00002", "Béta Bt", "Átutalás", "2019-03-07 00:00:00", "2019-03-06 00:00:00",
                "2019-03-20 00:00:00", "", -100, -27, -127, "2019-00001"},
               "EUR", 320.5);
    parbeszed([](Tdatumtolig *d) {
        d->ev->setEditText("2019");
        valasztas(d->honapok, 2);
    });
    ReportDocument doc = lista(Fajta::DevizaKelte);
    EXPECT_EQ(kezdetu(doc, "2019-"), QStringList({"2019-00001/DEV", "2019-00002/DEV", "2019-00003/DEV"}));
    QStringList t = szovegek(doc);
    for (const char *s : {"Kiállitott devizás számlák listája növekvő sorrendben", "Dev.", "EUR", "USD",
                          "40 703.50", "8 653.50", "2 800.00", "-40 703.50"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s;
    // The storno nets out; the sums are forints.
    EXPECT_EQ(utana(doc, QStringLiteral("ÁFA érték összesen: ")), "0 Ft");
    EXPECT_EQ(utana(doc, QStringLiteral("Bruttó érték összesen: ")), "2,800 Ft");

    parbeszed([](Tdatumtolig *d) { d->ev->setEditText("2019"); });
    doc = lista(Fajta::DevizaKifizetetlen);
    EXPECT_EQ(kezdetu(doc, "2019-"), QStringList({"2019-00001/DEV", "2019-00003/DEV"}));
    t = szovegek(doc);
    EXPECT_TRUE(t.contains(QStringLiteral("Kifizetetlen devizás számlák listája növekvő sorrendben")));
    EXPECT_TRUE(t.contains(QStringLiteral("Fiz.hat.")));

    parbeszed([](Tdatumtolig *d) {
        d->ev->setEditText("2019");
        d->Datumtol->setText("2019.03.06");
        d->Datumig->setText("2019.03.06");
    });
    doc = lista(Fajta::DevizaTeljdat);
    EXPECT_EQ(kezdetu(doc, "2019-"), QStringList({"2019-00002/DEV", "2019-00003/DEV"}));
    EXPECT_TRUE(szovegek(doc).contains(QStringLiteral("( teljesítés dátuma szerint szűrve )")));
}

TEST_F(Szamlalistak, ALongListRepeatsOnlyTheFooter)
{
    conn.transaction([&] {
        for (int i = 10; i < 160; ++i)
            fej({QStringLiteral("2019-%1").arg(i, 5, 10, QLatin1Char('0')), "00003", "Gamma Zrt", "Átutalás",
                 "2019-09-01 00:00:00", "2019-09-01 00:00:00", "2019-09-09 00:00:00", "", 100, 27, 127});
    });
    idoszak("2019.09.01", "2019.09.30");
    const ReportDocument doc = lista(Fajta::Kelte);
    ASSERT_GE(doc.pageCount(), 3);
    EXPECT_EQ(kezdetu(doc, "2019-").size(), 150);
    const QStringList masodik = doc.pageText(1);
    EXPECT_FALSE(masodik.contains(QStringLiteral("Számlaszám")));
    EXPECT_FALSE(masodik.contains(QStringLiteral("Demó KFT ")));
    EXPECT_TRUE(masodik.contains(QStringLiteral("Korvadin számla    V 4.1.0 (6) offline 64bit")));
    EXPECT_EQ(utana(doc, QStringLiteral("Bruttó érték összesen: ")), "19,050 Ft");
    elonezet_teszt::tavol_a_hataroktol(doc);
}

// The headers of a period are chosen in SQL by the index on the date, yet
// each list holds what its rule takes, whatever form the dates are stored
// in: with no customer the date's text compared with the period's texts,
// with a customer its day (a value that is no date counts as unset).
TEST_F(Szamlalistak, APeriodListsItsHeadersWhateverFormTheirDatesAreStoredIn)
{
    const auto &formak = taroltdatumok::kFormak;
    auto kod = [](size_t i) { return QStringLiteral("2018-1%1").arg(int(i), 4, 10, QLatin1Char('0')); };
    for (size_t i = 0; i < std::size(formak); ++i)
        for (const char *tabla : {"mszkifej", "mszkifej_deviza"})
            conn.exec(QStringLiteral("INSERT INTO %1 (KOD, kod_hosszu, AVKOD, AVNEV1, FIZMOD, DATUM, TELJ_DAT, SZAMLFT,"
                                     " AFA_ERTEK, MINDOSSZESEN) VALUES (?, ?, '00001', 'Alfa Kft', 'Átutalás', ?, ?, 1, 0, 1)")
                          .arg(QLatin1String(tabla)),
                      {kod(i), kod(i) + (QLatin1String(tabla) == "mszkifej" ? "/BSZ" : "/DEV"), formak[i].tarolt,
                       formak[i].tarolt});
    const std::pair<const char *, const char *> idoszakok[] = {
        {"2019.03.15", "2019.03.15"}, {"2019.03.01", "2019.03.31"}, {"1899.12.30", "1899.12.30"},
        {"2019-02-30", "2019-02-30"}, {"h", "i"},                   {"2019.03.15", "2019.03.15x"},
        {"2019.03.1", "2019.03.2"},   {"2019.04", "2019.03"},
    };
    for (const Fajta f : {Fajta::Kelte, Fajta::Teljdat, Fajta::DevizaKelte})
        for (const auto &[k, z] : idoszakok)
            for (const QString &ugyfel : {QString(), QStringLiteral("00001 Alfa Kft")}) {
                const Idoszak idoszak{k, z, ugyfel};
                QStringList vart;
                for (size_t i = 0; i < std::size(formak); ++i) {
                    const QString szoveg = QString::fromUtf8(formak[i].szoveg);
                    bool benne;
                    if (ugyfel.isEmpty()) {
                        benne = szoveg.left(10) >= idoszak.tol && szoveg.left(10) <= idoszak.ig;
                    } else {
                        QDate nap = QDate::fromString(szoveg, "yyyy.MM.dd");
                        if (!nap.isValid())
                            nap = QDate(1899, 12, 30);
                        benne = idoszak.tolDatum().isValid() && idoszak.igDatum().isValid()
                                && nap >= idoszak.tolDatum() && nap <= idoszak.igDatum();
                    }
                    if (benne)
                        vart << kod(i) + (szamlalistak::tag(f).deviza ? "/DEV" : "/BSZ");
                }
                Tfpszamlaknyom lista(f, idoszak, &conn);
                EXPECT_EQ(kezdetu(lista.elokeszites(), "2018-1"), vart)
                    << szamlalistak::tag(f).peldany.toStdString() << " " << k << " - " << z << " "
                    << ugyfel.toStdString();
            }
}
