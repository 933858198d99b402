/*
 * Turns a Report's bands and objects into a ReportDocument. run() first checks the report
 * (margins, band kinds, group conditions, formulas and the datasets they name). It then opens the
 * datasets it needs and walks the master data band's rows, and for each master row the detail
 * band's rows, printing headers, group headers and footers, data bands and summaries. Each band is
 * laid out into draw operations relative to itself and placed at the running height m_y on the
 * last page; a new page starts whenever a band would cross the page footer. SUM and COUNT calls
 * are registered per call expression while checking, added to as rows pass and zeroed when their
 * scope restarts. When the run ends, datasets are restored and the page-count mark is replaced in
 * every text.
 */
#include "reportengine.h"

#include "datasetbase.h"
#include "errors.h"
#include "formats.h"
#include "seam.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <deque>
#include <set>

namespace {
// Texts are measured once, at a high resolution, so that every device
// draws the lines the preparation broke.
constexpr double kMeasureDpi = 1200;
// Tolerance in millimetres for position comparisons: a band may overrun the footer top by this
// much, and tops closer than this count as equal.
constexpr double kEps = 0.001;

// A 1x1 image whose dots per metre say 1200 dpi (1200 / 0.0254 rounds to 47244). Font metrics
// taken against it give widths in pixels at that resolution, which pxToMm turns back into
// millimetres. It is built once, on first call.
QPaintDevice *measureDevice()
{
    static QImage image = [] {
        QImage i(1, 1, QImage::Format_ARGB32);
        const int dpm = qRound(kMeasureDpi / 0.0254);
        i.setDotsPerMeterX(dpm);
        i.setDotsPerMeterY(dpm);
        return i;
    }();
    return &image;
}

// The metrics of one report font against the measuring device, plus a table of single-character
// advances that wrapText's quick estimate reads.
struct FontMeasure {
    ReportFont font;
    QFontMetricsF metrics;
    // Advances of the characters up to Latin Extended-A, read when first asked.
    mutable std::vector<double> advances;
    // The caller keeps c below kAdvanced. A slot of -1 is unread; the first request sizes the
    // table to 0x180 slots, and each slot is measured when it is first asked for.
    double advance(char16_t c) const
    {
        if (advances.empty())
            advances.assign(kAdvanced, -1.0);
        double &a = advances[c];
        if (a < 0)
            a = metrics.horizontalAdvance(QChar(c));
        return a;
    }
    static constexpr char16_t kAdvanced = 0x180;
};

// Entries are only ever appended, and a deque keeps earlier entries in place when it grows, so the
// returned references and `last` stay valid for the rest of the program. `last` answers the usual
// case, the same font asked for again, without the linear search.
const FontMeasure &measure(const ReportFont &f)
{
    // A report uses a handful of fonts, asked for at every text object.
    static std::deque<FontMeasure> cache;
    static const FontMeasure *last = nullptr;
    if (last && last->font == f)
        return *last;
    for (const FontMeasure &e : cache)
        if (e.font == f) {
            last = &e;
            return e;
        }
    // The advance table starts empty and is filled only if wrapText's estimate uses this font.
    cache.push_back({f, QFontMetricsF(ReportFonts::font(f), measureDevice()), {}});
    last = &cache.back();
    return *last;
}

const QFontMetricsF &metrics(const ReportFont &f) { return measure(f).metrics; }

// 1200 measuring pixels are one inch, 25.4 mm, so 47.24 px is about 1 mm.
double pxToMm(double px) { return px * 25.4 / kMeasureDpi; }
double mmToPx(double mm) { return mm * kMeasureDpi / 25.4; }

// The font in the size, in tenths of a point, at which the line fits the
// width (never below 4 points); the font itself when it fits already.
ReportFont shrunkToFit(const ReportFont &font, const QString &line, double widthMm)
{
    // Example: a 9 pt line measuring 72 mm in a 60 mm box gives 9 * 60 / 72 = 7.5 pt. The loop
    // below then steps down by tenths while the measured line is still wider, since the width does
    // not scale exactly with the size, and it stops at 4 pt. An empty line (width 0) keeps its
    // font.
    auto width = [&](const ReportFont &f) { return pxToMm(metrics(f).horizontalAdvance(line)); };
    const double w = width(font);
    if (w <= widthMm || w <= 0)
        return font;
    ReportFont f = font;
    f.size = std::max(4.0, std::floor(font.size * widthMm / w * 10) / 10);
    while (f.size > 4.0 && width(f) > widthMm)
        f.size = std::max(4.0, f.size - 0.1);
    return f;
}

// Compared case-insensitively; these are the names nameValue answers itself, before variables and
// objects.
bool isSystemName(const QString &n)
{
    static const QStringList names = {QStringLiteral("PAGE"), QStringLiteral("PAGES"), QStringLiteral("DATE"),
                                      QStringLiteral("TIME"), QStringLiteral("LINE")};
    return names.contains(n.toUpper());
}

// QRectF(a, b) is not normalised, so the line keeps its direction: the rect may have a negative
// width or height.
ReportOp lineOp(const QPointF &a, const QPointF &b, double width, const QColor &color)
{
    ReportOp op;
    op.kind = ReportOp::Line;
    op.rect = QRectF(a, b);
    op.penWidth = width;
    op.color = color;
    return op;
}

// A full frame becomes one Rect operation; any other set of ReportFrame sides becomes one Line per
// side. No sides, or a width of zero or less, adds nothing.
void frameOps(const QRectF &r, int sides, double width, const QColor &color, std::vector<ReportOp> &out)
{
    if (sides == ReportFrame::None || width <= 0)
        return;
    if (sides == ReportFrame::All) {
        ReportOp op;
        op.kind = ReportOp::Rect;
        op.rect = r;
        op.penWidth = width;
        op.color = color;
        out.push_back(op);
        return;
    }
    if (sides & ReportFrame::Top)
        out.push_back(lineOp(r.topLeft(), r.topRight(), width, color));
    if (sides & ReportFrame::Bottom)
        out.push_back(lineOp(r.bottomLeft(), r.bottomRight(), width, color));
    if (sides & ReportFrame::Left)
        out.push_back(lineOp(r.topLeft(), r.bottomLeft(), width, color));
    if (sides & ReportFrame::Right)
        out.push_back(lineOp(r.topRight(), r.bottomRight(), width, color));
}

// Moving the rect moves both ends of a line too, since a line is stored as its rect's corners.
void translate(ReportOp &op, double dx, double dy)
{
    op.rect.translate(dx, dy);
}
}

