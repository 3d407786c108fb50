#pragma once
// The categories' labels below the data of a data text, so that a study imported from words or
// from a file with value labels keeps its labels once saved as a data text:
//
//   Kategorien:
//   1 = negativ
//   2 = neutral
//
// Under the heading kSortedWordsHeading the codes are words numbered in sorted order, whose
// order means nothing to an ordinal, interval or ratio metric. The block ends at a blank line,
// a line of another form, or the text's end; the reader stops the data at its heading.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ratings.h"

namespace ratemark {

inline constexpr std::string_view kCategoryHeading = "Kategorien:";
inline constexpr std::string_view kSortedWordsHeading = "Kategorien (W\u00F6rter, alphabetisch nummeriert):";

struct CategoryBlock {
    std::vector<std::pair<int32_t, std::string>> labels;  // sorted by code, each code once
    CodeOrigin origin = CodeOrigin::kNumbers;
};

// The block that starts at `text`'s beginning (UTF-8, at its heading), or nullopt when no block
// starts there.
std::optional<CategoryBlock> ReadCategoryBlock(std::string_view text);

// The block of `ratings`' labels, after a blank line; nothing where the ratings have no labels.
// Line breaks and tabs inside a label become blanks, so that the label stays on its line.
void AppendCategoryBlock(std::string& text, const Ratings& ratings);

}  // namespace ratemark
