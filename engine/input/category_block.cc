/*
 * Writes category labels as a text block and reads such a block back. Both directions use the same
 * two headings, which also carry whether the codes are plain numbers or sorted words, so the
 * written line form and the parser must change together. Reading takes one line at a time and ends
 * without an error at the first line that does not parse, keeping the labels found up to there.
 */
#include "input/category_block.h"

#include <algorithm>
#include <charconv>

namespace ratemark {
namespace {

std::string_view TrimmedLine(std::string_view line) {
    constexpr std::string_view kBlank = " \t\r\v\f";
    const size_t first = line.find_first_not_of(kBlank);
    if (first == std::string_view::npos) return {};
    return line.substr(first, line.find_last_not_of(kBlank) - first + 1);
}

// "<code> = <label>", the code an integer that fits 32 bits and the label not empty.
std::optional<std::pair<int32_t, std::string>> LabelLine(std::string_view line) {
    // The first equals sign splits the line, so "1 = a = b" gives code 1 with the label "a = b".
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) return std::nullopt;
    const std::string_view code = TrimmedLine(line.substr(0, equals));
    const std::string_view label = TrimmedLine(line.substr(equals + 1));
    int32_t value = 0;
    const auto [end, error] = std::from_chars(code.data(), code.data() + code.size(), value);
    // from_chars must use up the whole code: "1x" stops early, "+1" does not start and 3000000000
    // is out of range, so each of them ends the block.
    if (code.empty() || error != std::errc() || end != code.data() + code.size() || label.empty()) return std::nullopt;
    return std::pair{value, std::string(label)};
}

}  // namespace

std::optional<CategoryBlock> ReadCategoryBlock(std::string_view text) {
    size_t end = std::min(text.find('\n'), text.size());
    const std::string_view heading = TrimmedLine(text.substr(0, end));
    CategoryBlock block;
    if (heading == kSortedWordsHeading) {
        block.origin = CodeOrigin::kWordsSorted;
    } else if (heading != kCategoryHeading) {
        return std::nullopt;
    }
    while (end < text.size()) {
        const size_t start = end + 1;
        end = std::min(text.find('\n', start), text.size());
        const auto line = LabelLine(text.substr(start, end - start));
        if (!line) break;
        const bool known = std::any_of(block.labels.begin(), block.labels.end(),
                                       [&line](const auto& label) { return label.first == line->first; });
        // A repeated code keeps its first label; the later line is dropped without ending the
        // block.
        if (!known) block.labels.push_back(*line);
    }
    std::sort(block.labels.begin(), block.labels.end());
    return block;
}

void AppendCategoryBlock(std::string& text, const Ratings& ratings) {
    if (ratings.categoryLabels.empty()) return;
    text.push_back('\n');
    text.append(ratings.CodeOrderArbitrary() ? kSortedWordsHeading : kCategoryHeading);
    text.push_back('\n');
    for (const auto& [code, label] : ratings.categoryLabels) {
        // Twelve characters hold the longest code, -2147483648 with eleven, so to_chars cannot run
        // out of room.
        char digits[12];
        const auto result = std::to_chars(digits, digits + sizeof digits, code);
        text.append(digits, result.ptr);
        text.append(" = ");
        std::string shown = label;
        std::replace_if(shown.begin(), shown.end(), [](char c) { return c == '\n' || c == '\r' || c == '\t'; }, ' ');
        text.append(shown);
        text.push_back('\n');
    }
}

}  // namespace ratemark
