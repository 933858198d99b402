// The shipped templates: each loads, carries the objects and datasets the
// program sets, and prints a sample of its data. With the environment
// variable SZAMLA_REPORT_SNAPSHOTS naming a folder, the samples are also
// written there as PDF files, to be looked at.

#include "dataset.h"
#include "errors.h"
#include "fixture.h"
#include "report.h"
#include "schema.h"
#include "uszamla.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>

namespace {
// One sample invoice line: product code, name and ITJ text, quantity, unit, unit price and VAT
// rate in percent. insertInvoice files each line's value under alap[rate], so the rate has to lie
// between 0 and 27.
struct Line {
    const char *code, *name, *itj;
    double qty;
    const char *unit;
    double price;
    int rate;
};

// Several lines at 0, 5, 18 and 27 %.
const Line kLines[] = {
    {"00017", "Fűnyíró, elektromos, 1800 W, gyűjtőkosárral", "2822 11", 1, "db", 89990, 27},
    {"00023", "Kerti olló", "2573 10", 3, "db", 4500, 27},
    {"A0042", "Könyv: Árvíztűrő tükörfúrógép", "5811 13", 2, "db", 3200, 5},
    {"00105", "Tej, 2,8%, ESL", "1051 11", 12.5, "l", 259.9, 18},
    {"00200", "Szakmai tanácsadás (tárgyi adómentes)", "7022", 2, "óra", 15000, 0},
    {"00031", "Ügyintézési díj", "8299", 1, "alk", 1500, 27},
};

// Returns the same text as the AKTHO column of the system row inserted in SetUp. It labels the 0 %
// rate in the line table and is set into memo70, and the invoice test looks for "AM" beside the 0
// % line.
QString aktho() { return QStringLiteral("AM"); }

// Gives the text stored in a line's cafa column. The 5 % label is padded with a space to the three
// characters of "18%" and "27%". Any rate other than 0, 5, 18 or 27 gets an empty string.
QString rateLabel(int rate)
{
    switch (rate) {
    case 0: return aktho();
    case 5: return QStringLiteral(" 5%");
    case 18: return QStringLiteral("18%");
    case 27: return QStringLiteral("27%");
    default: return {};
    }
}

// Each test starts with the six templates copied in, one system row and a logo image on disk. It
// then inserts its own rows, builds datasets with table(), binds them to a Report by the
// template's dataset names and prepares the document.
class TemplateTest : public DbFixture {
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        // Tests load templates by bare file name, so a template left out of this list cannot be
        // loaded by any test here.
        for (const char *t : {"szamla.lrf", "szamla_en.lrf", "szamlak.lrf", "szamlak_fizetetlen.lrf",
                              "raklistakod.lrf", "vtszlista.lrf"})
            copyAsset(QStringLiteral("templates/") + QLatin1String(t));
        // A single system row; the seller block, bank account, tax numbers and signature name the
        // tests expect on the printed pages come from it.
        sql("INSERT INTO system (AKTEV, AKTHO, TULAJDONOS, TULAJDON1, ADOSZAM, CIM, BANK, VAROS, IRSZAM, ALAIRAS, "
            "euadoszam, eubank, iban_code, swiftkod, telefon, email) VALUES ('2019', 'AM', 'Korvadin Kereskedelmi Kft.', "
            "'Őrségi Kertészeti Üzletág', '12345678-2-18', 'Fő utca 12.', '11773016-12345678-00000000', 'Szombathely', "
            "'9700', 'Nagy Éva', 'HU12345678', '11773016-99999999-00000000', 'HU42 1177 3016 9999 9999 0000 0000', "
            "'OTPVHUHB', '+36 94 123 456', 'iroda@korvadin.hu')");
        // The draw hooks load "logo.jpg", so the file must exist before any invoice is prepared.
        makeLogo();
    }

