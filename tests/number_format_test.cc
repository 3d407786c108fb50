// The report's number forms must be exactly what glibc's printf writes in the C locale.
#include "output/number_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace ratemark {
namespace {

// The reference side of the comparisons. The longest finite double takes 309 digits before the
// point under "%f", so 512 bytes hold each sample in full.
std::string Printf(const char* format, double value) {
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

std::string General(double value) {
    std::string out;
    AppendGeneral(out, value);
    return out;
}

std::string Fixed(double value, int decimals, int width) {
    std::string out;
    AppendFixed(out, value, decimals, width);
    return out;
}

// The listed values sit on the edges of the format: 9.99999e-5 is just below where "%g" turns to
// an exponent, and 999999.5 rounds up to 1e+06. The generator has a fixed seed, so a failure comes
// back on the next run.
std::vector<double> Samples() {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<double> values = {
        0.0, -0.0, 1.0, 75.0, 72.0, 100.0, 1e-4, 9.99999e-5, 123456.0, 999999.5, 1000000.0,
        2353500.0, 3.125, 0.125, 2.5, 0.695652187, 85.7142868, 1.93218396, 1e300, -1e300,
        5e-324, nan, -nan, inf, -inf, 0.0996809, 1719.2, 0.000368912,
    };
    std::mt19937_64 random(20261215);
    std::uniform_int_distribution<uint32_t> bits;
    for (int i = 0; i < 20000; ++i) {
        // every kind of float the engine stores: any 32-bit pattern, widened
        float f;
        const uint32_t pattern = bits(random);
        static_assert(sizeof f == sizeof pattern);
        std::memcpy(&f, &pattern, sizeof f);
        values.push_back(f);
        // Widened before the multiplication, so the product is a double with more digits than a
        // float holds, as for a percentage.
        values.push_back(double{f} * 100);
    }
    return values;
}

TEST(NumberFormat, GeneralMatchesPrintfG) {
    for (const double value : Samples()) {
        // Strings are compared, not values, so NaN and the sign of zero count too. The message
        // gives the value in hexadecimal, which loses no bits.
        ASSERT_EQ(General(value), Printf("%g", value)) << std::hexfloat << value;
    }
}

TEST(NumberFormat, FixedMatchesPrintfFAndWidth) {
    for (const double value : Samples()) {
        ASSERT_EQ(Fixed(value, 6, 0), Printf("%f", value)) << std::hexfloat << value;
        ASSERT_EQ(Fixed(value, 2, 4), Printf("%4.2f", value)) << std::hexfloat << value;
    }
}

TEST(NumberFormat, ExactTiesRoundHalfToEven) {
    EXPECT_EQ(Fixed(1.0 / 32 * 100, 2, 4), "3.12");
    EXPECT_EQ(Fixed(0.375 * 100 / 100, 2, 4), "0.38");
    EXPECT_EQ(General(2.5), "2.5");
    EXPECT_EQ(General(1234565.0), "1.23456e+06");
}

TEST(NumberFormat, IntegerFieldsAreFourWideAndWiderValuesKeepABlankBeforeThem) {
    const struct {
        int32_t value;
        const char* expected;
    } cases[] = {
        {0, "   0"}, {7, "   7"}, {-5, "  -5"}, {999, " 999"}, {-100, " -100"}, {1000, " 1000"},
        {-1000, " -1000"}, {10000, " 10000"}, {std::numeric_limits<int32_t>::min(), " -2147483648"},
    };
    for (const auto& c : cases) {
        std::string out;
        AppendIntegerField(out, c.value);
        EXPECT_EQ(out, c.expected);
    }
}

}  // namespace
}  // namespace ratemark
