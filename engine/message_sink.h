#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "output/messages.h"
#include "run_events.h"

namespace ratemark {

// Where the engine's messages go. The desktop program shows a modal box with only OK,
// the command-line program prints a line, tests record them. Texts are UTF-8.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    // Returns when the user has taken note of the message; the run goes on afterwards.
    virtual void ShowMessage(std::string_view text) = 0;
    // A sink that wants to know the pair or the kind (to group or label boxes) overrides this.
    virtual void ShowEvent(const RunEvent& event) { ShowMessage(MessageText(event)); }
    // The coder names as the run read them, before its first message: a sink that names
    // pairs in its messages keeps them.
    virtual void CodersRead(const std::vector<std::string>& /*coderNames*/) {}
};

// The messages in memory, in the order shown: for tests and for callers that show them later.
class RecordingMessages final : public MessageSink {
public:
    void ShowMessage(std::string_view text) override { shown.emplace_back(text); }
    std::vector<std::string> shown;
};

}  // namespace ratemark
