/*
 * Builds the fixed-size about box and its close button. The program's icon and two built-in
 * pictures sit at fixed coordinates, with a centred column of text lines between them.
 * FormActivate and Button1Click handle focus and closing.
 */
#include "uabout_zq.h"

#include "pictures.h"

#include <QLabel>
#include <QPushButton>

Tabout_zq::Tabout_zq(QWidget *parent) : Form(parent)
{
    setObjectName(QStringLiteral("about_zq"));
    setWindowTitle(QStringLiteral("Impresszum"));
    setFixedSize(676, 327);

    ProgramIcon = new QLabel(this);
    ProgramIcon->setGeometry(16, 16, 64, 64);
    ProgramIcon->setScaledContents(true);
    ProgramIcon->setPixmap(Pictures::builtin(QStringLiteral("program.png")));
    Image1 = new QLabel(this);
    Image1->setGeometry(540, 16, 120, 90);
    Image1->setScaledContents(true);
    Image1->setPixmap(Pictures::builtin(QStringLiteral("about1.png")));
    Image2 = new QLabel(this);
    Image2->setGeometry(16, 200, 120, 90);
    Image2->setScaledContents(true);
    Image2->setPixmap(Pictures::builtin(QStringLiteral("about2.png")));

    // Each text line is a 380-pixel label centred from x 150. That keeps it between the icon,
    // which ends at x 80, and the right picture, which starts at x 540. A bold line is also three
    // points larger than the label's default font.
    auto label = [this](const QString &text, int y, bool bold = false) {
        auto *l = new QLabel(text, this);
        l->setGeometry(150, y, 380, 22);
        l->setAlignment(Qt::AlignCenter);
        if (bold) {
            QFont f = l->font();
            f.setBold(true);
            f.setPointSize(f.pointSize() + 3);
            l->setFont(f);
        }
        return l;
    };
    Label6 = label(QStringLiteral("Számlázó program"), 20, true);
    Version = label(QStringLiteral("Verziószám 4.1.x "), 50);
    Label7 = label(QStringLiteral("Wendugrimoban újraszerkesztett változat"), 74);
    Label8 = label(QStringLiteral("Köszönöm hogy megtisztelte figyelmével programomat."), 98);
    Label1 = label(QStringLiteral("Korvadin számla – nyílt fejlesztésű számlázó program"), 140);
    Label2 = label(QStringLiteral("Kisvállalkozások belföldi és devizás számláihoz"), 162);
    Label3 = label(QStringLiteral("Leírás és elérhetőségek: README.md a program mappájában"), 184);
    Label4 = label(QStringLiteral("Hibabejelentés: a program fejlesztőinek hibajegyein"), 206);
    Label5 = label(QStringLiteral("Adatai egyetlen SQLite fájlban, a program mappájában"), 228);

    Button1 = new QPushButton(QStringLiteral("Bezárás"), this);
    QFont bf = Button1->font();
    bf.setBold(true);
    Button1->setFont(bf);
    Button1->setGeometry(270, 275, 136, 34);
    // A click and the Esc key reach the same handler, because the button is also the form's escape
    // button.
    onClick(Button1, [this] { Button1Click(); });
    setEscapeButton(Button1);
}

void Tabout_zq::FormActivate()
{
    // Each activation moves the focus here, so a key that presses the focused button closes the
    // box at once.
    Button1->setFocus();
}

void Tabout_zq::Button1Click()
{
    Close();
}
