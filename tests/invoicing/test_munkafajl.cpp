// The line work file: its layout as an independent dBase reader sees it,
// and the transfer of lines into it and back.

#include "szamlafixture.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace {
// Field descriptors and records as Debian's python3-dbfread reads them.
const char *kOlvaso = R"PY(
import sys, json, datetime
import dbfread
t = dbfread.DBF(sys.argv[1], encoding='utf-8', char_decode_errors='strict', load=True)
def tag(v):
    if v is None: return None
    if isinstance(v, bool): return 'b:' + str(v)
    if isinstance(v, int): return 'i:' + str(v)
    if isinstance(v, float): return 'f:' + repr(v)
    if isinstance(v, datetime.date): return 'd:' + v.isoformat()
    return 's:' + v
sys.stdout.write(json.dumps({
  'fields': [[f.name, f.type, f.length, f.decimal_count] for f in t.fields],
  'encoding': t.encoding,
  'version': t.header.dbversion,
  'records': [[tag(v) for v in r.values()] for r in t.records],
}))
)PY";

// Runs the embedded dbfread script with the file as its argument and returns its JSON; on a
// timeout after 60 s or a nonzero exit it returns an empty object and writes stderr plus the
// process error into *hiba, which must not be null.
QJsonObject dbfread(const QString &fajl, QString *hiba)
{
    QProcess p;
    // Takes /usr/bin/python3 when it exists, otherwise whatever "python3" resolves to on PATH.
    const QString python = QFileInfo::exists("/usr/bin/python3") ? "/usr/bin/python3" : "python3";
    p.start(python, {"-c", QString::fromUtf8(kOlvaso), fajl});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        *hiba = QString::fromUtf8(p.readAllStandardError()) + p.errorString();
        return {};
    }
    // Output that does not parse gives an empty object, which the caller's isEmpty check treats as
    // a failure without a message.
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object();
}

class Munkafajl : public SzamlaTest {
protected:
    // The editor is released before the list it was built with, then the base fixture tears down.
    void TearDown() override
    {
        sz.reset();
        lista.reset();
        SzamlaTest::TearDown();
    }
    // betolt opens the domestic list on its first header, builds an editor over that list and
    // loads the header's lines into the work file through tetelbeolv.
    void betolt()
    {
        lista = std::make_unique<Teladasok>();
        lista->Table1->first();
        sz = std::make_unique<Tszamlaimp1>(lista.get());
        lista->tetelbeolv(*sz);
    }
    std::unique_ptr<Teladasok> lista;
    std::unique_ptr<Tszamlaimp1> sz;
};
}

TEST_F(Munkafajl, LayoutAndValuesAsADbaseReaderSeesThem)
{
    // Cut to 50 characters with several two-byte UTF-8 letters, to check that the width is counted
    // in characters, not bytes.
    const QString nev50 = QString("Árvíztűrő tükörfúrógép ŐŰ őű, öt darabos készletben").left(50);
    ASSERT_EQ(nev50.size(), 50);
    szamla("2019-00001", "Átutalás", {{"00001", nev50, -2.5, 1234.56789012, 27}});
    // MEGYSEG "csomag" (6 characters) and the 17-character ITJ are longer than their columns, to
    // show the cutting below.
    conn.exec("UPDATE mktet SET SORSZAM='00007', MEGYSEG='csomag', ITJ='10.71.11.22.33.44'");
    betolt();

    QString hiba;
    const QJsonObject r = dbfread(path("mktetwork.dbf"), &hiba);
    ASSERT_FALSE(r.isEmpty()) << hiba.toStdString();
    // dBase version byte 3 and the UTF-8 encoding as the reader detects them.
    EXPECT_EQ(r.value("version").toInt(), 3);
    EXPECT_EQ(r.value("encoding").toString(), "utf-8");
    const QJsonArray mezok = r.value("fields").toArray();
    QStringList nevek;
    for (const QJsonValue &m : mezok)
        nevek << m.toArray().at(0).toString();
    EXPECT_EQ(nevek, QStringList({"KOD", "NEV", "ITJ", "RAKKOD", "AVKOD", "GYARTO", "SZALLITO", "SORSZAM",
                                  "KESZLET", "BESZAR", "EGYSEGAR", "VEVOKOD", "AFA", "DOLGOZO1", "SZAZALEK1",
                                  "DOLGOZO2", "SZAZALEK2", "DOLGOZO3", "SZAZALEK3", "EGYEDIVEVO", "DATUM",
                                  "MEGYSEG", "CIKKSZAM", "ERTEK", "SZURO", "AFAERTEK", "DEVIZAKOD", "ARFOLYAM",
                                  "LISTAAR"}));
    // Four bytes for every character of a text column.
    EXPECT_EQ(mezok.at(0).toArray(), QJsonArray({"KOD", "C", 40, 0}));
    // NEV is 200 bytes for 50 characters; KOD above is 40 bytes for 10.
    EXPECT_EQ(mezok.at(1).toArray(), QJsonArray({"NEV", "C", 200, 0}));
    // Quantities, prices and the rate keep eight decimals in 20 places; ERTEK keeps none.
    EXPECT_EQ(mezok.at(8).toArray(), QJsonArray({"KESZLET", "N", 20, 8}));
    EXPECT_EQ(mezok.at(10).toArray(), QJsonArray({"EGYSEGAR", "N", 20, 8}));
    EXPECT_EQ(mezok.at(19).toArray(), QJsonArray({"EGYEDIVEVO", "L", 1, 0}));
    EXPECT_EQ(mezok.at(20).toArray(), QJsonArray({"DATUM", "D", 8, 0}));
    EXPECT_EQ(mezok.at(23).toArray(), QJsonArray({"ERTEK", "N", 20, 0}));
    EXPECT_EQ(mezok.at(27).toArray(), QJsonArray({"ARFOLYAM", "N", 20, 8}));

    const QJsonArray sorok = r.value("records").toArray();
    // One real line padded up to 80 records.
    ASSERT_EQ(sorok.size(), 80);
    const QJsonArray elso = sorok.at(0).toArray();
    EXPECT_EQ(elso.at(0).toString(), "s:2019-00001");
    EXPECT_EQ(elso.at(1).toString(), "s:" + nev50);   // every letter, full width
    EXPECT_EQ(elso.at(2).toString(), "s:10.71.11.22.33.");   // cut to 15
    EXPECT_EQ(elso.at(4).toString(), "s:00002");
    EXPECT_EQ(elso.at(7).toString(), "s:00007");
    // Numeric columns come back as floats: a negative fractional quantity, a price with all eight
    // decimals, and AFA 27 as 27.0.
    EXPECT_EQ(elso.at(8).toString(), "f:-2.5");
    EXPECT_EQ(elso.at(10).toString(), "f:1234.56789012");
    EXPECT_EQ(elso.at(12).toString(), "f:27.0");
    EXPECT_EQ(elso.at(20).toString(), "d:2019-03-01");
    // "csomag" is cut to five characters, "csoma".
    EXPECT_EQ(elso.at(21).toString(), "s:csoma");
    EXPECT_EQ(elso.at(22).toString(), "s:00001");
    // The rows that fill it up carry the number and nothing else.
    const QJsonArray ures = sorok.at(79).toArray();
    EXPECT_EQ(ures.at(0).toString(), "s:2019-00001");
    EXPECT_EQ(ures.at(1).toString(), "s:");
    // A padding row leaves KESZLET empty, so the reader returns null.
    EXPECT_TRUE(ures.at(8).isNull());
}

