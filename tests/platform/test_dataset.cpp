// The table datasets over SQLite: open and field binding, text widths,
// order, locate, editing, master-detail, filters, calculated fields.

#include "dataset.h"
#include "errors.h"
#include "formats.h"
#include "platformfixture.h"
#include "taroltdatumok.h"

#include <QDir>
#include <QFileInfo>
#include <ctime>
#include <sqlite3.h>

namespace {
class DatasetTest : public PlatformFixture {
protected:
    void SetUp() override
    {
        PlatformFixture::SetUp();
        sql("INSERT INTO varosok (KOD, NEV) VALUES ('8000','Székesfehérvár'),('1011','Budapest'),"
            "('9999','Üveghegy'),('1011','Budapest I.'),('6720','Szeged')");
    }
    QStringList column(Dataset &ds, const QString &field)
    {
        QStringList out;
        ds.first();
        while (!ds.eof()) {
            out << ds.fieldByName(field).asString();
            ds.next();
        }
        return out;
    }
};
}

TEST(Connection, MissingDatabaseFailsAndCreatesNothing)
{
    QTemporaryDir dir;
    const QString old = QDir::currentPath();
    QDir::setCurrent(dir.path());
    Connection c;
    c.Database = QStringLiteral("nincs.db");
    EXPECT_THROW(c.connect(), DatabaseError);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("nincs.db")));
    Dataset ds(&c, QStringLiteral("system"));
    EXPECT_THROW(ds.open(), DatabaseError);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("nincs.db")));
    QDir::setCurrent(old);
}

TEST_F(DatasetTest, TableNameAnyCaseAndDeclaredFieldsOnly)
{
    Dataset ds(&conn, QStringLiteral("VAROSOK"));
    ds.addField(QStringLiteral("kod"), FieldKind::String, 4);
    ds.open();
    EXPECT_EQ(ds.recordCount(), 5);
    EXPECT_EQ(ds.fieldByName("KOD").asString(), "8000");
    EXPECT_FALSE(ds.findField("NEV").isValid());   // undeclared: invisible
}

TEST_F(DatasetTest, DeclaredColumnMissingMakesOpenFail)
{
    sql("CREATE TABLE kevés (KOD VARCHAR(5))");
    Dataset ds(&conn, QStringLiteral("kevés"));
    ds.addField(QStringLiteral("KOD"), FieldKind::String, 5);
    ds.addField(QStringLiteral("NEV"), FieldKind::String, 20);
    EXPECT_THROW(ds.open(), DatabaseError);
    EXPECT_FALSE(ds.active());
    Dataset other(&conn, QStringLiteral("varosok"));
    TestSchema::declareAll(other, QStringLiteral("varosok"));
    EXPECT_NO_THROW(other.open());
}

TEST_F(DatasetTest, StoredOrderThenClientOrderStableAndKeepsCurrentRow)
{
    Dataset ds(&conn, QStringLiteral("varosok"));
    TestSchema::declareAll(ds, QStringLiteral("varosok"));
    ds.open();
    EXPECT_EQ(column(ds, "NEV"), QStringList({"Székesfehérvár", "Budapest", "Üveghegy", "Budapest I.", "Szeged"}));
    ds.locate("NEV", "Szeged", {});
    ds.setOrder(QStringLiteral("KOD Asc;id Asc"));
    EXPECT_EQ(ds.fieldByName("NEV").asString(), "Szeged");   // still current
    EXPECT_EQ(column(ds, "NEV"), QStringList({"Budapest", "Budapest I.", "Szeged", "Székesfehérvár", "Üveghegy"}));
    // Names compare byte by byte: "Sz" < "Sz\xc3" and "Ü" after every ASCII letter.
    ds.setOrder(QStringLiteral("nev asc, ID asc"));
    EXPECT_EQ(column(ds, "NEV"), QStringList({"Budapest", "Budapest I.", "Szeged", "Székesfehérvár", "Üveghegy"}));
    ds.setOrder(QStringLiteral("kod Desc"));
    EXPECT_EQ(column(ds, "KOD"), QStringList({"9999", "8000", "6720", "1011", "1011"}));
    // Equal keys keep the stored order.
    ds.first();
    ds.next();
    ds.next();
    ds.next();
    EXPECT_EQ(ds.fieldByName("NEV").asString(), "Budapest");
}

TEST_F(DatasetTest, StoredOrderIsTheRowOrderWhicheverIndexTheRowsAreReadFrom)
{
    // An index in another order than the rows': SQLite may read the rows
    // from it, the view still shows them as stored.
    sql("CREATE INDEX ix_varosok_nev ON varosok (NEV)");
    sql("DELETE FROM varosok WHERE NEV = 'Budapest'");
    sql("INSERT INTO varosok (KOD, NEV) VALUES ('1000','Abda')");
    Dataset ds(&conn, QStringLiteral("varosok"));
    TestSchema::declareAll(ds, QStringLiteral("varosok"));
    ds.open();
    EXPECT_EQ(column(ds, "NEV"), QStringList({"Székesfehérvár", "Üveghegy", "Budapest I.", "Szeged", "Abda"}));
    sql("INSERT INTO varosok (KOD, NEV) VALUES ('1001','Aba')");
    ds.refresh();
    EXPECT_EQ(column(ds, "NEV"), QStringList({"Székesfehérvár", "Üveghegy", "Budapest I.", "Szeged", "Abda", "Aba"}));
}