    // Paints a 600×300 picture and saves it as JPEG. The ASSERT_TRUE returns only from makeLogo,
    // though the test is still marked failed.
    void makeLogo()
    {
        QImage img(600, 300, QImage::Format_RGB32);
        img.fill(Qt::white);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor("#1f2a44"));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QRectF(20, 40, 220, 220));
        p.setBrush(QColor("#e0a526"));
        p.drawEllipse(QRectF(90, 110, 80, 80));
        QFont f(QStringLiteral("Liberation Sans"));
        f.setPixelSize(92);
        f.setBold(true);
        p.setFont(f);
        p.setPen(QColor("#1f2a44"));
        p.drawText(QRectF(260, 60, 340, 110), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("KOR"));
        p.drawText(QRectF(260, 150, 340, 110), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("VADIN"));
        p.end();
        ASSERT_TRUE(img.save(path("logo.jpg"), "JPG"));
    }

    // A domestic invoice with the lines above (or `lines` copies of them),
    // its header totals as the editor leaves them.
    void insertInvoice(const QString &kod, int repeat = 1, const QString &storno = QString())
    {
        // alap has 28 slots so it can be indexed directly by the rates 0, 5, 18 and 27. net and
        // vat collect the whole invoice across all repeats.
        double alap[28] = {}, net = 0, vat = 0;
        // Lines and header are written in one transaction, so each test sees the invoice complete.
        conn.transaction([&] {
            for (int r = 0; r < repeat; ++r)
                for (const Line &l : kLines) {
                    // For example, the milk line gives 12.5 × 259.9 = 3248.75, the "3 248.75" the
                    // invoice test looks for.
                    const double ertek = l.qty * l.price;
                    alap[l.rate] += ertek;
                    net += ertek;
                    // ertek is a double, so the left-to-right evaluation keeps the fraction: 89990
                    // × 27 / 100 = 24297.3.
                    vat += ertek * l.rate / 100;
                    // Here the gross value is computed with 100.0 because l.rate / 100 alone is
                    // integer division and would give 0 for every rate.
                    conn.exec("INSERT INTO mktet (KOD, CIKKSZAM, NEV, ITJ, KESZLET, MEGYSEG, EGYSEGAR, AFA, AVKOD, ertek, "
                              "brutto_ertek, cafa) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)",
                              {kod, l.code, QString::fromUtf8(l.name), l.itj, l.qty, QString::fromUtf8(l.unit), l.price,
                               l.rate, "00007", ertek, ertek * (1 + l.rate / 100.0), rateLabel(l.rate)});
                }
            // With kLines once, net is 144638.75 and vat is 29252.075, so gross is 173890.825.
            const double gross = net + vat;
            // The gross is rounded to the nearest 5. For example, 173890.825 / 5 = 34778.165
            // rounds to 34778, which gives 173890, the "173 890.00 Ft" expected on the page.
            const double rounded = std::round(gross / 5) * 5;
            // The per-rate VAT and gross columns are derived from alap, and the header is marked
            // paid through STELJESITVE. kod_hosszu is the code with "/BSZ" appended, printed as
            // the long number.
            conn.exec("INSERT INTO mszkifej (KOD, kod_hosszu, AVKOD, AVNEV1, AVNEV2, AVIRSZAM, AVVAROS, AVCIM, AVADOSZAM, "
                      "FIZMOD, DATUM, TELJ_DAT, FIZ_HAT, SZAMLFT, AFA_ERTEK, MINDOSSZESEN, ALAP0, ALAP5, ALAP18, ALAP27, "
                      "afa0, afa5, afa18, afa27, ossz0, ossz5, ossz18, ossz27, kerekites, STORNO, MEGJEGYZES, POTL_FT, "
                      "STELJESITVE) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                      {kod, kod + "/BSZ", "00007", "Kovács és Fia Építőipari Szolgáltató Korlátolt Felelősségű Társaság",
                       "Győri telephely", "9021", "Győr", "Szent István út 10/A.", "23456789-2-08", "Készpénz",
                       "2019-03-15 00:00:00", "2019-03-14 00:00:00", "2019-03-15 00:00:00", net, vat, rounded, alap[0],
                       alap[5], alap[18], alap[27], 0.0, alap[5] * 0.05, alap[18] * 0.18, alap[27] * 0.27, alap[0],
                       alap[5] * 1.05, alap[18] * 1.18, alap[27] * 1.27, std::round(gross - rounded), storno,
                       "Szállítás a megrendelő telephelyére, előre egyeztetett időpontban.", 0.0, "2019.03.15"});
        });
    }

    // Inserts one ptabla row whose SOR5 carries the printed title. domesticInvoice moves to the
    // last row, so after several inserts the newest one is printed.
    void insertParams(const QString &title)
    {
        conn.exec("INSERT INTO ptabla (SOR1, SOR2, SOR4, SOR5, SOR6, SOR7) VALUES (?,?,?,?,?,?)",
                  {" Eredeti példány.", "A késedelmes fizetés esetén a Ptk. szerinti késedelmi kamatot számítjuk fel.",
                   "Köszönjük, hogy nálunk vásárolt!", title, "Készült 2 példányban.", ""});
    }

    // Other tables get every schema column declared. The two header tables get their stored
    // columns plus calculated fields, filled by szamla::fej_szarmaztatott from the stored totals.
    std::unique_ptr<Dataset> table(const QString &name)
    {
        auto ds = std::make_unique<Dataset>(&conn, name);
        // A foreign-currency header also derives forint copies of its amounts, so its derived list
        // is longer.
        const bool deviza = name == QLatin1String("mszkifej_deviza");
        if (name != QLatin1String("mszkifej") && !deviza) {
            Schema::declareAll(*ds, name);
            return ds;
        }
        // A header as the invoice lists give it: the VAT breakdown derived
        // from the stored totals.
        QStringList derived = {"brutto_ertek", "alap_egyeb", "afa_egyeb", "ossz_egyeb", "cimke_egyeb"};
        if (deviza)
            derived << QStringList{"szamlft_ft", "afa_ertek_ft", "brutto_ertek_ft", "afa0_ft", "afa5_ft",
                                   "afa18_ft", "afa27_ft", "afa_egyeb_ft"};
        // The stored columns are the schema's columns minus the derived names, so no name is
        // declared both as a stored field and as a calculated one.
        QStringList stored;
        for (const Schema::Column &c : Schema::columns(name))
            if (!derived.contains(c.name))
                stored << c.name;
        Schema::declare(*ds, name, stored);
        for (const QString &d : derived)
            ds->addCalcField(d, d.startsWith("cimke") ? FieldKind::String : FieldKind::Currency, 8);
        // deviza is captured by value, so the callback does not depend on this function's locals
        // after it returns.
        ds->setOnCalcFields([deviza](DatasetBase &d) { szamla::fej_szarmaztatott(d, deviza); });
        return ds;
    }

    // Does nothing unless SZAMLA_REPORT_SNAPSHOTS is set. Otherwise it creates the folder if
    // needed and writes name.pdf, titled with name.
    void snapshot(const ReportDocument &doc, const QString &name)
    {
        const QByteArray dir = qgetenv("SZAMLA_REPORT_SNAPSHOTS");
        if (dir.isEmpty())
            return;
        QDir().mkpath(QString::fromLocal8Bit(dir));
        doc.exportPdf(QDir(QString::fromLocal8Bit(dir)).filePath(name + ".pdf"), name);
    }

    // The domestic invoice stored, printed through "szamla.lrf" as the
    // program prints it: its lines in order, the last print parameter row.
    ReportDocument domesticInvoice();

    // Lines of a page are joined with newlines and pages with "\n\f\n". A searched text can
    // therefore span lines of one page but never match across a page break.
    static QString joined(const ReportDocument &doc)
    {
        QStringList all;
        for (int p = 0; p < doc.pageCount(); ++p)
            all << doc.pageText(p).join(QLatin1Char('\n'));
        return all.join(QStringLiteral("\n\f\n"));
    }
};

