// The program's entry: the main window first, then the splash window while
// the forms that live for the whole run are created, then the event loop.

#include "adatbazis_vizsgalat.h"
#include "application.h"
#include "ucimlap_zq.h"
#include "ufomenu.h"
#include "uprogram.h"

#include <QTimer>
#include <cstdio>

int main(int argc, char **argv)
{
    // The backup script asks, before it puts a restored database in place,
    // whether the program could run on it; no window is made for that.
    if (qEnvironmentVariableIsSet(mentesek::vizsgalat_valtozo))
        return mentesek::vizsgalat_parancs(qEnvironmentVariable(mentesek::vizsgalat_valtozo));
    Application app(argc, argv);
    program_adatai();

    Tfomenu fomenuAblak;
    // The start-up has said why it cannot go on.
    if (!fomenuAblak.indulhat())
        return 1;

    cimlap_zq = new Tcimlap_zq;
    cimlap_zq->show();
    app.processEvents();

    hosszu_eletu_urlapok_letrehozasa(&fomenuAblak);

    cimlap_zq->hide();
    delete cimlap_zq;
    cimlap_zq = nullptr;

    fomenuAblak.show();
    // The keyboard belongs to the main window from the start, also where no
    // window manager hands it over (the splash window had it last).
    fomenuAblak.activateWindow();
    app.onTerminationSignal([&] { befejezes_jelzesre(&fomenuAblak); });
    // For scripts that start the program and wait for it to stand (the
    // smoke run of CI): one line once the main window is up and the event
    // loop turns.
    if (qEnvironmentVariableIsSet("SZAMLA_INDULAS_JELZES"))
        QTimer::singleShot(0, &fomenuAblak, [] {
            std::fputs("szamla: fomenu lathato\n", stdout);
            std::fflush(stdout);
        });
    const int rc = app.exec();
    hosszu_eletu_urlapok_felszabaditasa();
    return rc;
}
