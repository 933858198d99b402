/*
 * Maps invoice headers (Szamla) and invoice lines (Tetel) onto the columns of five storages, using
 * two static tables of column descriptors that are built on first use. Each descriptor names a
 * column and records its kind, the storages that keep it, the storages its writer sets, and the
 * struct member it fills. olvasas and iras walk a table to read a struct from a dataset or write
 * one back. SorOlvaso matches statement columns to table entries once, so that each row can then
 * be read by position. oszlopok derives each storage's column list from the same tables, so the
 * list follows table order.
 */
#include "szamlaadat.h"

#include "connection.h"
#include "datasetbase.h"
#include "formats.h"

#include <QDate>
#include <QHash>
#include <array>

namespace szamlaadat {

namespace {

// The kind decides how a value is converted. Datum values are held as text in a QString member.
// The Opc kinds turn a null field into nullopt rather than a default value.
enum class Fajta { Szoveg, Szam, Datum, OpcSzam, OpcSzoveg, OpcLogikai };

// Which storages keep a column.
enum Hol : unsigned {
    BF = 1u << int(Tarolo::BelfoldiFej),
    DF = 1u << int(Tarolo::DevizaFej),
    BT = 1u << int(Tarolo::BelfoldiTetel),
    DT = 1u << int(Tarolo::DevizaTetel),
    MF = 1u << int(Tarolo::Munkafajl),
    // FEJ covers both header storages, and TET covers both line storages plus the work file. For
    // example, a column with hol = FEJ passes the storage test for DevizaFej but fails it for
    // BelfoldiTetel.
    FEJ = BF | DF,
    TET = BT | DT | MF,
};

// Only the member pointer that matches fajta is set, and the others stay null; Datum uses szoveg.
// The name is kept by address, so the string passed in must live as long as the table does.
template <class S>
struct Mezo {
    const QString *nev;
    Fajta fajta;
    unsigned hol;           // the storages that keep it
    // By default every storage in hol is written; a narrower mask keeps a column read-only in the
    // storages it leaves out.
    unsigned irhato = ~0u;  // of those, the ones its writer sets
    QString S::*szoveg = nullptr;
    double S::*szam = nullptr;
    std::optional<double> S::*opcSzam = nullptr;
    std::optional<QString> S::*opcSzoveg = nullptr;
    std::optional<bool> S::*opcLogikai = nullptr;
};

// Each helper sets only its own kind's pointer. sz also builds Datum columns when called with
// Fajta::Datum.
template <class S>
Mezo<S> sz(const QString &n, QString S::*m, unsigned hol, Fajta f = Fajta::Szoveg)
{
    Mezo<S> x{&n, f, hol};
    x.szoveg = m;
    return x;
}
template <class S>
Mezo<S> szam(const QString &n, double S::*m, unsigned hol)
{
    Mezo<S> x{&n, Fajta::Szam, hol};
    x.szam = m;
    return x;
}
template <class S>
Mezo<S> opc(const QString &n, std::optional<QString> S::*m, unsigned hol)
{
    Mezo<S> x{&n, Fajta::OpcSzoveg, hol};
    x.opcSzoveg = m;
    return x;
}

using namespace oszlop;

const std::vector<Mezo<Szamla>> &fejMezok()
{
    static const std::vector<Mezo<Szamla>> m = [] {
        std::vector<Mezo<Szamla>> v = {
            sz(KOD, &Szamla::kod, FEJ),
            sz(kod_hosszu, &Szamla::kod_hosszu, FEJ),
            sz(STORNO, &Szamla::storno, FEJ),
            opc(AVKOD, &Szamla::avkod, FEJ),
            opc(AVNEV1, &Szamla::avnev1, FEJ),
            opc(AVNEV2, &Szamla::avnev2, FEJ),
            opc(AVCIM, &Szamla::avcim, FEJ),
            opc(AVIRSZAM, &Szamla::avirszam, FEJ),
            opc(AVVAROS, &Szamla::avvaros, FEJ),
            sz(AVADOSZAM, &Szamla::avadoszam, FEJ),
            sz(r_irszam, &Szamla::r_irszam, FEJ),
            sz(r_varos, &Szamla::r_varos, FEJ),
            sz(r_kerulet, &Szamla::r_kerulet, FEJ),
            sz(r_cimnev, &Szamla::r_cimnev, FEJ),
            sz(r_jelleg, &Szamla::r_jelleg, FEJ),
            sz(r_hazszam, &Szamla::r_hazszam, FEJ),
            sz(r_epulet, &Szamla::r_epulet, FEJ),
            sz(r_lepcsohaz, &Szamla::r_lepcsohaz, FEJ),
            sz(r_szint, &Szamla::r_szint, FEJ),
            sz(r_ajto, &Szamla::r_ajto, FEJ),
            sz(DATUM, &Szamla::datum, FEJ, Fajta::Datum),
            sz(TELJ_DAT, &Szamla::telj_dat, FEJ, Fajta::Datum),
            sz(FIZ_HAT, &Szamla::fiz_hat, FEJ, Fajta::Datum),
            sz(TELJESITVE, &Szamla::teljesitve, FEJ, Fajta::Datum),
            opc(FIZMOD, &Szamla::fizmod, FEJ),
            sz(RENDMOD, &Szamla::rendmod, FEJ),
            sz(LEZARVA, &Szamla::lezarva, FEJ),
            sz(MEGJEGYZES, &Szamla::megjegyzes, FEJ),
            szam(SZAMLFT, &Szamla::szamlft, FEJ),
            szam(AFA_ERTEK, &Szamla::afa_ertek, FEJ),
            szam(MINDOSSZESEN, &Szamla::mindosszesen, FEJ),
            szam(ALAP0, &Szamla::alap0, FEJ),
            szam(ALAP5, &Szamla::alap5, FEJ),
            szam(ALAP18, &Szamla::alap18, FEJ),
            szam(ALAP27, &Szamla::alap27, FEJ),
            szam(POTL_FT, &Szamla::potl_ft, FEJ),
            opc(DEVIZAKOD, &Szamla::devizakod, FEJ),
            opc(BANK, &Szamla::bank, FEJ),
            opc(STELJESITVE, &Szamla::steljesitve, BF),
            opc(cteljesitve, &Szamla::cteljesitve, DF),
            opc(NYELV, &Szamla::nyelv, DF),
        };
        // No helper exists for OpcSzam or OpcLogikai, so these two are built by hand. Because they
        // are appended after the list, they come last in the header storages' column lists.
        Mezo<Szamla> a{&ARFOLYAM, Fajta::OpcSzam, FEJ};
        a.opcSzam = &Szamla::arfolyam;
        v.push_back(a);
        Mezo<Szamla> e{&EGYEDIVEVO, Fajta::OpcLogikai, FEJ};
        e.opcLogikai = &Szamla::egyedivevo;
        v.push_back(e);
        return v;
    }();
    return m;
}

const std::vector<Mezo<Tetel>> &tetelMezok()
{
    static const std::vector<Mezo<Tetel>> m = {
        sz(NEV, &Tetel::nev, TET),
        szam(KESZLET, &Tetel::keszlet, TET),
        sz(MEGYSEG, &Tetel::megyseg, TET),
        szam(EGYSEGAR, &Tetel::egysegar, TET),
        szam(AFA, &Tetel::afa, TET),
        sz(KOD, &Tetel::kod, TET),
        sz(ITJ, &Tetel::itj, TET),
        sz(AVKOD, &Tetel::avkod, TET),
        sz(CIKKSZAM, &Tetel::cikkszam, TET),
        // Read from the line tables into the work file; a written line
        // leaves it empty.
        [] {
            // Only the work file's bit is set, so iras skips this column for BelfoldiTetel and
            // DevizaTetel while olvasas still reads it there.
            Mezo<Tetel> m = sz(SORSZAM, &Tetel::sorszam, TET);
            m.irhato = MF;
            return m;
        }(),
        sz(DATUM, &Tetel::datum, TET, Fajta::Datum),
        opc(cafa, &Tetel::cafa, DT),
    };
    return m;
}

// Decides which table serves a storage: header storages use fejMezok, and every other storage uses
// tetelMezok.
bool fejTarolo_(Tarolo t) { return t == Tarolo::BelfoldiFej || t == Tarolo::DevizaFej; }

template <class S>
const std::vector<Mezo<S>> &mezok();
template <>
const std::vector<Mezo<Szamla>> &mezok<Szamla>() { return fejMezok(); }
template <>
const std::vector<Mezo<Tetel>> &mezok<Tetel>() { return tetelMezok(); }

// A column that is missing from the dataset leaves its member at the value S default-constructs,
// so a partial dataset still yields a struct.
template <class S>
S olvasas(DatasetBase &ds, Tarolo t)
{
    S cel;
    for (const Mezo<S> &m : mezok<S>()) {
        if (!(m.hol & (1u << int(t))))
            continue;
        const Field f = ds.findField(*m.nev);
        if (!f.isValid())
            continue;
        switch (m.fajta) {
        case Fajta::Szoveg:
            cel.*m.szoveg = f.asString();
            break;
        case Fajta::Szam:
            cel.*m.szam = f.asFloat();
            break;
        case Fajta::OpcSzam:
            cel.*m.opcSzam = f.isNull() ? std::nullopt : std::optional<double>(f.asFloat());
            break;
        case Fajta::OpcSzoveg:
            cel.*m.opcSzoveg = f.isNull() ? std::nullopt : std::optional<QString>(f.asString());
            break;
        case Fajta::OpcLogikai:
            cel.*m.opcLogikai = f.isNull() ? std::nullopt : std::optional<bool>(f.asBoolean());
            break;
        case Fajta::Datum:
            cel.*m.szoveg = datumSzoveg(f.value());
            break;
        }
    }
    return cel;
}

// csak restricts the write to the listed names; when it is null, every writable column is written.
template <class S>
void iras(DatasetBase &ds, Tarolo t, const S &forras, const QStringList *csak = nullptr)
{
    for (const Mezo<S> &m : mezok<S>()) {
        if (!(m.hol & (1u << int(t))))
            continue;
        // Names are compared case-insensitively, so the dataset's spelling of a name need not
        // match the table's exactly.
        if (csak && !csak->contains(*m.nev, Qt::CaseInsensitive))
            continue;
        if (!(m.irhato & (1u << int(t))))
            continue;
        Field f = ds.findField(*m.nev);
        // Missing and calculated fields are skipped rather than written.
        if (!f.isValid() || f.isCalculated())
            continue;
        switch (m.fajta) {
        case Fajta::Szoveg:
            f.setAsString(forras.*m.szoveg);
            break;
        case Fajta::Datum: {
            const QString &d = forras.*m.szoveg;
            // A date stored in a text field is written exactly as held, with no parsing.
            if (f.kind() != FieldKind::Date && f.kind() != FieldKind::DateTime) {
                f.setAsString(d);   // a date kept as text
                break;
            }
            const QDate nap = QDate::fromString(d, QStringLiteral("yyyy.MM.dd"));
            // An empty text or a date that Formats counts as unset both store the unset date. Text
            // that does not parse in the dotted year-month-day form is written as a string.
            if (d.isEmpty() || (nap.isValid() && Formats::isUnset(nap)))
                f.setAsDate(Formats::unsetDate());
            else if (nap.isValid())
                f.setAsDate(nap);
            else
                f.setAsString(d);   // no date: the field says so
            break;
        }
        case Fajta::Szam:
            f.setAsFloat(forras.*m.szam);
            break;
        case Fajta::OpcSzam:
            // Opc kinds clear the field when they hold no value, so a write can null a column that
            // a read had filled.
            if ((forras.*m.opcSzam).has_value())
                f.setAsFloat(*(forras.*m.opcSzam));
            else
                f.clear();
            break;
        case Fajta::OpcSzoveg:
            if ((forras.*m.opcSzoveg).has_value())
                f.setAsString(*(forras.*m.opcSzoveg));
            else
                f.clear();
            break;
        case Fajta::OpcLogikai:
            if ((forras.*m.opcLogikai).has_value())
                f.setAsBoolean(*(forras.*m.opcLogikai));
            else
                f.clear();
            break;
        }
    }
}
}

Tarolo fejTarolo(bool deviza) { return deviza ? Tarolo::DevizaFej : Tarolo::BelfoldiFej; }
Tarolo tetelTarolo(bool deviza) { return deviza ? Tarolo::DevizaTetel : Tarolo::BelfoldiTetel; }

const QStringList &oszlopok(Tarolo t)
{
    // Built once. Entry i holds the names kept by the storage whose Tarolo value is i, so the five
    // Tarolo values must be 0 to 4.
    static const std::array<QStringList, 5> lista = [] {
        std::array<QStringList, 5> l;
        for (int i = 0; i < 5; ++i) {
            if (fejTarolo_(Tarolo(i))) {
                for (const auto &m : fejMezok())
                    if (m.hol & (1u << i))
                        l[size_t(i)] << *m.nev;
            } else {
                for (const auto &m : tetelMezok())
                    if (m.hol & (1u << i))
                        l[size_t(i)] << *m.nev;
            }
        }
        return l;
    }();
    return lista[size_t(t)];
}

QString datumSzoveg(const QVariant &v) { return DatasetBase::storedDateText(v); }

// Each requested name is turned into the index of its entry in the table, or -1. For example, with
// BelfoldiTetel and nevek {NEV, cafa}, NEV maps to 0, but cafa maps to -1 because it is kept only
// in DevizaTetel.
SorOlvaso::SorOlvaso(Tarolo t, const QStringList &nevek, int elso) : m_elso(elso), m_fej(fejTarolo_(t))
{
    for (const QString &n : nevek) {
        int hol = -1;
        if (m_fej) {
            const auto &m = fejMezok();
            for (size_t i = 0; i < m.size() && hol < 0; ++i)
                if ((m[i].hol & (1u << int(t))) && m[i].nev->compare(n, Qt::CaseInsensitive) == 0)
                    hol = int(i);
        } else {
            const auto &m = tetelMezok();
            for (size_t i = 0; i < m.size() && hol < 0; ++i)
                if ((m[i].hol & (1u << int(t))) && m[i].nev->compare(n, Qt::CaseInsensitive) == 0)
                    hol = int(i);
        }
        // A -1 is still pushed so that position k keeps pointing at statement column elso + k.
        m_mezok.push_back(hol);
    }
}

namespace {
template <class S>
void sorbol(S &cel, const std::vector<Mezo<S>> &mezok, const std::vector<int> &hol, const Statement &s, int elso)
{
    for (size_t k = 0; k < hol.size(); ++k) {
        if (hol[k] < 0)
            continue;
        const Mezo<S> &m = mezok[size_t(hol[k])];
        // With elso 1, the second requested name is read from statement column 2.
        const int o = elso + int(k);
        switch (m.fajta) {
        case Fajta::Szoveg:
            cel.*m.szoveg = s.text(o);
            break;
        case Fajta::Szam:
            cel.*m.szam = s.real(o);
            break;
        case Fajta::OpcSzam:
            cel.*m.opcSzam = s.isNull(o) ? std::nullopt : std::optional<double>(s.real(o));
            break;
        case Fajta::OpcSzoveg:
            cel.*m.opcSzoveg = s.isNull(o) ? std::nullopt : std::optional<QString>(s.text(o));
            break;
        case Fajta::OpcLogikai:
            // Text values are judged by textIsTrue, and any other value counts as true when it is
            // non-zero.
            if (s.isNull(o))
                cel.*m.opcLogikai = std::nullopt;
            else if (const QVariant v = s.value(o); v.typeId() == QMetaType::QString)
                cel.*m.opcLogikai = textIsTrue(v.toString());
            else
                cel.*m.opcLogikai = v.toDouble() != 0.0;
            break;
        case Fajta::Datum:
            cel.*m.szoveg = datumSzoveg(s.value(o));
            break;
        }
    }
}
}

// s must be positioned on a row whose columns follow the order of the names given to the
// constructor.
Szamla SorOlvaso::fej(const Statement &s) const
{
    Szamla sz;
    sorbol(sz, fejMezok(), m_mezok, s, m_elso);
    return sz;
}

Tetel SorOlvaso::tetel(const Statement &s) const
{
    Tetel t;
    sorbol(t, tetelMezok(), m_mezok, s, m_elso);
    return t;
}

Szamla fejOlvasas(DatasetBase &ds, Tarolo t) { return olvasas<Szamla>(ds, t); }
Tetel tetelOlvasas(DatasetBase &ds, Tarolo t) { return olvasas<Tetel>(ds, t); }
// The overload that takes csak writes only the listed header columns and leaves the other fields
// unchanged.
void fejIras(DatasetBase &ds, Tarolo t, const Szamla &sz) { iras(ds, t, sz); }
void fejIras(DatasetBase &ds, Tarolo t, const Szamla &sz, const QStringList &csak) { iras(ds, t, sz, &csak); }
void tetelIras(DatasetBase &ds, Tarolo t, const Tetel &tt) { iras(ds, t, tt); }

}
