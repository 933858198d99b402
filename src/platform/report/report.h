#pragma once
// Banded reports. One engine serves the reports built in code (lists, the
// movement card, turnover) and the named-object templates loaded from ".lrf"
// files (invoices, older lists, code lists).
//
// A report is a page (size, orientation, margins in mm) and a list of bands.
// Each band holds named objects (text, picture, line, box) placed in mm from
// the band's top-left corner. Texts mix literal characters with bracketed
// expressions (see reportexpr.h): fields of bound datasets, report
// variables, system values (PAGE, PAGES, DATE, TIME, LINE) and sums.
//
// Band order on a page: page header, title (first page only), column header,
// then the data bands with their headers, footers and groups, the summary
// after the last row, and the page footer at the foot of every page.
//
// Data bands: a master band walks its dataset from the first row to the end
// in the dataset's own order and filter; the detail band (if any) runs once
// for each master row, so a detail dataset of the master (master-detail)
// prints that row's details. A dataset bound with range Current gives only
// its current row. Walked datasets get their cursor back afterwards, and
// their bound controls are kept still meanwhile. A closed dataset is opened
// for the preparation and closed again.
//
// Sums: SUM(x) in a footer or summary adds x over the rows of the data band
// whose dataset x reads: per report (summary, master footer), per master row
// (detail footer), per group (group footer) or per page (page header/footer).

#include "reportdocument.h"

#include <QHash>
#include <QPixmap>
#include <QRectF>
#include <QString>
#include <QVariant>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class DatasetBase;
class ReportFormula;
class ReportPreview;

enum class ReportObjectKind { Text, Picture, Line, Box };
enum class PictureFit { Stretch, Keep };   // Keep: in proportion, centred
enum class DatasetRange { All, Current };

enum class BandType {
    Title,          // once, at the top of the first page
    PageHeader,     // top of every page
    ColumnHeader,   // under the page header on every page
    MasterHeader,   // before the master rows
    MasterData,     // once per master row
    MasterFooter,   // after the master rows
    DetailHeader,   // before each master row's detail rows
    DetailData,     // once per detail row
    DetailFooter,   // after each master row's detail rows
    GroupHeader,    // when the group's condition changes
    GroupFooter,    // after the last row of a group
    Summary,        // once, after all rows
    PageFooter      // bottom of every page
};

// The points of a type height given in pixels of a 96 dpi screen, the unit
// the reports were designed in.
constexpr double pixelPoints(int pixels) { return pixels * 72.0 / 96.0; }

namespace ReportFrame {
enum Side { None = 0, Left = 1, Top = 2, Right = 4, Bottom = 8, All = 15 };
}

class ReportObject {
public:
    ReportObject(ReportObjectKind kind, const QString &name, const QRectF &geometry);

    ReportObjectKind kind() const { return m_kind; }
    const QString &name() const { return m_name; }
    ReportObject &setName(const QString &name);

    // ---- place and size, mm within the band
    const QRectF &geometry() const { return m_geometry; }
    ReportObject &setGeometry(const QRectF &r);
    ReportObject &setPos(double x, double y);
    ReportObject &setWidth(double mm);
    ReportObject &setHeight(double mm);
    bool visible() const { return m_visible; }
    ReportObject &setVisible(bool on);

    // ---- text
    const QString &text() const { return m_text; }
    bool isFormula() const { return m_formula; }
    // Printed as it stands: brackets are just characters.
    ReportObject &setText(const QString &text);
    // Bracketed parts are expressions; throws PlatformError when one is faulty.
    ReportObject &setFormula(const QString &text);
    const QString &mask() const { return m_mask; }
    ReportObject &setMask(const QString &mask);   // display mask of numbers
    const ReportFont &font() const { return m_font; }
    ReportObject &setFont(const ReportFont &font);
    ReportObject &setFontSize(double points);
    ReportObject &setBold(bool on = true);
    ReportObject &setItalic(bool on = true);
    Qt::Alignment alignment() const { return m_align; }
    ReportObject &setAlignment(Qt::Alignment a);   // horizontal and vertical
    bool wordWrap() const { return m_wrap; }
    ReportObject &setWordWrap(bool on = true);
    // Grows to its wrapped text; its band grows with it, and objects under
    // it in the band move down.
    bool stretch() const { return m_stretch; }
    ReportObject &setStretch(bool on = true);
    // Leaves out the lines that come out empty, so that optional lines of a
    // block close up (with stretch the object is as tall as what is left).
    bool compact() const { return m_compact; }
    ReportObject &setCompact(bool on = true);
    // A line wider than the object is set in a smaller size, so that a long
    // amount stays within its column instead of running into the next.
    bool shrink() const { return m_shrink; }
    ReportObject &setShrink(bool on = true);
    // Room in mm added between the lines of the text (0: the font's own).
    double lineGap() const { return m_lineGap; }
    ReportObject &setLineGap(double mm);
    const QColor &textColor() const { return m_color; }
    ReportObject &setTextColor(const QColor &c);
    double padding() const { return m_padding; }    // mm left and right of the text
    ReportObject &setPadding(double mm);