TEST_F(DatasetTest, SteppingRowByRowShowsEveryRowAsStoredAlsoAfterAWrite)
{
    // More rows than the cursor reads ahead at a time.
    for (int i = 0; i < 40; ++i)
        sql(QStringLiteral("INSERT INTO varosok (KOD, NEV) VALUES ('%1', 'Város %1')").arg(i, 4, 10, QLatin1Char('0')));
    QStringList tarolt;
    {
        Statement st(conn, QStringLiteral("SELECT NEV FROM varosok ORDER BY rowid"));
        while (st.step())
            tarolt << st.text(0);
    }
    Dataset ds(&conn, QStringLiteral("varosok"));
    TestSchema::declareAll(ds, QStringLiteral("varosok"));
    ds.open();
    EXPECT_EQ(column(ds, "NEV"), tarolt);
    QStringList visszafele;
    ds.last();
    while (!ds.bof()) {
        visszafele.prepend(ds.fieldByName("NEV").asString());
        ds.prior();
    }
    EXPECT_EQ(visszafele, tarolt);
    // A write between two steps shows at the next step: by another
    // statement, then by the dataset itself.
    ds.first();
    ds.next();
    const qint64 harmadik = [&] {
        Statement st(conn, QStringLiteral("SELECT rowid FROM varosok ORDER BY rowid LIMIT 1 OFFSET 2"));
        st.step();
        return st.int64(0);
    }();
    sql(QStringLiteral("UPDATE varosok SET NEV = 'Közben' WHERE rowid = %1").arg(harmadik));
    ds.next();
    EXPECT_EQ(ds.fieldByName("NEV").asString(), "Közben");
    ds.next();
    ds.edit();
    ds.fieldByName("NEV").setAsString(QStringLiteral("Saját"));
    ds.post();
    ds.prior();
    ds.next();
    EXPECT_EQ(ds.fieldByName("NEV").asString(), "Saját");
    ds.next();
    EXPECT_EQ(ds.fieldByName("NEV").asString(), tarolt.at(4));
}

TEST_F(DatasetTest, OrderPutsNullWithEmptyTextTiedOnRowAndSwitchingBackSeesNewRows)
{
    // Rows 6..9: NULL and empty names and codes mixed, so that SQLite's own
    // order (NULL first) differs from the view's (NULL equal to empty).
    sql("INSERT INTO varosok (KOD, NEV) VALUES ('', 'b'), (NULL, 'B'), ('', NULL), (NULL, '')");
    Dataset ds(&conn, QStringLiteral("varosok"));
    TestSchema::declareAll(ds, QStringLiteral("varosok"));
    ds.open();
    ds.setOrder(QStringLiteral("KOD"));
    EXPECT_EQ(column(ds, "NEV"), QStringList({"b", "B", "", "", "Budapest", "Budapest I.", "Szeged",
                                              "Székesfehérvár", "Üveghegy"}));
    ds.setOrder(QStringLiteral("KOD Desc"));
    EXPECT_EQ(column(ds, "NEV"), QStringList({"Üveghegy", "Székesfehérvár", "Szeged", "Budapest", "Budapest I.",
                                              "b", "B", "", ""}));
    ds.setOrder(QStringLiteral("NEV"));
    EXPECT_EQ(column(ds, "KOD"), QStringList({"", "", "", "1011", "1011", "6720", "8000", "", "9999"}));
    // The first case-insensitive hit in the view's order: "B" sorts before "b".
    EXPECT_TRUE(ds.locate("NEV", "b", LocateOptions{true, true}));
    EXPECT_EQ(ds.fieldByName("NEV").asString(), "B");
    EXPECT_TRUE(ds.locate("NEV", "b", LocateOptions{false, false}));
    EXPECT_EQ(ds.fieldByName("NEV").asString(), "b");
    // Asking for the order it has keeps the view and the row.
    ds.setOrder(QStringLiteral("nev asc"));
    EXPECT_EQ(ds.fieldByName("NEV").asString(), "b");
    // Back and forth, with a row written in between: the view shows it.
    ds.setOrder(QStringLiteral("KOD"));
    EXPECT_EQ(ds.fieldByName("NEV").asString(), "b");
    sql("INSERT INTO varosok (KOD, NEV) VALUES ('0000', 'Aba')");
    ds.setOrder(QStringLiteral("NEV"));
    EXPECT_EQ(ds.recordCount(), 10);
    EXPECT_EQ(ds.fieldByName("NEV").asString(), "b");
    ds.setOrder(QStringLiteral("KOD"));
    EXPECT_EQ(ds.recordCount(), 10);
    EXPECT_EQ(column(ds, "NEV").at(4), "Aba");
    // A row added through the dataset lands in its place in both orders.
    ds.append();
    ds.fieldByName("KOD").setAsString("5000");
    ds.fieldByName("NEV").setAsString("Cegléd");
    ds.post();
    EXPECT_EQ(column(ds, "NEV").at(7), "Cegléd");
    ds.setOrder(QStringLiteral("NEV"));
    EXPECT_EQ(column(ds, "NEV").at(6), "Cegléd");
    EXPECT_EQ(ds.recordCount(), 11);
}

TEST_F(DatasetTest, LocateCaseInsensitivePartialAndMissLeavesCursor)
{
    Dataset ds(&conn, QStringLiteral("varosok"));
    TestSchema::declareAll(ds, QStringLiteral("varosok"));
    ds.open();
    const LocateOptions ci{true, true};
    ds.last();
    EXPECT_TRUE(ds.locate("NEV", "üVEG", ci));
    EXPECT_EQ(ds.fieldByName("KOD").asString(), "9999");
    EXPECT_FALSE(ds.locate("NEV", "Debrecen", ci));
    EXPECT_EQ(ds.fieldByName("KOD").asString(), "9999");
    EXPECT_FALSE(ds.locate("NEV", "budapest", {}));          // exact and case-sensitive
    EXPECT_TRUE(ds.locate("NEV", "Budapest", {}));
    EXPECT_EQ(ds.recNo(), 2);
    EXPECT_FALSE(ds.locate("NEV", "Budapest I", {}));        // whole value wanted
    EXPECT_TRUE(ds.locate("NEV", "Budapest", LocateOptions{false, true}));
    EXPECT_EQ(ds.recNo(), 2);                                 // the first match in the view's order
    EXPECT_TRUE(ds.locate("NEV", "Budapest I", LocateOptions{false, true}));
    EXPECT_EQ(ds.recNo(), 4);
    ds.setOrder("KOD Desc");
    EXPECT_TRUE(ds.locate("KOD", "1011", ci));
    EXPECT_EQ(ds.fieldByName("NEV").asString(), "Budapest");
}

