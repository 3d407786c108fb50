#pragma once
// The classic report as the run's records arrive: each block formatted and handed to the
// report sink at once, so that a long report streams and a failed write ends the run early.
#include "classic/classic_observer.h"
#include "report_sink.h"

namespace ratemark {

class ClassicReportWriter final : public ClassicObserver {
public:
    explicit ClassicReportWriter(ReportSink& report) : report_(report), formatting_(report.KeepsText()) {}

    bool Header(const ClassicHeader& header) override;
    bool PairTabulated(std::string_view columnCoder, std::string_view rowCoder, const CrossTable* table,
                       const std::vector<std::pair<int32_t, std::string>>& labels) override;
    bool PairComputed(const PairCoefficients& coefficients) override;
    bool Ended(const HubertSummary* summary) override;

private:
    // Hands the block to the report; false once the report has failed.
    bool Write();

    ReportSink& report_;
    const bool formatting_;  // false when the report throws its text away: nothing is formatted
    std::string block_;
};

}  // namespace ratemark
