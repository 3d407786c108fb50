// The run: read the data text, then walk every pair of coders, then sum up.
#include <string>
#include <vector>

#include "messages.h"
#include "ratemark_engine.h"
#include "steps.h"

namespace ratemark {
namespace {

constexpr std::string_view kPairHeadingStart = "\n \n \n=== Paar ";
constexpr std::string_view kPairHeadingMiddle = " (Spalten), ";
constexpr std::string_view kPairHeadingEnd = " (Zeilen) ===\n \n";

}  // namespace

int32_t ComputeAllPairs(RunContext& context) {
    const DataSet& data = context.dataSet;
    if (!data.hasData) {
        context.Show(messages::kNoVariables);
        return -1;
    }

    // One slot per computed pair: 50 coders give 1225 pairs, and every one of them fits.
    std::vector<PairRecord> pairs;
    // Every record points at this one local list, so the pairs share their codes and no record's
    // categories may be used after this function returns.
    CategoryList categories(data.rowCount);
    context.coderCategories.assign(static_cast<size_t>(data.coderCount), CoderCategories{});

    int32_t pairCount = 0;
    std::string heading;
    // The break below leaves only the inner loop; the -1 it sets stops this one. Three coders give
    // (0,1), (0,2), (1,2); fewer than two give no pass and a count of 0.
    for (int32_t first = 0; first < data.coderCount - 1 && pairCount >= 0; ++first) {
        for (int32_t second = first + 1; second < data.coderCount; ++second) {
            heading.assign(kPairHeadingStart)
                .append(data.coderNames[static_cast<size_t>(first)])
                .append(kPairHeadingMiddle)
                .append(data.coderNames[static_cast<size_t>(second)])
                .append(kPairHeadingEnd);
            // Written before the table is made, so a dropped pair still has its heading in the
            // report.
            context.report.Append(heading);

            PairRecord record;
            record.columnCoder = first;
            record.rowCoder = second;
            record.categories = &categories;
            if (CrossTabulatePair(context, record) == 0) continue;  // the pair is dropped
            // A Cohen's kappa of zero or less also lands here, so one such pair ends the whole run
            // with -1, whatever was counted before.
            if (ComputePairKappa(context, record) == 0) {
                context.Show(messages::kKappaFailed);
                pairCount = -1;
                break;
            }
            record.table.ReleaseCounts();
            pairs.push_back(std::move(record));
            ++pairCount;
        }
    }

    // Also taken at -1: after a failed pair the earlier records are not summed up.
    if (pairCount <= 1) {
        context.report.Append(kReferenceLine);
    } else {
        ComputeOverallKappa(context, pairs);
    }
    return pairCount;
}

RunResult RunReliability(std::string_view dataText, MessageSink& messages, ReportSink& report) {
    RunContext context(messages, report);
    RunResult result;
    const int32_t read = ReadInputData(context, dataText);
    if (read < 0) {
        // Without a report there is nothing to compute into and nothing to show.
        context.Show(std::string(messages::kReportNotWritten) + report.FailureReason());
        return result;
    }
    // The run goes on: with hasData still false, ComputeAllPairs returns -1 without a pair, and
    // the report is finished all the same.
    if (read == 0) context.Show(messages::kReadFailed);
    result.pairCount = ComputeAllPairs(context);
    if (result.pairCount <= 0) context.Show(messages::kCrossTablesFailed);
    // Finishing can itself fail, as when ReportFile cannot flush or rename, so Intact() is asked
    // only afterwards.
    report.Finish();
    result.reportWritten = report.Intact();
    if (!result.reportWritten) {
        context.Show(std::string(messages::kReportNotWritten) + report.FailureReason());
    }
    return result;
}

}  // namespace ratemark
