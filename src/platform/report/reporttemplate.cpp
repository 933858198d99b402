// Report templates (".lrf" files): XML in UTF-8 that a person can edit by
// hand. Lengths are millimetres, font sizes points, colours "#rrggbb" or a
// colour name. Example:
//
//   <report version="1">
//     <page size="A4" orientation="portrait" left="15" top="12" right="15" bottom="12"/>
//     <font family="Liberation Sans" size="9"/>            default font of what follows
//     <dataset name="frDBDataSet1" range="current"/>        range: all (default) or current
//     <variable name="soka" value=""/>
//     <band type="masterdata" height="6" dataset="frDBDataSet1">
//       <text name="Memo1" x="0" y="0" w="40" h="5" align="right" mask="### ##0.00">[frDBDataSet1.SZAMLFT]</text>
//       <picture name="Picture1" x="0" y="0" w="20" h="20" file="logo.jpg" fit="keep"/>
//       <line x="0" y="5.5" w="180" h="0" width="0.2" color="#808080"/>
//       <box x="0" y="0" w="180" h="6" width="0.2" color="black" fill="#f0f0f0"/>
//     </band>
//   </report>
//
// Band types: title, pageheader, columnheader, masterheader, masterdata,
// masterfooter, detailheader, detaildata, detailfooter, groupheader,
// groupfooter, summary, pagefooter. Band attributes: type, height, dataset
// (data bands), condition (group headers), detail-group, repeat (headers:
// again on every page), first-page (page header and footer), at-bottom
// (summary), visible.
//
// Object attributes: name, x, y, w, h, visible. Text: font, size, bold,
// italic, underline, color, align (left, center, right), valign (top,
// center, bottom), wrap, stretch, compact (empty lines left out), line-gap
// (mm between lines), mask, background, frame ("all", "none" or sides from
// left, top, right, bottom), frame-width, frame-color, padding, plain (no
// expressions). The element's
// content is the text exactly as written; bracketed parts are expressions
// (reportexpr.h). Picture: file, fit (keep, stretch), background and the
// frame attributes. Line: from (x, y) to (x + w, y + h), width, color. Box:
// width, color, fill.

#include "errors.h"
#include "report.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>

// Parses a template into its own Report, m_out. Only after the whole file has been read without
// error does it clear the target and copy the result in, so a failed load leaves the target as it
// was.
class ReportTemplateReader {
public:
    // Bytes are read in the encoding the file declares (UTF-8 by default).
    ReportTemplateReader(const QByteArray &bytes, const QString &fileName) : m_xml(bytes), m_file(fileName), m_out(fileName) {}
    ReportTemplateReader(const QString &text, const QString &fileName) : m_xml(text), m_file(fileName), m_out(fileName) {}

    void read(Report &target)
    {
        // Errors thrown by parse() are turned into the reader's own error. They then share one
        // path with XML syntax errors and report the reader's current line number.
        try {
            parse();
        } catch (const PlatformError &e) {
            m_xml.raiseError(e.text());
        }
        if (m_xml.hasError()) {
            QString why = m_xml.errorString();
            // Only two XML error kinds are reworded. Errors raised from fail() and all others keep
            // their own text.
            switch (m_xml.error()) {
            case QXmlStreamReader::PrematureEndOfDocumentError:
                why = QStringLiteral("a fájl idő előtt véget ér");
                break;
            case QXmlStreamReader::NotWellFormedError:
            case QXmlStreamReader::UnexpectedElementError:
                why = QStringLiteral("nem szabályos XML (%1)").arg(why);
                break;
            default:
                break;
            }
            throw PlatformError(QStringLiteral("A(z) „%1” sablon hibás (%2. sor): %3").arg(m_file).arg(m_xml.lineNumber()).arg(why));
        }
        target.clear();
        target.m_name = m_file;
        target.m_page = m_out.m_page;
        target.m_defaultFont = m_out.m_defaultFont;
        target.m_bands = std::move(m_out.m_bands);
        for (const Report::Binding &b : m_out.m_bindings)
            target.declareDataset(b.name, b.range);
        // A variable whose name the target already lists, in any letter case, keeps its value; the
        // template's value fills in only the others.
        for (const auto &v : m_out.m_variables) {
            if (target.variableNames().contains(v.first, Qt::CaseInsensitive))
                continue;
            target.setVariable(v.first, v.second);
        }
    }

private:
    // Marked noreturn, so flag() and choice() can end with fail() without a return value.
    [[noreturn]] void fail(const QString &why) { throw PlatformError(why); }

