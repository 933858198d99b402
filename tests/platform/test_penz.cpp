// Money rounding: the half-way cases that float arithmetic gets wrong, the
// sign of stornos, large totals, and the two tie rules.

#include "errors.h"
#include "penz.h"

#include <gtest/gtest.h>
#include <limits>

TEST(Penz, HalfWayCasesRoundAsWritten)
{
    // amount, to the fillér (half away from zero), to forint at rate 1 (half to even)
    const struct {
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
    EXPECT_EQ(Penz::afa(1234567890.10, 27), 333333330.33);
    // currency to forint
    EXPECT_EQ(Penz::forintra(100, 385.5), 38550.00);
    EXPECT_EQ(Penz::forintra(27, 385.5), 10408.50);
    EXPECT_EQ(Penz::forintra(0.61, 390.5), 238.20);     // 238.205: the even neighbour
    EXPECT_EQ(Penz::forintra(3.45, 390.5), 1347.22);    // 1347.225
    EXPECT_EQ(Penz::forintra(1000, 0.0026), 2.60);
    EXPECT_EQ(Penz::forintra(-0.61, 390.5), -238.20);
    // sums of rounded amounts stay on the fillér
    EXPECT_EQ(Penz::osszegkent(Penz::fillerek(12.19) + Penz::fillerek(12.75)), 24.94);
    EXPECT_EQ(Penz::osszegkent(Penz::fillerek(0.1) + Penz::fillerek(0.2)), 0.3);
}

TEST(Penz, WholeForintsAndCashRounding)
{
    const std::pair<double, double> egesz[] = {{12.5, 12}, {13.5, 14}, {-12.5, -12}, {0.5, 0}, {1.5, 2},
                                               {2.4999, 2}, {128.27, 128}};
    for (const auto &[be, ki] : egesz)
        EXPECT_EQ(Penz::egeszre(be), ki) << be;
    const std::pair<double, double> kp[] = {
        {1232, 1230}, {1233, 1235}, {1237, 1235}, {1238, 1240}, {1239.4, 1240}, {12.5, 10},  {13.5, 15},
        {-1238, -1240}, {0, 0},     {131.0, 130}, {128.27, 130}, {2.4, 0},      {-2.5, 0},   {-7.5, -10},
        {99999999997.5, 100000000000}, {1242.5, 1240}, {1247.5, 1250}};
    for (const auto &[be, ki] : kp)
        EXPECT_EQ(Penz::otrekerekites(be), ki) << be;
}

TEST(Penz, AmountsThatCannotBeCountedAreRefused)
{
    EXPECT_THROW(Penz::filler(std::numeric_limits<double>::quiet_NaN()), ConvertError);
    EXPECT_THROW(Penz::filler(std::numeric_limits<double>::infinity()), ConvertError);
    EXPECT_THROW(Penz::filler(1e18), ConvertError);
    EXPECT_EQ(Penz::filler(1e-20), 0);
}
