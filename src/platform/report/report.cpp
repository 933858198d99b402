/*
 * Builds report templates in code and runs them. ReportObject's setters each return the object, so
 * a caller can chain them after ReportBand's add helpers. A band owns its objects and a Report
 * owns its bands through unique_ptr, so the references handed out stay valid while the owner
 * lives. The report also keeps named dataset bindings and variables, both looked up without regard
 * to case. prepare runs ReportEngine over the whole template, and print, exportPdf and preview
 * each start from a fresh prepare.
 */
#include "report.h"

#include "datasetbase.h"
#include "errors.h"
#include "pictures.h"
#include "reportengine.h"
#include "reportexpr.h"
#include "reportpreview.h"

#include <algorithm>

// ------------------------------------------------------------ objects

ReportObject::ReportObject(ReportObjectKind kind, const QString &name, const QRectF &geometry)
    : m_kind(kind), m_name(name), m_geometry(geometry)
{
    // Lines and boxes start with no padding, so they are drawn on their geometry exactly; other
    // kinds keep the member's default.
    if (kind == ReportObjectKind::Line || kind == ReportObjectKind::Box)
        m_padding = 0;
}

ReportObject &ReportObject::setName(const QString &name) { m_name = name; return *this; }
ReportObject &ReportObject::setGeometry(const QRectF &r) { m_geometry = r; return *this; }
ReportObject &ReportObject::setPos(double x, double y) { m_geometry.moveTo(x, y); return *this; }
ReportObject &ReportObject::setWidth(double mm) { m_geometry.setWidth(mm); return *this; }
ReportObject &ReportObject::setHeight(double mm) { m_geometry.setHeight(mm); return *this; }
ReportObject &ReportObject::setVisible(bool on) { m_visible = on; return *this; }

ReportObject &ReportObject::setText(const QString &text)
{
    m_text = text;
    m_formula = false;
    // Dropping the compiled form makes compiled() return null for plain text.
    m_compiled.reset();
    return *this;
}

ReportObject &ReportObject::setFormula(const QString &text)
{
    auto compiled = ReportFormula::compile(text);   // throws before anything changes
    m_text = text;
    m_formula = true;
    // The compiled form is shared, so a pointer an earlier compiled() call returned stays usable
    // after a later setFormula replaces it.
    m_compiled = std::move(compiled);
    return *this;
}

std::shared_ptr<const ReportFormula> ReportObject::compiled() const
{
    if (!m_formula)
        return nullptr;
    // Recompiles lazily from m_text when the cache is empty; the assignment inside a const method
    // needs m_compiled to be mutable.
    if (!m_compiled)
        m_compiled = ReportFormula::compile(m_text);
    return m_compiled;
}

ReportObject &ReportObject::setMask(const QString &mask) { m_mask = mask; return *this; }
ReportObject &ReportObject::setFont(const ReportFont &font) { m_font = font; return *this; }
ReportObject &ReportObject::setFontSize(double points) { m_font.size = points; return *this; }
ReportObject &ReportObject::setBold(bool on) { m_font.bold = on; return *this; }
ReportObject &ReportObject::setItalic(bool on) { m_font.italic = on; return *this; }

ReportObject &ReportObject::setAlignment(Qt::Alignment a)
{
    // A value with only one direction keeps the other one. For example,
    // setAlignment(Qt::AlignRight) on AlignLeft|AlignVCenter gives AlignRight|AlignVCenter.
    if (!(a & Qt::AlignHorizontal_Mask))
        a |= m_align & Qt::AlignHorizontal_Mask;
    if (!(a & Qt::AlignVertical_Mask))
        a |= m_align & Qt::AlignVertical_Mask;
    m_align = a;
    return *this;
}

ReportObject &ReportObject::setWordWrap(bool on) { m_wrap = on; return *this; }
ReportObject &ReportObject::setStretch(bool on) { m_stretch = on; return *this; }
ReportObject &ReportObject::setCompact(bool on) { m_compact = on; return *this; }
ReportObject &ReportObject::setShrink(bool on) { m_shrink = on; return *this; }
// A negative gap is clamped to 0.
ReportObject &ReportObject::setLineGap(double mm) { m_lineGap = std::max(0.0, mm); return *this; }
ReportObject &ReportObject::setTextColor(const QColor &c) { m_color = c; return *this; }
ReportObject &ReportObject::setPadding(double mm) { m_padding = mm; return *this; }

// Unlike setPen, this also chooses which sides are framed.
ReportObject &ReportObject::setFrame(int sides, double widthMm, const QColor &color)
{
    m_frame = sides;
    m_penWidth = widthMm;
    m_penColor = color;
    return *this;
}

ReportObject &ReportObject::setPen(double widthMm, const QColor &color)
{
    m_penWidth = widthMm;
    m_penColor = color;
    return *this;
}

