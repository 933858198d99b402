// The typed invoice: every storage's reader gives back what its writer
// wrote, domestic and foreign alike, a query's row reads as the dataset's
// does, and every column name the readers use is a column of the storage.

#include "fixture.h"

#include "connection.h"
#include "dataset.h"
#include "dbftable.h"
#include "schema.h"
#include "szamlaadat.h"
#include "szamlamuveletek.h"
#include "taroltdatumok.h"
#include "umunkafajl.h"

#include <gtest/gtest.h>

namespace {

using namespace szamlaadat;

// Sets every header field, with negative amounts, an ampersand and a line break in the texts. The
// foreign header alone gets the exchange rate, currency, language and cteljesitve. The writer and
// the expected value both call this, so it has to give the same header each time.
Szamla peldaFej(bool deviza)
{
    Szamla sz;
    sz.kod = "2019-00042";
    sz.kod_hosszu = deviza ? "2019-00042/DEV/02" : "2019-00042/BSZ/02";
    sz.storno = "2019-00007";
    sz.avkod = "K0001";
    sz.avnev1 = "Kovács & Társa";
    sz.avnev2 = "Kft.";
    sz.avcim = "Fő utca 1.";
    sz.avirszam = "1111";
    sz.avvaros = "Budapest";
    sz.avadoszam = "11111111-2-41";
    sz.r_irszam = "1111";
    sz.r_varos = "Budapest";
    sz.r_kerulet = "XI.";
    sz.r_cimnev = "Fő";
    sz.r_jelleg = "utca";
    sz.r_hazszam = "1";
    sz.r_epulet = "A";
    sz.r_lepcsohaz = "2";
    sz.r_szint = "3";
    sz.r_ajto = "4";
    sz.datum = "2019.03.05";
    sz.telj_dat = "2019.03.04";
    sz.fiz_hat = "2019.03.13";
    // 1899.12.30 is stored as NULL (checked below), yet the header still reads back equal, so the
    // reader turns a NULL payment date back into this text.
    sz.teljesitve = "1899.12.30";
    sz.fizmod = "Átutalás";
    sz.rendmod = "REND-1";
    sz.lezarva = "L";
    sz.megjegyzes = "két\nsoros";
    sz.szamlft = -2000;
    sz.afa_ertek = -540;
    sz.mindosszesen = -2540;
    sz.alap0 = 1;
    sz.alap5 = 2;
    sz.alap18 = 3;
    sz.alap27 = -2006;
    sz.potl_ft = 2;
    sz.bank = "11111111-22222222";
    sz.egyedivevo = true;
    if (deviza) {
        sz.arfolyam = 400.5;
        sz.devizakod = "EUR";
        sz.nyelv = "Angol";
        sz.cteljesitve = "F";
    } else {
        sz.steljesitve = "";
    }
    return sz;
}

Tetel peldaTetel(bool deviza, bool munkafajl)
{
    Tetel t{"Kenyér & kifli", -2.5, "db", 10.125, 27};
    t.kod = "2019-00042";
    t.itj = "10.71";
    t.avkod = "K0001";
    t.cikkszam = "00001";
    t.sorszam = "00003";
    t.datum = "2019.03.05";
    // cafa is set only for a foreign line kept in a table, not for a domestic line or one in the
    // work file.
    if (deviza && !munkafajl)
        t.cafa = "27%";
    return t;
}

class SzamlaAdatTest : public DbFixture {};

TEST_F(SzamlaAdatTest, EachTablesReaderGivesBackWhatItsWriterWrote)
{
    for (const bool deviza : {false, true}) {
        const QString fejTabla = deviza ? "mszkifej_deviza" : "mszkifej";
        const QString tetelTabla = deviza ? "mktet_deviza" : "mktet";
        {
            Dataset fej(&conn, fejTabla);
            Schema::declareAll(fej, fejTabla);
            fej.open();
            fej.append();
            fejIras(fej, fejTarolo(deviza), peldaFej(deviza));
            fej.post();
            Dataset tetel(&conn, tetelTabla);
            Schema::declareAll(tetel, tetelTabla);
            tetel.open();
            tetel.append();
            tetelIras(tetel, tetelTarolo(deviza), peldaTetel(deviza, false));
            tetel.post();
        }
        Dataset fej(&conn, fejTabla);
        Schema::declareAll(fej, fejTabla);
        fej.open();
        EXPECT_EQ(fejOlvasas(fej, fejTarolo(deviza)), peldaFej(deviza)) << fejTabla.toStdString();
        Dataset tetel(&conn, tetelTabla);
        Schema::declareAll(tetel, tetelTabla);
        tetel.open();
        // SORSZAM goes from a line into the work file, never back.
        Tetel vartTetel = peldaTetel(deviza, false);
        // The expected line drops sorszam, because reading never returns it, and the next check
        // shows the column stays NULL.
        vartTetel.sorszam.clear();
        EXPECT_EQ(tetelOlvasas(tetel, tetelTarolo(deviza)), vartTetel) << tetelTabla.toStdString();
        EXPECT_TRUE(scalar("SELECT SORSZAM IS NULL FROM " + tetelTabla).toBool());

        // Stored as each table keeps it: a date in the domestic line, its
        // text in the foreign one; an unset payment date as no value.
        const QString datum = scalar("SELECT DATUM FROM " + tetelTabla).toString();
        EXPECT_EQ(datum.left(10), deviza ? "2019.03.05" : "2019-03-05");
        EXPECT_TRUE(scalar("SELECT TELJESITVE IS NULL FROM " + fejTabla).toBool());
        // ARFOLYAM is NULL only in the domestic table, because the sample sets a rate only for a
        // foreign header.
        EXPECT_EQ(scalar("SELECT ARFOLYAM IS NULL FROM " + fejTabla).toBool(), !deviza);

        // A query's row, in an order of its own and with a column the table
        // lacks read as NULL, gives the same.
        QStringList nevek = oszlopok(fejTarolo(deviza));
        // The columns are listed in reverse, so the row reader has to go by the name list and not
        // by the table's order. RENDMOD is replaced by a literal NULL.
        std::reverse(nevek.begin(), nevek.end());
        QStringList lista;
        for (const QString &n : nevek)
            lista << (n == "RENDMOD" ? QStringLiteral("NULL") : quoteId(n));
        // rowid is selected first, ahead of the named columns, and the reader below is given 1
        // together with that same name list.
        Statement s(conn, "SELECT rowid, " + lista.join(", ") + " FROM " + fejTabla);
        ASSERT_TRUE(s.step());
        Szamla vart = peldaFej(deviza);
        // RENDMOD is queried as NULL, so the expected header leaves it empty.
        vart.rendmod.clear();
        EXPECT_EQ(SorOlvaso(fejTarolo(deviza), nevek, 1).fej(s), vart);
    }
}

// A NULL text or flag reads as none and an empty text as empty, from a
// dataset and from a query alike, and each is written back as it was read.
TEST_F(SzamlaAdatTest, NullAndEmptyTextsStayApart)
{
    for (const bool deviza : {false, true}) {
        const QString fejTabla = deviza ? "mszkifej_deviza" : "mszkifej";
        // AVNEV1 is an empty string, FIZMOD and EGYEDIVEVO are explicit NULLs, and AVNEV2 and BANK
        // are left out, so they are NULL too.
        sql("INSERT INTO " + fejTabla + " (KOD, AVNEV1, FIZMOD, EGYEDIVEVO) VALUES ('2019-00001', '', NULL, NULL)");
        Dataset fej(&conn, fejTabla);
        Schema::declareAll(fej, fejTabla);
        fej.open();
        const Szamla olvasott = fejOlvasas(fej, fejTarolo(deviza));
        EXPECT_EQ(olvasott.avnev1, QString(""));
        EXPECT_EQ(olvasott.avnev2, std::nullopt);
        EXPECT_EQ(olvasott.fizmod, std::nullopt);
        EXPECT_EQ(olvasott.bank, std::nullopt);
        EXPECT_EQ(olvasott.egyedivevo, std::nullopt);
        Statement s(conn, "SELECT " + oszlopok(fejTarolo(deviza)).join(", ") + " FROM " + fejTabla);
        ASSERT_TRUE(s.step());
        // A query over the same columns must give exactly what the dataset reader gave.
        EXPECT_EQ(SorOlvaso(fejTarolo(deviza), oszlopok(fejTarolo(deviza))).fej(s), olvasott);

        fej.append();
        fejIras(fej, fejTarolo(deviza), olvasott);
        // The copy gets a new KOD so it is a second row, and the following query can pick it out
        // by that key.
        fej.fieldByName("KOD").setAsString("2019-00002");
        fej.post();
        // quote() tells '' apart from NULL: the empty AVNEV1 is written back as '', and the three
        // missing values stay NULL.
        EXPECT_EQ(scalar("SELECT quote(AVNEV1) || quote(AVNEV2) || quote(FIZMOD) || quote(EGYEDIVEVO) FROM " + fejTabla
                         + " WHERE KOD = '2019-00002'")
                      .toString(),
                  "''NULLNULLNULL");
    }
}

TEST_F(SzamlaAdatTest, WritingNamedColumnsLeavesTheOthersAsTheyAre)
{
    for (const bool deviza : {false, true}) {
        const QString fejTabla = deviza ? "mszkifej_deviza" : "mszkifej";
        Dataset fej(&conn, fejTabla);
        Schema::declareAll(fej, fejTabla);
        fej.open();
        fej.append();
        fej.fieldByName("KOD").setAsString("2019-00042");
        fej.fieldByName("AVNEV1").setAsString("Marad Kft.");
        fej.post();
        fej.edit();
        Szamla sz = peldaFej(deviza);
        sz.szamlft = 123.5;
        sz.avkod = "K0002";
        // Names as any case spells them.
        fejIras(fej, fejTarolo(deviza), sz, {"SZAMLFT", "avkod"});
        fej.post();
        EXPECT_EQ(scalar("SELECT SZAMLFT FROM " + fejTabla).toDouble(), 123.5);
        EXPECT_EQ(scalar("SELECT AVKOD FROM " + fejTabla).toString(), "K0002");
        EXPECT_EQ(scalar("SELECT AVNEV1 FROM " + fejTabla).toString(), "Marad Kft.");
        EXPECT_EQ(scalar("SELECT KOD FROM " + fejTabla).toString(), "2019-00042");
        // Columns the sample header fills but that were not named stay NULL, while KOD and AVNEV1
        // keep what the first post gave them.
        for (const char *ures : {"AVNEV2", "MEGJEGYZES", "BANK", "r_varos", "DATUM", "ALAP27", "ARFOLYAM"})
            EXPECT_TRUE(scalar("SELECT " + QString::fromLatin1(ures) + " IS NULL FROM " + fejTabla).toBool())
                << fejTabla.toStdString() << "." << ures;
    }
}

// The work file is created on disk, given its table layout by munkatabla_beallitasa, and reopened
// after the write, so the line is read back from the file. Unlike the tables, it keeps sorszam.
TEST_F(SzamlaAdatTest, TheWorkFilesReaderGivesBackWhatItsWriterWrote)
{
    munkafajl::letrehozas(path(munkafajl::fajlnev));
    DbfTable munka;
    SzamlaMuveletek::munkatabla_beallitasa(munka);
    munka.open();
    munka.append();
    tetelIras(munka, Tarolo::Munkafajl, peldaTetel(false, true));
    munka.post();
    munka.close();
    munka.open();
    munka.first();
    EXPECT_EQ(tetelOlvasas(munka, Tarolo::Munkafajl), peldaTetel(false, true));
    munka.close();
}

TEST_F(SzamlaAdatTest, EveryColumnNameIsAColumnOfItsStorage)
{
    for (const Tarolo t : {Tarolo::BelfoldiFej, Tarolo::DevizaFej, Tarolo::BelfoldiTetel, Tarolo::DevizaTetel}) {
        const QString tabla = t == Tarolo::BelfoldiFej   ? "mszkifej"
                              : t == Tarolo::DevizaFej   ? "mszkifej_deviza"
                              : t == Tarolo::BelfoldiTetel ? "mktet"
                                                           : "mktet_deviza";
        // Schema::column must not throw for any name the reader or writer uses for that table.
        for (const QString &n : oszlopok(t))
            EXPECT_NO_THROW(Schema::column(tabla, n)) << tabla.toStdString() << "." << n.toStdString();
    }
    munkafajl::letrehozas(path(munkafajl::fajlnev));
    DbfTable munka;
    SzamlaMuveletek::munkatabla_beallitasa(munka);
    munka.open();
    for (const QString &n : oszlopok(Tarolo::Munkafajl))
        EXPECT_TRUE(munka.findField(n).isValid()) << n.toStdString();
    munka.close();
}

TEST(SzamlaAdatDatum, StoredDatesReadAsTheProgramsText)
{
    // Each entry of kFormak pairs a stored value with the text it must read as. The leap day after
    // the loop checks the yyyy.MM.dd form on a real QDate.
    for (const auto &e : taroltdatumok::kFormak)
        EXPECT_EQ(datumSzoveg(e.tarolt), QString::fromUtf8(e.szoveg)) << e.tarolt.toString().toStdString();
    EXPECT_EQ(datumSzoveg(QDate(2020, 2, 29)), "2020.02.29");
}

}