TEST_F(Munkafajl, LoadingAndWritingBack)
{
    // 85 lines: no empty rows; VAT rounded half to even; order kept.
    QList<Sor> sok;
    for (int i = 0; i < 85; ++i)
        sok.append({QString("%1").arg(i, 5, 10, QChar('0')), QString("Sor %1").arg(i), 1.0 + i, 2, i == 0 ? 26.5 : 27});
    szamla("2019-00001", "Átutalás", sok);
    betolt();
    EXPECT_EQ(sz->table1->recordCount(), 85);
    sz->table1->first();
    // 26.5 rounds half to even, to 26, not 27.
    EXPECT_DOUBLE_EQ(sz->table1->fieldByName("AFA").asFloat(), 26);
    sz->table1->last();
    EXPECT_EQ(sz->table1->fieldByName("NEV").asString(), "Sor 84");

    // Writing back keeps the work-file order; the work table closes.
    lista->Table1->edit();
    lista->Table1->fieldByName("AVKOD").setAsString("00001");
    lista->Table1->post();
    sz->table1->first();
    sz->table1->edit();
    sz->table1->fieldByName("NEV").setAsString("Első sor átírva");
    sz->table1->post();
    // tetelki writes the work rows back into mktet under the header's customer and date, then
    // closes the work table.
    lista->tetelki(*sz);
    EXPECT_FALSE(sz->table1->active());
    const QStringList s = sorok("2019-00001");
    ASSERT_EQ(s.size(), 85);
    // The edited name and the rounded 26 are what land in mktet.
    EXPECT_EQ(s.first(), QString("00000 Első sor átírva 1 2 26"));
    EXPECT_EQ(s.last(), "00084 Sor 84 85 2 27");
    EXPECT_EQ(scalar("SELECT count(*) FROM mktet WHERE AVKOD='00001' AND DATUM='2019-03-01'").toInt(), 85);
    // Table2 of the list shows the rewritten lines at once.
    EXPECT_EQ(lista->Table2->recordCount(), 85);
}

TEST_F(Munkafajl, LinesWithoutAHeaderComeWithTheirNumber)
{
    // Left over from an earlier invoice of the number the next one gets.
    sql("INSERT INTO mktet (KOD, NEV, KESZLET) VALUES ('2019-00001', 'Maradék', 1)");
    // No header exists, so the new invoice is numbered 2019-00001, the number of the leftover
    // line.
    lista = std::make_unique<Teladasok>();
    int sorok = 0;
    QString elso;
    szerkesztes([&](Tszamlaimp1 *s) {
        sorok = s->table1->recordCount();
        s->table1->first();
        elso = s->table1->fieldByName("NEV").asString();
        // The editor is cancelled; only what was loaded is under test.
        s->BitBtn2Click();
    });
    lista->BitBtn2Click();
    EXPECT_EQ(sorok, 80);
    // The leftover line is loaded as the first work row of the new invoice.
    EXPECT_EQ(elso, QString("Maradék"));
}

