/*
 * Runs the editing and saving of invoices: a header dataset, a line dataset that follows the
 * header's KOD, and a dBase work table in which the editors hold the lines. tetelek_betoltese
 * copies the current header's stored lines into the work table and pads it with empty rows. mentes
 * checks the work rows, completes the header, and then, in one transaction, posts the header and
 * rewrites its stored lines from the work table. Header changes (new headers, copies, stornos,
 * payment, totals, printing's close-out, a taken customer) go through szamlaadat::fejIras with a
 * list of just the columns they change. Foreign-currency invoices take the same path through a
 * subclass that overrides the payable amount, the item price, the new header's defaults and the
 * line values.
 */
#include "szamlamuveletek.h"

#include "connection.h"
#include "dbftable.h"
#include "errors.h"
#include "formats.h"
#include "penz.h"
#include "schema.h"
#include "seam.h"
#include "szamlaadat.h"
#include "ufomenu_rutinok.h"
#include "torzsoszlopok.h"
#include "umunkafajl.h"
#include "urendszeradatok.h"

#include <QLocale>
#include <QScopeGuard>
#include <algorithm>
#include <cmath>

namespace oszlop = szamlaadat::oszlop;

// Thrown inside the save's transaction when the stored row's LEZARVA already holds "L", the mark
// nyomtatas_utan writes.
const QString kLezartSzamla = QStringLiteral("A számla lezárva, nem módosítható.");
const QString kIsmeretlenVonalkod = QStringLiteral("Ismeretlen vonalkód.");
// mentes returns this, with NincsKelte, before it reads the work table or enters an edit.
const QString kNincsKelte = QStringLiteral("A számla kelte nincs kitöltve, így a számla nem menthető.");

namespace {
// Declares each schema column of the table as a stored field unless a calculated field has the
// same name (compared case-insensitively), then adds the calculated fields. So a name that is both
// a table column and a calculated field, as cafa may be on a domestic line table, is declared only
// as calculated.
void deklaralas(Dataset &ds, const QString &tabla, const QList<SzamitottMezo> &szamitott)
{
    QStringList nevek;
    for (const Schema::Column &c : Schema::columns(tabla)) {
        const bool szamolt = std::any_of(szamitott.begin(), szamitott.end(), [&](const auto &m) {
            return m.nev.compare(c.name, Qt::CaseInsensitive) == 0;
        });
        if (!szamolt)
            nevek << c.name;
    }
    Schema::declare(ds, tabla, nevek);
    for (const auto &m : szamitott)
        ds.addCalcField(m.nev, m.fajta, m.hossz);
}

// The controls of a work table follow it again on the way out, a failure's
// too; what they then fail to show must not replace that failure.
class Engedes {
public:
    explicit Engedes(DbfTable &t) : m_t(t) {}
    ~Engedes()
    {
        // A failure here is swallowed: if a destructor threw while another exception was already
        // unwinding the stack, the program would terminate.
        try {
            m_t.enableControls();
        } catch (...) {
        }
    }
    Engedes(const Engedes &) = delete;
    Engedes &operator=(const Engedes &) = delete;

private:
    DbfTable &m_t;
};

// Foreign-currency invoices: lines in the invoice's currency at its rate.
class DevizaSzamlaMuveletek : public SzamlaMuveletek {
public:
    DevizaSzamlaMuveletek(const SzamlaFajta &fajta, Connection *kapcsolat, QObject *szulo)
        : SzamlaMuveletek(fajta, kapcsolat, szulo)
    {
    }

    // Never cash-rounded.
    double fizetendo(const szamla::Osszesito &o) const override { return o.brutto; }

    // Without a usable rate the line keeps its price.
    double cikk_egysegar(double eladar, double eddigi) const override
    {
        // ar starts at the line's current price, and a header with no rate passes 0, as the
        // struct's comment counts an empty rate.
        double ar = eddigi;
        szamla::deviza_egysegar(eladar, fejadatok().arfolyam.value_or(0), &ar);
        return ar;
    }

protected:
    // A storno or copy starts from an invoice of this kind, so the last
    // number must be a number: no fall-back to an empty table.
    QString masolat_szama() override { return szamla::kovetkezo_szam(fejek(), false); }

    void uj_fej_alapertekei(szamlaadat::Szamla &sz, QStringList &oszlopok) const override
    {
        // A new foreign header's defaults; the four names go on the list, so uj_fej writes them
        // beside its own columns.
        sz.nyelv = QStringLiteral("Angol");
        sz.arfolyam = 1.0;
        sz.bank = rendszeradatok.eubank;
        sz.devizakod = QStringLiteral("EUR");
        oszlopok << oszlop::NYELV << oszlop::ARFOLYAM << oszlop::BANK << oszlop::DEVIZAKOD;
    }

    void megtartott_oszlopok(QStringList &oszlopok) const override
    {
        // A copy or storno of a foreign invoice also keeps the original's rate, currency and bank.
        oszlopok << oszlop::ARFOLYAM << oszlop::DEVIZAKOD << oszlop::BANK;
    }

    // The work row's customer is the header's.
    QString munkasor_vevokodja(const szamlaadat::Tetel &, const szamlaadat::Szamla &fej) const override
    {
        return fej.avkod.value_or(QString());
    }

    // The line keeps its date as text (the writer's form for a text
    // column) and its VAT label stored.
    void tetelsor_ertekei(szamlaadat::Tetel &sor, const szamlaadat::Szamla &fej) const override
    {
        // The base sets the header's issue date before the VAT label is added.
        SzamlaMuveletek::tetelsor_ertekei(sor, fej);
        sor.cafa = szamla::afa_cimke(sor.afa);
    }
};
}

