/*
 * Builds the backup form at fixed geometry and drives the backup through mentesek. The constructor
 * proposes a name through FormCreate. A click, or Enter in the name, calls mentes, which shows a
 * busy window for the whole blocking run, feeds lock-wait progress into it through varakozas and
 * then reports the outcome. mentes_inditasa only launches the script.
 */
#include "umentes.h"

#include "mentes_kornyezet.h"
#include "mentesek.h"
#include "pictures.h"
#include "seam.h"

#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

Tfmentes::Tfmentes(Mentes_kornyezet &kornyezet, QWidget *parent) : Form(parent), m_kornyezet(kornyezet)
{
    setObjectName(QStringLiteral("fmentes"));
    setWindowTitle(QStringLiteral("Adatmentés készítése háttértárolóra"));
    setFixedSize(520, 210);

    Image17 = new QLabel(this);
    Image17->setGeometry(16, 16, 64, 64);
    Image17->setScaledContents(true);
    Image17->setPixmap(Pictures::builtin(QStringLiteral("mentes.png")));

    Label1 = new QLabel(QStringLiteral("A mentett adatok helye:"), this);
    Label1->setGeometry(100, 16, 400, 20);
    edcelnev = new QLineEdit(this);
    edcelnev->setGeometry(100, 38, 400, 26);
    edcelnev->setText(QStringLiteral("./mentes"));
    edcelnev->setReadOnly(true);   // the script decides where the archives go
    edcelnev->setFocusPolicy(Qt::NoFocus);

    Label2 = new QLabel(QStringLiteral("Mentési azonosító"), this);
    Label2->setGeometry(100, 76, 400, 20);
    mentesnev = new QLineEdit(this);
    mentesnev->setGeometry(100, 98, 400, 26);
    Label2->setBuddy(mentesnev);

    bt_mentes = new QPushButton(QStringLiteral("Mentés indítása ->"), this);
    bt_mentes->setGeometry(300, 150, 200, 36);
    button1 = new QPushButton(QStringLiteral("Kilépés"), this);
    button1->setGeometry(100, 150, 150, 36);
    setTabOrder(mentesnev, bt_mentes);
    setTabOrder(bt_mentes, button1);

    onClick(bt_mentes, [this] { Button2Click(); });
    onClick(button1, [this] { Button1Click(); });
    setEscapeButton(button1);   // Esc leaves, as "Kilépés" does
    // Keys: Enter in the name runs the backup (Enter on a button and Esc are the form's).
    onKeyPress(mentesnev, [this](QKeyEvent *e) {
        // Any other key returns false and reaches the edit as usual.
        if (e->key() != Qt::Key_Return && e->key() != Qt::Key_Enter)
            return false;
        guarded([this] { Button2Click(); });
        return true;
    });
    guarded([this] { FormCreate(); });
    mentesnev->setFocus();
}

void Tfmentes::FormCreate()
{
    mentesnev->setText(mentesek::javasolt_nev(Seam::now()));
    // The path is relative, so the folder is made under the working directory, where the script
    // leaves its archives; a folder that already exists is left as it is.
    QDir().mkpath(mentesek::konyvtar);
}

void Tfmentes::Button2Click()
{
    mentes();
}

void Tfmentes::Button1Click()
{
    Close();
}

mentesek::Varakozas Tfmentes::varakozas(Mentes_kornyezet &kornyezet, const QString &mit)
{
    mentesek::Varakozas v;
    v.legfeljebb_ms = kornyezet.zar_varakozas_ms();
    // The environment is captured by reference, so it must outlive the returned value; mit is
    // copied.
    v.allas = [&kornyezet](int eltelt, int legfeljebb) {
        kornyezet.dolgozom_allas(mentesek::varakozas_szoveg(eltelt, legfeljebb), eltelt, legfeljebb);
    };
    // Once a lock wait ends, the busy text goes back to mit and the bar to 0 of 1.
    v.vege = [&kornyezet, mit] { kornyezet.dolgozom_allas(mit, 0, 1); };
    return v;
}

bool Tfmentes::mentes()
{
    const QString nev = mentesnev->text();
    QString ok;
    {
        const QString mit = QStringLiteral("Adatmentés folyamatban: %1").arg(nev);
        m_kornyezet.dolgozom(mit);
        // The guard's destructor closes the busy window when the block ends. This happens also
        // when mentesek::mentes throws, and always before any message below is shown.
        struct Vege {
            Mentes_kornyezet &k;
            ~Vege() { k.dolgozom_vege(); }
        } vege{m_kornyezet};
        ok = mentesek::mentes(nev, varakozas(m_kornyezet, mit));
    }
    if (!ok.isEmpty()) {
        Seam::error(mentesek::mentes_hibauzenet(ok));
        return false;
    }
    // The quiet flag hides only the success message; a failure was already shown above.
    if (!m_kornyezet.csendes())
        Seam::message(QStringLiteral("Az adatmentés befejeződött."));
    return true;
}

void Tfmentes::mentes_inditasa()
{
    // Only a failure to start is reported; the script's own result is not waited for.
    if (!mentesek::mentes_inditasa(mentesnev->text()))
        Seam::error(QStringLiteral("Az adatmentés nem indítható el (sh ./mentes.sh)."));
}
