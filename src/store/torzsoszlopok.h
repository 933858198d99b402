#pragma once
// Columns of the master tables, each spelled once: the browsers and dialogs
// that own a table and the forms that read a picked row (Valaszto::sor())
// name them from here.

#include <QString>

// The code and the free-text note every browsed master table keeps.
namespace torzs_oszlop {
inline const QString KOD = QStringLiteral("KOD");
inline const QString INFORMACIO = QStringLiteral("INFORMACIO");
}

// The parts of an address as the tax authority wants it, which the
// customers, the settings row and the invoice headers keep alike.
namespace cim_oszlop {
inline const QString r_kerulet = QStringLiteral("r_kerulet");
inline const QString r_cimnev = QStringLiteral("r_cimnev");
inline const QString r_jelleg = QStringLiteral("r_jelleg");
inline const QString r_hazszam = QStringLiteral("r_hazszam");
inline const QString r_epulet = QStringLiteral("r_epulet");
inline const QString r_lepcsohaz = QStringLiteral("r_lepcsohaz");
inline const QString r_szint = QStringLiteral("r_szint");
inline const QString r_ajto = QStringLiteral("r_ajto");
}

// Customers (`ugyfelek`).
namespace ugyfel_oszlop {
using torzs_oszlop::KOD;
inline const QString NEV1 = QStringLiteral("NEV1");
inline const QString NEV2 = QStringLiteral("NEV2");
inline const QString CIM = QStringLiteral("CIM");
inline const QString IRSZAM = QStringLiteral("IRSZAM");
inline const QString VAROS = QStringLiteral("VAROS");
inline const QString ADOSZAM = QStringLiteral("ADOSZAM");
inline const QString FIZMOD = QStringLiteral("FIZMOD");       // the customer's usual payment mode
inline const QString ATUT_HAT = QStringLiteral("ATUT_HAT");   // days a transfer is due in
inline const QString KEDVEZMENY = QStringLiteral("KEDVEZMENY");   // discount percent
inline const QString TAVOLSAG = QStringLiteral("TAVOLSAG");
inline const QString TELEFON = QStringLiteral("TELEFON");
inline const QString TELEFAX = QStringLiteral("TELEFAX");
inline const QString BANK = QStringLiteral("BANK");
using torzs_oszlop::INFORMACIO;
// The customers' turnover report's totals.
inline const QString ertek = QStringLiteral("ertek");
inline const QString brutto_ertek = QStringLiteral("brutto_ertek");
// The address split for the tax authority.
using namespace cim_oszlop;
}

// Items (`cikktorzs`).
namespace cikk_oszlop {
using torzs_oszlop::KOD;
inline const QString NEV = QStringLiteral("NEV");
inline const QString ITJSZTJ = QStringLiteral("ITJSZTJ");
inline const QString AFA = QStringLiteral("AFA");             // the VAT key, as text
inline const QString MEGYSEG = QStringLiteral("MEGYSEG");
inline const QString ELADAR = QStringLiteral("ELADAR");
inline const QString VONALKOD = QStringLiteral("VONALKOD");
// The products' turnover report's totals.
inline const QString KESZLET = QStringLiteral("KESZLET");
inline const QString ERTEK = QStringLiteral("ERTEK");
// Kept from the older editions; the program itself does not read them.
inline const QString BESZAR = QStringLiteral("BESZAR");
inline const QString OKESZLET = QStringLiteral("OKESZLET");
inline const QString SZAM = QStringLiteral("SZAM");
inline const QString OERTEK = QStringLiteral("OERTEK");
inline const QString EGYSEGAR = QStringLiteral("EGYSEGAR");
inline const QString MAXBESZAR = QStringLiteral("MAXBESZAR");
inline const QString UTBESZAR = QStringLiteral("UTBESZAR");
using torzs_oszlop::INFORMACIO;
}

// The code and name every code table has: TEÁOR/ITJ codes, towns and the
// calendar's days.
namespace kodtabla_oszlop {
using torzs_oszlop::KOD;
inline const QString NEV = QStringLiteral("NEV");
}

// TEÁOR/ITJ codes (`itjsztj`).
namespace teaor_oszlop {
using kodtabla_oszlop::KOD;
using kodtabla_oszlop::NEV;
}

// Postcodes and towns (`varosok`): the postcode and the town's name.
namespace varos_oszlop {
using kodtabla_oszlop::KOD;
using kodtabla_oszlop::NEV;
}

// The calendar (`naptar1`): the day as "mm.dd" and its name days.
namespace naptar_oszlop {
using kodtabla_oszlop::KOD;
using kodtabla_oszlop::NEV;
}
