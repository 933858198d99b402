// The audit data export: the document against golden files and the
// authority's schema, the amounts and dates, the selection, the file that is
// put in place only when complete, and the message that names what the
// schema refuses.

#include "fixture.h"
#include "navexport.h"
#include "urendszeradatok.h"
#include "xmliras.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>

namespace {

QString semaUtvonal() { return QStringLiteral(SZAMLA_ASSETS "/schemas/") + navexport::kSemaFajl; }
QString goldenMappa() { return QStringLiteral(SZAMLA_TESTDATA "/taxexport/golden/"); }

QByteArray olvas(const QString &utvonal)
{
    QFile f(utvonal);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// A small business's year: domestic cash and transfer invoices, a storno,
// every rate, a foreign-currency invoice at a rate, awkward names, a buyer
// without tax number and one deleted since.
class NavExportTest : public DbFixture {
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        sql("INSERT INTO system (AKTEV, TULAJDONOS, TULAJDON1, ADOSZAM, euadoszam, IRSZAM, VAROS, r_cimnev, r_jelleg,"
            " r_hazszam, r_kerulet) VALUES ('2019', 'Demó KFT ', ' Bemutató', '12345678-1-11', 'HU12345678', '9999',"
            " 'Üveghegy', 'Seholsincs', 'utca', '3', 'III.')");
        sql("INSERT INTO ugyfelek (KOD, NEV1, NEV2, ADOSZAM, TELEFAX, IRSZAM, VAROS, r_cimnev, r_jelleg, r_hazszam,"
            " r_szint, r_ajto) VALUES"
            " ('K0001', ' Kovács & Társa ', 'Kft. <Pest>', '11111111-2-41', '06-1-555', '1111', 'Budapest', 'Fő',"
            "  'utca', '1', '2', '3'),"
            " ('K0002', 'Béta Bt', '', '', '', '6720', 'Szeged', 'Kárász', '', '5', '', ''),"
            " ('k0003', 'Gamma Zrt', 'Győr', '33333333-2-08', '', '9021', 'Győr', 'Baross', 'út', '7', '', '')");
        // Invoices in table order (not in number order).
        fej("mszkifej", "2019-00001", "K0001", "Készpénz", "2019-01-10", "", 0);
        fej("mszkifej", "2019-00003", "K0001", "Készpénz", "2019-02-01", "2019-00001", 0);
        fej("mszkifej", "2019-00002", "K0002", "Átutalás", "2019-01-20", "", 0);
        fej("mszkifej", "2019-00004", "K0009", "Átutalás", "2019-03-05", "", 0);
        fej("mszkifej", "2019-00005", "K0003", "Készpénz", "2019-12-31", "", 0);
        sql("UPDATE mszkifej SET AVNEV1 = 'Régi Vevő Kft', AVNEV2 = '', AVADOSZAM = '99999999-2-13', AVIRSZAM = '1234',"
            " AVVAROS = 'Régiváros', r_cimnev = 'Régi', r_jelleg = 'tér', r_hazszam = '9' WHERE KOD = '2019-00004'");
        tetel("mktet", "2019-00001", "Kenyér & kifli", 2, 1000, 27, "db");
        tetel("mktet", "2019-00001", "Tej", 3, 10.125, 5, "l");
        tetel("mktet", "2019-00001", "Szolgáltatás", 1, 500, 0, "óra");
        tetel("mktet", "2019-00003", "Kenyér & kifli", -2, 1000, 27, "db");
        tetel("mktet", "2019-00003", "Tej", -3, 10.125, 5, "l");
        tetel("mktet", "2019-00003", "Szolgáltatás", -1, 500, 0, "óra");
        tetel("mktet", "2019-00002", "Könyv", 2, 33.33, 25, "db");
        tetel("mktet", "2019-00002", "Szerszám", 1, 200, 18, "db");
        tetel("mktet", "2019-00002", "Alkatrész", 1.5, 99.999, 12, "kg");
        tetel("mktet", "2019-00004", "Régi áru", 1, 100, 27, "db");
        tetel("mktet", "2019-00005", "Év végi", 10, 1, 27, "db");

        fej("mszkifej_deviza", "2019-00001", "K0001", "Átutalás", "2019-04-02", "", 400);
        fej("mszkifej_deviza", "2019-00002", "k0003", "Átutalás", "2019-04-03", "", 1);
        tetel("mktet_deviza", "2019-00001", "Consulting", 2, 12.5, 27, "óra");
        tetel("mktet_deviza", "2019-00001", "Export", 1, 10, 0, "db");
        tetel("mktet_deviza", "2019-00002", "Licence", 1, 100, 0, "db");

        rendszeradatok.kisadozo = false;
        rendszeradatok.vallalkozo = true;
        rendszeradatok.nyilv_szam = "ER-123";
    }

    void fej(const QString &tabla, const QString &kod, const QString &avkod, const QString &fizmod, const QString &datum,
             const QString &storno, double arfolyam)
    {
        const QString tipus = tabla == "mszkifej" ? "BSZ" : "DEV";
        conn.exec(QStringLiteral("INSERT INTO %1 (KOD, kod_hosszu, AVKOD, FIZMOD, DATUM, TELJ_DAT, FIZ_HAT, STORNO,"
                                 " ARFOLYAM) VALUES (?,?,?,?,?,?,?,?,?)")
                      .arg(tabla),
                  {kod, kod + "/" + tipus, avkod, fizmod, datum + " 00:00:00", datum + " 00:00:00",
                   QDate::fromString(datum, "yyyy-MM-dd").addDays(8).toString("yyyy-MM-dd") + " 00:00:00",
                   storno.isEmpty() ? QVariant() : QVariant(storno), arfolyam == 0 ? QVariant() : QVariant(arfolyam)});
    }
    void tetel(const QString &tabla, const QString &kod, const QString &nev, double menny, double ar, double afa,
               const QString &me)
    {
        conn.exec(QStringLiteral("INSERT INTO %1 (KOD, NEV, KESZLET, EGYSEGAR, AFA, MEGYSEG) VALUES (?,?,?,?,?,?)").arg(tabla),
                  {kod, nev, menny, ar, afa, me});
    }

    navexport::Parameterek param(const QString &tipus, navexport::Mod mod, const QString &k, const QString &z)
    {
        navexport::Parameterek p;
        p.tipus = tipus;
        navexport::tablak(tipus, &p.tablak);
        p.mod = mod;
        p.kezdo = k;
        p.zaro = z;
        p.utvonal = path("nav_export_" + tipus + ".xml");
        p.exportDatum = "2019.03.15";
        p.kisadozo = rendszeradatok.kisadozo;
        p.vallalkozo = rendszeradatok.vallalkozo;
        p.nyilv_szam = rendszeradatok.nyilv_szam;
        p.sema = semaUtvonal();
        return p;
    }

    // Exports and compares with the golden file; SZAMLA_GOLDEN_UPDATE=1
    // rewrites it instead.
    void golden(const navexport::Parameterek &p, const QString &nev)
    {
        const navexport::Eredmeny e = navexport::futtatas(conn, p);
        EXPECT_EQ(navexport::hibaUzenet(e), QString()) << nev.toStdString();
        const QByteArray irt = olvas(p.utvonal);
        if (qEnvironmentVariableIntValue("SZAMLA_GOLDEN_UPDATE")) {
            QFile f(goldenMappa() + nev);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(irt);
        }
        const QByteArray vart = olvas(goldenMappa() + nev);
        ASSERT_FALSE(vart.isEmpty()) << nev.toStdString();
        EXPECT_EQ(irt.toStdString(), vart.toStdString()) << nev.toStdString();
    }
};

TEST_F(NavExportTest, DocumentsEqualTheGoldenFilesAndTheSchemaTakesThem)
{
    golden(param("BSZ", navexport::Mod::Datum, "2019.01.01", "2019.12.31"), "nav_export_BSZ.xml");
    golden(param("DEV", navexport::Mod::Datum, "2019.01.01", "2019.12.31"), "nav_export_DEV.xml");
    rendszeradatok.kisadozo = true;
    rendszeradatok.vallalkozo = false;
    const auto p = param("BSZ", navexport::Mod::Sorszam, "2019-00002", "2019-00003");
    golden(p, "nav_export_sorszam.xml");

    // Every expected file is one the authority's schema accepts.
    for (const QString &f : QDir(goldenMappa()).entryList({"*.xml"})) {
        QString semaHiba;
        const auto hibak = xmliras::semaEllenorzes(goldenMappa() + f, semaUtvonal(), &semaHiba);
        EXPECT_TRUE(semaHiba.isEmpty()) << semaHiba.toStdString();
        for (const auto &h : hibak)
            ADD_FAILURE() << f.toStdString() << ":" << h.sor << " " << h.nyers.toStdString();
    }
}

}
