#pragma once
// The records that the steps of a run hand to each other: the data set, the cross table,
// the pair record and the run's category list.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

namespace ratemark {

// A coder's code 999 marks a unit that this coder did not code.
inline constexpr int32_t kMissingCode = 999;

// The coder names and the matrix of codes, one row per unit, one column per coder.
struct DataSet {
    static constexpr int32_t kRowLimit = 1000;    // at most 999 rows are accepted
    static constexpr int32_t kCoderLimit = 50;
    static constexpr size_t kNameLength = 9;      // characters of a name, at most

    int32_t rowCount = kRowLimit;
    int32_t pairCapacity = 20;  // kept for the record; the pair slots grow with the pairs
    int32_t coderCount = kCoderLimit;
    std::vector<int32_t> codes;  // row-major: row r, coder c at r * coderCount + c
    std::vector<std::string> coderNames;
    bool hasData = false;  // set only when the whole read succeeded

    int32_t Code(int32_t row, int32_t coder) const {
        return codes[static_cast<size_t>(row) * static_cast<size_t>(coderCount) +
                     static_cast<size_t>(coder)];
    }
};

// A pair's table of the row coder's codes against the column coder's codes, with its
// margins. Positions are counted from 1 as in the printed table: rows 1..R are the row
// coder's categories, columns 1..C the column coder's, and 1..K the common ones on both.
class CrossTable {
public:
    CrossTable() = default;
    CrossTable(std::vector<int32_t> columnCodes, std::vector<int32_t> rowCodes,
               int32_t commonCount);

    int32_t RowCount() const { return static_cast<int32_t>(rowCodes_.size()); }        // R
    int32_t ColumnCount() const { return static_cast<int32_t>(columnCodes_.size()); }  // C
    int32_t CommonCount() const { return commonCount_; }                               // K

    int32_t ColumnCode(int32_t c) const { return columnCodes_[Index(c)]; }  // header row
    int32_t RowCode(int32_t r) const { return rowCodes_[Index(r)]; }        // code column
    std::span<const int32_t> ColumnCodes() const { return columnCodes_; }
    std::span<const int32_t> RowCodes() const { return rowCodes_; }

    int32_t Count(int32_t r, int32_t c) const { return counts_[CellIndex(r, c)]; }
    void AddUnits(int32_t r, int32_t c, int32_t units) { counts_[CellIndex(r, c)] += units; }

    int32_t RowSum(int32_t r) const { return rowSums_[Index(r)]; }
    int32_t ColumnSum(int32_t c) const { return columnSums_[Index(c)]; }
    int32_t GrandTotal() const { return grandTotal_; }
    int32_t CommonRowSum(int32_t r) const { return commonRowSums_[Index(r)]; }        // a_r
    int32_t CommonColumnSum(int32_t c) const { return commonColumnSums_[Index(c)]; }  // b_c
    int32_t CommonTotal() const { return commonTotal_; }
    std::span<const int32_t> RowSums() const { return rowSums_; }
    std::span<const int32_t> ColumnSums() const { return columnSums_; }

    // Row and column sums and the grand total, from the count cells.
    void ComputeSums();
    // Sums over the common categories only, from the count cells.
    void ComputeCommonSums();
    // The summary reads only codes and margins: the count cells can go once the pair's
    // coefficients are computed.
    void ReleaseCounts();

private:
    static size_t Index(int32_t oneBased) { return static_cast<size_t>(oneBased - 1); }
    size_t CellIndex(int32_t r, int32_t c) const {
        return Index(r) * columnCodes_.size() + Index(c);
    }

    std::vector<int32_t> columnCodes_;
    std::vector<int32_t> rowCodes_;
    int32_t commonCount_ = 0;
    std::vector<int32_t> counts_;  // R x C, row-major
    std::vector<int32_t> rowSums_;
    std::vector<int32_t> columnSums_;
    std::vector<int32_t> commonRowSums_;     // 0 beyond K
    std::vector<int32_t> commonColumnSums_;  // 0 beyond K
    int32_t grandTotal_ = 0;
    int32_t commonTotal_ = 0;
};

// The category codes of the whole run, each once, in the order of first registration.
class CategoryList {
public:
    // Room for 4 x rowCount - 1 codes.
    explicit CategoryList(int32_t rowCount);

    int32_t Count() const { return static_cast<int32_t>(codes_.size()); }
    int32_t Capacity() const { return capacity_; }
    std::span<const int32_t> Codes() const { return codes_; }
    // Position of a code, counted from 1, if the list holds it.
    std::optional<int32_t> Find(int32_t code) const;

    enum class Registration { kKnown, kAdded, kFull };
    Registration Register(int32_t code);
    // Forgets the codes registered after the list held `count` codes.
    void TruncateTo(int32_t count);

private:
    int32_t capacity_;
    std::vector<int32_t> codes_;
    std::unordered_map<int32_t, int32_t> positions_;
};

// One pair of coders on its way through the run.
struct PairRecord {
    CrossTable table;
    int32_t rowCategoryCount = 0;     // R
    int32_t columnCategoryCount = 0;  // C
    int32_t commonCategoryCount = 0;  // K
    int32_t columnCoder = 0;          // the lower coder index: "(Spalten)"
    int32_t rowCoder = 0;             // the higher coder index: "(Zeilen)"
    float p0Cohen = 0.0f;
    float peCohen = 0.0f;
    float p0Scott = 0.0f;
    float peScott = 0.0f;
    int32_t pairTotal = 0;
    CategoryList* categories = nullptr;
};

}  // namespace ratemark
