/*
 * Converts colour values between the stored 32-bit number, its text form and QColor. Text is first
 * matched against a fixed table of twenty names, ignoring case and surrounding blanks; otherwise
 * it is read as a number. colorToString gives the table name when the value has one, else "$" and
 * eight hex digits. stringToColor is tryStringToColor that throws ConvertError where the other
 * returns false.
 */
#include "colors.h"

#include "errors.h"

#include <array>
#include <utility>

namespace Colors {
namespace {
// Both directions search this table front to back; every name and every value in it appears once,
// so each lookup has a single answer.
const std::array<std::pair<const char *, Value>, 20> kNames = {{
    {"clBlack", 0x000000}, {"clMaroon", 0x000080}, {"clGreen", 0x008000},
    {"clOlive", 0x008080}, {"clNavy", 0x800000}, {"clPurple", 0x800080},
    {"clTeal", 0x808000}, {"clGray", 0x808080}, {"clSilver", 0xC0C0C0},
    {"clRed", 0x0000FF}, {"clLime", 0x00FF00}, {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000}, {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00},
    {"clWhite", 0xFFFFFF}, {"clMoneyGreen", 0xC0DCC0}, {"clSkyBlue", 0xF0CAA6},
    {"clCream", 0xF0FBFF}, {"clMedGray", 0xA4A0A0},
}};
}

QString colorToString(Value value)
{
    for (const auto &[name, v] : kNames)
        if (v == value)
            return QString::fromLatin1(name);
    // No name matches: the number is zero-padded to eight hex digits and upper-cased, so 0x12ab
    // gives "$000012AB".
    return QStringLiteral("$%1").arg(value, 8, 16, QLatin1Char('0')).toUpper();
}

bool tryStringToColor(const QString &text, Value *out)
{
    const QString t = text.trimmed();
    for (const auto &[name, v] : kNames) {
        if (t.compare(QLatin1String(name), Qt::CaseInsensitive) == 0) {
            if (out)
                *out = v;
            return true;
        }
    }
    bool ok = false;
    qlonglong n = 0;
    // A "$" or "0x" prefix means hexadecimal and anything else decimal; a leading "-" parses here
    // but is refused below.
    if (t.startsWith(QLatin1Char('$')))
        n = t.mid(1).toLongLong(&ok, 16);
    else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        n = t.mid(2).toLongLong(&ok, 16);
    else
        n = t.toLongLong(&ok, 10);
    // Negative values and values past 32 bits are refused rather than wrapped into the
    // std::uint32_t Value.
    if (!ok || n < 0 || n > 0xFFFFFFFFLL)
        return false;
    if (out)
        *out = static_cast<Value>(n);
    return true;
}

Value stringToColor(const QString &text)
{
    Value v = 0;
    if (!tryStringToColor(text, &v))
        throw ConvertError(QStringLiteral("„%1” nem érvényes színérték.").arg(text));
    return v;
}

QColor toQColor(Value value)
{
    // Red is taken from the low byte and blue from the third; the top byte is ignored.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

Value fromQColor(const QColor &c)
{
    return static_cast<Value>(c.red()) | (static_cast<Value>(c.green()) << 8)
           | (static_cast<Value>(c.blue()) << 16);
}
}
