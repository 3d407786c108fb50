#pragma once
// A code book: the categories of a study in their order, so that words in the data get
// numbers whose order means something (ordinal and interval metrics), and numbers get labels.
//
// The file is one label per line (codes 1, 2, 3, ... in line order, 999 skipped because it
// marks a missing code), or "code,label" lines (also "code;label" or code, tab, label) that
// give each label its code. Blank lines are skipped; a label may stand in double quotes.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ratemark {

struct CodeBook {
    std::vector<std::pair<int32_t, std::string>> categories;  // in the book's order

    std::optional<int32_t> CodeOf(std::string_view label) const;
    bool HasCode(int32_t code) const;
};

struct CodeBookReading {
    CodeBook book;
    std::optional<std::string> error;  // German, UTF-8, naming the line
};

// `bytes` as the file holds them (UTF-8, UTF-8 with mark, UTF-16 with mark, Windows-1252).
CodeBookReading ReadCodeBook(std::string_view bytes);

// The n-th number handed to a word (from 0): 1, 2, ..., 998, 1000, ... so that no word
// becomes the missing code.
int32_t NthWordCode(size_t n);

}  // namespace ratemark
