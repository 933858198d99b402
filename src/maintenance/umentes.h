#pragma once
// The backup form: proposes a backup name from the clock and runs the backup
// script with it, waiting until the archive is made and reads back. The
// automatic backup at close and the quick backup use it too, quietly.

#include "form.h"
#include "mentesek.h"

class QLabel;
class QLineEdit;
class QPushButton;
class Mentes_kornyezet;

class Tfmentes : public Form {
    Q_OBJECT
public:
    explicit Tfmentes(Mentes_kornyezet &kornyezet, QWidget *parent = nullptr);

    QLabel *Label1;            // "A mentett adatok helye:"
    QLineEdit *edcelnev;       // "./mentes", for information only
    QLabel *Label2;            // "Mentési azonosító"
    QLineEdit *mentesnev;      // the backup name
    QLabel *Image17;           // the backup picture
    QPushButton *button1;      // "Kilépés"
    QPushButton *bt_mentes;    // "Mentés indítása ->"

    // Proposes the name and makes the "mentes" folder.
    void FormCreate();
    // "Mentés indítása ->": the backup with the name typed.
    void Button2Click();
    // "Kilépés".
    void Button1Click();

    // Runs the backup with the name in mentesnev and waits; reports success
    // unless the quiet flag is on, a failure always. True when the archive
    // was made and reads back.
    bool mentes();
    // Starts the backup without waiting (the automatic backup at close).
    void mentes_inditasa();

    // The wait for a database another program holds, shown in the busy
    // window, which says `mit` again once the wait is over (the restore's
    // backup of the data of before waits the same).
    static mentesek::Varakozas varakozas(Mentes_kornyezet &kornyezet, const QString &mit);

private:
    Mentes_kornyezet &m_kornyezet;
};