// ------------------------------------------------------------ measuring

QStringList ReportEngine::wrapText(const QString &text, const ReportFont &font, double widthMm)
{
    // Carriage returns are dropped and the text is split into paragraphs at newlines. A paragraph
    // that fits is kept whole; otherwise its space-separated words are packed greedily, and a word
    // wider than the line is broken into pieces. Every paragraph yields at least one line, an
    // empty paragraph an empty one.
    const FontMeasure &m = measure(font);
    const QFontMetricsF &fm = m.metrics;
    // A line may overrun the width by half a measuring pixel, about 0.01 mm, so a text measured
    // exactly at the width still fits.
    const double width = mmToPx(widthMm) + 0.5;
    // A text whose letters' own widths add up to well under the line fits
    // without shaping it: kerning never wins back a tenth of a line.
    auto surelyFits = [&](QStringView s) {
        // A control character, or one at or above 0x180 (which has no cached advance), makes the
        // estimate give up, leaving fits to measure the whole string. Example: at a width of 1000
        // px, letters adding up to 850 px pass; 950 px are measured.
        double sum = 0;
        for (const QChar c : s) {
            const char16_t u = c.unicode();
            if (u < 0x20 || u >= FontMeasure::kAdvanced)
                return false;
            sum += m.advance(u);
        }
        return sum <= width * 0.9;
    };
    auto fits = [&](QStringView s) { return surelyFits(s) || fm.horizontalAdvance(s.toString()) <= width; };
    // The longest start of s that fits the line, at least one character and
    // never half of a surrogate pair. Measured from an estimate made of the
    // characters' own widths and then corrected, so a long text without
    // blanks costs time in proportion to its length.
    auto piece = [&](QStringView s) -> qsizetype {
        // The estimate adds single-character advances (a surrogate pair counts as one step) until
        // they pass the width. The first correction loop then shrinks the start while it does not
        // fit when measured whole, and the second grows it while one more character still fits.
        double sum = 0;
        qsizetype n = 0;
        while (n < s.size()) {
            const qsizetype step = (s.at(n).isHighSurrogate() && n + 1 < s.size()) ? 2 : 1;
            sum += fm.horizontalAdvance(s.mid(n, step).toString());
            if (sum > width)
                break;
            n += step;
        }
        // When the start ends in a low surrogate, the whole pair is dropped, so no half pair is
        // left at the end.
        while (n > 1 && !fits(s.left(n)))
            n -= (s.at(n - 1).isLowSurrogate() && n > 2) ? 2 : 1;
        while (n < s.size() && fits(s.left(n + 1)))
            ++n;
        // The growing loop moves one unit at a time and can stop with a pair split at the cut;
        // stepping back keeps the pair together. At least one unit is returned, so the caller's
        // loop always moves on.
        if (n < s.size() && n > 1 && s.at(n).isLowSurrogate())
            --n;
        return std::max<qsizetype>(n, 1);
    };
    QStringList out;
    const QStringList paragraphs = QString(text).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
    for (const QString &para : paragraphs) {
        if (fits(para)) {
            out << para;
            continue;
        }
        QString line;
        const QStringList words = para.split(QLatin1Char(' '));
        for (const QString &word : words) {
            // Joining words never builds a line beyond 4096 UTF-16 units. A longer candidate
            // flushes the line instead, and a single word over 4096 goes straight to being broken
            // into pieces.
            if (line.isEmpty() || line.size() + 1 + word.size() <= 4096) {
                const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
                if (candidate.size() <= 4096 && fits(candidate)) {
                    line = candidate;
                    continue;
                }
            }
            if (!line.isEmpty())
                out << line;
            // A word longer than the line is broken where it must be.
            QStringView rest(word);
            // Example: a 250 mm word in a 100 mm line gives two 100 mm lines; the last 50 mm stays
            // as the current line, and the following words may join it. A single character is
            // never broken, even when it is wider than the line.
            while (rest.size() > 1) {
                const qsizetype n = piece(rest);
                if (n >= rest.size())
                    break;
                out << rest.left(n).toString();
                rest = rest.mid(n);
            }
            line = rest.toString();
        }
        // The paragraph's last line is always emitted.
        out << line;
    }
    return out;
}

// The font's line spacing at the measuring resolution, in millimetres.
double ReportEngine::lineHeight(const ReportFont &font)
{
    return pxToMm(metrics(font).lineSpacing());
}

// ------------------------------------------------------------ set-up

ReportEngine::ReportEngine(Report &report) : m_report(report), m_page(report.page()), m_paper(report.page().paperSize()) {}

ReportEngine::~ReportEngine() = default;

// Every check reports through this; it throws PlatformError, so the code after a failed check does
// not run.
void ReportEngine::fail(const QString &what) const
{
    throw PlatformError(what);
}

// Null when the report has no dataset of that name; noteDataset and fieldValue turn that into a
// failure.
DatasetBase *ReportEngine::boundDataset(const QString &name) const
{
    return m_report.dataset(name);
}

// Dataset names match case-insensitively. When both data bands read the same dataset, the detail
// band is returned.
const ReportBand *ReportEngine::dataBandOf(const QString &dataset) const
{
    if (m_detailData && m_detailData->dataset().compare(dataset, Qt::CaseInsensitive) == 0)
        return m_detailData;
    if (m_masterData && m_masterData->dataset().compare(dataset, Qt::CaseInsensitive) == 0)
        return m_masterData;
    return nullptr;
}

