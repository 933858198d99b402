#include "uprogram.h"

#include "form.h"
#include "uadat.h"
#include "listasegito.h"
#include "udatumtolig.h"
#include "urendszeradatok.h"
#include "udolgozom.h"
#include "ufomenu.h"
#include "uitjsztj.h"
#include "uraktar.h"
#include "uugyfelek.h"
#include "uvarosok.h"

#include <QApplication>
#include <QAction>
#include <QDialog>
#include <QIcon>
#include <QPointer>
#include <QTimer>
#include <memory>

void hosszu_eletu_urlapok_letrehozasa(Tfomenu *fomenu)
{
    fforaktar = new Tfforaktar(fomenu);
    adat = new Tadat(fomenu);
    fugyfelek = new Tfugyfelek(fomenu);
    itjsztj = new Titjsztj(fomenu);
    varosok = new Tvarosok(fomenu);
    dolgozom = new Tdolgozom(fomenu);
    lista_beallitasok_atadasa();
    datumtolig = new Tdatumtolig(fomenu);
}

void lista_beallitasok_atadasa()
{
    listak::set_beallitasok_forras([] {
        const Trendszeradatok &r = rendszeradatok;
        return listak::Beallitasok{r.tulajdonos, r.cim, r.programnev, r.verzio, r.labsor, r.betumeret};
    });
}

void hosszu_eletu_urlapok_felszabaditasa()
{
    delete datumtolig;
    datumtolig = nullptr;
    delete dolgozom;
    dolgozom = nullptr;
    delete varosok;
    varosok = nullptr;
    delete itjsztj;
    itjsztj = nullptr;
    delete fugyfelek;
    fugyfelek = nullptr;
    delete adat;
    adat = nullptr;
    delete fforaktar;
    fforaktar = nullptr;
}

void program_adatai()
{
    QApplication::setApplicationName(QStringLiteral("Korvadin számla V 4.1.0"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/kepek/program.png")));
}

void befejezes_jelzesre(Tfomenu *fomenu)
{
    static QPointer<QTimer> zaro;
    if (zaro)
        return;
    zaro = new QTimer(fomenu);
    zaro->setInterval(50);
    auto kilepve = std::make_shared<bool>(false);
    QObject::connect(zaro, &QTimer::timeout, fomenu, [fomenu, kilepve] {
        if (QWidget *m = QApplication::activeModalWidget()) {
            // A form closes as by its close box; a standard dialog is
            // cancelled (a question without a cancel button ignores its
            // close box and is answered "Nem").
            auto *d = qobject_cast<QDialog *>(m);
            if (d && !qobject_cast<Form *>(m))
                d->reject();
            else
                m->close();
            return;
        }
        if (*kilepve) {
            if (!fomenu->isVisible())
                zaro->deleteLater();
            return;
        }
        *kilepve = true;
        // From a timer of its own: this one goes on closing the about box
        // while the exit entry waits for it.
        QTimer::singleShot(0, fomenu, [fomenu] { fomenu->MenuItem23->trigger(); });
    });
    zaro->start();
}
