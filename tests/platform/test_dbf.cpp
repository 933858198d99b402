// The dBase table layer: file layout (checked with an independent reader,
// Debian's python3-dbfread), code pages, the cursor over records not marked
// deleted, editing, zap and pack, numeric fit, locate, calculated fields,
// the folder resolution and a grid bound to a table.

#include "codepage.h"
#include "datasource.h"
#include "dbftable.h"
#include "dbwidgets.h"
#include "errors.h"
#include "platformfixture.h"
#include "paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <cstring>

namespace {

// Counts the emissions of a signal.
struct Spy {
    // Number of emissions seen so far; it starts at zero and is only ever incremented by the
    // connected lambda.
    int n = 0;
    // Takes any DatasetBase signal as a member pointer, so one Spy type can count stateChanged,
    // recordChanged, fieldChanged, updateRecord or layoutChanged alike.
    template <typename Signal>
    Spy(DatasetBase *ds, Signal signal)
    {
        // The lambda captures this, so each emission increments this Spy's own counter rather than
        // a copy of it.
        QObject::connect(ds, signal, [this] { ++n; });
    }
    int count() const { return n; }
};

// What dbfread makes of a file: field descriptors, encoding, header bytes
// and the records with every value tagged by its Python type.
const char *kReader = R"PY(
import sys, json, datetime
import dbfread
enc = sys.argv[2] if len(sys.argv) > 2 and sys.argv[2] else None
t = dbfread.DBF(sys.argv[1], encoding=enc, char_decode_errors='strict', load=True)
def tag(v):
    if v is None: return None
    if isinstance(v, bool): return 'b:' + str(v)
    if isinstance(v, int): return 'i:' + str(v)
    if isinstance(v, float): return 'f:' + repr(v)
    if isinstance(v, datetime.date): return 'd:' + v.isoformat()
    return 's:' + v
out = {
  'fields': [[f.name, f.type, f.length, f.decimal_count] for f in t.fields],
  'encoding': t.encoding,
  'version': t.header.dbversion,
  'language_driver': t.header.language_driver,
  'date': [t.header.year, t.header.month, t.header.day],
  'records': [[tag(v) for v in r.values()] for r in t.records],
  'deleted': len(t.deleted),
}
sys.stdout.write(json.dumps(out))
)PY";

// Holds what one dbfread run produced: ok is set only after the process exited with code zero and
// its output parsed as JSON, and error holds the reason otherwise.
struct ReaderResult {
    bool ok = false;
    QString error;
    QJsonObject json;
    // The field descriptors as [name, type, length, decimal_count] arrays, in file order.
    QJsonArray fields() const { return json.value("fields").toArray(); }
    // One array per record that dbfread reports as not deleted, each value tagged by the script
    // with its Python type.
    QJsonArray records() const { return json.value("records").toArray(); }
    // Returns the tagged text of one value, such as "i:-42" or "s:Alma", and "<null>" where the
    // script emitted JSON null for a Python None, so tests can compare a missing value with a
    // plain string.
    QString value(int record, int field) const
    {
        const QJsonValue v = records().at(record).toArray().at(field);
        return v.isNull() ? QStringLiteral("<null>") : v.toString();
    }
};

// Prefers the absolute interpreter path when it exists and otherwise leaves the lookup of
// "python3" to the process search path.
QString python()
{
    // Debian's interpreter, where python3-dbfread is installed.
    return QFileInfo::exists(QStringLiteral("/usr/bin/python3")) ? QStringLiteral("/usr/bin/python3")
                                                                 : QStringLiteral("python3");
}

// Runs the embedded script with the file path as its first argument and the encoding as its
// second; an empty encoding reaches the script as an empty argument, which it turns into None so
// that dbfread picks the encoding from the file's language driver.
ReaderResult readWithDbfread(const QString &path, const QString &encoding = QString())
{
    ReaderResult r;
    QProcess p;
    p.start(python(), {QStringLiteral("-c"), QString::fromUtf8(kReader), path, encoding});
    // Gives up after sixty seconds, which also covers a process that never started, and reports
    // QProcess's error text.
    if (!p.waitForFinished(60000)) {
        r.error = QStringLiteral("python3 did not finish: ") + p.errorString();
        return r;
    }
    // A crash or a nonzero exit, for example a strict decode failure raised inside dbfread, is
    // reported with the script's standard error text.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        r.error = QString::fromUtf8(p.readAllStandardError());
        return r;
    }
    // A successful run still fails the result when standard output is not valid JSON.
    QJsonParseError pe;
    const QJsonDocument doc = QJsonDocument::fromJson(p.readAllStandardOutput(), &pe);
    if (pe.error != QJsonParseError::NoError) {
        r.error = pe.errorString();
        return r;
    }
    r.json = doc.object();
    r.ok = true;
    return r;
}

// Returns the whole file, or an empty array when it cannot be opened; the header readers below
// then have no bytes to index.
QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Reads the 32-bit little-endian record count from bytes 4 to 7 of the header; it counts every
// stored record, those marked deleted included.
quint32 headerCount(const QByteArray &b)
{
    // Each byte goes through uchar before widening so that bytes of 0x80 and above are not
    // sign-extended into the upper bits.
    return quint32(uchar(b[4])) | quint32(uchar(b[5])) << 8 | quint32(uchar(b[6])) << 16 | quint32(uchar(b[7])) << 24;
}
// Header length, a 16-bit little-endian value at bytes 8 and 9: for three fields at level 3 it is
// 32 + 3 * 32 + 1 = 129, the one being the descriptor terminator.
int headerLength(const QByteArray &b) { return int(uchar(b[8])) | int(uchar(b[9])) << 8; }
// Record length, a 16-bit little-endian value at bytes 10 and 11, which includes the one-byte
// deletion flag in front of each record.
int recordLength(const QByteArray &b) { return int(uchar(b[10])) | int(uchar(b[11])) << 8; }

// A layout like the invoice-line work file's.
QList<DbfFieldSpec> mktetworkLayout()
{
    using S = DbfFieldSpec;
    // Twenty-nine fields; the tests rely on their order, with EGYEDIVEVO at index 19, DATUM at 20
    // and ERTEK, a large integer stored as N 20 0, at 23.
    return {S::character("KOD", 10),      S::character("NEV", 50),      S::character("ITJ", 15),
            S::character("RAKKOD", 3),    S::character("AVKOD", 5),     S::character("GYARTO", 2),
            S::character("SZALLITO", 3),  S::character("SORSZAM", 5),   S::numeric("KESZLET", 18, 4),
            S::numeric("BESZAR", 18, 4),  S::numeric("EGYSEGAR", 18, 4), S::character("VEVOKOD", 3),
            S::numeric("AFA", 8, 2),      S::character("DOLGOZO1", 3),  S::numeric("SZAZALEK1", 8, 2),
            S::character("DOLGOZO2", 3),  S::numeric("SZAZALEK2", 8, 2), S::character("DOLGOZO3", 3),
            S::numeric("SZAZALEK3", 8, 2), S::logical("EGYEDIVEVO"),    S::date("DATUM"),
            S::character("MEGYSEG", 5),   S::character("CIKKSZAM", 5),  S::largeInt("ERTEK"),
            S::logical("SZURO"),          S::numeric("AFAERTEK", 18, 4), S::character("DEVIZAKOD", 3),
            S::numeric("ARFOLYAM", 18, 4), S::numeric("LISTAAR", 18, 4)};
}

// A layout like the movement card's work file.
QList<DbfFieldSpec> forg100Layout()
{
    using S = DbfFieldSpec;
    // Thirteen fields; KI_KESZLET is index 8 and is stored as N 18 8, which the dBase IV test
    // checks through dbfread.
    return {S::character("KOD", 10),          S::character("IDOKOD", 13),       S::character("DATUM", 12),
            S::character("MOZGASNEM", 3),     S::character("MOZGASNEV", 20),    S::character("VEVOKOD", 5),
            S::character("VEVONEV", 40),      S::numeric("BE_KESZLET", 18, 8),  S::numeric("KI_KESZLET", 18, 8),
            S::numeric("BEEGYSEGAR", 18, 8),  S::numeric("KIEGYSEGAR", 18, 8),  S::numeric("EGYENLEGME", 18, 8),
            S::numeric("EGYENLEGFT", 18, 8)};
}

// Each test gets a program folder "prog" inside the fixture's temporary directory, registered
// through Paths, and every relative table name is then resolved there.
class DbfTest : public PlatformFixture {
protected:
    // The base setup runs first because dir, the temporary directory, is only used after it.
    void SetUp() override
    {
        PlatformFixture::SetUp();
        // The program's folder differs from the working directory, so that
        // the tests see which of the two the tables use.
        QDir(dir.path()).mkpath("prog");
        progDir = dir.filePath("prog");
        Paths::setProgramFolder(progDir);
    }
    // The program folder is cleared before the base teardown runs, so that later tests do not
    // resolve tables into a folder that is being removed.
    void TearDown() override
    {
        Paths::setProgramFolder(QString());
        PlatformFixture::TearDown();
    }
    // Full path of a file inside the program folder, used both to create tables and to read their
    // bytes back.
    QString prog(const QString &name) const { return QDir(progDir).filePath(name); }

    // A small table of every kind in the program folder.
    void makeSimple(const QString &name = "proba.dbf", const QString &cp = "CP1250", int level = 3)
    {
        // KOD C 5, NEV C 10 and AR N 12 2 give a record length of 1 + 5 + 10 + 12 = 28 bytes.
        DbfTable::create(prog(name),
                         {DbfFieldSpec::character("KOD", 5), DbfFieldSpec::character("NEV", 10),
                          DbfFieldSpec::numeric("AR", 12, 2)},
                         level, cp);
    }
    // Appends and posts one record per code, with NEV set to "név " followed by the code and AR
    // left empty, so each record reaches the file before the next is started.
    void fill(DbfTable &t, const QStringList &kods)
    {
        for (const QString &k : kods) {
            t.append();
            t.fieldByName("KOD").setAsString(k);
            t.fieldByName("NEV").setAsString("név " + k);
            t.post();
        }
    }
    // Moves to the first record and reads one value per live record until eof; since moving posts
    // a pending edit, calling it also leaves the table in browse state with the cursor at the end.
    QStringList column(DbfTable &t, const QString &field)
    {
        QStringList out;
        t.first();
        while (!t.eof()) {
            out << t.fieldByName(field).asString();
            t.next();
        }
        return out;
    }