// What the invoice print sets by name, done the way the program does it.
void fillInvoiceObjects(Report &r)
{
    // The amount in words matches the 173 890 Ft rounded total that insertInvoice stores for one
    // copy of kLines.
    r.object("azaz").setText(QStringLiteral(" azaz EGYszázHETVENHÁROMezerNYOLCszázKILENCVEN  00/100 Ft"));
    r.object("labsor").setText(QStringLiteral("Korvadin számla – www.korvadin.hu – V 4.1.0 (6) offline 64bit"));
    // Sized 40 × 20; the invoice test later looks for an image drawn no larger than that.
    r.object("picture1").setVisible(true).setWidth(40).setHeight(20);
    r.object("memobank").setText(QStringLiteral("11773016-12345678-00000000"));
    r.object("memo70").setText(aktho());
    // The hook compares names exactly, so it loads the logo only into the object named "Picture1".
    r.setDrawHook([](ReportObject &o) {
        if (o.name() == QLatin1String("Picture1"))
            o.loadPicture(QStringLiteral("logo.jpg"));
    });
}

// Masters and order are set before the datasets are opened. params is moved to its last row, so
// the newest parameter row is the one printed.
ReportDocument TemplateTest::domesticInvoice()
{
    auto head = table("mszkifej");
    auto lines = table("mktet");
    // Links the lines to the header on KOD, so only the lines of the current header are printed.
    lines->setMaster(head.get(), "KOD", "KOD");
    // Sorting by kod and then id prints lines in the order of their id within an invoice.
    lines->setOrder("kod Asc;id Asc");
    auto params = table("ptabla");
    auto sys = table("system");
    head->open();
    lines->open();
    params->open();
    params->last();
    sys->open();

    Report r;
    // The template is loaded before fillInvoiceObjects because the named objects it sets come from
    // the template.
    r.loadTemplate("szamla.lrf");
    fillInvoiceObjects(r);
    // These binding names are the dataset names that EveryTemplateCarriesTheObjectsTheProgramSets
    // checks szamla.lrf for.
    r.bindDataset("frDBDataSet1", head.get());
    r.bindDataset("frDBDataSet2", lines.get());
    r.bindDataset("ptabla", params.get());
    r.bindDataset("system", sys.get());
    return r.prepare();
}
}