namespace {
// The VAT breakdown's row of the rates without a column, as printed.
QList<SzamitottMezo> egyeb_kulcsok_sora()
{
    // Three currency fields and an 8-character label, added to both kinds' header datasets.
    return {{szamla::szamitott::alap_egyeb, FieldKind::Currency, 0},
            {szamla::szamitott::afa_egyeb, FieldKind::Currency, 0},
            {szamla::szamitott::ossz_egyeb, FieldKind::Currency, 0},
            {szamla::szamitott::cimke_egyeb, FieldKind::String, 8}};
}
}

SzamlaFajta belfoldi_szamlak()
{
    // The domestic kind: its two tables, the suffix hosszu_szam joins to the number, the column
    // that takes the payment text, and the calculated fields deklaralas adds.
    SzamlaFajta f;
    f.fejTabla = QStringLiteral("mszkifej");
    f.tetelTabla = QStringLiteral("mktet");
    f.jel = QStringLiteral("/BSZ");
    f.fizetesSzoveg = oszlop::STELJESITVE;
    f.deviza = false;
    f.fejSzamitott = QList<SzamitottMezo>{{szamla::szamitott::brutto_ertek, FieldKind::Currency, 0}}
                     + egyeb_kulcsok_sora();
    // cafa is calculated here, a 3-character string, so deklaralas does not declare it as stored.
    f.tetelSzamitott = {{szamla::szamitott::ertek, FieldKind::Currency, 0},
                        {szamla::szamitott::brutto_ertek, FieldKind::Currency, 0},
                        {oszlop::cafa, FieldKind::String, 3}};
    return f;
}

SzamlaFajta deviza_szamlak()
{
    SzamlaFajta f;
    f.fejTabla = QStringLiteral("mszkifej_deviza");
    f.tetelTabla = QStringLiteral("mktet_deviza");
    f.jel = QStringLiteral("/DEV");
    // The paid mark takes the payment date's text first; the derived "F" or
    // empty replaces it before every post.
    f.fizetesSzoveg = oszlop::cteljesitve;
    f.deviza = true;
    // Beside the domestic gross value, the net, VAT and gross are also calculated in forint.
    f.fejSzamitott = QList<SzamitottMezo>{{szamla::szamitott::brutto_ertek, FieldKind::Currency, 0},
                                          {szamla::szamitott::szamlft_ft, FieldKind::Currency, 0},
                                          {szamla::szamitott::afa_ertek_ft, FieldKind::Currency, 0},
                                          {szamla::szamitott::brutto_ertek_ft, FieldKind::Currency, 0}}
                     + egyeb_kulcsok_sora()
                     // and each row of the printed breakdown's VAT in forint
                     + QList<SzamitottMezo>{{szamla::szamitott::afa0_ft, FieldKind::Currency, 0},
                                            {szamla::szamitott::afa5_ft, FieldKind::Currency, 0},
                                            {szamla::szamitott::afa18_ft, FieldKind::Currency, 0},
                                            {szamla::szamitott::afa27_ft, FieldKind::Currency, 0},
                                            {szamla::szamitott::afa_egyeb_ft, FieldKind::Currency, 0}};
    // `cafa` is a stored column here, written with the lines.
    f.tetelSzamitott = {{szamla::szamitott::ertek, FieldKind::Currency, 0},
                        {szamla::szamitott::afa_ertek, FieldKind::Currency, 0},
                        {szamla::szamitott::brutto_ertek, FieldKind::Currency, 0}};
    return f;
}

std::unique_ptr<SzamlaMuveletek> SzamlaMuveletek::keszites(const SzamlaFajta &fajta, Connection *kapcsolat,
                                                           QObject *szulo)
{
    // The only place that picks the class: a foreign kind gets the subclass, any other kind the
    // base class.
    if (fajta.deviza)
        return std::make_unique<DevizaSzamlaMuveletek>(fajta, kapcsolat, szulo);
    return std::unique_ptr<SzamlaMuveletek>(new SzamlaMuveletek(fajta, kapcsolat, szulo));
}

SzamlaMuveletek::SzamlaMuveletek(const SzamlaFajta &fajta, Connection *kapcsolat, QObject *szulo)
    : m_fajta(fajta), m_sajat(szulo == nullptr)
{
    m_fej = new Dataset(kapcsolat, m_fajta.fejTabla, szulo);
    deklaralas(*m_fej, m_fajta.fejTabla, m_fajta.fejSzamitott);
    m_tetel = new Dataset(kapcsolat, m_fajta.tetelTabla, szulo);
    deklaralas(*m_tetel, m_fajta.tetelTabla, m_fajta.tetelSzamitott);
    // The lines follow the header's KOD, so tetelek_betoltese can read the current invoice's lines
    // from first().
    m_tetel->setMaster(m_fej, oszlop::KOD, oszlop::KOD);
    // Lines come in number order and, within a number, in the order they were stored.
    m_tetel->setOrder(QStringLiteral("kod Asc;id Asc"));
}

SzamlaMuveletek::~SzamlaMuveletek()
{
    if (m_sajat) {
        // The detail dataset goes first, before the master it is bound to.
        delete m_tetel;
        delete m_fej;
    }
}

Field SzamlaMuveletek::fej(const QString &nev) const { return m_fej->fieldByName(nev); }

// Read anew on each call from the current row, so values written earlier in the same edit are
// seen.
szamlaadat::Szamla SzamlaMuveletek::fejadatok() const { return szamlaadat::fejOlvasas(*m_fej, fejTarolo()); }

// ------------------------------------------------------------ derived values

void SzamlaMuveletek::fej_szarmaztatott(DatasetBase &ds) const { szamla::fej_szarmaztatott(ds, m_fajta.deviza); }