    // ---- frame and background (text, box); pen of lines and boxes
    int frame() const { return m_frame; }
    ReportObject &setFrame(int sides, double widthMm = 0.2, const QColor &color = Qt::black);
    double penWidth() const { return m_penWidth; }
    const QColor &penColor() const { return m_penColor; }
    ReportObject &setPen(double widthMm, const QColor &color = Qt::black);
    const QColor &background() const { return m_background; }   // invalid = none
    ReportObject &setBackground(const QColor &c);

    // ---- picture
    const QImage &picture() const { return m_picture; }
    ReportObject &setPicture(const QImage &image);
    ReportObject &setPicture(const QPixmap &pixmap);
    // Reads a picture file of the working directory; throws PlatformError.
    ReportObject &loadPicture(const QString &fileName);
    const QString &pictureFile() const { return m_pictureFile; }   // read at preparation when no picture is set
    ReportObject &setPictureFile(const QString &fileName);
    PictureFit pictureFit() const { return m_fit; }
    ReportObject &setPictureFit(PictureFit fit);

    // The compiled text (formulas only); null for plain text.
    std::shared_ptr<const ReportFormula> compiled() const;

private:
    ReportObjectKind m_kind;
    QString m_name;
    QRectF m_geometry;
    bool m_visible = true;
    QString m_text;
    bool m_formula = false;
    mutable std::shared_ptr<const ReportFormula> m_compiled;
    QString m_mask;
    ReportFont m_font;
    Qt::Alignment m_align = Qt::AlignLeft | Qt::AlignTop;
    bool m_wrap = false;
    bool m_stretch = false;
    bool m_compact = false;
    bool m_shrink = false;
    double m_lineGap = 0;
    QColor m_color = Qt::black;
    double m_padding = 0.5;
    int m_frame = ReportFrame::None;
    double m_penWidth = 0.2;
    QColor m_penColor = Qt::black;
    QColor m_background;
    QImage m_picture;
    QString m_pictureFile;
    PictureFit m_fit = PictureFit::Keep;

    friend class Report;
};

class ReportBand {
public:
    ReportBand(BandType type, double heightMm);

    BandType type() const { return m_type; }
    double height() const { return m_height; }
    ReportBand &setHeight(double mm);
    bool visible() const { return m_visible; }
    ReportBand &setVisible(bool on);
    // Data bands: the report dataset they walk.
    const QString &dataset() const { return m_dataset; }
    ReportBand &setDataset(const QString &name);
    // Group headers: the expression whose change starts a new group, and
    // whether the group belongs to the detail rows (else the master rows).
    const QString &condition() const { return m_condition; }
    ReportBand &setCondition(const QString &expression);
    bool detailGroup() const { return m_detailGroup; }
    ReportBand &setDetailGroup(bool on = true);
    // Headers: printed again at the top of every further page of their rows.
    bool repeat() const { return m_repeat; }
    ReportBand &setRepeat(bool on = true);
    // Page header and footer: printed on the first page too (default yes).
    bool onFirstPage() const { return m_onFirstPage; }
    ReportBand &setOnFirstPage(bool on);
    // Summary: placed at the foot of the last page, above the page footer.
    bool atBottom() const { return m_atBottom; }
    ReportBand &setAtBottom(bool on = true);

    const std::vector<std::unique_ptr<ReportObject>> &objects() const { return m_objects; }

    // ---- building in code; names are optional
    ReportObject &addText(const QRectF &r, const QString &text, const QString &name = QString());
    ReportObject &addFormula(const QRectF &r, const QString &formula, const QString &name = QString());
    // A dataset field ("frDBDataSet1.KOD") through a mask.
    ReportObject &addField(const QRectF &r, const QString &field, const QString &mask = QString(),
                           Qt::Alignment align = Qt::AlignLeft, const QString &name = QString());
    // The sum of an expression over the rows this band closes.
    ReportObject &addSum(const QRectF &r, const QString &expression, const QString &mask = QString(),
                         Qt::Alignment align = Qt::AlignRight, const QString &name = QString());
    // "1/3": page number and page count.
    ReportObject &addPageNumber(const QRectF &r, Qt::Alignment align = Qt::AlignHCenter,
                                const QString &name = QString());
    // A line from (x1, y1) to (x2, y2).
    ReportObject &addLine(double x1, double y1, double x2, double y2, double widthMm = 0.2,
                          const QString &name = QString());
    ReportObject &addBox(const QRectF &r, const QString &name = QString());
    ReportObject &addPicture(const QRectF &r, const QImage &image, const QString &name = QString());
    ReportObject &add(std::unique_ptr<ReportObject> object);

private:
    ReportObject &make(ReportObjectKind kind, const QRectF &r, const QString &name);

