// The main window's backups: the backup and restore commands, the quick
// backup and the day's backup when the window closes.

#include "ufomenu.h"

#include "form.h"
#include "mentes_kornyezet.h"
#include "mentesek.h"
#include "seam.h"
#include "udolgozom.h"
#include "umentes.h"
#include "urendszeradatok.h"
#include "uvisszatoltes.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QThread>
#include <QWindow>
#include <algorithm>

namespace {
// The backup forms' view of the main window: the settings record and the
// busy window.
class FomenuMentesKornyezet : public Mentes_kornyezet {
public:
    // The busy window is drawn now, not when the event loop next turns:
    // what follows may keep it from turning for a while. A window just
    // shown can be drawn once the system shows it (a moment, bounded); the
    // user's input waits meanwhile, only drawing is done.
    static void festes()
    {
        QElapsedTimer ido;
        ido.start();
        for (;;) {
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            const QWindow *ablak = ::dolgozom->windowHandle();
            if (!ablak || ablak->isExposed() || ido.elapsed() > 500)
                break;
            QThread::msleep(5);
        }
        ::dolgozom->repaint();
    }
    bool csendes() const override { return rendszeradatok.csendes; }
    int betumeret() const override { return rendszeradatok.betumeret; }
    void dolgozom(const QString &mit) override
    {
        if (!::dolgozom)
            return;
        ::dolgozom->mitcsinalok->setText(mit);
        ::dolgozom->hol_tartok->setRange(0, 1);
        ::dolgozom->hol_tartok->setValue(0);
        ::dolgozom->setWindowModality(Qt::ApplicationModal);
        ::dolgozom->show();
        ::dolgozom->raise();
        festes();
    }
    void dolgozom_allas(const QString &mit, int hol, int max) override
    {
        if (!::dolgozom)
            return;
        ::dolgozom->mitcsinalok->setText(mit);
        ::dolgozom->hol_tartok->setRange(0, std::max(max, 1));
        ::dolgozom->hol_tartok->setValue(hol);
        festes();
    }
    void dolgozom_vege() override
    {
        if (!::dolgozom)
            return;
        ::dolgozom->hide();
        ::dolgozom->setWindowModality(Qt::NonModal);
        ::dolgozom->mitcsinalok->clear();
    }
};
FomenuMentesKornyezet mentes_kornyezet;

// Sets the quiet flag for the automatic and the quick backup.
struct Csendben {
    Csendben() { rendszeradatok.csendes = true; }
    ~Csendben() { rendszeradatok.csendes = false; }
};
}

void Tfomenu::MenuItem14Click()
{
    Tfmentes mentes(mentes_kornyezet, this);
    Seam::showModal(&mentes);
}

void Tfomenu::MenuItem15Click()
{
    if (!Seam::question(QStringLiteral(" Valóban betölti a korábban készített adatmentést ?\n"
                                       "Ha ezt a pontot futtatja, felülíródnak adatai a korábbiakkal.\n")))
        return;
    {
        Tfvisszatoltes visszatoltes(mentes_kornyezet, this);
        Seam::showModal(&visszatoltes);
        if (visszatoltes.betoltes_indult)
            m_visszatoltve = true;
    }
    close();
}

void Tfomenu::BitBtn_gyorsadatmentesClick()
{
    Csendben csendben;
    Tfmentes mentes(mentes_kornyezet, this);
    Seam::showModeless(&mentes);
    const QString nev = mentesek::napi_nev(Seam::now());
    mentes.mentesnev->setText(nev);
    const bool kesz = mentes.mentes();
    mentes.hide();
    if (kesz)
        Seam::message(QStringLiteral("Az automatikus adatmentés elkészült.\r") + nev);
}

void Tfomenu::FormClose()
{
    // After a restore the database may be half way back: nothing to archive.
    if (m_visszatoltve)
        return;
    Csendben csendben;
    Tfmentes mentes(mentes_kornyezet, this);
    Seam::showModeless(&mentes);
    const QDateTime most = Seam::now();
    mentes.mentesnev->setText(mentesek::napi_nev(most));
    if (mentesek::napi_mentes_kell(QDir::currentPath(), most))
        mentes.mentes_inditasa();
    mentes.hide();
}
