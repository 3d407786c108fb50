#include "classic_overview.h"

#include "ratemark_engine.h"

namespace ratemark {

int PairBlockIndex(int coderCount, int first, int second) {
    // The pairs of the coders before `first`, then those of `first` up to `second`.
    return first * coderCount - first * (first + 1) / 2 + (second - first - 1);
}

bool ReportHasPairFigures(const RunResult& run) {
    if (!run.reportWritten) return false;
    if (!run.run.pairs.empty()) return true;
    // A report that stops at its first pair, agreeing less than chance, still shows that pair.
    return ReportPairBlocksOf(run).endReason == RunEventKind::kKappaNotPositive;
}

ReportPairBlocks ReportPairBlocksOf(const RunResult& run) {
    ReportPairBlocks blocks;
    if (!run.reportWritten) return blocks;
    const auto coderCount = static_cast<int>(run.run.header.coderNames.size());
    for (const RunEvent& event : run.run.events) {
        if (event.kind == RunEventKind::kReadFailed) return blocks;
        if ((event.kind == RunEventKind::kKappaNotPositive || event.kind == RunEventKind::kTooManyCategories) &&
            event.pair) {
            blocks.endsAt = event.pair;
            blocks.endReason = event.kind;
        }
    }
    if (blocks.endsAt) {
        blocks.count = PairBlockIndex(coderCount, blocks.endsAt->columnCoder, blocks.endsAt->rowCoder) + 1;
    } else {
        blocks.count = coderCount * (coderCount - 1) / 2;
    }
    return blocks;
}

}  // namespace ratemark
