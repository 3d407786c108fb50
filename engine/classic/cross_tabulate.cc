// A pair's cross table: the common categories first on both axes, then each coder's own.
#include <unordered_map>
#include <vector>

#include "classic/steps.h"

namespace ratemark {
namespace {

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
CoderCategories CollectCategories(const Ratings& data, int32_t coder) {
    CoderCategories result;
    result.positionInRow.reserve(static_cast<size_t>(data.unitCount));
    std::unordered_map<int32_t, int32_t> seen;
    for (int32_t row = 0; row < data.unitCount; ++row) {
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

}  // namespace

PairSteps::PairSteps(const Ratings& ratings)
    : ratings_(ratings),
      coderCategories_(static_cast<size_t>(ratings.CoderCount())),
      categories_(ratings.unitCount) {}

const CoderCategories& PairSteps::CategoriesOf(int32_t coder) {
    CoderCategories& cached = coderCategories_[static_cast<size_t>(coder)];
    if (cached.positionInRow.empty()) cached = CollectCategories(ratings_, coder);
    return cached;
}

CrossTableResult CrossTabulatePair(PairSteps& steps, PairIdentity pair) {
    CrossTableResult result;
    const auto raise = [&](RunEventKind kind) { result.events.push_back({kind, pair, {}}); };
    const CoderCategories& columnCoder = steps.CategoriesOf(pair.columnCoder);
    const CoderCategories& rowCoder = steps.CategoriesOf(pair.rowCoder);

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
        raise(RunEventKind::kNoCommonCategories);
        return result;
    }

    std::vector<int32_t> columnAxis;
    std::vector<int32_t> rowAxis;
    std::vector<int32_t> columnOrder = AxisOrder(columnCoder.codes, common, commonInColumnList, columnAxis);
    std::vector<int32_t> rowOrder = AxisOrder(rowCoder.codes, common, commonInRowList, rowAxis);
    const auto commonCount = static_cast<int32_t>(common.size());
    const auto columnCount = static_cast<int32_t>(columnOrder.size());
    const auto rowCount = static_cast<int32_t>(rowOrder.size());

    if (columnCount != rowCount) raise(RunEventKind::kCategoryCountsDiffer);
    if (commonCount < columnCount && commonCount < rowCount) {
        raise(RunEventKind::kOffDiagonalCategories);
    }

    CrossTable table(std::move(columnOrder), std::move(rowOrder), commonCount);

    CountUnits(table, rowCoder, columnCoder, rowAxis, columnAxis);
    table.ComputeSums();

    table.ComputeCommonSums();
    result.table = std::move(table);
    return result;
}

}  // namespace ratemark
