/*
 * Shows a report document's pages as an image in a scroll area, with zoom, page turning, text
 * search, loading and saving prepared pages, printing and PDF export. The constructor builds two
 * rows of buttons and a QLabel inside a QScrollArea, which refresh() fills with the current page
 * rendered at a resolution derived from the zoom. The navigation, zoom and search methods change
 * the shared state (m_page, m_zoom, m_hit and m_hitText) and then reach refresh(), which clamps
 * the zoom again, updates the page label and arrow buttons, and paints the search highlight. Keys
 * arrive through keyPressEvent, and an event filter on the search box forwards its Ctrl commands
 * there. showEvent defers the first fit to the page until the layout has sized the viewport.
 */
#include "reportpreview.h"

#include "form.h"
#include "printers.h"
#include "reportfile.h"
#include "seam.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {
// Zoom 1 is natural size on a 96 dpi screen. maxZoom() can lower the upper bound further for a
// large page.
constexpr double kMinZoom = 0.25;
constexpr double kMaxZoom = 4.0;
constexpr double kStep = 1.25;
}

ReportPreview::ReportPreview(const ReportDocument &document, const QString &windowTitle, QWidget *parent)
    : QWidget(parent, Qt::Window), m_doc(document), m_title(windowTitle)
{
    setObjectName(QStringLiteral("ReportPreview"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(windowTitle);
    // An untitled document takes the window's title, so fileBaseName() and the PDF export have a
    // title to use.
    if (m_doc.title().isEmpty())
        m_doc.setTitle(windowTitle);
    // This size is only the starting window size; the first fitPage() adapts the zoom to the
    // viewport it actually gets.
    resize(1100, 1000);

    auto *layout = new QVBoxLayout(this);
    // Two rows, viewing and then the commands: in one row the buttons asked
    // for more than a 1280-pixel screen and "Bezárás" fell off its edge.
    auto *bar = new QHBoxLayout;
    auto *commands = new QHBoxLayout;
    // The lambda adds each button to whatever bar points to when it is called, because it captures
    // bar by reference. Auto-default is off, so Enter is left to keyPressEvent, which clicks the
    // focused button itself. The tooltip shows the button's key.
    auto button = [&](const QString &caption, const QString &keys, std::function<void()> handler) {
        auto *b = new QPushButton(caption, this);
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::StrongFocus);
        b->setToolTip(keys);
        onClick(b, std::move(handler));
        bar->addWidget(b);
        return b;
    };
    button(QStringLiteral("Nagyítás"), QStringLiteral("+"), [this] { zoomIn(); });
    button(QStringLiteral("Kicsinyítés"), QStringLiteral("-"), [this] { zoomOut(); });
    button(QStringLiteral("Egész oldal"), QStringLiteral("0"), [this] { fitPage(); });
    bar->addSpacing(12);
    // m_prev and m_next are kept so that refresh() can disable them on the first and last page.
    m_prev = button(QStringLiteral("Előző oldal"), QStringLiteral("PgUp"), [this] { previousPage(); });
    m_pageLabel = new QLabel(this);
    m_pageLabel->setMinimumWidth(70);
    m_pageLabel->setAlignment(Qt::AlignCenter);
    bar->addWidget(m_pageLabel);
    m_next = button(QStringLiteral("Következő oldal"), QStringLiteral("PgDn"), [this] { nextPage(); });
    bar->addStretch(1);
    layout->addLayout(bar);
    // This repoints bar at the second row, and the button lambda follows it, so every button from
    // here on lands in the command row.
    bar = commands;
    button(QStringLiteral("Betöltés"), QStringLiteral("Ctrl+O"), [this] { loadPages(); });
    button(QStringLiteral("Mentés"), QStringLiteral("Ctrl+S"), [this] { savePages(); });
    button(QStringLiteral("Nyomtatás"), QStringLiteral("Ctrl+P"), [this] { printDocument(); });
    button(QStringLiteral("Mentés PDF-be"), QStringLiteral("Ctrl+E"), [this] { saveAsPdf(); });
    bar->addSpacing(12);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("kereses"));
    m_search->setPlaceholderText(QStringLiteral("Keresett szöveg"));
    m_search->setToolTip(QStringLiteral("Ctrl+F; Enter vagy F3: következő találat"));
    m_search->setMinimumWidth(120);
    // The filter lets the window's Ctrl commands win over the line edit's own bindings (see
    // eventFilter).
    m_search->installEventFilter(this);
    // Enter in the box runs the search wrapped in guarded, the same way keyPressEvent runs its
    // commands.
    QObject::connect(m_search, &QLineEdit::returnPressed, this, [this] { guarded([this] { findNext(); }); });
    bar->addWidget(m_search);
    button(QStringLiteral("Keresés"), QStringLiteral("Ctrl+F, F3"), [this] { findNext(); });
    bar->addStretch(1);
    button(QStringLiteral("Súgó"), QStringLiteral("F1"), [this] { showHelp(); });
    button(QStringLiteral("Bezárás"), QStringLiteral("Esc"), [this] { close(); });
    layout->addLayout(bar);

    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    // The page keys turn pages; the view itself takes no focus.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    // The label holds the rendered page pixmap. Because the scroll area does not resize it, the
    // label keeps the pixmap's size and a large page scrolls.
    m_view = new QLabel;
    m_view->setObjectName(QStringLiteral("oldal"));
    m_view->setAlignment(Qt::AlignCenter);
    m_scroll->setWidget(m_view);
    m_scroll->setWidgetResizable(false);
    layout->addWidget(m_scroll, 1);
    // This fills the label and buttons before the window is shown. Fitting the page waits for
    // showEvent.
    refresh();
}