    void parse()
    {
        // readNextStartElement skips comments and the XML declaration, so the first element must
        // be <report>.
        if (!m_xml.readNextStartElement())
            fail(QStringLiteral("nincs benne <report> elem"));
        if (m_xml.name() != QLatin1String("report"))
            fail(QStringLiteral("a gyökérelem nem <report>, hanem <%1>").arg(m_xml.name()));
        // Every element checks its attributes first, so a misspelt attribute name fails instead of
        // being silently ignored.
        allow({"version", "description"});
        const QString version = attr("version");
        if (!version.isEmpty() && version != QLatin1String("1"))
            fail(QStringLiteral("ismeretlen változat: %1").arg(version));
        // Top-level elements may come in any order and may repeat. A later <page> or <font>
        // overrides values set earlier.
        while (m_xml.readNextStartElement()) {
            const auto n = m_xml.name();
            if (n == QLatin1String("page"))
                readPage();
            else if (n == QLatin1String("font"))
                readDefaultFont();
            else if (n == QLatin1String("dataset"))
                readDataset();
            else if (n == QLatin1String("variable"))
                readVariable();
            else if (n == QLatin1String("band"))
                readBand();
            else
                fail(QStringLiteral("ismeretlen elem: <%1>").arg(n));
        }
    }

    // ---- attributes

    void allow(std::initializer_list<const char *> names)
    {
        QSet<QString> ok;
        for (const char *n : names)
            ok.insert(QLatin1String(n));
        // Attribute names are compared exactly, case and all.
        for (const QXmlStreamAttribute &a : m_xml.attributes())
            if (!ok.contains(a.name().toString()))
                fail(QStringLiteral("a(z) <%1> elemnek nincs „%2” jellemzője").arg(m_xml.name(), a.name()));
    }

    bool has(const char *name) const { return m_xml.attributes().hasAttribute(QLatin1String(name)); }
    QString attr(const char *name) const { return m_xml.attributes().value(QLatin1String(name)).toString(); }

    double number(const char *name, double def, bool required = false)
    {
        if (!has(name)) {
            if (required)
                fail(QStringLiteral("a(z) <%1> elemből hiányzik a(z) „%2” jellemző").arg(m_xml.name(), QLatin1String(name)));
            return def;
        }
        bool ok = false;
        const double v = attr(name).trimmed().toDouble(&ok);
        if (!ok)
            fail(QStringLiteral("a(z) „%1” értéke nem szám: „%2”").arg(QLatin1String(name), attr(name)));
        return v;
    }

    bool flag(const char *name, bool def)
    {
        if (!has(name))
            return def;
        // Words are lowercased first, so "True" and "IGEN" are accepted as well.
        const QString v = attr(name).trimmed().toLower();
        if (v == QLatin1String("true") || v == QLatin1String("yes") || v == QLatin1String("1") || v == QLatin1String("igen"))
            return true;
        if (v == QLatin1String("false") || v == QLatin1String("no") || v == QLatin1String("0") || v == QLatin1String("nem"))
            return false;
        fail(QStringLiteral("a(z) „%1” értéke true vagy false lehet, nem „%2”").arg(QLatin1String(name), attr(name)));
    }

    QColor color(const char *name, const QColor &def)
    {
        if (!has(name))
            return def;
        const QString v = attr(name).trimmed();
        // An empty value or "none" gives an invalid colour, meaning no colour, even where the
        // default is black.
        if (v.isEmpty() || v == QLatin1String("none"))
            return QColor();
        const QColor c = QColor::fromString(v);
        if (!c.isValid())
            fail(QStringLiteral("a(z) „%1” értéke nem szín: „%2”").arg(QLatin1String(name), v));
        return c;
    }

    // The value is matched case-insensitively against the option names. def applies only when the
    // attribute is absent, so a present but empty value fails, and the error lists the allowed
    // names.
    template <typename T>
    T choice(const char *name, T def, std::initializer_list<std::pair<const char *, T>> options)
    {
        if (!has(name))
            return def;
        const QString v = attr(name).trimmed().toLower();
        QStringList names;
        for (const auto &o : options) {
            if (v == QLatin1String(o.first))
                return o.second;
            names << QLatin1String(o.first);
        }
        fail(QStringLiteral("a(z) „%1” értéke „%2”, de csak ez lehet: %3").arg(QLatin1String(name), attr(name), names.join(QStringLiteral(", "))));
    }

