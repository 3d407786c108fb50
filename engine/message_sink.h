#pragma once
#include <string_view>

namespace ratemark {

// Where the engine's messages go. The desktop program shows a modal box with only OK,
// the command-line program prints a line, tests record them. Texts are Windows-1252 bytes.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    // Returns when the user has taken note of the message; the run goes on afterwards.
    virtual void ShowMessage(std::string_view text) = 0;
};

}  // namespace ratemark
