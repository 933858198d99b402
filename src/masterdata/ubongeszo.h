#pragma once
// What the master-data browsers share: the grid over a table of their own,
// the memo of the free text, the search box `betuk` with the type-ahead
// search, the Enter/Esc/Insert/Delete keys of the grid, the order radios,
// the word filter of the item and customer browsers, deletion with a
// question, and the two conventions between forms:
//
// Picker: a caller may preset `betuk` with a code, which the showing looks
// up; it shows the browser modally and then reads `betuk`: "xxx" means
// cancelled, anything else means the current row of `Table1` is the answer.
// A showing clears the "xxx" of an earlier cancel, and the first key typed
// in the grid starts a new search rather than adding to what the box held.
//
// Edit mode: before its edit dialog is shown the browser writes "INS" or
// "MOD" into `uzemmod` and appends or edits the row; the dialog writes "xxx"
// there when cancelled; afterwards the browser cancels or posts the row.

#include "dataset.h"
#include "datasource.h"
#include "dbwidgets.h"
#include "form.h"

#include <functional>

#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QAction;
class QGroupBox;
class QMenu;

class Tbongeszo : public Form {
    Q_OBJECT
public:
    // `kodMezo` and `nevMezo` name the code and name columns the search and
    // the order radios use ("kod", "nev" or "nev1").
    Tbongeszo(const QString &tabla, const QString &kodMezo, const QString &nevMezo,
              QWidget *parent = nullptr);

    Dataset *Table1;           // the browsed table
    DataSource *Datasource1;
    DbGrid *DBGrid1;           // the rows; typing searches, Enter chooses, Esc cancels
    DbMemo *DBMemo1;           // the current row's free text
    QLineEdit *betuk;          // the search box; "xxx" after a cancelled pick
    QLabel *betukLabel;        // caption of the search box
    // The filter (items and customers only; null elsewhere).
    QLineEdit *mszuro = nullptr;          // words the shown rows must contain
    QComboBox *msturomezonev = nullptr;   // the column the filter looks in
    // The order radios (customers, codes, towns; null elsewhere).
    QRadioButton *sorszam = nullptr;      // Sorszám: order by code
    QRadioButton *vevonev = nullptr;      // Név: order by name
    // The pop-up menu (items and customers; null elsewhere).
    QMenu *PopupMenu1 = nullptr;
    QAction *MenuItem1 = nullptr;   // Új tétel (Insert): a new row through the edit dialog
    QAction *MenuItem2 = nullptr;   // Javítás (Alt+M): the row in the edit dialog
    QAction *MenuItem3 = nullptr;   // Törlés (Delete): deletes the row after a question
    QAction *MenuItem4 = nullptr;   // Listázás nyomtatóra (Alt+P): prints the list
    QAction *MenuItem5 = nullptr;   // Kilépés érvényes adattal (Enter): leaves with the row
    QAction *MenuItem6 = nullptr;   // Kilépés érvénytelen adattal (Esc): leaves cancelled

    // 1 = by code, 2 = by name, 0 = none.
    int rendezes = 0;
    // The edit-mode text; the edit dialogs write "xxx" here when cancelled.
    QString uzemmod;

    // ---- type-ahead search
    // A character typed in the grid: appended to `betuk`, then searched.
    // The first key of a showing replaces what the box held (a preset code,
    // an earlier search), and "xxx" is never searched for.
    virtual void gepelt_kereses(const QString &karakter);
    // Searches `betuk` as it stands: in the code column while it is at most
    // `kodHatar` bytes long, then in the name column while at most
    // `nevHatar`; only a row that starts with the text exactly counts. A
    // miss clears the box and sounds "nincs". The order of `rendezes`
    // comes back at the end (none when it is 0).
    void kereses_betukre(int kodHatar = 5, int nevHatar = 10);
    // The order `rendezes` names (code or name); 0 keeps the current one.
    void rendezes_visszaallitasa();

    // ---- leaving and cancelling (picker protocol)
    void kilepes();   // the current row is the answer
    void megse();     // `betuk` := "xxx"
    // After a showing as a picker: true unless the user cancelled; the
    // chosen row is then Table1's current row.
    bool valasztott() const;
    // Shows or hides what a picker needs (the choose caption on the leave
    // button and "Mégse"); browsers that are never pickers show nothing.
    virtual void valaszto_mod(bool be) {}

    // ---- handlers shared by the browsers
    bool DBGrid1KeyDown(int key);   // true when the key was a browser key
    void sorszamClick();     // Sorszám: orders by code
    void vevonevClick();     // Név: orders by name
    void mszuroKeyPress();   // Enter in the filter edit: applies the filter
    bool Table1FilterRecord(DatasetBase &ds);   // true when the row passes the filter
    // The filter as a condition SQLite applies itself (the same rule).
    Dataset::TextFilter szuro_feltetele() const;
    // Delete the current row after the question `kerdes`.
    void sor_torlese(const QString &kerdes);
    // A preset `betuk` is looked up in the code column.
    void elore_beirt_kod_keresese();

