// The report engine on a long list: about 1,070 pages of invoice headers
// (title, column header on every page, eight fields per line with masks, a
// wrapped customer name, sums and page numbers), prepared into pages and
// written to PDF. Timed beside Qt's own PDF writer drawing the same rows,
// read from SQLite, with the same fonts at the same places, one drawText
// per cell. Target: printing within 1.5 times that.

#include "benchdata.h"
#include "benchtimer.h"
#include "connection.h"
#include "dataset.h"
#include "formats.h"
#include "report.h"
#include "schema.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {
// Footer text that both the report and the plain drawing print on every page.
const char *const kBanner = "Korvadin számla V 4.1.0 (6) offline 64bit";
// Masks: kMoney with two decimals for each row's values, kSum for the summary totals; the plain
// side formats with the same masks through Formats::formatFloat.
const QString kMoney = QStringLiteral("### ### ### ##0.00 Ft");
const QString kSum = QStringLiteral("### ### ### ##0, Ft");

// Inserts the invoice headers in one transaction with one prepared statement. Every tenth row gets
// a long customer name that needs two lines in the 56 mm name column. Amounts cycle with i % 7,
// and gross is always net plus VAT: for i = 1, 2000 + 540 = 2540.
void generate(Connection &c, int rows)
{
    c.transaction([&] {
        Statement h(c, "INSERT INTO mszkifej (KOD, AVKOD, AVNEV1, FIZMOD, DATUM, TELJ_DAT, SZAMLFT, AFA_ERTEK, "
                       "MINDOSSZESEN, kod_hosszu) VALUES (?,?,?,?,?,?,?,?,?,?)");
        for (int i = 1; i <= rows; ++i) {
            const QString kod = QStringLiteral("2019-%1").arg(i, 5, 10, QLatin1Char('0'));
            h.reset();
            h.bindAll({kod, QStringLiteral("%1").arg(i % 5000, 5, 10, QLatin1Char('0')),
                       i % 10 == 0 ? QStringLiteral("Árvíztűrő Tükörfúrógép Gyártó és Forgalmazó Korlátolt Felelősségű Társaság %1").arg(i)
                                   : QStringLiteral("Vevő Kft. %1").arg(i),
                       i % 3 ? QStringLiteral("Átutalás") : QStringLiteral("Készpénz"), "2019-03-15 00:00:00",
                       "2019-03-14 00:00:00", 1000.0 * (i % 7 + 1), 270.0 * (i % 7 + 1), 1270.0 * (i % 7 + 1),
                       kod + "/BSZ"});
            h.run();
        }
    });
}

// Seven column headings and their left edges in millimetres, shared by the report's layout and the
// plain drawing so that both put text at the same places.
const char *const kHeads[] = {"Számlaszám", "Vevő sorszáma és neve", "Fiz.módja", "Bruttó érték", "ÁFA érték", "Kelte",
                              "Telj.dátuma"};
// A column's width is the next edge minus its own; the last column ends at 206, so the date column
// is 206 - 186 = 20 mm wide.
const double kXs[] = {0, 30, 96, 116, 144, 166, 186};

