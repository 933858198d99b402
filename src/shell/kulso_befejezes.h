#pragma once
// Ending the program from outside (SIGTERM or SIGINT, as a logout sends).
// The windows that are open are finished or closed as the user would, the
// topmost first, then the program leaves through its exit menu entry (the
// about box it shows closed the same way). Typed work is never thrown away:
// a form that holds some finishes it as its accepting button does (an
// invoice editor presses "Kész"). When that, the invoice's save or the exit
// cannot be done (another program holds the database, the disk is full),
// the program stays up, says so, and tries again on the next signal or once
// the cause is gone: the database can be written again, the disk has room
// again, or the user has closed the editor that stood in the way.
//
// An invoice finished so is noted in a small file beside the database
// ("kulso_zaras.txt", written whole or not at all); the next start tells
// the user which one it was and removes the note.

#include <QObject>
#include <QPointer>
#include <QString>

class Form;
class QTimer;
class Tfomenu;

class KulsoBefejezes : public QObject {
    Q_OBJECT
public:
    // The main window's own, made at the first signal.
    static KulsoBefejezes *ehhez(Tfomenu *fomenu);

    // A signal arrived: the ending starts, or starts again after it had to
    // wait; one that is under way goes on.
    void jelzes();
    // The invoice an editor was finished into for the user was stored under
    // `szam`: noted for the next start.
    void szamla_mentve(const QString &szam, const QString &fajta);
    // It could not be stored (its list has said why): the program waits.
    void szamla_nem_mentheto(int hibakod);

    // Waiting for the cause of a failure to go (the program stays up).
    bool var() const { return m_allapot == Allapot::Varakozas; }

private:
    explicit KulsoBefejezes(Tfomenu *fomenu);
    // One step: the topmost modal window is finished or closed; with none
    // left, the exit.
    void lepes();
    void urlap_befejezese(const QPointer<Form> &urlap);
    void kilepes();
    // A failure: the program stays up and waits for its cause to go;
    // `szolni`: the user has not been told yet.
    void akadaly(const QString &miert, int hibakod, Form *urlap, bool szolni);
    // While waiting: whether the cause has gone.
    void figyeles();
    void folytatas();
    qint64 szabad_hely() const;

    enum class Allapot { Nyugalom, Zaras, Varakozas };
    Tfomenu *m_fomenu;
    Allapot m_allapot = Allapot::Nyugalom;
    QTimer *m_lepes;     // the steps of closing
    QTimer *m_figyelo;   // looks for the cause's going while waiting
    // A step's action runs (a form being finished, or the exit): its own
    // dialogs are closed by the steps meanwhile, no second one starts.
    bool m_folyik = false;
    QPointer<QWidget> m_munkaban;   // the form the running action finishes
    QPointer<Form> m_befejezett;    // the form last finished for the user
    // What the wait is for.
    QPointer<Form> m_akadalyUrlap;  // this form's going (the user ended it)
    bool m_urlapra = false;
    bool m_zarra = false;           // the database taking writes again
    bool m_lemezre = false;         // room on the disk again
    qint64 m_szabad = 0;            // the room there was at the failure
};

// The note of the invoices finished at an ending from outside.
namespace kulso_zaras {
// "kulso_zaras.txt", beside the database.
extern const QString fajlnev;
// Adds a line to the note.
void feljegyzes(const QString &sor);
// What the start tells the user (empty: nothing was noted)...
QString szoveg();
// ...and, once told, the note goes.
void torles();
}