    // Closing ends a showing; the next activation is a new one. A row
    // changed in the memo or the edits is saved, so that it is not lost
    // when the program ends before the cursor moves again.
    void FormClose() override;
    // Saves the row being edited under the grid (memo, edits) before the
    // browser closes. False when it cannot be saved: the error is shown and
    // the browser stays open on the row as typed.
    virtual bool fuggo_sor_lezarasa(bool hibaUtana = false);
    // Posts a pending row. False when the database refuses it: the error is
    // shown with `teendo` (what the user can do now), and the row stays
    // pending with what was typed. `hibaUtana`: the error is shown from the
    // event loop, after the handler that asked (a window's close) is over.
    bool sor_mentese(const QString &teendo, bool hibaUtana = false);
    // The program is ended from outside (a logout): `ablak`, this browser or
    // its dialog, closes as its close box closes it. Where its row cannot be
    // saved it stays open, and why is handed back instead of shown, so that
    // the end of the program says it once and tries again later.
    QString kivulrol_bezaras(Form *ablak);
    QString endFromOutside() override { return kivulrol_bezaras(this); }
    // Drops a pending row or change, also when the row it stood on cannot
    // be read back just then.
    void sor_elvetese();
    // What a browser that cannot save its row tells the user.
    static const QString kNemMentheto;

    // True after a type-ahead search found nothing, until the user moves
    // the cursor himself: Enter in the grid then picks nothing.
    bool talalat_nelkul() const { return m_talalatNelkul; }
    // The code column a caller's preset code is looked up in.
    const QString &kod_mezo() const { return m_kodMezo; }

protected:
    // True at the first activation of a showing only, not each time a
    // message box or a dialog of its own gives the focus back to it; it
    // starts reading the search's two orders ahead.
    bool uj_megjelenes();
    // Reads the code (0) or the name (1) order ahead, a piece at a time.
    void elore_olvasas(int melyik);
    // What a showing starts with before anything typed is read (the items
    // and customers look up a preset code): run once per showing, when the
    // window shows, or at the first activation where a showing has no window.
    void megjelenes_indulasa();
    virtual void megjelenes_kezdete() {}
    // The focus on the grid at an activation, unless the user is typing in
    // one of the window's boxes: the window system may report the activation
    // after the user has clicked into the search box, and his keys must not
    // go into the grid then.
    void racs_fokusz();
    void showEvent(QShowEvent *e) override;
    // What Insert and Delete in the grid run; nothing by default.
    virtual void uj_sor() {}
    virtual void sor_torles_gomb() {}
    // Shows the edit dialog until its row is saved or, after "Mégsem"
    // ("xxx" in `uzemmod`), dropped. `teendo` says how to save again when a
    // save fails.
    void szerkeszto_futtatasa(Form *dialogus, const QString &teendo);
    void closeEvent(QCloseEvent *e) override;
    // Builds the filter edit and combo (items and customers).
    QWidget *szuro_epitese(const QString &felirat);
    // Builds the pop-up menu of the grid. Insert, Delete, Enter and Esc act
    // through the grid's own keys only, so they never reach the search box,
    // the filter or the memo; Alt+M and Alt+P work anywhere in the window.
    void felbukkano_menu_epitese(std::function<void()> uj, std::function<void()> javit,
                                 std::function<void()> torol, std::function<void()> nyomtat,
                                 std::function<void()> kilep, std::function<void()> megszakit);
    // Builds the order radios "Sorszám" / "Név" in a box "Rendezettség".
    QGroupBox *rendezes_epitese();
    // Applies the settings' font size.
    void betumeret_beallitasa();

    QString m_kodMezo;
    QString m_nevMezo;

private:
    bool m_kivulrol = false;
    QString m_kivulrolHiba;
    bool m_megjelenitve = false;
    bool m_elindult = false;
    bool m_talalatNelkul = false;
    // `betuk` holds what the showing started with, not yet typed over.
    bool m_kezdoSzoveg = false;
    // The text the next typed key is appended to (see gepelt_kereses).
    QString kereses_eleje();
    // The filter's text and column, worked out when they change.
    QString m_szuroSzoveg, m_szuroMiben, m_szuroToredek, m_szuroMezoNev;
    const DatasetBase *m_szuroDs = nullptr;
    int m_szuroMezo = -1;
    bool m_szuroMindet = true;
    // Whether the current row's `mezo` starts with the bytes `keresett`.
    bool elotag_egyezik(const QString &mezo, const QByteArray &keresett) const;
    // The column a filter choice names; empty for none.
    QString szuro_mezo(const QString &miben) const;
};

// A grid column of a browser.
inline GridColumn racsoszlop(const QString &cim, const QString &mezo, int szelesseg,
                             const QString &maszk = QString())
{
    GridColumn c;
    c.title = cim;
    c.field = mezo;
    c.width = szelesseg;
    c.displayFormat = maszk;
    return c;
}

// "xxx": the mark a cancelled pick or edit leaves behind.
extern const QString kMegszakitva;
