// A pair's cross table: the common categories first on both axes, then each coder's own.
#include <string>
#include <unordered_map>
#include <vector>

#include "messages.h"
#include "number_format.h"
#include "steps.h"

namespace ratemark {
namespace {

constexpr std::string_view kTableTitle = "Kodierungen: \n";
constexpr std::string_view kHeaderStart = "Code";
constexpr std::string_view kHeaderEnd = " Sum\n";
constexpr std::string_view kSumRowStart = "Sum ";

// Position of `code` in `codes`, or -1. Short lists are searched; long ones go through a map.
class CodeIndex {
public:
    explicit CodeIndex(const std::vector<int32_t>& codes) : codes_(codes) {
        if (codes.size() <= kLinearLimit) return;
        map_.reserve(codes.size());
        for (size_t i = 0; i < codes.size(); ++i) map_.emplace(codes[i], static_cast<int32_t>(i));
    }
    int32_t Find(int32_t code) const {
        if (codes_.size() <= kLinearLimit) {
            for (size_t i = 0; i < codes_.size(); ++i) {
                if (codes_[i] == code) return static_cast<int32_t>(i);
            }
            return -1;
        }
        const auto found = map_.find(code);
        return found == map_.end() ? -1 : found->second;
    }

private:
    static constexpr size_t kLinearLimit = 16;
    const std::vector<int32_t>& codes_;
    std::unordered_map<int32_t, int32_t> map_;
};

// A coder's codes in the order of first appearance down the rows; the missing code is
// never a category.
CoderCategories CollectCategories(const DataSet& data, int32_t coder) {
    CoderCategories result;
    result.positionInRow.reserve(static_cast<size_t>(data.rowCount));
    std::unordered_map<int32_t, int32_t> seen;
    for (int32_t row = 0; row < data.rowCount; ++row) {
        const int32_t code = data.Code(row, coder);
        if (code == kMissingCode) {
            result.positionInRow.push_back(-1);
            continue;
        }
        const auto [entry, added] = seen.try_emplace(code, static_cast<int32_t>(result.codes.size()));
        if (added) result.codes.push_back(code);
        result.positionInRow.push_back(entry->second);
    }
    return result;
}

const CoderCategories& CategoriesOf(RunContext& context, int32_t coder) {
    CoderCategories& cached = context.coderCategories[static_cast<size_t>(coder)];
    if (cached.positionInRow.empty()) cached = CollectCategories(context.dataSet, coder);
    return cached;
}

// The pair's order of one coder's categories: the common ones as found, then the coder's
// unmatched ones in list order. `axisPosition` maps list position to axis position (1-based).
std::vector<int32_t> AxisOrder(const std::vector<int32_t>& listCodes,
                               const std::vector<int32_t>& common,
                               const std::vector<int32_t>& commonPosition,
                               std::vector<int32_t>& axisPosition) {
    // Every code of the list stands on the axis once; the pair keeps the axis to the end of
    // the run, so it is allocated at its final size.
    std::vector<int32_t> order;
    order.reserve(listCodes.size());
    order.assign(common.begin(), common.end());
    axisPosition.assign(listCodes.size(), 0);
    for (size_t k = 0; k < commonPosition.size(); ++k) {
        axisPosition[static_cast<size_t>(commonPosition[k])] = static_cast<int32_t>(k) + 1;
    }
    for (size_t i = 0; i < listCodes.size(); ++i) {
        if (axisPosition[i] != 0) continue;
        order.push_back(listCodes[i]);
        axisPosition[i] = static_cast<int32_t>(order.size());
    }
    return order;
}

// The units go first into cells by list position, with position 0 for the missing code,
// so that the loop over the units (the run's innermost) needs no branch; the cells then
// move to their axis positions. A unit with the missing code on either side is not counted.
void CountUnits(CrossTable& table, const CoderCategories& rowCoder,
                const CoderCategories& columnCoder, const std::vector<int32_t>& rowAxis,
                const std::vector<int32_t>& columnAxis) {
    const size_t stride = columnCoder.codes.size() + 1;
    std::vector<int32_t> cells((rowCoder.codes.size() + 1) * stride, 0);
    const size_t units = rowCoder.positionInRow.size();
    const int32_t* rowPositions = rowCoder.positionInRow.data();
    const int32_t* columnPositions = columnCoder.positionInRow.data();
    for (size_t unit = 0; unit < units; ++unit) {
        ++cells[static_cast<size_t>(rowPositions[unit] + 1) * stride +
                static_cast<size_t>(columnPositions[unit] + 1)];
    }
    for (size_t r = 0; r < rowAxis.size(); ++r) {
        for (size_t c = 0; c < columnAxis.size(); ++c) {
            const int32_t count = cells[(r + 1) * stride + c + 1];
            if (count != 0) table.AddUnits(rowAxis[r], columnAxis[c], count);
        }
    }
}

void AppendTable(std::string& out, const CrossTable& table) {
    const int32_t rows = table.RowCount();
    const int32_t columns = table.ColumnCount();
    out.append(kTableTitle).append(kHeaderStart);
    for (int32_t c = 1; c <= columns; ++c) AppendIntegerField(out, table.ColumnCode(c));
    out.append(kHeaderEnd);
    for (int32_t r = 1; r <= rows; ++r) {
        AppendIntegerField(out, table.RowCode(r));
        for (int32_t c = 1; c <= columns; ++c) AppendIntegerField(out, table.Count(r, c));
        AppendIntegerField(out, table.RowSum(r));
        out.append("\n");
    }
    out.append(kSumRowStart);
    for (int32_t c = 1; c <= columns; ++c) AppendIntegerField(out, table.ColumnSum(c));
    AppendIntegerField(out, table.GrandTotal());
    out.append("\n");
}

}  // namespace

int32_t CrossTabulatePair(RunContext& context, PairRecord& record) {
    const CoderCategories& columnCoder = CategoriesOf(context, record.columnCoder);
    const CoderCategories& rowCoder = CategoriesOf(context, record.rowCoder);

    // Matched entries are remembered by position, not by overwriting codes, so that every
    // 32-bit code is a valid category.
    const CodeIndex columnIndex(columnCoder.codes);
    std::vector<int32_t> common;
    std::vector<int32_t> commonInRowList;
    std::vector<int32_t> commonInColumnList;
    for (size_t i = 0; i < rowCoder.codes.size(); ++i) {
        const int32_t found = columnIndex.Find(rowCoder.codes[i]);
        if (found < 0) continue;
        common.push_back(rowCoder.codes[i]);
        commonInRowList.push_back(static_cast<int32_t>(i));
        commonInColumnList.push_back(found);
    }
    if (common.empty()) {
        context.Show(messages::kNoCommonCategories);
        return 0;
    }

    std::vector<int32_t> columnAxis;
    std::vector<int32_t> rowAxis;
    std::vector<int32_t> columnOrder = AxisOrder(columnCoder.codes, common, commonInColumnList, columnAxis);
    std::vector<int32_t> rowOrder = AxisOrder(rowCoder.codes, common, commonInRowList, rowAxis);
    const auto commonCount = static_cast<int32_t>(common.size());
    const auto columnCount = static_cast<int32_t>(columnOrder.size());
    const auto rowCount = static_cast<int32_t>(rowOrder.size());

    if (columnCount != rowCount) context.Show(messages::kCategoryCountsDiffer);
    if (commonCount < columnCount && commonCount < rowCount) {
        context.Show(messages::kOffDiagonalCategories);
    }

    record.rowCategoryCount = rowCount;
    record.columnCategoryCount = columnCount;
    record.commonCategoryCount = commonCount;
    CrossTable table(std::move(columnOrder), std::move(rowOrder), commonCount);

    CountUnits(table, rowCoder, columnCoder, rowAxis, columnAxis);
    table.ComputeSums();

    // The row sums added up in a float must give the grand total; below 2^24 units the
    // float sum is exact, so this guards the table's arithmetic, not the data.
    float rowSumTotal = 0.0f;
    for (int32_t r = 1; r <= rowCount; ++r) rowSumTotal += static_cast<float>(table.RowSum(r));
    if (rowSumTotal != static_cast<float>(table.GrandTotal())) {
        context.Show(messages::kSumsDiffer);
        return 0;
    }
    table.ComputeCommonSums();

    std::string block;
    AppendTable(block, table);
    context.report.Append(block);
    record.table = std::move(table);
    return 1;
}

}  // namespace ratemark