    BandType m_type;
    ReportFont m_font;   // of new objects: the report's default font
    double m_height;
    bool m_visible = true;
    QString m_dataset;
    QString m_condition;
    bool m_detailGroup = false;
    bool m_repeat = false;
    bool m_onFirstPage = true;
    bool m_atBottom = false;
    std::vector<std::unique_ptr<ReportObject>> m_objects;

    friend class Report;
};

struct ReportPageSetup {
    QSizeF size{210, 297};   // mm, portrait
    bool landscape = false;
    double left = 15, top = 12, right = 15, bottom = 12;   // mm
    QSizeF paperSize() const { return landscape ? size.transposed() : size; }
};

class Report {
public:
    explicit Report(const QString &name = QString());
    ~Report();
    Report(const Report &) = delete;
    Report &operator=(const Report &) = delete;

    // Name used in messages (a template's file name) and for print jobs.
    const QString &name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    const QString &documentName() const { return m_documentName.isEmpty() ? m_name : m_documentName; }
    void setDocumentName(const QString &name) { m_documentName = name; }

    ReportPageSetup &page() { return m_page; }
    const ReportPageSetup &page() const { return m_page; }
    // Font of the objects added after it is set.
    const ReportFont &defaultFont() const { return m_defaultFont; }
    void setDefaultFont(const ReportFont &f) { m_defaultFont = f; }

    // ---- bands (the order of data bands of one kind does not matter)
    ReportBand &addBand(BandType type, double heightMm, const QString &dataset = QString());
    const std::vector<std::unique_ptr<ReportBand>> &bands() const { return m_bands; }
    ReportBand *band(BandType type) const;   // the first of the kind

    // ---- templates
    // Loads a template file of the working directory, replacing what the
    // report held; throws PlatformError naming the file.
    void loadTemplate(const QString &fileName);
    // The same from text; `fileName` is used in messages.
    void loadTemplateText(const QString &text, const QString &fileName);

    // ---- objects by name, without regard to case
    ReportObject *findObject(const QString &name) const;
    // Throws PlatformError naming the object and the report.
    ReportObject &object(const QString &name) const;

    // ---- data
    // Binds a report dataset name to a table dataset (not owned). Without a
    // range the one declared for the name holds (All unless declared).
    void bindDataset(const QString &name, DatasetBase *dataset);
    void bindDataset(const QString &name, DatasetBase *dataset, DatasetRange range);
    void declareDataset(const QString &name, DatasetRange range);
    DatasetRange datasetRange(const QString &name) const;
    DatasetBase *dataset(const QString &name) const;
    QStringList datasetNames() const;

    // Report variables; a declared variable that is not set prints empty.
    void declareVariable(const QString &name);
    void setVariable(const QString &name, const QVariant &value);
    QVariant variable(const QString &name) const;
    QStringList variableNames() const;

    // Called for each object just before it is drawn; the hook may change
    // the object. An exception it raises ends the preparation.
    using DrawHook = std::function<void(ReportObject &)>;
    void setDrawHook(DrawHook hook) { m_drawHook = std::move(hook); }
    const DrawHook &drawHook() const { return m_drawHook; }

    // ---- output; all throw PlatformError
    ReportDocument prepare();
    void print(int printerIndex);
    void exportPdf(const QString &path);
    // Prepares and shows the non-modal preview window.
    ReportPreview *preview(const QString &windowTitle);

private:
    struct Binding {
        QString name;
        DatasetBase *dataset = nullptr;
        DatasetRange range = DatasetRange::All;
        bool rangeSet = false;
    };
    Binding *binding(const QString &name);
    const Binding *binding(const QString &name) const;
    void clear();

    QString m_name;
    QString m_documentName;
    ReportPageSetup m_page;
    ReportFont m_defaultFont;
    std::vector<std::unique_ptr<ReportBand>> m_bands;
    std::vector<Binding> m_bindings;
    std::vector<std::pair<QString, QVariant>> m_variables;
    DrawHook m_drawHook;

    friend class ReportEngine;
    friend class ReportTemplateReader;
};
