// The platform where the machine fails: a full disk under PDF files and the
// dBase work file, a database locked by another connection, rows that cannot
// be read, a damaged page, long texts without blanks, deep formulas and
// damaged dBase headers. Every fault is an error the user is told about in
// Hungarian; nothing half-written counts as done and nothing crashes.

#include "dataset.h"
#include "datasetbase.h"
#include "dbffile.h"
#include "dbftable.h"
#include "diskio.h"
#include "errors.h"
#include "platformfixture.h"
#include "printers.h"
#include "report.h"
#include "reportengine.h"
#include "reportexpr.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPrinter>
#include <csignal>
#include <cerrno>
#include <memory>
#include <sqlite3.h>
#include <sys/resource.h>

namespace {

class FaultTest : public PlatformFixture {
protected:
    void TearDown() override
    {
        DiskIo::setWriteFaultHook(nullptr);
        ReportDocument::setPrintTargetHook(nullptr);
        PlatformFixture::TearDown();
    }

    static ReportDocument smallDocument()
    {
        Report r("Próba");
        r.addBand(BandType::Title, 10).addText({0, 0, 150, 8}, "Számla 2019-00001 – árvíztűrő tükörfúrógép");
        return r.prepare();
    }

    QStringList leftovers() const
    {
        return QDir(dir.path()).entryList(QStringList() << "*.tmp", QDir::Files | QDir::Hidden);
    }
};

// A full disk makes every write of the named files fail from the given byte
// on, as a disk that fills up during the write does.
DiskIo::WriteFaultHook fullDiskFor(const QString &suffix)
{
    return [suffix](const QString &path, qint64) { return path.endsWith(suffix) ? ENOSPC : 0; };
}

} // namespace

// ------------------------------------------------------ files in pieces

// A file written in pieces: a disk that fills up once the file has passed
// the buffer, or only at the end, fails the commit with the file's name;
// the older file stays and no temporary file remains. A dropped file
// leaves nothing either, and a whole one replaces the old.
TEST_F(FaultTest, AFileWrittenInPiecesIsWholeOrNotThere)
{
    const QString cel = path("export.xml");
    {
        QFile f(cel);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("régi");
    }
    const QByteArray darab(300 * 1024, 'x');
    for (const qint64 hatar : {qint64(100), qint64(1) << 20, qint64(2) << 20}) {
        auto irt = std::make_shared<qint64>(0);
        DiskIo::setWriteFaultHook([=](const QString &p, qint64 n) {
            if (!p.endsWith("export.xml") || *irt + n <= hatar) {
                *irt += n;
                return 0;
            }
            return ENOSPC;
        });
        DiskIo::AtomicFile f(cel);
        f.create();
        for (int i = 0; i < 8; ++i)
            f.write(darab);
        try {
            f.commit();
            FAIL() << "no error at " << hatar;
        } catch (const PlatformError &e) {
            EXPECT_TRUE(e.text().contains("„export.xml”")) << e.text().toStdString();
            EXPECT_TRUE(e.text().contains("megtelt a lemez")) << e.text().toStdString();
        }
        EXPECT_EQ(f.writeFailure().isEmpty(), false);
        QFile r(cel);
        ASSERT_TRUE(r.open(QIODevice::ReadOnly));
        EXPECT_EQ(r.readAll(), QByteArray("régi"));
        EXPECT_TRUE(leftovers().isEmpty()) << hatar << leftovers().join(' ').toStdString();
    }
    DiskIo::setWriteFaultHook(nullptr);
    {
        DiskIo::AtomicFile f(cel);
        f.create();
        f.write("félbe");
    }
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();
    DiskIo::AtomicFile f(cel);
    f.create();
    for (int i = 0; i < 8; ++i)
        f.write(darab);
    f.commit();
    EXPECT_EQ(QFileInfo(cel).size(), 8 * darab.size());
}

// ----------------------------------------------------------- PDF files

