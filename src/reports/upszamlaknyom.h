#pragma once
// The six banded invoice lists of a period: domestic and foreign-currency
// invoices by issue date, by fulfilment date, and the unpaid ones. They are
// one report whose members differ only in what `szamlalistak::Tag` holds
// (table, date column, titles, last column, unpaid filter, forint
// conversion); `Tfpszamlaknyom` builds any of them.
//
// A list is never shown as a form: it is prepared and handed to the
// preview, which keeps the pages after the list is gone. Nothing is written
// to the database.
//
// Which rows: with no customer chosen, an invoice whose date text lies
// between the two period texts (compared as texts, both ends included);
// with a customer, one of that customer's (code compared exactly) dated
// within the period's days. The unpaid lists keep only invoices whose
// payment date is unset or before 2000. Rows go in the order of the number.

#include "dataset.h"
#include "report.h"
#include "udatumtolig.h"

#include <QString>
#include <memory>

class Connection;

// The lists' calculated field that the invoice forms do not have: the gross
// of a foreign-currency invoice in forint.
namespace szamlalista_szamitott {
inline const QString mindosszesen_ft = QStringLiteral("mindosszesen_ft");
}

namespace szamlalistak {

enum class Fajta { Kelte, Teljdat, Kifizetetlen, DevizaKelte, DevizaTeljdat, DevizaKifizetetlen };

struct Tag {
    Fajta fajta;
    QString peldany;        // the member's name, e.g. "fpszamlaknyom_teljdat"
    QString tabla;          // mszkifej or mszkifej_deviza
    QString datumMezo;      // DATUM or TELJ_DAT
    bool parbeszed;         // asks the period itself
    bool kifizetetlen;
    bool deviza;
    QString cim;            // RLLabel5
    QString alcim;          // RLLabel6
    QString utolsoFejlec;   // heading of the last column
    QString utolsoMezo;     // TELJ_DAT or FIZ_HAT
};
const Tag &tag(Fajta fajta);

}

class Tfpszamlaknyom {
public:
    // Prepares the member over the period (the dialog, where the member
    // asks it, has been shown by `megnyitas`).
    Tfpszamlaknyom(szamlalistak::Fajta fajta, const Idoszak &idoszak, Connection *connection = nullptr);
    ~Tfpszamlaknyom();

    const szamlalistak::Tag &tag() const { return m_tag; }
    const Idoszak &idoszak() const { return m_idoszak; }

    Report RLReport1;                  // the banded list
    std::unique_ptr<Dataset> Table1;   // the invoice headers of the list's kind

    // An invoice of the period (and of the one customer, when one was
    // picked); the unpaid lists keep only the unpaid ones.
    bool Table1FilterRecord(DatasetBase &ds);
    // A foreign-currency invoice's VAT, net and gross in forint, at its rate.
    void Table1CalcFields(DatasetBase &ds);

    // The list's pages, ready for the preview.
    ReportDocument elokeszites();

    // The menu command: asks the period where the member does, builds the
    // list and opens its preview.
    static void megnyitas(szamlalistak::Fajta fajta);

private:
    // The kind's header dataset with the derived columns the list prints.
    void fejlec_adatkeszlet(Connection &c);
    // Builds the list's bands and columns.
    void RLReport1Felepitese();
    // The period, the time stamp and the customer line in the page header.
    void idoszak_kiirasa();
    // The headers of the period (and customer), opened for the report.
    void szurt_fejlecek_megnyitasa();
    // The condition by which SQLite chooses the headers that can be of the
    // period, by the index on the member's date column: the cost follows
    // the period, not the table.
    Dataset::FilterCondition idoszak_feltetele() const;

    szamlalistak::Tag m_tag;
    Idoszak m_idoszak;
    QDate m_tolDatum, m_igDatum;
    QString m_ugyfelkod;
    int m_datum = -1, m_avkod = -1, m_teljesitve = -1, m_arfolyam = -1;
    int m_afa = -1, m_netto = -1, m_brutto = -1;
    int m_afaFt = -1, m_nettoFt = -1, m_bruttoFt = -1;
};
