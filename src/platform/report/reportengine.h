#pragma once
// The preparation of a report: walks its data, lays its bands out on pages
// and gives the prepared document. Used by Report::prepare.

#include "report.h"
#include "reportexpr.h"

#include <QFontMetricsF>
#include <unordered_map>

class ReportEngine : public ReportExprContext {
public:
    explicit ReportEngine(Report &report);
    ~ReportEngine() override;
    ReportDocument run();

    // ReportExprContext
    ReportValue fieldValue(const ReportExpr &ref) override;
    ReportValue nameValue(const ReportExpr &name) override;
    ReportValue aggregateValue(const ReportExpr &call) override;

    // Text measuring shared with the tests of layout: lines of a text
    // wrapped to a width (mm) in a font.
    static QStringList wrapText(const QString &text, const ReportFont &font, double widthMm);
    static double lineHeight(const ReportFont &font);   // mm

private:
    using Bands = std::vector<ReportBand *>;
    enum class Scope { Report, Page, DetailRun, Group };
    struct Aggregate {
        const ReportExpr *arg = nullptr;   // null: counts rows
        const ReportBand *feed = nullptr;
        Scope scope = Scope::Report;
        const ReportBand *group = nullptr;
        double value = 0;
    };
    struct Group {
        ReportBand *header = nullptr;
        ReportBand *footer = nullptr;
        std::shared_ptr<const ReportFormula> condition;
        QString value;
        bool open = false;
    };
    struct Laid {
        std::vector<ReportOp> ops;   // relative to the band's corner
        double height = 0;
    };
    struct Walked {
        DatasetBase *ds = nullptr;
        int recNo = 0;
        int level = 1;
    };

    [[noreturn]] void fail(const QString &what) const;

    // ---- before the run: the bands sorted, every formula checked
    using BandsByLevel = Bands[3];   // by level (1 master, 2 detail)
    void collect();
    // The page must leave room inside its margins.
    void checkMargins() const;
    // Each band into its list; at most one master and one detail data band.
    void sortBands(BandsByLevel &groupHeaders, BandsByLevel &groupFooters);
    // Group headers paired with their footers, their conditions compiled.
    void buildGroups(const BandsByLevel &groupHeaders, const BandsByLevel &groupFooters);
    // A dataset the report reads must be bound; it is opened for the run.
    void noteDataset(const QString &ds);
    void noteDataBandDatasets();
    // The datasets and names a formula reads, and the sums it keeps.
    void checkFormula(const ReportFormula &f, const ReportBand &band);
    void checkObjectFormulas();
    void checkGroupConditions();
    void registerAggregates(const ReportFormula &f, const ReportBand &band);
    const ReportBand *dataBandOf(const QString &dataset) const;
    DatasetBase *boundDataset(const QString &name) const;
    void openDatasets();
    void restoreDatasets() noexcept;

    void runLevel(int level);
    void openGroups(std::vector<Group> &groups, int level);
    void closeGroups(std::vector<Group> &groups, size_t from);
    QString groupValue(const Group &g);
    void accumulate(const ReportBand *feed, bool pageScope);
    void reset(Scope scope, const ReportBand *group = nullptr);

    void startPage();
    void finishPage();
    void printBand(ReportBand *band);
    void printBands(const Bands &bands);
    void placeFixed(const Bands &bands);
    bool pageHas(const Bands &bands) const;
    double heightOf(const Bands &bands) const;
    void checkFields(const ReportFormula &f);
    void place(const Laid &laid, double y);
    // ---- one band's objects drawn relative to its corner
    struct LaidObject {
        QRectF rect;
        double grown = 0;   // a stretching text's height beyond its box
        std::vector<ReportOp> ops;
    };
    Laid layout(ReportBand &band);
    // Each visible object's drawing, after the report's draw hook saw it.
    std::vector<LaidObject> layObjects(ReportBand &band);
    void layoutPicture(ReportObject &o, const QRectF &rect, std::vector<ReportOp> &ops);
    // Moves the objects under grown ones down; gives the band's new height.
    static double pushDownUnderGrown(std::vector<LaidObject> &items, double bandHeight);
    void layoutText(ReportObject &o, const QRectF &r, Laid &out, double *grownHeight);
    bool usesPage(const ReportBand &band) const;

    Report &m_report;
    ReportDocument m_doc;
    const ReportPageSetup m_page;
    QSizeF m_paper;

    Bands m_title, m_pageHeader, m_columnHeader, m_masterHeader, m_masterFooter;
    Bands m_detailHeader, m_detailFooter, m_summary, m_pageFooter;
    ReportBand *m_masterData = nullptr, *m_detailData = nullptr;
    std::vector<Group> m_groups[3];   // by level (1 master, 2 detail)
    std::unordered_map<const ReportBand *, const ReportBand *> m_groupOfFooter;
    QStringList m_datasetNames;       // every report dataset the bands read

    std::vector<std::shared_ptr<const ReportFormula>> m_formulas;   // kept alive for the run
    std::unordered_map<const ReportExpr *, Aggregate> m_aggregates;
    std::unordered_map<const ReportExpr *, Field> m_fields;
    std::unordered_map<const ReportBand *, bool> m_usesPage;
    std::vector<DatasetBase *> m_opened;
    std::vector<Walked> m_walked;

    int m_pageNo = 0;
    bool m_pageOpen = false;
    double m_y = 0;
    double m_bodyTop = 0;
    double m_footerTop = 0;
    bool m_inRun[3] = {false, false, false};
    int m_line[3] = {0, 0, 0};
    int m_level = 1;
    QDate m_today;
    QTime m_time;
    int m_depth = 0;
    const ReportBand *m_currentBand = nullptr;
};
