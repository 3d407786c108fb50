#include "output/number_format.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string_view>

namespace ratemark {
namespace {

// to_chars and glibc agree on digits; for NaN glibc's sign is the sign bit, and
// libstdc++ writes it the same way, but spelling it out keeps the two in step.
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

void AppendPadded(std::string& out, std::string_view text, size_t width) {
    if (text.size() < width) out.append(width - text.size(), ' ');
    out.append(text);
}

}  // namespace

void AppendInteger(std::string& out, int32_t value) {
    std::array<char, 16> buffer;
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    out.append(buffer.data(), result.ptr);
}

void AppendIntegerField(std::string& out, int32_t value) {
    // Codes and counts of a table are mostly 0 to 999: the field is written digit by digit.
    if (value >= 0 && value < 1000) {
        std::array<char, 4> field{' ', ' ', ' ', ' '};
        size_t at = field.size();
        do {
            field[--at] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0);
        out.append(field.data(), field.size());
        return;
    }
    std::array<char, 16> buffer;
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    const std::string_view text(buffer.data(), static_cast<size_t>(result.ptr - buffer.data()));
    // A value that fills its field would run into its neighbour: it gets one blank before it.
    if (text.size() >= 4) out.push_back(' ');
    AppendPadded(out, text, 4);
}

void AppendGeneral(std::string& out, double value) {
    if (AppendNonFinite(out, value)) return;
    std::array<char, 64> buffer;
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::general, 6);
    out.append(buffer.data(), result.ptr);
}

void AppendFixed(std::string& out, double value, int decimals, int width) {
    if (std::isnan(value) || std::isinf(value)) {
        std::string text;
        AppendNonFinite(text, value);
        AppendPadded(out, text, static_cast<size_t>(width));
        return;
    }
    // the largest double in fixed form has 309 digits before the point
    std::array<char, 400> buffer;
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                      std::chars_format::fixed, decimals);
    AppendPadded(out, std::string_view(buffer.data(), static_cast<size_t>(result.ptr - buffer.data())),
                 static_cast<size_t>(width));
}

}  // namespace ratemark