// The order is needed: sortBands fills the band lists and the data-band slots, and buildGroups
// fills m_groupOfFooter, before the formula checks, whose registerAggregates reads all three.
// usesPage is cached per band so that printBand knows whether a band must be laid out again after
// a page break.
void ReportEngine::collect()
{
    checkMargins();
    BandsByLevel groupHeaders, groupFooters;
    sortBands(groupHeaders, groupFooters);
    buildGroups(groupHeaders, groupFooters);
    noteDataBandDatasets();
    checkObjectFormulas();
    checkGroupConditions();
    for (const auto &bp : m_report.bands())
        m_usesPage[bp.get()] = usesPage(*bp);
}

// Fails when less than 1 mm of paper is left between the margins either way; for example, 105 mm
// left and right on a 210 mm page leave 0.
void ReportEngine::checkMargins() const
{
    if (m_paper.width() - m_page.left - m_page.right < 1 || m_paper.height() - m_page.top - m_page.bottom < 1)
        fail(QStringLiteral("A(z) „%1” jelentés margói nem hagynak helyet a lapon.").arg(m_report.name()));
}

// Each list keeps the report's band order. At most one master and one detail data band are
// allowed. Group headers and footers are filed by level: 2 when the band belongs to the detail
// group, otherwise 1.
void ReportEngine::sortBands(BandsByLevel &groupHeaders, BandsByLevel &groupFooters)
{
    for (const auto &bp : m_report.bands()) {
        ReportBand *b = bp.get();
        switch (b->type()) {
        case BandType::Title: m_title.push_back(b); break;
        case BandType::PageHeader: m_pageHeader.push_back(b); break;
        case BandType::ColumnHeader: m_columnHeader.push_back(b); break;
        case BandType::MasterHeader: m_masterHeader.push_back(b); break;
        case BandType::MasterFooter: m_masterFooter.push_back(b); break;
        case BandType::DetailHeader: m_detailHeader.push_back(b); break;
        case BandType::DetailFooter: m_detailFooter.push_back(b); break;
        case BandType::Summary: m_summary.push_back(b); break;
        case BandType::PageFooter: m_pageFooter.push_back(b); break;
        case BandType::MasterData:
        case BandType::DetailData: {
            ReportBand *&slot = b->type() == BandType::MasterData ? m_masterData : m_detailData;
            if (slot)
                fail(QStringLiteral("A(z) „%1” jelentésben egynél több %2 sáv van.")
                         .arg(m_report.name(), b->type() == BandType::MasterData ? QStringLiteral("fő adat")
                                                                                 : QStringLiteral("részlet adat")));
            slot = b;
            break;
        }
        case BandType::GroupHeader:
            groupHeaders[b->detailGroup() ? 2 : 1].push_back(b);
            break;
        case BandType::GroupFooter:
            groupFooters[b->detailGroup() ? 2 : 1].push_back(b);
            break;
        }
    }
}

// Within a level, the i-th group header in band order is paired with the i-th footer. A header may
// lack a footer, but more footers than headers fails, as does a header without a condition.
void ReportEngine::buildGroups(const BandsByLevel &groupHeaders, const BandsByLevel &groupFooters)
{
    const QString &name = m_report.name();
    // Without a master band the detail band stands alone.
    for (int level = 1; level <= 2; ++level) {
        if (groupFooters[level].size() > groupHeaders[level].size())
            fail(QStringLiteral("A(z) „%1” jelentésben több csoportlábléc van, mint csoportfejléc.").arg(name));
        for (size_t i = 0; i < groupHeaders[level].size(); ++i) {
            Group g;
            g.header = groupHeaders[level][i];
            g.footer = i < groupFooters[level].size() ? groupFooters[level][i] : nullptr;
            const QString cond = g.header->condition().trimmed();
            if (cond.isEmpty())
                fail(QStringLiteral("A(z) „%1” jelentés csoportfejlécéből hiányzik a feltétel.").arg(name));
            try {
                // The bare condition is compiled as the bracketed expression "[condition]";
                // compile errors are rethrown naming the report.
                g.condition = ReportFormula::compile(QLatin1Char('[') + cond + QLatin1Char(']'));
            } catch (const PlatformError &e) {
                fail(QStringLiteral("A(z) „%1” jelentés csoportfeltétele hibás: %2").arg(name, e.text()));
            }
            // m_formulas keeps the condition so that run's checkFields resolves its fields too.
            m_formulas.push_back(g.condition);
            if (g.footer)
                m_groupOfFooter[g.footer] = g.header;
            m_groups[level].push_back(g);
        }
    }
}

// An empty name (a data band without a dataset) is skipped. A name the report does not provide
// fails. The list holds each dataset once, case-insensitively, in its first spelling.
void ReportEngine::noteDataset(const QString &ds)
{
    if (ds.isEmpty())
        return;
    if (!boundDataset(ds))
        fail(QStringLiteral("A(z) „%1” jelentés a(z) „%2” adatkészletet használja, de az nincs megadva.")
                 .arg(m_report.name(), ds));
    if (!m_datasetNames.contains(ds, Qt::CaseInsensitive))
        m_datasetNames << ds;
}

void ReportEngine::noteDataBandDatasets()
{
    if (m_masterData)
        noteDataset(m_masterData->dataset());
    if (m_detailData)
        noteDataset(m_detailData->dataset());
}

// Two passes are needed: COUNT's first argument names a dataset rather than a variable, so it must
// be known before the name check meets it. Field references note their dataset; any other name
// must be a system name, a report variable or an object. The aggregates are registered last.
void ReportEngine::checkFormula(const ReportFormula &f, const ReportBand &band)
{
    std::set<const ReportExpr *> countArgs;   // COUNT(dataset) names a dataset
    f.visit([&](const ReportExpr &e) {
        if (e.kind == ReportExpr::Call && e.text == QLatin1String("COUNT") && !e.args.empty())
            countArgs.insert(e.args[0].get());
    });
    f.visit([&](const ReportExpr &e) {
        if (e.kind == ReportExpr::FieldRef) {
            noteDataset(e.dataset);
        } else if (e.kind == ReportExpr::Name && !countArgs.count(&e)) {
            if (!isSystemName(e.text) && !m_report.variableNames().contains(e.text, Qt::CaseInsensitive)
                && !m_report.findObject(e.text))
                fail(QStringLiteral("A(z) „%1” jelentésben ismeretlen név: „%2”.").arg(m_report.name(), e.text));
        } else if (e.kind == ReportExpr::Call && e.text == QLatin1String("COUNT") && !e.args.empty()) {
            noteDataset(e.args[0]->text);
        }
    });
    registerAggregates(f, band);
}