// A search typed key by key lands on the row it stands on again and again:
// that row is not read anew then, unless something was written since, on
// any dataset of the connection (both the binary search of an ordered view
// and the search through a spare order's view).
TEST_F(DatasetTest, LocateOntoTheCurrentRowShowsWritesMadeSince)
{
    Dataset ds(&conn, QStringLiteral("varosok"));
    TestSchema::declareAll(ds, QStringLiteral("varosok"));
    ds.open();
    ds.setOrder("KOD");
    ds.prepareOrder("NEV");
    const LocateOptions ci{true, true};
    int jelzes = 0;
    QObject::connect(&ds, &DatasetBase::recordChanged, [&] { ++jelzes; });
    ASSERT_TRUE(ds.locate("KOD", "67", ci));
    ASSERT_EQ(ds.fieldByName("NEV").asString(), "Szeged");
    const int elso = jelzes;
    EXPECT_TRUE(ds.locate("KOD", "672", ci));
    EXPECT_TRUE(ds.locateInOrder("NEV", "NEV", "Szeg", ci));
    EXPECT_EQ(jelzes, elso);   // still the same row: nothing to show anew

    Dataset masik(&conn, QStringLiteral("varosok"));
    TestSchema::declareAll(masik, QStringLiteral("varosok"));
    masik.open();
    ASSERT_TRUE(masik.locate("KOD", "6720", {}));
    for (const bool sajatSorrend : {true, false}) {
        SCOPED_TRACE(sajatSorrend ? "own order" : "spare order");
        const QString nev = sajatSorrend ? QStringLiteral("Szegedi") : QStringLiteral("Szeged-Alsóváros");
        masik.edit();
        masik.fieldByName("NEV").setAsString(nev);
        masik.post();
        if (sajatSorrend)
            EXPECT_TRUE(ds.locate("KOD", "6720", ci));
        else
            EXPECT_TRUE(ds.locateInOrder("NEV", "NEV", "Szeged", ci));
        EXPECT_EQ(ds.fieldByName("NEV").asString(), nev);
        EXPECT_EQ(ds.fieldByName("KOD").asString(), "6720");
    }
    EXPECT_GT(jelzes, elso);
}

TEST_F(DatasetTest, TextIsCutToBytesAtCharacterBoundary)
{
    Dataset ds(&conn, QStringLiteral("varosok"));
    ds.addField(QStringLiteral("KOD"), FieldKind::String, 4);   // 16 bytes
    ds.open();
    ds.append();
    ds.fieldByName("KOD").setAsString(QStringLiteral("őőőőőőőőő"));   // 9 × 2 bytes
    EXPECT_EQ(ds.fieldByName("KOD").asString(), QStringLiteral("őőőőőőőő"));
    ds.fieldByName("KOD").setAsString(QStringLiteral("a€€€€€"));       // 1 + 5 × 3 bytes
    EXPECT_EQ(ds.fieldByName("KOD").asString(), QStringLiteral("a€€€€€"));
    ds.fieldByName("KOD").setAsString(QStringLiteral("ab€€€€€"));
    EXPECT_EQ(ds.fieldByName("KOD").asString(), QStringLiteral("ab€€€€"));
    ds.post();
    EXPECT_EQ(scalar("SELECT KOD FROM varosok ORDER BY rowid DESC LIMIT 1").toString(), QStringLiteral("ab€€€€"));

    Dataset narrow(&conn, QStringLiteral("mszkifej_deviza"));
    narrow.setBytesPerChar(1);
    narrow.addField(QStringLiteral("cteljesitve"), FieldKind::String, 1);
    narrow.open();
    narrow.append();
    narrow.fieldByName("cteljesitve").setAsString(QStringLiteral("2019.03.15"));
    EXPECT_EQ(narrow.fieldByName("cteljesitve").asString(), "2");
    Dataset wide(&conn, QStringLiteral("mszkifej_deviza"));
    wide.addField(QStringLiteral("cteljesitve"), FieldKind::String, 1);
    wide.open();
    wide.append();
    wide.fieldByName("cteljesitve").setAsString(QStringLiteral("2019.03.15"));
    EXPECT_EQ(wide.fieldByName("cteljesitve").asString(), "2019");
}

TEST_F(DatasetTest, NullReadsAndStorageForms)
{
    Dataset ds(&conn, QStringLiteral("mszkifej"));
    TestSchema::declareAll(ds, QStringLiteral("mszkifej"));
    ds.open();
    ds.append();
    ds.fieldByName("KOD").setAsString("2019-00001");
    ds.fieldByName("DATUM").setAsDate(QDate(2019, 3, 15));
    ds.fieldByName("TELJESITVE").setAsString("2019.03.16");
    ds.fieldByName("EGYEDIVEVO").setAsBoolean(true);
    ds.post();
    EXPECT_EQ(scalar("SELECT DATUM FROM mszkifej").toString(), "2019-03-15 00:00:00");
    EXPECT_EQ(scalar("SELECT TELJESITVE FROM mszkifej").toString(), "2019-03-16");
    EXPECT_EQ(scalar("SELECT EGYEDIVEVO FROM mszkifej").toInt(), 1);
    EXPECT_EQ(scalar("SELECT typeof(FIZ_HAT) FROM mszkifej").toString(), "null");

    EXPECT_EQ(ds.fieldByName("DATUM").asString(), "2019.03.15");
    EXPECT_EQ(ds.fieldByName("FIZ_HAT").asDate(), QDate(1899, 12, 30));
    EXPECT_EQ(ds.fieldByName("FIZ_HAT").asString(), "1899.12.30");
    EXPECT_EQ(ds.fieldByName("FIZ_HAT").displayText(), "");
    EXPECT_EQ(ds.fieldByName("AVNEV1").asString(), "");
    EXPECT_EQ(ds.fieldByName("SZAMLFT").asFloat(), 0.0);
    EXPECT_EQ(ds.fieldByName("NY_PELDANY").asInteger(), 0);
    EXPECT_FALSE(ds.fieldByName("LEZARVA").isNull() && ds.fieldByName("POTL_NKELL").asBoolean());
    // Dates kept as "yyyy.mm.dd" text by older data read the same.
    sql("UPDATE mszkifej SET FIZ_HAT = '2019.04.01'");
    ds.refresh();
    EXPECT_EQ(ds.fieldByName("FIZ_HAT").asDate(), QDate(2019, 4, 1));
    // Setting the unset date stores NULL.
    ds.edit();
    ds.fieldByName("FIZ_HAT").setAsDate(QDate(1899, 12, 30));
    ds.post();
    EXPECT_EQ(scalar("SELECT typeof(FIZ_HAT) FROM mszkifej").toString(), "null");
    ds.edit();
    EXPECT_THROW(ds.fieldByName("DATUM").setAsString("2019.13.45"), ConvertError);
    EXPECT_THROW(ds.fieldByName("SZAMLFT").setAsString("tizenkettő"), ConvertError);
    ds.cancel();
}