ReportObject &ReportObject::setBackground(const QColor &c) { m_background = c; return *this; }
ReportObject &ReportObject::setPicture(const QImage &image) { m_picture = image; return *this; }
// Pixmaps are stored as images, like every other picture source.
ReportObject &ReportObject::setPicture(const QPixmap &pixmap) { m_picture = pixmap.toImage(); return *this; }

ReportObject &ReportObject::loadPicture(const QString &fileName)
{
    // Pictures::load throws when the file is missing or unreadable, leaving the current picture
    // untouched.
    m_picture = Pictures::load(fileName).toImage();
    return *this;
}

// Only records the name; nothing is read here.
ReportObject &ReportObject::setPictureFile(const QString &fileName) { m_pictureFile = fileName; return *this; }
ReportObject &ReportObject::setPictureFit(PictureFit fit) { m_fit = fit; return *this; }

// ------------------------------------------------------------ bands

ReportBand::ReportBand(BandType type, double heightMm) : m_type(type), m_height(heightMm) {}

ReportBand &ReportBand::setHeight(double mm) { m_height = mm; return *this; }
ReportBand &ReportBand::setVisible(bool on) { m_visible = on; return *this; }
ReportBand &ReportBand::setDataset(const QString &name) { m_dataset = name; return *this; }

ReportBand &ReportBand::setCondition(const QString &expression)
{
    // The condition is checked in the bracketed form a field formula takes. A blank or
    // whitespace-only condition skips the check and is stored as given.
    if (!expression.trimmed().isEmpty())
        ReportFormula::compile(QLatin1Char('[') + expression + QLatin1Char(']'));   // throws when faulty
    m_condition = expression;
    return *this;
}

ReportBand &ReportBand::setDetailGroup(bool on) { m_detailGroup = on; return *this; }
ReportBand &ReportBand::setRepeat(bool on) { m_repeat = on; return *this; }
ReportBand &ReportBand::setOnFirstPage(bool on) { m_onFirstPage = on; return *this; }
ReportBand &ReportBand::setAtBottom(bool on) { m_atBottom = on; return *this; }

ReportObject &ReportBand::make(ReportObjectKind kind, const QRectF &r, const QString &name)
{
    auto o = std::make_unique<ReportObject>(kind, name, r);
    // New objects take the band's font, which Report::addBand copied from the report default at
    // that time; later default-font changes do not reach existing bands.
    o->setFont(m_font);
    return add(std::move(o));
}

ReportObject &ReportBand::addText(const QRectF &r, const QString &text, const QString &name)
{
    return make(ReportObjectKind::Text, r, name).setText(text);
}

ReportObject &ReportBand::addFormula(const QRectF &r, const QString &formula, const QString &name)
{
    return make(ReportObjectKind::Text, r, name).setFormula(formula);
}

ReportObject &ReportBand::addField(const QRectF &r, const QString &field, const QString &mask,
                                   Qt::Alignment align, const QString &name)
{
    // The field name in brackets becomes the formula. If it fails to compile, the exception leaves
    // the object already added to the band with its font only.
    return make(ReportObjectKind::Text, r, name)
        .setFormula(QLatin1Char('[') + field + QLatin1Char(']'))
        .setMask(mask)
        .setAlignment(align);
}

ReportObject &ReportBand::addSum(const QRectF &r, const QString &expression, const QString &mask,
                                 Qt::Alignment align, const QString &name)
{
    return make(ReportObjectKind::Text, r, name)
        .setFormula(QStringLiteral("[SUM(%1)]").arg(expression))
        .setMask(mask)
        .setAlignment(align);
}

ReportObject &ReportBand::addPageNumber(const QRectF &r, Qt::Alignment align, const QString &name)
{
    return make(ReportObjectKind::Text, r, name).setFormula(QStringLiteral("[PAGE]/[PAGES]")).setAlignment(align);
}

ReportObject &ReportBand::addLine(double x1, double y1, double x2, double y2, double widthMm, const QString &name)
{
    // The two points become opposite corners without normalising, so the direction is kept. For
    // example, (0,10) to (50,0) gives a height of -10.
    return make(ReportObjectKind::Line, QRectF(QPointF(x1, y1), QPointF(x2, y2)), name).setPen(widthMm);
}

ReportObject &ReportBand::addBox(const QRectF &r, const QString &name)
{
    return make(ReportObjectKind::Box, r, name);
}

ReportObject &ReportBand::addPicture(const QRectF &r, const QImage &image, const QString &name)
{
    return make(ReportObjectKind::Picture, r, name).setPicture(image);
}

ReportObject &ReportBand::add(std::unique_ptr<ReportObject> object)
{
    m_objects.push_back(std::move(object));
    // The unique_ptr keeps the object's address fixed even when the vector reallocates, so the
    // returned reference stays valid.
    return *m_objects.back();
}

// ------------------------------------------------------------ report

Report::Report(const QString &name) : m_name(name) {}

Report::~Report() = default;