// Only formula text objects are checked; a compile error is rethrown with the object's name.
// m_formulas holds each formula, whose node addresses key m_aggregates and m_fields.
void ReportEngine::checkObjectFormulas()
{
    for (const auto &bp : m_report.bands()) {
        for (const auto &o : bp->objects()) {
            if (o->kind() != ReportObjectKind::Text || !o->isFormula())
                continue;
            std::shared_ptr<const ReportFormula> f;
            try {
                f = o->compiled();
            } catch (const PlatformError &e) {
                fail(QStringLiteral("A(z) „%1” jelentés „%2” objektumának szövege hibás: %3")
                         .arg(m_report.name(), o->name(), e.text()));
            }
            m_formulas.push_back(f);
            checkFormula(*f, *bp);
        }
    }
}

// Each condition is checked against its group header, so aggregates inside a condition take that
// header's group scope.
void ReportEngine::checkGroupConditions()
{
    for (int level = 1; level <= 2; ++level)
        for (const Group &g : m_groups[level])
            checkFormula(*g.condition, *g.header);
}

// Resolves every field reference once before the first band is laid out. A missing field therefore
// fails before any page exists, and later lookups come from m_fields.
void ReportEngine::checkFields(const ReportFormula &f)
{
    f.visit([&](const ReportExpr &e) {
        if (e.kind == ReportExpr::FieldRef)
            fieldValue(e);
    });
}

// Only a direct PAGE name counts. PAGES needs no second layout, because it yields a mark that run
// replaces once the page count is known.
bool ReportEngine::usesPage(const ReportBand &band) const
{
    bool uses = false;
    for (const auto &o : band.objects()) {
        if (o->kind() != ReportObjectKind::Text || !o->isFormula())
            continue;
        o->compiled()->visit([&](const ReportExpr &e) {
            if (e.kind == ReportExpr::Name && e.text.compare(QLatin1String("PAGE"), Qt::CaseInsensitive) == 0)
                uses = true;
        });
    }
    return uses;
}

// For each SUM or COUNT call, chooses the data band whose rows feed it and the scope at which it
// is zeroed. SUM is fed by the data band whose dataset its argument reads, the detail band first.
// COUNT(name) is fed by the band of that dataset. Otherwise the feed is the band on the formula's
// own side. Example: a SUM in a detail footer reading only master fields is fed by the master
// band, with DetailRun scope. Page, header and column bands get Page scope, group bands their
// group, detail headers and footers DetailRun, and every other band Report scope.
void ReportEngine::registerAggregates(const ReportFormula &f, const ReportBand &band)
{
    f.visit([&](const ReportExpr &e) {
        if (e.kind != ReportExpr::Call || (e.text != QLatin1String("SUM") && e.text != QLatin1String("COUNT")))
            return;
        Aggregate a;
        const BandType t = band.type();
        const bool detailSide = t == BandType::DetailHeader || t == BandType::DetailFooter || t == BandType::DetailData
                                || ((t == BandType::GroupHeader || t == BandType::GroupFooter) && band.detailGroup());
        const ReportBand *byDefault = detailSide ? (m_detailData ? m_detailData : m_masterData)
                                                 : (m_masterData ? m_masterData : m_detailData);
        if (e.text == QLatin1String("SUM")) {
            a.arg = e.args[0].get();
            std::set<QString> read;
            ReportFormula::visitNode(*a.arg, [&](const ReportExpr &n) {
                if (n.kind == ReportExpr::FieldRef)
                    read.insert(n.dataset.toLower());
            });
            if (m_detailData && read.count(m_detailData->dataset().toLower()))
                a.feed = m_detailData;
            else if (m_masterData && read.count(m_masterData->dataset().toLower()))
                a.feed = m_masterData;
            else
                a.feed = byDefault;
        } else {
            a.feed = e.args.empty() ? byDefault : dataBandOf(e.args[0]->text);
            if (!a.feed)
                a.feed = byDefault;
        }
        switch (t) {
        case BandType::PageHeader:
        case BandType::PageFooter:
        case BandType::ColumnHeader:
            a.scope = Scope::Page;
            break;
        case BandType::GroupHeader:
            a.scope = Scope::Group;
            a.group = &band;
            break;
        case BandType::GroupFooter: {
            a.scope = Scope::Group;
            auto it = m_groupOfFooter.find(&band);
            a.group = it != m_groupOfFooter.end() ? it->second : nullptr;
            break;
        }
        case BandType::DetailHeader:
        case BandType::DetailFooter:
            a.scope = Scope::DetailRun;
            break;
        case BandType::DetailData:
            // On the detail data band, an aggregate fed by detail rows restarts with every detail
            // run; one fed by the master band runs over the whole report.
            a.scope = a.feed == m_detailData ? Scope::DetailRun : Scope::Report;
            break;
        default:
            a.scope = Scope::Report;
        }
        m_aggregates[&e] = a;
    });
}

// Only datasets that were not already active are opened, and m_opened records them so that
// restoreDatasets closes only those. A data band whose range is All will be walked, so its
// controls are disabled and its record number saved, with the band's level, for the restore.
void ReportEngine::openDatasets()
{
    for (const QString &n : std::as_const(m_datasetNames)) {
        DatasetBase *ds = boundDataset(n);
        if (!ds->active()) {
            ds->open();
            m_opened.push_back(ds);
        }
    }
    for (int level = 1; level <= 2; ++level) {
        const ReportBand *b = level == 1 ? m_masterData : m_detailData;
        if (!b || b->dataset().isEmpty() || m_report.datasetRange(b->dataset()) != DatasetRange::All)
            continue;
        DatasetBase *ds = boundDataset(b->dataset());
        ds->disableControls();
        m_walked.push_back({ds, ds->recNo(), level});
    }
}

