#pragma once
// One whole run as the golden files hold it: the messages (UTF-8, one per line), then the
// report's bytes (Windows-1252) exactly as the report file gets them.
#include <string>
#include <string_view>
#include <vector>

#include "run_fixture.h"
#include "study/study.h"

namespace ratemark::testing {

inline std::string GoldenText(const std::vector<std::string>& messages, const std::string& report) {
    std::string text = "--- messages\n";
    for (const std::string& message : messages) {
        text.append(message).append("\n");
    }
    text.append("--- report\n").append(report);
    return text;
}

inline std::string GoldenText(std::string_view dataBytes) {
    const RunOutcome outcome = RunEngine(dataBytes);
    return GoldenText(outcome.messages, outcome.report);
}

// The same run inside a whole study (no bootstrap), whose classic report is made from the
// pair tables that the analysis counted: the tables it holds, or, for a writer that takes the
// pairs one batch at a time, tables rebuilt from its tallies.
inline std::string StudyGoldenText(std::string_view dataBytes, bool holdPairs = true) {
    RecordingMessages messages;
    MemoryReport report;
    StudyOptions options;
    options.figures.bootstrapReplicates = 0;
    options.figures.holdPairs = holdPairs;
    RunStudy(StudyInput::DataText(dataBytes), options, StudySinks{&report, &messages, nullptr});
    return GoldenText(messages.shown, report.Text());
}

}  // namespace ratemark::testing