void SzamlaMuveletek::szarmaztatott_ertekek() { fej_szarmaztatott(*m_fej); }

// --------------------------------------------------------------- new headers

void SzamlaMuveletek::uj_fej(const QString &szam) { uj_fej(szam, {}, {}); }

void SzamlaMuveletek::uj_fej(const QString &szam, szamlaadat::Szamla sz, QStringList oszlopok)
{
    // Only the listed columns are written to the appended row: the caller's, then the number,
    // EGYEDIVEVO, the three dates and the long number; every other column stays NULL.
    m_fej->append();
    sz.kod = szam;
    sz.egyedivevo = true;
    // Issue, due and completion dates all start as today's date.
    sz.datum = sz.fiz_hat = sz.telj_dat = Formats::dateToStr(Seam::today());
    sz.kod_hosszu = szamla::hosszu_szam(szam, m_fajta.jel);
    oszlopok << oszlop::KOD << oszlop::EGYEDIVEVO << oszlop::DATUM << oszlop::FIZ_HAT << oszlop::TELJ_DAT
             << oszlop::kod_hosszu;
    szamlaadat::fejIras(*m_fej, fejTarolo(), sz, oszlopok);
}

void SzamlaMuveletek::uj_szamla()
{
    szamlaadat::Szamla sz;
    // A new invoice defaults to cash; the kind's hook then adds its own defaults and names them on
    // the list.
    sz.fizmod = QStringLiteral("Készpénz");
    QStringList oszlopok = {oszlop::FIZMOD};
    uj_fej_alapertekei(sz, oszlopok);
    // Passing true lets kovetkezo_szam work from the header dataset even when it holds no invoice
    // yet.
    uj_fej(szamla::kovetkezo_szam(*m_fej, true), sz, oszlopok);
}

// The domestic copy number allows the same fall-back as a new invoice; the foreign override passes
// false.
QString SzamlaMuveletek::masolat_szama() { return szamla::kovetkezo_szam(*m_fej, true); }

void SzamlaMuveletek::masolat(DbfTable &munka, bool storno)
{
    // Read before uj_fej appends, since fejadatok reads the current row and the appended row
    // becomes the current one.
    const szamlaadat::Szamla eredeti = fejadatok();
    // The new header starts as the invoice's; only the columns named here
    // are written (the customer and the mode as the invoice holds them,
    // NULL too), the new number and dates come from uj_fej.
    szamlaadat::Szamla sz = eredeti;
    sz.tetelek.clear();
    // A storno carries the original's number in STORNO; a plain copy gets an empty text there.
    sz.storno = storno ? eredeti.kod : QString();
    QStringList oszlopok = {oszlop::AVKOD,   oszlop::FIZMOD,   oszlop::AVNEV1,  oszlop::AVNEV2,
                            oszlop::AVCIM,   oszlop::AVIRSZAM, oszlop::AVVAROS, oszlop::STORNO};
    // The tax number and the tax authority's address too, where the invoice
    // has them: "Kész" takes the customer browser's row only when it stands
    // on this customer, and a copy must not lose the buyer's tax number.
    for (const QString *nev : {&oszlop::AVADOSZAM, &oszlop::r_irszam, &oszlop::r_varos, &oszlop::r_kerulet,
                               &oszlop::r_cimnev, &oszlop::r_jelleg, &oszlop::r_hazszam, &oszlop::r_epulet,
                               &oszlop::r_lepcsohaz, &oszlop::r_szint, &oszlop::r_ajto}) {
        // A column the dataset lacks, or one that holds NULL, stays off the list, so the new
        // header keeps NULL there too.
        const Field f = m_fej->findField(*nev);
        if (f.isValid() && !f.isNull())
            oszlopok << *nev;
    }
    megtartott_oszlopok(oszlopok);

    // The lines of the invoice this one starts from.
    tetelek_betoltese(munka);
    if (storno)
        storno_negalas(munka);

    uj_fej(masolat_szama(), sz, oszlopok);
}

void SzamlaMuveletek::storno_negalas(DbfTable &munka)
{
    munka.disableControls();
    // Created after disableControls, so the controls are enabled again on every exit, a thrown one
    // included.
    Engedes engedes(munka);
    for (munka.first(); !munka.eof(); munka.next()) {
        munka.edit();
        Field k = munka.fieldByName(oszlop::KESZLET);
        // A quantity of 3 becomes -3; a padded empty row keeps 0.
        k.setAsFloat(k.asFloat() * -1);
        munka.post();
    }
    munka.first();
}

// ------------------------------------------------------------------ work file

void SzamlaMuveletek::munkatabla_beallitasa(DbfTable &munka)
{
    munkafajl::beallitas(munka);
    // ssz is a row counter, itjugrato a one-character marker and szertek the line value, shown
    // with two decimals.
    munka.addCalcField(munkafajl::szamitott::ssz, FieldKind::Integer);
    munka.addCalcField(munkafajl::szamitott::itjugrato, FieldKind::String, 1);
    munka.addCalcField(munkafajl::szamitott::szertek, FieldKind::Currency).setDisplayFormat(QStringLiteral("0.00"));
    // Empty: the dBase layer takes the program's folder.
    munka.BeforeOpen = [](DbfTable &t) { t.FilePath = QString(); };
    // munkasor_szamitott fills the three calculated fields of each row as the table computes it.
    munka.setOnCalcFields(munkasor_szamitott);
}

