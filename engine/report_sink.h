#pragma once
#include <string>
#include <string_view>

namespace ratemark {

// The report the engine writes, block by block. A sink may hold blocks back and hand the
// report to its reader only at Finish, so that nobody ever sees half a report.
class ReportSink {
public:
    virtual ~ReportSink() = default;
    // Starts an empty report. False when no report can be written.
    virtual bool Begin() = 0;
    virtual void Append(std::string_view block) = 0;
    // Ends the report, whether the run succeeded or not: from now on it is this run's result.
    // A sink that is no longer intact keeps nothing and leaves any earlier report alone.
    virtual void Finish() {}
    // Ends the report without keeping it (the run was cancelled): any earlier report stays as
    // it was. Called instead of Finish.
    virtual void Abandon() {}
    // True while every Begin, Append and Finish so far has fully succeeded.
    virtual bool Intact() const = 0;
    // Which report and why it is not intact, for the user (UTF-8).
    virtual std::string FailureReason() const = 0;
    // False for a sink that throws the text away: the run then skips formatting it.
    virtual bool KeepsText() const { return true; }
};

// No report, for callers that want only the run's figures.
class DiscardedReport final : public ReportSink {
public:
    bool Begin() override { return true; }
    void Append(std::string_view) override {}
    bool Intact() const override { return true; }
    std::string FailureReason() const override { return {}; }
    bool KeepsText() const override { return false; }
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