TEST_F(DatasetTest, EditOnEmptyAppendsAndMovingPostsPendingRow)
{
    Dataset ds(&conn, QStringLiteral("itjsztj"));
    TestSchema::declareAll(ds, QStringLiteral("itjsztj"));
    ds.open();
    EXPECT_TRUE(ds.isEmpty());
    EXPECT_TRUE(ds.bof() && ds.eof());
    ds.edit();
    EXPECT_EQ(ds.state(), DatasetBase::Insert);
    ds.fieldByName("KOD").setAsString("01.11");
    ds.append();   // posts the first row
    EXPECT_EQ(scalar("SELECT count(*) FROM itjsztj").toInt(), 1);
    ds.fieldByName("KOD").setAsString("01.12");
    ds.first();    // posts the second
    EXPECT_EQ(scalar("SELECT count(*) FROM itjsztj").toInt(), 2);
    ds.edit();
    ds.fieldByName("NEV").setAsString("Gabona");
    ds.setOrder("kod");   // re-ordering posts too
    EXPECT_EQ(scalar("SELECT NEV FROM itjsztj WHERE KOD='01.11'").toString(), "Gabona");
    EXPECT_GT(scalar("SELECT id FROM itjsztj WHERE KOD='01.12'").toInt(), 0);   // key given by the table
    // Setting a field outside edit state is refused.
    EXPECT_THROW(ds.fieldByName("NEV").setAsString("x"), DatabaseError);
    // Cancel of an append leaves nothing.
    ds.append();
    ds.fieldByName("KOD").setAsString("99");
    ds.cancel();
    EXPECT_EQ(scalar("SELECT count(*) FROM itjsztj").toInt(), 2);
    EXPECT_EQ(ds.recordCount(), 2);
}

TEST_F(DatasetTest, APendingRowPostedInARolledBackTransactionComesBackPending)
{
    // A new row and an edited one, each posted inside a transaction that
    // then fails: both come back pending as they were, the view without the
    // rolled-back row, and a second post stores them once.
    for (const bool uj : {true, false}) {
        SCOPED_TRACE(uj ? "insert" : "edit");
        Dataset ds(&conn, QStringLiteral("varosok"));
        TestSchema::declareAll(ds, QStringLiteral("varosok"));
        ds.setOrder(QStringLiteral("NEV"));
        ds.open();
        ASSERT_TRUE(ds.locate(QStringLiteral("KOD"), QStringLiteral("6720"), {}));
        const int sorok = ds.recordCount();
        if (uj) {
            ds.append();
            ds.fieldByName("KOD").setAsString("7100");
            ds.fieldByName("NEV").setAsString("Szekszárd");
        } else {
            ds.edit();
            ds.fieldByName("NEV").setAsString("Szeged-Tápé");
        }
        const auto elotte = ds.pending();
        EXPECT_THROW(conn.transaction([&] {
            ds.post();
            throw DatabaseError(QStringLiteral("megtelt"));
        }),
                     DatabaseError);
        ds.restorePending(*elotte);
        EXPECT_EQ(ds.state(), uj ? DatasetBase::Insert : DatasetBase::Edit);
        EXPECT_EQ(ds.fieldByName("NEV").asString(), uj ? "Szekszárd" : "Szeged-Tápé");
        EXPECT_EQ(ds.recordCount(), sorok);
        EXPECT_EQ(scalar("SELECT count(*) FROM varosok WHERE NEV IN ('Szekszárd', 'Szeged-Tápé')").toInt(), 0);
        ds.post();
        EXPECT_EQ(ds.recordCount(), uj ? sorok + 1 : sorok);
        EXPECT_EQ(scalar("SELECT count(*) FROM varosok WHERE NEV IN ('Szekszárd', 'Szeged-Tápé')").toInt(), 1);
        EXPECT_EQ(column(ds, "NEV").filter(QStringLiteral("Sze")).size(), uj ? 2 : 1);
        sql("DELETE FROM varosok WHERE NEV = 'Szekszárd'");
        sql("UPDATE varosok SET NEV = 'Szeged' WHERE KOD = '6720'");
    }
}

TEST_F(DatasetTest, NavigationFlagsAndDelete)
{
    Dataset ds(&conn, QStringLiteral("varosok"));
    TestSchema::declareAll(ds, QStringLiteral("varosok"));
    ds.open();
    EXPECT_TRUE(ds.bof());
    EXPECT_FALSE(ds.eof());
    ds.last();
    EXPECT_TRUE(ds.eof());
    EXPECT_EQ(ds.recNo(), 5);
    ds.prior();
    EXPECT_FALSE(ds.eof());
    ds.next();
    ds.next();
    EXPECT_TRUE(ds.eof());
    EXPECT_EQ(ds.recNo(), 5);
    const qint64 bm = ds.bookmark();
    ds.first();
    ds.gotoBookmark(bm);
    EXPECT_EQ(ds.fieldByName("NEV").asString(), "Szeged");
    ds.setRecNo(2);
    ds.del();
    EXPECT_EQ(ds.recordCount(), 4);
    EXPECT_EQ(ds.fieldByName("NEV").asString(), "Üveghegy");
    EXPECT_EQ(scalar("SELECT count(*) FROM varosok WHERE NEV='Budapest'").toInt(), 0);
}

