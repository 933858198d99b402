// Money rounding: the half-way cases that float arithmetic gets wrong, the
// sign of stornos, large totals, and the two tie rules.

#include "errors.h"
#include "penz.h"

#include <gtest/gtest.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iomanip>
#include <limits>
#include <random>
#include <vector>

// Each row holds an amount and its two expected roundings. Both roundings follow the amount as
// written in decimal, not the double's exact value: 1.015 is stored just below it, yet it gives
// 1.02.
TEST(Penz, HalfWayCasesRoundAsWritten)
{
    // amount, to the fillér (half away from zero), to forint at rate 1 (half to even)
    const struct {
        // be is the amount, filler its value at two decimals with ties away from zero, and forint
        // its conversion at rate 1 with ties to the even fillér.
        double be, filler, forint;
    } esetek[] = {
        {1.015, 1.02, 1.02},   // 1.015 is 1.01499999999999990 as a double
        {1.025, 1.03, 1.02},
        {1.005, 1.01, 1.00},
        {2.675, 2.68, 2.68},
        {0.125, 0.13, 0.12},
        {0.135, 0.14, 0.14},
        {-1.015, -1.02, -1.02},   // a storno mirrors its invoice
        {-0.125, -0.13, -0.12},
        {-2.675, -2.68, -2.68},
        {1.0049, 1.00, 1.00},
        {1.00500001, 1.01, 1.01},
        {0.004, 0.00, 0.00},
        {0.005, 0.01, 0.00},
        {123456789.125, 123456789.13, 123456789.12},   // large totals keep their fillérs
        {9999999999.995, 10000000000.00, 10000000000.00},
        {-9999999999.995, -10000000000.00, -10000000000.00},
        {0.1 + 0.2, 0.30, 0.30},
        {0, 0, 0},
    };
    // Each row goes through both roundings. 0.1 + 0.2, whose double lies just above 0.3, still
    // gives 0.30 both ways.
    for (const auto &e : esetek) {
        EXPECT_EQ(Penz::filler(e.be), e.filler) << e.be;
        EXPECT_EQ(Penz::forintra(e.be, 1), e.forint) << e.be;
    }
}

TEST(Penz, LineValuesVatAndConversion)
{
    // quantity × unit price
    EXPECT_EQ(Penz::sorertek(2, 6.37644046), 12.75);
    EXPECT_EQ(Penz::sorertek(3, 0.335), 1.01);   // 1.005 exactly
    EXPECT_EQ(Penz::sorertek(-3, 0.335), -1.01);
    EXPECT_EQ(Penz::sorertek(1.5, 31.14), 46.71);
    EXPECT_EQ(Penz::sorertek(0, 99.99), 0);
    // VAT of a rate's net
    EXPECT_EQ(Penz::afa(33.33, 27), 9.00);     // 8.9991
    EXPECT_EQ(Penz::afa(0.5, 27), 0.14);       // 0.135
    EXPECT_EQ(Penz::afa(-0.5, 27), -0.14);
    EXPECT_EQ(Penz::afa(3.04, 5), 0.15);       // 0.152
    EXPECT_EQ(Penz::afa(10.50, 5), 0.53);      // 0.525
    EXPECT_EQ(Penz::afa(100, 0), 0);
    // 1234567890.10 × 27% = 333333330.327; the third decimal is below a half, so the VAT rounds
    // down to .33.
    EXPECT_EQ(Penz::afa(1234567890.10, 27), 333333330.33);
    // currency to forint
    EXPECT_EQ(Penz::forintra(100, 385.5), 38550.00);
    EXPECT_EQ(Penz::forintra(27, 385.5), 10408.50);
    EXPECT_EQ(Penz::forintra(0.61, 390.5), 238.20);     // 238.205: the even neighbour
    EXPECT_EQ(Penz::forintra(3.45, 390.5), 1347.22);    // 1347.225
    // A rate far below one still comes out in whole fillérs: 1000 × 0.0026 is 2.60.
    EXPECT_EQ(Penz::forintra(1000, 0.0026), 2.60);
    EXPECT_EQ(Penz::forintra(-0.61, 390.5), -238.20);
    // sums of rounded amounts stay on the fillér
    EXPECT_EQ(Penz::osszegkent(Penz::fillerek(12.19) + Penz::fillerek(12.75)), 24.94);
    EXPECT_EQ(Penz::osszegkent(Penz::fillerek(0.1) + Penz::fillerek(0.2)), 0.3);
}