// Must not throw, since run also calls it while an error is on its way out; failures while moving
// back or closing are swallowed. The saved record is restored only when it is positive and the
// dataset is still active and has rows. Closing runs in the reverse order of opening.
void ReportEngine::restoreDatasets() noexcept
{
    // The master first: moving it resets its details.
    std::stable_sort(m_walked.begin(), m_walked.end(), [](const Walked &a, const Walked &b) { return a.level < b.level; });
    for (const Walked &w : m_walked) {
        try {
            if (w.recNo > 0 && w.ds->active() && !w.ds->isEmpty())
                w.ds->setRecNo(w.recNo);
        } catch (...) {
        }
    }
    for (const Walked &w : m_walked)
        w.ds->enableControls();
    m_walked.clear();
    for (auto it = m_opened.rbegin(); it != m_opened.rend(); ++it) {
        try {
            (*it)->close();
        } catch (...) {
        }
    }
    m_opened.clear();
}

// ------------------------------------------------------------ run

ReportDocument ReportEngine::run()
{
    // The date and time are read once, so every page of one run shows the same values.
    collect();
    m_today = Seam::today();
    m_time = Seam::now().time();
    // Every row is read under one read lock, not one lock per row.
    std::vector<std::shared_ptr<void>> holds;
    // The handles in `holds` release their read holds when `holds` goes out of scope, at the end
    // of run.
    const ReportExprEval::FormatMemoScope memo;
    try {
        openDatasets();
        for (const QString &n : std::as_const(m_datasetNames))
            if (DatasetBase *ds = boundDataset(n))
                holds.push_back(ds->holdReads());
        for (const auto &f : m_formulas)
            checkFields(*f);
        // The first page exists before any band is printed.
        startPage();
        if (m_masterData)
            runLevel(1);
        else if (m_detailData)
            runLevel(2);
        for (ReportBand *b : m_summary) {
            if (!b->visible())
                continue;
            if (!b->atBottom()) {
                printBand(b);
                continue;
            }
            Laid l = layout(*b);
            // The band moves to a new page only when it would cross the footer and the body
            // already holds something; a band taller than an empty body is placed anyway.
            if (m_y + l.height > m_footerTop + kEps && m_y > m_bodyTop + kEps) {
                finishPage();
                startPage();
                if (m_usesPage[b])
                    l = layout(*b);
            }
            // A summary marked atBottom sits with its bottom on the footer top, or lower down when
            // m_y is already past that point. Example: footer top 270, m_y 200, height 20 places
            // it at 250 and sets m_y to 270.
            place(l, std::max(m_y, m_footerTop - l.height));
            m_y = std::max(m_y + l.height, m_footerTop);
        }
        finishPage();
    } catch (...) {
        restoreDatasets();
        throw;
    }
    restoreDatasets();
    // m_pageNo now holds the total, so the PAGES mark left in the texts becomes the page count.
    m_doc.replaceInTexts(QChar(kPageCountMark), QString::number(m_pageNo));
    return m_doc;
}

// Prints the rows of one data band: level 1 is the master band, level 2 the detail band. A band
// without a dataset prints once. A dataset whose range is not All prints once, at its current row,
// when it is active and has rows. With All, it is walked from first to eof. A master run prints
// its headers and footers even without rows; a detail run prints nothing then.
void ReportEngine::runLevel(int level)
{
    ReportBand *db = level == 1 ? m_masterData : m_detailData;
    const Bands &headers = level == 1 ? m_masterHeader : m_detailHeader;
    const Bands &footers = level == 1 ? m_masterFooter : m_detailFooter;
    DatasetBase *ds = db->dataset().isEmpty() ? nullptr : boundDataset(db->dataset());
    const bool all = ds && m_report.datasetRange(db->dataset()) == DatasetRange::All;
    bool any = !ds || (ds->active() && !ds->isEmpty());
    if (all && any) {
        ds->first();
        any = !ds->eof();
    }
    if (level == 2) {
        // Runs on every master row, so detail-run aggregates start again for each master row.
        reset(Scope::DetailRun);
        if (!any)
            return;
    }
    m_line[level] = 0;
    m_level = level;
    printBands(headers);
    // While the run is marked, startPage repeats this level's repeating headers on each new page.
    m_inRun[level] = true;
    std::vector<Group> &groups = m_groups[level];
    while (any) {
        m_level = level;
        ++m_line[level];
        openGroups(groups, level);
        // Aggregates that are not page-scoped count the current row before its band prints.
        // Page-scoped ones are added after printBand, because a page break inside printBand zeroes
        // them, and adding afterwards counts the row on the page it lands on.
        accumulate(db, false);
        printBand(db);
        accumulate(db, true);
        // runLevel(2) leaves m_level at 2, so it is set back for the master row.
        if (level == 1 && m_detailData) {
            runLevel(2);
            m_level = 1;
        }
        // A dataset that is not walked contributes only its current row.
        if (!all)
            break;
        ds->next();
        if (ds->eof())
            break;
        // A group ends when the next row starts another: its footer prints
        // with the group's last row current.
        size_t changed = groups.size();
        // The first group whose value changed closes together with every group after it, the inner
        // ones.
        for (size_t i = 0; i < groups.size(); ++i)
            if (groups[i].open && groupValue(groups[i]) != groups[i].value) {
                changed = i;
                break;
            }
        if (changed < groups.size()) {
            // Stepping back makes the group's last row current while its footers print; then the
            // walk moves on again.
            ds->prior();
            closeGroups(groups, changed);
            ds->next();
        }
    }
    m_level = level;
    // All still-open groups close, innermost first, before the level's footers.
    closeGroups(groups, 0);
    m_inRun[level] = false;
    printBands(footers);
}

// The condition is evaluated with an empty mask, and its text is what is compared from row to row.
QString ReportEngine::groupValue(const Group &g)
{
    return g.condition->evaluate(*this, QString());
}