TEST_F(TemplateTest, DomesticInvoiceCarriesEveryPartOfTheInvoice)
{
    insertInvoice("2019-00042");
    insertParams("Számla");
    const ReportDocument doc = domesticInvoice();
    snapshot(doc, "szamla");
    // One copy of kLines, six lines in all, must fit on a single page.
    ASSERT_EQ(doc.pageCount(), 1);
    const QString text = joined(doc);
    for (const char *part : {"Számla", "Sorszám: 2019-00042", "2019-00042/BSZ", " Eredeti példány.", "ELADÓ",
                             "Korvadin Kereskedelmi Kft.", "9700 Szombathely", "12345678-2-18", "HU12345678",
                             "11773016-12345678-00000000", "VEVŐ",
                             "Kovács és Fia Építőipari", "Felelősségű Társaság", "9021 Győr",
                             "23456789-2-08", "Készpénz", "2019.03.15", "2019.03.14", "Árvíztűrő tükörfúrógép",
                             "12.5", "259.90", "3 248.75", " 5%", "18%", "27%", "Fizetendő:", "173 890.00 Ft", "-0.83 Ft",
                             " azaz EGYszázHETVENHÁROMezerNYOLCszázKILENCVEN  00/100 Ft", "Köszönjük, hogy nálunk vásárolt!",
                             "Készült 2 példányban.", "Nagy Éva", "V 4.1.0 (6) offline 64bit", "1/1. oldal"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(part))) << part;
    // The 0 % line is labelled with the program's label, not a rate.
    const QStringList page = doc.pageText(0);
    // (the long name may wrap in its column)
    int consulting = -1;
    // Finds the first page line starting with the consulting line's name. A prefix is used because
    // the long name may wrap.
    for (int i = 0; i < page.size() && consulting < 0; ++i)
        if (page.at(i).startsWith(QStringLiteral("Szakmai tanácsadás")))
            consulting = i;
    ASSERT_GE(consulting, 0);
    // The 0 % label is looked for among the six page lines from the name onward, which covers the
    // row's other columns.
    EXPECT_TRUE(page.mid(consulting, 6).contains("AM"));
    // The logo is drawn where the program sized it.
    bool logo = false;
    // Any image op within 40 × 20, with a 0.01 tolerance, counts as the logo drawn at the size
    // fillInvoiceObjects set.
    for (const ReportOp &op : doc.ops(0))
        logo = logo || (op.kind == ReportOp::Image && op.rect.width() <= 40.01 && op.rect.height() <= 20.01);
    EXPECT_TRUE(logo);
}

