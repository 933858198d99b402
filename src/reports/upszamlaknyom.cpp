/*
 * Builds the six invoice lists: domestic or foreign-currency headers, each by issue date, by
 * performance date or unpaid. tag gives each kind its fixed settings. The constructor declares the
 * header dataset without the calculated columns and adds those back as calculated fields. It then
 * builds the bands, fills the period and customer captions, and opens the headers through both a
 * query condition and a per-record filter. For foreign-currency lists, a calc callback multiplies
 * the amounts by the exchange rate. megnyitas decides whether the dialog is shown first.
 */
#include "upszamlaknyom.h"

#include "adatkapcsolat.h"
#include "listasegito.h"
#include "errors.h"
#include "formats.h"
#include "idoszak.h"
#include "reportpreview.h"
#include "schema.h"
#include "seam.h"
#include "szamlaadat.h"
#include "uszamla.h"

#include <algorithm>

namespace szamlalistak {
namespace {
const QString kKiallitott = QStringLiteral("Kiállitott számlák listája növekvő sorrendben");
const QString kKiallitottDev = QStringLiteral("Kiállitott devizás számlák listája növekvő sorrendben");
const QString kKelte = QStringLiteral("( számla kelte szerint szűrve )");
const QString kTeljdat = QStringLiteral("( teljesítés dátuma szerint szűrve )");
const QString kTeljFejlec = QStringLiteral("Telj.dátuma");
const QString &kDatum = szamlaadat::oszlop::DATUM;
const QString &kTeljDat = szamlaadat::oszlop::TELJ_DAT;
const QString &kFizHat = szamlaadat::oszlop::FIZ_HAT;
const QString kBel = QStringLiteral("mszkifej");
const QString kDev = QStringLiteral("mszkifej_deviza");
}

// The table is indexed by the enum's value, so its rows must stay in Fajta's order. There is no
// range check, and a value outside the six kinds reads past the array.
const Tag &tag(Fajta fajta)
{
    static const Tag tagok[] = {
        {Fajta::Kelte, QStringLiteral("fpszamlaknyom"), kBel, kDatum, false, false, false, kKiallitott, kKelte,
         kTeljFejlec, kTeljDat},
        {Fajta::Teljdat, QStringLiteral("fpszamlaknyom_teljdat"), kBel, kTeljDat, true, false, false, kKiallitott,
         kTeljdat, kTeljFejlec, kTeljDat},
        {Fajta::Kifizetetlen, QStringLiteral("fpszamlaknyom_kifizetetlen"), kBel, kDatum, true, true, false,
         QStringLiteral("Kifizetetlen számlák listája növekvő sorrendben"), kKelte, QStringLiteral("Fiz.határidő"),
         kFizHat},
        {Fajta::DevizaKelte, QStringLiteral("fpszamlaknyom_dev"), kDev, kDatum, true, false, true, kKiallitottDev,
         kKelte, kTeljFejlec, kTeljDat},
        {Fajta::DevizaTeljdat, QStringLiteral("fpszamlaknyom_teljdat_dev"), kDev, kTeljDat, true, false, true,
         kKiallitottDev, kTeljdat, kTeljFejlec, kTeljDat},
        {Fajta::DevizaKifizetetlen, QStringLiteral("fpszamlaknyom_kifizetetlen_dev"), kDev, kDatum, true, true, true,
         QStringLiteral("Kifizetetlen devizás számlák listája növekvő sorrendben"), kKelte,
         QStringLiteral("Fiz.hat."), kFizHat},
    };
    return tagok[int(fajta)];
}
}

using namespace szamlalistak;

