/*
 * Holds a prepared report as pages of drawing operations measured in mm, and turns those pages
 * into output: painting on any QPainter, a raster image, PDF bytes or file, or a printer job. The
 * pages are held through a shared pointer, and appendPage and lastPage build them up in order.
 * render walks one page's ops in order, converting mm to device pixels through the device's
 * logical dpi. It sends one-line texts through a TextCache, which paintAll keeps for a whole pass
 * so that repeated strings are shaped once. pdfBytes, exportPdf and the printer path of print all
 * draw through paintAll, which sets each later page's own layout before starting it.
 */
#include "reportdocument.h"

#include "diskio.h"
#include "errors.h"
#include "printers.h"
#include "seam.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QLineF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace {
// Set by setPrintTargetHook. When set, print calls it after configuring the printer and before
// choosing the target, so the hook may change the output format or the file name.
ReportDocument::PrintTargetHook g_printTargetHook;

// Creator written into PDFs and print jobs.
const QString kCreator = QStringLiteral("Korvadin számla");

// The size is handed over upright and the orientation is set apart, with zero margins because ops
// are placed from the paper's corner. Example: a landscape page stored as 297×210 becomes a
// 210×297 page size marked Landscape.
QPageLayout layoutOf(const ReportPageData &p)
{
    const QSizeF portrait = p.landscape ? p.size.transposed() : p.size;
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter), p.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}
}