TEST_F(TemplateTest, LongInvoiceFlowsOntoFurtherPagesWithTheHeaderRepeated)
{
    // Twelve copies of kLines make 72 lines, and the invoice is stored as a storno of 2019-00042.
    insertInvoice("2019-00043", 12, "2019-00042");
    insertParams("Számla");
    // The table holds the one row just inserted, so this sets its seventh line of text.
    sql("UPDATE ptabla SET SOR7 = 'Ez a 2019-00042 számla stornója'");
    const ReportDocument doc = domesticInvoice();
    snapshot(doc, "szamla_hosszu");
    ASSERT_GE(doc.pageCount(), 2);
    const int n = doc.pageCount();
    int printedLines = 0;
    for (int p = 0; p < n; ++p) {
        const QStringList t = doc.pageText(p);
        // Checks that the column header row repeats on each page.
        EXPECT_TRUE(t.contains("Megnevezés")) << p;
        EXPECT_TRUE(t.contains(QStringLiteral("%1/%2. oldal").arg(p + 1).arg(n))) << p;
        if (p > 0) {
            // Every page after the first carries the title with the invoice number.
            EXPECT_TRUE(t.contains("Számla – 2019-00043")) << p;
        }
        // Kerti olló occurs once per copy, so a total of 12 shows no line was lost or printed
        // twice across page breaks.
        printedLines += int(t.filter("Kerti olló").size());
        // The payable total is printed only on the last page.
        EXPECT_EQ(t.contains("Fizetendő:"), p == n - 1) << p;
    }
    EXPECT_EQ(printedLines, 12);
    EXPECT_TRUE(doc.pageText(0).contains("Ez a 2019-00042 számla stornója"));
}

TEST_F(TemplateTest, EveryTemplateCarriesTheObjectsTheProgramSets)
{
    const struct {
        const char *file;
        QStringList objects;
        QStringList datasets;
    } cases[] = {
        {"szamla.lrf", {"azaz", "labsor", "picture1", "Picture1", "memobank", "memo70"},
         {"frDBDataSet1", "frDBDataSet2", "ptabla", "system"}},
        {"szamla_en.lrf", {"memo70", "Picture1"}, {"frDBDataSet1", "frDBDataSet2", "ptabla", "system"}},
        {"szamlak.lrf", {}, {"frDBDataSet1", "system"}},
        {"szamlak_fizetetlen.lrf", {}, {"frDBDataSet1", "system"}},
        {"raklistakod.lrf", {}, {"frDBDataSet1"}},
        {"vtszlista.lrf", {}, {"frDBDataSet1"}},
    };
    for (const auto &c : cases) {
        Report r;
        ASSERT_NO_THROW(r.loadTemplate(c.file)) << c.file;
        for (const QString &o : c.objects)
            EXPECT_NE(r.findObject(o), nullptr) << c.file << " " << o.toStdString();
        for (const QString &d : c.datasets)
            EXPECT_TRUE(r.datasetNames().contains(d)) << c.file << " " << d.toStdString();
        // Only the single-invoice templates print the current header; the lists print all rows.
        // The dot in "szamla." keeps szamlak.lrf and szamlak_fizetetlen.lrf out of that case.
        EXPECT_EQ(r.datasetRange("frDBDataSet1"),
                  QString(c.file).startsWith("szamla.") || QString(c.file).startsWith("szamla_en") ? DatasetRange::Current
                                                                                                  : DatasetRange::All)
            << c.file;
    }
    Report items;
    items.loadTemplate("raklistakod.lrf");
    // raklistakod.lrf declares the variable soka, which ItemAndCodeListsPrintTheBrowsersRows sets
    // as a filter line.
    EXPECT_TRUE(items.variableNames().contains("soka"));
}

