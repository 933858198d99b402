// Banded reports: page breaks, repeated headers, sums, masks, page numbers,
// groups, master-detail walks, the walked datasets' order, filter and
// cursor, named objects, the draw hook, template and preparation errors,
// wrapping, expressions, and the output to PDF, printers and the preview.

#include "dataset.h"
#include "elonezet.h"
#include "errors.h"
#include "platformfixture.h"
#include "formats.h"
#include "printers.h"
#include "report.h"
#include "reportengine.h"
#include "reportpreview.h"

#include <QApplication>
#include <QDialog>
#include <QPainter>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <memory>

namespace {
using elonezet_teszt::program_kimenete;

// Fixture for the report tests. Its helpers fill the item and invoice tables through the fixture's
// connection, open a dataset over a table, and build the shared item list that several tests bind
// before calling prepare.
class ReportTest : public PlatformFixture {
protected:
    void TearDown() override
    {
        // The print target hook is set on the ReportDocument class, not on one document. Several
        // tests install lambdas that capture their own locals by reference, so clearing it here
        // keeps a later test from reaching those captures after they are gone.
        ReportDocument::setPrintTargetHook(nullptr);
        PlatformFixture::TearDown();
    }

    // n items "00001".., named "Tétel n", priced n × 10.5.
    void addItems(int n)
    {
        // All n inserts run inside one transaction call. Prices grow by 10.5 per item, so item 12
        // costs 126.0 and item 120 costs 1260.0.
        conn.transaction([&] {
            for (int i = 1; i <= n; ++i)
                conn.exec("INSERT INTO cikktorzs (KOD, NEV, MEGYSEG, AFA, ELADAR) VALUES (?,?,?,?,?)",
                          {QString::asprintf("%05d", i), QStringLiteral("Tétel %1").arg(i), "db", "27", i * 10.5});
        });
    }
    // Declares every test-schema field on the dataset before opening it. The caller owns the
    // dataset and bindDataset only gets a raw pointer, so the unique_ptr must live past the last
    // prepare.
    std::unique_ptr<Dataset> table(const QString &name)
    {
        auto ds = std::make_unique<Dataset>(&conn, name);
        TestSchema::declareAll(*ds, name);
        ds->open();
        return ds;
    }
    // A list of items: continuation header from page 2, title, column
    // header, one line per item, total, page numbers.
    static void buildList(Report &r)
    {
        // Hidden on the first page, where the title stands instead; from page 2 on it is the first
        // text of each page.
        auto &ph = r.addBand(BandType::PageHeader, 7);
        ph.setOnFirstPage(false);
        ph.addText({0, 0, 100, 5}, "Cikklista (folytatás)");
        r.addBand(BandType::Title, 12).addText({0, 0, 180, 8}, "Cikklista", "RLLabel5").setFontSize(14).setBold();
        auto &ch = r.addBand(BandType::ColumnHeader, 6);
        ch.addText({0, 0, 20, 5}, "Kód");
        ch.addText({20, 0, 100, 5}, "Megnevezés");
        ch.addText({120, 0, 60, 5}, "Ár").setAlignment(Qt::AlignRight);
        // The master band repeats once per row of the dataset bound under "frDBDataSet1", the same
        // alias its field names carry.
        auto &d = r.addBand(BandType::MasterData, 5, "frDBDataSet1");
        d.addField({0, 0, 20, 5}, "frDBDataSet1.KOD");
        d.addField({20, 0, 100, 5}, "frDBDataSet1.NEV");
        d.addField({120, 0, 60, 5}, "frDBDataSet1.ELADAR", "### ### ##0.00", Qt::AlignRight);
        auto &s = r.addBand(BandType::Summary, 8);
        s.addText({60, 1, 60, 5}, "Összesen:");
        s.addSum({120, 1, 60, 5}, "frDBDataSet1.ELADAR", "### ### ### ##0, Ft");
        r.addBand(BandType::PageFooter, 6).addPageNumber({0, 0, 180, 5});
    }
    // Invoices with lines: 2019-00001 (2 lines), 2019-00002 (none),
    // 2019-00003 (3 lines).
    void addInvoices()
    {
        // Invoice 2019-00002 is the only one with no lines. The lines are inserted out of order,
        // so the detail dataset's order decides what prints, not the insertion order.
        sql("INSERT INTO mszkifej (KOD, AVKOD, AVNEV1, MINDOSSZESEN) VALUES ('2019-00001','00002','Béla',100),"
            "('2019-00002','00001','Anna',200),('2019-00003','00002','Béla',300)");
        sql("INSERT INTO mktet (KOD, NEV, KESZLET, EGYSEGAR) VALUES ('2019-00003','c1',1,10),('2019-00001','a1',2,5),"
            "('2019-00003','c2',1,20),('2019-00001','a2',1,7),('2019-00003','c3',3,1)");
    }
};
}

TEST_F(ReportTest, ListBreaksPagesRepeatsHeadersAndEndsWithTheSummary)
{
    // 120 items fill three pages with this layout; the count is asserted before the pages are
    // indexed.
    addItems(120);
    auto ds = table("cikktorzs");
    Report r("Cikklista");
    buildList(r);
    r.bindDataset("frDBDataSet1", ds.get());
    const ReportDocument doc = r.prepare();
    ASSERT_EQ(doc.pageCount(), 3);
    QStringList codes;
    for (int p = 0; p < 3; ++p) {
        const QStringList t = doc.pageText(p);
        // The title appears only on page 0 and the continuation header only on later pages, so
        // exactly one of them leads each page.
        EXPECT_EQ(t.contains("Cikklista"), p == 0) << p;
        EXPECT_EQ(t.contains("Cikklista (folytatás)"), p > 0) << p;
        // Both branches pick index 1. Whichever of title or continuation header comes first takes
        // index 0, so the three column captions follow it on every page.
        EXPECT_EQ(t.mid(p == 0 ? 1 : 1, 3), QStringList({"Kód", "Megnevezés", "Ár"})) << p;
        // The footer's page number is the last text of each page, written as "page/total".
        EXPECT_EQ(t.last(), QStringLiteral("%1/3").arg(p + 1));
        EXPECT_EQ(t.contains("Összesen:"), p == 2) << p;
        // Five-character texts starting with "00" are the item codes; a price such as "10.50"
        // starts differently, so it does not slip in. Across all pages, the codes must come out
        // once each and in order, which shows no row was lost or repeated at a page break.
        for (const QString &s : t)
            if (s.size() == 5 && s.startsWith("00"))
                codes << s;
    }
    QStringList expected;
    for (int i = 1; i <= 120; ++i)
        expected << QString::asprintf("%05d", i);
    EXPECT_EQ(codes, expected);
    const QStringList last = doc.pageText(2);
    // Masks: prices through "### ### ##0.00", the total through "... ##0, Ft".
    EXPECT_TRUE(last.contains("1 260.00"));
    // The total is 10.5 × (1 + … + 120) = 10.5 × 7260 = 76230. Only the page number follows the
    // summary, so the summary's two texts sit just before the last one.
    EXPECT_EQ(last.mid(last.size() - 3, 2), QStringList({"Összesen:", "76,230 Ft"}));
    EXPECT_GT(last.indexOf("Összesen:"), last.indexOf("00120"));
}

