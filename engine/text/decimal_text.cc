#include "text/decimal_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <system_error>

// Header-only: the same code in every build, and no library for the package to depend on.
#define FMT_HEADER_ONLY
#include <fast_float/fast_float.h>
#include <fmt/format.h>

namespace ratemark {
namespace {

// A finite value as value = ±digits · 10^exponent with no leading or trailing zero digit;
// digits is empty for zero.
struct DecimalDigits {
    bool negative = false;
    char digits[24] = {};
    int count = 0;
    int exponent = 0;
};

// The shortest digits that read back to the same double, the nearest of them where several
// are as short, from fmt's Dragonbox: the digits std::to_chars gives, on every target, at a
// fraction of the cost of formatting and reading back a text.
DecimalDigits ShortestDigits(double value) {
    DecimalDigits result;
    result.negative = std::signbit(value);
    if (value == 0.0) return result;
    const auto decimal = fmt::detail::dragonbox::to_decimal(std::fabs(value));
    const char* const end = std::to_chars(result.digits, result.digits + sizeof result.digits, decimal.significand).ptr;
    result.count = static_cast<int>(end - result.digits);
    result.exponent = decimal.exponent;
    while (result.count > 0 && result.digits[result.count - 1] == '0') {
        --result.count;
        ++result.exponent;
    }
    return result;
}

int DecimalLength(int value) {
    int length = 1;
    while (value >= 10) {
        value /= 10;
        ++length;
    }
    return length;
}

}  // namespace

bool AppendNonFinite(std::string& out, double value) {
    if (std::isnan(value)) {
        out.append(std::signbit(value) ? "-nan" : "nan");
        return true;
    }
    if (std::isinf(value)) {
        out.append(value < 0 ? "-inf" : "inf");
        return true;
    }
    return false;
}

void AppendShortest(std::string& out, double value) {
    if (AppendNonFinite(out, value)) return;
    const DecimalDigits decimal = ShortestDigits(value);
    if (decimal.negative) out.push_back('-');
    if (decimal.count == 0) {
        out.push_back('0');
        return;
    }
    const std::string_view digits(decimal.digits, static_cast<size_t>(decimal.count));
    const int n = decimal.count;
    // value = d.ddd · 10^scientific
    const int scientific = n - 1 + decimal.exponent;
    int fixedLength = 0;
    if (decimal.exponent >= 0) {
        fixedLength = n + decimal.exponent;
    } else if (scientific >= 0) {
        fixedLength = n + 1;
    } else {
        fixedLength = n + 1 - scientific;
    }
    const int magnitude = scientific < 0 ? -scientific : scientific;
    const int scientificLength = n + (n > 1 ? 1 : 0) + 2 + std::max(2, DecimalLength(magnitude));
    if (fixedLength <= scientificLength) {
        if (decimal.exponent >= 0) {
            // A whole number is written with its exact digits, beyond 2^53 too, as %f does.
            fmt::format_to(std::back_inserter(out), "{:.0f}", std::fabs(value));
        } else if (scientific >= 0) {
            const auto whole = static_cast<size_t>(scientific + 1);
            out.append(digits.substr(0, whole));
            out.push_back('.');
            out.append(digits.substr(whole));
        } else {
            out.append("0.");
            out.append(static_cast<size_t>(-scientific - 1), '0');
            out.append(digits);
        }
        return;
    }
    out.push_back(digits.front());
    if (n > 1) {
        out.push_back('.');
        out.append(digits.substr(1));
    }
    out.push_back('e');
    out.push_back(scientific < 0 ? '-' : '+');
    if (magnitude < 10) out.push_back('0');
    fmt::format_to(std::back_inserter(out), "{}", magnitude);
}

std::string ShortestText(double value) {
    std::string text;
    AppendShortest(text, value);
    return text;
}

namespace {

// std::to_chars with a precision writes what printf's %.*f and %.*g write (exact, ties to
// even), without parsing a format for each of the report's thousands of numbers. False where
// the standard library lacks it (the web page's) or the text outgrows the buffer: fmt writes
// the same then.
bool AppendWithPrecision(std::string& out, double value, bool fixed, int precision) {
#if defined(__cpp_lib_to_chars)
    char text[400];
    const auto written = std::to_chars(text, text + sizeof text, value,
                                       fixed ? std::chars_format::fixed : std::chars_format::general, precision);
    if (written.ec != std::errc()) return false;
    out.append(text, written.ptr);
    return true;
#else
    static_cast<void>(out), static_cast<void>(value), static_cast<void>(fixed), static_cast<void>(precision);
    return false;
#endif
}

}  // namespace

void AppendFixedDecimals(std::string& out, double value, int decimals) {
    if (AppendNonFinite(out, value) || AppendWithPrecision(out, value, true, decimals)) return;
    fmt::format_to(std::back_inserter(out), "{:.{}f}", value, decimals);
}

void AppendSignificant(std::string& out, double value, int digits) {
    if (AppendNonFinite(out, value) || AppendWithPrecision(out, value, false, digits)) return;
    fmt::format_to(std::back_inserter(out), "{:.{}g}", value, digits);
}

void AppendJsonDecimal(std::string& out, double value) {
    if (!std::isfinite(value)) {
        out.append("null");
        return;
    }
    const DecimalDigits decimal = ShortestDigits(value);
    // at most a sign, 17 digits, 15 zeros or "0.000", a point, and "e-308"
    char text[48];
    char* at = text;
    if (decimal.negative) *at++ = '-';
    if (decimal.count == 0) {
        at = std::copy_n("0.0", 3, at);
        out.append(text, at);
        return;
    }
    const char* const digits = decimal.digits;
    const int k = decimal.count;
    const int point = k + decimal.exponent;  // the decimal point stands after this many digits
    constexpr int kFixedFrom = -4;
    constexpr int kFixedUpTo = 15;
    if (k <= point && point <= kFixedUpTo) {  // 1500.0
        at = std::copy_n(digits, k, at);
        at = std::fill_n(at, point - k, '0');
        at = std::copy_n(".0", 2, at);
    } else if (0 < point && point <= kFixedUpTo) {  // 12.5
        at = std::copy_n(digits, point, at);
        *at++ = '.';
        at = std::copy_n(digits + point, k - point, at);
    } else if (kFixedFrom < point && point <= 0) {  // 0.00125
        at = std::copy_n("0.", 2, at);
        at = std::fill_n(at, -point, '0');
        at = std::copy_n(digits, k, at);
    } else {  // 1.25e-07, 1e+16
        *at++ = digits[0];
        if (k > 1) {
            *at++ = '.';
            at = std::copy_n(digits + 1, k - 1, at);
        }
        const int exponent = point - 1;
        *at++ = 'e';
        *at++ = exponent < 0 ? '-' : '+';
        const int magnitude = exponent < 0 ? -exponent : exponent;
        if (magnitude < 10) *at++ = '0';
        at = std::to_chars(at, text + sizeof text, magnitude).ptr;
    }
    out.append(text, at);
}

std::optional<double> ParseDecimal(std::string_view text) {
    double value = 0.0;
    const char* const end = text.data() + text.size();
    const auto result = fast_float::from_chars(text.data(), end, value);
    if (text.empty() || result.ec != std::errc() || result.ptr != end) return std::nullopt;
    // fast_float rounds a number beyond the range to infinity or zero; std::from_chars
    // refuses it.
    if (std::isinf(value) && text.find_first_of("iI") == std::string_view::npos) return std::nullopt;
    if (value == 0.0 && text.substr(0, text.find_first_of("eE")).find_first_of("123456789") != std::string_view::npos) {
        return std::nullopt;
    }
    return value;
}

}  // namespace ratemark
