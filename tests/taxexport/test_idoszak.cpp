// Both tax exports choose a period's invoices by one rule, whatever form
// their issue dates are stored in: the text a date field gives of the date,
// compared with the bounds byte by byte. An invoice is in the audit export
// of a period exactly when it is in that period's PTGSZLAH supply.

#include "fixture.h"
#include "kozos.h"
#include "navexport.h"
#include "ptgszlah.h"
#include "taroltdatumok.h"

#include <QRegularExpression>
#include <QSet>
#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os) { *os << '"' << s.toStdString() << '"'; }

namespace {

using exporttesztek::olvas;
using taroltdatumok::kFormak;

class IdoszakTest : public DbFixture {
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        ptgszlah::tablak_elkeszitese(conn);
        sql("INSERT INTO ugyfelek (KOD, NEV1) VALUES ('K0001', 'Alfa Kft')");
        // One cash invoice for each stored form, numbered after its place.
        for (size_t i = 0; i < std::size(kFormak); ++i) {
            const QString kod = szam(i);
            conn.exec("INSERT INTO mszkifej (KOD, kod_hosszu, AVKOD, FIZMOD, DATUM) VALUES (?, ?, 'K0001', 'Készpénz', ?)",
                      {kod, kod + "/BSZ", kFormak[i].tarolt});
        }
    }
    static QString szam(size_t i) { return QStringLiteral("2019-%1").arg(int(i) + 10, 5, 10, QLatin1Char('0')); }

    // The long numbers of the invoices whose date text lies in the period.
    static QSet<QString> vart(const QByteArray &kezdo, const QByteArray &zaro)
    {
        QSet<QString> s;
        for (size_t i = 0; i < std::size(kFormak); ++i) {
            const QByteArray d(kFormak[i].szoveg);
            if (d >= kezdo && d <= zaro)
                s.insert(szam(i) + "/BSZ");
        }
        return s;
    }
    navexport::Parameterek audit(const QString &kezdo, const QString &zaro)
    {
        navexport::Parameterek p;
        p.mod = navexport::Mod::Datum;
        p.kezdo = kezdo;
        p.zaro = zaro;
        p.utvonal = path("nav_export_BSZ.xml");
        p.exportDatum = "2019.03.31";
        return p;
    }
    // The invoices the audit export writes.
    QSet<QString> auditban(const QString &kezdo, const QString &zaro)
    {
        const auto p = audit(kezdo, zaro);
        const auto e = navexport::futtatas(conn, p);
        EXPECT_EQ(navexport::szamoldmeg(conn, p), e.darab);
        QSet<QString> s;
        static const QRegularExpression re(QStringLiteral("<szlasorszam>(.*)</szlasorszam>"));
        for (auto it = re.globalMatch(QString::fromUtf8(olvas(p.utvonal))); it.hasNext();)
            s.insert(it.next().captured(1));
        EXPECT_EQ(s.size(), e.darab);
        return s;
    }
    // The invoices the PTGSZLAH supply copies into its work table.
    QSet<QString> ptgszlahban(const QString &kezdo, const QString &zaro)
    {
        const int db = ptgszlah::beolvasas(conn, {kezdo, zaro, QStringLiteral("Nem érdekes")});
        QSet<QString> s;
        Statement st(conn, "SELECT kod_hosszu FROM bizfej_work");
        while (st.step())
            s.insert(st.text(0));
        EXPECT_EQ(s.size(), db);
        return s;
    }
};

const std::pair<const char *, const char *> kIdoszakok[] = {
    {"2019.03.15", "2019.03.15"}, {"2019.03.01", "2019.03.31"}, {"2019.03.16", "2019.12.31"},
    {"1899.12.30", "1899.12.30"}, {"2019-02-30", "2019-02-30"}, {"h", "i"},
    // Bounds that are no dates still compare as texts.
    {"2019.03.15", "2019.03.15x"}, {"2019.03.1", "2019.03.2"}, {"2019.04", "2019.03"},
};

}

TEST_F(IdoszakTest, BothExportsChooseTheSameInvoicesWhateverFormTheirDatesAreStoredIn)
{
    for (const bool indexszel : {true, false}) {
        if (!indexszel) {
            // Without the indexes the choice is the same: it does not lean on them.
            sql("DROP INDEX IF EXISTS ix_mszkifej_datum");
            sql("DROP INDEX IF EXISTS ix_mszkifej_datum_nem_szokasos");
        }
        for (const auto &[k, z] : kIdoszakok) {
            const QSet<QString> v = vart(k, z);
            EXPECT_EQ(auditban(k, z), v) << k << " - " << z << (indexszel ? "" : ", without indexes");
            EXPECT_EQ(ptgszlahban(k, z), v) << k << " - " << z << (indexszel ? "" : ", without indexes");
        }
    }
}

TEST_F(IdoszakTest, AnInvoiceOfTheDayCarriesItsDayWhateverFormItIsStoredIn)
{
    // Every form of 2019.03.15 is written as that day.
    const auto p = audit("2019.03.15", "2019.03.15");
    const qint64 db = navexport::futtatas(conn, p).darab;
    EXPECT_EQ(db, vart("2019.03.15", "2019.03.15").size());
    const QByteArray doc = olvas(p.utvonal);
    EXPECT_EQ(doc.count("<szladatum>2019-03-15</szladatum>"), db);
    EXPECT_TRUE(doc.contains("<kezdo_ido>2019-03-15</kezdo_ido>\n<zaro_ido>2019-03-15</zaro_ido>"));

    // The supply's work table holds the day as stored dates are, and its
    // rows of the day go on one page.
    ptgszlah::beolvasas(conn, {"2019.03.15", "2019.03.15", QStringLiteral("Nem érdekes")});
    EXPECT_EQ(conn.scalar("SELECT count(*) FROM bizfej_work WHERE datum = '2019-03-15'"
                          " AND datumkod = '2019.03.15' || kod").toInt(),
              db);
    const auto sorok = ptgszlah::munkaSorok(conn);
    ASSERT_EQ(qsizetype(sorok.size()), db);
    for (const auto &r : sorok)
        EXPECT_EQ(r.datum, "2019.03.15") << r.kod_hosszu.toStdString();
    EXPECT_EQ(ptgszlah::szamoldmeg(sorok), 2);
}