TEST_F(ReportTest, SummaryThatDoesNotFitGoesToAPageOfItsOwn)
{
    // A small page: 4 rows fit under the title, 5 on each further page.
    addItems(9);
    auto ds = table("cikktorzs");
    Report r("Kis lista");
    // The printable height is 50 − 5 − 5 = 40. Page 1 spends title 10, column header 5 and footer
    // 5, leaving 20 for four 5-high rows. Later pages spend page header 5, column header 5 and
    // footer 5, leaving 25 for five rows.
    r.page().size = QSizeF(100, 50);
    r.page().left = r.page().right = r.page().top = r.page().bottom = 5;
    r.addBand(BandType::PageHeader, 5).setOnFirstPage(false).addText({0, 0, 80, 4}, "folytatás");
    r.addBand(BandType::Title, 10).addText({0, 0, 80, 5}, "Cím");
    r.addBand(BandType::ColumnHeader, 5).addText({0, 0, 80, 4}, "Fejléc");
    r.addBand(BandType::MasterData, 5, "frDBDataSet1").addField({0, 0, 80, 4}, "frDBDataSet1.KOD");
    // The ninth row fills page 2 exactly, so the 8-high summary has no room and moves to page 3,
    // which still gets its headers. The sum is 10.5 × 45 = 472.5, shown through "0.0".
    r.addBand(BandType::Summary, 8).addSum({0, 0, 80, 4}, "frDBDataSet1.ELADAR", "0.0");
    r.addBand(BandType::PageFooter, 5).addPageNumber({0, 0, 90, 4});
    r.bindDataset("frDBDataSet1", ds.get());
    const ReportDocument doc = r.prepare();
    ASSERT_EQ(doc.pageCount(), 3);
    EXPECT_EQ(doc.pageText(0), QStringList({"Cím", "Fejléc", "00001", "00002", "00003", "00004", "1/3"}));
    EXPECT_EQ(doc.pageText(1),
              QStringList({"folytatás", "Fejléc", "00005", "00006", "00007", "00008", "00009", "2/3"}));
    EXPECT_EQ(doc.pageText(2), QStringList({"folytatás", "Fejléc", "472.5", "3/3"}));
}

TEST_F(ReportTest, WalkKeepsTheDatasetsOrderFilterAndCursorAndKeepsBoundControlsStill)
{
    addItems(9);
    auto ds = table("cikktorzs");
    // Descending name order puts "Tétel 9" first, and the filter keeps odd codes. If the walk
    // honours both, it prints 9, 7, 5, 3, 1.
    ds->setOrder("NEV Desc");
    ds->setOnFilterRecord([](DatasetBase &d) { return d.fieldByName("KOD").asString().toInt() % 2 == 1; });
    ds->setFiltered(true);
    // The cursor is moved off the first row so the test can tell whether the walk puts it back;
    // the row's code is captured for the checks after prepare.
    ds->setRecNo(3);
    const QString current = ds->fieldByName("KOD").asString();
    int changes = 0;
    // Counts recordChanged signals around the walk; exactly one is expected in total.
    QObject::connect(ds.get(), &DatasetBase::recordChanged, [&] { ++changes; });

    Report r("Lista");
    r.addBand(BandType::MasterData, 5, "frDBDataSet1").addField({0, 0, 80, 4}, "frDBDataSet1.NEV");
    r.bindDataset("frDBDataSet1", ds.get());
    const ReportDocument doc = r.prepare();
    EXPECT_EQ(doc.pageText(0), QStringList({"Tétel 9", "Tétel 7", "Tétel 5", "Tétel 3", "Tétel 1"}));
    EXPECT_EQ(ds->recNo(), 3);
    EXPECT_EQ(ds->fieldByName("KOD").asString(), current);
    EXPECT_EQ(ds->order(), "NEV Desc");
    EXPECT_TRUE(ds->filtered());
    EXPECT_FALSE(ds->controlsDisabled());
    EXPECT_EQ(changes, 1);   // once, when the controls come back

    // An error in the middle of the walk gives the cursor and controls back too.
    int n = 0;
    // Throws on the third object drawn, which stops the walk partway through the rows.
    r.setDrawHook([&n](ReportObject &) {
        if (++n == 3)
            throw PlatformError("Rajzolási hiba.");
    });
    try {
        r.prepare();
        FAIL() << "no error";
    } catch (const PlatformError &e) {
        EXPECT_EQ(e.text(), "Rajzolási hiba.");
    }
    // Even after the throw, the dataset is back on the captured row and its controls are enabled.
    EXPECT_EQ(ds->fieldByName("KOD").asString(), current);
    EXPECT_FALSE(ds->controlsDisabled());
}