    // This also consumes the element's end tag, which every element reader must do, or the
    // caller's loop would not move on.
    void noChildren()
    {
        while (m_xml.readNextStartElement())
            fail(QStringLiteral("a(z) <%1> elem itt nem állhat").arg(m_xml.name()));
    }

    // ---- elements

    void readPage()
    {
        allow({"size", "orientation", "left", "top", "right", "bottom"});
        ReportPageSetup &p = m_out.m_page;
        if (has("size")) {
            // Names are lowercased, so "A4" and "a4" both match.
            const QString s = attr("size").trimmed().toLower();
            if (s == QLatin1String("a4"))
                p.size = QSizeF(210, 297);
            else if (s == QLatin1String("a5"))
                p.size = QSizeF(148, 210);
            else if (s == QLatin1String("a3"))
                p.size = QSizeF(297, 420);
            else if (s == QLatin1String("letter"))
                p.size = QSizeF(215.9, 279.4);
            else {
                // A custom size is "width x height" in mm, for example "297x210".
                const QStringList wh = s.split(QLatin1Char('x'));
                bool ok1 = false, ok2 = false;
                const double w = wh.value(0).toDouble(&ok1), h = wh.value(1).toDouble(&ok2);
                if (wh.size() != 2 || !ok1 || !ok2 || w <= 0 || h <= 0)
                    fail(QStringLiteral("ismeretlen lapméret: „%1” (A4, A5, A3, Letter vagy szélesség x magasság mm-ben)").arg(attr("size")));
                // The smaller side is stored as the width, so "297x210" gives 210×297. Landscape
                // is chosen only by orientation.
                p.size = QSizeF(std::min(w, h), std::max(w, h));
            }
            // Since height holds the longer side, this limits the longer side of named and custom
            // sizes alike.
            if (p.size.height() > ReportLimits::kMaxPageMm)
                fail(QStringLiteral("túl nagy lapméret: „%1” (legfeljebb %2 mm)").arg(attr("size")).arg(ReportLimits::kMaxPageMm));
        }
        // A <page> without orientation resets the page to portrait.
        p.landscape = choice<bool>("orientation", false, {{"portrait", false}, {"landscape", true}});
        // Margins that are left out keep their previous values.
        p.left = number("left", p.left);
        p.top = number("top", p.top);
        p.right = number("right", p.right);
        p.bottom = number("bottom", p.bottom);
        noChildren();
    }

    void readFontAttrs(ReportFont &f)
    {
        // Text elements allow "font" and the <font> element allows "family", so in practice only
        // one of the two is present.
        if (has("font"))
            f.family = attr("font");
        if (has("family"))
            f.family = attr("family");
        f.size = number("size", f.size);
        // A zero or negative size fails, whether it came from the attribute or from the inherited
        // font.
        if (f.size <= 0)
            fail(QStringLiteral("a betűméret nem lehet %1").arg(f.size));
        f.bold = flag("bold", f.bold);
        f.italic = flag("italic", f.italic);
        f.underline = flag("underline", f.underline);
    }

    void readDefaultFont()
    {
        allow({"family", "size", "bold", "italic", "underline"});
        readFontAttrs(m_out.m_defaultFont);
        noChildren();
    }

    void readDataset()
    {
        allow({"name", "range"});
        const QString name = attr("name").trimmed();
        if (name.isEmpty())
            fail(QStringLiteral("az adatkészlet neve hiányzik"));
        m_out.declareDataset(name, choice<DatasetRange>("range", DatasetRange::All,
                                                        {{"all", DatasetRange::All}, {"current", DatasetRange::Current}}));
        noChildren();
    }

    void readVariable()
    {
        allow({"name", "value"});
        const QString name = attr("name").trimmed();
        if (name.isEmpty())
            fail(QStringLiteral("a változó neve hiányzik"));
        // A missing value gives a null QVariant, which differs from value="", an empty string.
        m_out.setVariable(name, has("value") ? QVariant(attr("value")) : QVariant());
        noChildren();
    }