TEST_F(DatasetTest, MasterDetailFollowsTheCode)
{
    sql("INSERT INTO mszkifej (KOD) VALUES ('2019-00001'),('2019-00002'),('2019-00003')");
    sql("INSERT INTO mktet (KOD, NEV) VALUES ('2019-00002','b1'),('2019-00001','a1'),('2019-00002','b2'),"
        "('2019-000021','x')");
    Dataset head(&conn, QStringLiteral("mszkifej"));
    TestSchema::declare(head, "mszkifej", {"KOD", "id"});
    Dataset lines(&conn, QStringLiteral("mktet"));
    TestSchema::declare(lines, "mktet", {"KOD", "NEV", "id"});
    lines.setMaster(&head, "KOD", "KOD");
    lines.setOrder("kod Asc;id Asc");
    head.open();
    lines.open();
    EXPECT_EQ(column(lines, "NEV"), QStringList({"a1"}));
    head.next();
    EXPECT_EQ(column(lines, "NEV"), QStringList({"b1", "b2"}));
    head.next();
    EXPECT_TRUE(lines.isEmpty());
    // A new header's number shows the lines already stored under it.
    head.append();
    EXPECT_TRUE(lines.isEmpty());
    head.fieldByName("KOD").setAsString("2019-00002");
    EXPECT_EQ(lines.recordCount(), 2);
    head.cancel();
    // Appending to the detail sets the code.
    head.first();
    lines.append();
    lines.fieldByName("NEV").setAsString("a2");
    lines.post();
    EXPECT_EQ(scalar("SELECT KOD FROM mktet WHERE NEV='a2'").toString(), "2019-00001");
}

TEST_F(DatasetTest, DetailRowsReadWithTheViewGiveWayToAWrite)
{
    // A detail reads its rows whole when its master moves; a write made on
    // the connection since (by a statement, another dataset) is what the
    // cursor and the grid show, not the rows read before it.
    sql("INSERT INTO mszkifej (KOD) VALUES ('2019-00001')");
    sql("INSERT INTO mktet (KOD, NEV) VALUES ('2019-00001','a1'),('2019-00001','a2'),('2019-00001','a3')");
    Dataset head(&conn, QStringLiteral("mszkifej"));
    TestSchema::declare(head, "mszkifej", {"KOD", "id"});
    Dataset lines(&conn, QStringLiteral("mktet"));
    TestSchema::declare(lines, "mktet", {"KOD", "NEV", "id"});
    lines.setMaster(&head, "KOD", "KOD");
    lines.setOrder("kod Asc;id Asc");
    head.open();
    lines.open();
    EXPECT_EQ(lines.gridText(1, lines.fieldIndex("NEV")), "a2");
    conn.exec("UPDATE mktet SET NEV = 'b' || NEV");
    EXPECT_EQ(lines.gridText(2, lines.fieldIndex("NEV")), "ba3");
    lines.next();
    EXPECT_EQ(lines.fieldByName("NEV").asString(), "ba2");
    // Read again with the view after the master moves back.
    head.next();
    head.first();
    conn.exec("UPDATE mktet SET NEV = 'c' WHERE NEV = 'ba1'");
    lines.first();
    EXPECT_EQ(lines.fieldByName("NEV").asString(), "c");
    EXPECT_EQ(column(lines, "NEV"), QStringList({"c", "ba2", "ba3"}));
}

TEST_F(DatasetTest, FilterCalcFieldsAndCalcAssignmentsReachThePost)
{
    sql("INSERT INTO cikktorzs (KOD, NEV, AFA, ELADAR) VALUES ('00001','Alma','27',1000),"
        "('00002','Körte','',500),('00003','Szilva','x',10)");
    Dataset ds(&conn, QStringLiteral("cikktorzs"));
    TestSchema::declareAll(ds, QStringLiteral("cikktorzs"));
    ds.addCalcField("brutto", FieldKind::Currency);
    ds.setOnCalcFields([](DatasetBase &d) {
        bool ok = false;
        const int afa = d.fieldByName("AFA").asString().toInt(&ok);
        if (ok)
            d.fieldByName("brutto").setAsFloat(d.fieldByName("ELADAR").asFloat() / 100 * (afa + 100));
        d.fieldByName("BRUTTO_ELADAR").setAsFloat(7);   // a stored column set while computing
    });
    ds.open();
    EXPECT_DOUBLE_EQ(ds.fieldByName("brutto").asFloat(), 1270.0);
    EXPECT_EQ(ds.gridText(1, ds.fieldIndex("brutto")), "");
    ds.setOnFilterRecord([](DatasetBase &d) { return d.fieldByName("NEV").asString().contains("e"); });
    ds.setFiltered(true);
    EXPECT_EQ(column(ds, "NEV"), QStringList({"Körte"}));
    ds.setFiltered(false);
    EXPECT_EQ(ds.recordCount(), 3);
    EXPECT_EQ(scalar("SELECT count(*) FROM cikktorzs WHERE BRUTTO_ELADAR = 7").toInt(), 0);
    ds.first();
    ds.edit();
    ds.fieldByName("NEV").setAsString("Alma piros");
    ds.post();
    EXPECT_EQ(scalar("SELECT BRUTTO_ELADAR FROM cikktorzs WHERE KOD='00001'").toDouble(), 7.0);
}

