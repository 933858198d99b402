#pragma once
// The movement card "Eseménykarton" of one item: every domestic and
// foreign-currency invoice line that sold it, with the invoice, date, kind
// of document, customer, quantity, unit price and the running quantity. The
// program keeps no stock: the card is rebuilt from the invoice lines each
// time into the dBase IV work file "forg100.dbf" in the program's folder,
// which the card's grid and its print read. The main window's command picks
// the item in the item browser and hands it to the card before showing it.

#include "dataset.h"
#include "datasource.h"
#include "dbffile.h"
#include "dbftable.h"
#include "dbwidgets.h"
#include "form.h"

#include <QList>
#include <QString>

class Connection;
class QLineEdit;
class QPushButton;

namespace karton {
extern const QString fajlnev;   // "forg100.dbf"

// The work file's fields, as the table `forg100` names them.
namespace oszlop {
inline const QString KOD = QStringLiteral("KOD");               // invoice number
inline const QString IDOKOD = QStringLiteral("IDOKOD");
inline const QString DATUM = QStringLiteral("DATUM");
inline const QString MOZGASNEM = QStringLiteral("MOZGASNEM");
inline const QString MOZGASNEV = QStringLiteral("MOZGASNEV");   // kind of document
inline const QString VEVOKOD = QStringLiteral("VEVOKOD");
inline const QString VEVONEV = QStringLiteral("VEVONEV");
inline const QString BE_KESZLET = QStringLiteral("BE_KESZLET");
inline const QString KI_KESZLET = QStringLiteral("KI_KESZLET");
inline const QString BEEGYSEGAR = QStringLiteral("BEEGYSEGAR");
inline const QString KIEGYSEGAR = QStringLiteral("KIEGYSEGAR");
inline const QString EGYENLEGME = QStringLiteral("EGYENLEGME");   // running quantity
inline const QString EGYENLEGFT = QStringLiteral("EGYENLEGFT");
}

// The work file's fields in file order: texts, and numbers of the dBase
// library's default width for reals (18) with 8 decimals.
QList<DbfFieldSpec> mezok();
// Sets up a table on the work file (name, level 4, code page, the program's
// folder, exclusive) and declares its fields.
void beallitas(DbfTable &tabla);
// Opens it, writing an empty one first when none is there or the one there
// lacks a field of the card.
void megnyitas(DbfTable &tabla);

// One line of the card.
struct Sor {
    QString kod;          // invoice number
    QString datum;        // "yyyy.mm.dd" (foreign lines: the text as stored)
    QString mozgasnev;    // "Belföldi számla" / "Dev. számla"
    QString vevokod, vevonev;
    double mennyiseg = 0;
    double egysegar = 0;
    double egyenleg = 0;  // running quantity
};

// The lines that sold exactly this item code: the domestic ones first, then
// the foreign-currency ones, each in invoice-number order (lines of one
// invoice as stored), with the customer of the invoice's header (empty when
// the header is missing) and the running quantity over both. An empty code
// sells nothing. Reads only; throws on a database fault or a domestic date
// that is no date.
QList<Sor> sorok(Connection &kapcsolat, const QString &cikkszam);

// Rebuilds the open work table from the invoice lines: whole or not at
// all. The lines are read first; if writing the file fails, what was
// written is zapped again and the table closed, and the fault is raised.
void epites(Connection &kapcsolat, DbfTable &tabla, const QString &cikkszam);
}

class Tforakkarton : public Form {
    Q_OBJECT
public:
    explicit Tforakkarton(QWidget *parent = nullptr, Connection *kapcsolat = nullptr);

    QLineEdit *Ed_cikkszam;   // "Cikkszám": the item's code, shown only
    QLineEdit *Ed_cikknev;    // "Megnevezése": the item's name, shown only
    DbfTable *table1;         // the card's work file "forg100.dbf"
    DataSource *Datasource1;
    DbGrid *DBGrid1;          // the card's lines
    QPushButton *BitBtn_nyomtatas;   // "Nyomtatás"
    QPushButton *button1;            // "Kilépés"

    void FormCreate();              // the settings' font size, the work file open
    void FormActivate() override;   // first activation: the card rebuilt for the chosen item
    void table1BeforeOpen(DbfTable &t);   // the work file lies in the program's folder
    void BitBtn_nyomtatasClick();   // Nyomtatás: previews the card's print
    void Button1Click() { Close(); }   // Kilépés: closes the card
    // The item the card is built for, before it is first shown.
    void cikk_beallitasa(const QString &kod, const QString &nev)
    {
        m_cikkszam = kod;
        m_cikknev = nev;
    }

private:
    Connection *m_kapcsolat;
    bool m_elsoAktivalas = true;
    QString m_cikkszam, m_cikknev;
};
