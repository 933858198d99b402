#pragma once
// The invoice commands without a window: a new, copied or cancelling
// (storno) header, the line transfer between the line table and the
// editor's work file, saving header and lines in one transaction (and
// everything a failed save needs to be tried again), the payment date, the
// print count, the customer's data, the totals and the item a barcode or a
// pick puts on a line. The invoice lists and editors are windows over this;
// tests drive it with datasets alone. The service shows nothing: it returns
// what happened (MentesEredmenye) or throws, and the window tells the user.
//
// The domestic and the foreign-currency invoice differ only where the
// foreign kind overrides (DevizaSzamlaMuveletek in the .cpp): the customer
// code of a work row, the stored date and VAT label of a line, the derived
// header values, the number of a copy, the kept header columns, no cash
// rounding, and item prices divided by the rate.

#include "dataset.h"
#include "errors.h"
#include "szamlaadat.h"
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

// A closed invoice cannot be modified.
extern const QString kLezartSzamla;   // "A számla lezárva, nem módosítható."
// An invoice without an issue date.
extern const QString kNincsKelte;   // "A számla kelte nincs kitöltve, így a számla nem menthető."
// A barcode no item has.
extern const QString kIsmeretlenVonalkod;   // "Ismeretlen vonalkód."

// How the user left an invoice editor: "Kész" (or the close box) keeps the
// invoice, "Mégsem" throws it away.
enum class SzerkesztesVege { Kesz, Megszakitva };

// What a save came to. Nothing here has been shown to the user: the window
// that asked for the save tells it.
struct MentesEredmenye {
    enum Kimenet {
        Mentve,       // header and lines are stored
        HibasSor,     // a line is beyond what an invoice can carry; nothing was written
        HibasOsszeg,  // the lines together are beyond it; nothing was written
        NincsKelte,   // the header has no issue date; nothing was written
        Sikertelen,   // the database refused; nothing was written, the header is pending as before
    };
    Kimenet kimenet = Mentve;
    int sor = 0;           // HibasSor: the work row, from 1
    QString uzenet;        // all but Mentve: what went wrong, in the user's words
    QString reszletek;     // Sikertelen: for the log
    int hibakod = 0;       // Sikertelen: SQLite's code of the fault (0: not the database's)
    QString szam;          // the invoice's number (Mentve: the one it was stored under)
    QString eredetiSzam;   // Mentve under another number: the one it had, which was taken meanwhile
    bool mentve() const { return kimenet == Mentve; }
    bool atszamozva() const { return mentve() && !eredetiSzam.isEmpty(); }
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
    // The current (or pending) header's values.
    szamlaadat::Szamla fejadatok() const;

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
    // Empty rows carrying the number `kod` appended up to kMunkasorokSzama
    // (an editor shown again after a failed save takes new lines); the
    // cursor stays on its row. A file that takes no more rows (a full disk)
    // throws, keeping the rows appended so far and the cursor's row.
    static void ures_sorok_potlasa(DbfTable &munka, const QString &kod);

    // ---- line transfer
    // The work file from the lines of the current header, padded with empty
    // rows carrying the number to kMunkasorokSzama.
    void tetelek_betoltese(DbfTable &munka);
    // The header's stored lines replaced by the work rows; closes the work file.
    void tetelek_kiirasa(DbfTable &munka);

    // ---- saving
    // The first work row whose quantity, price or value is beyond what the
    // stored columns and the printout can carry: its number (from 1) and
    // why; the work file is left on it. Nothing when every row is fine.
    struct SorHiba {
        int sor = 0;
        QString szoveg;
    };
    static std::optional<SorHiba> sorertekek_ellenorzese(DbfTable &munka);
    // Why the work rows together are beyond what the invoice's amounts can
    // carry exactly (its lines' gross values, in forint, above
    // szamla::kMaxSzamlaOsszeg); nothing when they are not.
    std::optional<QString> osszegek_ellenorzese(DbfTable &munka) const;
    // Saves the pending header and replaces its lines by the work rows, in
    // one transaction; a cash invoice is paid on its issue date. An invoice
    // without an issue date, with a line beyond the limits or with lines
    // together beyond szamla::kMaxSzamlaOsszeg, is refused
    // before anything is written. A new invoice whose number was taken
    // meanwhile (by another copy of the program) gets the next free number.
    // Any failure leaves the database as it was and the header pending with
    // every value it had, so that the save can be asked for again; the work
    // file is not touched. Throws nothing a database or the work file can
    // cause.
    MentesEredmenye mentes(DbfTable &munka, bool modositas);
    // Throws the pending header away. False when the list's rows could not
    // be read back meanwhile (the database is held): see ujranyitando().
    bool elvetes();
    // Posts the current header with its derived values; a failed post cancels.
    void fej_mentese();
    // The current header paid on `datum` (an invalid date: unpaid), saved.
    void fizetes(const QDate &datum);
    // After a print that went through: one print more counted, and the
    // invoice closed. A failure throws, saying the invoice was printed.
    void nyomtatas_utan();
    // The customer row's code, names, address and tax number (with `cimmel`
    // also the tax authority's address parts) onto the pending header.
    void vevo_atvetele(DatasetBase &vevo, bool cimmel);

