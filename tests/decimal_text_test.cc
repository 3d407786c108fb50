// The decimal text must give the very bytes std::to_chars and std::from_chars give, since the
// web module (whose C++ library has neither for doubles) and the native programs write the
// same report, JSON and CSV.
#include "text/decimal_text.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace ratemark {
namespace {

std::string StdShortest(double value) {
    char buffer[64];
    return {buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr};
}

std::string StdFixed(double value, int decimals) {
    char buffer[400];
    return {buffer, std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals).ptr};
}

std::string StdGeneral(double value, int digits) {
    char buffer[400];
    return {buffer, std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits).ptr};
}

std::string Fixed(double value, int decimals) {
    std::string text;
    AppendFixedDecimals(text, value, decimals);
    return text;
}

std::string Significant(double value, int digits) {
    std::string text;
    AppendSignificant(text, value, digits);
    return text;
}

double FromBits(uint64_t bits) {
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Values at the edges of every form: zeros, extremes, subnormals, the points where the
// shortest text changes between fixed and exponent form, the report's and the figures' usual
// values, and halfway cases of fixed rounding.
std::vector<double> EdgeValues() {
    using limits = std::numeric_limits<double>;
    std::vector<double> values = {
        0.0, -0.0, 1.0, -1.0, 0.1, 0.2, 0.3, 0.1 + 0.2, 1.0 / 3.0, 2.0 / 3.0, 0.5, 0.25, 0.125,
        0.0625, 0.95, 0.975, 0.999999, 0.9999995, 1.0000005, 0.6709753274917603, 0.619048,
        0.5294117647058824, -0.20571042793362948, 1.697056274847714, 12345.678, 999999.5,
        1e-4, 1e-5, 0.00012345, 9.9999e-5, 1e15, 1e16, 1e17, 1e21, 1e22, 1e23,
        123456789012345680000.0, 1.2345678901234568e21, 9007199254740992.0, 9007199254740993.0,
        4503599627370496.5, 2.5, 3.5, -2.5, 0.045, 0.0450000001, 1.005, 2.675, 1.115, 0.0005,
        limits::max(), -limits::max(), limits::min(), limits::denorm_min(), -limits::denorm_min(),
        limits::epsilon(), 2.2250738585072009e-308, 5e-324, 1.7976931348623157e308,
    };
    for (int e = -330; e <= 310; ++e) {
        const double power = std::pow(10.0, e);
        for (const double f : {1.0, 1.5, 9.999999999999999, 1.2345678901234567}) values.push_back(f * power);
    }
    for (int e = -1074; e <= 1023; e += 7) values.push_back(std::ldexp(1.0, e));
    for (int64_t i = -1000; i <= 1000; ++i) values.push_back(static_cast<double>(i) / 8.0);
    return values;
}

// Random doubles of every exponent (random bit patterns) and random short decimals (the
// kind of value a figure or a code takes), drawn the same way on every run.
std::vector<double> RandomValues(size_t count) {
    std::mt19937_64 random(20240611);
    std::vector<double> values;
    values.reserve(count * 2);
    for (size_t i = 0; i < count; ++i) {
        const double bits = FromBits(random());
        if (std::isfinite(bits)) values.push_back(bits);
        const auto digits = static_cast<double>(random() % 10000000);
        const int scale = static_cast<int>(random() % 12);
        values.push_back(digits / std::pow(10.0, scale) * (random() % 2 ? 1.0 : -1.0));
    }
    return values;
}

TEST(DecimalText, ShortestIsStdToChars) {
    std::vector<double> values = EdgeValues();
    const std::vector<double> random = RandomValues(100000);
    values.insert(values.end(), random.begin(), random.end());
    for (const double value : values) {
        ASSERT_EQ(ShortestText(value), StdShortest(value)) << std::hexfloat << value;
    }
}

TEST(DecimalText, NonFiniteAsStdToChars) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const double value : {nan, -nan, inf, -inf}) {
        EXPECT_EQ(ShortestText(value), StdShortest(value));
        EXPECT_EQ(Fixed(value, 6), StdFixed(value, 6));
        EXPECT_EQ(Significant(value, 6), StdGeneral(value, 6));
    }
}