void SzamlaMuveletek::munkasor_szamitott(DatasetBase &ds)
{
    // One less than the row's position: the row at recNo 1 shows 0.
    ds.fieldByName(munkafajl::szamitott::ssz).setAsInteger(ds.recNo() - 1);
    ds.fieldByName(munkafajl::szamitott::itjugrato).setAsString(QStringLiteral(">"));
    // The line's value to the fillér: the one the totals add up. A value
    // beyond counting shows empty; the totals then report it.
    Field szertek = ds.fieldByName(munkafajl::szamitott::szertek);
    try {
        szertek.setAsFloat(Penz::sorertek(ds.fieldByName(oszlop::KESZLET).asFloat(),
                                          ds.fieldByName(oszlop::EGYSEGAR).asFloat()));
    } catch (const ConvertError &) {
        // A line value that Penz::sorertek cannot convert shows NULL instead of breaking the row's
        // calculation.
        szertek.setValue(QVariant());
    }
}

void SzamlaMuveletek::nullas_sorok_torlese(DbfTable &munka)
{
    // A closed work table is left alone.
    if (!munka.active())
        return;
    munka.disableControls();
    Engedes engedes(munka);
    munka.first();
    // A deletion leaves the next row current, so the cursor moves on only past a kept row; with
    // quantities 2, 0, 0, 5 two deletes leave the rows 2 and 5. The isEmpty check ends the loop
    // once every row is gone.
    while (!munka.isEmpty() && !munka.eof()) {
        if (munka.fieldByName(oszlop::KESZLET).asFloat() == 0)
            munka.del();
        else
            munka.next();
    }
    munka.first();
}

void SzamlaMuveletek::ures_sorok_potlasa(DbfTable &munka, const QString &kod)
{
    if (!munka.active())
        return;
    // Remembered before appending; a position of 0 or less is not restored.
    const int hely = munka.recNo();
    // A row the file cannot take (a full disk) is dropped; the cursor goes
    // back to its row all the same, and the failure goes on.
    auto vissza = qScopeGuard([&munka, hely]() noexcept {
        try {
            if (munka.editing())
                munka.cancel();
            if (hely > 0)
                munka.setRecNo(hely);
        } catch (...) {
        }
    });
    munka.disableControls();
    Engedes engedes(munka);
    // Nothing is appended when the table already has kMunkasorokSzama rows or more; each new row
    // carries only the invoice number.
    for (int n = munka.recordCount(); n < kMunkasorokSzama; ++n) {
        munka.append();
        munka.fieldByName(oszlop::KOD).setAsString(kod);
        munka.post();
    }
}

// ------------------------------------------------------------- line transfer

void SzamlaMuveletek::tetelek_betoltese(DbfTable &munka)
{
    // The work file is opened and emptied, so no rows of an earlier invoice remain.
    munkafajl::megnyitas(munka);
    munka.zap();

    munka.disableControls();
    Engedes engedes(munka);
    const szamlaadat::Szamla f = fejadatok();
    Field sorKod = m_tetel->fieldByName(oszlop::KOD);
    m_tetel->first();
    // The KOD check ends the copy at the first row of another invoice, and eof ends it on an
    // invoice with no lines.
    while (!m_tetel->eof() && sorKod.asString() == f.kod) {
        munka.append();
        munkasor_beolvasasa(munka, f);
        munka.post();
        m_tetel->next();
    }
    // Pads to kMunkasorokSzama rows, each empty apart from the invoice number.
    for (int n = munka.recordCount(); n < kMunkasorokSzama; ++n) {
        munka.append();
        munka.fieldByName(oszlop::KOD).setAsString(f.kod);
        munka.post();
    }
    munka.first();
}

void SzamlaMuveletek::munkasor_beolvasasa(DbfTable &munka, const szamlaadat::Szamla &fej)
{
    // Read from the line table; the customer code comes through the kind's hook, the VAT rate is
    // rounded by Formats::roundHalfEven, and the date is the header's issue date.
    szamlaadat::Tetel t = szamlaadat::tetelOlvasas(*m_tetel, tetelTarolo());
    t.avkod = munkasor_vevokodja(t, fej);
    t.afa = Formats::roundHalfEven(t.afa);
    t.datum = fej.datum;
    szamlaadat::tetelIras(munka, szamlaadat::Tarolo::Munkafajl, t);
}

void SzamlaMuveletek::tetelek_kiirasa(DbfTable &munka)
{
    tetelek_irasa(munka);
    // Closed only after every line has been written; a failure leaves it open.
    munka.close();
}

void SzamlaMuveletek::tetelek_irasa(DbfTable &munka)
{
    // Read once: every written line takes this header's number, customer and date.
    const szamlaadat::Szamla f = fejadatok();
    // The number goes in as a value: it matches its own lines and nothing else.
    m_fej->connection()->exec(QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                                  .arg(quoteId(m_fajta.tetelTabla), quoteId(oszlop::KOD)),
                              {f.kod});
    // Reopened so the line dataset no longer shows the deleted rows before the new ones are
    // appended.
    m_tetel->close();
    m_tetel->open();

    munka.disableControls();
    try {
        // Every row of the work table, as it stands, becomes a stored line, padded empty rows
        // included.
        for (munka.first(); !munka.eof(); munka.next()) {
            m_tetel->append();
            tetelsor_kiirasa(munka, f);
            m_tetel->post();
        }
    } catch (...) {
        munka.enableControls();
        throw;
    }
    munka.enableControls();
}

void SzamlaMuveletek::tetelsor_kiirasa(DbfTable &munka, const szamlaadat::Szamla &fej)
{
    szamlaadat::Tetel t = szamlaadat::tetelOlvasas(munka, szamlaadat::Tarolo::Munkafajl);
    // The header's number (it may have moved on while saving) and customer.
    t.kod = fej.kod;
    t.avkod = fej.avkod.value_or(QString());
    tetelsor_ertekei(t, fej);
    szamlaadat::tetelIras(*m_tetel, tetelTarolo(), t);
}

