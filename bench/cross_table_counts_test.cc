// Cross tables of generated data against a count made unit by unit: a cell holds the units
// whose row coder gave the row's code and whose column coder gave the column's code; a unit
// that either coder left missing is in no cell.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "bench_data.h"
#include "records.h"
#include "report_sink.h"
#include "run_context.h"
#include "steps.h"

namespace ratemark::bench {
namespace {

class IgnoredMessages final : public MessageSink {
public:
    void ShowMessage(std::string_view) override {}
};

int32_t CountUnits(const DataSet& data, int32_t rowCoder, int32_t rowCode, int32_t columnCoder,
                   int32_t columnCode) {
    int32_t count = 0;
    for (int32_t unit = 0; unit < data.rowCount; ++unit) {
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
        IgnoredMessages messages;
        MemoryReport report;
        RunContext context(messages, report);
        ASSERT_EQ(ReadInputData(context, GenerateDataText(shape)), 1);
        const DataSet& data = context.dataSet;
        context.coderCategories.assign(static_cast<size_t>(data.coderCount), CoderCategories{});
        CategoryList categories(data.rowCount);
        int32_t pairsWithUnmatchedCategories = 0;

        for (int32_t first = 0; first < data.coderCount - 1; ++first) {
            for (int32_t second = first + 1; second < data.coderCount; ++second) {
                SCOPED_TRACE("pair " + std::to_string(first) + "," + std::to_string(second));
                PairRecord record;
                record.columnCoder = first;
                record.rowCoder = second;
                record.categories = &categories;
                ASSERT_EQ(CrossTabulatePair(context, record), 1);
                const CrossTable& table = record.table;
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
