// Cross tables of generated data against a count made unit by unit: a cell holds the units
// whose row coder gave the row's code and whose column coder gave the column's code; a unit
// that either coder left missing is in no cell.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench_data.h"
#include "classic/classic_records.h"
#include "classic/steps.h"
#include "input/data_text_reader.h"

namespace ratemark::bench {
namespace {

int32_t CountUnits(const Ratings& data, int32_t rowCoder, int32_t rowCode, int32_t columnCoder,
                   int32_t columnCode) {
    int32_t count = 0;
    for (int32_t unit = 0; unit < data.unitCount; ++unit) {
        if (data.Code(unit, rowCoder) == rowCode && data.Code(unit, columnCoder) == columnCode) ++count;
    }
    return count;
}

TEST(CrossTableCountsTest, EveryCellMatchesAUnitByUnitCount) {
    // Many categories leave some of them unmatched in a pair, so both axes have a tail
    // after the common categories; many missing codes hit either side of a pair.
    const DataShape manyCategories{"many categories", 5, 60, 40, 30};
    const DataShape fewCoders{"few of the largest", 6, 999, 5, 2};
    for (const DataShape& shape : {manyCategories, fewCoders}) {
        SCOPED_TRACE(shape.name);
        const DataTextReading reading = ReadDataText(GenerateDataText(shape), ReaderLimits::Classic());
        ASSERT_FALSE(reading.failure);
        const Ratings& data = reading.ratings;
        PairSteps steps(data);
        int32_t pairsWithUnmatchedCategories = 0;

        for (int32_t first = 0; first < data.CoderCount() - 1; ++first) {
            for (int32_t second = first + 1; second < data.CoderCount(); ++second) {
                SCOPED_TRACE("pair " + std::to_string(first) + "," + std::to_string(second));
                const CrossTableResult result = CrossTabulatePair(steps, PairIdentity{first, second});
                ASSERT_TRUE(result.table);
                const CrossTable& table = *result.table;
                int32_t counted = 0;
                for (int32_t r = 1; r <= table.RowCount(); ++r) {
                    for (int32_t c = 1; c <= table.ColumnCount(); ++c) {
                        const int32_t expected = CountUnits(data, second, table.RowCode(r), first,
                                                            table.ColumnCode(c));
                        EXPECT_EQ(table.Count(r, c), expected) << "row " << r << ", column " << c;
                        counted += expected;
                    }
                }
                EXPECT_EQ(table.GrandTotal(), counted);
                if (table.CommonCount() < std::max(table.RowCount(), table.ColumnCount())) {
                    ++pairsWithUnmatchedCategories;
                }
            }
        }
        if (shape.categories > 10) {
            EXPECT_GT(pairsWithUnmatchedCategories, 0);
        }
    }
}

}  // namespace
}  // namespace ratemark::bench
