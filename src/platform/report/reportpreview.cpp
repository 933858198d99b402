#include "reportpreview.h"

#include "form.h"
#include "printers.h"
#include "seam.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {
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
    resize(900, 1000);

    auto *layout = new QVBoxLayout(this);
    auto *bar = new QHBoxLayout;
    auto button = [&](const QString &caption, std::function<void()> handler) {
        auto *b = new QPushButton(caption, this);
        b->setAutoDefault(false);
        onClick(b, std::move(handler));
        bar->addWidget(b);
        return b;
    };
    button(QStringLiteral("Nagyítás"), [this] { zoomIn(); });
    button(QStringLiteral("Kicsinyítés"), [this] { zoomOut(); });
    button(QStringLiteral("Egész oldal"), [this] { fitPage(); });
    bar->addSpacing(16);
    m_prev = button(QStringLiteral("Előző oldal"), [this] { previousPage(); });
    m_pageLabel = new QLabel(this);
    m_pageLabel->setMinimumWidth(70);
    m_pageLabel->setAlignment(Qt::AlignCenter);
    bar->addWidget(m_pageLabel);
    m_next = button(QStringLiteral("Következő oldal"), [this] { nextPage(); });
    bar->addSpacing(16);
    button(QStringLiteral("Nyomtatás"), [this] { printDocument(); });
    button(QStringLiteral("Mentés PDF-be"), [this] { saveAsPdf(); });
    bar->addStretch(1);
    button(QStringLiteral("Bezárás"), [this] { close(); });
    layout->addLayout(bar);

    m_scroll = new QScrollArea(this);
    m_scroll->setAlignment(Qt::AlignCenter);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_view = new QLabel;
    m_view->setAlignment(Qt::AlignCenter);
    m_scroll->setWidget(m_view);
    m_scroll->setWidgetResizable(false);
    layout->addWidget(m_scroll, 1);
    refresh();
}

ReportPreview::~ReportPreview() = default;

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

void ReportPreview::setPage(int page)
{
    const int n = m_doc.pageCount();
    m_page = n == 0 ? 0 : std::clamp(page, 0, n - 1);
    refresh();
}

void ReportPreview::nextPage() { setPage(m_page + 1); }
void ReportPreview::previousPage() { setPage(m_page - 1); }

void ReportPreview::setZoom(double zoom)
{
    m_zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    refresh();
}

void ReportPreview::zoomIn() { setZoom(m_zoom * kStep); }
void ReportPreview::zoomOut() { setZoom(m_zoom / kStep); }

void ReportPreview::fitPage()
{
    if (m_doc.pageCount() == 0)
        return;
    const QSizeF mm = m_doc.pageSize(m_page);
    const QSize room = m_scroll->viewport()->size() - QSize(8, 8);
    const double natural = 96.0 / 25.4;
    setZoom(std::min(room.width() / (mm.width() * natural), room.height() / (mm.height() * natural)));
}

QString ReportPreview::pageLabel() const
{
    return QStringLiteral("%1 / %2").arg(m_doc.pageCount() == 0 ? 0 : m_page + 1).arg(m_doc.pageCount());
}

void ReportPreview::printDocument()
{
    const int index = Seam::choosePrinter(Printers::index());
    m_doc.print(index, m_title);
}

void ReportPreview::saveAsPdf()
{
    QString base = m_title;
    for (QChar &c : base)
        if (!c.isLetterOrNumber() && c != QLatin1Char('-') && c != QLatin1Char('_'))
            c = QLatin1Char('_');
    if (base.isEmpty())
        base = QStringLiteral("nyomtatas");
    QString file = Seam::saveFileName(QStringLiteral("Mentés PDF-be"), QDir::current().filePath(base + QStringLiteral(".pdf")),
                                      QStringLiteral("PDF fájlok (*.pdf)"));
    if (file.isEmpty())
        return;
    if (!file.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive))
        file += QStringLiteral(".pdf");
    m_doc.exportPdf(file, m_title);
    Seam::message(QStringLiteral("A PDF-fájl elkészült: %1").arg(file));
}

void ReportPreview::refresh()
{
    const int n = m_doc.pageCount();
    m_pageLabel->setText(pageLabel());
    m_prev->setEnabled(m_page > 0);
    m_next->setEnabled(m_page + 1 < n);
    if (n == 0) {
        m_view->clear();
        return;
    }
    const double ratio = devicePixelRatioF();
    QImage img = m_doc.pageImage(m_page, 96.0 * m_zoom * ratio);
    QPixmap pm = QPixmap::fromImage(img);
    pm.setDevicePixelRatio(ratio);
    m_view->setPixmap(pm);
    m_view->resize(pm.deviceIndependentSize().toSize());
}

void ReportPreview::showEvent(QShowEvent *e)
{
    QWidget::showEvent(e);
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
    if (!e->isAccepted() || !aktiv || !parentWidget())
        return;
    QWidget *opener = parentWidget()->window();
    auto *form = qobject_cast<Form *>(opener);
    if (opener->isVisible() && !(form && form->closed()))
        opener->activateWindow();
}

void ReportPreview::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_PageDown:
        nextPage();
        return;
    case Qt::Key_PageUp:
        previousPage();
        return;
    case Qt::Key_Plus:
        zoomIn();
        return;
    case Qt::Key_Minus:
        zoomOut();
        return;
    case Qt::Key_Escape:
        close();
        return;
    default:
        QWidget::keyPressEvent(e);
    }
}