TEST_F(ReportTest, MasterDetailPrintsEachMastersLinesWithItsOwnSums)
{
    addInvoices();
    auto head = table("mszkifej");
    auto lines = std::make_unique<Dataset>(&conn, "mktet");
    TestSchema::declareAll(*lines, "mktet");
    // Detail rows follow the master's KOD. Within one invoice the order falls to id, which is
    // insertion order, so a1 precedes a2 and c1, c2, c3 keep theirs.
    lines->setMaster(head.get(), "KOD", "KOD");
    lines->setOrder("kod Asc;id Asc");
    lines->open();
    // Leaves the master on 2019-00002 so the check after prepare can see that the cursor returned.
    head->setRecNo(2);

    Report r("Számlák");
    r.addBand(BandType::MasterData, 5, "frDBDataSet1").addField({0, 0, 40, 4}, "frDBDataSet1.KOD");
    r.addBand(BandType::DetailHeader, 5).addText({5, 0, 40, 4}, "tételek:");
    auto &d = r.addBand(BandType::DetailData, 5, "frDBDataSet2");
    // LINE numbers the detail rows and starts again at 1 for each master, as "1. c1" in the
    // expected texts shows.
    d.addFormula({5, 0, 40, 4}, "[LINE]. [frDBDataSet2.NEV]");
    d.addFormula({50, 0, 40, 4}, "[frDBDataSet2.KESZLET * frDBDataSet2.EGYSEGAR]");
    auto &f = r.addBand(BandType::DetailFooter, 5);
    f.addFormula({5, 0, 40, 4}, "[COUNT(frDBDataSet2)] tétel");
    f.addSum({50, 0, 40, 4}, "frDBDataSet2.KESZLET * frDBDataSet2.EGYSEGAR", "0.00");
    auto &s = r.addBand(BandType::Summary, 5);
    s.addSum({0, 0, 40, 4}, "frDBDataSet1.MINDOSSZESEN", "0");
    s.addSum({50, 0, 40, 4}, "frDBDataSet2.KESZLET * frDBDataSet2.EGYSEGAR", "0.00");
    r.bindDataset("frDBDataSet1", head.get());
    r.bindDataset("frDBDataSet2", lines.get());

    // Per-invoice sums are 2×5 + 1×7 = 17 and 1×10 + 1×20 + 3×1 = 33. 2019-00002 prints without a
    // detail header or footer. The summary adds 100 + 200 + 300 = 600 and 17 + 33 = 50.
    EXPECT_EQ(elonezet_teszt::szovegek(r.prepare()),
              QStringList({"2019-00001", "tételek:", "1. a1", "10", "2. a2", "7", "2 tétel", "17.00",   //
                           "2019-00002",                                                             // no lines
                           "2019-00003", "tételek:", "1. c1", "10", "2. c2", "20", "3. c3", "3", "3 tétel", "33.00",
                           "600", "50.00"}));
    EXPECT_EQ(head->fieldByName("KOD").asString(), "2019-00002");
    // With the master back on 2019-00002, the linked detail holds that invoice's lines, and it has
    // none.
    EXPECT_TRUE(lines->isEmpty());

    // Bound to its current row only, the master prints one invoice: the invoice print.
    head->setRecNo(3);
    // Current binds only the row under the cursor, so the master band prints once and the summary
    // covers that invoice alone: 300 and 33.00.
    r.bindDataset("frDBDataSet1", head.get(), DatasetRange::Current);
    const QStringList t = elonezet_teszt::szovegek(r.prepare());
    EXPECT_EQ(t.first(), "2019-00003");
    // "tétel" matches both the "tételek:" header and the "3 tétel" count of the single invoice.
    EXPECT_EQ(t.filter("tétel").size(), 2);
    EXPECT_EQ(t.mid(t.size() - 2), QStringList({"300", "33.00"}));
}

TEST_F(ReportTest, GroupsPrintHeadersAndSubtotalsWithTheGroupsLastRowCurrent)
{
    addInvoices();
    sql("INSERT INTO mszkifej (KOD, AVKOD, AVNEV1, MINDOSSZESEN) VALUES ('2019-00004','00003','Cecil',50)");
    auto head = table("mszkifej");
    // Groups break where AVKOD changes, so the rows must be ordered by it; KOD orders the rows
    // inside a group.
    head->setOrder("AVKOD Asc;KOD Asc");
    Report r("Vevőnként");
    r.addBand(BandType::GroupHeader, 5).setCondition("frDBDataSet1.AVKOD").addFormula({0, 0, 80, 4}, "Vevő: [frDBDataSet1.AVKOD]");
    r.addBand(BandType::MasterData, 5, "frDBDataSet1").addFormula({5, 0, 80, 4}, "[frDBDataSet1.KOD]");
    // SUM restarts with each group, so customer 00002 gets 100 + 300 = 400. AVNEV1 is read in the
    // footer, with the group's last row current.
    r.addBand(BandType::GroupFooter, 5).addFormula({0, 0, 80, 4}, "[frDBDataSet1.AVNEV1]: [SUM(frDBDataSet1.MINDOSSZESEN)]");
    // The summary covers all four invoices: 200 + 400 + 50 = 650.
    r.addBand(BandType::Summary, 5).addSum({0, 0, 80, 4}, "frDBDataSet1.MINDOSSZESEN");
    r.bindDataset("frDBDataSet1", head.get());
    EXPECT_EQ(elonezet_teszt::szovegek(r.prepare()), QStringList({"Vevő: 00001", "2019-00002", "Anna: 200",               //
                                                 "Vevő: 00002", "2019-00001", "2019-00003", "Béla: 400", //
                                                 "Vevő: 00003", "2019-00004", "Cecil: 50", "650"}));
}

TEST_F(ReportTest, ObjectsAreFoundWithoutRegardToCaseAndTakeTextVisibilityAndSize)
{
    Report r;
    r.loadTemplateText(R"(<report>
      <band type="title" height="30">
        <text name="Memo1" x="0" y="0" w="100" h="5">eredeti [1+1]</text>
        <text name="rejtett" x="0" y="6" w="100" h="5">látszik</text>
        <text name="hosszu" x="0" y="12" w="100" h="5" wrap="true" stretch="true">egy kettő három négy öt hat hét</text>
        <picture name="Picture1" x="100" y="0" w="30" h="30" fit="stretch"/>
      </band></report>)", "proba.lrf");
    // Lookup ignores case but needs the whole name: "MEMO1" finds Memo1, while "Memo" finds
    // nothing.
    ReportObject *memo = r.findObject("MEMO1");
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo, &r.object("memo1"));
    EXPECT_EQ(r.findObject("Memo"), nullptr);
    try {
        // Unlike findObject, object throws for an unknown name, and its message quotes the
        // template's file name.
        r.object("azaz");
        FAIL() << "no error";
    } catch (const PlatformError &e) {
        EXPECT_EQ(e.text(), "A(z) „proba.lrf” sablonban nincs „azaz” nevű objektum.");
    }
    // Template text is evaluated, so "[1+1]" prints as 2.
    EXPECT_EQ(r.prepare().pageText(0).first(), "eredeti 2");

    memo->setText("1 000 Ft [ db ]");   // set by the program: printed as it stands
    // A hidden object puts no text on the page.
    r.object("REJTETT").setVisible(false);
    // Narrowed to 12, the wrapping text breaks into several lines, and each line becomes a text of
    // its own.
    r.object("hosszu").setWidth(12);
    QImage img(40, 20, QImage::Format_RGB32);
    img.fill(Qt::red);
    // The chained calls size the same object, so its image op must measure 20×10.
    r.object("picture1").setPicture(img).setWidth(20).setHeight(10);
    const ReportDocument doc = r.prepare();
    const QStringList t = doc.pageText(0);
    EXPECT_EQ(t.first(), "1 000 Ft [ db ]");
    EXPECT_FALSE(t.contains("látszik"));
    EXPECT_GT(t.size(), 4);   // the narrow text wraps to several lines
    // Joined with spaces, the texts after the memo rebuild the sentence. So the wrap splits only
    // at blanks and drops no word, and the picture adds no text.
    EXPECT_EQ(t.mid(1).join(' '), "egy kettő három négy öt hat hét");
    bool found = false;
    for (const ReportOp &op : doc.ops(0))
        if (op.kind == ReportOp::Image) {
            found = true;
            EXPECT_DOUBLE_EQ(op.rect.width(), 20);
            EXPECT_DOUBLE_EQ(op.rect.height(), 10);
        }
    EXPECT_TRUE(found);
}