// A row stepped onto and then edited posts what the edit changed and
// nothing else (a column written meanwhile by someone else stays), and a
// cancelled edit shows the row as it was read.
TEST_F(DatasetTest, AnEditAfterSteppingPostsOnlyWhatItChanged)
{
    Dataset ds(&conn, QStringLiteral("varosok"));
    TestSchema::declareAll(ds, QStringLiteral("varosok"));
    ds.setOrder(QStringLiteral("KOD"));
    ds.open();
    ds.next();
    ds.next();
    ds.prior();
    ASSERT_EQ(ds.fieldByName("NEV").asString(), "Budapest I.");
    const qint64 rowid = ds.bookmark();
    sql(QStringLiteral("UPDATE varosok SET KOD = '1012' WHERE rowid = %1").arg(rowid));
    ds.edit();
    ds.fieldByName("NEV").setAsString("Budapest I. kerület");
    ds.post();
    EXPECT_EQ(scalar(QStringLiteral("SELECT KOD || '|' || NEV FROM varosok WHERE rowid = %1").arg(rowid)).toString(),
              "1012|Budapest I. kerület");
    ds.edit();
    ds.fieldByName("NEV").setAsString("elvetve");
    ds.cancel();
    EXPECT_EQ(ds.fieldByName("NEV").asString(), "Budapest I. kerület");
    EXPECT_EQ(scalar(QStringLiteral("SELECT NEV FROM varosok WHERE rowid = %1").arg(rowid)).toString(),
              "Budapest I. kerület");
}

TEST_F(DatasetTest, PostedRowIsInTheFileAtOnce)
{
    Dataset ds(&conn, QStringLiteral("varosok"));
    TestSchema::declareAll(ds, QStringLiteral("varosok"));
    ds.open();
    ds.append();
    ds.fieldByName("KOD").setAsString("7400");
    ds.fieldByName("NEV").setAsString("Kaposvár");
    ds.post();
    // A second connection sees it without any commit step.
    Connection other;
    other.Database = conn.Database;
    EXPECT_EQ(other.scalar("SELECT NEV FROM varosok WHERE KOD='7400'").toString(), QStringLiteral("Kaposvár"));
}

TEST_F(DatasetTest, TransactionIsAllOrNothingAndFailureHookFails)
{
    Dataset ds(&conn, QStringLiteral("varosok"));
    TestSchema::declareAll(ds, QStringLiteral("varosok"));
    ds.open();
    conn.setFailureHook([](const QString &s) { return s.contains("INSERT") && s.contains("varosok"); });
    ds.append();
    ds.fieldByName("KOD").setAsString("1");
    EXPECT_THROW(ds.post(), DatabaseError);
    EXPECT_EQ(ds.state(), DatasetBase::Insert);   // the row stays pending
    ds.cancel();
    conn.setFailureHook({});

    EXPECT_THROW(conn.transaction([&] {
        conn.exec("DELETE FROM varosok WHERE KOD = ?", {"8000"});
        throw DatabaseError("közbejött");
    }),
                 DatabaseError);
    EXPECT_EQ(scalar("SELECT count(*) FROM varosok").toInt(), 5);
    conn.transaction([&] { conn.exec("DELETE FROM varosok WHERE KOD = ?", {"8000"}); });
    EXPECT_EQ(scalar("SELECT count(*) FROM varosok").toInt(), 4);
}

// One read transaction: no writer commits while it lasts, and it sees the
// data as it was; inside the caller's own transaction it adds nothing, and
// the caller's changes stay visible to it.
TEST_F(DatasetTest, AReadTransactionHoldsItsViewOfTheDataUntilItEnds)
{
    sql("INSERT INTO cikktorzs (KOD, NEV) VALUES ('00001', 'Csavar')");
    Connection writer;
    writer.Database = databaseFile;
    writer.setBusyTimeout(20);
    {
        ReadTransaction t(conn);
        EXPECT_THROW(writer.exec("INSERT INTO cikktorzs (KOD, NEV) VALUES ('00002', 'Anya')"), DatabaseError);
        EXPECT_EQ(scalar("SELECT count(*) FROM cikktorzs").toInt(), 1);
    }
    writer.exec("INSERT INTO cikktorzs (KOD, NEV) VALUES ('00002', 'Anya')");
    EXPECT_EQ(scalar("SELECT count(*) FROM cikktorzs").toInt(), 2);

    EXPECT_THROW(conn.transaction([&] {
        sql("INSERT INTO cikktorzs (KOD, NEV) VALUES ('00003', 'Alátét')");
        {
            ReadTransaction t(conn);
            EXPECT_EQ(scalar("SELECT count(*) FROM cikktorzs").toInt(), 3);
        }
        // Still the caller's: its rollback takes the row back.
        throw DatabaseError("közbejött");
    }),
                 DatabaseError);
    EXPECT_EQ(scalar("SELECT count(*) FROM cikktorzs").toInt(), 2);
}

TEST_F(DatasetTest, DisconnectClosesDatasets)
{
    Dataset ds(&conn, QStringLiteral("varosok"));
    TestSchema::declareAll(ds, QStringLiteral("varosok"));
    ds.open();
    conn.disconnect();
    EXPECT_FALSE(ds.active());
    ds.open();   // connects again
    EXPECT_EQ(ds.recordCount(), 5);
}

TEST_F(DatasetTest, TruthFromTextIsReadAndWrittenTheSameWay)
{
    // A text that reads as true is stored as true, and the other way round.
    struct Eset {
        const char *szoveg;
        bool igaz;
    } esetek[] = {{"Y", true},  {"y", true},   {" T ", true},  {"True", true}, {"1", true},
                  {"igen", true}, {"N", false}, {"F", false}, {"0", false},   {"nem", false}};
    Dataset ds(&conn, QStringLiteral("mszkifej"));
    TestSchema::declareAll(ds, QStringLiteral("mszkifej"));
    ds.open();
    ds.append();
    ds.fieldByName("KOD").setAsString("2019-00001");
    for (const Eset &e : esetek) {
        SCOPED_TRACE(e.szoveg);
        EXPECT_EQ(textIsTrue(e.szoveg), e.igaz);
        ds.fieldByName("EGYEDIVEVO").setAsString(e.szoveg);
        EXPECT_EQ(ds.fieldByName("EGYEDIVEVO").asBoolean(), e.igaz);
    }
    ds.fieldByName("EGYEDIVEVO").setAsString("Y");
    ds.post();
    EXPECT_EQ(scalar("SELECT EGYEDIVEVO FROM mszkifej").toInt(), 1);
}