// Finds the first closed group and opens it and every group after it, storing each value, zeroing
// its group aggregates and printing its header. Example: with groups A and B, a change in B
// reopens only B; a change in A reopens A and then B.
void ReportEngine::openGroups(std::vector<Group> &groups, int level)
{
    for (size_t i = 0; i < groups.size(); ++i) {
        if (groups[i].open)
            continue;
        for (size_t j = i; j < groups.size(); ++j) {
            groups[j].value = groupValue(groups[j]);
            groups[j].open = true;
            reset(Scope::Group, groups[j].header);
            printBand(groups[j].header);
        }
        return;
    }
}

// Walks backwards, so inner groups' footers print before outer ones; groups already closed are
// skipped.
void ReportEngine::closeGroups(std::vector<Group> &groups, size_t from)
{
    for (size_t j = groups.size(); j-- > from;) {
        if (!groups[j].open)
            continue;
        groups[j].open = false;
        if (groups[j].footer)
            printBand(groups[j].footer);
    }
}

// A call without an argument expression, COUNT, adds 1 per row; SUM adds its argument's numeric
// value.
void ReportEngine::accumulate(const ReportBand *feed, bool pageScope)
{
    for (auto &[expr, a] : m_aggregates) {
        if (a.feed != feed || (a.scope == Scope::Page) != pageScope)
            continue;
        a.value += a.arg ? ReportExprEval::evaluate(*a.arg, *this).toNumber() : 1.0;
    }
}

// For group scope, only aggregates of the given group header are zeroed.
void ReportEngine::reset(Scope scope, const ReportBand *group)
{
    for (auto &[expr, a] : m_aggregates)
        if (a.scope == scope && (scope != Scope::Group || a.group == group))
            a.value = 0;
}

// ------------------------------------------------------------ pages

bool ReportEngine::pageHas(const Bands &bands) const
{
    // On page 1, only bands marked for the first page count.
    for (const ReportBand *b : bands)
        if (b->visible() && (m_pageNo > 1 || b->onFirstPage()))
            return true;
    return false;
}

// Sums design heights, the room reserved for bands that do not grow; finishPage stacks the footers
// with these same heights.
double ReportEngine::heightOf(const Bands &bands) const
{
    double h = 0;
    for (const ReportBand *b : bands)
        if (b->visible() && (m_pageNo > 1 || b->onFirstPage()))
            h += b->height();
    return h;
}

// Places each visible band at m_y with no page-break check; these bands make up the fixed top of a
// page.
void ReportEngine::placeFixed(const Bands &bands)
{
    for (ReportBand *b : bands) {
        if (!b->visible())
            continue;
        const Laid l = layout(*b);
        place(l, m_y);
        m_y += l.height;
    }
}

// After ++m_pageNo, the page-1 rules apply to the footer height and the headers. The fixed parts
// go in order: page headers for this page, the title on page 1 only, column headers, then the
// repeating headers of any running level (master first) with their open repeating group headers.
// m_level is switched so LINE in a repeated header reads that level. m_bodyTop ends below all of
// them, and printBand breaks a page only once something lies below it.
void ReportEngine::startPage()
{
    ++m_pageNo;
    ReportPageData p;
    p.size = m_paper;
    p.landscape = m_page.landscape;
    m_doc.appendPage(std::move(p));
    m_pageOpen = true;
    reset(Scope::Page);
    m_y = m_page.top;
    m_footerTop = m_paper.height() - m_page.bottom - heightOf(m_pageFooter);
    m_bodyTop = m_y;
    const int savedLevel = m_level;
    Bands headers;
    for (ReportBand *b : m_pageHeader)
        if (m_pageNo > 1 || b->onFirstPage())
            headers.push_back(b);
    placeFixed(headers);
    if (m_pageNo == 1)
        placeFixed(m_title);
    placeFixed(m_columnHeader);
    for (int level = 1; level <= 2; ++level) {
        if (!m_inRun[level])
            continue;
        m_level = level;
        Bands repeat;
        for (ReportBand *b : level == 1 ? m_masterHeader : m_detailHeader)
            if (b->repeat())
                repeat.push_back(b);
        for (const Group &g : m_groups[level])
            if (g.open && g.header->repeat())
                repeat.push_back(g.header);
        placeFixed(repeat);
    }
    m_level = savedLevel;
    m_bodyTop = m_y;
}

// Does nothing when no page is open. Footers stack from the footer top that startPage reserved,
// which matches because m_pageNo has not changed since.
void ReportEngine::finishPage()
{
    if (!m_pageOpen)
        return;
    double y = m_paper.height() - m_page.bottom - heightOf(m_pageFooter);
    for (ReportBand *b : m_pageFooter) {
        if (!b->visible() || (m_pageNo == 1 && !b->onFirstPage()))
            continue;
        const Laid l = layout(*b);
        place(l, y);
        y += b->height();
    }
    m_pageOpen = false;
}

void ReportEngine::printBands(const Bands &bands)
{
    for (ReportBand *b : bands)
        printBand(b);
}

// A null or hidden band is skipped. The band is laid out before the break test; on the new page it
// is laid out again only when it reads PAGE, otherwise the first layout is reused.
void ReportEngine::printBand(ReportBand *band)
{
    if (!band || !band->visible())
        return;
    Laid l = layout(*band);
    if (m_y + l.height > m_footerTop + kEps && m_y > m_bodyTop + kEps) {
        finishPage();
        startPage();
        if (m_usesPage[band])
            l = layout(*band);
    }
    place(l, m_y);
    m_y += l.height;
}

// Operations are copied from band coordinates to paper coordinates: shifted by the left margin and
// the band's top y.
void ReportEngine::place(const Laid &laid, double y)
{
    std::vector<ReportOp> &ops = m_doc.lastPage().ops;
    for (ReportOp op : laid.ops) {
        translate(op, m_page.left, y);
        ops.push_back(std::move(op));
    }
}

// ------------------------------------------------------------ layout

ReportEngine::Laid ReportEngine::layout(ReportBand &band)
{
    m_currentBand = &band;
    std::vector<LaidObject> items = layObjects(band);
    Laid out;
    out.height = band.height();
    if (std::any_of(items.begin(), items.end(), [](const LaidObject &i) { return i.grown > 0; }))
        out.height = pushDownUnderGrown(items, band.height());
    for (LaidObject &it : items)
        for (ReportOp &op : it.ops)
            out.ops.push_back(std::move(op));
    return out;
}

