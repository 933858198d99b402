/*
 * The busy window: a caption line and a horizontal scroll bar used as a progress bar. It is not
 * modal, so the code doing the long work keeps running. halad throttles updates with an elapsed
 * timer and keeps only the newest figure that arrives too soon. vegallas shows that waiting figure
 * and resets the timer, so the next operation starts fresh.
 */
#include "udolgozom.h"

#include "urendszeradatok.h"

#include <QLabel>
#include <QScrollBar>

Tdolgozom *dolgozom = nullptr;

Tdolgozom::Tdolgozom(QWidget *parent) : Form(parent)
{
    setObjectName(QStringLiteral("dolgozom"));
    setWindowTitle(QStringLiteral("Dolgozom"));
    setFixedSize(614, 87);
    // Not modal, so the long operation that drives halad keeps control while the window is up.
    setModal(false);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xFF, 0xFF, 0xDD));   // $DDFFFF
    setPalette(pal);
    mitcsinalok = new QLabel(this);
    mitcsinalok->setGeometry(20, 12, 573, 22);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(13);
    mitcsinalok->setFont(f);
    mitcsinalok->setStyleSheet(QStringLiteral("color: black;"));
    hol_tartok = new QScrollBar(Qt::Horizontal, this);
    hol_tartok->setGeometry(20, 46, 573, 20);
    // With a page step of 0 the scroll bar draws its handle at the smallest length, so it reads as
    // a position marker rather than a visible page.
    hol_tartok->setPageStep(0);
    guarded([this] { FormCreate(); });
}

void Tdolgozom::FormCreate()
{
    setFontSize(rendszeradatok.betumeret);
    QFont f = mitcsinalok->font();
    f.setPixelSize(13);
    mitcsinalok->setFont(f);
}

void Tdolgozom::mutat(int hol, const QString &mit)
{
    // A negative position leaves the bar where it was and changes only the caption; setValue
    // clamps values outside the bar's range.
    if (hol >= 0)
        hol_tartok->setValue(hol);
    mitcsinalok->setText(mit);
}

void Tdolgozom::halad(int hol, const QString &mit)
{
    // Example: a figure shown at 0 ms starts the timer; one at 20 ms is only stored; one at 25 ms
    // replaces it; one at 40 ms shows at once. The 25 ms figure therefore never appears.
    if (m_mutatva.isValid() && m_mutatva.elapsed() < kKepkoz) {
        m_var = true;
        m_hol = hol;
        m_mit = mit;
        return;
    }
    // The figure about to go up is newer than any stored one, so that stored figure must not be
    // shown later by vegallas.
    m_var = false;
    mutat(hol, mit);
    m_mutatva.start();
}

void Tdolgozom::vegallas()
{
    if (m_var)
        mutat(m_hol, m_mit);
    m_var = false;
    m_mit.clear();
    // An invalid timer makes isValid false, so the first halad of the next operation shows its
    // figure at once instead of waiting out kKepkoz.
    m_mutatva.invalidate();
}