// New rows of different shapes (which columns got a value) in an ordered
// view: the columns left out keep the table's defaults, shape after shape
// and back again, and the posted row is the current one, in its place.
TEST_F(DatasetTest, NewRowsOfEveryShapeKeepTheDefaultsAndStandWhereTheOrderPutsThem)
{
    sql("CREATE TABLE alak (id INTEGER PRIMARY KEY AUTOINCREMENT, KOD VARCHAR(5), NEV VARCHAR(20) DEFAULT 'névtelen',"
        " DB INTEGER DEFAULT 7)");
    Dataset ds(&conn, QStringLiteral("alak"));
    ds.addField(QStringLiteral("KOD"), FieldKind::String, 5);
    ds.addField(QStringLiteral("NEV"), FieldKind::String, 20);
    ds.addField(QStringLiteral("DB"), FieldKind::Integer);
    ds.setOrder(QStringLiteral("KOD Asc"));
    ds.open();
    const struct {
        const char *kod;
        const char *nev;   // null: not set
        int db;            // -1: not set
    } rows[] = {{"00005", nullptr, -1}, {"00002", "Anna", -1}, {"00009", nullptr, 3},
                {"00001", nullptr, -1}, {"00007", "Béla", 4},  {"00003", "Cili", -1}};
    for (const auto &r : rows) {
        ds.append();
        ds.fieldByName("KOD").setAsString(QString::fromLatin1(r.kod));
        if (r.nev)
            ds.fieldByName("NEV").setAsString(QString::fromUtf8(r.nev));
        if (r.db >= 0)
            ds.fieldByName("DB").setAsInteger(r.db);
        ds.post();
        EXPECT_EQ(ds.fieldByName("KOD").asString(), QString::fromLatin1(r.kod));
        EXPECT_EQ(ds.fieldByName("NEV").asString(), r.nev ? QString::fromUtf8(r.nev) : QStringLiteral("névtelen"));
        EXPECT_EQ(ds.fieldByName("DB").asInteger(), r.db >= 0 ? r.db : 7);
        // The cursor stands on the row where the order put it.
        const int at = ds.recNo();
        ds.prior();
        if (at > 1) {
            EXPECT_LT(ds.fieldByName("KOD").asString(), QString::fromLatin1(r.kod));
        }
    }
    EXPECT_EQ(column(ds, "KOD"), QStringList({"00001", "00002", "00003", "00005", "00007", "00009"}));
    EXPECT_EQ(scalar("SELECT group_concat(NEV || ':' || DB, ',') FROM (SELECT * FROM alak ORDER BY id)").toString(),
              "névtelen:7,Anna:7,névtelen:3,névtelen:7,Béla:4,Cili:7");
}

// While a reader holds the read lock (a report's run), every change made
// meanwhile is committed at once, a failed one leaves the reading going,
// and the hold ends with its last holder or with the connection.
TEST_F(DatasetTest, ReadHoldKeepsEveryWriteCommittedAtOnce)
{
    Dataset ds(&conn, QStringLiteral("varosok"));
    TestSchema::declareAll(ds, QStringLiteral("varosok"));
    ds.open();
    Connection other;
    other.Database = conn.Database;
    {
        const auto hold = ds.holdReads();
        const auto inner = ds.holdReads();
        ds.first();
        EXPECT_FALSE(sqlite3_get_autocommit(conn.handle()));   // one read transaction
        ds.append();
        ds.fieldByName("KOD").setAsString("7400");
        ds.fieldByName("NEV").setAsString("Kaposvár");
        ds.post();
        EXPECT_EQ(other.scalar("SELECT NEV FROM varosok WHERE KOD='7400'").toString(), QStringLiteral("Kaposvár"));
        conn.executeDirect("UPDATE varosok SET NEV = 'Kaposvár MJV' WHERE KOD = '7400'");
        EXPECT_EQ(other.scalar("SELECT NEV FROM varosok WHERE KOD='7400'").toString(), QStringLiteral("Kaposvár MJV"));
        conn.transaction([&] { conn.exec("DELETE FROM varosok WHERE KOD = ?", {"8000"}); });
        EXPECT_EQ(other.scalar("SELECT count(*) FROM varosok").toInt(), 5);

        // Another program holds the write lock: the post fails, reading goes on.
        other.executeDirect("BEGIN IMMEDIATE");
        sqlite3_busy_timeout(conn.handle(), 50);
        ds.append();
        ds.fieldByName("KOD").setAsString("7100");
        EXPECT_THROW(ds.post(), DatabaseError);
        ds.cancel();
        other.executeDirect("ROLLBACK");
        ds.refresh();
        EXPECT_EQ(ds.recordCount(), 5);
        ds.append();
        ds.fieldByName("KOD").setAsString("7100");
        ds.post();
        EXPECT_EQ(other.scalar("SELECT count(*) FROM varosok WHERE KOD='7100'").toInt(), 1);
    }
    EXPECT_TRUE(sqlite3_get_autocommit(conn.handle()));
    // A hold that outlives its connection's session ends quietly.
    {
        const auto hold = ds.holdReads();
        ds.first();
        conn.disconnect();
    }
    ds.open();
    EXPECT_EQ(ds.recordCount(), 6);
    EXPECT_TRUE(sqlite3_get_autocommit(conn.handle()));
}