namespace {
namespace o = szamlaadat::oszlop;
const QString kDs = QStringLiteral("Table1");
const QString kPenz = QStringLiteral("### ### ### ##0.00 Ft");
const QString kPenzFt = QStringLiteral("### ### ### ##0.00");
const QString kOsszeg = QStringLiteral("### ### ### ##0, Ft");

// The calculated fields: the forint amounts of the foreign-currency lists,
// and a gross value that no member fills or prints.
struct Szamitott {
    // Each entry refers to a name constant and does not copy it. devizas marks the entries that
    // exist only on foreign-currency lists.
    const QString &nev;
    bool devizas;
};
const Szamitott kSzamitott[] = {{szamla::szamitott::szamlft_ft, true},
                                {szamlalista_szamitott::mindosszesen_ft, true},
                                {szamla::szamitott::afa_ertek_ft, true},
                                {szamla::szamitott::brutto_ertek, false}};

// Field name as bound, for example f("kod") gives "Table1.kod".
QString f(const QString &mezo) { return kDs + QLatin1Char('.') + mezo; }
}

Tfpszamlaknyom::Tfpszamlaknyom(Fajta fajta, const Idoszak &idoszak, Connection *connection)
    : RLReport1(szamlalistak::tag(fajta).peldany), m_tag(szamlalistak::tag(fajta)), m_idoszak(idoszak)
{
    Connection *c = connection ? connection : adatkapcsolat();
    if (!c)
        throw PlatformError(QStringLiteral("Nincs adatbázis-kapcsolat."));

    // The period was asked by the menu command (megnyitas).
    m_tolDatum = idoszak.tolDatum();
    m_igDatum = idoszak.igDatum();
    m_ugyfelkod = idoszak.ugyfelkod();
    // Order matters. idoszak_kiirasa fills named objects that the band building creates, and the
    // dataset is filtered, opened and bound only after both.
    fejlec_adatkeszlet(*c);
    // The settings' captions are set as the bands are built.
    RLReport1Felepitese();
    idoszak_kiirasa();
    szurt_fejlecek_megnyitasa();
}

void Tfpszamlaknyom::fejlec_adatkeszlet(Connection &c)
{
    Table1 = std::make_unique<Dataset>(&c, m_tag.tabla);
    QStringList nevek;
    // A schema column is left out when its name matches a calculated field, ignoring case.
    // Foreign-only entries are matched only on foreign-currency lists, so on a domestic list such
    // a column stays a stored one.
    for (const Schema::Column &col : Schema::columns(m_tag.tabla)) {
        const bool szamolt = std::any_of(std::begin(kSzamitott), std::end(kSzamitott), [&](const Szamitott &s) {
            return col.name.compare(s.nev, Qt::CaseInsensitive) == 0
                   && (s.devizas ? m_tag.deviza : true);
        });
        if (!szamolt)
            nevek << col.name;
    }
    Schema::declare(*Table1, m_tag.tabla, nevek);
    // This is the same condition as the exclusion above, so each name is declared once, either as
    // stored or as calculated.
    for (const Szamitott &s : kSzamitott)
        if (!s.devizas || m_tag.deviza)
            Table1->addCalcField(s.nev, FieldKind::Currency);
    for (const QString &m : {o::AFA_ERTEK, o::SZAMLFT, o::MINDOSSZESEN})
        Table1->fieldByName(m).setDisplayFormat(kPenz);
    // findField is used so that a table without afa27 is skipped. Where the column exists it shows
    // with a single-blank format.
    if (Field afa27 = Table1->findField(o::afa27); afa27.isValid())
        afa27.setDisplayFormat(QStringLiteral(" "));
    if (m_tag.deviza) {
        Table1->fieldByName(szamla::szamitott::szamlft_ft).setDisplayFormat(kPenzFt);
        Table1->fieldByName(szamlalista_szamitott::mindosszesen_ft).setDisplayFormat(kPenzFt);
        // Forint VAT shows like the other forint amounts beside it, not as a
        // bare unrounded number.
        Table1->fieldByName(szamla::szamitott::afa_ertek_ft).setDisplayFormat(kPenzFt);
    }
    // The indexes are looked up once for the filter and calc callbacks. The date index is the
    // kind's date field, either DATUM or TELJ_DAT.
    m_datum = Table1->fieldIndex(m_tag.datumMezo);
    m_avkod = Table1->fieldIndex(o::AVKOD);
    m_teljesitve = Table1->fieldIndex(o::TELJESITVE);
    m_afa = Table1->fieldIndex(o::AFA_ERTEK);
    m_netto = Table1->fieldIndex(o::SZAMLFT);
    m_brutto = Table1->fieldIndex(o::MINDOSSZESEN);
    // On domestic lists these indexes stay unset and the calc callback is never installed.
    if (m_tag.deviza) {
        m_arfolyam = Table1->fieldIndex(o::ARFOLYAM);
        m_afaFt = Table1->fieldIndex(szamla::szamitott::afa_ertek_ft);
        m_nettoFt = Table1->fieldIndex(szamla::szamitott::szamlft_ft);
        m_bruttoFt = Table1->fieldIndex(szamlalista_szamitott::mindosszesen_ft);
        Table1->setOnCalcFields([this](DatasetBase &ds) { Table1CalcFields(ds); });
    }
}

