#pragma once
// What the classic run hands on as it computes: its records, one step at a time and in the
// report's order. The report's text is one observer of them (output/classic_report_writer.h).
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "classic/classic_records.h"

namespace ratemark {

class ClassicObserver {
public:
    virtual ~ClassicObserver() = default;
    // Each returns false once the observer's output has failed, which ends the run.
    virtual bool Header(const ClassicHeader& header) = 0;
    // A pair's turn: its coders' names (columns, rows) and its cross table, or none where the
    // pair was dropped; `labels` names the data's categories (code -> label, UTF-8), if any.
    virtual bool PairTabulated(std::string_view columnCoder, std::string_view rowCoder, const CrossTable* table,
                               const std::vector<std::pair<int32_t, std::string>>& labels) = 0;
    virtual bool PairComputed(const PairCoefficients& coefficients) = 0;
    // After the last pair: the summary over all pairs, or none where fewer than two were computed.
    virtual bool Ended(const HubertSummary* summary) = 0;
};

}  // namespace ratemark