    // Absolute path of the program folder that Paths was set to in SetUp.
    QString progDir;
};
}

// ---------------------------------------------------------------- layout

TEST_F(DbfTest, CreateOpenAppendReopenEveryFieldTypeAndDbfreadAgrees)
{
    // Seven fields, one of each kind the creator offers, so the whole file can be compared with
    // dbfread field by field.
    const QString path = prog("minden.dbf");
    DbfTable::create(path,
                     {DbfFieldSpec::character("SZOVEG", 12), DbfFieldSpec::numeric("SZAM", 10, 2),
                      DbfFieldSpec::numeric("EGESZ", 6, 0), DbfFieldSpec::floating("VALOS", 14, 5),
                      DbfFieldSpec::date("DATUM"), DbfFieldSpec::logical("JELZO"), DbfFieldSpec::largeInt("NAGY")},
                     3, "CP1250");
    ASSERT_TRUE(QFileInfo::exists(path));
    {
        // With no fields declared, opening declares every field of the file; closing removes them
        // again.
        DbfTable t;
        t.TableName = "minden.dbf";
        t.open();
        // Nothing declared: every field of the file, kinds from the types.
        ASSERT_EQ(t.fieldCount(), 7);
        EXPECT_EQ(t.fieldDef(0).kind, FieldKind::String);
        EXPECT_EQ(t.fieldDef(0).width, 12);
        EXPECT_EQ(t.fieldDef(1).kind, FieldKind::Float);
        EXPECT_EQ(t.fieldDef(2).kind, FieldKind::LargeInt);
        EXPECT_EQ(t.fieldDef(3).kind, FieldKind::Float);
        EXPECT_EQ(t.fieldDef(4).kind, FieldKind::Date);
        EXPECT_EQ(t.fieldDef(5).kind, FieldKind::Boolean);
        EXPECT_EQ(t.fieldDef(6).kind, FieldKind::LargeInt);
        EXPECT_TRUE(t.isEmpty());
        EXPECT_EQ(t.activeCodePage(), "CP1250");

        // First record: every field has a value, including a padded string whose trailing blanks
        // must not come back.
        t.append();
        // The field is looked up in lower case to show that names are matched regardless of case.
        t.fieldByName("szoveg").setAsString("Alma  ");
        t.fieldByName("SZAM").setAsFloat(-1234.5);
        t.fieldByName("EGESZ").setAsInteger(-42);
        t.fieldByName("VALOS").setAsFloat(3.14159);
        t.fieldByName("DATUM").setAsDate(QDate(2019, 3, 15));
        t.fieldByName("JELZO").setAsBoolean(true);
        // 9007199254740993 is 2^53 + 1, which a double cannot hold exactly, so getting it back
        // shows the large integer never passes through floating point.
        t.fieldByName("NAGY").setAsInteger(Q_INT64_C(9007199254740993));
        t.post();
        // Second record: nothing is set, so every field must read back as blank or NULL.
        t.append();   // every field left empty
        t.post();
        t.append();
        t.fieldByName("JELZO").setAsBoolean(false);
        // -9223372036854775807 is twenty characters long with its sign, exactly filling the
        // 20-wide N field of a large integer.
        t.fieldByName("NAGY").setAsInteger(Q_INT64_C(-9223372036854775807));
        t.post();
        EXPECT_EQ(t.recordCount(), 3);
        t.close();
        EXPECT_EQ(t.fieldCount(), 0);   // the fields declared from the file go with it
    }
    DbfTable t;
    t.TableName = "minden.dbf";
    t.open();
    ASSERT_EQ(t.recordCount(), 3);
    // value() gives the stored text without its trailing blanks.
    EXPECT_EQ(t.fieldByName("SZOVEG").value(), QVariant(QString("Alma")));   // trailing blanks removed
    EXPECT_EQ(t.fieldByName("SZAM").value().toDouble(), -1234.5);
    // A numeric field with no decimals reads as an integer QVariant, not a double.
    EXPECT_EQ(t.fieldByName("EGESZ").value(), QVariant(qlonglong(-42)));
    EXPECT_EQ(t.fieldByName("VALOS").asFloat(), 3.14159);
    // value() returns a date as an ISO string while asString uses the dotted form.
    EXPECT_EQ(t.fieldByName("DATUM").value(), QVariant(QString("2019-03-15")));
    EXPECT_EQ(t.fieldByName("DATUM").asString(), "2019.03.15");
    // A logical field's value() is the integer 1 or 0, not a bool.
    EXPECT_EQ(t.fieldByName("JELZO").value(), QVariant(qlonglong(1)));
    EXPECT_EQ(t.fieldByName("NAGY").asInteger(), Q_INT64_C(9007199254740993));
    t.next();
    EXPECT_EQ(t.fieldByName("SZOVEG").asString(), "");
    EXPECT_TRUE(t.fieldByName("SZAM").isNull());
    EXPECT_TRUE(t.fieldByName("DATUM").isNull());   // an empty date reads NULL
    EXPECT_EQ(t.fieldByName("DATUM").displayText(), "");
    EXPECT_TRUE(t.fieldByName("JELZO").isNull());
    EXPECT_TRUE(t.fieldByName("NAGY").isNull());
    t.next();
    EXPECT_EQ(t.fieldByName("JELZO").value(), QVariant(qlonglong(0)));
    EXPECT_EQ(t.fieldByName("NAGY").asInteger(), Q_INT64_C(-9223372036854775807));

    // The file as another reader sees it.
    const QByteArray b = fileBytes(path);
    // Version byte 0x03 is a level 3 file without memo.
    EXPECT_EQ(uchar(b[0]), 0x03);
    // 0xC8 is the language driver that CodePage::languageDriver gives for Windows-1250, as the
    // code page test shows.
    EXPECT_EQ(uchar(b[29]), 0xC8);
    // Three records were posted and none is deleted, so the header count equals recordCount().
    EXPECT_EQ(headerCount(b), 3u);
    // 257 bytes: the 32-byte file header, seven 32-byte descriptors and the terminator byte.
    EXPECT_EQ(headerLength(b), 32 + 7 * 32 + 1);
    // 1 + 12 + 10 + 6 + 14 + 8 + 1 + 20 = 72: the deletion flag followed by each field's width,
    // with D taking 8, L taking 1 and the large integer 20.
    EXPECT_EQ(recordLength(b), 1 + 12 + 10 + 6 + 14 + 8 + 1 + 20);
    // The file is exactly header, records and the single end-of-file byte, with nothing else
    // appended.
    EXPECT_EQ(b.size(), headerLength(b) + 3 * recordLength(b) + 1);
    EXPECT_EQ(b.back(), char(0x1A));

    const ReaderResult r = readWithDbfread(path);
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.json.value("encoding").toString(), "cp1250");
    const QJsonArray f = r.fields();
    ASSERT_EQ(f.size(), 7);
    // Formats one descriptor as "NAME TYPE LENGTH DECIMALS" so that a mismatch shows up as one
    // readable string.
    auto desc = [&](int i) {
        const QJsonArray a = f.at(i).toArray();
        return QStringLiteral("%1 %2 %3 %4").arg(a.at(0).toString(), a.at(1).toString()).arg(a.at(2).toInt()).arg(a.at(3).toInt());
    };
    EXPECT_EQ(desc(0), "SZOVEG C 12 0");
    EXPECT_EQ(desc(1), "SZAM N 10 2");
    EXPECT_EQ(desc(2), "EGESZ N 6 0");
    EXPECT_EQ(desc(3), "VALOS F 14 5");
    EXPECT_EQ(desc(4), "DATUM D 8 0");
    EXPECT_EQ(desc(5), "JELZO L 1 0");
    EXPECT_EQ(desc(6), "NAGY N 20 0");
    ASSERT_EQ(r.records().size(), 3);
    // The trailing blanks of "Alma  " are absent in dbfread's view as well, so they were not
    // stored as part of the value.
    EXPECT_EQ(r.value(0, 0), "s:Alma");
    EXPECT_EQ(r.value(0, 1), "f:-1234.5");
    EXPECT_EQ(r.value(0, 2), "i:-42");
    EXPECT_EQ(r.value(0, 3), "f:3.14159");
    EXPECT_EQ(r.value(0, 4), "d:2019-03-15");
    EXPECT_EQ(r.value(0, 5), "b:True");
    EXPECT_EQ(r.value(0, 6), "i:9007199254740993");
    // An empty character field reads as an empty string in dbfread, not None, unlike the empty
    // numeric, date and logical fields that follow.
    EXPECT_EQ(r.value(1, 0), "s:");
    EXPECT_EQ(r.value(1, 1), "<null>");
    EXPECT_EQ(r.value(1, 4), "<null>");
    EXPECT_EQ(r.value(1, 5), "<null>");
    EXPECT_EQ(r.value(2, 5), "b:False");
    EXPECT_EQ(r.value(2, 6), "i:-9223372036854775807");
}

TEST_F(DbfTest, HeaderDateComesFromThePlatformClock)
{
    // The table takes the header date from the fixture's clock, not from the system time.
    seam.clock = QDateTime(QDate(2021, 11, 7), QTime(8, 0));
    makeSimple();
    QByteArray b = fileBytes(prog("proba.dbf"));
    // The year byte is the year minus 1900: 2021 gives 121.
    EXPECT_EQ(int(uchar(b[1])), 121);
    EXPECT_EQ(int(uchar(b[2])), 11);
    EXPECT_EQ(int(uchar(b[3])), 7);
    // Moving the clock before posting shows that a write updates the header date, not only
    // creation.
    seam.clock = QDateTime(QDate(2022, 1, 2), QTime(8, 0));
    DbfTable t;
    t.TableName = "proba.dbf";
    t.open();
    fill(t, {"1"});
    b = fileBytes(prog("proba.dbf"));
    // The post rewrote the header with the new clock: 2022 gives 122, month 1, day 2.
    EXPECT_EQ(int(uchar(b[1])), 122);
    EXPECT_EQ(int(uchar(b[2])), 1);
    EXPECT_EQ(int(uchar(b[3])), 2);
    const ReaderResult r = readWithDbfread(prog("proba.dbf"));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.json.value("date").toArray(), QJsonArray({122, 1, 2}));
}