// The report's forms: "%f", "%4.2f", one decimal for memory sizes, the methods paragraph's
// two and three places, and "%g".
TEST(DecimalText, FixedAndSignificantAreStdToChars) {
    std::vector<double> values = EdgeValues();
    const std::vector<double> random = RandomValues(5000);
    values.insert(values.end(), random.begin(), random.end());
    for (const double value : values) {
        for (const int decimals : {0, 1, 2, 3, 6}) {
            ASSERT_EQ(Fixed(value, decimals), StdFixed(value, decimals)) << std::hexfloat << value << " " << decimals;
        }
        for (const int digits : {1, 6, 17}) {
            ASSERT_EQ(Significant(value, digits), StdGeneral(value, digits)) << std::hexfloat << value << " " << digits;
        }
    }
}

// JSON numbers keep the layout the documents have always had (nlohmann-json's), with the
// shortest digits: where nlohmann's own digits are longer than needed (about 1 value in 1,000)
// ours are shorter, never longer, and read back to the same double all the same.
TEST(DecimalText, JsonDecimalIsNlohmannLayoutWithShortestDigits) {
    const auto json = [](double value) {
        std::string text;
        AppendJsonDecimal(text, value);
        return text;
    };
    const std::pair<double, std::string_view> layouts[] = {
        {0.0, "0.0"}, {-0.0, "-0.0"}, {1.0, "1.0"}, {-2.0, "-2.0"}, {12.5, "12.5"}, {0.00125, "0.00125"},
        {1e-4, "0.0001"}, {1e-5, "1e-05"}, {-2.5e-7, "-2.5e-07"}, {1e14, "100000000000000.0"}, {1e15, "1e+15"},
        {1.5e16, "1.5e+16"}, {5e-324, "5e-324"}, {1.7976931348623157e308, "1.7976931348623157e+308"},
        {0.1 + 0.2, "0.30000000000000004"},
        {1e23, "1e+23"},  // nlohmann: 9.999999999999999e+22
    };
    for (const auto& [value, text] : layouts) EXPECT_EQ(json(value), text);
    std::vector<double> values = EdgeValues();
    const std::vector<double> random = RandomValues(100000);
    values.insert(values.end(), random.begin(), random.end());
    for (const double value : values) {
        if (!std::isfinite(value)) continue;
        const std::string ours = json(value);
        const std::string theirs = nlohmann::json(value).dump();
        const std::optional<double> back = ParseDecimal(ours);
        ASSERT_TRUE(back && *back == value && std::signbit(*back) == std::signbit(value)) << ours;
        if (ours == theirs) continue;
        EXPECT_LE(ours.size(), theirs.size()) << ours << " " << theirs;
        EXPECT_EQ(ours.find('e') == std::string::npos, theirs.find('e') == std::string::npos) << ours << " " << theirs;
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    for (const double value : {nan, inf, -inf}) EXPECT_EQ(json(value), "null");
}

TEST(DecimalText, ParseIsStdFromChars) {
    std::vector<std::string> texts = {
        "0", "-0", "1", "0.95", ".5", "5.", "1e3", "1E3", "1e+3", "1e-3", "-2.5e-10", "1e308", "1e309",
        "1e-320", "1e-400", "-1e400", "2.2250738585072011e-308", "4.9406564584124654e-324", "inf",
        "-inf", "infinity", "nan", "NaN", "",  "-", "+1", " 1", "1 ", "1,5", "0x10", "1e", "1e+",
        "e5", "..5", "1.2.3", "0.1000000000000000055511151231257827021181583404541015625",
        "9007199254740993", "123456789012345678901234567890",
    };
    for (const double value : RandomValues(20000)) texts.push_back(StdShortest(value));
    for (const std::string& text : texts) {
        double expected = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), expected);
        const bool whole = error == std::errc() && end == text.data() + text.size() && !text.empty();
        const std::optional<double> parsed = ParseDecimal(text);
        ASSERT_EQ(parsed.has_value(), whole) << '"' << text << '"';
        if (!whole) continue;
        if (std::isnan(expected)) {
            EXPECT_TRUE(std::isnan(*parsed)) << text;
        } else {
            EXPECT_EQ(std::memcmp(&*parsed, &expected, sizeof expected), 0) << text;
        }
    }
}

}  // namespace
}  // namespace ratemark
