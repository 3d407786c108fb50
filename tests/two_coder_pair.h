#pragma once
// The pair (X, Y) of a two-coder data text, ready for its steps: X heads the columns, Y the
// rows. Keeps the messages shown and what each step appends to the report.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "run_fixture.h"
#include "steps.h"

namespace ratemark::testing {

class TwoCoderPair {
public:
    explicit TwoCoderPair(const std::string& rows) : context_(messages_, report_) {
        EXPECT_EQ(ReadInputData(context_, "X Y\n" + rows), 1);
        context_.coderCategories.assign(2, CoderCategories{});
        categories_.emplace(context_.dataSet.rowCount);
        record.columnCoder = 0;
        record.rowCoder = 1;
        record.categories = &*categories_;
    }

    // Runs one step on the record; `block` and `messages` then hold only what it produced.
    template <typename Step>
    int32_t Take(Step step) {
        messages_.shown.clear();
        const size_t before = report_.Text().size();
        const int32_t result = step(context_, record);
        block = report_.Text().substr(before);
        messages = messages_.shown;
        return result;
    }

    std::vector<int32_t> Categories() const {
        return {categories_->Codes().begin(), categories_->Codes().end()};
    }

    PairRecord record;
    std::string block;
    std::vector<std::string> messages;

private:
    RecordingMessages messages_;
    MemoryReport report_;
    RunContext context_;
    std::optional<CategoryList> categories_;
};

}  // namespace ratemark::testing