ReportPreview::~ReportPreview() = default;

// When there is neither a modal widget nor an active window, the preview gets no parent.
ReportPreview *ReportPreview::open(const ReportDocument &document, const QString &windowTitle)
{
    // The window that asks for the preview owns it: a modal opener (a list,
    // a browser) does not block its own child, the preview stays above it
    // and goes when it closes; nothing outlives the main window.
    QWidget *opener = QApplication::activeModalWidget();
    if (!opener)
        opener = QApplication::activeWindow();
    auto *w = new ReportPreview(document, windowTitle, opener);
    Seam::showModeless(w);
    return w;
}

// The page is clamped into range. For example, with 3 pages setPage(5) gives 2 and setPage(-1)
// gives 0, and with no pages it is always 0. Because of this, nextPage() and previousPage() stay
// put at either end.
void ReportPreview::setPage(int page)
{
    const int n = m_doc.pageCount();
    m_page = n == 0 ? 0 : std::clamp(page, 0, n - 1);
    refresh();
}

void ReportPreview::nextPage() { setPage(m_page + 1); }
void ReportPreview::firstPage() { setPage(0); }
// With no pages this asks for page -1, which setPage turns into 0.
void ReportPreview::lastPage() { setPage(m_doc.pageCount() - 1); }
void ReportPreview::previousPage() { setPage(m_page - 1); }

// The screen dpi at zoom 1 is 96 times the device pixel ratio. The page is offered the dpi it
// would need at kMaxZoom, and whatever rasterDpi grants for its size is divided back into a zoom.
// For example, at ratio 1 it asks for 384 dpi, and a grant of 192 dpi makes the maximum zoom 2.
double ReportPreview::maxZoom() const
{
    if (m_doc.pageCount() == 0)
        return kMaxZoom;
    const double screen = 96.0 * devicePixelRatioF();
    return ReportDocument::rasterDpi(m_doc.pageSize(m_page), kMaxZoom * screen) / screen;
}

void ReportPreview::setZoom(double zoom)
{
    const double most = maxZoom();
    // The lower bound is the smaller of kMinZoom and the page's maximum. When a huge page allows
    // less than 0.25, the range stays ordered, as std::clamp requires.
    m_zoom = std::clamp(zoom, std::min(kMinZoom, most), most);
    refresh();
}

void ReportPreview::zoomIn() { setZoom(m_zoom * kStep); }
void ReportPreview::zoomOut() { setZoom(m_zoom / kStep); }