TEST_F(ReportTest, DrawHookSeesEachObjectBeforeItIsDrawnAndItsErrorEndsThePreparation)
{
    QImage logo(60, 30, QImage::Format_RGB32);
    logo.fill(Qt::blue);
    ASSERT_TRUE(logo.save(path("logo.jpg"), "JPG"));
    Report r;
    r.loadTemplateText(R"(<report>
      <band type="title" height="30">
        <picture name="Picture1" x="0" y="0" w="30" h="30"/>
        <picture name="picture1" x="40" y="0" w="30" h="30"/>
        <text name="szoveg" x="0" y="31" w="30" h="5">alap</text>
      </band></report>)", "kep.lrf");
    QStringList seen;
    r.setDrawHook([&](ReportObject &o) {
        seen << o.name();
        // The comparison is case-sensitive, so only "Picture1" gets the logo. The other picture
        // stays empty and draws no image.
        if (o.name() == QLatin1String("Picture1"))
            o.loadPicture("logo.jpg");
        if (o.name() == QLatin1String("szoveg"))
            o.setText("a horogból");
    });
    const ReportDocument doc = r.prepare();
    EXPECT_EQ(seen, QStringList({"Picture1", "picture1", "szoveg"}));
    int images = 0;
    for (const ReportOp &op : doc.ops(0))
        if (op.kind == ReportOp::Image) {
            ++images;
            // A 60×30 logo in a 30×30 box keeps its 2:1 ratio and is drawn 30×15. Centring moves
            // it (30 − 15) / 2 = 7.5 below the box's top.
            EXPECT_EQ(op.rect, QRectF(15, 12 + 7.5, 30, 15));   // kept in proportion, centred
        }
    EXPECT_EQ(images, 1);
    // The hook's setText replaces the template's "alap" before the object is drawn.
    EXPECT_EQ(doc.pageText(0), QStringList({"a horogból"}));

    // A missing logo raises while drawing, and the preparation ends with it.
    QFile::remove(path("logo.jpg"));
    try {
        r.prepare();
        FAIL() << "no error";
    } catch (const PlatformError &e) {
        EXPECT_EQ(e.text(), "A(z) „logo.jpg” kép nem található.");
    }
}

