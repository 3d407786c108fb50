#pragma once
// The engine's entry points: one classic run over a data text or over ratings read from a
// table, into a report, with messages, and with every figure as records.
#include <cstdint>
#include <span>
#include <string_view>

#include "agreement/pair_table.h"
#include "classic/classic_records.h"
#include "message_sink.h"
#include "ratings.h"
#include "report_sink.h"
#include "run_control.h"

namespace ratemark {

struct RunResult {
    // Pairs computed (0 or more), or -1 when the data set held no data or a kappa step failed.
    int32_t pairCount = -1;
    // False when the report could not be written whole; then it must not be shown as
    // this run's result (a message has said why).
    bool reportWritten = false;
    // The caller cancelled the run through its RunControl: the report was abandoned, any
    // earlier one stays, and no message was shown for it.
    bool cancelled = false;
    // The figures behind the report (pairs without their count cells).
    ClassicRun run;

    // A run succeeded when its report is whole and at least one pair was computed.
    bool Succeeded() const { return reportWritten && pairCount > 0; }
};

// Decodes the data text (UTF-8 with or without byte-order mark, UTF-16 with one, or
// Windows-1252), reads it within the classic limits, computes every pair and the summary,
// writes the report into `report` and shows every message through `messages`. `control`, when
// given, hears of each pair and may stop the run between pairs.
RunResult RunReliability(std::string_view dataBytes, MessageSink& messages, ReportSink& report,
                         RunControl* control = nullptr);

// The pair tables of the same ratings that a study has already counted, in the order of
// AllPairs (pair_index.h); empty: the run counts every pair itself.
using CountedPairs = std::span<const agreement::PairTable* const>;

struct DataTextReading;
// The same run over a data text already read under the classic limits.
RunResult RunClassic(const DataTextReading& reading, MessageSink& messages, ReportSink& report,
                     RunControl* control = nullptr, CountedPairs counted = {});

class ClassicObserver;
// The same run with its records handed to `observer`, in the report's order, instead of to the
// report's writer; `report` is begun and then finished, or abandoned, around them.
RunResult RunClassic(const DataTextReading& reading, MessageSink& messages, ReportSink& report,
                     ClassicObserver& observer, RunControl* control = nullptr, CountedPairs counted = {});

// The same run over ratings that a table reader made; the caller has checked the classic
// limits.
RunResult RunReliability(const Ratings& ratings, MessageSink& messages, ReportSink& report,
                         RunControl* control = nullptr, CountedPairs counted = {});

}  // namespace ratemark
