/*
 * Checks that a study's coder names and first code fit the data text, then appends the names, the
 * codes and the category block to one string. Both checks run before any text is written, so a
 * refusal carries an error and an empty string. A study for which CodedOnly holds is first turned
 * into units by coders and passed through the same function.
 */
#include "input/data_text_writer.h"

#include "input/category_block.h"

#include <array>
#include <charconv>

#include "input/text_scanner.h"

namespace ratemark {
namespace {

std::optional<std::string> NameFault(const std::string& name) {
    const std::string quoted = "\u201E" + name + "\u201C";
    if (name.empty()) return "Ein Codierername ist leer";
    if (name.front() >= '0' && name.front() <= '9') {
        return "Codierername " + quoted + " beginnt mit einer Ziffer";
    }
    for (const char c : name) {
        if (IsWhiteSpace(c)) return "Codierername " + quoted + " enth\u00E4lt Leerraum";
    }
    return std::nullopt;
}

// Twelve characters are enough for 32 bits: the longest value, -2147483648, takes eleven, so the
// conversion cannot run out of room and its error needs no test.
void AppendCode(std::string& text, int32_t code) {
    std::array<char, 12> digits;
    const auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), code);
    text.append(digits.data(), end);
}

}  // namespace

DataTextWriting WriteDataText(const Ratings& ratings) {
    // a data text holds every cell, the missing ones too
    if (ratings.CodedOnly()) return WriteDataText(AsUnitsByCoders(ratings));
    DataTextWriting writing;
    for (const std::string& name : ratings.coderNames) {
        if (auto fault = NameFault(name)) {
            writing.error = *fault;
            return writing;
        }
    }
    if (!ratings.codes.empty() && ratings.codes.front() < 0) {
        writing.error = "Der erste Code ist negativ (" + std::to_string(ratings.codes.front()) + ")";
        return writing;
    }

    std::string& text = writing.utf8;
    for (size_t coder = 0; coder < ratings.coderNames.size(); ++coder) {
        if (coder > 0) text.push_back(' ');
        text.append(ratings.coderNames[coder]);
    }
    text.push_back('\n');
    const size_t coders = ratings.coderNames.size();
    for (size_t i = 0; i < ratings.codes.size(); ++i) {
        AppendCode(text, ratings.codes[i]);
        // The codes lie unit after unit, so with 3 coders the ones at i = 2 and i = 5 end a line.
        text.push_back((i + 1) % coders == 0 ? '\n' : ' ');
    }
    AppendCategoryBlock(text, ratings);
    return writing;
}

}  // namespace ratemark
