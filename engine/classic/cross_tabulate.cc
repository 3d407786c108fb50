// A pair's cross table: the common categories first on both axes, then each coder's own.
// The counts are the pair's table of the study, the one count that the analysis reads too;
// the axes come from each coder's categories, which also hold the codes given on units that
// the other coder left missing.
#include <algorithm>
#include <vector>

#include <boost/container/small_vector.hpp>

#include "agreement/unit_counts.h"
#include "classic/steps.h"

namespace ratemark {
namespace {

// A pair's working lists of codes and positions, made for every pair: a few dozen codes stay
// off the heap.
using SmallCodes = boost::container::small_vector<int32_t, 32>;

std::span<const int32_t> Span(const SmallCodes& codes) { return {codes.data(), codes.size()}; }

// A coder's codes in the order of first appearance down the rows; the missing code is
// never a category.
CoderCategories CollectCategories(const Ratings& data, int32_t coder) {
    CoderCategories result;
    const size_t stride = data.coderNames.size();
    const int32_t* code = data.codes.data() + coder;
    for (int32_t row = 0; row < data.unitCount; ++row, code += stride) {
        if (*code != kMissingCode && result.Find(*code) < 0) result.Add(*code);
    }
    return result;
}

// The pair's order of one coder's categories: the common ones as found, then the coder's
// unmatched ones in list order. `axisPosition` maps list position to axis position (1-based).
std::vector<int32_t> AxisOrder(std::span<const int32_t> listCodes, std::span<const int32_t> common,
                               std::span<const int32_t> commonPosition, SmallCodes& axisPosition) {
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

// Where each of the counted table's codes stands on one coder's axis (0: not there). A code
// of the count was given by one coder or both on a unit both coded, so each cell's code is on
// the axis of the coder who gave it.
SmallCodes AxisOfCodes(std::span<const int32_t> codes, const CoderCategories& coder,
                       std::span<const int32_t> axisPosition) {
    SmallCodes axis(codes.size(), 0);
    for (size_t k = 0; k < codes.size(); ++k) {
        const int32_t position = coder.Find(codes[k]);
        if (position >= 0) axis[k] = axisPosition[static_cast<size_t>(position)];
    }
    return axis;
}

}  // namespace

int32_t CoderCategories::FindInMap(int32_t code) const {
    const auto found = positions_.find(code);
    return found == positions_.end() ? -1 : found->second;
}

void CoderCategories::Add(int32_t code) {
    codes_.push_back(code);
    if (codes_.size() <= kLinearLimit) return;
    if (positions_.empty()) {
        for (size_t i = 0; i < codes_.size(); ++i) positions_.emplace(codes_[i], static_cast<int32_t>(i));
    } else {
        positions_.emplace(code, static_cast<int32_t>(codes_.size() - 1));
    }
}

PairSteps::PairSteps(const Ratings& ratings, CountedPairs counted)
    : ratings_(ratings),
      coderCategories_(static_cast<size_t>(ratings.CoderCount())),
      categories_(ratings.unitCount),
      counted_(counted) {}

const CoderCategories& PairSteps::CategoriesOf(int32_t coder) {
    std::optional<CoderCategories>& cached = coderCategories_[static_cast<size_t>(coder)];
    if (!cached) cached = CollectCategories(ratings_, coder);
    return *cached;
}

const agreement::PairTable& PairSteps::TableOf(CoderPair pair) {
    const int32_t low = std::min(pair.first, pair.second);
    const int32_t high = std::max(pair.first, pair.second);
    if (!counted_.empty()) return *counted_[static_cast<size_t>(IndexOf(ratings_.CoderCount(), low, high))];
    if (!countingReady_) {
        countingReady_ = true;
        dataCategories_ = agreement::UsedCategories(ratings_);
        positions_ = agreement::CategoryPositionsByCoder(ratings_, dataCategories_);
        scratch_.assign(dataCategories_.size(), -1);
    }
    const auto units = static_cast<size_t>(ratings_.unitCount);
    const auto row = [&](int32_t coder) {
        return std::span<const int32_t>(positions_.data() + static_cast<size_t>(coder) * units, units);
    };
    ownTable_ = agreement::TabulatePair(row(low), row(high), dataCategories_, scratch_);
    return ownTable_;
}

CrossTableResult CrossTabulatePair(PairSteps& steps, PairIdentity pair) {
    CrossTableResult result;
    const auto raise = [&](RunEventKind kind) { result.events.push_back({kind, pair, {}}); };
    const CoderCategories& columnCoder = steps.CategoriesOf(pair.columnCoder);
    const CoderCategories& rowCoder = steps.CategoriesOf(pair.rowCoder);
    const std::span<const int32_t> rowCodes = rowCoder.Codes();

    // Matched entries are remembered by position, not by overwriting codes, so that every
    // 32-bit code is a valid category.
    const size_t most = std::min(rowCodes.size(), columnCoder.Codes().size());
    SmallCodes common;
    SmallCodes commonInRowList;
    SmallCodes commonInColumnList;
    common.reserve(most);
    commonInRowList.reserve(most);
    commonInColumnList.reserve(most);
    for (size_t i = 0; i < rowCodes.size(); ++i) {
        const int32_t found = columnCoder.Find(rowCodes[i]);
        if (found < 0) continue;
        common.push_back(rowCodes[i]);
        commonInRowList.push_back(static_cast<int32_t>(i));
        commonInColumnList.push_back(found);
    }
    if (common.empty()) {
        raise(RunEventKind::kNoCommonCategories);
        return result;
    }

    SmallCodes columnAxis;
    SmallCodes rowAxis;
    std::vector<int32_t> columnOrder = AxisOrder(columnCoder.Codes(), Span(common), Span(commonInColumnList), columnAxis);
    std::vector<int32_t> rowOrder = AxisOrder(rowCodes, Span(common), Span(commonInRowList), rowAxis);
    const auto commonCount = static_cast<int32_t>(common.size());
    const auto columnCount = static_cast<int32_t>(columnOrder.size());
    const auto rowCount = static_cast<int32_t>(rowOrder.size());

    if (columnCount != rowCount) raise(RunEventKind::kCategoryCountsDiffer);
    if (commonCount < columnCount && commonCount < rowCount) {
        raise(RunEventKind::kOffDiagonalCategories);
    }

    CrossTable table(std::move(columnOrder), std::move(rowOrder), commonCount);

    // The count's rows are the lower coder; the column coder comes first in every run's pairs.
    const agreement::PairTable& counts = steps.TableOf({pair.columnCoder, pair.rowCoder});
    const bool columnCoderIsFirst = pair.columnCoder < pair.rowCoder;
    const SmallCodes rowOf = AxisOfCodes(counts.codes, rowCoder, Span(rowAxis));
    const SmallCodes columnOf = AxisOfCodes(counts.codes, columnCoder, Span(columnAxis));
    for (const agreement::TableCell& cell : counts.cells) {
        const int32_t columnCode = columnCoderIsFirst ? cell.row : cell.column;
        const int32_t rowCode = columnCoderIsFirst ? cell.column : cell.row;
        // a classic run has at most 999 units
        table.AddUnits(rowOf[static_cast<size_t>(rowCode)], columnOf[static_cast<size_t>(columnCode)],
                       static_cast<int32_t>(cell.count));
    }
    table.ComputeSums();

    table.ComputeCommonSums();
    result.table = std::move(table);
    return result;
}

}  // namespace ratemark
