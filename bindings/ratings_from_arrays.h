#pragma once
// Ratings from the arrays of a data frame or a matrix, without a round trip through text:
// a wide matrix (units × coders, any strides) or the three columns of a long table, already
// turned into unit and coder indexes. Every cell is checked the way the table reader checks a
// cell; a fault throws InputError naming the unit, the coder and the value.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "ratings.h"

namespace ratemark::bindings {

// Codes arrive as double (NaN: not coded), int64 (Python's integers) or int32 (R's
// integers, whose NA is the smallest int32).
struct CodeRules {
    // The value the caller's data uses for "not coded"; 999 is refused as a code otherwise,
    // because the engine reads it as "not coded" too.
    std::optional<int64_t> missing;
};

template <typename Value>
struct CodeMatrix {
    const Value* data = nullptr;
    int64_t units = 0;
    int64_t coders = 0;
    // In elements, not bytes: unit u, coder c at data[u * unitStride + c * coderStride].
    int64_t unitStride = 0;
    int64_t coderStride = 0;
};

// unitIds: one per unit (the data's own names of its units), or empty where the data name
// none; messages then number the units from 1.
template <typename Value>
Ratings RatingsFromWide(const CodeMatrix<Value>& matrix, std::vector<std::string> coderNames,
                        std::vector<std::string> unitIds, const CodeRules& rules);

// A long table: row r gave unit units[r] the code codes[r] from coder coders[r]. Indexes
// count from 0 in the order units and coders first appear; a negative index is a row without
// a unit or a coder. Units keep that order, as the table reader keeps it.
template <typename Index, typename Value>
struct LongColumns {
    std::span<const Index> units;
    std::span<const Index> coders;
    std::span<const Value> codes;
    int64_t unitCount = 0;
};

template <typename Index, typename Value>
Ratings RatingsFromLong(const LongColumns<Index, Value>& columns, std::vector<std::string> coderNames,
                        std::vector<std::string> unitIds, const CodeRules& rules);

}  // namespace ratemark::bindings