    void readBand()
    {
        allow({"type", "height", "dataset", "condition", "detail-group", "repeat", "first-page", "at-bottom", "visible"});
        // The type must be present, so the default passed to choice() below is never used.
        if (!has("type"))
            fail(QStringLiteral("a sáv típusa hiányzik"));
        const BandType type = choice<BandType>("type", BandType::Title,
                                               {{"title", BandType::Title},
                                                {"pageheader", BandType::PageHeader},
                                                {"columnheader", BandType::ColumnHeader},
                                                {"masterheader", BandType::MasterHeader},
                                                {"masterdata", BandType::MasterData},
                                                {"masterfooter", BandType::MasterFooter},
                                                {"detailheader", BandType::DetailHeader},
                                                {"detaildata", BandType::DetailData},
                                                {"detailfooter", BandType::DetailFooter},
                                                {"groupheader", BandType::GroupHeader},
                                                {"groupfooter", BandType::GroupFooter},
                                                {"summary", BandType::Summary},
                                                {"pagefooter", BandType::PageFooter}});
        // The band is added before its height is checked. On failure the whole m_out is dropped
        // anyway, because read() throws.
        ReportBand &b = m_out.addBand(type, number("height", 0, true), attr("dataset").trimmed());
        if (b.height() < 0)
            fail(QStringLiteral("a sáv magassága nem lehet negatív"));
        if (has("condition"))
            b.setCondition(attr("condition"));
        // A group header needs a condition that is not blank.
        if (type == BandType::GroupHeader && b.condition().trimmed().isEmpty())
            fail(QStringLiteral("a csoportfejlécből hiányzik a feltétel (condition)"));
        b.setDetailGroup(flag("detail-group", false));
        b.setRepeat(flag("repeat", false));
        // Bands appear on the first page and are visible unless these attributes say otherwise.
        b.setOnFirstPage(flag("first-page", true));
        b.setAtBottom(flag("at-bottom", false));
        b.setVisible(flag("visible", true));
        while (m_xml.readNextStartElement()) {
            const auto n = m_xml.name();
            if (n == QLatin1String("text"))
                readText(b);
            else if (n == QLatin1String("picture"))
                readPicture(b);
            else if (n == QLatin1String("line"))
                readLine(b);
            else if (n == QLatin1String("box"))
                readBox(b);
            else
                fail(QStringLiteral("ismeretlen objektum: <%1>").arg(n));
        }
    }

    // x and y are always required, and w and h only when sizeRequired is set. readLine builds its
    // own rectangle with w and h optional.
    QRectF geometry(bool sizeRequired = true)
    {
        return QRectF(number("x", 0, true), number("y", 0, true), number("w", 0, sizeRequired), number("h", 0, sizeRequired));
    }

    void readFrame(ReportObject &o)
    {
        int sides = ReportFrame::None;
        if (has("frame")) {
            const QString v = attr("frame").trimmed().toLower();
            // Sides are separated by spaces or commas and combine, so "left, bottom" sets both
            // sides. "none" adds nothing, and no frame attribute leaves no frame.
            const QStringList parts = v.split(QRegularExpression(QStringLiteral("[ ,]+")), Qt::SkipEmptyParts);
            for (const QString &p : parts) {
                if (p == QLatin1String("all"))
                    sides |= ReportFrame::All;
                else if (p == QLatin1String("none"))
                    ;
                else if (p == QLatin1String("left"))
                    sides |= ReportFrame::Left;
                else if (p == QLatin1String("top"))
                    sides |= ReportFrame::Top;
                else if (p == QLatin1String("right"))
                    sides |= ReportFrame::Right;
                else if (p == QLatin1String("bottom"))
                    sides |= ReportFrame::Bottom;
                else
                    fail(QStringLiteral("ismeretlen keretoldal: „%1” (all, none, left, top, right, bottom)").arg(p));
            }
        }
        // The frame width defaults to 0.2 mm and the colour to black. The background defaults to
        // none.
        o.setFrame(sides, number("frame-width", 0.2), color("frame-color", Qt::black));
        o.setBackground(color("background", QColor()));
    }

