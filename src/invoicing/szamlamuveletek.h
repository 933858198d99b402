#pragma once
// The invoice commands without a window: a new, copied or cancelling
// (storno) header, the line transfer between the line table and the
// editor's work file, saving header and lines in one transaction, the
// payment date, the totals and the item a barcode or a pick puts on a line.
// The invoice lists and editors are windows over this; tests drive it with
// datasets alone.
//
// The domestic and the foreign-currency invoice differ only where the
// foreign kind overrides (DevizaSzamlaMuveletek in the .cpp): the customer
// code of a work row, the stored date and VAT label of a line, the derived
// header values, the number of a copy, the kept header columns, no cash
// rounding, and item prices divided by the rate.

#include "dataset.h"
#include "errors.h"
#include "uszamla.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

class Connection;
class DbfTable;

// A calculated field of an invoice dataset.
struct SzamitottMezo {
    QString nev;
    FieldKind fajta = FieldKind::Currency;
    int hossz = 0;
};

// What one kind of invoice is stored in.
struct SzamlaFajta {
    QString fejTabla;        // "mszkifej"
    QString tetelTabla;      // "mktet"
    QString jel;             // long-number mark: "/BSZ"
    QString fizetesSzoveg;   // text copy of the payment date: "STELJESITVE"
    bool deviza = false;     // foreign-currency invoices
    QList<SzamitottMezo> fejSzamitott;     // calculated header fields
    QList<SzamitottMezo> tetelSzamitott;   // calculated line fields
};

// The two kinds the program keeps: domestic invoices in forint, and
// foreign-currency invoices.
SzamlaFajta belfoldi_szamlak();
SzamlaFajta deviza_szamlak();

// What an invoice editor is opened for, and how it ended: a new invoice
// (a copy too is edited as a new one), a modification, a storno, or
// cancelled by "Mégsem".
enum class SzerkesztoMod { Uj, Modositas, Storno, Megszakitva };

// The header's save failed while an invoice was modified.
extern const QString kFejMentesiHiba;   // "table1.post hiba."
class FejMentesiHiba : public PlatformError {
public:
    FejMentesiHiba() : PlatformError(kFejMentesiHiba) {}
};

// Lines a work file holds at least while an editor is open.
constexpr int kMunkasorokSzama = 80;

class SzamlaMuveletek {
public:
    // The kind's header and line datasets on the connection; `szulo` owns
    // them when given (a list window), else the service does.
    static std::unique_ptr<SzamlaMuveletek> keszites(const SzamlaFajta &fajta, Connection *kapcsolat,
                                                     QObject *szulo = nullptr);
    virtual ~SzamlaMuveletek();

    const SzamlaFajta &fajta() const { return m_fajta; }
    // Headers in stored order, and the lines of the current header by
    // number and id.
    Dataset &fejek() const { return *m_fej; }
    Dataset &tetelek() const { return *m_tetel; }
    // A field of the current (or pending) header.
    Field fej(const QString &nev) const;

    // ---- derived values
    void fej_szarmaztatott(DatasetBase &ds) const;
    // Assigned just before a header is posted, so that they are stored.
    void szarmaztatott_ertekek();

    // ---- new headers
    // A pending new header numbered `szam`, issued, fulfilled and due today.
    void uj_fej(const QString &szam);
    // A pending new invoice: the next number, paid in cash, the kind's
    // defaults.
    void uj_szamla();
    // Loads the current invoice's lines into the work file and starts a new
    // pending header that keeps its customer and payment mode; a storno
    // negates every quantity and names the cancelled invoice in STORNO.
    void masolat(DbfTable &munka, bool storno);
    // Turns every quantity of the work file round (a cancelling invoice).
    static void storno_negalas(DbfTable &munka);

    // ---- the work file
    // Sets up a work table on the work file with the values each row
    // derives: `ssz` (row number from 0), `itjugrato` (">"), `szertek`
    // (quantity × unit price).
    static void munkatabla_beallitasa(DbfTable &munka);
    static void munkasor_szamitott(DatasetBase &ds);
    // Deletes the rows without a quantity; the cursor goes to the first row.
    static void nullas_sorok_torlese(DbfTable &munka);

    // ---- line transfer
    // The work file from the lines of the current header, padded with empty
    // rows carrying the number to kMunkasorokSzama.
    void tetelek_betoltese(DbfTable &munka);
    // The header's stored lines replaced by the work rows; closes the work file.
    void tetelek_kiirasa(DbfTable &munka);

    // ---- saving
    // Posts the pending header and replaces its lines by the work rows in
    // one transaction; a cash invoice is paid on its issue date. A header
    // of a modified invoice that could not be posted raises FejMentesiHiba.
    void mentes(DbfTable &munka, bool modositas);
    // Posts the current header with its derived values; a failed post cancels.
    void fej_mentese();
    // The current header paid on `datum` (an invalid date: unpaid), saved.
    void fizetes(const QDate &datum);

    // ---- the editor's totals and lines
    // Gives every work row the header's number and adds the rows up; the
    // work file's cursor stays on its row.
    szamla::Osszesito osszesites(DbfTable &munka);
    // The amount to pay (a domestic cash invoice may be cash-rounded).
    virtual double fizetendo(const szamla::Osszesito &o) const;
    // The totals into the pending header.
    void osszegek_beirasa(const szamla::Osszesito &o);
    // The unit price of a picked or scanned item from its sale price.
    virtual double cikk_egysegar(double eladar, double eddigi) const;
    // Fills the current work row from an item; false (row unchanged, error
    // shown) when the item's VAT key is no whole number.
    bool sor_kitoltese(DbfTable &munka, DatasetBase &cikk);
    // Scanners on a Hungarian keyboard send "ö" for the digit 0.
    static QString vonalkod_javitasa(const QString &szoveg);
    enum class Vonalkod { Ismeretlen, NincsUresSor, HibasCikk, Felveve };
    // The item with the barcode onto the first empty work row.
    Vonalkod vonalkod_felvetele(DbfTable &munka, Dataset &cikktorzs, const QString &vonalkod);

protected:
    SzamlaMuveletek(const SzamlaFajta &fajta, Connection *kapcsolat, QObject *szulo);

    // The number of a copy or storno.
    virtual QString masolat_szama();
    // Header values of a new invoice after the number, payment mode and dates.
    virtual void uj_fej_alapertekei() {}
    // Header columns a storno or copy keeps besides the customer and mode.
    virtual QStringList megtartott_mezok() const { return {}; }
    // The customer code of a work row loaded from the current line.
    virtual QString munkasor_vevokodja() const;
    // The current line's date (and what else the kind stores with it) as
    // it is written from a work row.
    virtual void tetelsor_datuma(DbfTable &munka);

private:
    // One work row from the current line, and one line from the current work row.
    void munkasor_beolvasasa(DbfTable &munka);
    void tetelsor_kiirasa(DbfTable &munka);

    SzamlaFajta m_fajta;
    Dataset *m_fej;
    Dataset *m_tetel;
    bool m_sajat;   // the service deletes the datasets
};
