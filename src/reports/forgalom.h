#pragma once
// The sums of the two turnover reports, kept in the masters themselves:
// what every customer bought (`ertek`, `brutto_ertek` of `ugyfelek`) and
// what was sold of every item (`KESZLET`, `ERTEK` of `cikktorzs`) over the
// invoice lines of a period, domestic and foreign-currency, in forint.
//
// One run zeroes the columns and sums them anew in one transaction: a run
// that fails on the way (a foreign line whose date is not a date) leaves
// the previous run's figures, and its error names the invoice.
//
// A line counts for the customer or item whose code equals its code
// (case ignored); an empty or unknown code counts for nobody. Lines of the
// period's days count whatever their invoice: stornos subtract. A foreign
// line counts at its invoice's rate; a line whose invoice header is missing
// is left out.

#include <QDate>

class Connection;

namespace forgalom {

// Customers: net and gross value of the lines.
void vevok_szamitasa(Connection &connection, const QDate &tol, const QDate &ig);
// Items: quantity and net value of the lines.
void termekek_szamitasa(Connection &connection, const QDate &tol, const QDate &ig);

}