// Lays out the list: 12 mm side and 10 mm top and bottom margins, a title band, a column header
// band, a data band bound to "frDBDataSet1", a summary band with two sums and a page footer with
// banner and page number. The field names carry the dataset name that main binds.
void build(Report &r)
{
    r.page().left = r.page().right = 12;
    r.page().top = r.page().bottom = 10;
    auto &t = r.addBand(BandType::Title, 20);
    t.addText({0, 0, 186, 8}, "Kiállított számlák listája növekvő sorrendben", "RLLabel5").setFontSize(13).setBold()
        .setAlignment(Qt::AlignHCenter);
    t.addText({0, 9, 186, 5}, "2019.01.01 - 2019.12.31", "RLdatumtolig").setAlignment(Qt::AlignHCenter);
    auto &ch = r.addBand(BandType::ColumnHeader, 6);
    for (int i = 0; i < 7; ++i)
        ch.addText({kXs[i], 0, (i < 6 ? kXs[i + 1] : 206) - kXs[i], 5}, kHeads[i]).setBold();
    ch.addLine(0, 5.5, 186, 5.5, 0.3);
    auto &d = r.addBand(BandType::MasterData, 5, "frDBDataSet1");
    d.addField({0, 0, 30, 4.5}, "frDBDataSet1.kod_hosszu");
    d.addField({30, 0, 10, 4.5}, "frDBDataSet1.AVKOD");
    // The name field wraps and stretches, so a long name makes its row taller; the plain side
    // copies this with its two-line row height.
    d.addField({40, 0, 56, 4.5}, "frDBDataSet1.AVNEV1").setWordWrap().setStretch();
    d.addField({96, 0, 20, 4.5}, "frDBDataSet1.FIZMOD");
    d.addField({116, 0, 28, 4.5}, "frDBDataSet1.MINDOSSZESEN", kMoney, Qt::AlignRight);
    d.addField({144, 0, 22, 4.5}, "frDBDataSet1.AFA_ERTEK", kMoney, Qt::AlignRight);
    d.addField({166, 0, 20, 4.5}, "frDBDataSet1.DATUM");
    auto &s = r.addBand(BandType::Summary, 20);
    s.addText({60, 2, 70, 5}, "ÁFA érték összesen: ").setAlignment(Qt::AlignRight);
    // Sums the field over every row of the dataset, printed with the whole-forint mask.
    s.addSum({130, 2, 56, 5}, "frDBDataSet1.AFA_ERTEK", kSum);
    s.addText({60, 7, 70, 5}, "Bruttó érték összesen: ").setAlignment(Qt::AlignRight);
    s.addSum({130, 7, 56, 5}, "frDBDataSet1.MINDOSSZESEN", kSum);
    auto &f = r.addBand(BandType::PageFooter, 6);
    f.addText({0, 0, 120, 4}, kBanner, "RLreportlabsor").setFontSize(7);
    f.addPageNumber({120, 0, 66, 4}, Qt::AlignRight);
}