void Tfpszamlaknyom::idoszak_kiirasa()
{
    // The period caption shows the dialog's texts as they stand, whichever filter branch applies.
    RLReport1.object(QStringLiteral("RLdatumtolig")).setText(m_idoszak.tol + QStringLiteral(" - ") + m_idoszak.ig);
    RLReport1.object(QStringLiteral("RLdatumoraperc")).setText(listak::idobelyeg());
    // The customer line is empty without a customer; otherwise it shows the dialog's code and
    // name, trimmed.
    RLReport1.object(QStringLiteral("RLszurosor"))
        .setText(m_idoszak.ugyfel.isEmpty() ? QString() : m_idoszak.ugyfel.trimmed());
}

void Tfpszamlaknyom::szurt_fejlecek_megnyitasa()
{
    // In the order of the number. Only the headers the period's condition
    // keeps are read; the filter decides each of them.
    Table1->setOnFilterRecord([this](DatasetBase &ds) { return Table1FilterRecord(ds); });
    Table1->setFilterCondition([this] { return idoszak_feltetele(); });
    Table1->setFiltered(true);
    Table1->setOrder(QStringLiteral("kod"));
    Table1->open();
    Table1->first();
    RLReport1.bindDataset(kDs, Table1.get());
}

Tfpszamlaknyom::~Tfpszamlaknyom() = default;

// There are three cases. With no customer, the condition uses the dialog's texts as they stand.
// With a customer but a date that does not convert, the condition is "0" and no row comes back.
// With a customer and valid dates, the condition uses the dates rewritten by Formats::dateToStr.
Dataset::FilterCondition Tfpszamlaknyom::idoszak_feltetele() const
{
    Dataset::FilterCondition c;
    if (m_idoszak.ugyfel.isEmpty()) {
        c.where = idoszak::feltetel(m_tag.tabla, m_tag.datumMezo, m_idoszak.tol, m_idoszak.ig, &c.values);
    } else if (!m_tolDatum.isValid() || !m_igDatum.isValid()) {
        c.where = QStringLiteral("0");   // no period: the filter takes nothing
    } else {
        // The days of the period, as the filter counts them.
        c.where = idoszak::feltetel(m_tag.tabla, m_tag.datumMezo, Formats::dateToStr(m_tolDatum),
                                    Formats::dateToStr(m_igDatum), &c.values);
    }
    return c;
}

bool Tfpszamlaknyom::Table1FilterRecord(DatasetBase &ds)
{
    // The filter repeats the condition record by record, on the kind's date field.
    Field datum = ds.field(m_datum);
    bool jo;
    if (m_idoszak.ugyfel.isEmpty()) {
        // The texts as they stand, byte by byte, both ends included.
        const QString szoveg = datum.asString().left(10);
        jo = szoveg >= m_idoszak.tol && szoveg <= m_idoszak.ig;
    } else {
        // The days of the period: an invoice of the last day counts whatever
        // its time of day.
        bool ok = false;
        // A stored value that does not convert gets Formats::unsetDate() as its day.
        const QDateTime dt = DatasetBase::storedDateTime(datum.value(), &ok);
        const QDate nap = ok ? dt.date() : Formats::unsetDate();
        // The customer must match exactly: m_ugyfelkod is the first five characters of the
        // dialog's customer text.
        jo = m_tolDatum.isValid() && m_igDatum.isValid() && nap >= m_tolDatum && nap <= m_igDatum
             && ds.field(m_avkod).asString() == m_ugyfelkod;
    }
    if (jo && m_tag.kifizetetlen)
        jo = ds.field(m_teljesitve).asString().left(1) < QLatin1String("2");
    return jo;
}