TEST_F(DbfTest, WorkFileLayoutsLevel3And4ReadByDbfread)
{
    // The file has 29 fields, while the editor below declares eight of them.
    DbfTable::create(prog("mktetwork.dbf"), mktetworkLayout(), 3, "CP1250");
    // Declared kinds as an editor declares them.
    DbfTable editor;
    editor.TableName = "mktetwork.dbf";
    editor.addField("KOD", FieldKind::String, 10);
    editor.addField("NEV", FieldKind::String, 50);
    editor.addField("KESZLET", FieldKind::Float);
    // The display format affects only displayText, not the value written to the file.
    editor.addField("EGYSEGAR", FieldKind::Float).setDisplayFormat("0.00");
    editor.addField("AFA", FieldKind::Float);
    editor.addField("DATUM", FieldKind::Date);
    editor.addField("ERTEK", FieldKind::LargeInt);
    editor.addField("EGYEDIVEVO", FieldKind::Boolean);
    editor.open();
    editor.append();
    editor.fieldByName("KOD").setAsString("2019-00001");
    editor.fieldByName("NEV").setAsString("Pálinka, körte 0,5 l");
    editor.fieldByName("KESZLET").setAsFloat(2.5);
    editor.fieldByName("EGYSEGAR").setAsFloat(1999.9);
    editor.fieldByName("AFA").setAsFloat(27);
    editor.fieldByName("DATUM").setAsDate(QDate(2019, 3, 15));
    editor.fieldByName("ERTEK").setAsInteger(4999);
    editor.post();
    // 1999.9 shown with two decimals through the "0.00" format.
    EXPECT_EQ(editor.fieldByName("EGYSEGAR").displayText(), "1999.90");

    const ReaderResult r = readWithDbfread(prog("mktetwork.dbf"));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    ASSERT_EQ(r.fields().size(), 29);
    // A large integer field is stored as numeric, twenty wide, with no decimals.
    EXPECT_EQ(r.fields().at(23).toArray(), QJsonArray({"ERTEK", "N", 20, 0}));
    EXPECT_EQ(r.fields().at(19).toArray(), QJsonArray({"EGYEDIVEVO", "L", 1, 0}));
    EXPECT_EQ(r.value(0, 0), "s:2019-00001");
    EXPECT_EQ(r.value(0, 1), QString("s:Pálinka, körte 0,5 l"));
    // KESZLET is N 18 4, so 2.5 comes back unchanged.
    EXPECT_EQ(r.value(0, 8), "f:2.5");
    EXPECT_EQ(r.value(0, 10), "f:1999.9");
    EXPECT_EQ(r.value(0, 20), "d:2019-03-15");
    EXPECT_EQ(r.value(0, 23), "i:4999");
    EXPECT_EQ(r.value(0, 2), "s:");   // undeclared fields left blank
    // EGYEDIVEVO is declared but was never set, so it is stored empty and dbfread reads None.
    EXPECT_EQ(r.value(0, 19), "<null>");

    // forg100.dbf: dBase IV, created when missing by the caller.
    DbfTable card;
    // Level 4 and exclusive access apply to the file createTable makes and to the open that
    // follows.
    card.TableLevel = 4;
    card.Exclusive = true;
    card.TableName = "forg100.dbf";
    // The hook empties the folder, and an empty folder resolves to the program's folder, where the
    // bytes are read afterwards.
    card.BeforeOpen = [](DbfTable &t) { t.FilePath = QString(); };
    EXPECT_FALSE(card.exists());
    // createTable writes an empty file with the given layout in the resolved folder; open then
    // finds it.
    card.createTable(forg100Layout());
    ASSERT_TRUE(card.exists());
    card.open();
    EXPECT_EQ(card.fieldCount(), 13);
    card.append();
    card.fieldByName("KOD").setAsString("2019-00007");
    card.fieldByName("MOZGASNEV").setAsString("Belföldi számla");
    card.fieldByName("KI_KESZLET").setAsFloat(3);
    card.fieldByName("EGYENLEGME").setAsFloat(5);
    card.post();
    const QByteArray b = fileBytes(prog("forg100.dbf"));
    EXPECT_EQ(uchar(b[0]), 0x03);   // dBase IV without memo
    EXPECT_EQ(uchar(b[28]), 0x00);  // no production index
    EXPECT_EQ(uchar(b[29]), 0xC8);
    const ReaderResult c = readWithDbfread(prog("forg100.dbf"));
    ASSERT_TRUE(c.ok) << c.error.toStdString();
    EXPECT_EQ(c.fields().at(8).toArray(), QJsonArray({"KI_KESZLET", "N", 18, 8}));
    EXPECT_EQ(c.value(0, 4), QString("s:Belföldi számla"));
    // KI_KESZLET has eight decimals, yet dbfread gives a float 3.0 for the stored value 3.
    EXPECT_EQ(c.value(0, 8), "f:3.0");
    EXPECT_EQ(c.value(0, 11), "f:5.0");
    // BE_KESZLET was never set and stays empty, which dbfread reads as None.
    EXPECT_EQ(c.value(0, 7), "<null>");
}

TEST_F(DbfTest, InvalidLayoutsAreRefused)
{
    using S = DbfFieldSpec;
    // "TOOLONGNAME" has eleven characters, one more than the ten a descriptor name may hold.
    EXPECT_THROW(DbfTable::create(prog("x.dbf"), {S::character("TOOLONGNAME", 5)}, 3, "CP1250"), DatabaseError);
    // Character widths of 0 and of 255 are both refused.
    EXPECT_THROW(DbfTable::create(prog("x.dbf"), {S::character("A", 0)}, 3, "CP1250"), DatabaseError);
    EXPECT_THROW(DbfTable::create(prog("x.dbf"), {S::character("A", 255)}, 3, "CP1250"), DatabaseError);
    // Numeric fields are limited to width 20, as the large integer field uses.
    EXPECT_THROW(DbfTable::create(prog("x.dbf"), {S::numeric("A", 21, 2)}, 3, "CP1250"), DatabaseError);
    // Four decimals in a width of five leave no room for the integer part and the point.
    EXPECT_THROW(DbfTable::create(prog("x.dbf"), {S::numeric("A", 5, 4)}, 3, "CP1250"), DatabaseError);
    // "A" and "a" count as the same name, so the duplicate is refused.
    EXPECT_THROW(DbfTable::create(prog("x.dbf"), {S::character("A", 1), S::character("a", 1)}, 3, "CP1250"), DatabaseError);
    // Only levels the creator knows are accepted; 7 is refused here although such files can be
    // read.
    EXPECT_THROW(DbfTable::create(prog("x.dbf"), {S::character("A", 1)}, 7, "CP1250"), DatabaseError);
    // An unknown code page fails with ConvertError, unlike the layout errors above which raise
    // DatabaseError.
    EXPECT_THROW(DbfTable::create(prog("x.dbf"), {S::character("A", 1)}, 3, "NINCS-ILYEN"), ConvertError);
    // Every refusal above happens before anything is written, so no file is left behind.
    EXPECT_FALSE(QFileInfo::exists(prog("x.dbf")));
}

// ------------------------------------------------------------ code pages

TEST_F(DbfTest, HungarianLettersAtFullWidthCutAndUnrepresentable)
{
    // CP1250 encodes each of these letters as one byte, so character count and byte count match.
    makeSimple();
    DbfTable t;
    t.TableName = "proba.dbf";
    t.open();
    const QString full = QStringLiteral("őűŐŰáéÁÉíö");   // 10 characters = the field's width
    t.append();
    t.fieldByName("KOD").setAsString("1");
    t.fieldByName("NEV").setAsString(full);
    // The buffer already holds the value in its stored form, so the read back equals what the file
    // will hold.
    EXPECT_EQ(t.fieldByName("NEV").asString(), full);
    t.post();
    t.append();
    t.fieldByName("KOD").setAsString("2");
    // The cut happens on assignment, so the buffer never holds more than the field's ten
    // characters.
    t.fieldByName("NEV").setAsString(QStringLiteral("ÚúÓóÜüÖöÍíX"));   // 11: cut when assigned
    EXPECT_EQ(t.fieldByName("NEV").asString(), QStringLiteral("ÚúÓóÜüÖöÍí"));
    t.post();
    t.append();
    t.fieldByName("KOD").setAsString("3");
    // 中 and ✓ have no CP1250 byte and become "?", while € and ő are kept.
    t.fieldByName("NEV").setAsString(QStringLiteral("a中€ő") + QChar(0x2713));   // € and ő are in CP1250
    EXPECT_EQ(t.fieldByName("NEV").asString(), QStringLiteral("a?€ő?"));
    t.post();
    t.append();
    t.fieldByName("KOD").setAsString("4");
    // An o followed by a combining double acute is composed into the single letter ő before
    // encoding, which is why it fits one byte.
    t.fieldByName("NEV").setAsString(QStringLiteral("o\u030B"));   // decomposed ő
    EXPECT_EQ(t.fieldByName("NEV").asString(), QStringLiteral("ő"));
    t.post();
    t.close();

    t.open();
    // The file order and the four values survive a close and reopen.
    EXPECT_EQ(column(t, "NEV"), QStringList({full, QStringLiteral("ÚúÓóÜüÖöÍí"), QStringLiteral("a?€ő?"), QStringLiteral("ő")}));
    // One byte per letter in the file: ő is 0xF5 in CP1250.
    const QByteArray b = fileBytes(prog("proba.dbf"));
    const int rec0 = headerLength(b);
    // The record starts at the header length; one byte for the deletion flag and five for KOD lead
    // to NEV's first letter.
    EXPECT_EQ(uchar(b[rec0 + 1 + 5]), 0xF5);
    EXPECT_EQ(uchar(b[rec0 + 1 + 5 + 1]), 0xFB);   // ű

    const ReaderResult r = readWithDbfread(prog("proba.dbf"));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.value(0, 1), "s:" + full);
    EXPECT_EQ(r.value(1, 1), QStringLiteral("s:ÚúÓóÜüÖöÍí"));
    // The question marks were stored as real characters, so dbfread reads them too.
    EXPECT_EQ(r.value(2, 1), QStringLiteral("s:a?€ő?"));
}