// The room left is the viewport minus an 8-pixel margin, and natural is pixels per mm at 96 dpi
// (about 3.78). For an A4 page in a 1000×900 viewport, width gives 992/793.7 ≈ 1.25 and height
// gives 892/1122.5 ≈ 0.79, and the smaller value, 0.79, is used.
void ReportPreview::fitPage()
{
    // With no pages there is nothing to fit, and the zoom is left unchanged.
    if (m_doc.pageCount() == 0)
        return;
    const QSizeF mm = m_doc.pageSize(m_page);
    const QSize room = m_scroll->viewport()->size() - QSize(8, 8);
    const double natural = 96.0 / 25.4;
    setZoom(std::min(room.width() / (mm.width() * natural), room.height() / (mm.height() * natural)));
}

QString ReportPreview::pageLabel() const
{
    // An empty document shows "0 / 0"; otherwise the page number counts from 1.
    return QStringLiteral("%1 / %2").arg(m_doc.pageCount() == 0 ? 0 : m_page + 1).arg(m_doc.pageCount());
}

void ReportPreview::printDocument()
{
    // The printer chosen from the printer list is passed by index, together with the window's
    // title.
    const int index = Seam::choosePrinter(Printers::index());
    m_doc.print(index, m_title);
}

// NFD splits an accented letter into its base letter and a combining mark, and the mark is then
// skipped, so "á" becomes "a". Any other character becomes one '_' however many follow one
// another. For example, "  Új lista!" goes "_uj_lista_" and is trimmed to "uj_lista".
QString ReportPreview::fileBaseName(const QString &title)
{
    // Plain letters travel best in a mail or on another machine.
    const QString plain = title.normalized(QString::NormalizationForm_D).toLower();
    QString base;
    for (const QChar c : plain) {
        if (c.category() == QChar::Mark_NonSpacing)
            continue;
        if ((c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            || c == QLatin1Char('-') || c == QLatin1Char('.'))
            base += c;
        else if (!base.endsWith(QLatin1Char('_')))
            base += QLatin1Char('_');
    }
    // A leading or trailing '_' or '.' is trimmed, so the name never starts or ends with a dot or
    // an underscore.
    while (base.startsWith(QLatin1Char('_')) || base.startsWith(QLatin1Char('.')))
        base.remove(0, 1);
    while (base.endsWith(QLatin1Char('_')) || base.endsWith(QLatin1Char('.')))
        base.chop(1);
    // A title with no usable letters, or no title at all, falls back to a fixed name.
    return base.isEmpty() ? QStringLiteral("nyomtatas") : base;
}

QString ReportPreview::fileBaseName() const { return fileBaseName(m_doc.title()); }

namespace {
QString withSuffix(QString file, const QString &suffix)
{
    // The check ignores letter case, so "szamla.PDF" does not become "szamla.PDF.pdf".
    if (!file.endsWith(suffix, Qt::CaseInsensitive))
        file += suffix;
    return file;
}
}

void ReportPreview::saveAsPdf()
{
    QString file = Seam::saveFileName(QStringLiteral("Mentés PDF-be"),
                                      QDir::current().filePath(fileBaseName() + QStringLiteral(".pdf")),
                                      QStringLiteral("PDF fájlok (*.pdf)"));
    // An empty name returns without saving anything.
    if (file.isEmpty())
        return;
    file = withSuffix(file, QStringLiteral(".pdf"));
    m_doc.exportPdf(file, m_doc.title());
    Seam::message(QStringLiteral("A PDF-fájl elkészült: %1").arg(file));
}

void ReportPreview::savePages()
{
    // The same extension builds the offered file name, the file filter and the suffix forced on
    // the chosen name.
    const QString ext = QString::fromLatin1(ReportPagesFile::kExtension);
    QString file = Seam::saveFileName(QStringLiteral("Nyomtatási kép mentése"),
                                      QDir::current().filePath(fileBaseName() + ext),
                                      QStringLiteral("Nyomtatási képek (*%1)").arg(ext));
    if (file.isEmpty())
        return;
    file = withSuffix(file, ext);
    ReportPagesFile::save(m_doc, file);
    Seam::message(QStringLiteral("A nyomtatási kép elkészült: %1").arg(file));
}

void ReportPreview::loadPages()
{
    const QString ext = QString::fromLatin1(ReportPagesFile::kExtension);
    const QString file = Seam::openFileName(QStringLiteral("Nyomtatási kép betöltése"), QDir::currentPath(),
                                            QStringLiteral("Nyomtatási képek (*%1)").arg(ext));
    if (file.isEmpty())
        return;
    // A file that is refused leaves the pages shown as they were.
    showDocument(ReportPagesFile::load(file));
}

void ReportPreview::showDocument(const ReportDocument &doc)
{
    // A titled document renames the window, and an untitled one takes the current title, so the
    // window and the file names always have a title.
    m_doc = doc;
    if (!m_doc.title().isEmpty()) {
        m_title = m_doc.title();
        setWindowTitle(m_title);
    } else {
        m_doc.setTitle(m_title);
    }
    // The old hit points into the previous document's ops. Left in place, refresh() would look up
    // that op index in the new pages.
    m_hit = ReportHit();
    m_hitText.clear();
    m_page = 0;
    // Hidden, the window leaves m_fitted false so showEvent fits the page once the window is
    // shown. Visible, it fits at once.
    m_fitted = false;
    if (isVisible()) {
        m_fitted = true;
        fitPage();
    } else {
        refresh();
    }
}

void ReportPreview::focusSearch()
{
    // Selecting the text makes the next typing replace the previous search.
    m_search->setFocus(Qt::ShortcutFocusReason);
    m_search->selectAll();
}

void ReportPreview::findNext()
{
    const QString text = m_search->text();
    // A query that folds to blanks only moves the focus to the box.
    if (ReportFind::fold(text).trimmed().isEmpty()) {
        focusSearch();
        return;
    }
    // A changed query drops the previous hit, so the search starts from the current page instead
    // of continuing after the old text's match.
    if (ReportFind::fold(text) != ReportFind::fold(m_hitText))
        m_hit = ReportHit();
    const ReportHit hit = ReportFind::next(m_doc, text, m_hit, m_page);
    if (!hit.found()) {
        // A miss clears the hit, so refresh() removes the old highlight before the message
        // appears.
        m_hit = ReportHit();
        m_hitText.clear();
        refresh();
        Seam::message(QStringLiteral("nincs találat"));
        return;
    }
    m_hit = hit;
    m_hitText = text;
    m_page = hit.page;
    refresh();
}

QString ReportPreview::helpText()
{
    // The list names the keys keyPressEvent handles, so a key added there also belongs here.
    return QStringLiteral(
        "Az előnézet billentyűi és gombjai\n"
        "\n"
        "PgDn / PgUp: következő / előző oldal (\u201eKövetkező oldal\u201d, \u201eElőző oldal\u201d)\n"
        "Home / End: első / utolsó oldal\n"
        "+ / -: nagyítás / kicsinyítés (\u201eNagyítás\u201d, \u201eKicsinyítés\u201d)\n"
        "0: egész oldal (\u201eEgész oldal\u201d)\n"
        "Fel / Le nyíl: az oldal görgetése\n"
        "Ctrl+O: nyomtatási kép (.nyk fájl) betöltése (\u201eBetöltés\u201d)\n"
        "Ctrl+S: az oldalak mentése nyomtatási képként, .nyk fájlba (\u201eMentés\u201d)\n"
        "Ctrl+P: nyomtatás (\u201eNyomtatás\u201d)\n"
        "Ctrl+E: mentés PDF-fájlba (\u201eMentés PDF-be\u201d)\n"
        "Ctrl+F: a keresőmező; Enter vagy F3: a következő találat (\u201eKeresés\u201d).\n"
        "   A keresés nem tesz különbséget kis- és nagybetű között (á = Á), az ékezetek között igen.\n"
        "F1: ez a súgó (\u201eSúgó\u201d)\n"
        "Esc: az előnézet bezárása (\u201eBezárás\u201d)\n"
        "Tab / Shift+Tab: lépés a gombok között; Szóköz vagy Enter: a kijelölt gomb megnyomása");
}

void ReportPreview::showHelp() { Seam::message(helpText()); }

void ReportPreview::refresh()
{
    // The label and arrow buttons are updated before the empty check, so a document with no pages
    // still shows "0 / 0" with both arrows disabled.
    const int n = m_doc.pageCount();
    m_pageLabel->setText(pageLabel());
    m_prev->setEnabled(m_page > 0);
    m_next->setEnabled(m_page + 1 < n);
    if (n == 0) {
        m_view->clear();
        return;
    }
    // Checked at every page: the next one may be larger.
    const double most = maxZoom();
    m_zoom = std::clamp(m_zoom, std::min(kMinZoom, most), most);
    const double ratio = devicePixelRatioF();
    // The image is rendered in device pixels. At zoom 1.25 and ratio 2 this gives 240 dpi, shown
    // at ratio 2 with the logical size of zoom 1.25.
    const double dpi = 96.0 * m_zoom * ratio;
    QImage img = m_doc.pageImage(m_page, dpi);
    QRectF mark;
    if (m_hit.found() && m_hit.page == m_page) {
        // The hit's rectangle is in mm, and k converts it to image pixels.
        const double k = dpi / 25.4;
        mark = QRectF(m_hit.rect.x() * k, m_hit.rect.y() * k, m_hit.rect.width() * k, m_hit.rect.height() * k);
        // Narrowed to the letters found, where they stand in the drawn line.
        const ReportOp &op = m_doc.ops(m_page).at(size_t(m_hit.op));
        const qsizetype at = m_hit.from;
        // Only when the hit's letters lie within the op's text is the mark narrowed. Otherwise the
        // whole rectangle of the text stays marked.
        if (at >= 0 && at + m_hit.length <= op.text.size()) {
            // Font metrics taken on the image measure at the image's resolution, so they agree
            // with the rendered text.
            const QFontMetricsF fm(ReportFonts::font(op.font), &img);
            const double whole = fm.horizontalAdvance(op.text);
            double left = mark.left();
            // The drawn line begins at the rectangle's left edge, at the right edge minus its
            // width, or centred. The width of the text before the hit is then added.
            if (op.align & Qt::AlignRight)
                left = mark.right() - whole;
            else if (op.align & Qt::AlignHCenter)
                left = mark.center().x() - whole / 2;
            left += fm.horizontalAdvance(op.text.left(at));
            mark.setLeft(left);
            mark.setWidth(fm.horizontalAdvance(op.text.mid(at, m_hit.length)));
        }
        // The mark grows by 2 device pixels on each side, so the outline does not cover the
        // letters.
        mark.adjust(-2, -2, 2, 2);
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.fillRect(mark, QColor(255, 200, 0, 90));
        // The pen is at least one device pixel wide.
        p.setPen(QPen(QColor(230, 120, 0), std::max(1.0, ratio * 1.5)));
        p.drawRect(mark);
    }
    QPixmap pm = QPixmap::fromImage(std::move(img));
    pm.setDevicePixelRatio(ratio);
    m_view->setPixmap(pm);
    // The label takes the logical size, so it matches the pixmap shown at the screen's ratio.
    m_view->resize(pm.deviceIndependentSize().toSize());
    if (!mark.isNull()) {
        // The mark is in device pixels, so it is divided by the ratio for the scroll area. The
        // area then scrolls until the mark's centre, with 40 pixels around it, is visible.
        const QPointF c = mark.center() / ratio;
        m_scroll->ensureVisible(int(c.x()), int(c.y()), int(mark.width() / ratio / 2) + 40,
                                int(mark.height() / ratio / 2) + 40);
    }
}

void ReportPreview::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
    // m_fitted makes the fit happen once for each document shown, not on every show.
    if (!m_fitted) {
        m_fitted = true;
        // The viewport has its size once the layout has run.
        QTimer::singleShot(0, this, [this] { fitPage(); });
    }
}

