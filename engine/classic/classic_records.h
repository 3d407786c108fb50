#pragma once
// The records of a classic run: every figure the classic report prints, as the values it
// prints (32-bit floats where the report's arithmetic stores them), and nothing of its text.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "ratings.h"
#include "run_events.h"

namespace ratemark {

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

// The report's header: the coder names and counts, as far as the reader got.
struct ClassicHeader {
    std::vector<std::string> coderNames;   // UTF-8
    bool namesComplete = false;            // the reader got past the names to the codes
    std::optional<int32_t> rowCount;       // set when the whole data text was read
};

// Kappa with its standard deviation under kappa = 0 and its z value.
struct KappaFigures {
    float kappa = 0.0f;
    float deviation = 0.0f;
    double z = 0.0;
};

// Agreement over a set of units: their count, observed and expected agreement, and kappa.
struct AgreementBlock {
    int32_t total = 0;
    float p0 = 0.0f;
    float pe = 0.0f;
    KappaFigures kappa;
};

enum class PairKappaStatus {
    kComputed,
    kTooManyCategories,    // the run's category list is full: nothing of the pair is printed
    kKappaNotPositive,     // Cohen's kappa <= 0: the run stops after the Cohen agreements
};

// A pair's coefficients: Cohen's kappa over the units in the common categories, Scott's pi
// over all the pair's units. Every figure is computed; the status says how much the report
// shows.
struct PairCoefficients {
    PairKappaStatus status = PairKappaStatus::kComputed;
    int32_t agreements = 0;                // units on the diagonal
    std::optional<AgreementBlock> cohen;   // none when no unit lies in the common categories
    AgreementBlock scott;
};

// One computed pair as the summary reads it: its table (codes and margins; the count cells
// are dropped once the pair is done) and its coefficients.
struct ClassicPair {
    PairIdentity coders;
    CrossTable table;
    PairCoefficients coefficients;
};

// Cohen's kappa and Scott's pi over all pairs, after Hubert.
struct HubertSummary {
    int32_t pairCount = 0;
    float p0Cohen = 0.0f;
    float peCohen = 0.0f;
    float kappaCohen = 0.0f;
    float deviationCohen = 0.0f;
    float zCohen = 0.0f;
    // Whether some category heads the columns of two or more pairs; only then do the
    // category and frequency lines and Scott's deviation exist.
    bool sharedCategories = false;
    std::vector<int32_t> categories;
    std::vector<int32_t> frequencies;
    double observationTotal = 0.0;  // the pairs' unit counts summed twice, as printed
    float p0Scott = 0.0f;
    float peScott = 0.0f;
    float kappaScott = 0.0f;
    float deviationScott = 0.0f;
    float zScott = 0.0f;
};

// Everything a classic run computed and showed, for callers that want figures, not text.
struct ClassicRun {
    ClassicHeader header;
    std::vector<ClassicPair> pairs;  // the computed pairs, in the order of the report
    std::optional<HubertSummary> summary;
    std::vector<RunEvent> events;    // in the order they were shown
};

}  // namespace ratemark