TEST(Penz, ProductsAreExactToTheFillerAtTheTopOfTheAcceptedRange)
{
    // A line up to 9 999 999 × 9 999 999 999 and 999 999 999 999; nets up
    // to 10^13. The product of the doubles keeps 15 digits, too few here.
    const struct {
        // a and b are the two factors and vart is the line value expected to the fillér.
        double a, b, vart;
    } sorertek[] = {
        {1.001, 9999999904.97, 10009999904.87},        // 10 009 999 904.874 97
        {9999999, 99999.99999999, 999999899999.90},    // …899 999.900 000 01
        {9999999, 99999.995, 999999850000.01},         // …850 000.005
        {-9999999, 99999.995, -999999850000.01},       // a storno mirrors it
        {100, 9999999999.99, 999999999999.00},
        {0.00000001, 9999999999, 100.00},              // 99.999 999 99
    };
    // A failure prints 17 significant digits, enough to tell apart doubles that print alike at 15.
    for (const auto &e : sorertek)
        EXPECT_EQ(Penz::sorertek(e.a, e.b), e.vart) << std::setprecision(17) << e.a << " × " << e.b;
    const struct {
        double netto, kulcs, vart;
    } afa[] = {
        {400000000000.98, 27, 108000000000.26},        // …0.2646
        {-400000000000.98, 27, -108000000000.26},
        {1000000000000.50, 5, 50000000000.03},         // …0.025
        {999999999999.99, 27, 270000000000.00},        // 269 999 999 999.997 3
        {9999999999999.99, 18, 1800000000000.00},      // 1 799 999 999 999.998 2
    };
    for (const auto &e : afa)
        EXPECT_EQ(Penz::afa(e.netto, e.kulcs), e.vart) << std::setprecision(17) << e.netto << " at " << e.kulcs;
    const struct {
        double deviza, arfolyam, vart;
    } forint[] = {
        {2496878901.37, 400.5, 999999999998.68},       // …998.685: the even neighbour
        {-2496878901.37, 400.5, -999999999998.68},
        {2500000000.005, 399.99, 999975000002.00},     // …001.999 95
        {24999999.995, 399.99, 9999749998.00},         // …998.000 05
        {12345678.90125, 100, 1234567890.12},          // …890.125
    };
    for (const auto &e : forint)
        EXPECT_EQ(Penz::forintra(e.deviza, e.arfolyam), e.vart) << std::setprecision(17) << e.deviza;
    // Fillér amounts below 10^13 are counted as they are.
    for (const qint64 f : {999999999999999LL, 100000000000001LL, 799999999999993LL, -999999999999999LL})
        EXPECT_EQ(Penz::fillerek(Penz::osszegkent(f)), f);
    // 10^10 × 10^10 is 10^20 forints, or 10^22 fillérs, far beyond what a qint64 counts, so
    // sorertek throws instead of returning a wrong value.
    EXPECT_THROW(Penz::sorertek(1e10, 1e10), ConvertError);   // beyond what fillérs can count
}

TEST(Penz, WholeForintsAndCashRounding)
{
    // egeszre rounds to whole forints with ties to even: 12.5 gives 12, 0.5 gives 0 and 1.5 gives
    // 2.
    const std::pair<double, double> egesz[] = {{12.5, 12}, {13.5, 14}, {-12.5, -12}, {0.5, 0}, {1.5, 2},
                                               {2.4999, 2}, {128.27, 128}};
    for (const auto &[be, ki] : egesz)
        EXPECT_EQ(Penz::egeszre(be), ki) << be;
    // otrekerekites rounds to the nearest multiple of 5. An exact half between two multiples goes
    // to the one divisible by 10, so 12.5 and 1242.5 go down, 1247.5 and -7.5 move away from zero,
    // and -2.5 goes to 0.
    const std::pair<double, double> kp[] = {
        {1232, 1230}, {1233, 1235}, {1237, 1235}, {1238, 1240}, {1239.4, 1240}, {12.5, 10},  {13.5, 15},
        {-1238, -1240}, {0, 0},     {131.0, 130}, {128.27, 130}, {2.4, 0},      {-2.5, 0},   {-7.5, -10},
        {99999999997.5, 100000000000}, {1242.5, 1240}, {1247.5, 1250}};
    for (const auto &[be, ki] : kp)
        EXPECT_EQ(Penz::otrekerekites(be), ki) << be;
}

TEST(Penz, AmountsThatCannotBeCountedAreRefused)
{
    // NaN, infinity and 1e18 (10^20 fillérs) cannot be counted and throw, while an amount far
    // below a fillér simply rounds to 0.
    EXPECT_THROW(Penz::filler(std::numeric_limits<double>::quiet_NaN()), ConvertError);
    EXPECT_THROW(Penz::filler(std::numeric_limits<double>::infinity()), ConvertError);
    EXPECT_THROW(Penz::filler(1e18), ConvertError);
    EXPECT_EQ(Penz::filler(1e-20), 0);
}

