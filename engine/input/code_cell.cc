#include "input/code_cell.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "ratings.h"
#include "text/decimal_text.h"

namespace ratemark {

CodeCell ReadCodeCell(std::string_view cell) {
    if (cell.empty() || cell == "NA" || cell == ".") return {CodeCellKind::kMissing, kMissingCode};

    std::string_view number = cell;
    if (const size_t point = number.find('.'); point != std::string_view::npos) {
        const std::string_view fraction = number.substr(point + 1);
        if (fraction.empty() || fraction.find_first_not_of('0') != std::string_view::npos) {
            return {};
        }
        number = number.substr(0, point);
    }
    // from_chars takes a minus but no plus; a plus must still be followed by a digit.
    const bool plus = !number.empty() && number.front() == '+';
    if (plus) number.remove_prefix(1);
    if (number.empty() || (plus && (number.front() < '0' || number.front() > '9'))) return {};
    int32_t code = 0;
    const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), code);
    if (end != number.data() + number.size()) {
        // Digits beyond the range stop from_chars too: out of range, not malformed.
        if (error == std::errc::result_out_of_range) {
            const std::string_view digits = number.substr(number.front() == '-' ? 1 : 0);
            if (digits.find_first_not_of("0123456789") == std::string_view::npos) {
                return {CodeCellKind::kOutOfRange, 0};
            }
        }
        return {};
    }
    if (error == std::errc::result_out_of_range) return {CodeCellKind::kOutOfRange, 0};
    if (error != std::errc{}) return {};
    if (code == kMissingCode) return {CodeCellKind::kMissing, kMissingCode};
    return {CodeCellKind::kCode, code};
}

std::string CodeTextOf(double number) {
    char buffer[64];
    // Beyond 2^53 a double holds no exact whole number; those stay in their exponent form.
    if (std::isfinite(number) && number == std::trunc(number) && std::fabs(number) < 9.0e15) {
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, static_cast<int64_t>(number)).ptr;
        return std::string(buffer, end);
    }
    return ShortestText(number);
}

std::string CodeTextOfStored(std::string_view stored) {
    const std::optional<double> number = ParseDecimal(stored);
    if (!number) return std::string(stored);
    return CodeTextOf(*number);
}

}  // namespace ratemark
