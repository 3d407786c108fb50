// The run: read the data, then walk every pair of coders, then sum up. Each step computes
// its record and hands it to the observer (the report's writer), then shows the step's
// messages. The report reaches its file only when the run finishes it.
#include <string>
#include <vector>

#include "classic/steps.h"
#include "input/data_text_reader.h"
#include "input/text_encoding.h"
#include "output/classic_report_writer.h"
#include "ratemark_engine.h"

namespace ratemark {
namespace {

class ClassicRunner {
public:
    ClassicRunner(MessageSink& messages, ReportSink& report, ClassicObserver& observer, RunControl* control)
        : messages_(messages), report_(report), observer_(observer), control_(control) {}

    // `ratings` stands in for the reading's own, so that a table's ratings are not copied.
    RunResult Run(const DataTextReading& reading, const Ratings& ratings, CountedPairs counted) {
        if (!report_.Begin()) {
            // Without a report there is nothing to compute into and nothing to show.
            Show({RunEventKind::kReportNotWritten, std::nullopt, report_.FailureReason()});
            return std::move(result_);
        }
        result_.run.header = reading.header;
        messages_.CodersRead(reading.header.coderNames);
        if (!Handed(observer_.Header(reading.header))) return Abort();
        if (reading.hint) Show(*reading.hint);
        if (reading.failure) {
            Show(*reading.failure);
            Show(RunEventKind::kReadFailed);
            Show(RunEventKind::kNoVariables);
        } else {
            ComputeAllPairs(ratings, counted);
            if (cancelled_) return Cancelled();
            if (aborted_) return Abort();
        }
        if (result_.pairCount <= 0) Show(RunEventKind::kCrossTablesFailed);
        report_.Finish();
        result_.reportWritten = report_.Intact();
        if (!result_.reportWritten) Show({RunEventKind::kReportNotWritten, std::nullopt, report_.FailureReason()});
        return std::move(result_);
    }

private:
    void Show(RunEvent event) {
        messages_.ShowEvent(event);
        result_.run.events.push_back(std::move(event));
    }
    void Show(RunEventKind kind, std::optional<PairIdentity> pair = std::nullopt) {
        Show(RunEvent{kind, pair, {}});
    }

    // Whether the observer took a record; once it has failed, the run ends.
    bool Handed(bool taken) {
        aborted_ = !taken;
        return taken;
    }

    RunResult Abort() {
        report_.Finish();  // a failed report leaves the previous one in place
        result_.pairCount = -1;
        result_.reportWritten = false;
        Show({RunEventKind::kReportNotWritten, std::nullopt, report_.FailureReason()});
        return std::move(result_);
    }

    // The user stopped the run: no report and no message; the earlier report stays.
    RunResult Cancelled() {
        report_.Abandon();
        result_.pairCount = -1;
        result_.reportWritten = false;
        result_.cancelled = true;
        return std::move(result_);
    }

    // True when the caller has asked the run to stop.
    bool StopRequested() {
        cancelled_ = control_ != nullptr && control_->Cancelled();
        return cancelled_;
    }

    void ReportPairDone(int64_t done, int64_t total) {
        if (control_ != nullptr) control_->Report({RunStage::kPairs, done, total});
    }

    void ComputeAllPairs(const Ratings& ratings, CountedPairs counted) {
        PairSteps steps(ratings, counted);
        std::vector<ClassicPair>& pairs = result_.run.pairs;
        int32_t pairCount = 0;
        const AllPairs allPairs(ratings.CoderCount());
        const int64_t pairTotal = allPairs.size();
        pairs.reserve(static_cast<size_t>(pairTotal));
        int64_t pairsVisited = 0;
        for (const CoderPair coders : allPairs) {
            if (StopRequested()) return;
            ReportPairDone(pairsVisited++, pairTotal);
            const PairIdentity identity{coders.first, coders.second};
            CrossTableResult tabulated = CrossTabulatePair(steps, identity);
            if (!Handed(observer_.PairTabulated(ratings.coderNames[static_cast<size_t>(coders.first)],
                                                ratings.coderNames[static_cast<size_t>(coders.second)],
                                                tabulated.table ? &*tabulated.table : nullptr,
                                                ratings.categoryLabels))) {
                return;
            }
            for (const RunEvent& event : tabulated.events) Show(event);
            if (!tabulated.table) continue;  // the pair is dropped

            ClassicPair pair{identity, std::move(*tabulated.table), {}};
            pair.coefficients = ComputePairKappa(pair.table, steps.categories());
            if (!Handed(observer_.PairComputed(pair.coefficients))) return;
            if (pair.coefficients.status != PairKappaStatus::kComputed) {
                Show(pair.coefficients.status == PairKappaStatus::kTooManyCategories
                         ? RunEventKind::kTooManyCategories
                         : RunEventKind::kKappaNotPositive,
                     identity);
                Show(RunEventKind::kKappaFailed, identity);
                pairCount = -1;
                break;
            }
            pair.table.ReleaseCounts();
            pairs.push_back(std::move(pair));
            ++pairCount;
        }

        if (StopRequested()) return;
        if (pairCount >= 0) ReportPairDone(pairTotal, pairTotal);
        if (pairCount > 1) result_.run.summary = ComputeOverallKappa(pairs, steps.categories());
        result_.pairCount = pairCount;
        Handed(observer_.Ended(result_.run.summary ? &*result_.run.summary : nullptr));
    }

    MessageSink& messages_;
    ReportSink& report_;  // begun, finished or abandoned here; its blocks come from the observer
    ClassicObserver& observer_;
    RunResult result_;
    RunControl* control_;
    bool aborted_ = false;
    bool cancelled_ = false;
};

}  // namespace

RunResult RunReliability(std::string_view dataBytes, MessageSink& messages, ReportSink& report,
                         RunControl* control) {
    const DecodedText text = DecodeText(dataBytes);
    return RunClassic(ReadDataText(text.utf8, ReaderLimits::Classic()), messages, report, control);
}

RunResult RunClassic(const DataTextReading& reading, MessageSink& messages, ReportSink& report,
                     RunControl* control, CountedPairs counted) {
    ClassicReportWriter writer(report);
    return ClassicRunner(messages, report, writer, control).Run(reading, reading.ratings, counted);
}

RunResult RunClassic(const DataTextReading& reading, MessageSink& messages, ReportSink& report,
                     ClassicObserver& observer, RunControl* control, CountedPairs counted) {
    return ClassicRunner(messages, report, observer, control).Run(reading, reading.ratings, counted);
}

RunResult RunReliability(const Ratings& ratings, MessageSink& messages, ReportSink& report,
                         RunControl* control, CountedPairs counted) {
    DataTextReading reading;
    reading.header.coderNames = ratings.coderNames;
    reading.header.namesComplete = true;
    reading.header.rowCount = ratings.unitCount;
    ClassicReportWriter writer(report);
    return ClassicRunner(messages, report, writer, control).Run(reading, ratings, counted);
}

}  // namespace ratemark