// The draw hook sees every object, in band order, before the visibility test, so it can change or
// hide it for this band.
std::vector<ReportEngine::LaidObject> ReportEngine::layObjects(ReportBand &band)
{
    std::vector<LaidObject> items;
    items.reserve(band.objects().size());
    const auto &hook = m_report.drawHook();
    for (const auto &op : band.objects()) {
        ReportObject &o = *op;
        if (hook)
            hook(o);
        if (!o.visible())
            continue;
        LaidObject it;
        it.rect = o.geometry();
        switch (o.kind()) {
        case ReportObjectKind::Text: {
            Laid l;
            layoutText(o, it.rect, l, &it.grown);
            it.ops = std::move(l.ops);
            break;
        }
        case ReportObjectKind::Line:
            it.ops.push_back(lineOp(it.rect.topLeft(), it.rect.bottomRight(), o.penWidth(), o.penColor()));
            // The operation keeps the line's direction; the normalised rect is what
            // pushDownUnderGrown compares.
            it.rect = it.rect.normalized();
            break;
        case ReportObjectKind::Box: {
            ReportOp r;
            r.kind = ReportOp::Rect;
            r.rect = it.rect;
            r.penWidth = o.penWidth();
            r.color = o.penColor();
            r.fill = o.background();
            it.ops.push_back(r);
            break;
        }
        case ReportObjectKind::Picture:
            layoutPicture(o, it.rect, it.ops);
            break;
        }
        items.push_back(std::move(it));
    }
    return items;
}

// The file is loaded only when the object holds no picture. The background goes first, the picture
// over it and the frame last, on top. Example: a 400x200 picture kept in proportion in a 50x50 mm
// box draws 50x25 mm, 12.5 mm below the box's top.
void ReportEngine::layoutPicture(ReportObject &o, const QRectF &rect, std::vector<ReportOp> &ops)
{
    if (o.picture().isNull() && !o.pictureFile().isEmpty())
        o.loadPicture(o.pictureFile());
    if (o.background().isValid()) {
        ReportOp bg;
        bg.kind = ReportOp::Rect;
        bg.rect = rect;
        bg.fill = o.background();
        ops.push_back(bg);
    }
    const QImage &img = o.picture();
    if (!img.isNull() && rect.width() > 0 && rect.height() > 0) {
        QRectF target = rect;
        if (o.pictureFit() == PictureFit::Keep) {
            const QSizeF s = QSizeF(img.size()).scaled(rect.size(), Qt::KeepAspectRatio);
            target = QRectF(QPointF(), s);
            target.moveCenter(rect.center());
        }
        ReportOp im;
        im.kind = ReportOp::Image;
        im.rect = target;
        im.image = img;
        ops.push_back(im);
    }
    frameOps(rect, o.frame(), o.penWidth(), o.penColor(), ops);
}

double ReportEngine::pushDownUnderGrown(std::vector<LaidObject> &items, double bandHeight)
{
    // Objects under a grown one move down with it, as far as the lowest
    // grown or moved object above them reaches; objects inside a moved one
    // (the cells of a framed strip) move with it.
    double height = bandHeight;
    // The room under the lowest object stays under it.
    double lowest = 0;
    for (const LaidObject &it : items)
        lowest = std::max(lowest, it.rect.bottom());
    // Example: a 30 mm band whose lowest object ends at 25 keeps 5 mm under it. If an object at 10
    // to 15 grows by 12, one at 20 to 25 below it moves 12, and the band becomes 25 + 12 + 5 = 42
    // mm.
    const double room = std::max(0.0, bandHeight - lowest);
    std::vector<size_t> order(items.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    auto area = [&](size_t i) { return items[i].rect.width() * items[i].rect.height(); };
    // Objects are taken top to bottom, the larger first at the same top, so a frame comes before
    // the cells it contains.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const double ta = items[a].rect.top(), tb = items[b].rect.top();
        if (std::abs(ta - tb) > kEps)
            return ta < tb;
        return area(a) > area(b);
    });
    std::vector<double> shift(items.size(), 0.0);
    for (size_t oj = 0; oj < order.size(); ++oj) {
        const size_t j = order[oj];
        const QRectF &rj = items[j].rect;
        for (size_t oi = 0; oi < oj; ++oi) {
            const size_t i = order[oi];
            const QRectF &ri = items[i].rect;
            const double push = shift[i] + items[i].grown;
            // j is pushed when an earlier object i ends above j's top and the two overlap
            // horizontally. The push includes i's own shift, so shifts chain downwards.
            if (push > 0 && ri.bottom() <= rj.top() + kEps && ri.left() < rj.right() && rj.left() < ri.right())
                shift[j] = std::max(shift[j], push);
            // An object lying inside i moves by i's shift, not by i's growth.
            const bool inside = ri.left() <= rj.left() + kEps && ri.right() >= rj.right() - kEps
                                && ri.top() <= rj.top() + kEps && ri.bottom() >= rj.bottom() - kEps;
            if (inside)
                shift[j] = std::max(shift[j], shift[i]);
        }
        for (ReportOp &op : items[j].ops)
            translate(op, 0, shift[j]);
        if (shift[j] > 0 || items[j].grown > 0)
            height = std::max(height, rj.bottom() + shift[j] + items[j].grown + room);
    }
    return height;
}

