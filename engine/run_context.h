#pragma once
// What the steps of one run share: where messages and the report go, and the data set.
#include <string>
#include <string_view>
#include <vector>

#include "message_sink.h"
#include "records.h"
#include "report_sink.h"

namespace ratemark {

// One coder's categories: its codes in the order of first appearance down the rows, and
// for every row the position of that row's code in this list (-1 for the missing code).
struct CoderCategories {
    std::vector<int32_t> codes;
    std::vector<int32_t> positionInRow;
};

struct RunContext {
    RunContext(MessageSink& messageSink, ReportSink& reportSink)
        : messages(messageSink), report(reportSink) {}

    // Steps append what they have written before they show a message, so the report on
    // disk is complete whenever the user looks at one.
    void Show(std::string_view message) { messages.ShowMessage(message); }

    MessageSink& messages;
    ReportSink& report;
    DataSet dataSet;
    // Filled once per coder by the first pair that needs it; a coder's categories are the
    // same in every pair.
    std::vector<CoderCategories> coderCategories;
};

}  // namespace ratemark
