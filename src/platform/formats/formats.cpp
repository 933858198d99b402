/*
 * Text conversions for dates, integers, floats and masked number formats, all under one locale:
 * the one given to setLocale, else Nyelv::program_locale of the system locale. Each strToX throws
 * ConvertError where its tryStrToX returns false, and the try forms accept a null out. Numbers are
 * formatted through decimalDigits, which rounds the decimal text of a value rather than the binary
 * double, so formatFloat (masks with sections, placeholders and literals) and formatN (fixed
 * width) round alike.
 */
#include "formats.h"

#include "errors.h"
#include "nyelv.h"

#include <QRegularExpression>
#include <cmath>
#include <optional>

namespace Formats {
namespace {
// Empty until setLocale is called; from then on locale() no longer follows the system locale.
std::optional<QLocale> g_locale;
}

QLocale locale() { return g_locale ? *g_locale : Nyelv::program_locale(QLocale::system()); }
void setLocale(const QLocale &l) { g_locale = l; }
// Only the first character of the locale's decimal point is used, while the group separator stays
// a whole string.
QChar decimalSeparator() { return locale().decimalPoint().at(0); }
QString thousandSeparator() { return locale().groupSeparator(); }

// isUnset treats this date and an invalid one alike as no date, and dateToStr prints an invalid
// date as this one.
QDate unsetDate() { return QDate(1899, 12, 30); }
bool isUnset(const QDate &d) { return !d.isValid() || d == unsetDate(); }

// Digits are written directly without a formatting call; dateToStr passes only years 1 to 9999, so
// each position gets one digit and the result is always ten characters, e.g. year 987 starts as
// "0987".
QString fourDigitDate(const QDate &d, QChar separator)
{
    const int y = d.year(), m = d.month(), day = d.day();
    QString s(10, Qt::Uninitialized);
    QChar *p = s.data();
    p[0] = QChar(u'0' + y / 1000);
    p[1] = QChar(u'0' + y / 100 % 10);
    p[2] = QChar(u'0' + y / 10 % 10);
    p[3] = QChar(u'0' + y % 10);
    p[4] = separator;
    p[5] = QChar(u'0' + m / 10);
    p[6] = QChar(u'0' + m % 10);
    p[7] = separator;
    p[8] = QChar(u'0' + day / 10);
    p[9] = QChar(u'0' + day % 10);
    return s;
}

QString dateToStr(const QDate &d)
{
    const QDate v = d.isValid() ? d : unsetDate();
    const int y = v.year();
    // Written by hand: a list prints a date on every line.
    if (y >= 1 && y <= 9999)
        return fourDigitDate(v, QLatin1Char('.'));
    // Years outside 1 to 9999 fall back to arg with zero padding.
    return QStringLiteral("%1.%2.%3")
        .arg(v.year(), 4, 10, QLatin1Char('0'))
        .arg(v.month(), 2, 10, QLatin1Char('0'))
        .arg(v.day(), 2, 10, QLatin1Char('0'));
}

bool tryStrToDate(const QString &text, QDate *out)
{
    // Year, month and day separated by '.', '-' or '/' in any mix, with optional surrounding
    // blanks and one trailing '.'; the year always comes first.
    static const QRegularExpression re(
        QStringLiteral("^\\s*(\\d{1,4})[.\\-/](\\d{1,2})[.\\-/](\\d{1,2})\\.?\\s*$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return false;
    int y = m.captured(1).toInt();
    // One or two year digits pivot at 50: "49" gives 2049 and "50" gives 1950; three digits stay
    // as typed, so "987" is year 987.
    if (m.captured(1).size() <= 2)
        y += y < 50 ? 2000 : 1900;
    const QDate d(y, m.captured(2).toInt(), m.captured(3).toInt());
    // QDate refuses days that are not in the calendar, such as month 2 day 30, so such text fails.
    if (!d.isValid())
        return false;
    if (out)
        *out = d;
    return true;
}

QDate strToDate(const QString &text)
{
    QDate d;
    if (!tryStrToDate(text, &d))
        throw ConvertError(QStringLiteral("„%1” nem érvényes dátum.").arg(text));
    return d;
}

QString dateTimeToStr(const QDateTime &dt) { return dateTimeToStr(dt.date(), dt.time()); }

QString dateTimeToStr(const QDate &d, const QTime &t)
{
    // The long time format is the date format too, so a time of day prints
    // as the date once more.
    QString s = dateToStr(d);
    if (t.isValid() && t != QTime(0, 0))
        s += QLatin1Char(' ') + dateToStr(d);
    return s;
}

bool tryStrToInt(const QString &text, qint64 *out)
{
    bool ok = false;
    // Decimal digits only, with surrounding blanks allowed; a value past 64 bits makes toLongLong
    // fail.
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (ok && out)
        *out = v;
    return ok;
}

qint64 strToInt(const QString &text)
{
    qint64 v = 0;
    if (!tryStrToInt(text, &v))
        throw ConvertError(QStringLiteral("„%1” nem érvényes egész szám.").arg(text));
    return v;
}

bool tryStrToFloat(const QString &text, double *out)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    // Both the locale's decimal sign and ',' become '.', and the C locale then parses, so "3,5"
    // and "3.5" read alike under any locale; a ',' used between thousands becomes a second point
    // and the text fails.
    t.replace(decimalSeparator(), QLatin1Char('.'));
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = QLocale::c().toDouble(t, &ok);
    if (ok && out)
        *out = v;
    // Text such as infinity or NaN may parse, but only a finite result counts as success.
    return ok && std::isfinite(v);
}

double strToFloat(const QString &text)
{
    double v = 0;
    if (!tryStrToFloat(text, &v))
        throw ConvertError(QStringLiteral("„%1” nem érvényes szám.").arg(text));
    return v;
}

QString floatToStr(double value)
{
    // Up to 15 significant digits; when that form would use an exponent, six fixed decimals are
    // written instead, so 1e20 becomes "100000000000000000000.000000" and 1e-7 becomes "0.000000".
    QString s = QString::number(value, 'g', 15);
    if (s.contains(QLatin1Char('e')))
        s = QString::number(value, 'f', 6);
    s.replace(QLatin1Char('.'), decimalSeparator());
    return s;
}

double roundHalfEven(double value)
{
    // std::nearbyint rounds in the current floating-point rounding mode, which by default sends
    // halves to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    return std::nearbyint(value);
}

namespace {
// Does a string of digits hold one that is not 0?
bool notZero(const QString &digits)
{
    for (const QChar c : digits)
        if (c >= QLatin1Char('1') && c <= QLatin1Char('9'))
            return true;
    return false;
}

// Decimal digits of |value| rounded half away from zero to `decimals`
// places, after reducing the value to 15 significant digits as the usual
// float-to-text conversion does. Returns integer and fraction digit strings.
void decimalDigits(double value, int decimals, QString *intPart, QString *fracPart)
{
    // The e form with 14 decimals keeps 15 significant digits, so 0.1 + 0.2 shows as
    // 3.00000000000000e-01 and rounds as 0.3 rather than as its binary value.
    const QString g = QString::number(std::fabs(value), 'e', 14);   // d.dddddddddddddde±x
    const int ePos = g.indexOf(QLatin1Char('e'));
    QString mant = g.left(ePos);
    mant.remove(QLatin1Char('.'));
    int exp = g.mid(ePos + 1).toInt();
    // digits = mant, decimal point after (exp + 1) digits
    int pointPos = exp + 1;
    QString digits = mant;
    // Values below 1: exp -3 (0.00123) gives pointPos -2, so three zeros go in front and the point
    // then sits after the first digit, "0.00123…".
    if (pointPos <= 0) {
        digits = QString(-pointPos + 1, QLatin1Char('0')) + digits;
        pointPos = 1;
    }
    // Pads with zeros so a digit exists at cut, the first dropped place, whatever the mantissa
    // length.
    while (digits.size() < pointPos + decimals + 1)
        digits += QLatin1Char('0');
    // round at position pointPos + decimals
    const int cut = pointPos + decimals;
    // Half away from zero: only the first dropped digit decides, and fabs has already removed the
    // sign.
    const bool up = digits.at(cut) >= QLatin1Char('5');
    digits.truncate(cut);
    if (up) {
        int i = digits.size() - 1;
        while (i >= 0) {
            if (digits[i] == QLatin1Char('9')) {
                digits[i] = QLatin1Char('0');
                --i;
            } else {
                digits[i] = QChar(digits[i].unicode() + 1);
                break;
            }
        }
        // The carry ran off the front, as with 999.95 to one place: a new leading '1' lengthens
        // the integer part to "1000" and the fraction is "0".
        if (i < 0) {
            digits.prepend(QLatin1Char('1'));
            ++pointPos;
        }
    }
    QString ip = digits.left(pointPos);
    while (ip.size() > 1 && ip.at(0) == QLatin1Char('0'))
        ip.remove(0, 1);
    // A zero integer part comes back empty, so formatN and formatFloat add their own zeros as
    // their masks or widths need.
    if (ip == QLatin1String("0"))
        ip.clear();
    *intPart = ip;
    *fracPart = digits.mid(pointPos);
}

// Puts the locale's group separator before every third digit counted from the right: "1234567"
// gives "1,234,567" with ','.
QString groupThousands(const QString &digits)
{
    const QString sep = thousandSeparator();
    QString out;
    for (int i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += sep;
        out += digits.at(i);
    }
    return out;
}
}

// The mask holds up to three ';'-separated sections, for positive, negative and zero values; a
// missing or empty section falls back to the first. Within a section '0' is a forced digit, '#' an
// optional one, the first '.' the decimal sign, and any ',' turns on grouping by the locale.
QString formatFloat(const QString &maskIn, double value)
{
    // Choose the section.
    const QStringList sections = maskIn.split(QLatin1Char(';'));
    QString mask = sections.value(0);
    bool negSection = false;
    // The negative section gets no minus sign from the code (negSection), so any sign must be a
    // literal in that section.
    if (value < 0 && sections.size() > 1 && !sections.at(1).isEmpty()) {
        mask = sections.at(1);
        negSection = true;
    } else if (value == 0 && sections.size() > 2 && !sections.at(2).isEmpty()) {
        mask = sections.at(2);
    }

    // Find the placeholders.
    int firstPh = -1, lastIntPh = -1, pointIdx = -1, lastPh = -1;
    int intZeros = 0, fracPlaces = 0, fracZeros = 0;
    bool thousands = false;
    // One pass finds the first and last placeholders and the last one before the point, and counts
    // the forced integer '0's; fracZeros is the place of the last '0' after the point, so "0.0#0"
    // forces three decimals.
    for (int i = 0; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (firstPh < 0)
                firstPh = i;
            lastPh = i;
            if (pointIdx < 0) {
                lastIntPh = i;
                if (c == QLatin1Char('0'))
                    ++intZeros;
            } else {
                ++fracPlaces;
                if (c == QLatin1Char('0'))
                    fracZeros = fracPlaces;
            }
        } else if (c == QLatin1Char('.') && pointIdx < 0) {
            pointIdx = i;
        } else if (c == QLatin1Char(',')) {
            thousands = true;
        }
    }
    if (firstPh < 0)
        return mask;   // no digit places: the literal text

    QString ip, fp;
    decimalDigits(value, fracPlaces, &ip, &fp);
    // Zero is judged after rounding, so -0.004 with two places prints without a minus.
    const bool isZero = ip.isEmpty() && !notZero(fp);
    const bool negative = value < 0 && !negSection && !isZero;

    // Integer digits: at least intZeros of them.
    while (ip.size() < intZeros)
        ip.prepend(QLatin1Char('0'));
    // Fraction: drop trailing zeros beyond the forced ones.
    while (fp.size() > fracZeros && fp.endsWith(QLatin1Char('0')))
        fp.chop(1);

    QString intText = thousands ? groupThousands(ip) : ip;
    if (negative)
        intText.prepend(QLatin1Char('-'));

    QString out;
    // Literals before the first placeholder.
    for (int i = 0; i < firstPh; ++i) {
        const QChar c = mask.at(i);
        if (c != QLatin1Char(',') && c != QLatin1Char('"') && c != QLatin1Char('\''))
            out += c;
    }
    // With grouping on, literals among the integer places are dropped and the grouped digits go
    // out as one piece.
    if (thousands) {
        out += intText;
    } else {
        // Literals inside the integer places go where they stand, but only
        // after a digit has been written (they group the digits). Digits are
        // matched to the places from the right; surplus digits go to the
        // first place.
        int places = 0;
        for (int i = firstPh; i <= lastIntPh; ++i)
            if (mask.at(i) == QLatin1Char('0') || mask.at(i) == QLatin1Char('#'))
                ++places;
        const int n = ip.size();
        // Places grouped in threes by one literal ("### ### ##0"): a longer
        // number goes on in the same groups.
        QChar groupChar;
        // regular: there are more digits than places, and the places read from the right form runs
        // of exactly three separated by one repeated literal; 1234567 in "### ##0" gives "1 234
        // 567".
        bool regular = n > places;
        {
            int run = 0;
            bool first = true;
            for (int i = lastIntPh; i >= firstPh && regular; --i) {
                const QChar c = mask.at(i);
                if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
                    ++run;
                } else {
                    if ((groupChar.isNull() ? false : c != groupChar) || run != 3)
                        regular = false;
                    groupChar = c;
                    run = 0;
                    first = false;
                }
            }
            if (first || groupChar.isNull())
                regular = false;
        }
        if (regular) {
            QString grouped;
            for (int i = 0; i < n; ++i) {
                if (i > 0 && (n - i) % 3 == 0)
                    grouped += groupChar;
                grouped += ip.at(i);
            }
            if (negative)
                out += QLatin1Char('-');
            out += grouped;
            places = -1;
        }
        int k = 0;
        bool written = places < 0;
        // Otherwise digits fill the places right-aligned and the first place takes any surplus, so
        // 1234567 in "##0" prints whole; a literal before the first written digit is skipped, so
        // 42 in "# ##0" prints "42".
        for (int i = firstPh; i <= lastIntPh && places >= 0; ++i) {
            const QChar c = mask.at(i);
            if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
                QString piece;
                if (n > places)
                    piece = k == 0 ? ip.left(n - places + 1) : QString(ip.at(k + n - places));
                else if (k - (places - n) >= 0)
                    piece = QString(ip.at(k - (places - n)));
                if (!piece.isEmpty()) {
                    if (!written && negative)
                        out += QLatin1Char('-');
                    out += piece;
                    written = true;
                }
                ++k;
            } else if (c != QLatin1Char(',') && written) {
                out += c;
            }
        }
        // No integer digit was written, as with -0.5 in "#.0": the minus still goes out, before
        // the decimal sign.
        if (!written && negative)
            out += QLatin1Char('-');
    }
    // Decimal sign and fraction. The fraction's digits stay together: a
    // literal among the decimal places (the blank of " ### ### ##0. 00")
    // would read as "2 490, 00", so it is left out.
    const int fracStart = pointIdx >= 0 ? pointIdx : lastIntPh + 1;
    int fi = 0;
    for (int i = fracStart; i <= lastPh; ++i) {
        const QChar c = mask.at(i);
        if (i == pointIdx) {
            // The decimal sign goes out only when a decimal survived trimming: 12 in "0.##" prints
            // "12".
            if (!fp.isEmpty())
                out += decimalSeparator();
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (fi < fp.size())
                out += fp.at(fi);
            ++fi;
        }
    }
    // Literals after the last placeholder.
    for (int i = lastPh + 1; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        // Among trailing literals, the decimal point, ',' and quote marks are skipped, while any
        // other characters are copied as they stand.
        if (i == pointIdx || c == QLatin1Char(',') || c == QLatin1Char('"') || c == QLatin1Char('\''))
            continue;
        out += c;
    }
    return out;
}

// Fixed-width form: at least "0" before the point, exactly decimals places after it, grouped
// thousands, and a minus only when the value is not zero after rounding, padded with blanks on the
// left and never cut. For example, -1234.567 at width 12 with 2 decimals, ',' and '.' gives "
// -1,234.57".
QString formatN(double value, int width, int decimals)
{
    QString ip, fp;
    decimalDigits(value, decimals, &ip, &fp);
    if (ip.isEmpty())
        ip = QStringLiteral("0");
    QString s = groupThousands(ip);
    if (decimals > 0)
        s += decimalSeparator() + fp;
    const bool zero = !notZero(ip) && !notZero(fp);
    if (value < 0 && !zero)
        s.prepend(QLatin1Char('-'));
    if (s.size() < width)
        s = QString(width - s.size(), QLatin1Char(' ')) + s;
    return s;
}
}