// The same list as a plain Qt program draws it: the rows of one query, each
// cell one drawText into its box, a long name on as many lines as it needs,
// a new page when the next row does not fit. Returns the pages drawn.
int plainPdf(Connection &c, const QString &path)
{
    QPdfWriter w(path);
    w.setCreator(QStringLiteral("bench"));
    w.setTitle(QStringLiteral("Számlalista"));
    // At 1200 dpi, k = 1200 / 25.4, about 47.24 device units per millimetre, which box() uses to
    // turn millimetres into device units.
    w.setResolution(1200);
    w.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    QPainter p(&w);
    const double k = 1200 / 25.4;
    const auto box = [&](double x, double y, double wd, double h) {
        // Only x is shifted by the 12 mm left margin; y is already counted from the page's top
        // edge, starting at the 10 mm top margin.
        return QRectF((12 + x) * k, y * k, wd * k, h * k);
    };
    QFont body = ReportFonts::font({});
    QFont bold = ReportFonts::font({QStringLiteral("Liberation Sans"), 9, true});
    QFont title = ReportFonts::font({QStringLiteral("Liberation Sans"), 13, true});
    QFont small = ReportFonts::font({QStringLiteral("Liberation Sans"), 7});
    // Metrics on the writer's device, so widths come out in device units and are divided by k to
    // get millimetres.
    const QFontMetricsF fm(body, &w);
    const double lineMm = fm.lineSpacing() / k;
    const int left = Qt::AlignLeft | Qt::AlignVCenter, right = Qt::AlignRight | Qt::AlignVCenter;
    int page = 1;
    double y = 10;
    // Rows must end above 297 - 10 - 6 = 281 mm: the A4 height less the bottom margin and the 6 mm
    // footer band.
    const double footerTop = 297 - 10 - 6;
    // Draws the headings at the current y, a 0.3 mm rule at y + 5.5, moves y down by the band's 6
    // mm and restores the body font for the rows.
    const auto header = [&] {
        p.setFont(bold);
        for (int i = 0; i < 7; ++i)
            p.drawText(box(kXs[i], y, (i < 6 ? kXs[i + 1] : 206) - kXs[i], 5), left, QString::fromUtf8(kHeads[i]));
        p.setPen(QPen(Qt::black, 0.3 * k));
        p.drawLine(QPointF(12 * k, (y + 5.5) * k), QPointF(198 * k, (y + 5.5) * k));
        y += 6;
        p.setFont(body);
    };
    const auto footer = [&] {
        p.setFont(small);
        p.drawText(box(0, footerTop, 120, 4), left, QString::fromUtf8(kBanner));
        p.setFont(body);
        p.drawText(box(120, footerTop, 66, 4), right, QStringLiteral("%1/%2").arg(page).arg(1070));
    };
    p.setFont(title);
    p.drawText(box(0, y, 186, 8), Qt::AlignHCenter | Qt::AlignVCenter,
               QStringLiteral("Kiállított számlák listája növekvő sorrendben"));
    p.setFont(body);
    p.drawText(box(0, y + 9, 186, 5), Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("2019.01.01 - 2019.12.31"));
    // The title band is 20 mm tall, so the first column header starts at 30 mm.
    y += 20;
    header();
    double vat = 0, gross = 0;
    Statement st(c, "SELECT kod_hosszu, AVKOD, AVNEV1, FIZMOD, MINDOSSZESEN, AFA_ERTEK, DATUM FROM mszkifej ORDER BY KOD");
    while (st.step()) {
        const QString name = st.text(2);
        const double nameW = fm.horizontalAdvance(name) / k;
        // A name wider than 55 mm gets a second line, with height 4.5 mm plus one line spacing;
        // any other row is 5 mm. Only two lines are allowed for, which is enough for the generated
        // names.
        const double h = nameW > 55 ? 4.5 + lineMm : 5;
        // A row that does not fit closes the page with its footer. It then starts a new page at
        // the top margin and repeats the header before the row is drawn.
        if (y + h > footerTop) {
            footer();
            w.newPage();
            ++page;
            y = 10;
            header();
        }
        // Each cell is inset 0.5 mm from its column edge and drawn 1 mm narrower than the column.
        p.drawText(box(0.5, y, 29, 4.5), left, st.text(0));
        p.drawText(box(30.5, y, 9, 4.5), left, st.text(1));
        p.drawText(box(40.5, y, 55, h - 0.5), left | Qt::TextWordWrap, name);
        p.drawText(box(96.5, y, 19, 4.5), left, st.text(3));
        const double g = st.real(4), v = st.real(5);
        gross += g;
        vat += v;
        p.drawText(box(116.5, y, 27, 4.5), right, Formats::formatFloat(kMoney, g));
        p.drawText(box(144.5, y, 21, 4.5), right, Formats::formatFloat(kMoney, v));
        // "2019-03-15 00:00:00" becomes "2019.03.15": the first ten characters, with the dashes
        // turned into dots.
        p.drawText(box(166.5, y, 19, 4.5), left, st.text(6).left(10).replace(QLatin1Char('-'), QLatin1Char('.')));
        y += h;
    }
    p.drawLine(QPointF(12 * k, y * k), QPointF(198 * k, y * k));
    p.drawText(box(60, y + 2, 70, 5), right, QStringLiteral("ÁFA érték összesen: "));
    p.drawText(box(130, y + 2, 56, 5), right, Formats::formatFloat(kSum, vat));
    p.drawText(box(60, y + 7, 70, 5), right, QStringLiteral("Bruttó érték összesen: "));
    p.drawText(box(130, y + 7, 56, 5), right, Formats::formatFloat(kSum, gross));
    footer();
    p.end();
    // Returns the page count, which main prints beside the report's own.
    return page;
}

