#include "output/number_format.h"

#include <array>
#include <charconv>
#include <string_view>

#include "text/decimal_text.h"

namespace ratemark {
namespace {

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

// nan and inf as glibc writes them: the decimal text spells them so.
void AppendGeneral(std::string& out, double value) { AppendSignificant(out, value, 6); }

void AppendFixed(std::string& out, double value, int decimals, int width) {
    const size_t start = out.size();
    AppendFixedDecimals(out, value, decimals);
    const size_t length = out.size() - start;
    if (width > 0 && length < static_cast<size_t>(width)) out.insert(start, static_cast<size_t>(width) - length, ' ');
}

}  // namespace ratemark
