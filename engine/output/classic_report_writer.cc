/*
 * Receives the events of a run and turns each into one block of report text, which Write passes on
 * at once. Every handler returns what Write returns, so the run learns of a failed report from its
 * next event.
 */
#include "output/classic_report_writer.h"

#include "output/classic_report.h"

namespace ratemark {

bool ClassicReportWriter::Header(const ClassicHeader& header) {
    if (formatting_) AppendHeader(block_, header);
    return Write();
}

bool ClassicReportWriter::PairTabulated(std::string_view columnCoder, std::string_view rowCoder,
                                        const CrossTable* table,
                                        const std::vector<std::pair<int32_t, std::string>>& labels) {
    if (formatting_) {
        AppendPairHeading(block_, columnCoder, rowCoder);
        // A pair without a table still gets its heading.
        if (table != nullptr) {
            AppendCrossTable(block_, *table);
            AppendCategoryLegend(block_, *table, labels);
        }
    }
    return Write();
}

bool ClassicReportWriter::PairComputed(const PairCoefficients& coefficients) {
    if (formatting_) AppendPairCoefficients(block_, coefficients);
    return Write();
}

bool ClassicReportWriter::Ended(const HubertSummary* summary) {
    if (formatting_) {
        if (summary != nullptr) {
            AppendSummary(block_, *summary);
        } else {
            block_.append(kReferenceLine);
        }
    }
    return Write();
}

bool ClassicReportWriter::Write() {
    report_.Append(block_);
    // The block is emptied after each event so that no text is handed over twice.
    block_.clear();
    return report_.Intact();
}

}  // namespace ratemark