TEST_F(ReportTest, TemplateAndPreparationErrorsNameTheFileAndTheFault)
{
    // A directory named like a template exists yet cannot be read, which gives the second message.
    ASSERT_TRUE(QDir().mkdir(path("mappa.lrf")));
    QFile bad(path("rossz.lrf"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // The <text> element is never closed, so the XML is malformed on its only line.
    bad.write("<report><band type=\"title\" height=\"5\"><text x=\"0\" y=\"0\" w=\"1\" h=\"1\">a</band></report>");
    bad.close();
    const struct {
        const char *file;
        const char *text;   // what the message must hold
    } loads[] = {
        {"nincs.lrf", "A(z) „nincs.lrf” sablon nem található."},
        {"mappa.lrf", "A(z) „mappa.lrf” sablon nem olvasható."},
        {"rossz.lrf", "A(z) „rossz.lrf” sablon hibás (1. sor)"},
    };
    for (const auto &c : loads) {
        Report r;
        try {
            r.loadTemplate(c.file);
            ADD_FAILURE() << c.file;
        } catch (const PlatformError &e) {
            // Only the start is compared, because the message may continue past the text listed.
            EXPECT_TRUE(e.text().startsWith(QString::fromUtf8(c.text))) << e.text().toStdString();
        }
    }
    const struct {
        const char *xml;
        const char *why;
    } texts[] = {
        {"<jelentes/>", "a gyökérelem nem <report>, hanem <jelentes>"},
        {"<report><lap/></report>", "ismeretlen elem: <lap>"},
        {"<report><band type=\"fejlec\" height=\"5\"/></report>", "a(z) „type” értéke „fejlec”, de csak ez lehet"},
        {"<report><band type=\"title\" heigth=\"5\"/></report>", "a(z) <band> elemnek nincs „heigth” jellemzője"},
        {"<report><band type=\"title\"/></report>", "hiányzik a(z) „height” jellemző"},
        {"<report><band type=\"title\" height=\"öt\"/></report>", "a(z) „height” értéke nem szám: „öt”"},
        {"<report><band type=\"title\" height=\"5\"><text x=\"0\" y=\"0\" w=\"9\" h=\"5\">[1 +]</text></band></report>",
         "hibás kifejezés „[1 +]”"},
        {"<report><band type=\"title\" height=\"5\"><text x=\"0\" y=\"0\" w=\"9\" h=\"5\">[NINCS(1)]</text></band></report>",
         "ismeretlen függvény: „NINCS”"},
        {"<report><band type=\"title\" height=\"5\"><text x=\"0\" y=\"0\" w=\"9\" h=\"5\" color=\"lilás\">a</text></band></report>",
         "a(z) „color” értéke nem szín: „lilás”"},
    };
    for (const auto &c : texts) {
        Report r;
        try {
            r.loadTemplateText(QString::fromUtf8(c.xml), "x.lrf");
            ADD_FAILURE() << c.xml;
        } catch (const PlatformError &e) {
            EXPECT_TRUE(e.text().startsWith("A(z) „x.lrf” sablon hibás")) << e.text().toStdString();
            // Every message starts by naming the file; after that, each case must carry its own
            // reason.
            EXPECT_TRUE(e.text().contains(QString::fromUtf8(c.why))) << e.text().toStdString();
        }
    }
    // A failed load leaves what the report held.
    Report kept;
    kept.loadTemplateText("<report><band type=\"title\" height=\"5\"><text name=\"a\" x=\"0\" y=\"0\" w=\"9\" h=\"5\">a</text></band></report>", "jo.lrf");
    // A failed load into a report that already holds a template throws, and object "a" from the
    // earlier load must still be found.
    EXPECT_THROW(kept.loadTemplate("rossz.lrf"), PlatformError);
    EXPECT_NE(kept.findObject("a"), nullptr);

    addItems(1);
    auto ds = table("cikktorzs");
    const struct {
        const char *formula;
        const char *text;
    } preps[] = {
        {"[ptabla.SOR1]", "A(z) „p.lrf” jelentés a(z) „ptabla” adatkészletet használja, de az nincs megadva."},
        {"[frDBDataSet1.NINCS]", "A(z) „p.lrf” jelentésben a(z) „frDBDataSet1.NINCS” mező nem létezik."},
        {"[valami]", "A(z) „p.lrf” jelentésben ismeretlen név: „valami”."},
    };
    for (const auto &c : preps) {
        // The report's name stands where a template file name would, so the messages quote
        // "p.lrf".
        Report r("p.lrf");
        r.addBand(BandType::MasterData, 5, "frDBDataSet1").addFormula({0, 0, 50, 5}, QString::fromUtf8(c.formula));
        r.bindDataset("frDBDataSet1", ds.get());
        try {
            // These faults surface only at prepare, when each formula is resolved against the
            // bound datasets.
            r.prepare();
            ADD_FAILURE() << c.formula;
        } catch (const PlatformError &e) {
            EXPECT_EQ(e.text(), QString::fromUtf8(c.text));
        }
    }
}

TEST_F(ReportTest, ExpressionsOfTexts)
{
    // The only row has KOD "00001", MEGYSEG "db", AFA "27" and ELADAR 10.5; the cases below are
    // computed from these.
    addItems(1);
    auto ds = table("cikktorzs");
    // "| 0.00" inside the brackets masks the value, so 10.5 × 2 prints as "21.00 Ft". "[[" prints
    // a literal bracket, and a doubled single quote stands for one quote.
    const struct {
        const char *formula, *mask, *text;
    } cases[] = {
        {"[1 + 2 * 3]", "", "7"},
        {"['Ár' + 'víz']", "", "Árvíz"},
        {"[frDBDataSet1.KOD + '/' + frDBDataSet1.MEGYSEG]", "", "00001/db"},
        {"[IF(frDBDataSet1.AFA = 27, 'magas', 'alacsony')]", "", "magas"},   // the text "27" equals 27
        {"[frDBDataSet1.ELADAR * 2 | 0.00] Ft", "", "21.00 Ft"},
        {"[frDBDataSet1.ELADAR]", "### ##0.000", "10.500"},
        {"[frDBDataSet1.ELADAR]", "", "10.5"},
        {"[10 / 0]", "", "0"},
        {"[-frDBDataSet1.ELADAR]", "0.0", "-10.5"},
        {"[[nem kifejezés]", "", "[nem kifejezés]"},
        {"[UPPER('árvíztűrő')] [TRIM('  x  ')]", "", "ÁRVÍZTŰRŐ x"},
        {"<[soka]>", "", "<>"},
        {"[felirat]!", "", "AM!"},
        {"[DATE] [TIME]", "", "2019.03.15 10:30:00"},
        {"['a ''b'' c']", "", "a 'b' c"},
    };
    for (const auto &c : cases) {
        Report r("kif");
        // "soka" is declared but given no value, so it prints as an empty string.
        r.declareVariable("soka");
        auto &b = r.addBand(BandType::MasterData, 5, "frDBDataSet1");
        b.addFormula({0, 0, 80, 5}, QString::fromUtf8(c.formula)).setMask(QString::fromUtf8(c.mask));
        // Hidden and zero-sized, this object prints nothing, but "[felirat]" reads its text "AM".
        b.addText({0, 0, 0, 0}, "AM", "felirat").setVisible(false);
        // Current gives exactly one band, so each page holds a single text to compare.
        r.bindDataset("frDBDataSet1", ds.get(), DatasetRange::Current);
        EXPECT_EQ(r.prepare().pageText(0), QStringList(QString::fromUtf8(c.text))) << c.formula;
    }
    for (const char *bad : {"[1 +]", "[IF(1, 2)]", "[(1]", "[a", "['x]", "[SUM()]", "[a.]", "[1 # 2]"}) {
        // Each object is built without a report, so these faults must be caught when the formula
        // is set, before any prepare.
        ReportObject o(ReportObjectKind::Text, "o", {});
        EXPECT_THROW(o.setFormula(bad), PlatformError) << bad;
    }
}

TEST_F(ReportTest, WrappedTextStretchesItsBandAndPushesWhatLiesUnder)
{
    Report r("Tördelés");
    auto &b = r.addBand(BandType::Title, 12);
    // Thirty is too narrow for the long name, so the text wraps, and stretch lets the object grow
    // downward.
    b.addText({0, 0, 30, 5}, "Kovács és Fia Építőipari Korlátolt Felelősségű Társaság").setWordWrap().setStretch();
    b.addText({0, 6, 30, 5}, "alatta");
    b.addText({40, 6, 30, 5}, "mellette");
    r.addBand(BandType::Summary, 5).addText({0, 0, 30, 5}, "utána");
    const ReportDocument doc = r.prepare();
    QHash<QString, QRectF> at;
    for (const ReportOp &op : doc.ops(0))
        if (op.kind == ReportOp::Text)
            at[op.text] = op.rect;
    const QStringList t = doc.pageText(0);
    ASSERT_GE(t.size(), 6);
    const double top = r.page().top;
    // grown is how far "alatta" moved below its template place, top + 6.
    const double grown = at["alatta"].top() - (top + 6);
    EXPECT_GT(grown, 5);                                          // moved under the wrapped lines
    // "mellette" starts at x 40, right of the 0 to 30 column of the wrapped text, so it is not
    // pushed.
    EXPECT_DOUBLE_EQ(at["mellette"].top(), top + 6);              // not under it: stays
    // The title band started 12 high and the summary starts where it ends, so the summary moves by
    // the same amount.
    EXPECT_NEAR(at["utána"].top(), top + 12 + grown, 0.001);       // the band grew as much
    // Every wrapped line lies left of 30, so each must end above the pushed "alatta".
    for (auto it = at.cbegin(); it != at.cend(); ++it) {
        if (it.value().left() < 30 && it.key() != "alatta" && it.key() != "utána") {
            EXPECT_LE(it.value().bottom(), at["alatta"].top() + 0.001) << it.key().toStdString();
        }
    }
}

TEST_F(ReportTest, CompactTextLeavesOutItsEmptyLinesAndLineGapWidensTheLines)
{
    Report r("Tömör");
    // The template declares "masodik" as empty, so the middle line of "blokk" stays blank until
    // setVariable fills it.
    r.loadTemplateText(QStringLiteral(R"(<report version="1">
      <variable name="masodik" value=""/>
      <band type="title" height="20">
        <text name="blokk" x="0" y="0" w="60" h="4" compact="true" stretch="true">első&#10;[masodik]&#10;harmadik</text>
        <text x="0" y="5" w="60" h="4">alatta</text>
        <text x="100" y="0" w="60" h="4" line-gap="1.5" stretch="true">egy&#10;kettő</text>
      </band>
    </report>)"), "tomor.lrf");
    // Prepares afresh on each call and maps each text to the top of its op, so a changed variable
    // shows up.
    auto tops = [&] {
        QHash<QString, double> at;
        const ReportDocument doc = r.prepare();
        for (const ReportOp &op : doc.ops(0))
            if (op.kind == ReportOp::Text)
                at[op.text] = op.rect.top();
        return at;
    };
    QHash<QString, double> at = tops();
    const double sor = at["harmadik"] - at["első"];   // one line: the empty one is gone
    EXPECT_GT(sor, 2);
    EXPECT_NEAR(at["kettő"] - at["egy"], sor + 1.5, 0.001);   // the gap widens the pitch
    // Two lines in a box of 4 mm: the text under it moves by what they add.
    EXPECT_NEAR(at["alatta"] - at["első"], 5 + 2 * sor - 4, 0.001);
    r.setVariable("masodik", "második");
    at = tops();
    // With "második" set, all three lines print, and "harmadik" lies two pitches below "első".
    EXPECT_NEAR(at["harmadik"] - at["első"], 2 * sor, 0.001);
    // Three lines take 3 × sor against the box's 4, and the text below moves by the difference.
    EXPECT_NEAR(at["alatta"] - at["első"], 5 + 3 * sor - 4, 0.001);
}

TEST_F(ReportTest, ShrinkSetsALineTooWideForItsColumnSmallerAndLeavesTheOthers)
{
    // Two amounts in a column of 30 mm (29 inside the padding): the long one
    // would run into the next column; the same without shrink keeps its size.
    Report r("Szűkítés");
    r.loadTemplateText(QStringLiteral(R"(<report version="1">
      <band type="title" height="20">
        <text x="0" y="0" w="30" h="9" align="right" shrink="true">9 999 999 999 999,99&#10;12,50</text>
        <text x="40" y="0" w="30" h="4" align="right">8 999 999 999 999,99</text>
      </band>
    </report>)"), "szukites.lrf");
    QHash<QString, ReportFont> betu;
    const ReportDocument doc = r.prepare();
    for (const ReportOp &op : doc.ops(0))
        if (op.kind == ReportOp::Text)
            betu[op.text] = op.font;
    // All three printed texts differ, so three entries mean each line was drawn.
    ASSERT_EQ(betu.size(), 3);
    const ReportFont &hosszu = betu["9 999 999 999 999,99"];
    EXPECT_LT(hosszu.size, 9);
    EXPECT_GE(hosszu.size, 4);
    // The reduced size lets the long line fit the 29 inside the padding on a single line.
    EXPECT_EQ(ReportEngine::wrapText("9 999 999 999 999,99", hosszu, 29).size(), 1);
    // The short line in the same object keeps size 9.
    EXPECT_EQ(betu["12,50"].size, 9);
    EXPECT_EQ(betu["8 999 999 999 999,99"].size, 9);
    // Without shrink, the figure of the same width breaks into more than one line.
    EXPECT_GT(ReportEngine::wrapText("8 999 999 999 999,99", betu["8 999 999 999 999,99"], 29).size(), 1);
}

TEST_F(ReportTest, PdfPrinterWritesIntoNyomtatasTellsThePathAndKeepsHungarianLetters)
{
    addItems(120);
    sql("UPDATE cikktorzs SET NEV = 'Árvíztűrő tükörfúrógép ŐŰőű' WHERE KOD = '00060'");
    auto ds = table("cikktorzs");
    Report r("Cikklista");
    buildList(r);
    r.bindDataset("frDBDataSet1", ds.get());
    ASSERT_TRUE(Printers::isPdf(0));
    r.print(0);
    const QStringList files = QDir(path("nyomtatas")).entryList({"*.pdf"}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    const QString file = QDir(path("nyomtatas")).filePath(files.first());
    // The only message gives the full path of the file written.
    EXPECT_EQ(seam.messages(), QStringList(QStringLiteral("A nyomtatás a következő fájlba készült: %1").arg(file)));
    EXPECT_TRUE(files.first().startsWith("Cikklista_"));

    // "-" sends pdftotext's output to stdout, so the PDF's letters can be checked as text.
    const QString text = program_kimenete("pdftotext", {"-layout", file, "-"});
    EXPECT_TRUE(text.contains("Árvíztűrő tükörfúrógép ŐŰőű")) << text.left(300).toStdString();
    EXPECT_TRUE(text.contains("1/3"));
    EXPECT_TRUE(text.contains("3/3"));
    // pdftotext ends each page with a form feed, so three form feeds mean three pages.
    EXPECT_EQ(text.count(QChar('\f')), 3);
    const QString fonts = program_kimenete("pdffonts", {file});
    EXPECT_TRUE(fonts.contains("LiberationSans")) << fonts.toStdString();
    // A pdffonts row with "no" in the emb column, followed by the sub, uni, object and generation
    // columns, would match. No match means every listed font is embedded.
    EXPECT_FALSE(fonts.contains(QRegularExpression(" no +(yes|no) +(yes|no) +\\d+ +\\d+\\n"))) << fonts.toStdString();
}

TEST_F(ReportTest, PrintJobsThatCannotBeDoneRaiseAndTellNothing)
{
    Report r("Hiba");
    r.addBand(BandType::Title, 5).addText({0, 0, 50, 5}, "szöveg");
    const ReportDocument doc = r.prepare();

    // The PDF printer's file cannot be written.
    ReportDocument::setPrintTargetHook([&](QPrinter &p, const QString &) { p.setOutputFileName(path("nincs/mappa/x.pdf")); });
    try {
        doc.print(0, "Hiba");
        FAIL() << "no error";
    } catch (const PlatformError &e) {
        // The message gives the file's name and then its full path.
        EXPECT_EQ(e.text(), QStringLiteral("A nyomtatás nem sikerült. A(z) „x.pdf” fájl (%1) nem írható: a mappa nem létezik.")
                                .arg(path("nincs/mappa/x.pdf")));
    }
    // A printer that the list does not have.
    EXPECT_THROW(doc.print(1, "Hiba"), PlatformError);
    // The hook itself refuses.
    ReportDocument::setPrintTargetHook([](QPrinter &, const QString &) { throw PlatformError("A nyomtató nem válaszol."); });
    // An error thrown by the hook itself ends the print.
    EXPECT_THROW(doc.print(0, "Hiba"), PlatformError);
    // None of the failed jobs left a message.
    EXPECT_TRUE(seam.messages().isEmpty());

    // A system printer the machine cannot reach.
    Printers::overrideSystemPrinters(QStringList({"Irodai", "Raktári"}));
    ReportDocument::setPrintTargetHook(nullptr);
    try {
        doc.print(0, "Hiba");
        FAIL() << "no error";
    } catch (const PlatformError &e) {
        EXPECT_EQ(e.text(), "A nyomtatás nem sikerült: a(z) „Irodai” nyomtató nem érhető el.");
    }

    // A system printer: one copy of every page goes to the printer chosen.
    QString printer;
    int copies = 0;
    // Records the printer name and copy count, then sends the output to a PDF file, so nothing
    // reaches a device.
    ReportDocument::setPrintTargetHook([&](QPrinter &p, const QString &name) {
        printer = name;
        copies = p.copyCount();
        p.setOutputFormat(QPrinter::PdfFormat);
        p.setOutputFileName(path("raktar.pdf"));
    });
    doc.print(1, "Hiba");
    EXPECT_EQ(printer, "Raktári");
    EXPECT_EQ(copies, 1);
    EXPECT_TRUE(QFile::exists(path("raktar.pdf")));
    EXPECT_TRUE(seam.messages().isEmpty());
}

TEST_F(ReportTest, PreviewOutlivesTheReportAndItsDataAndPrintsAndSaves)
{
    addItems(120);
    // Freed also when an assertion ends the test early.
    std::unique_ptr<ReportPreview> w;
    {
        auto ds = table("cikktorzs");
        Report r("Cikklista");
        buildList(r);
        r.bindDataset("frDBDataSet1", ds.get());
        // The report and dataset are destroyed when this block ends, and the preview must keep
        // working without them.
        w.reset(r.preview("Cikklista előnézete"));
    }
    ASSERT_NE(w, nullptr);
    // The preview opens without blocking, as a modeless window.
    EXPECT_EQ(seam.modelessLog, QStringList("ReportPreview"));
    EXPECT_EQ(w->windowTitle(), "Cikklista előnézete");
    EXPECT_EQ(w->pageLabel(), "1 / 3");
    w->nextPage();
    w->nextPage();
    // Three steps from page 1 stop at page 3; stepping past the last page leaves the preview
    // there.
    w->nextPage();
    EXPECT_EQ(w->pageLabel(), "3 / 3");
    w->previousPage();
    // One step back shows page 2. Its fifth text follows the continuation header and the three
    // captions, and it is item 00050.
    EXPECT_EQ(w->document().pageText(w->page()).at(4), "00050");
    const double z = w->zoom();
    w->zoomIn();
    EXPECT_GT(w->zoom(), z);
    w->zoomOut();
    w->zoomOut();
    EXPECT_LT(w->zoom(), z);
    for (const char *caption : {"Nagyítás", "Kicsinyítés", "Egész oldal", "Előző oldal", "Következő oldal", "Nyomtatás",
                                "Mentés PDF-be", "Bezárás"}) {
        bool found = false;
        for (auto *b : w->findChildren<QPushButton *>())
            found = found || b->text() == QString::fromUtf8(caption);
        EXPECT_TRUE(found) << caption;
    }

    // The save dialog answers "mentett", and the saved file gets the ".pdf" ending.
    seam.files.push_back(path("mentett"));
    w->saveAsPdf();
    EXPECT_TRUE(QFile::exists(path("mentett.pdf")));
    EXPECT_EQ(program_kimenete("pdftotext", {path("mentett.pdf"), "-"}).count(QChar('\f')), 3);
    // The printer dialog answers 0, the PDF printer, so printing writes one file into "nyomtatas".
    seam.printers.push_back(0);
    w->printDocument();
    EXPECT_EQ(QDir(path("nyomtatas")).entryList({"*.pdf"}, QDir::Files).size(), 1);
    EXPECT_EQ(seam.messages().size(), 2);
}

TEST_F(ReportTest, ClosedPreviewGivesTheKeyboardBackToItsOpener)
{
    // Real windows and activation are used, so keyboard focus can be observed.
    seam.liveWindows = true;
    QWidget ablak;
    ablak.setObjectName("ablak");
    ablak.show();
    ablak.activateWindow();
    // The opener must hold the keyboard before the preview opens, or the final check would prove
    // nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ablak));
    Report r("Lista");
    r.addBand(BandType::Title, 5).addText({0, 0, 50, 5}, QStringLiteral("szöveg"));
    QPointer<ReportPreview> w = r.preview("Lista");
    ASSERT_TRUE(w);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == w; }));
    // Escape closes the preview, and the keyboard must return to "ablak" within a second.
    QTest::keyClick(w, Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &ablak; }, 1000));
    // The QPointer is null if the preview deleted itself on closing, and deleting null does
    // nothing.
    delete w;
}

