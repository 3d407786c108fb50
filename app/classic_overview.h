#pragma once
// Where the classic report holds the pairs' blocks, for the overview's click on a pair. The
// report writes one block per pair it visits, in the engine's loop order (0,1), (0,2), ...,
// (1,2), ...; a run that stops at a pair visits no later one.
#include <optional>

#include "run_events.h"

namespace ratemark {

struct RunResult;

struct ReportPairBlocks {
    int count = 0;  // pair blocks in the report
    // The pair at which the report stopped early, and why (kKappaNotPositive or
    // kTooManyCategories); none when it went through every pair.
    std::optional<PairIdentity> endsAt;
    std::optional<RunEventKind> endReason;

    bool operator==(const ReportPairBlocks&) const = default;
};

// The pair's place in the loop order, first < second.
int PairBlockIndex(int coderCount, int first, int second);

// Whether a run's report holds a pair's figures, written whole: only such a report goes below
// the data; a failed run leaves the text as it was.
bool ReportHasPairFigures(const RunResult& run);

// The blocks of a run's report: none where the data could not be read or the report was not
// written.
ReportPairBlocks ReportPairBlocksOf(const RunResult& run);

}  // namespace ratemark
