// The two older lists through the shipped templates: every domestic header
// in storage order, or the unpaid ones (payment-date text empty or NULL),
// with their totals; foreign-currency invoices never.

#include "listafixture.h"

#include "errors.h"
#include "unyomtatasok.h"

namespace {
class RegiListak : public ListaTest {
protected:
    void SetUp() override
    {
        ListaTest::SetUp();
        sql("INSERT INTO system (TULAJDONOS, IRSZAM, VAROS, CIM, ADOSZAM) VALUES"
            " ('Demó KFT ', '9999', 'Üveghegy', 'seholsincs utca -3', '12345678-1-11')");
        // Storage order differs from the numbers' order on purpose.
        fej({"2019-00002", "00002", "Béta Bt", "Átutalás", "2019-03-31 00:00:00", "2019-04-02 00:00:00",
             "2019-04-10 00:00:00", "", 2000, 500, 2500});
        fej({"2019-00001", "00001", "Alfa Kft", "Készpénz", "2019-03-01 00:00:00", "2019-03-01 00:00:00",
             "2019-03-01 00:00:00", "2019.03.01", 1000, 270, 1270});
        fej({"2019-00003", "00002", "Béta Bt", "Átutalás", "2019-04-03 00:00:00", "2019-04-02 00:00:00",
             "2019-04-10 00:00:00", "", -2000, -500, -2500, "2019-00002"});
        fej({"2020-00001", "", "", "", "", "", "", "", 0, 0, 0});
        fej({"2019-00004", "00003", "Gamma Zrt", "Átutalás", "2019-05-10 00:00:00", "2019-05-10 00:00:00",
             "2019-05-18 00:00:00", "2019.05.20", 100, 27, 127});
        sql("UPDATE mszkifej SET STELJESITVE = NULL WHERE KOD = '2019-00003'");
        deviza_fej({"2019-00009", "00002", "Béta Bt", "Átutalás", "2019-03-05 00:00:00", "2019-03-05 00:00:00",
                    "2019-03-20 00:00:00", "", 100, 27, 127},
                   "EUR", 300);
        for (const char *s : {"szamlak.lrf", "szamlak_fizetetlen.lrf"})
            copyAsset(QStringLiteral("templates/") + s);
    }
    static QStringList szamok(const ReportDocument &doc)
    {
        QStringList out;
        for (const QString &s : szovegek(doc))
            if (s.size() == 10 && s.startsWith("20") && s.at(4) == '-')
                out << s;
        return out;
    }
};
}

TEST_F(RegiListak, AllDomesticInvoicesInStorageOrderWithTotals)
{
    nyomtatasok::regi_lista(false);
    const ReportDocument doc = elonezet();
    EXPECT_EQ(szamok(doc), QStringList({"2019-00002", "2019-00001", "2019-00003", "2020-00001", "2019-00004"}));
    EXPECT_TRUE(szovegek(doc).contains(QStringLiteral("Béta Bt (storno: 2019-00002)")));
    const QStringList t = szovegek(doc);
    for (const char *s : {"Kiállított számlák listája", "Demó KFT ", "Összesen (5 db számla):", "1 100.00", "297.00",
                          "1 397.00", "-2 500.00", "2019.03.31", "2019.03.01"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s;
    EXPECT_FALSE(t.join('|').contains("2019-00009"));
    EXPECT_TRUE(seam.errors().isEmpty());
}

TEST_F(RegiListak, UnpaidAreThoseWithoutAPaymentDateText)
{
    seam.clock = QDateTime(QDate(2019, 5, 1), QTime(9, 0));
    nyomtatasok::regi_lista(true);
    const ReportDocument doc = elonezet();
    // The cash invoice and the one paid in May are out; an empty and a NULL
    // text are unpaid, and so is the seed header.
    EXPECT_EQ(szamok(doc), QStringList({"2019-00002", "2019-00003", "2020-00001"}));
    const QStringList t = szovegek(doc);
    for (const char *s : {"Kifizetetlen számlák listája", "Összesen (3 db számla):", "0.00"})
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s;
    // Due on 2019.04.10: overdue on the clock's day, the seed header not.
    EXPECT_EQ(t.count(QStringLiteral("lejárt")), 2);
    // Not due yet on the clock's day: no mark.
    seam.clock = QDateTime(QDate(2019, 4, 5), QTime(9, 0));
    nyomtatasok::regi_lista(true);
    EXPECT_FALSE(szovegek(elonezet()).contains(QStringLiteral("lejárt")));
}

TEST_F(RegiListak, AMissingTemplateIsNamed)
{
    QFile::remove(path("szamlak_fizetetlen.lrf"));
    try {
        nyomtatasok::regi_lista(true);
        ADD_FAILURE() << "no error";
    } catch (const PlatformError &e) {
        EXPECT_TRUE(e.text().contains("szamlak_fizetetlen.lrf")) << e.text().toStdString();
    }
    EXPECT_TRUE(elonezetek().isEmpty());
}