// A file dialog as the real one behaves: it takes the keyboard while it is
// open and, once it has gone, the window system hands the keyboard on
// later, not at once.
class FileDialogSeam : public TestSeam {
public:
    // Really activates a dialog and hides it, so the preview loses the keyboard, then returns the
    // name queued on the base seam.
    QString saveFileName(const QString &caption, const QString &dir, const QString &filter) override
    {
        QDialog d;
        d.show();
        d.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&d));
        d.hide();
        QApplication::processEvents();
        return TestSeam::saveFileName(caption, dir, filter);
    }
};

TEST_F(ReportTest, PreviewKeepsTheKeyboardAfterASaveAndItsMessage)
{
    // A list is open modally; its preview saves the pages by Ctrl+S; after
    // the file dialog and the message the keys belong to the preview again,
    // not to the list behind it.
    FileDialogSeam dialogs;
    dialogs.liveWindows = true;
    // Replaces the fixture's seam for this test and is swapped back at the end.
    Seam::install(&dialogs);
    QDialog lista;
    lista.setObjectName("lista");
    lista.setWindowModality(Qt::ApplicationModal);
    lista.show();
    lista.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&lista));
    Report r("Lista");
    r.addBand(BandType::Title, 5).addText({0, 0, 50, 5}, QStringLiteral("szöveg"));
    QPointer<ReportPreview> w = r.preview("Lista");
    ASSERT_TRUE(w);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == w; }));
    dialogs.files.push_back(path("lap"));
    // Ctrl+S saves through the seam's dialog and produces one message.
    QTest::keyClick(w, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(dialogs.messages().size(), 1);
    // Waits long enough for a late activation to land; the preview must still hold the keyboard
    // after it.
    QTest::qWait(200);
    EXPECT_EQ(QApplication::activeWindow(), w.data());
    Seam::install(&seam);
    delete w;
}

