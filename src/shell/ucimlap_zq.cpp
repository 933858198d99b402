/*
 * Builds the fixed-size splash window: a picture scaled to fill all 686×419 pixels, with the
 * program's title and a one-line description laid over it on transparent backgrounds. Once the
 * labels exist, FormCreate applies the settings' font size to the window. It then gives the title
 * its 24-pixel size again.
 */
#include "ucimlap_zq.h"

#include "pictures.h"
#include "urendszeradatok.h"

#include <QLabel>
#include <QScreen>

// The shared splash instance, null until something assigns it.
Tcimlap_zq *cimlap_zq = nullptr;

Tcimlap_zq::Tcimlap_zq(QWidget *parent) : Form(parent)
{
    setObjectName(QStringLiteral("cimlap_zq"));
    setWindowTitle(QStringLiteral("Üdvözlet"));
    setFixedSize(686, 419);
    Image1 = new QLabel(this);
    Image1->setGeometry(0, 0, 686, 419);
    Image1->setScaledContents(true);
    Image1->setPixmap(Pictures::builtin(QStringLiteral("cimlap.jpg")));
    Label1 = new QLabel(QStringLiteral("Általános számlázó program "), this);
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(24);
    Label1->setFont(f);
    Label1->setStyleSheet(QStringLiteral("color: black; background: transparent;"));
    Label1->setGeometry(40, 40, 600, 40);
    Label2 = new QLabel(QStringLiteral("Korvadin számla – magyar kisvállalkozások számlázó programja"), this);
    Label2->setStyleSheet(QStringLiteral("color: #202020; background: transparent;"));
    Label2->setGeometry(40, 380, 600, 24);
    // Runs last, after both labels exist, because FormCreate reads and rewrites Label1's font;
    // guarded keeps an error in it from escaping the constructor.
    guarded([this] { FormCreate(); });
}

void Tcimlap_zq::FormCreate()
{
    setFontSize(rendszeradatok.betumeret);
    // setFontSize above applies the settings' size; the title's own 24 pixels are set again here
    // so it stays large whatever betumeret holds.
    QFont f = Label1->font();
    f.setPixelSize(24);
    Label1->setFont(f);
}
