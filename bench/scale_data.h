#pragma once
// Seeded annotation tables at the scale of crowd coding, written straight to a stream so that
// tens of millions of rows never sit in memory: long tables (unit, coder, code) where each unit
// is coded by a few coders drawn from a large pool, and a wide table of two coders over tens
// of thousands of distinct codes.
#include <cstdint>
#include <iosfwd>

namespace ratemark::bench {

struct LongTableShape {
    int64_t units;
    int32_t coders;      // the pool each unit's coders are drawn from
    int32_t perUnit;     // distinct coders per unit
    int32_t categories;  // codes 1..categories
};

// "unit,coder,code", then one row per code: units "u1", …, coders "c1", …. Each unit has a
// true category that each of its coders gives with probability 0.8.
void WriteLongTable(const LongTableShape& shape, uint32_t seed, std::ostream& out);

// "unit,A,B", one row per unit; unit u's true code is u, each coder gives it with probability
// 0.8 and otherwise any code in 1..units: about `units` distinct codes.
void WriteTwoCoderManyCodes(int32_t units, uint32_t seed, std::ostream& out);

}  // namespace ratemark::bench
