#pragma once
// Columns of the master tables that other forms read from a picked row
// (Valaszto::sor()) or look a row up by, each spelled once.

#include <QString>

// Customers (`ugyfelek`).
namespace ugyfel_oszlop {
inline const QString KOD = QStringLiteral("KOD");
inline const QString NEV1 = QStringLiteral("NEV1");
inline const QString NEV2 = QStringLiteral("NEV2");
inline const QString CIM = QStringLiteral("CIM");
inline const QString IRSZAM = QStringLiteral("IRSZAM");
inline const QString VAROS = QStringLiteral("VAROS");
inline const QString ADOSZAM = QStringLiteral("ADOSZAM");
inline const QString FIZMOD = QStringLiteral("FIZMOD");       // the customer's usual payment mode
inline const QString ATUT_HAT = QStringLiteral("ATUT_HAT");   // days a transfer is due in
}

// Items (`cikktorzs`).
namespace cikk_oszlop {
inline const QString KOD = QStringLiteral("KOD");
inline const QString NEV = QStringLiteral("NEV");
inline const QString ITJSZTJ = QStringLiteral("ITJSZTJ");
inline const QString AFA = QStringLiteral("AFA");             // the VAT key, as text
inline const QString MEGYSEG = QStringLiteral("MEGYSEG");
inline const QString ELADAR = QStringLiteral("ELADAR");
inline const QString VONALKOD = QStringLiteral("VONALKOD");
}

// TEÁOR/ITJ codes (`itjsztj`).
namespace teaor_oszlop {
inline const QString KOD = QStringLiteral("KOD");
}