QString SzamlaMuveletek::munkasor_vevokodja(const szamlaadat::Tetel &sor, const szamlaadat::Szamla &fej) const
{
    // The base keeps the line's own customer code; the foreign override takes the header's.
    Q_UNUSED(fej);
    return sor.avkod;
}

void SzamlaMuveletek::tetelsor_ertekei(szamlaadat::Tetel &sor, const szamlaadat::Szamla &fej) const
{
    // Each stored line carries the header's issue date.
    sor.datum = fej.datum;
}

// -------------------------------------------------------------------- saving

std::optional<SzamlaMuveletek::SorHiba> SzamlaMuveletek::sorertekek_ellenorzese(DbfTable &munka)
{
    // Stops at the first bad row and leaves the cursor there; the SorHiba holds its position and
    // the text "a(z) N. sorban" followed by the reason.
    munkafajl::megnyitas(munka);
    for (munka.first(); !munka.eof(); munka.next()) {
        const QString hiba = szamla::sorertek_hiba(munka.fieldByName(oszlop::KESZLET).asFloat(),
                                                   munka.fieldByName(oszlop::EGYSEGAR).asFloat());
        if (!hiba.isEmpty())
            return SorHiba{munka.recNo(), QStringLiteral("a(z) %1. sorban %2").arg(munka.recNo()).arg(hiba)};
    }
    // Back on the first row only when every row passed.
    munka.first();
    return std::nullopt;
}

std::optional<QString> SzamlaMuveletek::osszegek_ellenorzese(DbfTable &munka) const
{
    // Every net, VAT and total the invoice stores, prints and exports, in
    // its currency and in forint, is at most its lines' gross values added
    // regardless of sign; below the limit each keeps its fillérs.
    double arfolyam = 1;
    // The rate counts only when valid and above 1; a rate of 0, of 1 or none leaves the sum in the
    // invoice's currency.
    if (m_fajta.deviza) {
        const double a = fejadatok().arfolyam.value_or(0);
        if (szamla::ervenyes_arfolyam(a) && a > 1)
            arfolyam = a;
    }
    munkafajl::megnyitas(munka);
    double osszes = 0;
    for (munka.first(); !munka.eof(); munka.next()) {
        const double ertek = Penz::sorertek(munka.fieldByName(oszlop::KESZLET).asFloat(),
                                            munka.fieldByName(oszlop::EGYSEGAR).asFloat());
        // Signs are dropped: line values 2000 at 27% and -500 at 5% add up to 2540 + 525 = 3065.
        osszes += std::fabs(ertek) * (1 + std::fabs(munka.fieldByName(oszlop::AFA).asFloat()) / 100);
    }
    munka.first();
    // A sum exactly at the limit passes.
    if (!(osszes * arfolyam > szamla::kMaxSzamlaOsszeg))
        return std::nullopt;
    // The limit is formatted with Hungarian digit grouping and no decimals.
    const QString hatar = QLocale(QLocale::Hungarian).toString(szamla::kMaxSzamlaOsszeg, 'f', 0);
    return m_fajta.deviza
               ? QStringLiteral("a tételek bruttó értéke együtt, forintra átszámítva legfeljebb %1 Ft "
                                "lehet.").arg(hatar)
               : QStringLiteral("a tételek bruttó értéke együtt legfeljebb %1 Ft lehet.").arg(hatar);
}

