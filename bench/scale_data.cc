/*
 * Builds CSV rows in a string and hands it to the stream whenever about a mebibyte has gathered,
 * so memory use does not grow with the number of rows. Both writers take every random choice from
 * one seeded Draws object, which makes the order of the draws part of the result: moving or adding
 * a draw changes all later rows. Whatever is left in the string after the last row is written at
 * the end.
 */
#include "scale_data.h"

#include <charconv>
#include <ostream>
#include <string>

#include "draws.h"

namespace ratemark::bench {
namespace {

constexpr int32_t kKeepPercent = 80;
constexpr size_t kFlushBytes = size_t{1} << 20;

// An int64_t needs at most 20 characters with its sign, so 24 always suffice and the error result
// need not be read. to_chars writes no terminator; the returned end marks the length.
void AppendNumber(std::string& text, int64_t value) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    text.append(digits, end);
}

void FlushWhenFull(std::string& text, std::ostream& out) {
    if (text.size() < kFlushBytes) return;
    out << text;
    text.clear();
}

}  // namespace

void WriteLongTable(const LongTableShape& shape, uint32_t seed, std::ostream& out) {
    Draws draws(seed);
    std::string text = "unit,coder,code\n";
    int32_t chosen[64];
    // The cap keeps the indexes within the 64 slots of chosen.
    const int32_t perUnit = shape.perUnit < 64 ? shape.perUnit : 64;
    for (int64_t unit = 1; unit <= shape.units; ++unit) {
        const int32_t truth = 1 + draws.Below(shape.categories);
        for (int32_t i = 0; i < perUnit; ++i) {
            // distinct coders: draw again on a repeat (the pool is far larger than perUnit)
            bool repeated = true;
            // This ends only if the pool holds at least perUnit coders, as otherwise no unused one
            // is left to draw.
            while (repeated) {
                chosen[i] = 1 + draws.Below(shape.coders);
                repeated = false;
                for (int32_t j = 0; j < i; ++j) repeated = repeated || chosen[j] == chosen[i];
            }
            // The second draw may hit the true category again, so with 5 even categories it
            // appears in about 0.8 + 0.2 / 5 = 84 percent of the rows.
            const int32_t code = draws.Percent(kKeepPercent) ? truth : 1 + draws.Below(shape.categories);
            text += 'u';
            AppendNumber(text, unit);
            text += ",c";
            AppendNumber(text, chosen[i]);
            text += ',';
            AppendNumber(text, code);
            text += '\n';
        }
        FlushWhenFull(text, out);
    }
    out << text;
}

void WriteTwoCoderManyCodes(int32_t units, uint32_t seed, std::ostream& out) {
    Draws draws(seed);
    std::string text = "unit,A,B\n";
    for (int32_t unit = 1; unit <= units; ++unit) {
        text += 'u';
        AppendNumber(text, unit);
        for (int32_t coder = 0; coder < 2; ++coder) {
            text += ',';
            AppendNumber(text, draws.Percent(kKeepPercent) ? unit : 1 + draws.Below(units));
        }
        text += '\n';
        FlushWhenFull(text, out);
    }
    out << text;
}

}  // namespace ratemark::bench
