#pragma once
// One whole run as the golden files hold it: the messages (UTF-8, one per line), then the
// report's bytes (Windows-1252) exactly as the report file gets them.
#include <string>
#include <string_view>

#include "input/text_encoding.h"
#include "run_fixture.h"

namespace ratemark::testing {

inline std::string GoldenText(std::string_view dataBytes) {
    const RunOutcome outcome = RunEngine(dataBytes);
    std::string text = "--- messages\n";
    for (const std::string& message : outcome.messages) {
        text.append(Windows1252ToUtf8(message)).append("\n");
    }
    text.append("--- report\n").append(outcome.report);
    return text;
}

}  // namespace ratemark::testing