// Pages as full as a loaded file may make them, each of one costly kind:
// as many operations as the page's bounds let in.
std::vector<std::pair<std::string, ReportPageData>> pagesAtTheBounds()
{
    // Binary search for the largest prefix of kMaxOps operations whose load is still within the
    // bounds. This relies on the load growing as operations are added, so that each longer prefix
    // costs at least as much.
    auto fillUp = [](ReportPageData page, const std::function<ReportOp(int)> &op) {
        std::vector<ReportOp> all;
        for (int i = 0; i < ReportLimits::kMaxOps; ++i)
            all.push_back(op(i));
        size_t lo = 0, hi = all.size();
        while (lo < hi) {
            // Rounding up keeps the search moving. With lo = 4 and hi = 5, mid is 5: success sets
            // lo = 5 and failure sets hi = 4, and either ends the loop. Rounding down would test 4
            // again and again.
            const size_t mid = (lo + hi + 1) / 2;
            page.ops.assign(all.begin(), all.begin() + long(mid));
            if (ReportLimits::load(page).within())
                lo = mid;
            else
                hi = mid - 1;
        }
        page.ops.assign(all.begin(), all.begin() + long(lo));
        return page;
    };
    // Linear congruential generator with a fixed seed, so every run draws the same letters; the
    // high bits, taken modulo 26, pick a letter from a to z.
    quint32 seed = 1;
    auto letters = [&](int n) {
        QString s;
        for (int i = 0; i < n; ++i) {
            seed = seed * 1103515245u + 12345u;
            s += QChar(char16_t(u'a' + (seed >> 16) % 26));
        }
        return s;
    };
    ReportPageData a4, large;
    large.size = QSizeF(ReportLimits::kMaxPageMm, ReportLimits::kMaxPageMm);
    // One half-transparent 4000 by 3000 picture shared by every image operation, each drawn into
    // an 8 mm box, so every copy is scaled down.
    QImage picture(4000, 3000, QImage::Format_ARGB32);
    picture.fill(QColor(10, 20, 30, 120));
    std::vector<std::pair<std::string, ReportPageData>> out;
    out.emplace_back("A4 of lines", fillUp(a4, [](int i) {
                         ReportOp op;
                         op.kind = ReportOp::Line;
                         op.penWidth = 0.2;
                         // The lines repeat after 1,000 operations, 0.297 mm apart, so they step
                         // down the whole 297 mm page height.
                         op.rect = QRectF(QPointF(0, (i % 1000) * 0.297), QPointF(210, (i % 1000) * 0.297 + 5));
                         return op;
                     }));
    out.emplace_back("A4 of half-transparent fills", fillUp(a4, [](int i) {
                         ReportOp op;
                         op.kind = ReportOp::Rect;
                         op.rect = QRectF(0, 0, 210, 297);
                         // Every fill covers the whole page at alpha 128, so each one blends with
                         // all the fills beneath it.
                         op.fill = QColor(i % 255, 100, 100, 128);
                         return op;
                     }));
    out.emplace_back("A4 of 20 pt letters", fillUp(a4, [&](int i) {
                         ReportOp op;
                         op.kind = ReportOp::Text;
                         op.font.size = 20;
                         // Four 50 mm columns by forty 7 mm rows, so the text boxes repeat after
                         // 160 operations.
                         op.rect = QRectF((i % 4) * 50, (i / 4) % 40 * 7, 50, 7);
                         op.text = letters(10);
                         return op;
                     }));
    out.emplace_back("largest page of 100 pt letters", fillUp(large, [&](int i) {
                         ReportOp op;
                         op.kind = ReportOp::Text;
                         op.font.size = 100;
                         op.rect = QRectF((i % 10) * 120, (i / 10) % 30 * 40, 120, 40);
                         op.text = letters(10);
                         return op;
                     }));
    out.emplace_back("A4 of small pictures", fillUp(a4, [&](int i) {
                         ReportOp op;
                         op.kind = ReportOp::Image;
                         op.image = picture;
                         // The pictures step along a diagonal and repeat after 200 operations.
                         op.rect = QRectF(i % 200, (i % 200) * 1.4, 8, 8);
                         return op;
                     }));
    return out;
}

