// Zero-padded numbers, amounts in words, text slices and the file copy.

#include "errors.h"
#include "urutinok.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {
// One amount and its expected spelling. szoveg holds UTF-8 bytes, decoded with fromUtf8 for the
// comparison.
struct Betuvel {
    double osszeg;
    const char *szoveg;
};

// gtest prints a failing parameter through PrintTo. std::fixed keeps large amounts such as
// 12000345678 in plain digits instead of exponent form.
void PrintTo(const Betuvel &b, std::ostream *os) { *os << std::fixed << b.osszeg; }

class SzamBetuvel : public ::testing::TestWithParam<Betuvel> {};
}

TEST_P(SzamBetuvel, Spelled)
{
    // The tables show rounding to a whole number first, with halves going to the even neighbour:
    // 12.5 and 13.5 become 12 and 14, 0.5 gives "" and 1.5 gives two. A negative amount that
    // rounds to zero still yields the sign word alone.
    EXPECT_EQ(szam_betuvel(GetParam().osszeg), QString::fromUtf8(GetParam().szoveg));
}

// The invoice amounts the word table was written for.
INSTANTIATE_TEST_SUITE_P(Examples, SzamBetuvel, ::testing::Values(
    Betuvel{0, ""}, Betuvel{-0.4, "mínusz"}, Betuvel{7, "HÉT"}, Betuvel{10, "TIZ"}, Betuvel{11, "TIZenEGY"},
    Betuvel{20, "HUSZ"}, Betuvel{25, "HUSZonÖT"}, Betuvel{99, "KILENCVENKILENC"}, Betuvel{100, "EGYszáz"},
    Betuvel{110, "EGYszázTIZ"}, Betuvel{200, "KETTŐszáz"}, Betuvel{1000, "EGYezer"},
    Betuvel{2019, "KETTŐezerTIZenKILENC"}, Betuvel{10000, "TIZezer"}, Betuvel{15000, "TIZenÖTezer"},
    Betuvel{21000, "HUSZonEGYezer"}, Betuvel{100000, "EGYszázezer"}, Betuvel{1000000, "EGYmillió"},
    Betuvel{1000500, "EGYmillióÖTszáz"}, Betuvel{1001000, "EGYmillióEGYezer"},
    Betuvel{123456789, "EGYszázHUSZonHÁROMmillióNÉGYszázÖTVENHATezerHÉTszázNYOLCVANKILENC"},
    Betuvel{-1500.4, "mínuszEGYezerÖTszáz"}, Betuvel{12.5, "TIZenKETTŐ"}, Betuvel{13.5, "TIZenNÉGY"}));

// Ordinary amounts, negative ones and those past a billion.
INSTANTIATE_TEST_SUITE_P(Further, SzamBetuvel, ::testing::Values(
    Betuvel{22, "HUSZonKETTŐ"}, Betuvel{101, "EGYszázEGY"}, Betuvel{12700, "TIZenKETTŐezerHÉTszáz"},
    Betuvel{999999999, "KILENCszázKILENCVENKILENCmillióKILENCszázKILENCVENKILENCezerKILENCszázKILENCVENKILENC"},
    Betuvel{-22, "mínuszHUSZonKETTŐ"}, Betuvel{-0.5, "mínusz"}, Betuvel{0.5, ""}, Betuvel{1.5, "KETTŐ"},
    Betuvel{1000000000, "EGYmilliárd"}, Betuvel{1000000001, "EGYmilliárdEGY"},
    Betuvel{2500000000.0, "KETTŐmilliárdÖTszázmillió"},
    Betuvel{12000345678.0, "TIZenKETTŐmilliárdHÁROMszázNEGYVENÖTezerHATszázHETVENNYOLC"},
    Betuvel{1000000000000.0, "EGYbillió"}, Betuvel{1000000000000000.0, "EGYbilliárd"}));

