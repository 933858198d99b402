// Dates, numbers, masks, colours and command lines.

#include "colors.h"
#include "errors.h"
#include "formats.h"
#include "seam.h"

#include <gtest/gtest.h>

// A null QDate is written as 1899.12.30. Reading trims surrounding blanks and takes an unpadded
// month and day, as in " 2019.3.1 ". Text that is not a real calendar date throws ConvertError;
// that covers a single letter, 30 February and an empty string.
TEST(Formats, DatesAreYearMonthDayWithDots)
{
    EXPECT_EQ(Formats::dateToStr(QDate(2019, 3, 1)), "2019.03.01");
    EXPECT_EQ(Formats::strToDate("2019.03.01"), QDate(2019, 3, 1));
    EXPECT_EQ(Formats::strToDate(" 2019.3.1 "), QDate(2019, 3, 1));
    EXPECT_EQ(Formats::dateToStr(QDate()), "1899.12.30");
    EXPECT_THROW(Formats::strToDate("F"), ConvertError);
    EXPECT_THROW(Formats::strToDate("2019.02.30"), ConvertError);
    EXPECT_THROW(Formats::strToDate(""), ConvertError);
}

TEST(Formats, PictureMasks)
{
    // Formats keeps the locale set here for every later call, so the table runs under C and the
    // locale is put back to C after the Hungarian checks.
    Formats::setLocale(QLocale::c());
    // Each row is a picture mask, a value and the exact text expected. Note that 1.005 gives 1.01
    // under "0.00", and -0.004 gives "0.00" with no minus sign.
    struct Case {
        const char *mask;
        double value;
        const char *text;
    } cases[] = {
        {"### ### ##0.00", 1234.5, "1 234.50"},
        {"### ### ##0.00", 5, "5.00"},
        {"### ### ##0.00", 0, "0.00"},
        {"### ### ##0.00", -1234567.891, "-1 234 567.89"},
        {"### ### ##0.00", 1234567890.5, "1 234 567 890.50"},
        {"0.00", 8.9991, "9.00"},
        {"0.00", 1.005, "1.01"},
        {"0.00", -0.004, "0.00"},
        {"### ### ### ##0, Ft", 1234567, "1,234,567 Ft"},
        {"### ### ###. Ft", 1234.6, "1 235 Ft"},
        {"### ### ### ###.00 Ft", 12.5, "12.50 Ft"},
        {" ", 27.0, " "},
        {" ### ### ##0. 00", 3600, " 3 600.00"},   // the fraction follows the decimal sign directly
        {" ### ### ##0. 00", -2490, " -2 490.00"},
        {"0. 0 0", 1.25, "1.25"},
        {"#.##", 5, "5"},
    };
    // The mask and value are streamed after a failed comparison, so a failure names its row.
    for (const auto &c : cases)
        EXPECT_EQ(Formats::formatFloat(QString::fromUtf8(c.mask), c.value), QString::fromUtf8(c.text))
            << c.mask << " " << c.value;
    // Under the Hungarian locale the decimal sign becomes a comma, while a blank in a mask stays a
    // blank. formatN groups with the locale's separator, so that separator is read from Formats
    // rather than written out.
    Formats::setLocale(QLocale(QLocale::Hungarian, QLocale::Hungary));
    const QString sep = Formats::thousandSeparator();
    EXPECT_EQ(Formats::formatFloat("### ### ##0.00", 1234.5), QStringLiteral("1 234,50"));
    EXPECT_EQ(Formats::formatN(120000, 9, 2), QStringLiteral("120") + sep + QStringLiteral("000,00"));
    // formatN pads on the left to the given width: three blanks, "38", the separator and "550,00"
    // make 12 characters when the separator is one character.
    EXPECT_EQ(Formats::formatN(38550, 12, 2), QStringLiteral("   38") + sep + QStringLiteral("550,00"));
    EXPECT_DOUBLE_EQ(Formats::strToFloat("385,5"), 385.5);
    Formats::setLocale(QLocale::c());
    EXPECT_EQ(Formats::formatN(99999.99, 9, 2), QStringLiteral("99,999.99"));
}

TEST(Formats, RoundingIsHalfToEven)
{
    // Exact halves go to the even neighbour: 12.5 gives 12, 13.5 gives 14, and -2.5 gives -2, so
    // the sign does not change the rule.
    EXPECT_EQ(Formats::roundHalfEven(12.5), 12);
    EXPECT_EQ(Formats::roundHalfEven(13.5), 14);
    EXPECT_EQ(Formats::roundHalfEven(55.5), 56);
    EXPECT_EQ(Formats::roundHalfEven(-2.5), -2);
}

TEST(Colors, NamesAndHexBothWays)
{
    // A colour with a name is written as that name, and any other as "$00" and six hex digits.
    // Reading also accepts a plain decimal number, and an unknown word throws ConvertError.
    EXPECT_EQ(Colors::colorToString(0xFFFFFF), "clWhite");
    EXPECT_EQ(Colors::colorToString(0x815E3D), "$00815E3D");
    EXPECT_EQ(Colors::stringToColor("clWhite"), 0xFFFFFFu);
    EXPECT_EQ(Colors::stringToColor("$00815E3D"), 0x815E3Du);
    EXPECT_EQ(Colors::stringToColor("255"), 255u);
    EXPECT_THROW(Colors::stringToColor("lila"), ConvertError);
    // The integer keeps red in its lowest byte, so 0x0000FF becomes pure red as a QColor, and
    // fromQColor gives back the same integer.
    const QColor q = Colors::toQColor(0x0000FF);
    EXPECT_EQ(q, QColor(255, 0, 0));
    EXPECT_EQ(Colors::fromQColor(q), 0x0000FFu);
}

TEST(Seam, CommandLineSplitsAtBlanksAndQuotesGroup)
{
    // Words split at blanks, and a ">" between blanks is an ordinary word; double quotes hold a
    // blank inside one word and are dropped from it.
    EXPECT_EQ(Seam::splitCommandLine("sh hang.sh /a b/c.wav > hanghiba.txt"),
              QStringList({"sh", "hang.sh", "/a", "b/c.wav", ">", "hanghiba.txt"}));
    EXPECT_EQ(Seam::splitCommandLine("sh \"a b\" x"), QStringList({"sh", "a b", "x"}));
}