// Dates are civil dates: a day whose midnight the local clock skips (São
// Paulo went from 00:00 to 01:00 on 2018.11.04) is stored and read as that
// day at 00:00, a stored day count with a time of day keeps its day.
TEST_F(DatasetTest, DatesIgnoreTheLocalClocksGaps)
{
    const QByteArray oldTz = qgetenv("TZ");
    qputenv("TZ", "America/Sao_Paulo");
    tzset();
    Dataset ds(&conn, QStringLiteral("mszkifej"));
    TestSchema::declareAll(ds, QStringLiteral("mszkifej"));
    ds.open();
    ds.append();
    ds.fieldByName("KOD").setAsString("2018-00001");
    ds.fieldByName("DATUM").setAsDate(QDate(2018, 11, 4));        // date and time
    ds.fieldByName("TELJESITVE").setAsDate(QDate(2018, 11, 4));   // date
    ds.fieldByName("FIZ_HAT").setAsString("2018.11.04");
    ds.post();
    EXPECT_EQ(scalar("SELECT DATUM FROM mszkifej").toString(), "2018-11-04 00:00:00");
    EXPECT_EQ(scalar("SELECT TELJESITVE FROM mszkifej").toString(), "2018-11-04");
    EXPECT_EQ(ds.fieldByName("DATUM").asDate(), QDate(2018, 11, 4));
    EXPECT_EQ(ds.fieldByName("FIZ_HAT").asString(), "2018.11.04");
    // Day counts from 1899.12.30: noon of that day, and a hair before
    // midnight that rounds to the next day.
    const struct {
        const char *stored;
        QDate date;
    } cases[] = {{"43408.5", QDate(2018, 11, 4)},
                 {"43408.99999999999", QDate(2018, 11, 5)},
                 {"0", QDate(1899, 12, 30)},
                 {"'2018-11-04T13:45:10'", QDate(2018, 11, 4)},
                 {"'2018-11-04 junk'", QDate(2018, 11, 4)},
                 {"' 2018.11.04 '", QDate(2018, 11, 4)}};
    for (const auto &c : cases) {
        sql(QStringLiteral("UPDATE mszkifej SET DATUM = %1").arg(QLatin1String(c.stored)));
        ds.refresh();
        EXPECT_EQ(ds.fieldByName("DATUM").asDate(), c.date) << c.stored;
        EXPECT_EQ(ds.fieldByName("DATUM").asString().left(10), Formats::dateToStr(c.date)) << c.stored;
    }
    if (oldTz.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", oldTz);
    tzset();
}

// Every stored form of a date reads by one rule: a field's text, the text
// the exports take (storedDateText), and whether it is the usual form that
// SQL finds by its index.
TEST_F(DatasetTest, StoredDatesReadByOneRule)
{
    int i = 0;
    for (const auto &f : taroltdatumok::kFormak)
        conn.exec("INSERT INTO mszkifej (KOD, DATUM, TELJESITVE) VALUES (?, ?, ?)",
                  {QString::number(i++), f.tarolt, f.tarolt});
    Dataset ds(&conn, QStringLiteral("mszkifej"));
    TestSchema::declareAll(ds, QStringLiteral("mszkifej"));
    ds.setOrder(QStringLiteral("id"));
    ds.open();
    for (const auto &f : taroltdatumok::kFormak) {
        const std::string mi = f.tarolt.toString().toStdString();
        const QString szoveg = QString::fromUtf8(f.szoveg);
        EXPECT_EQ(DatasetBase::storedDateText(f.tarolt), szoveg) << mi;
        // A date field (TELJESITVE) gives that text; a date-and-time field
        // (DATUM) begins with it.
        EXPECT_EQ(ds.fieldByName("TELJESITVE").asString(), szoveg) << mi;
        EXPECT_EQ(ds.fieldByName("DATUM").asString().left(10), szoveg.left(10)) << mi;
        const QByteArray b = f.tarolt.toString().toUtf8();
        const bool szoveges = f.tarolt.typeId() == QMetaType::QString;
        EXPECT_EQ(szoveges && DatasetBase::usualDateText(b.constData(), b.size()), f.szokasos) << mi;
        ds.next();
    }
    EXPECT_FALSE(DatasetBase::usualDateText(nullptr, 0));
    EXPECT_FALSE(DatasetBase::usualDateText("2019-03-1", 9));   // cut short
}

// A condition SQLite applies keeps the record filter's work to the rows it
// lets through; the record filter still decides, and an empty condition
// reads every row.
TEST_F(DatasetTest, AFilterConditionNarrowsWhatTheRecordFilterReads)
{
    Dataset ds(&conn, QStringLiteral("varosok"));
    TestSchema::declareAll(ds, QStringLiteral("varosok"));
    int olvasott = 0;
    ds.setOnFilterRecord([&](DatasetBase &d) {
        ++olvasott;
        return d.fieldByName("NEV").asString().startsWith("Budapest");
    });
    Dataset::FilterCondition feltetel{"KOD >= ? AND KOD < ?", {"1000", "2000"}};
    ds.setFilterCondition([&] { return feltetel; });
    ds.setOrder(QStringLiteral("NEV"));
    ds.setFiltered(true);
    ds.open();
    EXPECT_EQ(column(ds, "NEV"), QStringList({"Budapest", "Budapest I."}));
    EXPECT_EQ(olvasott, 2);
    // Asked anew each time the view is read.
    feltetel = {"KOD = ?", {"1011"}};
    olvasott = 0;
    ds.refresh();
    EXPECT_EQ(column(ds, "NEV"), QStringList({"Budapest", "Budapest I."}));
    feltetel = {"KOD > ?", {"5000"}};
    ds.refresh();
    EXPECT_TRUE(column(ds, "NEV").isEmpty());
    feltetel = {};
    olvasott = 0;
    ds.refresh();
    EXPECT_EQ(column(ds, "NEV"), QStringList({"Budapest", "Budapest I."}));
    EXPECT_EQ(olvasott, 5);
    // Off with the filter: every row.
    ds.setFiltered(false);
    EXPECT_EQ(ds.recordCount(), 5);
}
