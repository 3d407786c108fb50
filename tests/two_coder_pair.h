#pragma once
// The pair (X, Y) of a two-coder data text, ready for its steps: X heads the columns, Y the
// rows. Each step's record is kept with the report block the formatter writes for it and the
// messages the run would show.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "classic/steps.h"
#include "input/data_text_reader.h"
#include "output/classic_report.h"
#include "output/messages.h"

namespace ratemark::testing {

struct Tabulated {
    int32_t result = 0;  // 1: the table exists, 0: the pair is dropped
    CrossTable table;
    std::vector<std::string> messages;
    std::string block;  // the report's table block
};

struct PairOutcome {
    int32_t result = 0;  // 1: the coefficients are complete, 0: the run would stop
    PairCoefficients coefficients;
    std::vector<int32_t> categories;  // the run's category list afterwards
    std::vector<std::string> messages;
    std::string block;  // the report's coefficient block
};

class TwoCoderPair {
public:
    explicit TwoCoderPair(const std::string& rows)
        : reading_(ReadDataText("X Y\n" + rows, ReaderLimits::Classic())), steps_(reading_.ratings) {
        EXPECT_FALSE(reading_.failure);
    }

    Tabulated Tabulate() {
        CrossTableResult result = CrossTabulatePair(steps_, PairIdentity{0, 1});
        Tabulated out;
        for (const RunEvent& event : result.events) out.messages.push_back(MessageText(event));
        if (!result.table) return out;
        out.result = 1;
        AppendCrossTable(out.block, *result.table);
        out.table = std::move(*result.table);
        return out;
    }

    // The cross table, then the coefficients.
    PairOutcome Compute() {
        const Tabulated tabulated = Tabulate();
        EXPECT_EQ(tabulated.result, 1);
        PairOutcome out;
        out.coefficients = ComputePairKappa(tabulated.table, steps_.categories());
        out.result = out.coefficients.status == PairKappaStatus::kComputed ? 1 : 0;
        if (out.coefficients.status == PairKappaStatus::kKappaNotPositive) {
            out.messages.push_back(MessageText({RunEventKind::kKappaNotPositive, PairIdentity{0, 1}, {}}));
        }
        AppendPairCoefficients(out.block, out.coefficients);
        const auto codes = steps_.categories().Codes();
        out.categories.assign(codes.begin(), codes.end());
        return out;
    }

private:
    DataTextReading reading_;
    PairSteps steps_;
};

}  // namespace ratemark::testing
