/*
 * Adds up the margins of a pair's cross table and keeps the run's list of category codes. A table
 * starts with zero counts, and its sums are right only once its units have been added and before
 * its cells are released. The code list holds a vector in registration order and a map from code
 * to position, which change together.
 */
#include "classic/classic_records.h"

#include <utility>

namespace ratemark {

// The sizes come from the members, as the parameters are already moved from; the code lists must
// therefore stay declared before the counts.
CrossTable::CrossTable(std::vector<int32_t> columnCodes, std::vector<int32_t> rowCodes,
                       int32_t commonCount)
    : columnCodes_(std::move(columnCodes)),
      rowCodes_(std::move(rowCodes)),
      commonCount_(commonCount),
      counts_(rowCodes_.size() * columnCodes_.size(), 0),
      rowSums_(rowCodes_.size(), 0),
      columnSums_(columnCodes_.size(), 0),
      commonRowSums_(rowCodes_.size(), 0),
      commonColumnSums_(columnCodes_.size(), 0) {}

void CrossTable::ComputeSums() {
    const int32_t rows = RowCount();
    const int32_t columns = ColumnCount();
    for (int32_t r = 1; r <= rows; ++r) {
        int32_t sum = 0;
        for (int32_t c = 1; c <= columns; ++c) sum += Count(r, c);
        rowSums_[Index(r)] = sum;
    }
    grandTotal_ = 0;
    for (int32_t c = 1; c <= columns; ++c) {
        int32_t sum = 0;
        for (int32_t r = 1; r <= rows; ++r) sum += Count(r, c);
        columnSums_[Index(c)] = sum;
        grandTotal_ += sum;
    }
}

// Common codes hold positions 1..K on both axes, so only the top left K x K block is summed.
void CrossTable::ComputeCommonSums() {
    const int32_t common = commonCount_;
    commonTotal_ = 0;
    for (int32_t r = 1; r <= common; ++r) {
        int32_t sum = 0;
        for (int32_t c = 1; c <= common; ++c) sum += Count(r, c);
        commonRowSums_[Index(r)] = sum;
    }
    for (int32_t c = 1; c <= common; ++c) {
        int32_t sum = 0;
        for (int32_t r = 1; r <= common; ++r) sum += Count(r, c);
        commonColumnSums_[Index(c)] = sum;
        commonTotal_ += sum;
    }
}

// Swapping gives the memory back, which clear() would not; Count, CommonRowSum and CommonColumnSum
// must not be called afterwards.
void CrossTable::ReleaseCounts() {
    std::vector<int32_t>().swap(counts_);
    std::vector<int32_t>().swap(commonRowSums_);
    std::vector<int32_t>().swap(commonColumnSums_);
}

CategoryList::CategoryList(int32_t rowCount) : capacity_(4 * rowCount - 1) {}

std::optional<int32_t> CategoryList::Find(int32_t code) const {
    const auto found = positions_.find(code);
    if (found == positions_.end()) return std::nullopt;
    return found->second;
}

// A known code is still kKnown when the list is full.
CategoryList::Registration CategoryList::Register(int32_t code) {
    if (positions_.contains(code)) return Registration::kKnown;
    if (Count() >= capacity_) return Registration::kFull;
    codes_.push_back(code);
    // Count() already includes the new code, so the first gets position 1.
    positions_.emplace(code, Count());
    return Registration::kAdded;
}

// Removing from the back keeps the remaining positions valid.
void CategoryList::TruncateTo(int32_t count) {
    while (Count() > count) {
        positions_.erase(codes_.back());
        codes_.pop_back();
    }
}

}  // namespace ratemark