TEST_F(TemplateTest, ForeignCurrencyInvoiceIsBilingualWithForintVat)
{
    // With an exchange rate of 316.25, the 270 EUR VAT is 270 × 316.25 = 85387.5 Ft, the "85
    // 387.50 Ft" expected below.
    conn.exec("INSERT INTO mszkifej_deviza (KOD, kod_hosszu, AVKOD, AVNEV1, AVIRSZAM, AVVAROS, AVCIM, AVADOSZAM, FIZMOD, "
              "DATUM, TELJ_DAT, FIZ_HAT, SZAMLFT, AFA_ERTEK, MINDOSSZESEN, ALAP0, ALAP27, afa0, afa27, ossz0, ossz27, "
              "BANK, NYELV, ARFOLYAM, DEVIZAKOD) VALUES ('2019-00007', '2019-00007/DEV', '00031', 'Müller GmbH', 'A-1010', "
              "'Wien', 'Kärntner Straße 5.', 'ATU12345678', 'Átutalás', '2019-03-15 00:00:00', '2019-03-15 00:00:00', "
              "'2019-04-14 00:00:00', 1400, 270, 1670, 400, 1000, 0, 270, 400, 1270, '11773016-99999999-00000000', "
              "'Angol', 316.25, 'EUR')");
    conn.exec("INSERT INTO mktet_deviza (KOD, CIKKSZAM, NEV, ITJ, KESZLET, MEGYSEG, EGYSEGAR, AFA, ertek, cafa) VALUES "
              "('2019-00007', '00017', 'Fűnyíró / lawn mower', '2822 11', 4, 'db', 250, 27, 1000, '27%'),"
              "('2019-00007', '00200', 'Tanácsadás / consulting', '7022', 4, 'óra', 100, 0, 400, 'AM')");
    insertParams("Számla/Invoice");
    auto head = table("mszkifej_deviza");
    auto lines = table("mktet_deviza");
    lines->setMaster(head.get(), "KOD", "KOD");
    auto params = table("ptabla");
    auto sys = table("system");
    head->open();
    lines->open();
    params->open();
    sys->open();

    Report r;
    r.loadTemplate("szamla_en.lrf");
    // Set by hand because fillInvoiceObjects is for szamla.lrf. The "AAM" text is then looked for
    // beside the 0 % line.
    r.object("memo70").setText("AAM");
    r.setDrawHook([](ReportObject &o) {
        if (o.name() == QLatin1String("Picture1"))
            o.loadPicture(QStringLiteral("logo.jpg"));
    });
    r.bindDataset("frDBDataSet1", head.get());
    r.bindDataset("frDBDataSet2", lines.get());
    r.bindDataset("ptabla", params.get());
    r.bindDataset("system", sys.get());
    const ReportDocument doc = r.prepare();
    snapshot(doc, "szamla_en");
    ASSERT_EQ(doc.pageCount(), 1);
    const QStringList t = doc.pageText(0);
    const QString all = t.join('\n');
    for (const char *part : {"Számla/Invoice", "Sorszám / No.: 2019-00007", "Müller GmbH", "Kärntner Straße 5.",
                             "11773016-99999999-00000000", "EUR", "316.25", "1 400.00 EUR", "270.00 EUR", "1 670.00 EUR",
                             "85 387.50 Ft", "Fizetendő", "Total due"})
        EXPECT_TRUE(all.contains(QString::fromUtf8(part))) << part;
    // Exact line match, which assumes the bilingual name does not wrap in its column.
    const int consulting = t.indexOf(QStringLiteral("Tanácsadás / consulting"));
    ASSERT_GE(consulting, 0);
    EXPECT_TRUE(t.mid(consulting, 6).contains("AAM"));
}

