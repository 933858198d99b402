#pragma once
// What the domestic and the foreign-currency invoice lists share: the header
// and line datasets with their derived values, the grids, the remark memo
// and navigator, the buttons and the pop-up menu, and the commands that make
// and settle invoices (new, modify, storno, copy, payment, the paid box)
// with the line transfer between the line table and the editor's work file.
//
// Each command prepares the pending header in Table1, loads the lines into
// the editor's work file, shows the editor modally and, unless the editor
// was left by "Mégsem", has the invoice service (szamlamuveletek.h) save
// it: header and lines in one transaction, so a failure leaves the
// invoice as it was and the editor comes back with everything typed. The
// service only reports; the list shows and asks. A failure while a command
// prepares or runs the editor drops the pending header and frees the
// editor before the error is shown.
//
// Printing: a list whose Jellemzok name a template prints its current
// invoice through it (print and close, preview); see BitBtn3Click.

#include "dataset.h"
#include "datasource.h"
#include "dbwidgets.h"
#include "form.h"
#include "report.h"
#include "szamlaadat.h"
#include "szamlamuveletek.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QAction;
class QGroupBox;
class QKeyEvent;
class QMenu;
class QPushButton;
class QTabWidget;
class DbfTable;
class Tszamlaszerkeszto;

class Tszamlalista : public Form {
    Q_OBJECT
public:
    using SzamitottMezo = ::SzamitottMezo;
    // Where the two lists differ: the stored kind, and the window's part.
    struct Jellemzok : SzamlaFajta {
        QString jelzoMezo;       // the paid mark the paid box shows: "CTELJESITVE"
        int jelzoHossz = 40;     // characters the paid box takes
        SzerkesztoMod stornoMod = SzerkesztoMod::Storno;   // the editor's mode for a storno
        QString sablon;          // invoice template: "szamla.lrf"; none: no printing
        QString szamlaCim;       // document title of a print: "Számla"
    };

    Tszamlalista(const Jellemzok &jellemzok, QWidget *parent = nullptr);
    ~Tszamlalista() override;

    const Jellemzok &jellemzok() const { return m_j; }
    // The commands without a window, over Table1 and Table2.
    SzamlaMuveletek &muveletek() const { return *m_muveletek; }

    // ---- data (the invoice service's datasets)
    Dataset *Table1;          // headers, in stored order
    Dataset *Table2;          // lines of the current header, by kod and id
    DataSource *Datasource1;  // the editors bind their header controls here
    DataSource *Datasource2;

    // ---- controls
    QTabWidget *PageControl1;
    QWidget *TabSheet1, *TabSheet2;   // "Számlák", "Pénzügy"
    DbGrid *DBGrid2;                  // headers
    DbMemo *DBMemo1;                  // remark of the invoice
    DbNavigator *DBNavigator2;        // edits, saves or cancels the remark; re-reads the list
    DbGrid *DBGrid3;                  // amounts per VAT rate
    DbGrid *DBGrid1;                  // lines
    QPushButton *BitBtn3;             // "Számlázás" (print)
    QPushButton *BitBtn6;             // "Elölnézet" (preview)
    QGroupBox *Panel_fizetve;         // "Fizetve ?"
    DbEdit *DBE_teljesitve;           // the paid mark; a date typed records the payment, else unpaid
    QPushButton *BitBtn7;             // "Beérkezett"
    QPushButton *BitBtn2;             // "Új számla"
    QPushButton *BitBtn4;             // "Javítja"
    QPushButton *BitBtn5;             // "Stornózás"
    QPushButton *BitBtn_uj_masolva;   // "Új, másolva"
    QPushButton *BitBtn1;             // "Kilépés"
    QMenu *PopupMenu1;                // the grids' pop-up menu
    QAction *MenuItem1;   // Új számla (Insert): as BitBtn2
    QAction *MenuItem2;   // Módosítás (Alt+M): as BitBtn4
    QAction *MenuItem3;   // Sztornó,javító számla (Delete): as BitBtn5
    QAction *MenuItem4;   // Számla előlnézete (Alt+E): as BitBtn6
    QAction *MenuItem5;   // Számla nyomtatása (Ctrl+P): as BitBtn3
    QAction *MenuItem6;   // Kilépés (Enter): as BitBtn1

    // The invoice template, loaded anew for every print and preview; its
    // "frDBDataSet1" is the current header, "frDBDataSet2" its lines.
    Report frReport1;

    // The mode the editor is opened in: new, modify or the storno mode (the
    // editor tells how it ended by its own vege()).
    SzerkesztoMod uzemmod = SzerkesztoMod::Uj;

