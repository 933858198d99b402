// The item list and the code list go to the preview through their
// templates, in the browser's order and filter.

#include "mdfixture.h"

#include "elonezet.h"

#include <QApplication>
#include <QDir>

namespace {
class Listak : public MasterdataTest {
protected:
    void TearDown() override
    {
        elonezet_teszt::elonezetek_bezarasa();
        MasterdataTest::TearDown();
    }
    // The shipped template, beside the program.
    void sablon(const QString &fajl) { copyAsset(QStringLiteral("templates/") + fajl); }
    static QList<ReportPreview *> elonezetek() { return elonezet_teszt::elonezetek(); }
    static QStringList sorai(ReportPreview *p) { return elonezet_teszt::szovegek(p->document()); }
    // The texts of the list that are one of the given ones, in print order.
    static QStringList ezekbol(ReportPreview *p, const QStringList &szovegek)
    {
        QStringList out;
        for (const QString &s : sorai(p))
            if (szovegek.contains(s))
                out << s;
        return out;
    }
};
}

TEST_F(Listak, ItemListInCurrentOrderAndFilter)
{
    sql("INSERT INTO cikktorzs (KOD, NEV) VALUES ('00003','Alma piros'),('00001','Körte'),('00002','alma')");
    letrehoz();
    sablon(QStringLiteral("raklistakod.lrf"));
    fforaktar->mszuro->setText(QStringLiteral("alma"));
    fforaktar->mszuroKeyPress();
    gepel(fforaktar, "0");   // orders by code
    fforaktar->Table1->last();
    fforaktar->BitBtn3Click();
    ASSERT_EQ(seam.modelessLog, QStringList{"ReportPreview"});
    ASSERT_EQ(elonezetek().size(), 1);
    ReportPreview *p = elonezetek().first();
    EXPECT_EQ(ezekbol(p, {"00001", "00002", "00003", "Körte"}), QStringList({"00002", "00003"}));
    EXPECT_TRUE(sorai(p).contains(QStringLiteral("Alma piros")));
    EXPECT_TRUE(sorai(p).contains(QStringLiteral("Összesen 2 tétel")));
    EXPECT_TRUE(fforaktar->frReport1.variableNames().contains(QStringLiteral("soka")));
    // The preview prints: on a machine without printers into a PDF file.
    p->printDocument();
    EXPECT_EQ(seam.messages().size(), 1u);
    EXPECT_FALSE(QDir(path(QStringLiteral("nyomtatas"))).entryList({QStringLiteral("*.pdf")}).isEmpty());
    // The browser's row stays where it was.
    EXPECT_EQ(kod(fforaktar), "00003");
    EXPECT_TRUE(seam.errors().isEmpty());
}

TEST_F(Listak, CodeListInCurrentOrder)
{
    sql("INSERT INTO itjsztj (KOD, NEV) VALUES ('10.71','Kenyér'),('01.11','Zab')");
    letrehoz();
    sablon(QStringLiteral("vtszlista.lrf"));
    itjsztj->vevonev->click();
    itjsztj->button22Click();
    ASSERT_EQ(elonezetek().size(), 1);
    EXPECT_EQ(ezekbol(elonezetek().first(), {"10.71", "01.11"}), QStringList({"10.71", "01.11"}));
    for (ReportPreview *p : elonezetek())
        delete p;
    itjsztj->sorszam->click();
    itjsztj->button22Click();
    ASSERT_EQ(elonezetek().size(), 1);
    EXPECT_EQ(ezekbol(elonezetek().first(), {"10.71", "01.11"}), QStringList({"01.11", "10.71"}));
    EXPECT_TRUE(sorai(elonezetek().first()).contains(QStringLiteral("Összesen 2 kód")));
}

TEST_F(Listak, MissingTemplateIsReported)
{
    letrehoz();
    guarded([] { fforaktar->BitBtn3Click(); });
    guarded([] { itjsztj->button22Click(); });
    ASSERT_EQ(seam.errors().size(), 2u);
    EXPECT_TRUE(seam.errors().at(0).contains(QStringLiteral("raklistakod.lrf")));
    EXPECT_TRUE(seam.errors().at(1).contains(QStringLiteral("vtszlista.lrf")));
    EXPECT_TRUE(elonezetek().isEmpty());
}