TEST_F(FaultTest, PdfOnAFullDiskIsAFailureAndLeavesNoFileBehind)
{
    const ReportDocument doc = smallDocument();

    // A new file.
    DiskIo::setWriteFaultHook(fullDiskFor(".pdf"));
    try {
        doc.exportPdf(path("szamla.pdf"), "Számla");
        FAIL() << "no error";
    } catch (const PlatformError &e) {
        EXPECT_TRUE(e.text().contains("„szamla.pdf”")) << e.text().toStdString();
        EXPECT_TRUE(e.text().contains("megtelt a lemez")) << e.text().toStdString();
    }
    EXPECT_FALSE(QFile::exists(path("szamla.pdf")));
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();

    // An older file of that name stays whole.
    DiskIo::setWriteFaultHook(nullptr);
    doc.exportPdf(path("szamla.pdf"), "Számla");
    QFile f(path("szamla.pdf"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray before = f.readAll();
    f.close();
    EXPECT_TRUE(before.trimmed().endsWith("%%EOF"));
    DiskIo::setWriteFaultHook(fullDiskFor(".pdf"));
    EXPECT_THROW(doc.exportPdf(path("szamla.pdf"), "Másik"), PlatformError);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);

    // The PDF printer of a machine without printers: the job fails and the
    // user is not told where the (missing) file went.
    seam.clear();
    try {
        doc.print(0, "Számla 2019-00001");
        FAIL() << "no error";
    } catch (const PlatformError &e) {
        EXPECT_TRUE(e.text().startsWith("A nyomtatás nem sikerült.")) << e.text().toStdString();
        EXPECT_TRUE(e.text().contains("megtelt a lemez")) << e.text().toStdString();
    }
    EXPECT_TRUE(seam.messages().isEmpty());
    EXPECT_TRUE(QDir(path("nyomtatas")).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(FaultTest, PdfCutShortByTheSystemsFileSizeLimitIsAFailure)
{
    // The kernel refuses bytes beyond the limit, as a full disk does: the
    // write itself fails, no hook takes part.
    const ReportDocument doc = smallDocument();
    struct rlimit old;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 2048;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    QString text;
    try {
        doc.exportPdf(path("csonka.pdf"), "Számla");
    } catch (const PlatformError &e) {
        text = e.text();
    }
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_TRUE(text.contains("„csonka.pdf”")) << text.toStdString();
    EXPECT_FALSE(QFile::exists(path("csonka.pdf")));
    EXPECT_TRUE(leftovers().isEmpty());
}

// ------------------------------------------------------- dBase work file

TEST_F(FaultTest, WorkFileWriteOnAFullDiskNamesTheFileAndTheReason)
{
    const QString file = path("mktetwork.dbf");
    DbfFile::create(file, {DbfFieldSpec::character("KOD", 10), DbfFieldSpec::numeric("KESZLET", 20, 8)}, 3, 0);
    DbfFile f;
    f.open(file, true, false);
    QByteArray rec = f.blankRecord();
    f.writeRecord(0, rec);
    DiskIo::setWriteFaultHook(fullDiskFor("mktetwork.dbf"));
    for (auto write : std::vector<std::function<void()>>{[&] { f.writeRecord(1, rec); }, [&] { f.writeRecord(0, rec); },
                                                         [&] { f.setDeleted(0, true); }, [&] { f.zap(); }}) {
        try {
            write();
            ADD_FAILURE() << "no error";
        } catch (const DatabaseError &e) {
            EXPECT_EQ(e.text(), QStringLiteral("A(z) „mktetwork.dbf” fájl (%1) nem írható: megtelt a lemez. "
                                               "Szabadítson fel helyet a lemezen, majd próbálja újra.")
                                    .arg(QDir::toNativeSeparators(file)));
        }
    }
    DiskIo::setWriteFaultHook(nullptr);
    f.close();
    // What was written before the disk filled up is still there.
    f.open(file, false, false);
    EXPECT_EQ(f.recordCount(), 1);
}

// ------------------------------------------------------- damaged dBase files

namespace {
struct BadHeader {
    const char *name;
    std::function<void(QByteArray &)> damage;
    const char *expected;   // part of the message
};

// A dBase III file: KOD C(5), DATUM D(8), DB N(5,0), JO L(1); two records.
QByteArray goodDbf()
{
    QByteArray h(32, '\0');
    h[0] = 0x03;
    const int fields = 4;
    const int headerLength = 32 + 32 * fields + 1;
    const int recordLength = 1 + 5 + 8 + 5 + 1;
    h[4] = 2;
    h[8] = char(headerLength & 0xFF);
    h[9] = char(headerLength >> 8);
    h[10] = char(recordLength);
    auto field = [&](const char *name, char type, int width, int dec) {
        QByteArray d(32, '\0');
        memcpy(d.data(), name, strlen(name));
        d[11] = type;
        d[16] = char(width);
        d[17] = char(dec);
        h.append(d);
    };
    field("KOD", 'C', 5, 0);
    field("DATUM", 'D', 8, 0);
    field("DB", 'N', 5, 0);
    field("JO", 'L', 1, 0);
    h.append('\x0D');
    h.append(" AAAAA20190301   12T");
    h.append(" BBBBB20190302   34F");
    h.append('\x1A');
    return h;
}
}

TEST_F(FaultTest, DamagedDbaseHeadersAreClearErrors)
{
    const std::vector<BadHeader> cases = {
        {"date narrower than 8", [](QByteArray &b) { b[32 + 32 + 16] = 4; }, "„DATUM” mező („D” típus) szélessége (4)"},
        {"logical of width 0", [](QByteArray &b) { b[32 + 96 + 16] = 0; }, "„JO” mező („L” típus) szélessége (0)"},
        {"number of width 200", [](QByteArray &b) { b[32 + 64 + 16] = char(200); }, "„DB” mező („N” típus) szélessége (200)"},
        {"count beyond the file", [](QByteArray &b) { b[4] = char(0xFF); b[5] = char(0xFF); b[6] = char(0xFF); b[7] = 0x7F; },
         "csak 2 fér el a fájlban"},
        {"header longer than the file", [](QByteArray &b) { b[8] = char(0xFF); b[9] = char(0xFF); }, "hibás fejléc"},
        {"record length 0", [](QByteArray &b) { b[10] = 0; b[11] = 0; }, "hibás fejléc"},
        {"cut in the header", [](QByteArray &b) { b.truncate(20); }, "rövid fejléc"},
    };
    // The good file opens and reads.
    {
        QFile f(path("jo.dbf"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(goodDbf());
    }
    DbfTable good;
    good.FilePath = dir.path();
    good.TableName = "jo.dbf";
    good.ReadOnly = true;
    good.addField("KOD", FieldKind::String, 5);
    good.addField("DATUM", FieldKind::Date);
    good.open();
    EXPECT_EQ(good.recordCount(), 2);
    EXPECT_EQ(good.fieldByName("DATUM").asDate(), QDate(2019, 3, 1));
    good.close();

    for (const BadHeader &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray bytes = goodDbf();
        c.damage(bytes);
        {
            QFile f(path("rossz.dbf"));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
        }
        DbfTable t;
        t.FilePath = dir.path();
        t.TableName = "rossz.dbf";
        t.ReadOnly = true;
        try {
            t.open();
            ADD_FAILURE() << "opened";
        } catch (const DatabaseError &e) {
            EXPECT_TRUE(e.text().startsWith("A(z) „rossz.dbf” fájl: ")) << e.text().toStdString();
            EXPECT_TRUE(e.text().contains(QString::fromUtf8(c.expected))) << e.text().toStdString();
        }
        EXPECT_FALSE(t.active());
    }
}

TEST_F(FaultTest, HugeNumbersReadAsDatesAndMemoBlocksPointNowhere)
{
    // A number far beyond any day is no date (and no undefined conversion).
    for (double d : {1e300, -1e300, 9.2e18, std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN(), 2958466.5}) {
        bool ok = true;
        DatasetBase::storedDateTime(d, &ok);
        EXPECT_FALSE(ok) << d;
    }
    bool ok = false;
    EXPECT_EQ(DatasetBase::storedDateTime(43525.0, &ok).date(), QDate(2019, 3, 1));
    EXPECT_TRUE(ok);

    // A dBase III memo field whose block number is beyond any file.
    QByteArray b = goodDbf();
    b[0] = char(0x83);
    b[32 + 96 + 11] = 'M';
    b[32 + 96 + 16] = 10;
    const int recordLength = 1 + 5 + 8 + 5 + 10;
    b[10] = char(recordLength);
    b.truncate(32 + 4 * 32 + 1);
    b[4] = 1;
    b.append(" AAAAA20190301   1299999999999999999");
    b.chop(recordLength - (1 + 5 + 8 + 5 + 10));
    b.append('\x1A');
    {
        QFile f(path("memo.dbf"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(b);
        QFile m(path("memo.dbt"));
        ASSERT_TRUE(m.open(QIODevice::WriteOnly));
        m.write(QByteArray(512, '\0') + "szöveg\x1A\x1A");
    }
    DbfTable t;
    t.FilePath = dir.path();
    t.TableName = "memo.dbf";
    t.ReadOnly = true;
    t.addField("KOD", FieldKind::String, 5);
    t.addField("JO", FieldKind::Memo);
    t.open();
    EXPECT_EQ(t.fieldByName("KOD").asString(), "AAAAA");
    EXPECT_EQ(t.fieldByName("JO").asString(), QString());
    // Read empty, but never silently: the reason names file, record and field.
    const QString hiba = t.memoHiba("JO");
    EXPECT_TRUE(hiba.startsWith(QStringLiteral("A(z) „memo.dbf” tábla 1. rekordjának JO mezője nem olvasható: a memómutató (")))
        << hiba.toStdString();
    EXPECT_TRUE(hiba.endsWith(QStringLiteral("a memófájl („memo.dbt”) végén túl mutat."))) << hiba.toStdString();
    EXPECT_EQ(t.memoHiba("KOD"), QString());
}

// ------------------------------------------------------------- the database

TEST_F(FaultTest, ADatabaseLockedByAnotherConnectionIsReportedInPlainHungarian)
{
    sql("INSERT INTO cikktorzs (KOD, NEV) VALUES ('00001', 'Csavar')");
    Connection other;
    other.Database = databaseFile;
    other.connect();
    other.executeDirect("BEGIN EXCLUSIVE");

    Connection mine;
    mine.Database = databaseFile;
    mine.setBusyTimeout(50);
    try {
        Dataset ds(&mine, "cikktorzs");
        TestSchema::declareAll(ds, "cikktorzs");
        ds.open();
        FAIL() << "opened";
    } catch (const DatabaseError &e) {
        EXPECT_TRUE(e.busy());
        EXPECT_TRUE(e.text().contains("egy másik program")) << e.text().toStdString();
        EXPECT_FALSE(e.text().contains("database is locked")) << e.text().toStdString();
        EXPECT_TRUE(e.details().contains("database is locked")) << e.details().toStdString();
    }
    other.executeDirect("ROLLBACK");

    // A write while the other holds a write lock: the statement is kept for
    // the log, the user reads what is wrong.
    Dataset ds(&mine, "cikktorzs");
    TestSchema::declareAll(ds, "cikktorzs");
    ds.open();
    other.executeDirect("BEGIN IMMEDIATE");
    ds.edit();
    ds.fieldByName("NEV").setAsString("Anya");
    try {
        ds.post();
        FAIL() << "posted";
    } catch (const DatabaseError &e) {
        EXPECT_TRUE(e.busy());
        EXPECT_FALSE(e.text().contains("UPDATE")) << e.text().toStdString();
        EXPECT_TRUE(e.details().contains("UPDATE")) << e.details().toStdString();
    }
    EXPECT_EQ(ds.state(), DatasetBase::Edit);
    other.executeDirect("ROLLBACK");
    ds.post();
    EXPECT_EQ(scalar("SELECT NEV FROM cikktorzs").toString(), "Anya");
}

TEST_F(FaultTest, ReadOnlyAndFullStorageAreToldInHungarian)
{
    const QString file = "szamla.db";
    // SQLite's codes as the user reads them.
    EXPECT_TRUE(Connection::explain(SQLITE_READONLY, 0, file).startsWith("Az adatbázis („szamla.db”) csak olvasható"));
    EXPECT_TRUE(Connection::explain(SQLITE_FULL, 0, file).startsWith("Megtelt a lemez"));
    EXPECT_TRUE(Connection::explain(SQLITE_IOERR_WRITE, ENOSPC, file).startsWith("Megtelt a lemez"));
    EXPECT_TRUE(Connection::explain(SQLITE_BUSY, 0, file).contains("másik program"));
    EXPECT_TRUE(Connection::explain(SQLITE_CORRUPT, 0, file).contains("sérült"));

    // A file the program may not write.
    EXPECT_FALSE(conn.readOnly());
    conn.disconnect();
    conn.setOpenReadOnly(true);
    conn.connect();
    EXPECT_TRUE(conn.readOnly());
    try {
        conn.exec("INSERT INTO cikktorzs (KOD) VALUES ('1')");
        FAIL() << "written";
    } catch (const DatabaseError &e) {
        EXPECT_TRUE(e.text().startsWith("Az adatbázis („" + databaseFile + "”) csak olvasható")) << e.text().toStdString();
        EXPECT_FALSE(e.text().contains("INSERT"));
    }
}

TEST_F(FaultTest, ARowThatCannotBeReadIsAnErrorNotAnEmptyRow)
{
    for (int i = 1; i <= 3; ++i)
        conn.exec("INSERT INTO cikktorzs (KOD, NEV) VALUES (?, ?)", {QString::asprintf("%05d", i), QString("Tétel %1").arg(i)});
    Dataset ds(&conn, "cikktorzs");
    TestSchema::declareAll(ds, "cikktorzs");
    ds.open();

    // Another connection deletes the second row after the view was built.
    Connection other;
    other.Database = databaseFile;
    other.exec("DELETE FROM cikktorzs WHERE KOD = '00002'");
    try {
        ds.next();
        FAIL() << "moved onto a row that is gone";
    } catch (const DatabaseError &e) {
        EXPECT_TRUE(e.text().contains("„cikktorzs” tábla egy sora nem olvasható")) << e.text().toStdString();
    }
    EXPECT_TRUE(ds.fieldByName("NEV").asString().isEmpty());

    // Editing a row deleted meanwhile stores nothing and says so.
    ds.last();
    ds.edit();
    ds.fieldByName("NEV").setAsString("Módosított");
    other.exec("DELETE FROM cikktorzs WHERE KOD = '00003'");
    try {
        ds.post();
        FAIL() << "posted";
    } catch (const DatabaseError &e) {
        EXPECT_TRUE(e.text().contains("közben törölték")) << e.text().toStdString();
    }
    EXPECT_EQ(ds.state(), DatasetBase::Edit);
    EXPECT_THROW(ds.cancel(), DatabaseError);
    EXPECT_EQ(ds.state(), DatasetBase::Browse);
}

TEST_F(FaultTest, AGridNeverWaitsForADatabaseAnotherProgramHolds)
{
    for (int i = 1; i <= 8; ++i)
        conn.exec("INSERT INTO cikktorzs (KOD, NEV) VALUES (?, ?)", {QString::asprintf("%05d", i), QString("Tétel %1").arg(i)});
    Connection mine;
    mine.Database = databaseFile;
    mine.setBusyTimeout(50);
    Dataset ds(&mine, "cikktorzs");
    TestSchema::declareAll(ds, "cikktorzs");
    ds.open();
    const int nev = ds.fieldByName("NEV").index();
    // Every statement the connection starts.
    int reads = 0;
    sqlite3_trace_v2(
        mine.handle(), SQLITE_TRACE_STMT,
        [](unsigned, void *n, void *, void *) {
            ++*static_cast<int *>(n);
            return 0;
        },
        &reads);

    // Another program changes the table and keeps it: the rows the grid has
    // not read yet must come from the database, which does not answer.
    Connection other;
    other.Database = databaseFile;
    other.exec("UPDATE cikktorzs SET NEV = NEV || '.'");
    other.executeDirect("BEGIN EXCLUSIVE");
    reads = 0;
    // Each time a statement would wait for the lock (it gives up at once
    // here, the test's own handler standing in for the connection's wait).
    int waits = 0;
    const auto countWaits = [&] {
        sqlite3_busy_handler(
            mine.handle(),
            [](void *n, int) {
                ++*static_cast<int *>(n);
                return 0;
            },
            &waits);
    };
    countWaits();
    for (int row = 1; row < 8; ++row)
        EXPECT_FALSE(ds.gridValue(row, nev).isValid()) << row;
    EXPECT_EQ(reads, 1) << "every row of the grid asked the database";
    // Painting never waits: a message over the grid paints at once.
    EXPECT_EQ(waits, 0);
    // A statement outside painting still waits its (short) turn. (Painting
    // set the connection's own wait back, which replaced the counter.)
    countWaits();
    EXPECT_THROW(mine.scalar("SELECT count(*) FROM cikktorzs"), DatabaseError);
    EXPECT_EQ(waits, 1);
    EXPECT_FALSE(mine.canWriteNow());

    // Free again: shown anew, the rows are read, not kept empty.
    other.executeDirect("ROLLBACK");
    EXPECT_TRUE(mine.canWriteNow());
    ds.refresh();
    EXPECT_EQ(ds.gridValue(3, nev).toString(), "Tétel 4.");
    EXPECT_EQ(ds.gridValue(7, nev).toString(), "Tétel 8.");
    sqlite3_trace_v2(mine.handle(), 0, nullptr, nullptr);
}

TEST_F(FaultTest, ADamagedPageOfTheLineTableIsAnErrorTheUserSees)
{
    // 80 lines of one invoice, long enough to fill several pages.
    conn.transaction([&] {
        for (int i = 1; i <= 80; ++i)
            conn.exec("INSERT INTO mktet (KOD, NEV) VALUES ('2019-00001', ?)",
                      {QStringLiteral("SOR-%1-").arg(i, 3, 10, QChar('0')) + QString(300, 'x')});
    });
    sql("CREATE INDEX IF NOT EXISTS mktet_kod_proba ON mktet (KOD)");
    sql("INSERT INTO mszkifej (KOD) VALUES ('2019-00001')");
    conn.disconnect();

    // Every cell pointer of the page that holds line 40 points at its
    // first cell: lookups of the page's other rows find nothing, silently.
    QFile f(path(databaseFile));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    const int pageSize = (uchar(bytes[16]) << 8) | uchar(bytes[17]);
    const qsizetype at = bytes.indexOf("SOR-040-");
    ASSERT_GT(at, 0);
    const qsizetype page = (at / pageSize) * pageSize;
    ASSERT_EQ(uchar(bytes[page]), 0x0D);   // a table leaf page
    const int cells = (uchar(bytes[page + 3]) << 8) | uchar(bytes[page + 4]);
    ASSERT_GT(cells, 2);
    for (int k = 1; k < cells; ++k) {
        bytes[page + 8 + 2 * k] = bytes[page + 8];
        bytes[page + 9 + 2 * k] = bytes[page + 9];
    }
    f.seek(0);
    f.write(bytes);
    f.close();
    conn.connect();

    // The invoice list's way: the lines as details of their header.
    Dataset header(&conn, "mszkifej");
    TestSchema::declareAll(header, "mszkifej");
    Dataset lines(&conn, "mktet");
    TestSchema::declareAll(lines, "mktet");
    lines.setMaster(&header, "KOD", "KOD");
    int read = 0;
    QString error;
    try {
        header.open();
        lines.open();
        ASSERT_EQ(lines.recordCount(), 80);
        for (lines.first(); !lines.eof(); lines.next()) {
            EXPECT_FALSE(lines.fieldByName("NEV").asString().isEmpty());
            ++read;
        }
    } catch (const DatabaseError &e) {
        error = e.text();
    }
    EXPECT_FALSE(error.isEmpty()) << "all " << read << " lines read without an error";
    EXPECT_LT(read, 80);
}

// ---------------------------------------------------------- report texts

TEST_F(FaultTest, ALongTextWithoutBlanksWrapsQuicklyAndWhole)
{
    ReportFont font;
    const double width = 120;
    for (int n : {1, 50, 20000}) {
        SCOPED_TRACE(n);
        QString text;
        for (int i = 0; i < n; ++i)
            text += QChar(u'a' + i % 26);
        text[n / 2] = QChar(u'Ő');
        const QStringList lines = ReportEngine::wrapText(text, font, width);
        EXPECT_EQ(lines.join(QString()), text);
        for (const QString &l : lines)
            EXPECT_LE(l.size(), 200);
        if (n == 20000) {
            EXPECT_GT(lines.size(), 100);
        }
    }
    // Words and an overlong word among them.
    const QString mixed = "Megjegyzés: " + QString(3000, 'x') + " vége.";
    const QStringList lines = ReportEngine::wrapText(mixed, font, width);
    EXPECT_EQ(lines.first(), "Megjegyzés:");
    EXPECT_EQ(lines.last().right(5), "vége.");
    EXPECT_EQ(lines.join(QString()).remove(' '), QString(mixed).remove(' '));
}

TEST_F(FaultTest, DeepOrHugeFormulasAreTemplateErrorsNotCrashes)
{
    struct Case {
        const char *name;
        QString formula;
        const char *expected;
    };
    const std::vector<Case> cases = {
        {"8000 nested brackets", "[" + QString(8000, '(') + "1" + QString(8000, ')') + "]", "túl mélyen egymásba ágyazott"},
        {"8000 minus signs", "[" + QString(8000, '-') + "1]", "túl mélyen egymásba ágyazott"},
        {"nested calls", "[" + QString("UPPER(").repeated(5000) + "'a'" + QString(5000, ')') + "]", "túl mélyen egymásba ágyazott"},
        {"20000 terms", "[1" + QString("+1").repeated(20000) + "]", "túl hosszú kifejezés"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        try {
            ReportFormula::compile(c.formula);
            ADD_FAILURE() << "compiled";
        } catch (const PlatformError &e) {
            EXPECT_TRUE(e.text().contains(QString::fromUtf8(c.expected))) << e.text().left(200).toStdString();
        }
    }
    // Ordinary nesting still works.
    EXPECT_NO_THROW(ReportFormula::compile("[IF((1+2)*(3-(4/2)) > 0, UPPER(TRIM(' a ')), 'b')]"));

    // In a template: loading it reports the fault with the file's name.
    Report r;
    const QString tpl = "<report version=\"1\"><band type=\"title\" height=\"10\"><text x=\"0\" y=\"0\" w=\"50\" h=\"5\">["
                        + QString(8000, '(') + "1" + QString(8000, ')') + "]</text></band></report>";
    try {
        r.loadTemplateText(tpl, "mely.lrf");
        r.prepare();
        FAIL() << "no error";
    } catch (const PlatformError &e) {
        EXPECT_TRUE(e.text().contains("mely.lrf")) << e.text().left(300).toStdString();
        EXPECT_TRUE(e.text().contains("túl mélyen")) << e.text().left(300).toStdString();
    }
}