namespace ReportFonts {
// Case and surrounding blanks are ignored. Common sans, serif and mono names, and an empty name,
// map to a Liberation family with a DejaVu fallback. Any other name is tried first, with the sans
// pair behind it.
QStringList families(const QString &family)
{
    const QString f = family.trimmed().toLower();
    if (f.isEmpty() || f == QLatin1String("arial") || f == QLatin1String("helvetica") || f == QLatin1String("liberation sans")
        || f == QLatin1String("sans"))
        return {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
    if (f == QLatin1String("times new roman") || f == QLatin1String("times") || f == QLatin1String("liberation serif")
        || f == QLatin1String("serif"))
        return {QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")};
    if (f == QLatin1String("courier new") || f == QLatin1String("courier") || f == QLatin1String("liberation mono")
        || f == QLatin1String("monospace"))
        return {QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")};
    return {family.trimmed(), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
}

// A size of zero or less gives 9 points. Hinting is turned off, so glyphs are not snapped to the
// device's pixel grid and text keeps its proportions on screen, image and paper alike.
QFont font(const ReportFont &f)
{
    QFont q;
    q.setFamilies(families(f.family));
    q.setPointSizeF(f.size > 0 ? f.size : 9);
    q.setBold(f.bold);
    q.setItalic(f.italic);
    q.setUnderline(f.underline);
    q.setHintingPreference(QFont::PreferNoHinting);
    return q;
}
}

namespace ReportLimits {
// Estimates how heavy a page is to draw. It counts ops and text characters and sums an approximate
// painted area in mm², which `cover` gives as a share of the page area and may exceed 1.
Load load(const ReportPageData &page)
{
    Load l;
    const QRectF paper(QPointF(0, 0), page.size);
    // Area of the rect grown by `grow` on each side and clipped to the paper; 0 when nothing is
    // left on the page.
    auto covered = [&](const QRectF &r, double grow) {
        const QRectF c = r.normalized().adjusted(-grow, -grow, grow, grow).intersected(paper);
        return c.isEmpty() ? 0.0 : c.width() * c.height();
    };
    // A thin stroke costs as a band some 25 pixels wide at the largest
    // picture of the page (smoothing its edges costs more than a fill).
    const double area = std::max(1.0, page.size.width() * page.size.height());
    // Example: an A4 page (210×297 mm) has an area of 62370 mm², whose root is about 249.7, so its
    // thinnest costed stroke is about 1.56 mm, and a 0.2 mm line is costed at that width.
    const double thinnest = std::sqrt(area) / 160;
    auto stroke = [&](double pen) { return std::max(pen, thinnest); };
    double painted = 0;
    for (const ReportOp &op : page.ops) {
        ++l.ops;
        switch (op.kind) {
        case ReportOp::Text: {
            l.chars += op.text.size();
            // The em in mm. Example: at 9 points it is 3.175 mm, so a 10-character text counts 10
            // × 3.175² / 2 ≈ 50.4 mm².
            const double em = (op.font.size > 0 ? op.font.size : 9) * 25.4 / 72;
            painted += double(op.text.size()) * em * em / 2;
            break;
        }
        case ReportOp::Line:
            if (op.penWidth > 0) {
                const double w = stroke(op.penWidth);
                const double length = QLineF(op.rect.topLeft(), op.rect.bottomRight()).length();
                // Length times width, but never more than the clipped area the stroke could cover.
                painted += std::min(length * w, covered(op.rect, w / 2));
            }
            break;
        case ReportOp::Rect:
            if (op.fill.isValid())
                painted += covered(op.rect, 0);
            if (op.penWidth > 0) {
                const double w = stroke(op.penWidth);
                const double around = 2 * (std::abs(op.rect.width()) + std::abs(op.rect.height()));
                painted += std::min(around * w, covered(op.rect, w / 2));
            }
            break;
        case ReportOp::Image:
            // Four times its clipped area, and at least four percent of the page, so even a tiny
            // or off-page image weighs something.
            painted += 4 * std::max(covered(op.rect, 0), area / 100);
            break;
        }
    }
    l.cover = painted / area;
    return l;
}
}

ReportDocument::ReportDocument() : m_pages(std::make_shared<std::vector<ReportPageData>>()) {}

int ReportDocument::pageCount() const { return int(m_pages->size()); }

QSizeF ReportDocument::pageSize(int page) const { return m_pages->at(size_t(page)).size; }

const std::vector<ReportOp> &ReportDocument::ops(int page) const { return m_pages->at(size_t(page)).ops; }

const ReportPageData &ReportDocument::pageData(int page) const { return m_pages->at(size_t(page)); }

void ReportDocument::appendPage(ReportPageData page) { m_pages->push_back(std::move(page)); }

ReportPageData &ReportDocument::lastPage() { return m_pages->back(); }

// Changes the ops in place, in every page of the shared vector. Every occurrence of `mark` in each
// text op is replaced.
void ReportDocument::replaceInTexts(QChar mark, const QString &text)
{
    for (ReportPageData &p : *m_pages)
        for (ReportOp &op : p.ops)
            if (op.kind == ReportOp::Text && op.text.contains(mark))
                op.text.replace(mark, text);
}

// Returns indexes of non-empty text ops, rows from top to bottom and left to right within a row.
// Example: middles at 10.0, 10.6 and 11.4 mm give a row {10.0, 10.6} and then a row {11.4},
// because each row is measured from its first piece and not chained.
std::vector<int> ReportDocument::textsInReadingOrder(int page) const
{
    struct Piece {
        double y, x;
        int op;
    };
    std::vector<Piece> pieces;
    const std::vector<ReportOp> &all = ops(page);
    for (int i = 0; i < int(all.size()); ++i) {
        const ReportOp &op = all[size_t(i)];
        if (op.kind == ReportOp::Text && !op.text.isEmpty())
            pieces.push_back({op.rect.center().y(), op.rect.left(), i});
    }
    // The sort is stable, so pieces at equal height keep their op order.
    std::stable_sort(pieces.begin(), pieces.end(), [](const Piece &a, const Piece &b) { return a.y < b.y; });
    // Pieces whose middles lie within a millimetre share a row; a row reads
    // from left to right.
    std::vector<int> out;
    size_t i = 0;
    while (i < pieces.size()) {
        size_t j = i + 1;
        while (j < pieces.size() && pieces[j].y - pieces[i].y < 1.0)
            ++j;
        std::stable_sort(pieces.begin() + long(i), pieces.begin() + long(j),
                         [](const Piece &a, const Piece &b) { return a.x < b.x; });
        for (size_t k = i; k < j; ++k)
            out.push_back(pieces[k].op);
        i = j;
    }
    return out;
}

QStringList ReportDocument::pageText(int page) const
{
    QStringList out;
    const std::vector<ReportOp> &all = ops(page);
    for (int op : textsInReadingOrder(page))
        out << all[size_t(op)].text;
    return out;
}

// A text of one line laid out as drawText lays it out (left-aligned, the
// line as wide as it needs), kept for a font: a list repeats its dates,
// amounts and payment modes on every line, and shaping dominates drawing.
class ReportDocument::TextCache {
public:
    // The layout is drawn at an offset by render; the measures below place it the way drawText
    // would.
    struct Shaped {
        QString text;
        QTextLayout layout;
        double width = 0;     // natural width
        double advance = 0;   // with trailing blanks
        double height = 0;    // ascent and descent
    };

    // The layout of a text in the painter's current font, whose ReportFont
    // is `font`; null when the text is to go the ordinary way.
    const Shaped *get(QPainter &p, const ReportFont &font, const QString &text)
    {
        // Layouts are measured for one device's resolution, so a painter on another device starts
        // the cache afresh.
        if (p.device() != m_device) {
            m_fonts.clear();
            m_device = p.device();
        }
        PerFont *pf = nullptr;
        for (PerFont &f : m_fonts)
            if (f.font == font) {
                pf = &f;
                break;
            }
        // The deque keeps `pf` valid while entries are appended. The QFont is the painter's
        // current one, which render has just set from this ReportFont.
        if (!pf) {
            pf = &m_fonts.emplace_back();
            pf->font = font;
            pf->qfont = p.font();
        }
        // Keyed by the text's hash, asked once; the text itself is kept to
        // tell a collision, which is drawn the ordinary way.
        const size_t h = qHash(text);
        auto it = pf->young.find(h);
        if (it != pf->young.end())
            return it->second->text == text ? it->second.get() : nullptr;
        // Control characters (tabs, breaks) are drawText's to handle.
        for (const QChar c : text)
            if (c.unicode() < 0x20 || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
                return nullptr;
        std::unique_ptr<Shaped> s;
        auto old = pf->old.find(h);
        if (old != pf->old.end()) {
            if (old->second->text != text)
                return nullptr;
            s = std::move(old->second);
            pf->old.erase(old);
        } else {
            // A text seen for the first time is drawn the ordinary way: most
            // never come again (numbers, names), and keeping costs more.
            if (!pf->seen.contains(h) && !pf->seenBefore.contains(h)) {
                if (pf->seen.size() >= kSeen) {
                    // The sighting record is bounded the same way: a hash is remembered for at
                    // most two rounds of kSeen insertions, and a text shaped only on its second
                    // sighting.
                    pf->seenBefore = std::move(pf->seen);
                    pf->seen.clear();
                }
                pf->seen.insert(h);
                return nullptr;
            }
            s = shape(pf->qfont, text);
        }
        // Two generations bound the memory: texts not seen for a while go.
        if (pf->young.size() >= kGeneration) {
            // The previous old generation is dropped here, so each font keeps at most about 2 ×
            // 4096 layouts. A hit in `old` moves the layout back into `young`.
            pf->old = std::move(pf->young);
            pf->young.clear();
        }
        return pf->young.emplace(h, std::move(s)).first->second.get();
    }

private:
    static constexpr size_t kGeneration = 4096;
    static constexpr size_t kSeen = 65536;
    struct PerFont {
        ReportFont font;
        QFont qfont;
        std::unordered_map<size_t, std::unique_ptr<Shaped>> young, old;
        std::unordered_set<size_t> seen, seenBefore;
    };
    // Laid out as one line of enormous width so it never wraps. IncludeTrailingSpaces makes
    // `advance` count trailing blanks, which right and centred placement need, while `width`
    // leaves them out.
    static std::unique_ptr<Shaped> shape(const QFont &f, const QString &text)
    {
        auto s = std::make_unique<Shaped>();
        s->text = text;
        s->layout.setText(text);
        s->layout.setFont(f);
        s->layout.setCacheEnabled(true);
        QTextOption o;
        o.setAlignment(Qt::AlignLeft);
        o.setFlags(QTextOption::IncludeTrailingSpaces);
        s->layout.setTextOption(o);
        s->layout.beginLayout();
        QTextLine line = s->layout.createLine();
        if (line.isValid()) {
            line.setLineWidth(0x01000000);
            line.setPosition(QPointF(0, 0));
            s->width = line.naturalTextWidth();
            s->advance = line.horizontalAdvance();
            s->height = line.ascent() + line.descent();
        }
        s->layout.endLayout();
        return s;
    }
    const QPaintDevice *m_device = nullptr;
    std::deque<PerFont> m_fonts;
};

// The cache lives for this call only; since a text is shaped only from its second sighting, only
// repeats within this page gain.
void ReportDocument::render(QPainter &p, int page) const
{
    TextCache cache;
    render(p, page, cache);
}

void ReportDocument::render(QPainter &p, int page, TextCache &cache) const
{
    QPaintDevice *dev = p.device();
    // Device pixels per mm, e.g. 300 dpi gives 300 / 25.4 ≈ 11.81.
    const double kx = dev->logicalDpiX() / 25.4;
    const double ky = dev->logicalDpiY() / 25.4;
    auto px = [&](const QRectF &r) { return QRectF(r.x() * kx, r.y() * ky, r.width() * kx, r.height() * ky); };
    auto penOf = [&](const ReportOp &op) {
        QPen pen(op.color.isValid() ? op.color : QColor(Qt::black));
        // At least one device pixel: 0.2 mm at 96 dpi is about 0.76 px and is drawn 1 px wide.
        pen.setWidthF(std::max(op.penWidth * kx, 1.0));
        pen.setCapStyle(Qt::SquareCap);
        pen.setJoinStyle(Qt::MiterJoin);
        return pen;
    };
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    ReportFont current;
    bool fontSet = false;
    for (const ReportOp &op : ops(page)) {
        switch (op.kind) {
        case ReportOp::Text:
            // The font changes only when a text's font differs from the last one set; `fontSet`
            // makes the first text always set it.
            if (!fontSet || !(op.font == current)) {
                p.setFont(ReportFonts::font(op.font));
                current = op.font;
                fontSet = true;
            }
            p.setPen(op.color.isValid() ? op.color : QColor(Qt::black));
            if (op.text.isEmpty())
                break;
            // Only plain left, right, centred or unset horizontal alignment uses the cache; other
            // alignments are left to drawText.
            if (const int h = op.align & Qt::AlignHorizontal_Mask;
                h == 0 || h == Qt::AlignLeft || h == Qt::AlignRight || h == Qt::AlignHCenter) {
                // Placed as drawText places one line: centred upright, the
                // natural width aligned, the right edge with its blanks.
                const TextCache::Shaped *s = cache.get(p, current, op.text);
                if (!s) {
                    p.drawText(px(op.rect), op.align | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip, op.text);
                    break;
                }
                const QRectF r = px(op.rect);
                const double y = r.y() + (r.height() - s->height) / 2;
                // Example: in a 100 px wide rect, a text advancing 40 px starts 60 px in when
                // right-aligned and 30 px in when centred.
                double x = r.x();
                if (h == Qt::AlignRight)
                    x = r.x() + r.width() - s->advance;
                else if (h == Qt::AlignHCenter)
                    x = r.x() + (r.width() - s->advance) / 2;
                s->layout.draw(&p, QPointF(x, y));
            } else {
                p.drawText(px(op.rect), op.align | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip, op.text);
            }
            break;
        case ReportOp::Line:
            if (op.penWidth <= 0)
                break;
            p.setPen(penOf(op));
            // The rect carries the two endpoints as its top-left and bottom-right corners, which
            // need not be normalised, so any direction of line is kept.
            p.drawLine(QPointF(op.rect.left() * kx, op.rect.top() * ky),
                       QPointF(op.rect.right() * kx, op.rect.bottom() * ky));
            break;
        case ReportOp::Rect:
            // The fill goes first so the frame is drawn over it.
            if (op.fill.isValid())
                p.fillRect(px(op.rect), op.fill);
            if (op.penWidth > 0) {
                p.setPen(penOf(op));
                p.setBrush(Qt::NoBrush);
                p.drawRect(px(op.rect));
            }
            break;
        case ReportOp::Image:
            p.drawImage(px(op.rect), op.image);
            break;
        }
    }
    p.restore();
}

// Lowers `dpi` so the page image stays within ReportLimits::kMaxRasterPixels and each side within
// 32000 pixels. Non-positive sizes or dpi come back unchanged. Example: a 1000 mm wide page is
// 39.37 in, so 1200 dpi is cut to about 812.8.
double ReportDocument::rasterDpi(QSizeF pageMm, double dpi)
{
    const double w = pageMm.width() / 25.4, h = pageMm.height() / 25.4;
    if (!(w > 0 && h > 0) || !(dpi > 0))
        return dpi;
    // A side longer than this the painter does not take either.
    constexpr double kMaxSide = 32000;
    const double most = std::min({std::sqrt(double(ReportLimits::kMaxRasterPixels) / (w * h)), kMaxSide / w, kMaxSide / h});
    return std::min(dpi, most);
}

QImage ReportDocument::pageImage(int page, double dpi) const
{
    const QSizeF mm = pageSize(page);
    dpi = rasterDpi(mm, dpi);
    // Rounding to whole pixels can push the product just past the pixel bound; truncating then
    // takes off the fraction.
    qint64 w = qMax(1, qRound(mm.width() * dpi / 25.4));
    qint64 h = qMax(1, qRound(mm.height() * dpi / 25.4));
    if (w * h > ReportLimits::kMaxRasterPixels) {
        // Rounded up at the bound: a pixel less.
        w = qMax(qint64(1), qint64(mm.width() * dpi / 25.4));
        h = qMax(qint64(1), qint64(mm.height() * dpi / 25.4));
    }
    QImage img(int(w), int(h), QImage::Format_ARGB32_Premultiplied);
    // Dots per metre, e.g. 300 dpi gives 11811.
    const int dpm = qRound(dpi / 0.0254);
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    // A new QImage's pixels are not initialised, so the paper's white goes down first.
    img.fill(Qt::white);
    QPainter p(&img);
    render(p, page);
    p.end();
    return img;
}

// The first page uses the layout the caller already set on the device; each later page sets its
// own before newPage, so pages may differ in size or orientation. One cache serves all pages, so
// texts repeated across pages are shaped once.
void ReportDocument::paintAll(QPagedPaintDevice &device, QPainter &painter) const
{
    TextCache cache;
    for (int i = 0; i < pageCount(); ++i) {
        if (i > 0) {
            device.setPageLayout(layoutOf(m_pages->at(size_t(i))));
            device.newPage();
        }
        render(painter, i, cache);
    }
}

// Returns an empty array when painting cannot begin or end. The inner block ends the writer before
// the buffer is read.
QByteArray ReportDocument::pdfBytes(const QString &title, int resolution) const
{
    // Made in memory first: only a whole document goes to the disk.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setCreator(kCreator);
        writer.setTitle(title);
        writer.setResolution(resolution);
        if (pageCount() > 0)
            writer.setPageLayout(layoutOf(m_pages->front()));
        QPainter painter;
        if (!painter.begin(&writer))
            return {};
        paintAll(writer, painter);
        if (!painter.end())
            return {};
    }
    return buffer.data();
}

void ReportDocument::exportPdf(const QString &path, const QString &title) const
{
    // An empty result is taken as failure; otherwise the file is written whole through
    // DiskIo::writeFileAtomic.
    const QByteArray pdf = pdfBytes(title, 1200);
    if (pdf.isEmpty())
        throw PlatformError(QStringLiteral("A(z) „%1” PDF-fájl írása nem sikerült.").arg(path));
    DiskIo::writeFileAtomic(path, pdf);
}

// The index is checked against Printers::names. The PDF printer writes to the path
// Printers::pdfOutputPath gives for the document name. A native printer must still be valid once
// the hook has run, or a PlatformError naming it is thrown.
void ReportDocument::print(int printerIndex, const QString &documentName) const
{
    const QStringList names = Printers::names();
    if (printerIndex < 0 || printerIndex >= names.size())
        throw PlatformError(QStringLiteral("A nyomtatás nem sikerült: a kiválasztott nyomtató nem létezik."));
    const QString printerName = names.at(printerIndex);
    const bool pdfPrinter = Printers::isPdf(printerIndex);

    QPrinter printer(QPrinter::HighResolution);
    // Full page with zero-margin layouts, so ops land at their mm positions from the paper's
    // corner.
    printer.setFullPage(true);
    printer.setDocName(documentName);
    printer.setCreator(kCreator);
    printer.setCopyCount(1);
    printer.setPrintRange(QPrinter::AllPages);
    if (pdfPrinter) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(Printers::pdfOutputPath(documentName));
    } else {
        printer.setOutputFormat(QPrinter::NativeFormat);
        printer.setPrinterName(printerName);
    }
    if (pageCount() > 0)
        printer.setPageLayout(layoutOf(m_pages->front()));
    if (g_printTargetHook)
        g_printTargetHook(printer, printerName);

    // Without the system's print support a native job falls back to a PDF
    // job with no file: the printer is out of reach.
    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
    const QString target = toFile ? printer.outputFileName() : printerName;
    if (!toFile && (printer.outputFormat() != QPrinter::NativeFormat || !printer.isValid()))
        throw PlatformError(QStringLiteral("A nyomtatás nem sikerült: a(z) „%1” nyomtató nem érhető el.").arg(printerName));
    const QString cannotOpen = toFile ? QStringLiteral("A nyomtatás nem sikerült: a(z) „%1” fájl nem írható.")
                                      : QStringLiteral("A nyomtatás nem sikerült: a(z) „%1” nyomtató nem nyitható meg.");
    if (toFile) {
        // A job counts only when the whole file is on the disk.
        const QByteArray pdf = pdfBytes(printer.docName(), printer.resolution());
        if (pdf.isEmpty())
            throw PlatformError(cannotOpen.arg(target));
        try {
            DiskIo::writeFileAtomic(target, pdf);
        } catch (const PlatformError &e) {
            throw PlatformError(QStringLiteral("A nyomtatás nem sikerült. %1").arg(e.text()));
        }
    } else {
        QPainter painter;
        if (!painter.begin(&printer))
            throw PlatformError(cannotOpen.arg(target));
        paintAll(printer, painter);
        if (!painter.end())
            throw PlatformError(cannotOpen.arg(target));
    }
    // Only the PDF printer reports the path of the file it made.
    if (pdfPrinter)
        Seam::message(QStringLiteral("A nyomtatás a következő fájlba készült: %1").arg(target));
}

// Replaces the global hook used by every later print; an empty function turns it off.
void ReportDocument::setPrintTargetHook(PrintTargetHook hook)
{
    g_printTargetHook = std::move(hook);
}