// Texts that recur are laid out once and drawn again from the layout: the
// page must come out as one drawText per text would draw it, whatever the
// alignment, font or trailing blanks, first sighting or not.
TEST(ReportRender, RecurringTextsDrawAsDrawTextDrawsThem)
{
    // The page is built by hand, without a report, so its ops are exactly the ones listed.
    ReportPageData page;
    page.size = QSizeF(100, 60);
    const ReportFont plain;
    ReportFont bold;
    bold.bold = true;
    bold.size = 11;
    const struct {
        const char *text;
        int align;
        const ReportFont *font;
    } cells[] = {{"2019.03.15", Qt::AlignLeft, &plain},    {"1 270,00 Ft", Qt::AlignRight, &plain},
                 {"Átutalás", Qt::AlignHCenter, &plain},  {"Összesen: ", Qt::AlignRight, &bold},
                 {"Vevő Kft. 7", 0, &bold},               {"ÁFA érték", Qt::AlignLeft, &bold},
                 {"Fiz.\tmódja", Qt::AlignRight, &plain}};
    // Each cell three times, on lines of their own.
    double y = 2;
    // Seven cells three times give 21 ops, each 3 below the last. Each round shifts x by 0.3, so a
    // recurring text lands at a new fractional offset.
    for (int round = 0; round < 3; ++round)
        for (const auto &c : cells) {
            ReportOp op;
            op.kind = ReportOp::Text;
            op.rect = QRectF(5 + round * 0.3, y, 60, 4.5);
            op.text = QString::fromUtf8(c.text);
            op.font = *c.font;
            op.align = c.align;
            page.ops.push_back(op);
            y += 3;
        }
    ReportDocument doc;
    doc.appendPage(page);
    const QImage drawn = doc.pageImage(0, 150);

    // The expected image copies the drawn one's size and resolution, so fonts scale the same in
    // both.
    QImage expected(drawn.size(), QImage::Format_ARGB32_Premultiplied);
    expected.setDotsPerMeterX(drawn.dotsPerMeterX());
    expected.setDotsPerMeterY(drawn.dotsPerMeterY());
    expected.fill(Qt::white);
    {
        QPainter p(&expected);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        // Millimetres to pixels at 150 dots per inch: 150 / 25.4 ≈ 5.9 per mm.
        const double k = 150 / 25.4;
        for (const ReportOp &op : page.ops) {
            p.setFont(ReportFonts::font(op.font));
            p.setPen(Qt::black);
            // One line, centred vertically and unclipped, with each op's own horizontal alignment,
            // align 0 included.
            p.drawText(QRectF(op.rect.x() * k, op.rect.y() * k, op.rect.width() * k, op.rect.height() * k),
                       op.align | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip, op.text);
        }
    }
    // Every pixel must match; a single differing pixel fails the test.
    int differ = 0;
    for (int yy = 0; yy < drawn.height(); ++yy)
        for (int xx = 0; xx < drawn.width(); ++xx)
            if (drawn.pixel(xx, yy) != expected.pixel(xx, yy))
                ++differ;
    EXPECT_EQ(differ, 0);
}