    // ---- the datasets after a failure
    // A recovery could not read the database back (another program holds
    // it): the datasets are closed or stale until ujranyitas() succeeds.
    bool ujranyitando() const { return m_ujranyitando; }
    // Opens the header and line datasets again, on the header `konyvjelzo`
    // when it is still there (else the last); false, nothing thrown, while
    // the database cannot be read.
    bool ujranyitas(qint64 konyvjelzo);
    // A read of the datasets failed outside the service (a window's refresh).
    void olvasas_elmaradt() { m_ujranyitando = true; }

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
    // Fills the current work row from an item; false (row unchanged, why in
    // `hiba`) when the item's VAT key is no whole number.
    bool sor_kitoltese(DbfTable &munka, DatasetBase &cikk, QString *hiba = nullptr);
    // Scanners on a Hungarian keyboard send "ö" for the digit 0.
    static QString vonalkod_javitasa(const QString &szoveg);
    enum class Vonalkod { Ismeretlen, NincsUresSor, HibasCikk, Felveve };
    // The item with the barcode onto the first empty work row; HibasCikk
    // says why in `hiba`.
    Vonalkod vonalkod_felvetele(DbfTable &munka, Dataset &cikktorzs, const QString &vonalkod,
                                QString *hiba = nullptr);

protected:
    SzamlaMuveletek(const SzamlaFajta &fajta, Connection *kapcsolat, QObject *szulo);

    // The number of a copy or storno.
    virtual QString masolat_szama();
    // Header values of a new invoice besides the number, payment mode and
    // dates, with their columns.
    virtual void uj_fej_alapertekei(szamlaadat::Szamla &sz, QStringList &oszlopok) const
    {
        Q_UNUSED(sz);
        Q_UNUSED(oszlopok);
    }
    // Columns a storno or copy keeps from the invoice it starts from besides
    // the customer and mode.
    virtual void megtartott_oszlopok(QStringList &oszlopok) const
    {
        Q_UNUSED(oszlopok);
    }
    // The customer code of a work row loaded from the line `sor` of `fej`.
    virtual QString munkasor_vevokodja(const szamlaadat::Tetel &sor, const szamlaadat::Szamla &fej) const;
    // A line as it is written from a work row of `fej`: the header's date,
    // and what else the kind stores with it.
    virtual void tetelsor_ertekei(szamlaadat::Tetel &sor, const szamlaadat::Szamla &fej) const;

private:
    // A pending new header numbered `szam`, issued, fulfilled and due
    // today, with the values `sz` holds for the columns `oszlopok`.
    void uj_fej(const QString &szam, szamlaadat::Szamla sz, QStringList oszlopok);
    // One work row from the current line, and one line from the current work row.
    void munkasor_beolvasasa(DbfTable &munka, const szamlaadat::Szamla &fej);
    void tetelsor_kiirasa(DbfTable &munka, const szamlaadat::Szamla &fej);
    // The payment date's text copy in the header: STELJESITVE, or the
    // foreign paid mark.
    std::optional<QString> &fizetes_szovege(szamlaadat::Szamla &sz) const;
    szamlaadat::Tarolo fejTarolo() const { return szamlaadat::fejTarolo(m_fajta.deviza); }
    szamlaadat::Tarolo tetelTarolo() const { return szamlaadat::tetelTarolo(m_fajta.deviza); }
    // The header's stored lines replaced by the work rows; the work file stays open.
    void tetelek_irasa(DbfTable &munka);
    // After a rolled-back save: the header pending as before, the lines'
    // view read again. Never throws.
    void helyreallitas(const Dataset::Pending &elotte, bool tetelekIrva) noexcept;

    bool m_ujranyitando = false;

    SzamlaFajta m_fajta;
    Dataset *m_fej;
    Dataset *m_tetel;
    bool m_sajat;   // the service deletes the datasets
};
