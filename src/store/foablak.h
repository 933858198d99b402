#pragma once
// What a form below the main window asks of it. The main window implements
// this and registers itself while it lives; forms reach it through
// foablak(), which is null when no main window exists (tools, most tests).

class Dataset;
class QString;

class Foablak {
public:
    virtual ~Foablak() = default;
    // Plays the sound stored under the code in `hang`, when sounds are on.
    virtual void hang(const QString &kod) = 0;
    // The main window's open `system` dataset: the issuer's data.
    virtual Dataset *rendszer_tabla() = 0;
    // The main window's `ptabla` dataset: the print parameters.
    virtual Dataset *parameter_tabla() = 0;

    // Ending from outside (a logout's signal), where an invoice editor was
    // finished for the user as "Kész" finishes it: the invoice was stored
    // under `szam` (`fajta` names its kind), which the next start tells...
    virtual void kivulrol_mentett_szamla(const QString &, const QString &) {}
    // ...or it could not be stored (`hibakod`: SQLite's code of the fault,
    // 0 when it was not the database's): the program stays up and tries
    // again once the fault is gone.
    virtual void kivulrol_nem_mentheto(int) {}
};

Foablak *foablak();
void set_foablak(Foablak *ablak);
