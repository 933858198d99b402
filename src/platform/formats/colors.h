#pragma once
// Colour values as the program stores them: a 32-bit number with blue,
// green and red from high to low under a zero top byte, written as a colour
// name ("clWhite") or as "$" and eight hexadecimal digits ("$00BBGGRR").

#include <QColor>
#include <QString>
#include <cstdint>

namespace Colors {
using Value = std::uint32_t;

QString colorToString(Value value);
Value stringToColor(const QString &text);   // throws ConvertError
bool tryStringToColor(const QString &text, Value *out);

QColor toQColor(Value value);
Value fromQColor(const QColor &color);
}