TEST(MunkafajlLetrehozas, MadeOnlyWhenMissing)
{
    QTemporaryDir d;
    const QString f = d.filePath("mktetwork.dbf");
    // Creating the file returns true; the second call finds the file present, returns false and
    // leaves it as it is.
    EXPECT_TRUE(munkafajl::letrehozas_ha_hianyzik(f));
    QFile k(f);
    ASSERT_TRUE(k.open(QIODevice::Append));
    // One extra byte so that any rewrite of the file would change its size.
    k.write("x");
    k.close();
    const qint64 meret = QFileInfo(f).size();
    EXPECT_FALSE(munkafajl::letrehozas_ha_hianyzik(f));
    EXPECT_EQ(QFileInfo(f).size(), meret);
}

TEST_F(Munkafajl, CharactersNoSingleByteCodePageHoldsComeBackWhole)
{
    // "Ø", "½" and "²" are in no Central European code page: the work file
    // keeps them through loading, editing and writing back.
    sql("INSERT INTO cikktorzs (KOD, NEV, AFA, ELADAR, MEGYSEG, ITJSZTJ) VALUES"
        " ('00009', 'Ø6 cső ½ col', '27', 990, 'm²', '24.20')");
    // The item browser's table is reopened so that it sees item 00009, inserted after it was
    // opened.
    fforaktar->Table1->close();
    fforaktar->Table1->open();
    szamla("2019-00001", "Átutalás", {{"00001", "Bevonat ∅ 3 µm, ≤ 5 m²", 1, 100, 27}});
    lista = std::make_unique<Teladasok>();
    lista->Table1->first();
    szerkesztes([this](Tszamlaimp1 *sz) {
        tetel(sz, this, 2, "00009", 2);   // picked from the item browser
        // Row 3 is filled cell by cell as typed, with no item code, so its stored line starts with
        // a blank.
        sz->table1->setRecNo(3);
        cellaba(sz, Tszamlaszerkeszto::oNev, "Szerelés 2×½ óra ≈ 1 ó");
        cellaba(sz, Tszamlaszerkeszto::oMennyiseg, "1");
        cellaba(sz, Tszamlaszerkeszto::oMe, "m³");
        cellaba(sz, Tszamlaszerkeszto::oAr, "5000");
        cellaba(sz, Tszamlaszerkeszto::oAfa, "27");
        // checkBrowseMode posts the row still in edit before the save.
        sz->table1->checkBrowseMode();
        sz->BitBtn1Click();
    });
    // BitBtn4Click opens the current invoice for modifying.
    lista->BitBtn4Click();
    ASSERT_TRUE(seam.errors().isEmpty()) << seam.errors().join("|").toStdString();
    const QStringList vart = {QString("00001 Bevonat ∅ 3 µm, ≤ 5 m² 1 100 27"), QString("00009 Ø6 cső ½ col 2 990 27"),
                              QString(" Szerelés 2×½ óra ≈ 1 ó 1 5000 27")};
    EXPECT_EQ(sorok("2019-00001"), vart);
    EXPECT_EQ(scalar("SELECT group_concat(MEGYSEG, '|') FROM mktet WHERE KOD = '2019-00001'").toString(),
              QString("db|m²|m³"));

    // Every modify rewrites the lines: they stay whole.
    szerkesztes([](Tszamlaimp1 *sz) { sz->BitBtn1Click(); });
    lista->BitBtn4Click();
    EXPECT_EQ(sorok("2019-00001"), vart);
    EXPECT_EQ(scalar("SELECT group_concat(MEGYSEG, '|') FROM mktet WHERE KOD = '2019-00001'").toString(),
              QString("db|m²|m³"));
}

TEST_F(Munkafajl, AWorkFileOfTheOldSingleByteLayoutIsMadeAnew)
{
    // An older program folder's file: CP1250, one byte a character.
    QList<DbfFieldSpec> regi;
    // The old layout: every text column a quarter as wide, e.g. NEV 200 → 50 bytes, numeric and
    // other columns unchanged.
    for (DbfFieldSpec m : munkafajl::mezok()) {
        if (m.type == DbfType::Character)
            m.width /= 4;
        regi << m;
    }
    DbfTable::create(path(munkafajl::fajlnev), regi, 3, "CP1250");
    szamla("2019-00001", "Átutalás", {{"00001", "Cső ½ col", 1, 100, 27}});
    betolt();
    sz->table1->first();
    // The line comes through whole although the file on disk held the single-byte layout.
    EXPECT_EQ(sz->table1->fieldByName("NEV").asString(), QString("Cső ½ col"));
    DbfFile f;
    f.open(path(munkafajl::fajlnev), false, false);
    // The file was made anew with the four-byte width for NEV.
    EXPECT_EQ(f.fields()[size_t(f.fieldIndex("NEV"))].width, 200);
}
