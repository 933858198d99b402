/*
 * Builds the restore form, centred on the primary screen, and runs a restore through
 * mentesek::visszatoltes. FormCreate reconnects the database and shows the backup folder, where
 * the file dialog opens. bt_mentesClick wraps the blocking restore in the busy window and acts on
 * its outcome. A refusal leaves the form open, a failure closes it, and a success launches the
 * restart command and then closes it.
 */
#include "uvisszatoltes.h"

#include "adatkapcsolat.h"
#include "connection.h"
#include "mentes_kornyezet.h"
#include "mentesek.h"
#include "seam.h"
#include "umentes.h"

#include <QDir>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

Tfvisszatoltes::Tfvisszatoltes(Mentes_kornyezet &kornyezet, QWidget *parent)
    : Form(parent), m_kornyezet(kornyezet)
{
    setObjectName(QStringLiteral("fvisszatoltes"));
    setWindowTitle(QStringLiteral("Adatmentések visszatöltése"));
    setFixedSize(600, 230);

    Label1 = new QLabel(QStringLiteral("A mentett adatok helye:"), this);
    Label1->setGeometry(20, 16, 560, 20);
    edmenteskonyvtar = new QLineEdit(this);
    edmenteskonyvtar->setGeometry(20, 38, 560, 26);
    edmenteskonyvtar->setReadOnly(true);
    edmenteskonyvtar->setFocusPolicy(Qt::NoFocus);

    Label2 = new QLabel(QStringLiteral("A mentés file neve"), this);
    Label2->setGeometry(20, 76, 560, 20);
    mentesnev = new QLineEdit(this);
    mentesnev->setGeometry(20, 98, 560, 26);
    Label2->setBuddy(mentesnev);

    BitBtn1 = new QPushButton(QStringLiteral("Mentés keresése -->"), this);
    BitBtn1->setGeometry(20, 160, 180, 36);
    bt_mentes = new QPushButton(QStringLiteral("-> Betöltés indítása"), this);
    bt_mentes->setGeometry(210, 160, 190, 36);
    button1 = new QPushButton(QStringLiteral("Kilépés"), this);
    button1->setGeometry(430, 160, 150, 36);
    setTabOrder(BitBtn1, mentesnev);
    setTabOrder(mentesnev, bt_mentes);
    setTabOrder(bt_mentes, button1);

    onClick(BitBtn1, [this] { BitBtn1Click(); });
    onClick(bt_mentes, [this] { bt_mentesClick(); });
    onClick(button1, [this] { button1Click(); });
    setEscapeButton(button1);   // Esc leaves, as "Kilépés" does
    guarded([this] { FormCreate(); });
    BitBtn1->setFocus();
    // The form moves so that its centre meets the centre of the available area; without a primary
    // screen it keeps its default position.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void Tfvisszatoltes::FormCreate()
{
    setFontSize(m_kornyezet.betumeret());
    // Only an open connection is cycled; a missing or closed one is left alone.
    if (Connection *c = adatkapcsolat(); c && c->connected()) {
        c->disconnect();
        c->connect();
    }
    // The path is absolute, because it is shown to the user and also passed as the file dialog's
    // start folder.
    edmenteskonyvtar->setText(QDir::currentPath() + QLatin1Char('/') + mentesek::konyvtar);
}

void Tfvisszatoltes::BitBtn1Click()
{
    const QString fajl = Seam::openFileName(QStringLiteral("Mentés keresése"), edmenteskonyvtar->text(),
                                            QStringLiteral("Adatmentések (*.tar.xz)"));
    // A cancelled search keeps the earlier pick.
    if (!fajl.isEmpty())
        mentesnev->setText(fajl);
}

void Tfvisszatoltes::bt_mentesClick()
{
    Connection *c = adatkapcsolat();
    if (!c) {
        Seam::error(QStringLiteral("Nincs adatbázis kapcsolat."));
        return;
    }
    mentesek::Visszatoltes v;
    {
        const QString mit = QStringLiteral("Adatok betöltése folyamatban...");
        m_kornyezet.dolgozom(mit);
        // The guard closes the busy window when the block ends, before any message, and also if
        // the restore throws.
        struct Vege {
            Mentes_kornyezet &k;
            ~Vege() { k.dolgozom_vege(); }
        } vege{m_kornyezet};
        // The lock wait is built as for the backup form, so after a wait the busy text returns to
        // mit.
        v = mentesek::visszatoltes(mentesnev->text(), *c, Seam::now(), Tfmentes::varakozas(m_kornyezet, mit));
    }
    if (v.allapot == mentesek::Visszatoltes::Elutasitva) {
        // Nothing was started: the user may pick another archive.
        Seam::error(mentesek::visszatoltes_hibauzenet(v));
        return;
    }
    // This is set before the failure branch too: after Sikertelen the data may already have
    // changed, so no backup may run at close.
    betoltes_indult = true;
    if (v.allapot == mentesek::Visszatoltes::Sikertelen) {
        Seam::error(mentesek::visszatoltes_hibauzenet(v));
        Close();
        return;
    }
    // The first element is the program ("sh"), and the rest are its arguments.
    const QStringList p = mentesek::ujrainditas_parancs();
    if (!Seam::startProcess(p.first(), p.mid(1)))
        Seam::error(QStringLiteral("A program újraindítása nem sikerült; indítsa el újra kézzel."));
    // This message is shown even when the restart failed, after that error; the form closes either
    // way.
    Seam::message(QStringLiteral("Az adatok betöltése befejeződött. A programot ujra kell inditani."));
    Close();
}

void Tfvisszatoltes::button1Click()
{
    Close();
}
