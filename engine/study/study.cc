#include "study/study.h"

#include <string>
#include <vector>

#include "agreement/analysis_limits.h"
#include "agreement/available_memory.h"
#include "agreement/pooled_thread.h"
#include "agreement/usable_cpus.h"
#include "input/data_text_reader.h"
#include "input/text_encoding.h"
#include "pair_index.h"
#include "study/classic_figures.h"

namespace ratemark {
namespace {

class DroppedMessages final : public MessageSink {
public:
    void ShowMessage(std::string_view) override {}
};

// The classic run reads under its own limits, whose messages name them. Within the limits
// that reading equals the unlimited one, so the classic run takes the study's reading and the
// pairs' counts of its analysis; only a text beyond them, or one that cannot be read at all,
// is read again.
std::optional<RunResult> RunClassicPart(const StudyInput& input, const DataTextReading& reading,
                                        const std::string& utf8, bool readable, bool beyondLimits,
                                        CountedPairs counted, MessageSink& messages, ReportSink& report,
                                        RunControl* control) {
    if (input.table) {
        if (beyondLimits) return std::nullopt;
        // the classic run reads units × coders, which its limits keep small
        if (input.table->CodedOnly()) {
            return RunReliability(AsUnitsByCoders(*input.table), messages, report, control, counted);
        }
        return RunReliability(*input.table, messages, report, control, counted);
    }
    if (readable && !beyondLimits) return RunClassic(reading, messages, report, control, counted);
    return RunClassic(ReadDataText(utf8, ReaderLimits::Classic()), messages, report, control);
}

// The analysis' pair tables, for the classic run to read instead of counting again: the held
// ones, or those rebuilt from its tallies into `rebuilt`; none when the analysis stopped
// before its pairs.
std::vector<const agreement::PairTable*> CountedTables(const std::optional<agreement::AnalysisRecord>& analysis,
                                                       const Ratings& ratings,
                                                       std::vector<agreement::PairTable>& rebuilt) {
    std::vector<const agreement::PairTable*> tables;
    if (!analysis || analysis->cancelled) return tables;
    if (!analysis->pairsHeld) {
        rebuilt = agreement::TalliedPairTables(*analysis);
        tables.reserve(rebuilt.size());
        for (const agreement::PairTable& table : rebuilt) tables.push_back(&table);
        return tables;
    }
    if (static_cast<int64_t>(analysis->pairs.size()) != PairCount(ratings.CoderCount())) return tables;
    tables.reserve(analysis->pairs.size());
    for (const agreement::PairFigures& pair : analysis->pairs) tables.push_back(&pair.table);
    return tables;
}

}  // namespace

Study RunStudy(const StudyInput& input, const StudyOptions& options, const StudySinks& sinks) {
    // The analysis hands its pairs to a second thread (and that one parts of them to the
    // others): started now, they are up by then. One CPU: no thread to start.
    if (const int32_t cpus = agreement::UsableCpuCount(); options.analysis && cpus > 1) {
        agreement::KeepThreadsReady(cpus);
    }
    Study study;
    DroppedMessages dropped;
    DiscardedReport discarded;
    MessageSink& messages = sinks.messages != nullptr ? *sinks.messages : dropped;
    ReportSink& report = sinks.report != nullptr ? *sinks.report : discarded;

    DataTextReading reading;
    std::string utf8;
    const Ratings* ratings = input.table;
    if (ratings == nullptr) {
        utf8 = DecodeText(input.dataBytes).utf8;
        // Without the analysis only the classic run reads, and only as far as its limits.
        reading = ReadDataText(utf8, options.analysis ? ReaderLimits::Unlimited() : ReaderLimits::Classic());
        study.readFailure = reading.failure;
        study.readHint = reading.hint;
        if (!reading.failure) ratings = &reading.ratings;
    }
    const std::optional<agreement::Reason> beyondLimits =
        ratings != nullptr ? BeyondClassicLimits(*ratings) : std::nullopt;
    if (input.table && beyondLimits && options.classic) study.classicSkipped = beyondLimits;

    // The analysis counts every pair; the classic report is made from those counts after it.
    if (options.analysis && ratings != nullptr) {
        agreement::AnalysisOptions figures = options.figures;
        figures.control = sinks.control;
        // Thousands of coders make millions of pairs: refused with their count or the sizes,
        // not ended by the kernel, an exception halfway or hours of counting.
        const agreement::AnalysisShape shape = agreement::ShapeOf(*ratings, figures);
        study.analysisRefused = agreement::CheckAnalysisWork(shape);
        if (!study.analysisRefused) {
            study.analysisRefused = agreement::CheckAnalysisMemory(shape, agreement::AvailableMemory());
        }
        if (!study.analysisRefused) study.analysis = agreement::Analyse(*ratings, figures);
    }
    if (options.classic) {
        // beyond the classic limits the classic run reads (or skips) the data on its own
        std::vector<agreement::PairTable> rebuilt;
        const std::vector<const agreement::PairTable*> counted =
            ratings != nullptr && !beyondLimits ? CountedTables(study.analysis, *ratings, rebuilt)
                                                : std::vector<const agreement::PairTable*>{};
        study.classic = RunClassicPart(input, reading, utf8, ratings != nullptr, beyondLimits.has_value(),
                                       counted, messages, report, sinks.control);
    }

    study.cancelled = (study.classic && study.classic->cancelled) ||
                      (study.analysis && study.analysis->cancelled);
    if (study.analysis && !study.cancelled) {
        if (beyondLimits) {
            AttachClassicFigures(*study.analysis, ClassicFiguresMissing(*beyondLimits));
        } else if (study.classic) {
            AttachClassicFigures(*study.analysis, ClassicFiguresOf(*study.classic));
        }
    }
    if (ratings == &reading.ratings) study.ratings = std::move(reading.ratings);
    return study;
}

}  // namespace ratemark