MentesEredmenye SzamlaMuveletek::mentes(DbfTable &munka, bool modositas)
{
    MentesEredmenye e;
    // Logs the failure and fills the result, adding the details of a PlatformError and the code of
    // a DatabaseError.
    auto sikertelen = [&e](const std::exception &x) {
        logErrorDetails(x);
        e.kimenet = MentesEredmenye::Sikertelen;
        e.uzenet = errorText(x);
        if (const auto *p = dynamic_cast<const PlatformError *>(&x))
            e.reszletek = p->details();
        if (const auto *d = dynamic_cast<const DatabaseError *>(&x))
            e.hibakod = d->code();
        return e;
    };
    std::optional<SorHiba> hiba;
    std::optional<QString> osszegHiba;
    try {
        const szamlaadat::Szamla fej = fejadatok();
        e.szam = fej.kod;
        // No invoice goes out undated, and a cash invoice is paid on that day.
        if (!szamla::kelt_megadva(fej.datum)) {
            e.kimenet = MentesEredmenye::NincsKelte;
            e.uzenet = kNincsKelte;
            return e;
        }
        hiba = sorertekek_ellenorzese(munka);
        // The totals are checked only when every row passed.
        if (!hiba)
            osszegHiba = osszegek_ellenorzese(munka);
        // The edit is entered only when every check has passed, so a refused save leaves the
        // header as it was.
        if (!hiba && !osszegHiba && !m_fej->editing())
            m_fej->edit();
    } catch (const std::exception &x) {
        return sikertelen(x);
    }
    if (hiba) {
        e.kimenet = MentesEredmenye::HibasSor;
        e.sor = hiba->sor;
        e.uzenet = hiba->szoveg;
        return e;
    }
    if (osszegHiba) {
        e.kimenet = MentesEredmenye::HibasOsszeg;
        e.uzenet = *osszegHiba;
        return e;
    }
    // The Insert state marks a header that is not yet stored, the only case in which its number
    // can clash with another one.
    const bool uj = m_fej->state() == DatasetBase::Insert;
    // Everything typed into the header, to be put back if the save fails.
    const auto elotte = m_fej->pending();
    szamlaadat::Szamla sz = fejadatok();
    bool tetelekIrva = false;
    QString szam = e.szam;
    try {
        // For a cash invoice the completion date and the kind's payment text take the issue date;
        // on a modification the long number is also rebuilt from the number.
        if (szamla::keszpenzes(sz.fizmod.value_or(QString()))) {
            // Paid on the day it is issued.
            QStringList oszlopok = {oszlop::TELJESITVE, m_fajta.fizetesSzoveg};
            sz.teljesitve = sz.datum;
            fizetes_szovege(sz) = sz.datum;
            if (modositas) {
                sz.kod_hosszu = szamla::hosszu_szam(szam, m_fajta.jel);
                oszlopok << oszlop::kod_hosszu;
            }
            szamlaadat::fejIras(*m_fej, fejTarolo(), sz, oszlopok);
        }
        // The derived values are computed before the transaction, from the header as it will be
        // posted.
        szarmaztatott_ertekek();
        // Header and lines together or not at all.
        m_fej->connection()->transaction([&] {
            if (uj) {
                // Another copy of the program may have stored this number since
                // the editor opened; checked while no one else can write.
                szam = szamla::szabad_szam_innen(*m_fej->connection(), m_fajta.fejTabla, e.szam);
                if (szam != e.szam) {
                    sz.kod = szam;
                    sz.kod_hosszu = szamla::hosszu_szam(szam, m_fajta.jel);
                    szamlaadat::fejIras(*m_fej, fejTarolo(), sz, {oszlop::KOD, oszlop::kod_hosszu});
                }
            } else if (m_fej->connection()
                           ->scalar(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?")
                                        .arg(quoteId(oszlop::LEZARVA), quoteId(m_fajta.fejTabla)),
                                    {m_fej->bookmark()})
                           .toString()
                       == QLatin1String("L")) {
                // Printed meanwhile (in another window or copy of the program).
                throw PlatformError(kLezartSzamla);
            }
            m_fej->post();
            // Set after the post and before the lines are written, so a failure while writing
            // lines also makes helyreallitas read the line view again.
            tetelekIrva = true;
            tetelek_irasa(munka);
        });
    } catch (const std::exception &x) {
        helyreallitas(*elotte, tetelekIrva);
        return sikertelen(x);
    }
    // A changed number is reported along with the one the editor started with.
    if (szam != e.szam) {
        e.eredetiSzam = e.szam;
        e.szam = szam;
    }
    // The work file is closed only after a save that succeeded; on a failure its rows stay for
    // another attempt.
    munka.close();
    return e;
}

// Each step has its own try, so one that fails does not skip the others; any failure sets
// m_ujranyitando, which elvetes reports and ujranyitas clears.
void SzamlaMuveletek::helyreallitas(const Dataset::Pending &elotte, bool tetelekIrva) noexcept
{
    // The lines' view holds rows of the rolled-back transaction: it is read
    // again. Nothing here may throw: it runs on the way out of a failure.
    if (tetelekIrva) {
        try {
            if (m_tetel->editing())
                m_tetel->cancel();
        } catch (...) {
        }
        try {
            m_tetel->close();
        } catch (...) {
        }
    }
    try {
        m_fej->restorePending(elotte);
    } catch (...) {
        m_ujranyitando = true;
    }
    if (tetelekIrva) {
        try {
            m_tetel->open();
        } catch (const std::exception &x) {
            logErrorDetails(x);
            m_ujranyitando = true;
        }
    }
}

bool SzamlaMuveletek::elvetes()
{
    // With no edit to leave, the result only tells whether a reopen is still pending.
    if (!m_fej->active() || !m_fej->editing())
        return !m_ujranyitando;
    try {
        // Leaving an edit reads the row back; a held database refuses.
        m_fej->cancel();
    } catch (const std::exception &x) {
        logErrorDetails(x);
        m_ujranyitando = true;
    }
    return !m_ujranyitando;
}

// The line dataset is closed before the header and opened after it; a bookmark below 0, or one no
// longer valid, goes to the last header.
bool SzamlaMuveletek::ujranyitas(qint64 konyvjelzo)
{
    try {
        m_tetel->close();
        m_fej->close();
        m_fej->open();
        if (konyvjelzo >= 0 && m_fej->bookmarkValid(konyvjelzo))
            m_fej->gotoBookmark(konyvjelzo);
        else
            m_fej->last();
        m_tetel->open();
    } catch (const std::exception &x) {
        logErrorDetails(x);
        // On a failure both datasets are left closed and the reopen stays pending.
        try {
            m_tetel->close();
            m_fej->close();
        } catch (...) {
        }
        m_ujranyitando = true;
        return false;
    }
    m_ujranyitando = false;
    return true;
}

void SzamlaMuveletek::fej_mentese()
{
    // The derived values are computed before every post of the header.
    szarmaztatott_ertekek();
    try {
        m_fej->post();
    } catch (...) {
        // The post's failure is what the user must hear of, not the read
        // that leaving the edit needs.
        try {
            m_fej->cancel();
        } catch (...) {
            m_ujranyitando = true;
        }
        // The post's own exception is rethrown once the edit has been left.
        throw;
    }
}

void SzamlaMuveletek::nyomtatas_utan()
{
    // Read before the edit, so the message names the printed invoice even when the edit fails.
    const QString kod = fejadatok().kod;
    try {
        m_fej->edit();
        szamlaadat::Szamla sz = fejadatok();
        // Counts the print in POTL_FT and closes the invoice with "L", the mark mentes refuses to
        // overwrite.
        sz.potl_ft += 1;
        sz.lezarva = QStringLiteral("L");
        szamlaadat::fejIras(*m_fej, fejTarolo(), sz, {oszlop::POTL_FT, oszlop::LEZARVA});
        fej_mentese();
    } catch (const PlatformError &e) {
        throw PlatformError(QStringLiteral("A(z) %1 számla kinyomtatva, de a nyomtatás számlálása és a számla "
                                           "lezárása nem sikerült:\r%2")
                                .arg(kod, e.text()),
                            e.details());
    }
}