void ReportPreview::closeEvent(QCloseEvent *e)
{
    // The keyboard goes back to the window the preview was opened from, as
    // after a dialog; the window system need not hand it over.
    const bool aktiv = isActiveWindow();
    QWidget::closeEvent(e);
    // Nothing happens when the close was refused, when the preview was not the active window, or
    // when it has no parent.
    if (!e->isAccepted() || !aktiv || !parentWidget())
        return;
    QWidget *opener = parentWidget()->window();
    auto *form = qobject_cast<Form *>(opener);
    // The opener is activated only while it is visible and, if it is a Form, not closed.
    if (opener->isVisible() && !(form && form->closed()))
        opener->activateWindow();
}

bool ReportPreview::eventFilter(QObject *watched, QEvent *e)
{
    // On X11 desktops a line edit binds Ctrl+E (end of line) and more of
    // its own: the window's Ctrl commands come first, also in the search box.
    if (watched == m_search && (e->type() == QEvent::KeyPress || e->type() == QEvent::ShortcutOverride)) {
        auto *k = static_cast<QKeyEvent *>(e);
        // Shift and keypad are ignored, so Ctrl+Shift+S counts as Ctrl+S, as in keyPressEvent.
        const Qt::KeyboardModifiers mods = k->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
        const int key = k->key();
        if (mods == Qt::ControlModifier
            && (key == Qt::Key_F || key == Qt::Key_O || key == Qt::Key_S || key == Qt::Key_P || key == Qt::Key_E)) {
            // Accepting the ShortcutOverride makes the key arrive as a key press. The KeyPress
            // branch then hands it to the window and keeps it from the line edit.
            if (e->type() == QEvent::ShortcutOverride) {
                e->accept();
                return true;
            }
            keyPressEvent(k);
            return true;
        }
    }
    return QWidget::eventFilter(watched, e);
}

