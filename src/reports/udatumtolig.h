#pragma once
// The date-interval dialog "Állítsa be a lekérdezés kezdõ és záró dátumát":
// the period of the invoice lists and turnover reports, set by year, month
// or quarter or typed, and for the invoice lists one customer to list alone.
// It lives for the whole run and stores nothing: its readers take the
// period and the customer from its controls (`idoszak()`).
//
// Every showing starts from the whole current year. The customer picked
// through `BitBtn_avkod` stays for the rest of the run; a cancelled pick
// keeps it. A year that is not four digits, or the empty month entry,
// leaves the period as it was, so it is never half set.

#include "form.h"

#include <QDate>
#include <QString>

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;

// What the lists read from the dialog.
struct Idoszak {
    QString tol;      // `Datumtol` text, "yyyy.mm.dd" as it stands
    QString ig;       // `Datumig` text
    QString ugyfel;   // `Ed_avkod`: empty, or the customer code, a blank and the name

    // The texts converted as the date edits convert them; invalid when the
    // text is no date.
    QDate tolDatum() const;
    QDate igDatum() const;
    // The customer code: the first five characters of `ugyfel`.
    QString ugyfelkod() const { return ugyfel.left(5); }
};

// Periods built from a year text; false (and nothing set) when the year is
// not four digits or the month or quarter is out of range.
namespace idoszakok {
bool ev(const QString &ev, QString *tol, QString *ig);
bool honap(const QString &ev, int honap, QString *tol, QString *ig);        // 1..12
bool negyedev(const QString &ev, int negyedev, QString *tol, QString *ig);  // 1..4
}

// A date edit with a calendar button; the text is "yyyy.mm.dd".
class DatumMezo : public QWidget {
    Q_OBJECT
public:
    explicit DatumMezo(QWidget *parent = nullptr);
    QString text() const;
    void setText(const QString &text);
    QDate date() const;   // invalid when the text is no date
    QLineEdit *edit;
    QToolButton *naptar;
};

class Tdatumtolig : public Form {
    Q_OBJECT
public:
    explicit Tdatumtolig(QWidget *parent = nullptr);

    QComboBox *ev;            // Év: the year the period lies in
    QComboBox *honapok;       // Hónapok: one month of the year as the period
    QComboBox *negyedev;      // Negyedév: one quarter of the year as the period
    QComboBox *fizmod;        // shown only
    DatumMezo *Datumig;       // Záró dátum: the period's last day
    DatumMezo *Datumtol;      // Kezdõ dátum: the period's first day
    QPushButton *BitBtn2;     // "Mégse"
    QPushButton *BitBtn3;     // "&OK"
    QPushButton *BitBtn_bank;       // "Bankszámlaszám ->": disabled
    QLineEdit *Ed_bank;             // disabled
    QPushButton *BitBtn_avkod;      // "Ügyfél sorszáma és megnevezése ->": picks the one customer to list
    QLineEdit *Ed_avkod;            // the picked customer's code and name
    QPushButton *BitBtn_cikknev;    // "Termék sorszáma és megnevezése ->": disabled
    QLineEdit *Ed_cikkszamnev;      // disabled

    void FormCreate();              // the settings' font size
    void FormActivate() override;   // a new showing starts from the whole current year
    void FormClose() override;      // the next activation is a new showing
    void evEnter();                 // entering the year: the whole current year
    void evChange();                // a four-digit year: the whole of that year
    void evExit();                  // leaving the year: as a change
    void honapokChange();           // a month picked: that month of the year
    void negyedevChange();          // a quarter picked: that quarter of the year
    void BitBtn_avkodClick();       // picks the customer from the customer browser
    void BitBtn3Click();            // OK: closes; the lists read the controls
    void BitBtn2Click();            // Mégse: closes; the lists read the controls all the same

    // The period and customer as the controls hold them.
    Idoszak idoszak() const;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;
    void hideEvent(QHideEvent *e) override;

private:
    void elrendezes();   // captions and fields in a grid, the buttons under them
    void bekotes();   // tab order, the combos and the buttons wired to their handlers
    void egesz_ev();
    void idoszak_beallitasa(const QString &tol, const QString &ig);
    // The first activation after a showing starts is the showing itself;
    // later ones (a picker or a message giving the focus back) are not.
    bool m_uj_megjelenes = true;
};

extern Tdatumtolig *datumtolig;

// The lists' side of the dialog: shows it with the customer button enabled
// and gives what it holds when it is closed, however it is closed.
Idoszak datumtolig_bekerese();
// What the dialog holds now, without showing it (empty before it exists).
Idoszak datumtolig_allasa();