TEST(SzamBetuvelHatar, LargestAmountAndBeyond)
{
    // 999 999 999 999 999 999 is not a double; the largest double below it
    // is spelled exactly as the whole number it holds.
    const double legnagyobb = std::nextafter(1e18, 0.0);   // 999999999999999872
    EXPECT_EQ(szam_betuvel(legnagyobb),
              QStringLiteral("KILENCszázKILENCVENKILENCbilliárdKILENCszázKILENCVENKILENCbillió"
                             "KILENCszázKILENCVENKILENCmilliárdKILENCszázKILENCVENKILENCmillió"
                             "KILENCszázKILENCVENKILENCezerNYOLCszázHETVENKETTŐ"));
    EXPECT_EQ(szam_betuvel(-999999999999999.0),
              QStringLiteral("mínuszKILENCszázKILENCVENKILENCbillióKILENCszázKILENCVENKILENCmilliárd"
                             "KILENCszázKILENCVENKILENCmillióKILENCszázKILENCVENKILENCezer"
                             "KILENCszázKILENCVENKILENC"));
    // The bound is on magnitude. Values below 1e18 are spelled, including the large negative one
    // above, while 1e18 and beyond, -1e19, infinity and NaN throw ConvertError.
    EXPECT_THROW(szam_betuvel(1e18), ConvertError);
    EXPECT_THROW(szam_betuvel(-1e19), ConvertError);
    EXPECT_THROW(szam_betuvel(std::numeric_limits<double>::infinity()), ConvertError);
    EXPECT_THROW(szam_betuvel(std::numeric_limits<double>::quiet_NaN()), ConvertError);
}

TEST(NullasSzam, PadsToWidth)
{
    // Zeros are added on the left up to the width, and longer numbers are not cut.
    EXPECT_EQ(nullas_szam(7, 5), "00007");
    EXPECT_EQ(nullas_szam(123456, 5), "123456");
    EXPECT_EQ(nullas_szam(12, 2), "12");
    EXPECT_EQ(nullas_szam(0, 4), "0000");
    // The minus sign counts toward the width, and the zeros go in front of it.
    EXPECT_EQ(nullas_szam(-5, 4), "00-5");
    EXPECT_EQ(nullas_szam(5, 0), "5");
}

TEST(Szovegresz, NineCharactersPaddedWithBlanks)
{
    // Nine characters are taken from a 1-based start and padded with blanks to nine. Counting is
    // by characters, not bytes, so the accented word fits exactly.
    EXPECT_EQ(szovegresz(QStringLiteral("Árvíztűrő tükörfúrógép"), 1), QStringLiteral("Árvíztűrő"));
    EXPECT_EQ(szovegresz(QStringLiteral("abcdef"), 3), QStringLiteral("cdef     "));
    EXPECT_EQ(szovegresz(QStringLiteral("ab"), 1), QStringLiteral("ab       "));
    // A start of 0 gives the same slice as 1.
    EXPECT_EQ(szovegresz(QStringLiteral("abc"), 0), QStringLiteral("abc      "));
}

TEST(FileMasolas, CopiesEveryByteAndFailsLoudly)
{
    QTemporaryDir dir;
    const QString ures = dir.filePath("ures.bin"), uresCel = dir.filePath("ures_cel.bin");
    // Opening for write creates a zero-length source; copying it must still create the target.
    QFile(ures).open(QIODevice::WriteOnly);
    file_masolas(ures, uresCel);
    ASSERT_TRUE(QFile::exists(uresCel));
    EXPECT_EQ(QFileInfo(uresCel).size(), 0);

    // More than two blocks, with a partial last block, over a longer target.
    QByteArray adat;
    for (int i = 0; i < 5000; ++i)
        adat.append(char(i * 7));
    const QString forras = dir.filePath("forras.bin"), cel = dir.filePath("cel.bin");
    { QFile f(forras); f.open(QIODevice::WriteOnly); f.write(adat); }
    { QFile f(cel); f.open(QIODevice::WriteOnly); f.write(QByteArray(9000, 'x')); }
    file_masolas(forras, cel);
    QFile c(cel);
    c.open(QIODevice::ReadOnly);
    // The target held 9000 bytes before the copy. Equality with the 5000-byte source shows it is
    // truncated, not partly overwritten.
    EXPECT_EQ(c.readAll(), adat);

    // A missing source leaves the target alone.
    EXPECT_THROW(file_masolas(dir.filePath("nincs.bin"), cel), PlatformError);
    // The size is still 5000, so the failed copy did not truncate or touch the target.
    EXPECT_EQ(QFileInfo(cel).size(), 5000);
    // A target inside a missing directory also throws PlatformError.
    EXPECT_THROW(file_masolas(forras, dir.filePath("nincs/cel.bin")), PlatformError);
}
