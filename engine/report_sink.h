#pragma once
#include <string>
#include <string_view>

namespace ratemark {

// The report the engine writes, block by block. Every block is complete in the sink
// when Append returns, so a run that stops halfway leaves everything written so far.
class ReportSink {
public:
    virtual ~ReportSink() = default;
    // Empties the report (creating it where needed). False when that is impossible.
    virtual bool Begin() = 0;
    virtual void Append(std::string_view block) = 0;
    // True while every Begin and Append so far has fully succeeded.
    virtual bool Intact() const = 0;
    // Which report and why it is not intact, for the user (UTF-8).
    virtual std::string FailureReason() const = 0;
};

// The report in memory, for tests and for callers that want the text itself.
class MemoryReport final : public ReportSink {
public:
    bool Begin() override { text_.clear(); return true; }
    void Append(std::string_view block) override { text_.append(block); }
    bool Intact() const override { return true; }
    std::string FailureReason() const override { return {}; }
    const std::string& Text() const { return text_; }

private:
    std::string text_;
};

}  // namespace ratemark
