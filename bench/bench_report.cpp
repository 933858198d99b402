// The report engine on a long list: 1,000 pages of invoice headers (title,
// column header on every page, eight fields per line with masks, a wrapped
// customer name, sums and page numbers), prepared into pages and written
// to PDF. Target: a few seconds each, not minutes.

#include "benchdata.h"
#include "connection.h"
#include "dataset.h"
#include "report.h"
#include "schema.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace {
// Wall time in seconds: the report's targets are wall time.
double seconds(const std::function<void()> &f)
{
    return benchdata::wallMs(f) / 1e3;
}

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

void build(Report &r)
{
    r.page().left = r.page().right = 12;
    r.page().top = r.page().bottom = 10;
    auto &t = r.addBand(BandType::Title, 20);
    t.addText({0, 0, 186, 8}, "Kiállított számlák listája növekvő sorrendben", "RLLabel5").setFontSize(13).setBold()
        .setAlignment(Qt::AlignHCenter);
    t.addText({0, 9, 186, 5}, "2019.01.01 - 2019.12.31", "RLdatumtolig").setAlignment(Qt::AlignHCenter);
    auto &ch = r.addBand(BandType::ColumnHeader, 6);
    const char *heads[] = {"Számlaszám", "Vevő sorszáma és neve", "Fiz.módja", "Bruttó érték", "ÁFA érték", "Kelte",
                           "Telj.dátuma"};
    const double xs[] = {0, 30, 96, 116, 144, 166, 186};
    for (int i = 0; i < 7; ++i)
        ch.addText({xs[i], 0, (i < 6 ? xs[i + 1] : 206) - xs[i], 5}, heads[i]).setBold();
    ch.addLine(0, 5.5, 186, 5.5, 0.3);
    auto &d = r.addBand(BandType::MasterData, 5, "frDBDataSet1");
    d.addField({0, 0, 30, 4.5}, "frDBDataSet1.kod_hosszu");
    d.addField({30, 0, 10, 4.5}, "frDBDataSet1.AVKOD");
    d.addField({40, 0, 56, 4.5}, "frDBDataSet1.AVNEV1").setWordWrap().setStretch();
    d.addField({96, 0, 20, 4.5}, "frDBDataSet1.FIZMOD");
    d.addField({116, 0, 28, 4.5}, "frDBDataSet1.MINDOSSZESEN", "### ### ### ##0.00 Ft", Qt::AlignRight);
    d.addField({144, 0, 22, 4.5}, "frDBDataSet1.AFA_ERTEK", "### ### ### ##0.00 Ft", Qt::AlignRight);
    d.addField({166, 0, 20, 4.5}, "frDBDataSet1.DATUM");
    auto &s = r.addBand(BandType::Summary, 20);
    s.addText({60, 2, 70, 5}, "ÁFA érték összesen: ").setAlignment(Qt::AlignRight);
    s.addSum({130, 2, 56, 5}, "frDBDataSet1.AFA_ERTEK", "### ### ### ##0, Ft");
    s.addText({60, 7, 70, 5}, "Bruttó érték összesen: ").setAlignment(Qt::AlignRight);
    s.addSum({130, 7, 56, 5}, "frDBDataSet1.MINDOSSZESEN", "### ### ### ##0, Ft");
    auto &f = r.addBand(BandType::PageFooter, 6);
    f.addText({0, 0, 120, 4}, "Korvadin számla V 4.1.0 (6) offline 64bit", "RLreportlabsor").setFontSize(7);
    f.addPageNumber({120, 0, 66, 4}, Qt::AlignRight);
}
}

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    Connection conn;
    benchdata::freshDatabase(conn, dir.path());

    // About 52 lines a page, some of them on two lines: 50,000 rows.
    const int rows = 50000;
    std::printf("generating %d invoice headers: %.2f s\n", rows, seconds([&] { generate(conn, rows); }));

    Dataset ds(&conn, "mszkifej");
    Schema::declareAll(ds, "mszkifej");
    ds.setOrder("kod Asc");
    ds.open();
    Report r("Számlalista");
    build(r);
    r.bindDataset("frDBDataSet1", &ds);

    ReportDocument doc;
    const double prep = seconds([&] { doc = r.prepare(); });
    std::printf("prepared %d pages:           %6.2f s  (%.2f ms a page)   target: a few seconds\n", doc.pageCount(),
                prep, prep * 1000 / doc.pageCount());
    const QString pdf = dir.filePath("lista.pdf");
    const double out = seconds([&] { doc.exportPdf(pdf, "Számlalista"); });
    std::printf("written to PDF (%5.1f MB):      %6.2f s  (%.2f ms a page)   target: a few seconds\n",
                QFileInfo(pdf).size() / 1e6, out, out * 1000 / doc.pageCount());
    const double img = seconds([&] { doc.pageImage(doc.pageCount() / 2, 96); });
    std::printf("one page drawn for the preview:  %6.3f s\n", img);
    // "A few seconds" each for preparing and for writing (wall time).
    benchdata::Report celok("bench_report");
    celok.alone(QStringLiteral("prepare the list (about 1,000 pages)"), prep * 1000, 5000);
    celok.alone(QStringLiteral("write it to PDF"), out * 1000, 5000);
    celok.alone(QStringLiteral("draw one page for the preview"), img * 1000, 20);
    conn.disconnect();
    return celok.finish();
}