TEST_F(DbfTest, LegacyCp852FileReadByBothReaders)
{
    // A subfolder of the program folder, reached below through relative paths.
    QDir(progDir).mkpath("forras");
    DbfTable::create(prog("forras/ugyfelek.dbf"),
                     {DbfFieldSpec::character("KOD", 5), DbfFieldSpec::character("NEV1", 30),
                      DbfFieldSpec::numeric("TAVOLSAG", 4, 0), DbfFieldSpec::logical("SZURO")},
                     4, "CP852");
    {
        DbfTable w;
        // A backslash relative path is taken relative to the program folder, not to the working
        // directory.
        w.FilePath = ".\\forras";
        w.TableName = "ugyfelek.dbf";
        // Naming the code page makes the writer encode in CP852 regardless of any default.
        w.CodePage = "CP852";
        w.open();
        w.append();
        w.fieldByName("KOD").setAsString("00001");
        w.fieldByName("NEV1").setAsString(QStringLiteral("Őrségi Űrhajó Kft. árvíztűrő"));
        w.fieldByName("TAVOLSAG").setAsInteger(12);
        w.post();
        w.append();
        w.fieldByName("KOD").setAsString("00002");
        // € has no CP852 byte, so "?" is stored instead.
        w.fieldByName("NEV1").setAsString(QStringLiteral("Tükörfúrógép €"));   // no € in CP852
        w.post();
    }
    const QByteArray b = fileBytes(prog("forras/ugyfelek.dbf"));
    // 0x64 is the language driver CodePage::languageDriver gives for CP852.
    EXPECT_EQ(uchar(b[29]), 0x64);
    EXPECT_EQ(uchar(b[headerLength(b) + 1 + 5]), 0x8A);   // Ő in CP852

    // Read only, the code page taken from the header, the folder relative
    // to the program's folder with a backslash, the name in another case.
    DbfTable src;
    // The file on disk is lowercase; the upper case name still finds it.
    src.TableName = "UGYFELEK.DBF";
    src.ReadOnly = true;
    // The hook sets the folder with a trailing backslash just before opening; the result must be
    // the same folder.
    src.BeforeOpen = [](DbfTable &t) { t.FilePath = ".\\forras\\"; };
    src.addField("KOD", FieldKind::String, 5);
    src.addField("NEV1", FieldKind::String, 30);
    // Declared as SmallInt, the field still reads back as a qlonglong value.
    src.addField("TAVOLSAG", FieldKind::SmallInt);
    src.open();
    EXPECT_EQ(src.activeCodePage(), "CP852");
    EXPECT_EQ(src.recordCount(), 2);
    // Opening a non-empty table puts the cursor on its first record.
    EXPECT_EQ(src.recNo(), 1);
    EXPECT_EQ(src.fieldByName("NEV1").asString(), QStringLiteral("Őrségi Űrhajó Kft. árvíztűrő"));
    EXPECT_EQ(src.fieldByName("TAVOLSAG").value(), QVariant(qlonglong(12)));
    src.next();
    EXPECT_EQ(src.recNo(), 2);
    EXPECT_EQ(src.fieldByName("NEV1").asString(), QStringLiteral("Tükörfúrógép ?"));
    // ReadOnly refuses both entering edit and appending.
    EXPECT_THROW(src.edit(), DatabaseError);
    EXPECT_THROW(src.append(), DatabaseError);

    // Read as Latin-1 the bytes come through one by one, for a later conversion.
    DbfTable raw;
    // The same folder written without the leading dot and backslash.
    raw.FilePath = "forras";
    raw.TableName = "ugyfelek.dbf";
    // Latin-1 maps each byte to the code point of the same value, so toLatin1 gives back the
    // stored bytes for decoding in the real code page.
    raw.CodePage = "ISO-8859-1";
    raw.ReadOnly = true;
    raw.open();
    EXPECT_EQ(Codepages::toUnicode(raw.fieldByName("NEV1").asString().toLatin1(), "CP852"),
              QStringLiteral("Őrségi Űrhajó Kft. árvíztűrő"));

    // dbfread is told the code page explicitly here; the second run below lets it find the code
    // page from the header.
    const ReaderResult r = readWithDbfread(prog("forras/ugyfelek.dbf"), "cp852");
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.value(0, 1), QStringLiteral("s:Őrségi Űrhajó Kft. árvíztűrő"));
    EXPECT_EQ(r.value(0, 2), "i:12");
    EXPECT_EQ(r.value(1, 1), QStringLiteral("s:Tükörfúrógép ?"));
    // With no encoding passed, dbfread must pick cp852 from the language driver byte the creator
    // wrote.
    const ReaderResult guessed = readWithDbfread(prog("forras/ugyfelek.dbf"));
    ASSERT_TRUE(guessed.ok) << guessed.error.toStdString();
    EXPECT_EQ(guessed.json.value("encoding").toString(), "cp852");
}

TEST(CodePage, TablesFromIconv)
{
    // The constructor accepts a lowercase name and reports it in upper case.
    const CodePage cp1250("cp1250");
    EXPECT_EQ(cp1250.name(), "CP1250");
    EXPECT_EQ(cp1250.encode(QStringLiteral("őŰ")), QByteArray("\xF5\xDB"));
    EXPECT_EQ(cp1250.decode(QByteArray("\xF5\xDB")), QStringLiteral("őŰ"));
    // A bare "852" is accepted as the CP852 code page.
    const CodePage cp852("852");
    EXPECT_EQ(cp852.encode(QStringLiteral("őŰ")), QByteArray("\x8B\xEB"));
    // The flag is reset by encode when a character could not be represented.
    bool lossless = true;
    // € has no CP852 byte, so it becomes "?" and lossless is cleared.
    EXPECT_EQ(cp852.encode(QStringLiteral("€"), &lossless), QByteArray("?"));
    EXPECT_FALSE(lossless);
    EXPECT_EQ(CodePage::languageDriver("WINDOWS-1250"), 0xC8);
    EXPECT_EQ(CodePage::languageDriver("CP852"), 0x64);
    EXPECT_EQ(CodePage::fromLanguageDriver(0x64), "CP852");
    EXPECT_EQ(CodePage::fromLanguageDriver(0xC8), "CP1250");
    // Driver 0 names no code page and gives an empty name.
    EXPECT_TRUE(CodePage::fromLanguageDriver(0).isEmpty());
    // Only single-byte code pages are accepted, UTF-8 aside; CP932 is refused.
    EXPECT_THROW(CodePage("CP932"), ConvertError);   // not single-byte
    // UTF-8 keeps every character and never cuts one in two.
    const CodePage utf8("utf8");
    EXPECT_EQ(utf8.name(), "UTF-8");
    EXPECT_TRUE(utf8.multiByte());
    EXPECT_EQ(utf8.decode(utf8.encode(QString("Ø6 cső ½ col, m²"))), QString("Ø6 cső ½ col, m²"));
    EXPECT_EQ(utf8.representable(QString("½")), QString("½"));
    // With a limit of four bytes, "a" takes 1 and "ő" 2, and "½" would need 2 more for 5 in all,
    // so encoding stops at 3 bytes rather than split ½.
    EXPECT_EQ(utf8.encode(QString("aő½"), 4, nullptr), QString("aő").toUtf8());
    // UTF-8 has no language driver byte and maps to 0.
    EXPECT_EQ(CodePage::languageDriver("UTF-8"), 0);
    EXPECT_THROW(CodePage("NINCS-ILYEN"), ConvertError);
}

// ---------------------------------------------------------------- cursor

TEST_F(DbfTest, ZapLeavesAnEmptyFileThatStillOpens)
{
    makeSimple();
    DbfTable t;
    t.TableName = "proba.dbf";
    t.open();
    fill(t, {"1", "2", "3"});
    // Spy is created after the records are posted, so only emissions from zap are counted.
    Spy layout(&t, &DatasetBase::layoutChanged);
    t.zap();
    EXPECT_GE(layout.count(), 1);
    EXPECT_TRUE(t.isEmpty());
    EXPECT_TRUE(t.bof() && t.eof());
    // On an empty table both bof and eof hold and recNo is 0.
    EXPECT_EQ(t.recNo(), 0);
    QByteArray b = fileBytes(prog("proba.dbf"));
    EXPECT_EQ(headerCount(b), 0u);
    // Zap leaves the header with a count of 0 followed by the end-of-file byte alone.
    EXPECT_EQ(b.size(), headerLength(b) + 1);
    t.close();
    t.open();
    EXPECT_TRUE(t.isEmpty());
    // Appending after reopening a zapped file must work just like a new file.
    fill(t, {"9"});
    EXPECT_EQ(t.recordCount(), 1);
    const ReaderResult r = readWithDbfread(prog("proba.dbf"));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    ASSERT_EQ(r.records().size(), 1);
    EXPECT_EQ(r.value(0, 0), "s:9");
}