    void readText(ReportBand &b)
    {
        allow({"name", "x", "y", "w", "h", "visible", "font", "size", "bold", "italic", "underline", "color", "align",
               "valign", "wrap", "stretch", "compact", "shrink", "line-gap", "mask", "background", "frame", "frame-width", "frame-color",
               "padding", "plain"});
        auto o = std::make_unique<ReportObject>(ReportObjectKind::Text, attr("name").trimmed(), geometry());
        // Each text starts from the default font read so far, so a <font> element placed after a
        // band does not change that band's texts.
        ReportFont f = m_out.m_defaultFont;
        readFontAttrs(f);
        o->setFont(f);
        o->setVisible(flag("visible", true));
        o->setTextColor(color("color", Qt::black));
        const Qt::Alignment h = choice<Qt::Alignment>("align", Qt::AlignLeft,
                                                      {{"left", Qt::AlignLeft}, {"center", Qt::AlignHCenter},
                                                       {"right", Qt::AlignRight}});
        const Qt::Alignment v = choice<Qt::Alignment>("valign", Qt::AlignTop,
                                                      {{"top", Qt::AlignTop}, {"center", Qt::AlignVCenter},
                                                       {"bottom", Qt::AlignBottom}});
        o->setAlignment(h | v);
        o->setWordWrap(flag("wrap", false));
        o->setStretch(flag("stretch", false));
        o->setCompact(flag("compact", false));
        o->setShrink(flag("shrink", false));
        o->setLineGap(number("line-gap", 0));
        o->setMask(attr("mask"));
        o->setPadding(number("padding", o->padding()));
        readFrame(*o);
        const bool plain = flag("plain", false);
        const QString name = o->name();
        // A child element inside <text> raises an XML error. The object is then dropped, and
        // read() reports the error with its line.
        const QString content = m_xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (m_xml.hasError())
            return;
        // With plain set, the content is stored literally; otherwise it is parsed as a formula.
        if (plain) {
            o->setText(content);
        } else {
            try {
                o->setFormula(content);
            } catch (const PlatformError &e) {
                // A bad formula is reported by the object's name, or by its content when the
                // object has no name.
                fail(QStringLiteral("a(z) „%1” szövege hibás: %2").arg(name.isEmpty() ? content : name, e.text()));
            }
        }
        b.add(std::move(o));
    }

    void readPicture(ReportBand &b)
    {
        allow({"name", "x", "y", "w", "h", "visible", "file", "fit", "background", "frame", "frame-width", "frame-color"});
        auto o = std::make_unique<ReportObject>(ReportObjectKind::Picture, attr("name").trimmed(), geometry());
        o->setVisible(flag("visible", true));
        o->setPictureFile(attr("file").trimmed());
        o->setPictureFit(choice<PictureFit>("fit", PictureFit::Keep, {{"keep", PictureFit::Keep}, {"stretch", PictureFit::Stretch}}));
        readFrame(*o);
        noChildren();
        b.add(std::move(o));
    }

    void readLine(ReportBand &b)
    {
        allow({"name", "x", "y", "w", "h", "visible", "width", "color"});
        // w and h default to 0, so a line needs only one of them to be horizontal or vertical.
        const QRectF g(number("x", 0, true), number("y", 0, true), number("w", 0), number("h", 0));
        auto o = std::make_unique<ReportObject>(ReportObjectKind::Line, attr("name").trimmed(), g);
        o->setVisible(flag("visible", true));
        o->setPen(number("width", 0.2), color("color", Qt::black));
        noChildren();
        b.add(std::move(o));
    }

    void readBox(ReportBand &b)
    {
        allow({"name", "x", "y", "w", "h", "visible", "width", "color", "fill"});
        auto o = std::make_unique<ReportObject>(ReportObjectKind::Box, attr("name").trimmed(), geometry());
        o->setVisible(flag("visible", true));
        o->setPen(number("width", 0.2), color("color", Qt::black));
        // Here the fill attribute sets the background, which defaults to none.
        o->setBackground(color("fill", QColor()));
        noChildren();
        b.add(std::move(o));
    }

    QXmlStreamReader m_xml;
    QString m_file;
    // Collects everything parsed until read() copies it into the target.
    Report m_out;
};

void Report::loadTemplate(const QString &fileName)
{
    QFile f(fileName);
    // A missing file gets its own message, separate from one that exists but cannot be read, such
    // as a directory.
    if (!QFileInfo::exists(fileName))
        throw PlatformError(QStringLiteral("A(z) „%1” sablon nem található.").arg(fileName));
    if (!QFileInfo(fileName).isFile() || !f.open(QIODevice::ReadOnly))
        throw PlatformError(QStringLiteral("A(z) „%1” sablon nem olvasható.").arg(fileName));
    const QByteArray bytes = f.readAll();
    // An error during reading fails here, before any parsing.
    if (f.error() != QFileDevice::NoError)
        throw PlatformError(QStringLiteral("A(z) „%1” sablon nem olvasható.").arg(fileName));
    ReportTemplateReader(bytes, fileName).read(*this);
}

// Parses already decoded text. fileName serves only as the report's name and in error messages.
void Report::loadTemplateText(const QString &text, const QString &fileName)
{
    ReportTemplateReader(text, fileName).read(*this);
}