void ReportPreview::keyPressEvent(QKeyEvent *e)
{
    // Keys reach the window when the focused control leaves them: a button
    // takes Space, the search box its text and editing keys.
    guarded([&] {
        // Shift is ignored, so a "+" typed with Shift still counts as unmodified.
        const Qt::KeyboardModifiers mods = e->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
        const bool ctrl = mods == Qt::ControlModifier;
        if (ctrl) {
            switch (e->key()) {
            case Qt::Key_F: focusSearch(); return;
            case Qt::Key_O: loadPages(); return;
            case Qt::Key_S: savePages(); return;
            case Qt::Key_P: printDocument(); return;
            case Qt::Key_E: saveAsPdf(); return;
            default: break;
            }
        }
        if (mods == Qt::NoModifier) {
            switch (e->key()) {
            case Qt::Key_PageDown: nextPage(); return;
            case Qt::Key_PageUp: previousPage(); return;
            case Qt::Key_Home: firstPage(); return;
            case Qt::Key_End: lastPage(); return;
            case Qt::Key_Plus:
            // Key_Equal also zooms in, for keyboards where "+" shares the "=" key.
            case Qt::Key_Equal: zoomIn(); return;
            case Qt::Key_Minus: zoomOut(); return;
            case Qt::Key_0: fitPage(); return;
            case Qt::Key_Down:
            case Qt::Key_Up: {
                QScrollBar *bar = m_scroll->verticalScrollBar();
                // The view scrolls three of the scroll bar's single steps at a time.
                bar->setValue(bar->value() + (e->key() == Qt::Key_Down ? 3 : -3) * bar->singleStep());
                return;
            }
            case Qt::Key_F1: showHelp(); return;
            case Qt::Key_F3: findNext(); return;
            case Qt::Key_Escape: close(); return;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                // Enter presses the focused button; in the search box it
                // has found already.
                if (auto *b = qobject_cast<QPushButton *>(focusWidget())) {
                    b->click();
                    return;
                }
                break;
            default: break;
            }
        }
        // Keys not handled here go to the base handler, which passes them on.
        QWidget::keyPressEvent(e);
    });
}