// Amounts recur down a list: each is printed through the mask of its own
// object, the same value through two masks twice over, zero through a
// mask's zero section, whatever was formatted before it.
TEST_F(ReportTest, RecurringAmountsGoThroughTheirOwnMasks)
{
    // Amounts and zeros alternate, so each row follows a value of another kind, and -1234.5
    // exercises the negative section.
    sql("INSERT INTO cikktorzs (KOD, ELADAR) VALUES ('00001', 1234.5), ('00002', 0), ('00003', 1234.5), "
        "('00004', -1234.5), ('00005', 0), ('00006', 1234.5)");
    auto ds = table("cikktorzs");
    Report r("Árak");
    auto &d = r.addBand(BandType::MasterData, 5, "frDBDataSet1");
    d.addField({0, 0, 20, 5}, "frDBDataSet1.KOD");
    // Through this mask 1234.5 prints as "1 234.50" and 0 as "0.00".
    d.addField({20, 0, 40, 5}, "frDBDataSet1.ELADAR", "### ##0.00");
    // Masks of one length, lest only a different length keep them apart.
    d.addField({60, 0, 40, 5}, "frDBDataSet1.ELADAR", "0;(0);üres");
    r.bindDataset("frDBDataSet1", ds.get());
    // Prepared twice, so nothing left over from the first run may change the second.
    for (int run = 0; run < 2; ++run) {
        const ReportDocument doc = r.prepare();
        EXPECT_EQ(doc.pageText(0), QStringList({"00001", "1 234.50", "1235", "00002", "0.00", "üres", "00003", "1 234.50",
                                                "1235", "00004", "-1 234.50", "(1235)", "00005", "0.00", "üres",
                                                "00006", "1 234.50", "1235"}))
            << run;
    }
}
