#pragma once
// Format settings of the program: every date written or parsed as text is
// "yyyy.mm.dd" whatever the locale; numbers keep the locale's separators.
// Display masks follow the usual picture syntax: '0' and '#' digit places,
// '.' the decimal point, ',' thousands grouping, ';' sections, anything else
// literal; literals among the decimal places are left out, so the fraction
// always follows the decimal sign directly.

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>

namespace Formats {
// The locale whose separators numbers use: the user's (Hungarian when the
// user chose none, see Nyelv), unless the start-up or a test sets one.
QLocale locale();
void setLocale(const QLocale &locale);
QChar decimalSeparator();
QString thousandSeparator();

// The day a never-set date stands for.
QDate unsetDate();                 // 1899.12.30
bool isUnset(const QDate &d);      // invalid or 1899.12.30

QString dateToStr(const QDate &d); // "yyyy.mm.dd"; an unset date gives "1899.12.30"
QDate strToDate(const QString &text);             // throws ConvertError
bool tryStrToDate(const QString &text, QDate *out);
QString dateTimeToStr(const QDateTime &dt);
QString dateTimeToStr(const QDate &d, const QTime &t);

qint64 strToInt(const QString &text);             // throws ConvertError
bool tryStrToInt(const QString &text, qint64 *out);
double strToFloat(const QString &text);           // throws ConvertError
bool tryStrToFloat(const QString &text, double *out);
QString floatToStr(double value);                 // shortest, locale's decimal separator

// Picture formatting of a number.
QString formatFloat(const QString &mask, double value);
// "%w.dN": width w, d decimals, thousands separators, right-aligned.
QString formatN(double value, int width, int decimals);

// Round to whole, a half to the even neighbour.
double roundHalfEven(double value);
}