void Report::clear()
{
    m_page = ReportPageSetup();
    m_defaultFont = ReportFont();
    m_bands.clear();
    // Bindings and variables the program made stay; declarations go.
    std::erase_if(m_bindings, [](const Binding &b) { return !b.dataset; });
    // Program bindings whose range was never set explicitly fall back to All, dropping any range a
    // declaration had given them.
    for (Binding &b : m_bindings)
        if (!b.rangeSet)
            b.range = DatasetRange::All;
}

ReportBand &Report::addBand(BandType type, double heightMm, const QString &dataset)
{
    auto b = std::make_unique<ReportBand>(type, heightMm);
    b->m_font = m_defaultFont;
    b->setDataset(dataset);
    m_bands.push_back(std::move(b));
    return *m_bands.back();
}

ReportBand *Report::band(BandType type) const
{
    // The first band of that type in insertion order wins; null when there is none.
    for (const auto &b : m_bands)
        if (b->type() == type)
            return b.get();
    return nullptr;
}

ReportObject *Report::findObject(const QString &name) const
{
    for (const auto &b : m_bands)
        for (const auto &o : b->objects())
            if (!o->name().isEmpty() && o->name().compare(name, Qt::CaseInsensitive) == 0)
                return o.get();
    return nullptr;
}

ReportObject &Report::object(const QString &name) const
{
    if (ReportObject *o = findObject(name))
        return *o;
    throw PlatformError(QStringLiteral("A(z) „%1” sablonban nincs „%2” nevű objektum.").arg(m_name, name));
}

Report::Binding *Report::binding(const QString &name)
{
    for (Binding &b : m_bindings)
        if (b.name.compare(name, Qt::CaseInsensitive) == 0)
            return &b;
    return nullptr;
}

const Report::Binding *Report::binding(const QString &name) const
{
    // Reuses the non-const search, which only reads.
    return const_cast<Report *>(this)->binding(name);
}

void Report::bindDataset(const QString &name, DatasetBase *dataset)
{
    // Rebinding replaces only the dataset pointer; range and rangeSet stay as they were.
    if (Binding *b = binding(name)) {
        b->dataset = dataset;
        return;
    }
    m_bindings.push_back({name, dataset, DatasetRange::All, false});
}

void Report::bindDataset(const QString &name, DatasetBase *dataset, DatasetRange range)
{
    bindDataset(name, dataset);
    // Never null here, since the call above found or appended this name.
    Binding *b = binding(name);
    b->range = range;
    b->rangeSet = true;
}

void Report::declareDataset(const QString &name, DatasetRange range)
{
    Binding *b = binding(name);
    // A declaration alone adds a binding with no dataset, the kind clear() removes.
    if (!b) {
        m_bindings.push_back({name, nullptr, range, false});
        return;
    }
    // A range the program set with the three-argument bindDataset outranks the declaration.
    if (!b->rangeSet)
        b->range = range;
}

DatasetRange Report::datasetRange(const QString &name) const
{
    const Binding *b = binding(name);
    // Unknown names read as All.
    return b ? b->range : DatasetRange::All;
}

DatasetBase *Report::dataset(const QString &name) const
{
    const Binding *b = binding(name);
    return b ? b->dataset : nullptr;
}

QStringList Report::datasetNames() const
{
    QStringList out;
    for (const Binding &b : m_bindings)
        out << b.name;
    return out;
}

void Report::declareVariable(const QString &name)
{
    // An existing variable keeps its value; only a new one starts as an empty QVariant.
    for (const auto &v : m_variables)
        if (v.first.compare(name, Qt::CaseInsensitive) == 0)
            return;
    m_variables.emplace_back(name, QVariant());
}

void Report::setVariable(const QString &name, const QVariant &value)
{
    // A match keeps the first spelling of the name and replaces only the value; clear() never
    // removes variables.
    for (auto &v : m_variables)
        if (v.first.compare(name, Qt::CaseInsensitive) == 0) {
            v.second = value;
            return;
        }
    m_variables.emplace_back(name, value);
}

QVariant Report::variable(const QString &name) const
{
    for (const auto &v : m_variables)
        if (v.first.compare(name, Qt::CaseInsensitive) == 0)
            return v.second;
    return {};
}

QStringList Report::variableNames() const
{
    QStringList out;
    for (const auto &v : m_variables)
        out << v.first;
    return out;
}

ReportDocument Report::prepare()
{
    // Every call builds a new document from the current bands, bindings and variables, so print
    // and exportPdf each run the report again.
    ReportEngine engine(*this);
    ReportDocument doc = engine.run();
    doc.setTitle(documentName());
    return doc;
}

void Report::print(int printerIndex)
{
    prepare().print(printerIndex, documentName());
}

void Report::exportPdf(const QString &path)
{
    prepare().exportPdf(path, documentName());
}

ReportPreview *Report::preview(const QString &windowTitle)
{
    ReportDocument doc = prepare();
    // A report without a name of its own is what its window says it is.
    if (m_documentName.isEmpty())
        doc.setTitle(windowTitle);
    // The document title is set before opening; the window title is used for the window either
    // way.
    return ReportPreview::open(doc, windowTitle);
}