TEST_F(TemplateTest, OlderListsTotalTheHeadersAndTheUnpaidOneTakesTheFilter)
{
    // Two invoices and a storno of the first. Net 1000 + 20000 − 1000 = 20000, VAT 5400 and gross
    // 25400 are the totals the plain list must show.
    sql("INSERT INTO mszkifej (KOD, AVKOD, AVNEV1, FIZMOD, DATUM, TELJ_DAT, FIZ_HAT, SZAMLFT, AFA_ERTEK, MINDOSSZESEN, "
        "STELJESITVE, STORNO) VALUES "
        "('2019-00001', '00007', 'Kovács és Fia Kft.', 'Készpénz', '2019-01-10 00:00:00', '2019-01-10 00:00:00', "
        "'2019-01-10 00:00:00', 1000, 270, 1270, '2019.01.10', ''),"
        "('2019-00002', '00031', 'Őszi Levél Bt.', 'Átutalás', '2019-02-01 00:00:00', '2019-02-01 00:00:00', "
        "'2019-02-16 00:00:00', 20000, 5400, 25400, '', ''),"
        "('2019-00003', '00007', 'Kovács és Fia Kft.', 'Átutalás', '2019-03-14 00:00:00', '2019-03-14 00:00:00', "
        "'2019-03-29 00:00:00', -1000, -270, -1270, '', '2019-00001')");
    auto sys = table("system");
    sys->open();
    {
        auto head = table("mszkifej");
        Report r;
        r.loadTemplate("szamlak.lrf");
        r.bindDataset("frDBDataSet1", head.get());
        r.bindDataset("system", sys.get());
        // head was never opened; the report opens it itself and, as checked next, leaves it
        // inactive afterwards.
        const ReportDocument doc = r.prepare();   // the report opens the closed dataset
        snapshot(doc, "szamlak");
        EXPECT_FALSE(head->active());
        const QString all = joined(doc);
        for (const char *part : {"Kiállított számlák listája", "Korvadin Kereskedelmi Kft.", "2019-00002", "Őszi Levél Bt.",
                                 "Kovács és Fia Kft. (storno: 2019-00001)", "2019.01.10", "Összesen (3 db számla):",
                                 "20 000.00", "5 400.00", "25 400.00", "Nyomtatva: 2019.03.15 10:30:00", "1/1. oldal"})
            EXPECT_TRUE(all.contains(QString::fromUtf8(part))) << part;
    }
    {
        auto head = table("mszkifej");
        // Keeps rows whose STELJESITVE text is empty: 2019-00002 and 2019-00003. That gives a
        // count of 2 and a net of 20000 − 1000 = 19000.
        head->setOnFilterRecord([](DatasetBase &d) { return d.fieldByName("STELJESITVE").asString().isEmpty(); });
        head->setFiltered(true);
        Report r;
        r.loadTemplate("szamlak_fizetetlen.lrf");
        r.bindDataset("frDBDataSet1", head.get());
        r.bindDataset("system", sys.get());
        const ReportDocument doc = r.prepare();
        snapshot(doc, "szamlak_fizetetlen");
        const QStringList t = doc.pageText(0);
        EXPECT_FALSE(t.contains("2019-00001"));
        EXPECT_TRUE(t.contains("2019-00002"));
        EXPECT_TRUE(t.contains("Összesen (2 db számla):"));
        EXPECT_TRUE(t.contains("19 000.00"));
        // Due on 02.16, before the print date: overdue; due on 03.29: not yet.
        EXPECT_EQ(t.filter("lejárt").size(), 1);
    }
}

TEST_F(TemplateTest, ItemAndCodeListsPrintTheBrowsersRows)
{
    sql("INSERT INTO cikktorzs (KOD, NEV, MEGYSEG, AFA, ELADAR, ITJSZTJ) VALUES "
        "('00001', 'Ásványvíz 1,5 l', 'db', '27', 120, '1107 11'), ('00002', 'Őrölt kávé 250 g', 'cs', '18', 1450, '1083 11')");
    sql("INSERT INTO itjsztj (KOD, NEV) VALUES ('1107 11', 'Ásványvíz, üdítőital'), ('1083 11', 'Kávé, tea')");
    auto items = table("cikktorzs");
    items->open();
    // Descending order by name puts the coffee row before the mineral water row, as checked below.
    items->setOrder("nev Desc");
    Report r;
    r.loadTemplate("raklistakod.lrf");
    r.bindDataset("frDBDataSet1", items.get());
    QStringList t = r.prepare().pageText(0);
    EXPECT_LT(t.indexOf("Őrölt kávé 250 g"), t.indexOf("Ásványvíz 1,5 l"));
    EXPECT_TRUE(t.contains("1 450.00"));
    EXPECT_TRUE(t.contains("Összesen 2 tétel"));
    // The same Report is prepared a second time after setting soka, and the filter text must then
    // appear.
    r.setVariable("soka", QStringLiteral("Szűrés: kávé"));
    const ReportDocument doc = r.prepare();
    snapshot(doc, "raklistakod");
    EXPECT_TRUE(doc.pageText(0).contains("Szűrés: kávé"));

    // The code list takes its rows from itjsztj alone through frDBDataSet1 and prints its own
    // count line.
    auto codes = table("itjsztj");
    codes->open();
    Report v;
    v.loadTemplate("vtszlista.lrf");
    v.bindDataset("frDBDataSet1", codes.get());
    const ReportDocument vdoc = v.prepare();
    snapshot(vdoc, "vtszlista");
    t = vdoc.pageText(0);
    EXPECT_TRUE(t.contains("Ásványvíz, üdítőital"));
    EXPECT_TRUE(t.contains("Összesen 2 kód"));
}