void SzamlaMuveletek::vevo_atvetele(DatasetBase &vevo, bool cimmel)
{
    // The customer's values are written only to the columns listed in parok, and a NULL customer
    // value is cleared on the header afterwards.
    if (!m_fej->editing())
        m_fej->edit();
    auto v = [&vevo](const QString &nev) { return vevo.fieldByName(nev).asString(); };
    szamlaadat::Szamla sz;
    sz.avkod = v(ugyfel_oszlop::KOD);
    sz.avnev1 = v(ugyfel_oszlop::NEV1);
    sz.avnev2 = v(ugyfel_oszlop::NEV2);
    sz.avcim = v(ugyfel_oszlop::CIM);
    sz.avirszam = v(ugyfel_oszlop::IRSZAM);
    sz.avvaros = v(ugyfel_oszlop::VAROS);
    sz.avadoszam = v(ugyfel_oszlop::ADOSZAM);
    // Header column and the customer column it comes from.
    std::vector<std::pair<const QString *, const QString *>> parok = {
        {&oszlop::AVKOD, &ugyfel_oszlop::KOD},       {&oszlop::AVNEV1, &ugyfel_oszlop::NEV1},
        {&oszlop::AVNEV2, &ugyfel_oszlop::NEV2},     {&oszlop::AVCIM, &ugyfel_oszlop::CIM},
        {&oszlop::AVIRSZAM, &ugyfel_oszlop::IRSZAM}, {&oszlop::AVVAROS, &ugyfel_oszlop::VAROS},
        {&oszlop::AVADOSZAM, &ugyfel_oszlop::ADOSZAM}};
    if (cimmel) {
        // The customer file names its address columns as the header does.
        sz.r_irszam = v(oszlop::r_irszam);
        sz.r_varos = v(oszlop::r_varos);
        sz.r_kerulet = v(oszlop::r_kerulet);
        sz.r_cimnev = v(oszlop::r_cimnev);
        sz.r_jelleg = v(oszlop::r_jelleg);
        sz.r_hazszam = v(oszlop::r_hazszam);
        sz.r_epulet = v(oszlop::r_epulet);
        sz.r_lepcsohaz = v(oszlop::r_lepcsohaz);
        sz.r_szint = v(oszlop::r_szint);
        sz.r_ajto = v(oszlop::r_ajto);
        // The tax authority's address is taken only with cimmel; without it, those header columns
        // keep their values.
        for (const QString *nev : {&oszlop::r_irszam, &oszlop::r_varos, &oszlop::r_kerulet, &oszlop::r_cimnev,
                                   &oszlop::r_jelleg, &oszlop::r_hazszam, &oszlop::r_epulet, &oszlop::r_lepcsohaz,
                                   &oszlop::r_szint, &oszlop::r_ajto})
            parok.emplace_back(nev, nev);
    }
    QStringList csak;
    for (const auto &par : parok)
        csak << *par.first;
    szamlaadat::fejIras(*m_fej, fejTarolo(), sz, csak);
    // What the customer file never had stays NULL on the invoice too.
    for (const auto &[fejOszlop, vevoOszlop] : parok)
        if (vevo.fieldByName(*vevoOszlop).isNull())
            m_fej->fieldByName(*fejOszlop).clear();
}

std::optional<QString> &SzamlaMuveletek::fizetes_szovege(szamlaadat::Szamla &sz) const
{
    // A reference into the struct, so a caller can set the kind's payment text whichever column
    // that is.
    return m_fajta.deviza ? sz.cteljesitve : sz.steljesitve;
}

void SzamlaMuveletek::fizetes(const QDate &datum)
{
    m_fej->edit();
    szamlaadat::Szamla sz;
    // No date: the mark of an unpaid invoice, and no text.
    sz.teljesitve = Formats::dateToStr(datum.isValid() ? datum : QDate(1900, 1, 1));
    fizetes_szovege(sz) = datum.isValid() ? Formats::dateToStr(datum) : QString();
    szamlaadat::fejIras(*m_fej, fejTarolo(), sz, {oszlop::TELJESITVE, m_fajta.fizetesSzoveg});
    fej_mentese();
}

// ------------------------------------------------------ totals and the lines

szamla::Osszesito SzamlaMuveletek::osszesites(DbfTable &munka)
{
    // Rows whose KOD differs from the header's, such as the lines of a copy that still carry the
    // old number, are given the header's number; every row's VAT rate and line value is added to
    // the totals.
    const QString kod = fejadatok().kod;
    szamla::Osszesito o;
    const int hely = munka.recNo();
    munka.disableControls();
    Engedes engedes(munka);
    for (munka.first(); !munka.eof(); munka.next()) {
        Field k = munka.fieldByName(oszlop::KOD);
        if (k.asString() != kod) {
            munka.edit();
            k.setAsString(kod);
            munka.post();
        }
        o.hozzaad(munka.fieldByName(oszlop::AFA).asFloat(),
                  Penz::sorertek(munka.fieldByName(oszlop::KESZLET).asFloat(),
                                 munka.fieldByName(oszlop::EGYSEGAR).asFloat()));
    }
    // The cursor goes back to the row it was on.
    if (hely > 0)
        munka.setRecNo(hely);
    return o;
}

