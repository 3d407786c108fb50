/*
 * Looks up data shapes by name and turns a shape and seed into text. All random choices come from
 * one generator in a fixed order, so adding, dropping or moving a draw changes everything after
 * it.
 */
#include "bench_data.h"

#include <array>
#include <cstdio>

#include "draws.h"

namespace ratemark::bench {
namespace {

constexpr std::array kShapes{kSmall, kTypical, kLargest};
constexpr int32_t kMissingCode = 999;

}  // namespace

std::span<const DataShape> AllShapes() { return kShapes; }

std::optional<DataShape> FindShape(std::string_view name) {
    for (const DataShape& shape : kShapes) {
        if (shape.name == name) return shape;
    }
    return std::nullopt;
}

std::string GenerateDataText(const DataShape& shape, uint32_t seed) {
    constexpr int32_t kKeepPercent = 80;
    Draws draws(seed);
    std::string text;
    // Only a size hint: a code of up to three digits plus its separator takes four characters.
    text.reserve(static_cast<size_t>(shape.units + 1) * static_cast<size_t>(shape.coders) * 4);
    char name[16];
    for (int32_t coder = 1; coder <= shape.coders; ++coder) {
        std::snprintf(name, sizeof name, "Coder%02d", static_cast<int>(coder));
        text.append(coder > 1 ? " " : "").append(name);
    }
    text.append("\n");
    for (int32_t unit = 0; unit < shape.units; ++unit) {
        const int32_t trueCategory = 1 + draws.Below(shape.categories);
        for (int32_t coder = 0; coder < shape.coders; ++coder) {
            // The fallback can hit the true category again: with 4 categories a coder gives it in
            // about 80 + 20/4 = 85 percent of cases.
            int32_t code = draws.Percent(kKeepPercent) ? trueCategory : 1 + draws.Below(shape.categories);
            // Draws even at 0 percent, so the share never shifts later draws.
            if (draws.Percent(shape.missingPercent)) code = kMissingCode;
            text.append(coder > 0 ? " " : "").append(std::to_string(code));
        }
        text.append("\n");
    }
    return text;
}

}  // namespace ratemark::bench
