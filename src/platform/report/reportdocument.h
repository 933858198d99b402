#pragma once
// A prepared report: its pages as lists of draw operations in millimetres
// from the paper's top-left corner. One preparation goes to the preview, the
// printer and PDF files alike; copies share the pages and stay valid after
// the report and its datasets are gone.
//
// Printing goes to a printer of the platform's printer list (Printers). The
// PDF printer (the list of a machine without printers) writes a file into
// "nyomtatas/" and tells the user its path. A job that cannot be done raises
// PlatformError.
//
// Tests make a print job fail, or see where it goes, with the print-target
// hook: it receives the configured QPrinter and the name of the printer
// chosen from the list just before painting starts, and may change the
// printer (for instance point its output file at a folder that does not
// exist, or send a job for a system printer into a PDF file) or throw.

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QFont;
class QPainter;
class QPrinter;
class QPagedPaintDevice;

struct ReportFont {
    QString family = QStringLiteral("Liberation Sans");
    double size = 9;   // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const ReportFont &o) const = default;
};

struct ReportOp {
    enum Kind { Text, Line, Rect, Image };
    Kind kind = Text;
    QRectF rect;          // mm; a line runs from topLeft to bottomRight
    QString text;         // one line of text
    ReportFont font;
    int align = 0;        // Qt::Alignment of the text in its rect
    QColor color;         // text or pen colour
    double penWidth = 0;  // mm; 0 = no pen
    QColor fill;          // invalid = none
    QImage image;
};

struct ReportPageData {
    QSizeF size{210, 297};   // mm, as the paper lies (landscape wider)
    bool landscape = false;
    std::vector<ReportOp> ops;
};

class ReportDocument {
public:
    ReportDocument();

    int pageCount() const;
    QSizeF pageSize(int page) const;               // mm; pages counted from 0
    const std::vector<ReportOp> &ops(int page) const;
    const ReportPageData &pageData(int page) const;

    // What the pages are, in the user's words ("Számla 2026-00001", a list's
    // title): the PDF's title and the name offered for its file.
    const QString &title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    // The indexes of the page's non-empty texts in reading order: top to
    // bottom, and left to right within a row (middles within a millimetre).
    std::vector<int> textsInReadingOrder(int page) const;
    // The texts drawn on a page in reading order, one entry per drawn line.
    QStringList pageText(int page) const;

    // Draws a page onto a painter whose device starts at the paper corner.
    void render(QPainter &painter, int page) const;
    // Texts laid out once for a device and drawn again wherever they recur.
    class TextCache;
    void render(QPainter &painter, int page, TextCache &cache) const;
    // The page as a picture at `dpi`, or at the highest resolution below it
    // whose picture stays within ReportLimits::kMaxRasterPixels.
    QImage pageImage(int page, double dpi) const;
    static double rasterDpi(QSizeF pageMm, double dpi);

    // Writes every page into a PDF file; throws PlatformError.
    void exportPdf(const QString &path, const QString &title = QString()) const;
    // One copy of every page on the printer of that index; throws
    // PlatformError. Tells the user the file of a PDF printer's job.
    void print(int printerIndex, const QString &documentName) const;

    using PrintTargetHook = std::function<void(QPrinter &printer, const QString &printerName)>;
    static void setPrintTargetHook(PrintTargetHook hook);

    // Building (the report engine).
    void appendPage(ReportPageData page);
    ReportPageData &lastPage();
    void replaceInTexts(QChar mark, const QString &text);

private:
    void paintAll(QPagedPaintDevice &device, QPainter &painter) const;
    // The whole document as PDF; empty when it could not be made.
    QByteArray pdfBytes(const QString &title, int resolution) const;
    std::shared_ptr<std::vector<ReportPageData>> m_pages;
    QString m_title;
};

// What one page may hold and cost to draw. Pages the program makes stay far
// within (an invoice or a list page: up to about 550 operations and 5000
// characters, a quarter of the page painted); a file of prepared pages over
// any of them is refused, since drawing it would take the memory or the
// minutes of the machine. At the largest picture a page at the bounds
// draws in a few seconds.
namespace ReportLimits {
inline constexpr double kMaxPageMm = 1200;           // either side; A0 is 841 x 1189
inline constexpr qsizetype kMaxTextLength = 8192;    // one text operation, UTF-16 units
inline constexpr qsizetype kMaxOps = 20000;          // operations of a page
inline constexpr qint64 kMaxChars = 25000;           // characters of a page
inline constexpr double kMaxCover = 40;              // painted area, in areas of the page
// The largest picture of a page drawn on screen: 64 MB, an A4 page at four
// times its natural size.
inline constexpr qint64 kMaxRasterPixels = 16LL * 1000 * 1000;

struct Load {
    qint64 ops = 0;
    qint64 chars = 0;
    // What the operations paint, counted in areas of the page: boxes by the
    // part of the page they cover, lines and frames by their length and
    // width (and a thin one as a band of 1/160 of the page's side), a text
    // by half the square of its font's size for every character, a picture
    // four times over and as a hundredth of the page at least (scaling it
    // costs more than a fill).
    double cover = 0;
    bool within() const { return ops <= kMaxOps && chars <= kMaxChars && cover <= kMaxCover; }
};
Load load(const ReportPageData &page);
}

// Fonts as the reports use them: the font named (Arial and its kin are
// taken as their Liberation twins) with DejaVu Sans behind it, so every
// Hungarian letter prints alike on every machine.
namespace ReportFonts {
QStringList families(const QString &family);
QFont font(const ReportFont &f);
}