// The text (a formula evaluated with the object's mask, or the plain text) is split into lines,
// wrapped when wordWrap is set. compact drops blank lines. stretch grows the box to hold every
// line and reports the growth through *grown. Lines beyond what the box holds are dropped. Each
// non-empty line becomes one Text operation, and the background and frame span the grown box.
void ReportEngine::layoutText(ReportObject &o, const QRectF &r, Laid &out, double *grown)
{
    QString text;
    if (o.isFormula()) {
        text = o.compiled()->evaluate(*this, o.mask());
    } else {
        text = o.text();
    }
    text.remove(QLatin1Char('\r'));
    const ReportFont &font = o.font();
    // Each line takes the font's height and the gap, half above, half under.
    const double fontH = lineHeight(font);
    const double lh = fontH + o.lineGap();
    const double pad = o.padding();
    const double innerW = std::max(0.0, r.width() - 2 * pad);
    QStringList lines = o.wordWrap() ? wrapText(text, font, innerW) : text.split(QLatin1Char('\n'));
    if (o.compact())
        lines.removeIf([](const QString &l) { return l.trimmed().isEmpty(); });
    // A line runs metres past the paper long before this; cut, it keeps the
    // page within what a file of prepared pages may hold.
    for (QString &l : lines)
        if (l.size() > ReportLimits::kMaxTextLength)
            l.truncate(ReportLimits::kMaxTextLength - (l.at(ReportLimits::kMaxTextLength - 1).isHighSurrogate() ? 1 : 0));
    double h = r.height();
    double textH = lines.size() * lh;
    if (o.stretch() && textH > h + kEps) {
        *grown = textH - h;
        h = textH;
    }
    // Whole lines that fit, with a tenth of a line to spare, and never fewer than 1. Example: a 10
    // mm box with 4 mm lines gives int(10.4 / 4) = 2.
    const int fit = std::max(1, int((h + 0.1 * lh) / lh));
    if (lines.size() > fit)
        lines = lines.mid(0, fit);
    textH = lines.size() * lh;

    const Qt::Alignment a = o.alignment();
    double y0 = r.top();
    if (a & Qt::AlignVCenter)
        y0 = r.top() + (h - textH) / 2;
    else if (a & Qt::AlignBottom)
        y0 = r.top() + h - textH;

    const QRectF box(r.left(), r.top(), r.width(), h);
    if (o.background().isValid()) {
        ReportOp bg;
        bg.kind = ReportOp::Rect;
        bg.rect = box;
        bg.fill = o.background();
        out.ops.push_back(bg);
    }
    // Only the horizontal bits go into the operation; the vertical placement is already in y0.
    const int hAlign = int(a & Qt::AlignHorizontal_Mask);
    for (int i = 0; i < lines.size(); ++i) {
        if (lines.at(i).isEmpty())
            continue;
        ReportOp t;
        t.kind = ReportOp::Text;
        // Example: a 4 mm font with a 1 mm gap gives a 5 mm step, so the second line's rect starts
        // at y0 + 5.5 and is 4 mm high.
        t.rect = QRectF(r.left() + pad, y0 + i * lh + o.lineGap() / 2, innerW, fontH);
        t.text = lines.at(i);
        t.font = font;
        if (o.shrink())
            t.font = shrunkToFit(font, t.text, innerW);
        t.align = hAlign ? hAlign : int(Qt::AlignLeft);
        t.color = o.textColor();
        out.ops.push_back(std::move(t));
    }
    frameOps(box, o.frame(), o.penWidth(), o.penColor(), out.ops);
}

// ------------------------------------------------------------ values

ReportValue ReportEngine::fieldValue(const ReportExpr &ref)
{
    // The first lookup for a reference node finds the field and caches it under that node's
    // address; later calls return the cached Field.
    auto it = m_fields.find(&ref);
    if (it != m_fields.end()) {
        ReportValue v;
        v.field = it->second;
        return v;
    }
    DatasetBase *ds = boundDataset(ref.dataset);
    if (!ds)
        fail(QStringLiteral("A(z) „%1” jelentés a(z) „%2” adatkészletet használja, de az nincs megadva.")
                 .arg(m_report.name(), ref.dataset));
    const Field f = ds->findField(ref.text);
    if (!f.isValid())
        fail(QStringLiteral("A(z) „%1” jelentésben a(z) „%2.%3” mező nem létezik.").arg(m_report.name(), ref.dataset, ref.text));
    m_fields[&ref] = f;
    ReportValue v;
    v.field = f;
    return v;
}

// System names come first, then report variables, then objects, so a variable named like a system
// name is never read. PAGES yields the mark that run replaces once the page count is known. LINE
// is the row number within the current level's run. A null or invalid variable reads as an empty
// string.
ReportValue ReportEngine::nameValue(const ReportExpr &e)
{
    ReportValue v;
    const QString n = e.text.toUpper();
    if (n == QLatin1String("PAGE")) {
        v.value = double(m_pageNo);
    } else if (n == QLatin1String("PAGES")) {
        v.value = QString(QChar(kPageCountMark));
    } else if (n == QLatin1String("DATE")) {
        v.value = m_today;
    } else if (n == QLatin1String("TIME")) {
        v.value = m_time.toString(QStringLiteral("hh:mm:ss"));
    } else if (n == QLatin1String("LINE")) {
        v.value = double(m_line[m_level]);
    } else if (m_report.variableNames().contains(e.text, Qt::CaseInsensitive)) {
        v.value = m_report.variable(e.text);
        if (!v.value.isValid() || v.value.isNull())
            v.value = QString();
    } else if (ReportObject *o = m_report.findObject(e.text)) {
        if (o->isFormula()) {
            // Formula objects are evaluated inside one another; nesting past this depth is taken
            // as an object referring to itself. m_depth is restored when the evaluation throws.
            if (m_depth > 8)
                fail(QStringLiteral("A(z) „%1” jelentés „%2” objektuma önmagára hivatkozik.").arg(m_report.name(), o->name()));
            ++m_depth;
            try {
                v.value = o->compiled()->evaluate(*this, o->mask());
            } catch (...) {
                --m_depth;
                throw;
            }
            --m_depth;
        } else {
            v.value = o->text();
        }
    } else {
        fail(QStringLiteral("A(z) „%1” jelentésben ismeretlen név: „%2”.").arg(m_report.name(), e.text));
    }
    return v;
}

ReportValue ReportEngine::aggregateValue(const ReportExpr &call)
{
    ReportValue v;
    auto it = m_aggregates.find(&call);
    // The running value; a call node that was never registered reads 0.
    v.value = it != m_aggregates.end() ? it->second.value : 0.0;
    return v;
}