TEST_F(DbfTest, DeletedRecordsAreSkippedEverywhereAndPackDropsThem)
{
    makeSimple();
    DbfTable t;
    t.TableName = "proba.dbf";
    t.open();
    fill(t, {"1", "2", "3", "4", "5"});
    // Record numbers count live records only; 2 here is the record with KOD "2".
    t.setRecNo(2);
    // Deletion only marks the record; the cursor moves to the next live one, which becomes logical
    // 2 and stays physical 3.
    t.del();   // moves on to the next record
    EXPECT_EQ(t.fieldByName("KOD").asString(), "3");
    EXPECT_EQ(t.recNo(), 2);
    EXPECT_EQ(t.physicalRecNo(), 3);
    t.last();
    // With no live record after the deleted "5", the cursor goes to the previous live one, "4".
    t.del();   // the last one: the cursor steps back
    EXPECT_EQ(t.fieldByName("KOD").asString(), "4");
    EXPECT_EQ(t.recordCount(), 3);
    EXPECT_EQ(column(t, "KOD"), QStringList({"1", "3", "4"}));
    t.close();

    DbfTable again;
    again.TableName = "proba.dbf";
    again.open();
    EXPECT_EQ(again.recordCount(), 3);
    EXPECT_EQ(column(again, "KOD"), QStringList({"1", "3", "4"}));
    // Logical 3 is physical 4 once physical 2 is skipped.
    again.setRecNo(3);
    EXPECT_EQ(again.fieldByName("KOD").asString(), "4");
    EXPECT_EQ(again.physicalRecNo(), 4);
    // A deleted record is skipped by locate even when its value matches.
    EXPECT_FALSE(again.locate("KOD", "2", {}));
    EXPECT_EQ(again.gridRowCount(), 3);
    // Grid rows are numbered from zero over live records only, so row 1 is "3".
    EXPECT_EQ(again.gridText(1, again.fieldIndex("KOD")), "3");
    // Deleting rewrote no header: the file still counts five stored records.
    EXPECT_EQ(headerCount(fileBytes(prog("proba.dbf"))), 5u);

    ReaderResult r = readWithDbfread(prog("proba.dbf"));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.records().size(), 3);
    EXPECT_EQ(r.json.value("deleted").toInt(), 2);

    // Pack rewrites the file without the two deleted records and puts the cursor on the first one.
    again.pack();
    EXPECT_EQ(again.recordCount(), 3);
    EXPECT_EQ(again.recNo(), 1);
    EXPECT_EQ(column(again, "KOD"), QStringList({"1", "3", "4"}));
    const QByteArray b = fileBytes(prog("proba.dbf"));
    EXPECT_EQ(headerCount(b), 3u);
    // The packed file is exactly three records long, with no leftover bytes of the dropped ones.
    EXPECT_EQ(b.size(), headerLength(b) + 3 * recordLength(b) + 1);
    r = readWithDbfread(prog("proba.dbf"));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.json.value("deleted").toInt(), 0);
}

TEST_F(DbfTest, NavigationFlagsFollowTheSqliteDataset)
{
    makeSimple();
    DbfTable t;
    t.TableName = "proba.dbf";
    t.open();
    // A freshly opened empty table reports both bof and eof.
    EXPECT_TRUE(t.bof() && t.eof());
    EXPECT_EQ(t.recNo(), 0);
    fill(t, {"1", "2", "3"});
    t.first();
    EXPECT_TRUE(t.bof());
    EXPECT_FALSE(t.eof());
    // Prior on the first record keeps the cursor there and leaves bof set.
    t.prior();
    EXPECT_TRUE(t.bof());
    EXPECT_EQ(t.recNo(), 1);
    // Last sets eof while the cursor stays on record 3.
    t.last();
    EXPECT_TRUE(t.eof());
    EXPECT_EQ(t.recNo(), 3);
    t.prior();
    EXPECT_FALSE(t.eof());
    // Two nexts from record 2: the first reaches record 3, the second finds no more and sets eof,
    // and the cursor stays on 3.
    t.next();
    t.next();
    EXPECT_TRUE(t.eof());
    EXPECT_EQ(t.recNo(), 3);
    // A record number beyond the last is not applied: the cursor keeps record 3, and both flags
    // are cleared.
    t.setRecNo(99);
    EXPECT_EQ(t.recNo(), 3);
    EXPECT_FALSE(t.bof() || t.eof());
    // Setting a field outside edit state is refused.
    EXPECT_THROW(t.fieldByName("KOD").setAsString("x"), DatabaseError);
    // An unknown field name throws rather than returning an invalid field.
    EXPECT_THROW(t.fieldByName("NINCS"), DatabaseError);
}

TEST_F(DbfTest, EditOnEmptyAppendsMovingPostsAndCancelLeavesNothing)
{
    makeSimple();
    DbfTable t;
    t.TableName = "proba.dbf";
    t.open();
    EXPECT_TRUE(t.isEmpty());
    // Edit on an empty table goes into Insert, as append would.
    t.edit();
    EXPECT_EQ(t.state(), DatasetBase::Insert);
    t.fieldByName("KOD").setAsString("A");
    // Append posts the pending insert before starting the new one, which the header count of 1
    // shows.
    t.append();   // posts the first
    EXPECT_EQ(headerCount(fileBytes(prog("proba.dbf"))), 1u);
    t.fieldByName("KOD").setAsString("B");
    // Moving away posts the insert; it is written before first moves the cursor.
    t.first();    // posts the second
    EXPECT_EQ(headerCount(fileBytes(prog("proba.dbf"))), 2u);
    EXPECT_EQ(t.fieldByName("KOD").asString(), "A");
    t.edit();
    EXPECT_EQ(t.state(), DatasetBase::Edit);
    t.fieldByName("NEV").setAsString("első");
    // Moving on posts the edit of record A as well.
    t.next();     // posts the change
    EXPECT_EQ(t.fieldByName("KOD").asString(), "B");
    {
        // Posted rows are in the file at once: another table sees them.
        DbfTable other;
        other.TableName = "proba.dbf";
        other.open();
        // Record B's NEV was never set, so it reads empty.
        EXPECT_EQ(column(other, "NEV"), QStringList({"első", ""}));
    }
    t.append();
    t.fieldByName("KOD").setAsString("C");
    // The unposted appended row counts as a grid row alongside the two posted ones.
    EXPECT_EQ(t.gridRowCount(), 3);
    // Cancel drops the insert without writing and goes back to record B.
    t.cancel();
    EXPECT_EQ(t.recordCount(), 2);
    EXPECT_EQ(t.fieldByName("KOD").asString(), "B");
    t.edit();
    t.fieldByName("KOD").setAsString("X");
    // Cancelling an edit restores the field to the value from the file.
    t.cancel();
    EXPECT_EQ(t.fieldByName("KOD").asString(), "B");
    t.edit();
    t.fieldByName("KOD").setAsString("Y");
    // checkBrowseMode posts the edit and returns to browse state.
    t.checkBrowseMode();
    EXPECT_EQ(t.state(), DatasetBase::Browse);
    t.refresh();
    EXPECT_EQ(t.fieldByName("KOD").asString(), "Y");
    // The edit changed record B in place, so the file still counts two records.
    EXPECT_EQ(headerCount(fileBytes(prog("proba.dbf"))), 2u);
}

TEST_F(DbfTest, UndeclaredFieldsKeepTheirBytesOnEdit)
{
    makeSimple();
    {
        DbfTable all;
        all.TableName = "proba.dbf";
        all.open();
        all.append();
        all.fieldByName("KOD").setAsString("K1");
        all.fieldByName("NEV").setAsString("Körte");
        all.fieldByName("AR").setAsFloat(12.5);
        all.post();
    }
    DbfTable t;
    t.TableName = "proba.dbf";
    // Declaring only one field, in lower case, makes it the table's single field; NEV and AR are
    // then not available.
    t.addField("kod", FieldKind::String, 5);
    t.open();
    EXPECT_FALSE(t.findField("NEV").isValid());
    t.edit();
    t.fieldByName("KOD").setAsString("K2");
    // Posting writes KOD alone; the bytes of NEV and AR are kept as the first table stored them.
    t.post();
    const ReaderResult r = readWithDbfread(prog("proba.dbf"));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.value(0, 0), "s:K2");
    EXPECT_EQ(r.value(0, 1), QStringLiteral("s:Körte"));
    EXPECT_EQ(r.value(0, 2), "f:12.5");
}

TEST_F(DbfTest, LocateCaseInsensitivePartialInFileOrderAndMissKeepsPosition)
{
    makeSimple();
    DbfTable t;
    t.TableName = "proba.dbf";
    t.open();
    // Records 1 to 4 in file order; locate searches in that order.
    fill(t, {"Alma", "Béka", "alma2", "Ökör"});
    t.setRecNo(4);
    // The cursor stays on record 4 when nothing matches.
    EXPECT_FALSE(t.locate("KOD", "Zebra", {true, true}));
    EXPECT_EQ(t.recNo(), 4);
    // The empty options ask for the whole value with matching case, so "alma" does not match
    // "Alma".
    EXPECT_FALSE(t.locate("KOD", "alma", {}));          // whole value, case-sensitive
    EXPECT_EQ(t.recNo(), 4);
    // The first option makes case irrelevant: "Alma" matches, and the search starts at the first
    // record, not at the cursor.
    EXPECT_TRUE(t.locate("KOD", "alma", {true, false}));
    EXPECT_EQ(t.recNo(), 1);
    // Case still matters but a partial value is enough: "alma" is only the start of "alma2",
    // record 3, while "Alma" fails on case.
    EXPECT_TRUE(t.locate("kod", "alma", {false, true}));
    EXPECT_EQ(t.recNo(), 3);
    // Case folding covers accented letters too, so "ök" matches "Ökör".
    EXPECT_TRUE(t.locate("KOD", "ök", {true, true}));
    EXPECT_EQ(t.fieldByName("KOD").asString(), "Ökör");
    // NEV values are "név " plus the code, so "NÉV B" matches the second record's "név Béka" once
    // case is ignored.
    EXPECT_TRUE(t.locate("NEV", "NÉV B", {true, true}));
    EXPECT_EQ(t.recNo(), 2);
    EXPECT_FALSE(t.bof() || t.eof());
    // Deleted records are not found.
    t.del();
    EXPECT_FALSE(t.locate("KOD", "Béka", {}));
    // Locating in an unknown field throws.
    EXPECT_THROW(t.locate("NINCS", "x", {}), DatabaseError);
}

