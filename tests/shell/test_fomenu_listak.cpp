// The "Listák" menu and the date-interval entry of the main window: the two
// older lists and the dialog are there, the banded lists and turnover
// reports are hidden but work when invoked, and activating the main window
// hides the dialog.

#include "esemenyek.h"
#include "fixture.h"
#include "elonezet.h"
#include "udatumtolig.h"
#include "ufomenu.h"
#include "uprogram.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <memory>

namespace {
class FomenuListak : public DbFixture {
protected:
    void SetUp() override
    {
        addStartupColumns = false;
        DbFixture::SetUp();
        sql("INSERT INTO system (AKTEV, kellsound, TULAJDONOS) VALUES ('2019', 0, 'Teszt Kft')");
        sql("INSERT INTO mszkifej (KOD, AVKOD, AVNEV1, DATUM, TELJ_DAT, MINDOSSZESEN, kod_hosszu, STELJESITVE) VALUES"
            " ('2019-00001', '00001', 'Alfa Kft', '2019-02-01 00:00:00', '2019-02-01 00:00:00', 127,"
            "  '2019-00001/BSZ', '')");
        for (const char *s : {"szamlak.lrf", "szamlak_fizetetlen.lrf"})
            copyAsset(QStringLiteral("templates/") + s);
        w = std::make_unique<Tfomenu>();
        hosszu_eletu_urlapok_letrehozasa(w.get());
        seam.clear();
    }
    void TearDown() override
    {
        elonezet_teszt::elonezetek_bezarasa();
        hosszu_eletu_urlapok_felszabaditasa();
        w.reset();
        DbFixture::TearDown();
    }
    static QList<ReportPreview *> elonezetek() { return elonezet_teszt::elonezetek(); }
    // Runs a menu entry; gives the texts of the preview it opened.
    QStringList futtat(QAction *a)
    {
        a->trigger();
        return elonezet_teszt::szovegek(elonezet_teszt::egyetlen_elonezet(a->text().toStdString()));
    }
    std::unique_ptr<Tfomenu> w;
};
}

TEST_F(FomenuListak, EntriesWorkAndTheHiddenOnesStayHidden)
{
    for (QAction *a : {w->MenuItem11, w->MenuItem12, w->MenuItem52})
        EXPECT_TRUE(a->isVisible() && a->isEnabled()) << a->text().toStdString();
    for (QAction *a : {w->MenuItem42, w->MenuItem46, w->MenuItem50, w->MenuItem51})
        EXPECT_FALSE(a->isVisible()) << a->text().toStdString();
    // (A hidden action reports itself disabled; those under the hidden
    // submenus do not.)
    for (QAction *a : {w->MenuItem43, w->MenuItem44, w->MenuItem45, w->MenuItem47, w->MenuItem48, w->MenuItem49})
        EXPECT_TRUE(a->isEnabled()) << a->text().toStdString();

    // The dialog from "Alapadatok": its period is what the list by issue
    // date then uses.
    seam.onModal("datumtolig", [](Form *f) {
        auto *d = static_cast<Tdatumtolig *>(f);
        EXPECT_FALSE(d->BitBtn_avkod->isEnabled());
        d->ev->setEditText("2019");
        valasztas(d->honapok, 1);
        d->BitBtn3->click();
    });
    w->MenuItem52->trigger();
    EXPECT_EQ(seam.modalLog, QStringList{"datumtolig"});
    QStringList t = futtat(w->MenuItem43);
    EXPECT_EQ(seam.modalLog, QStringList{"datumtolig"});
    EXPECT_TRUE(t.contains("2019.02.01 - 2019.02.28"));
    EXPECT_TRUE(t.contains("2019-00001/BSZ"));
    EXPECT_TRUE(t.contains("Teszt Kft"));

    // Every other banded list and both turnover reports ask the dialog.
    seam.onModal("datumtolig", [](Form *f) {
        auto *d = static_cast<Tdatumtolig *>(f);
        EXPECT_TRUE(d->BitBtn_avkod->isEnabled());
        d->BitBtn3->click();
    });
    const QList<QPair<QAction *, const char *>> listak = {
        {w->MenuItem44, "( teljesítés dátuma szerint szűrve )"},
        {w->MenuItem45, "Kifizetetlen számlák listája növekvő sorrendben"},
        {w->MenuItem47, "Kiállitott devizás számlák listája növekvő sorrendben"},
        {w->MenuItem48, "Kiállitott devizás számlák listája növekvő sorrendben"},
        {w->MenuItem49, "Kifizetetlen devizás számlák listája növekvő sorrendben"},
        {w->MenuItem50, "Termékek forgalma név szerint növekvő sorrendben"},
        {w->MenuItem51, "Vásárlók forgalma név szerint növekvő sorrendben"},
    };
    for (const auto &[a, cim] : listak) {
        seam.modalLog.clear();
        t = futtat(a);
        EXPECT_EQ(seam.modalLog, QStringList{"datumtolig"}) << cim;
        EXPECT_TRUE(t.contains(QString::fromUtf8(cim))) << cim;
        EXPECT_TRUE(t.contains("2019.01.01 - 2019.12.31")) << cim;
    }

    // The older lists through their templates.
    seam.modalLog.clear();
    t = futtat(w->MenuItem11);
    EXPECT_TRUE(t.contains(QStringLiteral("Kiállított számlák listája")));
    t = futtat(w->MenuItem12);
    EXPECT_TRUE(t.contains(QStringLiteral("Kifizetetlen számlák listája")));
    EXPECT_TRUE(t.contains("2019-00001"));
    EXPECT_TRUE(seam.modalLog.isEmpty());
    EXPECT_TRUE(seam.errors().isEmpty()) << seam.errors().join('|').toStdString();
}

TEST_F(FomenuListak, ActivatingTheMainWindowHidesTheDialog)
{
    datumtolig->show();
    ASSERT_TRUE(datumtolig->isVisible());
    w->FormActivate();
    EXPECT_FALSE(datumtolig->isVisible());
    // One being answered (a picker gave the focus back) stays.
    datumtolig->setModal(true);
    datumtolig->show();
    w->FormActivate();
    EXPECT_TRUE(datumtolig->isVisible());
    datumtolig->hide();
    datumtolig->setModal(false);
}

TEST_F(FomenuListak, AnErrorOfAListReachesTheErrorDialog)
{
    QFile::remove(path("szamlak.lrf"));
    w->MenuItem11->trigger();
    ASSERT_EQ(seam.errors().size(), 1);
    EXPECT_TRUE(seam.errors().first().contains("szamlak.lrf"));
    EXPECT_TRUE(elonezetek().isEmpty());
}