// BENCH_ROUNDS overrides the number of rounds; a value that is not a number gives 0 through atoi.
int rounds()
{
    const char *e = std::getenv("BENCH_ROUNDS");
    return e ? std::atoi(e) : benchtimer::kMinRounds;
}
}

int main(int argc, char **argv)
{
    // Uses the offscreen platform unless the caller has chosen one, so the bench runs without a
    // display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    Connection conn;
    benchdata::freshDatabase(conn, dir.path());

    // About 48 lines a page, one in ten of them on two lines: 50,000 rows.
    const int rows = 50000;
    generate(conn, rows);

    Dataset ds(&conn, "mszkifej");
    Schema::declareAll(ds, "mszkifej");
    // Ascending code order, the same order as the plain side's ORDER BY KOD.
    ds.setOrder("kod Asc");
    ds.open();
    Report r("Számlalista");
    build(r);
    r.bindDataset("frDBDataSet1", &ds);

    const QString pdf = dir.filePath("lista.pdf");
    const QString plain = dir.filePath("qt.pdf");
    if (qEnvironmentVariableIsSet("BENCH_ONCE")) {
        // One run of each side, for profiling.
        ReportDocument doc;
        const double a = benchtimer::threadMs([&] { doc = r.prepare(); });
        const double b = benchtimer::threadMs([&] { doc.exportPdf(pdf, "Számlalista"); });
        const double c = benchtimer::threadMs([&] { plainPdf(conn, plain); });
        std::printf("%d pages: prepare %.0f ms, write %.0f ms; Qt alone %.0f ms\n", doc.pageCount(), a, b, c);
        return 0;
    }
    int pages = 0, plainPages = 0;
    std::vector<double> prep, write;
    benchtimer::Options o;
    o.rounds = rounds();
    o.warmup = 1;
    // Each program round also times preparing and writing separately, keeping them for the medians
    // printed below, while the pair compares the whole print with the plain side.
    const benchtimer::Pair print = benchtimer::alternate(
        [&] {
            ReportDocument doc;
            prep.push_back(benchtimer::threadMs([&] { doc = r.prepare(); }));
            write.push_back(benchtimer::threadMs([&] { doc.exportPdf(pdf, "Számlalista"); }));
            pages = doc.pageCount();
        },
        [&] { plainPages = plainPdf(conn, plain); }, o);
    std::printf("%d pages (%.1f MB; Qt alone: %d pages, %.1f MB); preparing %.0f ms, writing %.0f ms (medians)\n", pages,
                QFileInfo(pdf).size() / 1e6, plainPages, QFileInfo(plain).size() / 1e6, benchtimer::median(prep),
                benchtimer::median(write));

    ReportDocument doc = r.prepare();
    // The preview figure: the middle page drawn at 96 dpi.
    const double img = benchtimer::medianMs([&] { doc.pageImage(doc.pageCount() / 2, 96); });

    benchtimer::Targets t("bench_report");
    t.row("print the list to PDF (prepare and write)", print, 1.5, 0);
    t.atMost("draw one page for the preview", img, 20);
    // What a hostile file of prepared pages may ask of the preview: a page
    // at its bounds drawn at the largest picture (the painter spreads
    // fills over threads: processor time of all of them).
    for (const auto &[name, page] : pagesAtTheBounds()) {
        ReportDocument worst;
        worst.appendPage(page);
        // The huge resolution asks for the largest picture the preview will draw. The process
        // clock counts the painter's worker threads too, and each page kind must stay under 4,000
        // ms.
        const double ms = benchtimer::medianMs([&] { worst.pageImage(0, 1e9); }, rounds(), benchtimer::Clock::Process);
        t.atMost("draw at the bounds, largest picture: " + name, ms, 4000);
    }
    conn.disconnect();
    return t.finish();
}
