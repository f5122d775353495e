/*
 * Checks ExactDecimal, which takes each double at the shortest decimal that reads back to it and
 * then multiplies, divides, rounds and cuts in decimal arithmetic. The cases are products and
 * quotients whose binary result lies just below a whole number. The limits are also covered: whole
 * parts beyond 64 bits give nothing, infinity and NaN are refused, and plain text never uses an
 * exponent. Values read from QVariant must already be numbers.
 */
#include "ExactDecimal.h"

#include <QVariant>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace zuva {
namespace {

// Unwraps fromDouble's result; only finite values are passed here, since infinity and NaN yield no
// value.
ExactDecimal dec(double value)
{
    return ExactDecimal::fromDouble(value).value();
}

// Products cut to whole numbers: the derived areas, subsidies and line lengths. Each binary
// product of these pairs lies just below the whole number and would lose one.
TEST(ExactDecimal, ProductsAreCutFromTheirDecimalValue)
{
    // scale is the power of ten applied before cutting: 3000 × 33.4 = 100200, scaled by -2 gives
    // 1002.
    const struct
    {
        double a;
        double b;
        int scale;
        qint64 whole;
    } cases[] = {
        {3000, 33.4, -2, 1002}, // extended precision: 1001,999…
        {1500, 8.2, -2, 123},   // double precision: 122,99999999999999
        {9999, 10, -2, 999},    // a true fraction is still cut
        {29, 100, -2, 29},      // 29 € at 100 %
        {1500, 0.018, 0, 27},   // 1500 m² × 0,018 m/m²
        {15, 8.2, 0, 123},      // 15 m × 8,2 m
        {1234.56, 33, -2, 407}, // 407,4048
        {-7.5, 1, 0, -7},       // toward zero
        {0, 12.5, -2, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " × " + std::to_string(c.b));
        // The cut goes toward zero: 9999 × 10 × 10^-2 = 999.9 gives 999, and -7.5 gives -7.
        EXPECT_EQ((dec(c.a) * dec(c.b)).scaled(c.scale).wholePart(), c.whole);
    }
}

TEST(ExactDecimal, QuotientsAreCutTowardZero)
{
    // nullopt marks a refused quotient: a division by zero, or a result beyond 64 bits, such as
    // 1e600 or 9.3e18, which is above the largest qint64 of about 9.22e18.
    const struct
    {
        double a;
        double b;
        std::optional<qint64> quotient;
    } cases[] = {
        {1000, 8.5, 117},
        {85, 8.5, 10},
        {-10, 3, -3},
        {1, 3, 0},
        {12, 0, std::nullopt},
        {1e300, 1e-300, std::nullopt},
        {9.3e18, 1, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::to_string(c.a) + " / " + std::to_string(c.b));
        EXPECT_EQ(dec(c.a).truncatedQuotient(dec(c.b)), c.quotient);
    }
}

TEST(ExactDecimal, RoundsHalfAwayFromZero)
{
    EXPECT_EQ(dec(2.5).rounded(0).wholePart(), 3);
    EXPECT_EQ(dec(-2.5).rounded(0).wholePart(), -3);
    EXPECT_EQ(dec(0.125).rounded(2).toPlainString(), "0.13");
    // 999.95 rounded to four significant digits carries up to 1000.0, gaining a digit, and prints
    // without trailing zeros.
    EXPECT_EQ(dec(999.95).roundedToSignificant(4).toPlainString(), "1000");
    // The shortest decimal of the sum keeps the binary error; only rounding to 15 significant
    // digits gives 0.3.
    EXPECT_EQ(dec(0.1 + 0.2).toPlainString(), "0.30000000000000004");
    EXPECT_EQ(dec(0.1 + 0.2).roundedToSignificant(15).toPlainString(), "0.3");
}

TEST(ExactDecimal, WholeNumbersStopAt64Bits)
{
    EXPECT_EQ(ExactDecimal::fromInteger(std::numeric_limits<qint64>::max()).wholePart(),
              std::numeric_limits<qint64>::max());
    EXPECT_EQ(ExactDecimal::fromInteger(std::numeric_limits<qint64>::min()).wholePart(),
              std::numeric_limits<qint64>::min());
    // 1e19 lies just above the qint64 range, so it has no whole part; 1e-300 cuts to 0.
    EXPECT_EQ(dec(1e19).wholePart(), std::nullopt);
    EXPECT_EQ(dec(1e300).wholePart(), std::nullopt);
    EXPECT_EQ(dec(1e-300).wholePart(), 0);
}

TEST(ExactDecimal, PlainTextHasNoExponent)
{
    EXPECT_EQ(dec(1e20).toPlainString(), "100000000000000000000");
    EXPECT_EQ(dec(1.5e-7).toPlainString(), "0.00000015");
    EXPECT_EQ(dec(-994.5).toPlainString(), "-994.5");
    // Negative zero prints without a sign.
    EXPECT_EQ(dec(-0.0).toPlainString(), "0");
}

TEST(ExactDecimal, DoublesComeBackUnchanged)
{
    // 9007199254740993 lies above 2^53, so the literal is already rounded to a neighbouring
    // double. That double, the subnormal 1e-320 and the largest double must all come back
    // unchanged.
    for (const double value : {0.1, 33.4, -1234.56, 1e-320, 1.7976931348623157e308, 9007199254740993.0}) {
        SCOPED_TRACE(value);
        EXPECT_EQ(dec(value).toDouble(), value);
    }
    EXPECT_FALSE(ExactDecimal::fromDouble(std::numeric_limits<double>::infinity()));
    EXPECT_FALSE(ExactDecimal::fromDouble(std::nan("")));
}

TEST(ExactDecimal, ReadsOnlyNumbersFromValues)
{
    EXPECT_FALSE(ExactDecimal::fromVariant(QVariant()));
    // A string is refused even when it reads as a number in the local format.
    EXPECT_FALSE(ExactDecimal::fromVariant(QVariant(QStringLiteral("12,5"))));
    // fromVariantOrZero turns a null variant into the default-constructed value instead of
    // nothing.
    EXPECT_EQ(ExactDecimal::fromVariantOrZero(QVariant()), ExactDecimal());
    EXPECT_EQ(ExactDecimal::fromVariant(QVariant(qlonglong(25000))), ExactDecimal::fromInteger(25000));
    EXPECT_EQ(ExactDecimal::fromVariant(QVariant(33.4)), dec(33.4));
}

} // namespace
} // namespace zuva