    // ---- handlers
    void FormCreate();               // the settings' font size, both lists open
    void FormActivate() override;    // re-reads the lists unless nothing changed since opening
    void FormClose() override;       // a remark typed and not yet saved is kept
    void table1CalcFields(DatasetBase &ds);   // a header's gross value
    void table2CalcFields(DatasetBase &ds);   // a line's net and gross value and VAT label
    void BitBtn2Click();             // Új számla: a new invoice in the editor
    void BitBtn4Click();             // Javítja: the current invoice in the editor, unless closed
    void BitBtn5Click();             // Stornózás: a cancelling copy with the quantities negated
    void BitBtn_uj_masolvaClick();   // Új, másolva: a new invoice copied from the current one
    void BitBtn7Click();             // Beérkezett: records the payment on a date from the calendar
    void DBE_teljesitveExit();       // leaving the paid box: a typed date pays, other text unpays
    // Print and close: writes the print-parameter row, fills the template
    // and, when the VAT-limit rule allows, prints the current invoice on the
    // selected printer; only a print job that went through counts the print
    // (POTL_FT + 1) and closes the invoice (LEZARVA "L").
    virtual void BitBtn3Click();
    // Preview: the same row titled "Nyomtatási kép", shown in the preview
    // window when the VAT-limit rule allows; nothing is counted or closed.
    virtual void BitBtn6Click();
    // While the report is drawn: the logo into every object named exactly
    // "Picture1" (a missing logo leaves it out).
    void frReport1EnterRect(ReportObject &o);
    void BitBtn1Click();             // Kilépés: closes the list
    // Asked by the system to end: closes as "Kilépés", a remark being typed
    // saved first; a database that refuses it keeps the list open (throws).
    QString endFromOutside() override;
    // The list's keys; they act only in the grids.
    bool racs_billentyu(QKeyEvent *e);

    // ---- line transfer between the line table and the editor's work file
    void tetelbeolv(Tszamlaszerkeszto &szerkeszto);
    void tetelki(Tszamlaszerkeszto &szerkeszto);

protected:
    virtual Tszamlaszerkeszto *szerkeszto_letrehozasa() = 0;

    // ---- printing: where the lists differ
    // The template objects the program fills by name for the invoice
    // printed, after the template is loaded (here: "memo70", the label of
    // the 0 % rate).
    virtual void sablon_objektumai(const szamlaadat::Szamla &sz);
    // The invoice's VAT in forint, which the VAT-limit rule judges.
    virtual double afa_forintban(const szamlaadat::Szamla &sz);
    // Whether the invoice can be printed or previewed at all; a list that
    // refuses says why.
    virtual bool nyomtathato(const szamlaadat::Szamla &) { return true; }

    // The current (or pending) header, read once.
    szamlaadat::Szamla fej_olvasas() const;
    // Puts Table1 into edit state and back; a failed post cancels the edit.
    void fej_mentese();
    // Builds the window; the subclass sets captions and grid columns.
    void epites();
    // A column of the list's read-only grids.
    static GridColumn oszlop(const QString &cim, const QString &mezo, int szelesseg,
                             const QColor &hatter = QColor());

private:
    void masolat(bool storno);
    // Shows the editor and saves or throws the invoice away. A save that
    // fails shows why and the editor again, with everything typed, until it
    // is saved or cancelled.
    void szerkeszto_futtatasa(Tszamlaszerkeszto &szerkeszto, bool modositas);
    // After a failed save: the editor's empty rows for new lines, as far as
    // the work file takes them.
    static void ures_sorok_vissza(Tszamlaszerkeszto &szerkeszto, const QString &kod) noexcept;
    // A save of an editor that the system finished for the user (a logout):
    // the main window learns what was stored, or that it stays up, which
    // the failure's message then says too.
    MentesEredmenye kivulrol_mentes_utan(Tszamlaszerkeszto &szerkeszto, MentesEredmenye e);
    // Runs a command: a failure frees the editor and drops the pending
    // header before the error goes on to the error dialog.
    void parancs(const std::function<void(std::unique_ptr<Tszamlaszerkeszto> &)> &torzs);
    // Print and preview share everything up to the output.
    void szamla_nyomtatasa(bool elonezet);
    // Whether the list can be worked on: a list that could not be read back
    // after a failure is opened again; false, said, while that fails.
    bool lista_hasznalhato();
    // After a command: a list left unreadable is said, once.
    void olvasas_utan();
    // The header the user chose: the one the list stood on when it was
    // last activated or a command began. A command that stores nothing, and
    // a list read back after a failure, come back to it.
    qint64 m_konyvjelzo = -1;
    void sor_megjegyzese();
    void vissza_a_valasztott_sorra();
    bool m_olvasasiHibaJelezve = false;

    Jellemzok m_j;
    std::unique_ptr<SzamlaMuveletek> m_muveletek;
    bool m_teljesitveGepelve = false;
    // The database's change count when the lists were opened; -1 once the
    // first activation has passed.
    qint64 m_nyitasUtan = -1;
    qint64 valtozasok() const;
    // The logo, read once per print or preview.
    QImage m_logo;
    bool m_logoBetoltve = false;
};