void Tfpszamlaknyom::Table1CalcFields(DatasetBase &ds)
{
    // Each amount is multiplied by the header's rate. For example, a rate of 400 on a net of 100
    // gives 40000 in the forint field.
    const double r = ds.field(m_arfolyam).asFloat();
    ds.field(m_afaFt).setAsFloat(ds.field(m_afa).asFloat() * r);
    ds.field(m_nettoFt).setAsFloat(ds.field(m_netto).asFloat() * r);
    ds.field(m_bruttoFt).setAsFloat(ds.field(m_brutto).asFloat() * r);
}

void Tfpszamlaknyom::RLReport1Felepitese()
{
    Report &r = RLReport1;
    listak::alapok(r, m_tag.cim);
    const double sz = listak::szelesseg(r);   // 180 mm
    const double p9 = pixelPoints(9), p11 = pixelPoints(11), p13 = pixelPoints(13);

    // Columns: number, customer, (currency), payment, gross, VAT, date, last.
    struct Oszlop {
        QString fejlec;
        double x, w;
        bool jobbra;
    };
    const bool d = m_tag.deviza;
    std::vector<Oszlop> o;
    double x = 0;
    // Columns are laid left to right, each starting where the last one ended.
    auto oszlop = [&](const QString &fejlec, double w, bool jobbra = false) {
        o.push_back({fejlec, x, w, jobbra});
        x += w;
    };
    oszlop(QStringLiteral("Számlaszám"), 28);
    // Domestic widths add up to 28+46+17+29+25 = 145, and foreign ones to 28+40+9+16+28+24 = 145.
    // The dates therefore start at the same x on both kinds of list.
    oszlop(QStringLiteral("Vevő sorszáma és neve"), d ? 40 : 46);
    if (d)
        oszlop(QStringLiteral("Dev."), 9);
    oszlop(QStringLiteral("Fiz.módja"), d ? 16 : 17);
    oszlop(QStringLiteral("Bruttó érték"), d ? 28 : 29, true);
    oszlop(QStringLiteral("ÁFA érték"), d ? 24 : 25, true);
    x += 3;   // the dates keep clear of the amounts
    oszlop(QStringLiteral("Kelte"), 15);
    // The last column takes the rest of the width. On the 180 mm page that is 180 - 163 = 17 for
    // both kinds.
    oszlop(m_tag.utolsoFejlec, sz - x);

    // 1. Title band, first page only.
    ReportBand &fej = r.addBand(BandType::Title, 47);   // RLfej
    listak::fejblokkok(r, fej);
    fej.addText({0, 17, sz, 6}, m_tag.cim, QStringLiteral("RLLabel5")).setFontSize(p13).setBold()
        .setAlignment(Qt::AlignHCenter);
    fej.addText({0, 23, sz, 5}, m_tag.alcim, QStringLiteral("RLLabel6")).setFontSize(p11)
        .setAlignment(Qt::AlignHCenter);
    fej.addText({0, 28, sz, 5}, QString(), QStringLiteral("RLdatumtolig")).setFontSize(p11)
        .setAlignment(Qt::AlignHCenter);
    fej.addText({0, 33, sz, 5}, QString(), QStringLiteral("RLszurosor")).setFontSize(p11)
        .setAlignment(Qt::AlignHCenter);
    // The captions are written from the same column list the fields use, so captions and data
    // always line up.
    for (const Oszlop &c : o)
        fej.addText({c.x, 41, c.w, 4}, c.fejlec).setFontSize(p9).setBold()
            .setAlignment(c.jobbra ? Qt::AlignRight : Qt::AlignLeft);
    fej.addLine(0, 46, sz, 46, 0.3);

    // 2. One line per invoice.
    ReportBand &tetel = r.addBand(BandType::MasterData, 4, kDs);   // RLBtetelek
    size_t i = 0;
    // Each call takes the next column from o. The calls below must follow the oszlop order
    // exactly, because a missing or extra call shifts every later field into the wrong column.
    auto mezo = [&](const QString &field, bool jobbra = false) -> ReportObject & {
        const Oszlop &c = o[i++];
        return tetel.addField({c.x, 0, c.w, 3.8}, field, QString(), jobbra ? Qt::AlignRight : Qt::AlignLeft)
            .setFontSize(p9);
    };
    mezo(f(o::kod_hosszu));
    {
        // The customer column is split: the code takes the first 9 units and the name fills the
        // rest, wrapping.
        const Oszlop &c = o[i++];
        tetel.addField({c.x, 0, 9, 3.8}, f(o::AVKOD)).setFontSize(p9);
        tetel.addField({c.x + 9, 0, c.w - 9, 3.8}, f(o::AVNEV1)).setFontSize(p9).setWordWrap().setStretch();
    }
    if (d)
        mezo(f(o::DEVIZAKOD));
    mezo(f(o::FIZMOD)).setWordWrap().setStretch();
    // Foreign-currency lists print the forint amounts from the calc callback in the gross and VAT
    // columns.
    mezo(d ? f(szamlalista_szamitott::mindosszesen_ft) : f(o::MINDOSSZESEN), true);
    mezo(d ? f(szamla::szamitott::afa_ertek_ft) : f(o::AFA_ERTEK), true);
    // The Kelte column is always DATUM; the last column shows the kind's field, either TELJ_DAT or
    // FIZ_HAT.
    mezo(f(o::DATUM));
    mezo(kDs + QLatin1Char('.') + m_tag.utolsoMezo);

    // 3. The three sums, in forint.
    ReportBand &ossz = r.addBand(BandType::Summary, 19);   // RLBosszesen
    ossz.addLine(0, 1, sz, 1, 0.3);
    const struct {
        const char *cimke;
        const QString &bel;
        const QString &dev;
    } sorok[] = {{"ÁFA érték összesen: ", o::AFA_ERTEK, szamla::szamitott::afa_ertek_ft},
                 {"Nettó érték összesen: ", o::SZAMLFT, szamla::szamitott::szamlft_ft},
                 {"Bruttó érték összesen: ", o::MINDOSSZESEN, szamlalista_szamitott::mindosszesen_ft}};
    // The rows sit 5 apart at y 3, 8 and 13, which fits the band's height of 19.
    double y = 3;
    for (const auto &s : sorok) {
        // The label is right-aligned in 70 units ending at sz - 45, where its 45-unit sum begins.
        ossz.addText({sz - 115, y, 70, 5}, QString::fromUtf8(s.cimke)).setFontSize(p11)
            .setAlignment(Qt::AlignRight);
        // Foreign-currency lists sum the forint calculated fields; domestic lists sum the stored
        // amounts.
        ossz.addSum({sz - 45, y, 45, 5}, f(d ? s.dev : s.bel), kOsszeg).setFontSize(p11);
        y += 5;
    }

    // 4. Footer on every page.
    ReportBand &lab = r.addBand(BandType::PageFooter, 6);   // RLBand1
    // The footer is given no text of its own.
    listak::lablec(r, lab, QString());
}

ReportDocument Tfpszamlaknyom::elokeszites() { return RLReport1.prepare(); }

void Tfpszamlaknyom::megnyitas(Fajta fajta)
{
    const Tag &t = szamlalistak::tag(fajta);
    // The list by issue date takes what the dialog was left with.
    const Idoszak idoszak = t.parbeszed ? datumtolig_bekerese() : datumtolig_allasa();
    // The list and its dataset are destroyed when megnyitas returns.
    Tfpszamlaknyom lista(fajta, idoszak);
    lista.RLReport1.preview(t.cim);
}