namespace {
// The rule written out with printf's 15 significant digits: the integer
// arithmetic the rounding uses must give the same digits for every amount.
qint64 printfSzerint(double osszeg, int tizedes, Penz::Mod mod)
{
    // %.14e of a non-negative double is at most one digit, a point, 14 digits, "e", a sign and
    // three exponent digits, which fits in 40 bytes.
    char buf[40];
    // The sign is dropped here and put back at the end, so both tie rules work on the magnitude
    // and a storno mirrors its invoice.
    std::snprintf(buf, sizeof buf, "%.14e", std::fabs(osszeg));
    // buf[1] is the decimal point, so the digits are buf[0] followed by buf[2] onward, giving a
    // 15-digit integer.
    qint64 jegyek = buf[0] - '0';
    int i = 2;
    // The loop stops at the 'e'; buf + i + 1 then points at the exponent's sign, which atoi
    // accepts.
    for (; buf[i] >= '0' && buf[i] <= '9'; ++i)
        jegyek = jegyek * 10 + (buf[i] - '0');
    // k is the power of ten that turns the 15 digits into units of 10^-tizedes. For 1.015 at 2
    // decimals, "1.01500000000000e+00" gives 101500000000000 and k = 0 - 14 + 2 = -12.
    const int k = std::atoi(buf + i + 1) - 14 + tizedes;
    qint64 e = 0;
    if (k >= 0) {
        e = jegyek;
        for (int n = 0; n < k; ++n)
            e *= 10;
    } else if (-k <= 16) {
        qint64 oszto = 1;
        for (int n = 0; n < -k; ++n)
            oszto *= 10;
        e = jegyek / oszto;
        const qint64 m = jegyek % oszto, fel = oszto / 2;
        // For 1.015: the divisor is 10^12, e = 101 and the remainder 500000000000 equals fel.
        // FeleFelfele rounds up to 102, while FeleParosra keeps 101 only if it were even, so it
        // also gives 102.
        if (m > fel || (m == fel && (mod == Penz::Mod::FeleFelfele || e % 2 != 0)))
            ++e;
    }
    return osszeg < 0 ? -e : e;
}
}

TEST(Penz, DigitsAsPrintfWritesThem)
{
    std::vector<double> v;
    // A fixed seed gives the same 600000 random amounts on every run, so a failure repeats.
    std::mt19937_64 g(20191215);
    for (int i = 0; i < 200000; ++i) {
        // any magnitude from 1e-12 to 1e15, and quantity × price as lines have them
        v.push_back(std::pow(10.0, std::uniform_real_distribution<double>(-12, 15)(g)));
        // A quantity with two decimals up to 999.99 times a price with two decimals up to 9999.99.
        v.push_back(double(g() % 100000) / 100 * (double(g() % 1000000) / 100));
        v.push_back(double(g() % 10000000) / 1000);
    }
    // Each power of ten from 10^-12 to 10^15, its two neighbouring doubles, and multiples that
    // fall on or near a decimal half, where printf's last digit decides the rounding.
    for (int k = -12; k <= 15; ++k) {
        const double p = std::pow(10.0, k);
        for (double x : {p, std::nextafter(p, 0.0), std::nextafter(p, 1e300), p * 9.999999999999995,
                         p * 0.5, p * 1.5, p * 2.675, p * 1.015, p * 1.005})
            v.push_back(x);
    }
    // Single cases: halves that doubles hold exactly, halves near the top of the 15-digit range,
    // amounts around 10^-13, and values far below any fillér.
    for (double x : {0.125, 0.375, 100000000000000.5, 999999999999999.5, 99999999999999.95, 4503599627370495.5,
                     1e-13, 9.99999999999999e-14, 5e-300, 1.7e-310})
        v.push_back(x);
    int elteres = 0;
    for (double x : v) {
        if (x >= 9007199254740992.0)   // whole numbers from 2^53 on: no digits to round
            continue;
        // Each amount is checked with both signs, at 0 and 2 decimals, and under both tie rules
        // against egeszkent.
        for (double y : {x, -x})
            for (int t : {0, 2})
                for (Penz::Mod mod : {Penz::Mod::FeleFelfele, Penz::Mod::FeleParosra}) {
                    const qint64 vart = printfSzerint(y, t, mod);
                    const qint64 kapott = Penz::egeszkent(y, t, mod);
                    // Every difference is counted, but only the first ten are reported, so a
                    // broken rule does not flood the output.
                    if (kapott != vart && ++elteres <= 10)
                        ADD_FAILURE() << std::setprecision(17) << y << " to " << t << " decimals: " << kapott
                                      << ", printf's digits give " << vart;
                }
    }
    EXPECT_EQ(elteres, 0);
}
