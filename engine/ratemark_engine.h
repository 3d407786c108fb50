#pragma once
// The engine's entry point: one run over a data text, into a report, with messages.
#include <cstdint>
#include <string_view>

#include "message_sink.h"
#include "report_sink.h"

namespace ratemark {

struct RunResult {
    // What the pair loop returned: pairs computed (0 or more), or -1 when the data set
    // held no data or a kappa step failed.
    int32_t pairCount = -1;
    // False when the report could not be written whole; then it must not be shown as
    // this run's result (a message has said why).
    bool reportWritten = false;

    // A run succeeded when its report is whole and at least one pair was computed.
    bool Succeeded() const { return reportWritten && pairCount > 0; }
};

// Reads the data text (Windows-1252 bytes), computes every pair and the summary, writes
// the report into `report` and shows every message through `messages`.
RunResult RunReliability(std::string_view dataText, MessageSink& messages, ReportSink& report);

}  // namespace ratemark
