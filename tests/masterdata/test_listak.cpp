// The item list and the code list go to the preview through their
// templates, in the browser's order and filter.

#include "mdfixture.h"

#include "reportpreview.h"

#include <QApplication>
#include <QFile>

namespace {
// A minimal list template: one line per row of the bound dataset.
const char *kSablon = R"(<report version="1">
  <band type="masterdata" height="6" dataset="frDBDataSet1">
    <text name="Kod" x="0" y="0" w="25" h="5">[frDBDataSet1.KOD]</text>
    <text name="Nev" x="30" y="0" w="100" h="5">[frDBDataSet1.NEV]</text>
  </band>
</report>
)";

class Listak : public MasterdataTest {
protected:
    void TearDown() override
    {
        for (ReportPreview *p : elonezetek())
            delete p;
        MasterdataTest::TearDown();
    }
    void sablon(const QString &fajl)
    {
        QFile f(path(fajl));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kSablon);
    }
    static QList<ReportPreview *> elonezetek()
    {
        QList<ReportPreview *> out;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *p = qobject_cast<ReportPreview *>(w))
                out << p;
        return out;
    }
    static QStringList sorai(ReportPreview *p)
    {
        QStringList out;
        for (int i = 0; i < p->document().pageCount(); ++i)
            out += p->document().pageText(i);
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
    EXPECT_EQ(sorai(elonezetek().first()), QStringList({"00002", "alma", "00003", "Alma piros"}));
    EXPECT_TRUE(fforaktar->frReport1.variableNames().contains(QStringLiteral("soka")));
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
    EXPECT_EQ(sorai(elonezetek().first()), QStringList({"10.71", "Kenyér", "01.11", "Zab"}));
    for (ReportPreview *p : elonezetek())
        delete p;
    itjsztj->sorszam->click();
    itjsztj->button22Click();
    ASSERT_EQ(elonezetek().size(), 1);
    EXPECT_EQ(sorai(elonezetek().first()), QStringList({"01.11", "Zab", "10.71", "Kenyér"}));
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