// ---------------------------------------------------------------- failures

TEST_F(DbfTest, MissingDeclaredFieldAndMissingFileFailWithDatabaseError)
{
    makeSimple();
    DbfTable t;
    t.TableName = "proba.dbf";
    t.addField("KOD", FieldKind::String, 5);
    // A declared field the file lacks makes open fail with a message naming the field and the
    // file.
    t.addField("NINCSILYEN", FieldKind::String, 5);
    try {
        t.open();
        FAIL() << "open succeeded";
    } catch (const DatabaseError &e) {
        EXPECT_EQ(e.text(), QStringLiteral("A(z) „proba.dbf” fájlból hiányzik a(z) „NINCSILYEN” mező."));
    }
    // The failed open leaves the table closed.
    EXPECT_FALSE(t.active());

    DbfTable missing;
    missing.TableName = "mktetwork.dbf";
    try {
        missing.open();
        FAIL() << "open succeeded";
    } catch (const DatabaseError &e) {
        EXPECT_TRUE(e.text().startsWith(QStringLiteral("A(z) „"))) << e.text().toStdString();
        // The text ends with the file name; what precedes it is not checked beyond the opening
        // quote.
        EXPECT_TRUE(e.text().endsWith(QStringLiteral("mktetwork.dbf” fájl nem található."))) << e.text().toStdString();
    }
    EXPECT_FALSE(missing.active());
    EXPECT_FALSE(QFileInfo::exists(prog("mktetwork.dbf")));   // open never creates

    // Not a dBase file.
    QFile junk(prog("rossz.dbf"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // A seven-byte file is not accepted as a dBase table.
    junk.write("nem dbf");
    junk.close();
    DbfTable bad;
    bad.TableName = "rossz.dbf";
    EXPECT_THROW(bad.open(), DatabaseError);
    EXPECT_FALSE(bad.active());
}

TEST_F(DbfTest, EmptyOrRelativeFolderIsThePrograms)
{
    makeSimple();
    // A file of the same name in the working directory is not the one used.
    DbfTable::create(dir.filePath("proba.dbf"), {DbfFieldSpec::character("MAS", 3)}, 3, "CP1250");
    DbfTable t;
    // A relative folder set here is replaced by the hook with an empty one, so the program folder
    // is used.
    t.FilePath = "valami/mas";
    t.TableName = "proba.dbf";
    t.BeforeOpen = [](DbfTable &d) { d.FilePath = QString(); };
    t.open();
    // The resolved folder is compared with the program folder.
    EXPECT_EQ(QFileInfo(t.fullPath()).absolutePath(), QFileInfo(progDir).absoluteFilePath());
    EXPECT_TRUE(t.findField("KOD").isValid());
    t.close();
    t.BeforeOpen = nullptr;
    // An absolute folder is used as it stands, so the file in dir is opened and only MAS is there.
    t.FilePath = dir.path();   // absolute
    t.open();
    EXPECT_TRUE(t.findField("MAS").isValid());
}

TEST_F(DbfTest, NumbersRoundToTheFieldAndThoseThatDoNotFitRaise)
{
    // Three fields: twenty wide with eight decimals, ten wide with two, and five wide with none.
    DbfTable::create(prog("szamok.dbf"),
                     {DbfFieldSpec::numeric("PONTOS", 20, 8), DbfFieldSpec::numeric("KETTO", 10, 2),
                      DbfFieldSpec::numeric("KICSI", 5, 0)},
                     4, "CP1250");
    DbfTable t;
    t.TableName = "szamok.dbf";
    t.addField("PONTOS", FieldKind::Float);
    t.addField("KETTO", FieldKind::Float);
    // KICSI is declared as Integer though stored as N 5 0.
    t.addField("KICSI", FieldKind::Integer);
    t.open();
    t.append();
    t.fieldByName("PONTOS").setAsFloat(123.4567891);
    t.fieldByName("KETTO").setAsFloat(1.23456);
    EXPECT_EQ(t.fieldByName("KETTO").asFloat(), 1.23);   // rounded to the field's decimals
    // 99999 takes all five characters of KICSI and fits.
    t.fieldByName("KICSI").setAsInteger(99999);
    // 1e9 with two decimals would be written "1000000000.00", thirteen characters in a field ten
    // wide.
    EXPECT_THROW(t.fieldByName("KETTO").setAsFloat(1e9), ConvertError);   // "1000000000.00": 13 > 10
    EXPECT_EQ(t.fieldByName("KETTO").asFloat(), 1.23);                    // the buffer keeps the old value
    // "-10000" needs six characters in a field five wide.
    EXPECT_THROW(t.fieldByName("KICSI").setAsInteger(-10000), ConvertError);
    // A string is checked against the width too: six digits for a width of five.
    EXPECT_THROW(t.fieldByName("KICSI").setAsString("123456"), ConvertError);
    try {
        // "-12345678.90" would need twelve characters, so this throws as well.
        t.fieldByName("KETTO").setAsFloat(-12345678.9);
        FAIL();
    } catch (const ConvertError &e) {
        EXPECT_TRUE(e.text().contains(QStringLiteral("„KETTO” mezőben"))) << e.text().toStdString();
    }
    // "-123456.78" is ten characters and fills KETTO exactly.
    t.fieldByName("KETTO").setAsFloat(-123456.78);   // exactly 10 characters
    t.post();
    t.close();
    t.open();
    // Eight decimals are enough for this value to come back unchanged.
    EXPECT_EQ(t.fieldByName("PONTOS").asFloat(), 123.4567891);
    EXPECT_EQ(t.fieldByName("KETTO").asFloat(), -123456.78);
    EXPECT_EQ(t.fieldByName("KICSI").value(), QVariant(qlonglong(99999)));
    const QByteArray b = fileBytes(prog("szamok.dbf"));
    // The record is the deletion blank, PONTOS right-aligned over twenty characters, "-123456.78"
    // and "99999": 1 + 20 + 10 + 5 = 36 bytes.
    EXPECT_EQ(b.mid(headerLength(b), recordLength(b)), QByteArray("         123.45678910-123456.7899999"));
    const ReaderResult r = readWithDbfread(prog("szamok.dbf"));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.value(0, 0), "f:123.4567891");
    EXPECT_EQ(r.value(0, 1), "f:-123456.78");
    EXPECT_EQ(r.value(0, 2), "i:99999");
    // No stray asterisks anywhere in the file.
    EXPECT_FALSE(b.mid(headerLength(b)).contains('*'));
}

TEST_F(DbfTest, CalculatedFieldsForTheCurrentRowAndGridRows)
{
    // The work file layout again; only three of its fields are declared below, and three
    // calculated ones are added.
    DbfTable::create(prog("mktetwork.dbf"), mktetworkLayout(), 3, "CP1250");
    DbfTable t;
    t.TableName = "mktetwork.dbf";
    t.addField("KOD", FieldKind::String, 10);
    t.addField("KESZLET", FieldKind::Float);
    t.addField("EGYSEGAR", FieldKind::Float);
    // Calculated fields are not stored in the file; the callback sets their values from the record
    // it is computing.
    t.addCalcField("ssz", FieldKind::Integer);
    t.addCalcField("itjugrato", FieldKind::String, 1);
    t.addCalcField("szertek", FieldKind::Currency);
    // ssz is the record number minus one, and szertek the unit price times the quantity, set per
    // record.
    t.setOnCalcFields([](DatasetBase &d) {
        d.fieldByName("ssz").setAsInteger(d.recNo() - 1);
        d.fieldByName("itjugrato").setAsString(">");
        d.fieldByName("szertek").setAsFloat(d.fieldByName("EGYSEGAR").asFloat() * d.fieldByName("KESZLET").asFloat());
    });
    t.open();
    // Quantities 1 to 4 at a price of 10.5 give szertek of 10.5, 21, 31.5 and 42.
    for (int i = 1; i <= 4; ++i) {
        t.append();
        t.fieldByName("KOD").setAsString("2019-00001");
        t.fieldByName("KESZLET").setAsFloat(i);
        t.fieldByName("EGYSEGAR").setAsFloat(10.5);
        t.post();
    }
    t.first();
    EXPECT_EQ(t.fieldByName("ssz").asInteger(), 0);
    EXPECT_EQ(t.fieldByName("itjugrato").asString(), ">");
    EXPECT_DOUBLE_EQ(t.fieldByName("szertek").asFloat(), 10.5);
    const int ssz = t.fieldIndex("ssz");
    const int szertek = t.fieldIndex("szertek");
    // Grid rows are zero-based, so row 2 is record 3 and its ssz is 3 - 1 = 2.
    EXPECT_EQ(t.gridText(2, ssz), "2");
    EXPECT_EQ(t.gridText(3, ssz), "3");
    // Row 3 is record 4: 10.5 * 4 = 42, shown with two decimals as a Currency field.
    EXPECT_EQ(t.gridText(3, szertek), "42.00");
    EXPECT_EQ(t.recNo(), 1);   // computing grid rows does not move the cursor
    t.setRecNo(3);
    EXPECT_EQ(t.fieldByName("ssz").asInteger(), 2);
    // 31.5 is record 3's value, so locate can search in calculated fields too.
    EXPECT_TRUE(t.locate("szertek", "31.5", {}));
    EXPECT_EQ(t.recNo(), 3);
    t.close();
    // Three stored and three calculated declared fields: six stay after closing, unlike the fields
    // taken from the file.
    EXPECT_EQ(t.fieldCount(), 6);   // declared fields stay declared
}

TEST_F(DbfTest, GridBoundToATableShowsAndEditsCells)
{
    makeSimple();
    DbfTable t;
    t.TableName = "proba.dbf";
    t.addField("KOD", FieldKind::String, 5);
    t.addField("NEV", FieldKind::String, 10);
    t.addField("AR", FieldKind::Float);
    // DUPLA is calculated from AR, so it must change as soon as AR changes in the buffer.
    t.addCalcField("DUPLA", FieldKind::Float);
    t.setOnCalcFields([](DatasetBase &d) { d.fieldByName("DUPLA").setAsFloat(d.fieldByName("AR").asFloat() * 2); });
    t.open();
    fill(t, {"1", "2", "3"});
    t.first();
    t.edit();
    t.fieldByName("AR").setAsFloat(1.5);
    t.post();

    DataSource source(&t);
    DbGrid grid;
    grid.bind(&source);
    // Each column gives a title, the field, a width and, for AR, a display format.
    grid.setColumns({{"Kód", "KOD", 40}, {"Név", "NEV", 100}, {"Ár", "AR", 60, "0.00"}, {"Dupla", "DUPLA", 60}});
    grid.setEditing(true);
    grid.resize(400, 200);
    grid.show();
    DatasetModel *m = grid.model();
    ASSERT_EQ(m->rowCount(), 3);
    EXPECT_EQ(m->data(m->index(0, 0), Qt::DisplayRole).toString(), "1");
    EXPECT_EQ(m->data(m->index(2, 1), Qt::DisplayRole).toString(), QStringLiteral("név 3"));
    // AR is shown in the column's "0.00" format: 1.5 becomes "1.50".
    EXPECT_EQ(m->data(m->index(0, 2), Qt::DisplayRole).toString(), "1.50");
    // DUPLA has no format, so 1.5 * 2 shows as "3".
    EXPECT_EQ(m->data(m->index(0, 3), Qt::DisplayRole).toString(), "3");
    // Data field cells are editable and the calculated field's cells are not.
    EXPECT_TRUE(m->flags(m->index(1, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(m->flags(m->index(1, 3)) & Qt::ItemIsEditable);

    // Editing a cell of another row moves there, edits and the move posts.
    EXPECT_TRUE(m->setData(m->index(1, 1), QStringLiteral("Árvíztűrő tükörfúrógép"), Qt::EditRole));
    EXPECT_EQ(t.recNo(), 2);
    EXPECT_EQ(t.state(), DatasetBase::Edit);
    // The text was cut to NEV's ten characters when assigned, the tenth being a blank.
    EXPECT_EQ(m->data(m->index(1, 1), Qt::DisplayRole).toString(), QStringLiteral("Árvíztűrő "));
    EXPECT_TRUE(m->setData(m->index(1, 2), QStringLiteral("7.25"), Qt::EditRole));
    // 7.25 * 2 = 14.5, computed again from the edited buffer before any post.
    EXPECT_EQ(m->data(m->index(1, 3), Qt::DisplayRole).toString(), "14.5");   // follows the edited price at once
    // Moving the grid's current row posts the pending edit.
    grid.setCurrentIndex(m->index(2, 0));   // moving the grid's cursor posts the row
    EXPECT_EQ(t.state(), DatasetBase::Browse);
    EXPECT_EQ(t.recNo(), 3);
    EXPECT_EQ(m->data(m->index(1, 3), Qt::DisplayRole).toString(), "14.5");
    // A number that does not fit is reported and leaves the cell as it was.
    EXPECT_FALSE(m->setData(m->index(2, 2), QStringLiteral("123456789012"), Qt::EditRole));
    EXPECT_EQ(seam.errors().size(), 1);
    // Cancel leaves record 3 as it was in the file.
    t.cancel();

    const ReaderResult r = readWithDbfread(prog("proba.dbf"));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    // The blank that ended the cut text is not in the stored value.
    EXPECT_EQ(r.value(1, 1), QStringLiteral("s:Árvíztűrő"));
    EXPECT_EQ(r.value(1, 2), "f:7.25");
}

TEST_F(DbfTest, RefreshSeesOtherWritersAndKeepsThePosition)
{
    makeSimple();
    DbfTable a, b;
    // Two tables on the same file, each with its own cursor.
    a.TableName = b.TableName = "proba.dbf";
    a.open();
    fill(a, {"1", "2"});
    b.open();
    b.setRecNo(2);
    a.append();
    a.fieldByName("KOD").setAsString("3");
    a.post();
    a.first();
    a.edit();
    a.fieldByName("NEV").setAsString("új");
    a.post();
    // b keeps what it read at its own open until it refreshes.
    EXPECT_EQ(b.recordCount(), 2);
    b.refresh();
    EXPECT_EQ(b.recordCount(), 3);
    // After refresh b is still on record 2, which it had chosen before.
    EXPECT_EQ(b.fieldByName("KOD").asString(), "2");
    // Record 3 was appended by a with only KOD set, so its NEV reads empty.
    EXPECT_EQ(column(b, "NEV"), QStringList({QStringLiteral("új"), QStringLiteral("név 2"), ""}));
}

TEST_F(DbfTest, ExclusiveOpenIsRefusedWhileAnotherHoldsTheFile)
{
    makeSimple();
    DbfTable a, b, c;
    a.TableName = b.TableName = c.TableName = "proba.dbf";
    a.Exclusive = b.Exclusive = true;
    // a holds the file exclusively until it closes.
    a.open();
    EXPECT_THROW(b.open(), DatabaseError);
    // c asks for no exclusive access and opens while a holds the file.
    EXPECT_NO_THROW(c.open());   // not exclusive: no lock asked
    a.close();
    // Once a has closed, b's exclusive open succeeds.
    EXPECT_NO_THROW(b.open());
}

TEST_F(DbfTest, SignalsForBoundControls)
{
    makeSimple();
    DbfTable t;
    t.TableName = "proba.dbf";
    Spy state(&t, &DatasetBase::stateChanged);
    Spy record(&t, &DatasetBase::recordChanged);
    Spy field(&t, &DatasetBase::fieldChanged);
    Spy update(&t, &DatasetBase::updateRecord);
    t.open();
    // Open emits stateChanged once.
    EXPECT_EQ(state.count(), 1);
    t.append();
    t.fieldByName("NEV").setAsString("x");
    // One assignment emits fieldChanged once.
    EXPECT_EQ(field.count(), 1);
    t.post();
    // Post emits updateRecord once.
    EXPECT_EQ(update.count(), 1);
    EXPECT_GE(record.count(), 3);
    // With controls disabled, moving and posting emit no recordChanged.
    t.disableControls();
    const int before = record.count();
    fill(t, {"a", "b"});
    EXPECT_EQ(record.count(), before);
    t.enableControls();
    // enableControls then emits one recordChanged, however many changes were made meanwhile.
    EXPECT_EQ(record.count(), before + 1);
}

// ---------------------------------------------------------- legacy files

namespace {
// Builds the bytes of a dBase file by hand, as older programs wrote them.
struct RawField {
    // The descriptor name, written byte by byte into the descriptor.
    const char *name;
    // The dBase type letter, for example 'C', 'M', 'I' or 'O'.
    char type;
    // Width in bytes, written as one byte, so only up to 255 can be expressed.
    int width;
    // Decimal count, also written as one byte.
    int decimals;
};

// Writes the low n bytes of v at pos, least significant first; pos + n must lie inside b.
void putLe(QByteArray &b, int pos, quint32 v, int n)
{
    for (int i = 0; i < n; ++i)
        b[pos + i] = char((v >> (8 * i)) & 0xFF);
}

// Returns header, descriptors, terminator, records and end-of-file byte, with the counts and
// lengths filled in from the lists passed.
QByteArray rawTable(quint8 version, quint8 languageDriver, const QList<RawField> &fields, const QList<QByteArray> &records)
{
    // Low three bits of 4 mark the level 7 layout: 0x8C & 0x07 gives 4, while 0x83 and 0x03 give
    // 3.
    const bool level7 = (version & 0x07) == 4;
    // Level 7 descriptors begin at byte 68 and take 48 bytes each, against 32 and 32 for the older
    // levels.
    const int descStart = level7 ? 68 : 32;
    const int descSize = level7 ? 48 : 32;
    // Starts at one for the deletion flag in front of each record.
    int recLen = 1;
    for (const RawField &f : fields)
        recLen += f.width;
    // Header length includes one byte for the 0x0D terminator after the last descriptor.
    const int headerLen = descStart + descSize * int(fields.size()) + 1;
    QByteArray b(headerLen, '\0');
    b[0] = char(version);
    // Header date bytes 1 to 3: year offset, month and day, held fixed here.
    b[1] = char(98);
    b[2] = char(6);
    b[3] = char(1);
    putLe(b, 4, quint32(records.size()), 4);
    putLe(b, 8, quint32(headerLen), 2);
    putLe(b, 10, quint32(recLen), 2);
    // A language driver of 0 leaves the code page to the reader.
    b[29] = char(languageDriver);
    int p = descStart;
    for (const RawField &f : fields) {
        const QByteArray n(f.name);
        // Names are copied without their terminating zero; the bytes after them are already zero
        // from the header's initial fill.
        for (int i = 0; i < n.size(); ++i)
            b[p + i] = n[i];
        // The type follows the name: at 11 after an 11-byte name in the older layout, at 32 in
        // level 7; width and decimals come right after it.
        b[p + (level7 ? 32 : 11)] = f.type;
        b[p + (level7 ? 33 : 16)] = char(f.width);
        b[p + (level7 ? 34 : 17)] = char(f.decimals);
        p += descSize;
    }
    b[p] = 0x0D;
    for (const QByteArray &r : records) {
        // Each record passed in must match the length computed from the fields, flag byte
        // included.
        EXPECT_EQ(r.size(), recLen);
        b.append(r);
    }
    b.append(char(0x1A));
    return b;
}

// Pads to the width with blanks, on the left when right is set; the text must not be longer than
// the width.
QByteArray padded(const QByteArray &text, int width, bool right = false)
{
    const QByteArray pad(width - text.size(), ' ');
    return right ? pad + text : text + pad;
}

// dBase level 7 binary numbers: big-endian with the sign bit flipped.
QByteArray level7Int(qint32 v)
{
    // Flipping the sign bit maps 1 to 0x80000001 and -5 to 0x7FFFFFFB, so the unsigned big-endian
    // bytes order like the signed values.
    const quint32 u = quint32(v) ^ 0x80000000u;
    QByteArray b(4, '\0');
    // The most significant byte goes first.
    for (int i = 0; i < 4; ++i)
        b[i] = char((u >> (8 * (3 - i))) & 0xFF);
    return b;
}

QByteArray level7Double(double d)
{
    quint64 u = 0;
    std::memcpy(&u, &d, sizeof u);
    // A negative double has all its bits inverted and a non-negative one only gains the sign bit,
    // so the big-endian bytes sort like the values.
    u = (u & 0x8000000000000000ull) ? ~u : (u | 0x8000000000000000ull);
    QByteArray b(8, '\0');
    for (int i = 0; i < 8; ++i)
        b[i] = char((u >> (8 * (7 - i))) & 0xFF);
    return b;
}

// Writes the bytes as the whole file, truncating anything already there; a failed open fails the
// test at once.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}
}

TEST_F(DbfTest, DbaseIIIMemoReadAsDbfreadReadsIt)
{
    // The memo text in CP852 bytes, matching language driver 0x64 in the header.
    const QByteArray text = Codepages::fromUnicode(QStringLiteral("Őszi tűzijáték\r\nmásodik sor"), "CP852");
    writeFile(prog("naptar1.dbf"),
              rawTable(0x83, 0x64, {{"KOD", 'C', 5, 0}, {"INFORMACIO", 'M', 10, 0}},
                       {" " + padded("00001", 5) + padded("1", 10, true), " " + padded("00002", 5) + QByteArray(10, ' ')}));
    // Block 0 is the 512-byte memo header, so block 1 starts at byte 512.
    QByteArray dbt(512, '\0');
    // The header's next free block is 2, just after the one block written.
    putLe(dbt, 0, 2, 4);   // next free block
    // The text ends at two 0x1A bytes, and the rest of the block is zero-filled.
    QByteArray block = text + "\x1A\x1A";
    block.append(QByteArray(512 - block.size(), '\0'));
    dbt.append(block);
    writeFile(prog("naptar1.dbt"), dbt);

    DbfTable t;
    t.TableName = "naptar1.dbf";
    t.ReadOnly = true;
    t.addField("KOD", FieldKind::String, 5);
    t.addField("INFORMACIO", FieldKind::Memo);
    t.open();
    EXPECT_EQ(t.activeCodePage(), "CP852");
    EXPECT_EQ(t.fieldByName("INFORMACIO").asString(), QStringLiteral("Őszi tűzijáték\r\nmásodik sor"));
    t.next();
    // A blank block reference reads as NULL, not as an empty string.
    EXPECT_TRUE(t.fieldByName("INFORMACIO").isNull());

    const ReaderResult r = readWithDbfread(prog("naptar1.dbf"));
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.value(0, 1), QStringLiteral("s:Őszi tűzijáték\r\nmásodik sor"));
}

TEST_F(DbfTest, Level7SourceWithBinaryNumbersAndMemo)
{
    // The 2.0.0 edition's tables: level 7 descriptors, counter, long and
    // double fields, a dBase IV style memo file.
    const QList<RawField> fields = {{"ID", '+', 4, 0},       {"KOD", 'C', 5, 0},     {"NEV", 'C', 12, 0},
                                    {"AFA", 'I', 4, 0},      {"KESZLET", 'O', 8, 0}, {"SZURO", 'L', 1, 0},
                                    {"INFORMACIO", 'M', 10, 0}};
    const QByteArray nev = Codepages::fromUnicode(QStringLiteral("Árvíztűrő"), "CP1250");
    // Version 0x8C selects the level 7 layout in rawTable; the second record is marked deleted
    // with "*".
    writeFile(prog("cikktorzs.dbf"),
              rawTable(0x8C, 0, fields,
                       {" " + level7Int(1) + "00001" + padded(nev, 12) + level7Int(27) + level7Double(1234.5678) + "T"
                            + padded("1", 10, true),
                        "*" + level7Int(2) + "00002" + padded("torolt", 12) + level7Int(0) + level7Double(0) + "F"
                            + QByteArray(10, ' '),
                        " " + level7Int(3) + "00003" + QByteArray(12, ' ') + level7Int(-5) + level7Double(-2.5) + "F"
                            + QByteArray(10, ' ')}));
    QByteArray dbt(512, '\0');
    // Next free block is 2 again, after block 1.
    putLe(dbt, 0, 2, 4);
    // 512, the size of the blocks this memo file uses, written at byte 20 of its header.
    putLe(dbt, 20, 512, 2);
    const QByteArray memoText = Codepages::fromUnicode(QStringLiteral("Ügyes kis cikk"), "CP1250");
    QByteArray block("\xFF\xFF\x08\x00", 4);
    QByteArray len(4, '\0');
    // The length covers the four marker bytes and this four-byte length as well as the text, hence
    // the extra 8.
    putLe(len, 0, quint32(memoText.size() + 8), 4);
    block += len + memoText;
    block.append(QByteArray(512 - block.size(), '\0'));
    dbt.append(block);
    // The memo file name is upper case while the table name is lower case; the table must still
    // find it.
    writeFile(prog("CIKKTORZS.DBT"), dbt);

    DbfTable t;
    // ".\\" alone stands for the program folder.
    t.FilePath = ".\\";
    t.TableName = "cikktorzs.dbf";
    t.ReadOnly = true;
    t.open();
    // fileLevel reports 7 for the version byte 0x8C.
    EXPECT_EQ(t.fileLevel(), 7);
    EXPECT_EQ(t.activeCodePage(), "CP1250");   // no language driver: the program's code page
    ASSERT_EQ(t.fieldCount(), 7);
    // The counter field '+' reads as Integer, the 'O' field as Float and 'M' as Memo.
    EXPECT_EQ(t.fieldDef(0).kind, FieldKind::Integer);
    EXPECT_EQ(t.fieldDef(4).kind, FieldKind::Float);
    EXPECT_EQ(t.fieldDef(6).kind, FieldKind::Memo);
    // Three stored records, one of them deleted, leave two live ones.
    EXPECT_EQ(t.recordCount(), 2);
    EXPECT_EQ(t.fieldByName("ID").asInteger(), 1);
    EXPECT_EQ(t.fieldByName("NEV").asString(), QStringLiteral("Árvíztűrő"));
    EXPECT_EQ(t.fieldByName("AFA").asInteger(), 27);
    EXPECT_EQ(t.fieldByName("KESZLET").asFloat(), 1234.5678);
    EXPECT_TRUE(t.fieldByName("SZURO").asBoolean());
    EXPECT_EQ(t.fieldByName("INFORMACIO").asString(), QStringLiteral("Ügyes kis cikk"));
    t.next();
    // Next skips the deleted physical record 2: logical 2 is physical 3.
    EXPECT_EQ(t.recNo(), 2);
    EXPECT_EQ(t.physicalRecNo(), 3);
    EXPECT_EQ(t.fieldByName("ID").asInteger(), 3);
    // The flipped-sign encoding decodes -5 and -2.5 correctly.
    EXPECT_EQ(t.fieldByName("AFA").asInteger(), -5);
    EXPECT_EQ(t.fieldByName("KESZLET").asFloat(), -2.5);
    EXPECT_FALSE(t.fieldByName("SZURO").asBoolean());
    // The blank memo reference reads NULL.
    EXPECT_TRUE(t.fieldByName("INFORMACIO").isNull());
}

TEST_F(DbfTest, AppendAfterAnotherWriterKeepsItsRecords)
{
    makeSimple();
    DbfTable a, b;
    a.TableName = b.TableName = "proba.dbf";
    a.open();
    b.open();
    fill(a, {"1", "2"});
    // b had read an empty file, yet its append goes after a's two records instead of over them.
    fill(b, {"3"});   // b had read an empty file
    // b's count includes a's records once its append has gone through.
    EXPECT_EQ(b.recordCount(), 3);
    EXPECT_EQ(b.fieldByName("KOD").asString(), "3");
    // a sees b's record only after refresh.
    a.refresh();
    EXPECT_EQ(column(a, "KOD"), QStringList({"1", "2", "3"}));
    // The header counts all three records, so neither writer's count was lost.
    EXPECT_EQ(headerCount(fileBytes(prog("proba.dbf"))), 3u);
}

// Date fields as older editions wrote them: eight digits of a real day,
// blanks or zeros for none; a day that does not exist or a field that is
// not eight digits reads as none, as dbfread would refuse it.
TEST_F(DbfTest, DateFieldsReadOnlyRealDays)
{
    // Each case is the eight stored bytes and the date expected from them.
    const struct {
        const char *stored;
        // 1900 is not a leap year, so 19000229 reads NULL, while 20000229 is a real day.
        QDate read;   // invalid: NULL
    } cases[] = {{"20190315", QDate(2019, 3, 15)}, {"00010101", QDate(1, 1, 1)}, {"99991231", QDate(9999, 12, 31)},
                 {"20000229", QDate(2000, 2, 29)}, {"19000229", QDate()},          {"20190230", QDate()},
                 {"20191301", QDate()},            {"        ", QDate()},          {"00000000", QDate()},
                 {"2019 315", QDate()},            {"2019031x", QDate()}};
    QList<QByteArray> records;
    for (const auto &c : cases)
        records << QByteArray(" ") + QByteArray(c.stored);
    // Language driver 0x64 as in the other legacy files; a lone D field of width 8.
    writeFile(prog("datumok.dbf"), rawTable(0x03, 0x64, {{"DATUM", 'D', 8, 0}}, records));
    DbfTable t;
    t.TableName = "datumok.dbf";
    t.ReadOnly = true;
    t.addField("DATUM", FieldKind::Date);
    t.open();
    for (const auto &c : cases) {
        // One record per case, in order; running out of records stops the test.
        ASSERT_FALSE(t.eof());
        if (c.read.isValid()) {
            EXPECT_EQ(t.fieldByName("DATUM").asDate(), c.read) << c.stored;
        } else {
            EXPECT_TRUE(t.fieldByName("DATUM").isNull()) << c.stored;
        }
        t.next();
    }
}