double SzamlaMuveletek::fizetendo(const szamla::Osszesito &o) const
{
    const double brutto = o.brutto;
    // Cash-rounded only when rendszeradatok.logika4 is set and the payment mode is cash; otherwise
    // the gross is payable as it is.
    if (rendszeradatok.logika4 && szamla::keszpenzes(fejadatok().fizmod.value_or(QString())))
        return rutinok::otrekerekites(brutto);
    return brutto;
}

void SzamlaMuveletek::osszegek_beirasa(const szamla::Osszesito &o)
{
    // The header enters an edit if it is not already in one; the seven amounts are written with
    // nothing posted.
    if (!m_fej->editing())
        m_fej->edit();
    szamlaadat::Szamla sz;
    sz.szamlft = o.netto;
    sz.afa_ertek = o.afa;
    sz.mindosszesen = fizetendo(o);
    sz.alap0 = o.alap0;
    sz.alap5 = o.alap5;
    sz.alap18 = o.alap18;
    sz.alap27 = o.alap27;
    szamlaadat::fejIras(*m_fej, fejTarolo(), sz,
                        {oszlop::SZAMLFT, oszlop::AFA_ERTEK, oszlop::MINDOSSZESEN, oszlop::ALAP0, oszlop::ALAP5,
                         oszlop::ALAP18, oszlop::ALAP27});
}

double SzamlaMuveletek::cikk_egysegar(double eladar, double eddigi) const
{
    // The base class takes the item's selling price and ignores the row's previous price.
    Q_UNUSED(eddigi);
    return eladar;
}

bool SzamlaMuveletek::sor_kitoltese(DbfTable &munka, DatasetBase &cikk, QString *hiba)
{
    auto c = [&cikk](const QString &nev) { return cikk.fieldByName(nev); };
    const QString afaSzoveg = c(cikk_oszlop::AFA).asString();
    qint64 afa = 0;
    // A VAT rate that is not an integer leaves the work row untouched and returns false, with the
    // message only when a text is asked for.
    if (!Formats::tryStrToInt(afaSzoveg, &afa)) {
        if (hiba)
            *hiba = QStringLiteral("A(z) „%1” cikk ÁFA-kulcsa („%2”) nem egész szám, ezért a cikk nem került a "
                                   "számlára.\rJavítsa a cikktörzsben az ÁFA-kulcsot.")
                        .arg(c(cikk_oszlop::KOD).asString(), afaSzoveg);
        return false;
    }
    auto w = [&munka](const QString &nev) { return munka.fieldByName(nev); };
    // Read before the edit, so the row gets the current header's number.
    const QString kod = fejadatok().kod;
    munka.edit();
    try {
        w(oszlop::NEV).setAsString(c(cikk_oszlop::NEV).asString());
        w(oszlop::ITJ).setAsString(c(cikk_oszlop::ITJSZTJ).asString());
        w(oszlop::AFA).setAsFloat(double(afa));
        w(oszlop::KESZLET).setAsFloat(1);
        w(oszlop::MEGYSEG).setAsString(c(cikk_oszlop::MEGYSEG).asString());
        w(oszlop::CIKKSZAM).setAsString(c(cikk_oszlop::KOD).asString());
        w(oszlop::KOD).setAsString(kod);
        // The row's previous price is read before it is overwritten, so the foreign hook can keep
        // it when the rate is unusable.
        w(oszlop::EGYSEGAR).setAsFloat(cikk_egysegar(c(cikk_oszlop::ELADAR).asFloat(), w(oszlop::EGYSEGAR).asFloat()));
        munka.post();
    } catch (...) {
        // A failed fill cancels the edit, so no half-filled row stays in the work table.
        munka.cancel();
        throw;
    }
    return true;
}

QString SzamlaMuveletek::vonalkod_javitasa(const QString &szoveg)
{
    QString s = szoveg;
    // Each "ö" becomes the digit 0: "ö12ö" gives "0120".
    for (qsizetype i; (i = s.indexOf(QStringLiteral("ö"))) >= 0;)
        s = s.left(i) + QLatin1Char('0') + s.mid(i + 1, 100);
    return s;
}

SzamlaMuveletek::Vonalkod SzamlaMuveletek::vonalkod_felvetele(DbfTable &munka, Dataset &cikktorzs,
                                                               const QString &vonalkod, QString *hiba)
{
    const bool nyitva = cikktorzs.active();
    cikktorzs.open();
    // The item table is closed again afterwards only when it was closed before the call.
    auto zaras = qScopeGuard([&cikktorzs, nyitva]() noexcept {
        try {
            if (!nyitva)
                cikktorzs.close();
        } catch (...) {
        }
    });
    // An unknown barcode leaves the work table as it was.
    if (!cikktorzs.locate(cikk_oszlop::VONALKOD, vonalkod, LocateOptions{})) {
        return Vonalkod::Ismeretlen;
    }
    // Only a row with nothing in it takes the item.
    bool van = false;
    {
        munka.disableControls();
        Engedes engedes(munka);
        // The loop breaks on the first row with no item code, no name and a zero quantity, leaving
        // the cursor there for sor_kitoltese to fill.
        for (munka.first(); !munka.eof(); munka.next()) {
            if (munka.fieldByName(oszlop::CIKKSZAM).asString().trimmed().isEmpty()
                && munka.fieldByName(oszlop::NEV).asString().trimmed().isEmpty()
                && munka.fieldByName(oszlop::KESZLET).asFloat() == 0) {
                van = true;
                break;
            }
        }
    }
    if (!van)
        return Vonalkod::NincsUresSor;
    // Felveve when the row was filled, HibasCikk when the item's VAT rate is not an integer.
    return sor_kitoltese(munka, cikktorzs, hiba) ? Vonalkod::Felveve : Vonalkod::HibasCikk;
}
