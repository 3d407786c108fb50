#pragma once
// Runs the engine in memory and keeps what it showed and wrote.
#include <string>
#include <string_view>
#include <vector>

#include "ratemark_engine.h"
#include "report_sink.h"

namespace ratemark::testing {

struct RunOutcome {
    RunResult result;
    std::vector<std::string> messages;
    std::string report;
};

inline RunOutcome RunEngine(std::string_view dataText) {
    RecordingMessages messages;
    MemoryReport report;
    RunOutcome outcome;
    outcome.result = RunReliability(dataText, messages, report);
    outcome.messages = std::move(messages.shown);
    outcome.report = report.Text();
    return outcome;
}

// Test texts are written in UTF-8 for legibility; the engine speaks Windows-1252. Only the
// few characters the engine uses are needed.
inline std::string Cp1252(std::string_view utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c == 0xC3 && i + 1 < utf8.size()) {
            out.push_back(static_cast<char>(static_cast<unsigned char>(utf8[++i]) + 0x40));
        } else {
            out.push_back(static_cast<char>(c));
        }
    }
    return out;
}

// The last `blockStart`-led part of a report: everything from the last occurrence on.
inline std::string From(const std::string& report, std::string_view marker) {
    const size_t at = report.rfind(marker);
    return at == std::string::npos ? std::string() : report.substr(at);
}

}  // namespace ratemark::testing
