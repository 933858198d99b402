// The number, date and colour parsers and the display masks on any text,
// as typed into a box or stored in a settings row.

#include "codepage.h"
#include "colors.h"
#include "formats.h"
#include "fuzzcommon.h"

#include <cstring>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Eight bytes of a number to format, then the text.
    double number = 0;
    if (size >= sizeof number) {
        std::memcpy(&number, data, sizeof number);
        data += sizeof number;
        size -= sizeof number;
    }
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    double d = 0;
    qint64 n = 0;
    QDate date;
    (void)Formats::tryStrToFloat(text, &d);
    (void)Formats::tryStrToInt(text, &n);
    (void)Formats::tryStrToDate(text, &date);
    expectOnlyPlatformErrors([&] { (void)Formats::strToFloat(text); });
    expectOnlyPlatformErrors([&] { (void)Formats::strToDate(text); });
    expectOnlyPlatformErrors([&] { (void)Colors::stringToColor(text); });
    expectOnlyPlatformErrors([&] { (void)Formats::formatFloat(text, number); });
    expectOnlyPlatformErrors([&] { (void)Formats::formatFloat(text, d); });
    (void)Formats::floatToStr(number);
    (void)Formats::roundHalfEven(number);
    expectOnlyPlatformErrors([&] {
        static const CodePage cp852(QStringLiteral("CP852"));
        (void)cp852.decode(reinterpret_cast<const char *>(data), int(size));
        (void)cp852.encode(text);
    });
    return 0;
}
