#pragma once
// Seeded data texts of known shape, for the benchmarks and the process timing: the same
// seed gives the same text on every machine.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace ratemark::bench {

struct DataShape {
    std::string_view name;
    int32_t coders;
    int32_t units;
    int32_t categories;  // codes 1..categories
    // Share of codes replaced by the missing code 999, in percent.
    int32_t missingPercent;
};

inline constexpr DataShape kSmall{"small", 2, 50, 3, 0};
inline constexpr DataShape kTypical{"typical", 6, 200, 4, 0};
// As large as the reader accepts: 50 coders, 999 rows, 1225 pairs.
inline constexpr DataShape kLargest{"largest", 50, 999, 5, 2};

std::span<const DataShape> AllShapes();
std::optional<DataShape> FindShape(std::string_view name);

inline constexpr uint32_t kDefaultSeed = 20240501;

// Names "Coder01", "Coder02", ..., then one line per unit. Each unit has a true category;
// each coder gives it with probability 0.8 and otherwise any category, so every pair
// agrees well beyond chance (random codes give kappa <= 0 and the run stops at once).
std::string GenerateDataText(const DataShape& shape, uint32_t seed = kDefaultSeed);

// Pairs a run over the shape computes when every pair succeeds.
constexpr int32_t PairCount(const DataShape& shape) {
    return shape.coders * (shape.coders - 1) / 2;
}

}  // namespace ratemark::bench
