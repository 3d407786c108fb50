// The chosen pairs' figures for a writer, batch by batch: held ones as they are, the others
// computed from their tallies one batch ahead of the writer; and each pair's kappa of the
// classic run.
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <utility>

#include <boost/container/small_vector.hpp>

#include "agreement/analysis.h"
#include "agreement/pair_analysis.h"
#include "agreement/pair_tally.h"
#include "agreement/pooled_thread.h"
#include "agreement/usable_cpus.h"
#include "pair_index.h"

namespace ratemark::agreement {
namespace {

// A pair's table back from its tally: the codes it has, in the study's order. `position` is
// scratch of one entry per study category, all -1, and left so.
PairTable TableOfTally(const PairTallies& tallies, size_t index, std::span<const int32_t> categories,
                       std::vector<int32_t>& position) {
    PairTable table;
    const std::span<const TableCell> cells(tallies.cells.data() + tallies.firstCell[index],
                                           tallies.cells.data() + tallies.firstCell[index + 1]);
    // the pair's categories, a few as a rule: off the heap, which all threads share
    boost::container::small_vector<int32_t, 32> used;
    for (const TableCell& cell : cells) {
        for (const int32_t category : {cell.row, cell.column}) {
            if (position[static_cast<size_t>(category)] < 0) {
                position[static_cast<size_t>(category)] = 0;
                used.push_back(category);
            }
        }
    }
    std::sort(used.begin(), used.end());
    table.codes.reserve(used.size());
    table.cells.reserve(cells.size());
    for (size_t i = 0; i < used.size(); ++i) {
        position[static_cast<size_t>(used[i])] = static_cast<int32_t>(i);
        table.codes.push_back(categories[static_cast<size_t>(used[i])]);
    }
    for (const TableCell& cell : cells) {
        table.cells.push_back({position[static_cast<size_t>(cell.row)], position[static_cast<size_t>(cell.column)],
                               cell.count});
        table.units += cell.count;
    }
    for (const int32_t category : used) position[static_cast<size_t>(category)] = -1;
    return table;
}

// The classic run's kappas are sorted by pair.
bool PairBefore(const ClassicPairKappa& kappa, CoderPair pair) {
    return std::pair(kappa.firstCoder, kappa.secondCoder) < std::pair(pair.first, pair.second);
}

Figure ClassicKappaOf(const AnalysisRecord& record, CoderPair pair) {
    const auto found = std::lower_bound(record.classicPairKappas.begin(), record.classicPairKappas.end(), pair,
                                        PairBefore);
    if (found != record.classicPairKappas.end() && found->firstCoder == pair.first && found->secondCoder == pair.second) {
        return found->kappa;
    }
    return Figure::NotDefined(record.classicPairReason);
}

// Pairs computed for a visit come in batches of this many. A pair's figures with its specific
// agreements take some kilobytes; a small batch is memory used again instead of fresh pages
// to fault in.
constexpr size_t kPairsPerBatch = 256;
constexpr size_t kCellsPerBatch = size_t{1} << 15;

// The pairs of one batch: each pair's tally (none for a pair without a unit in common), and
// their figures once computed.
struct PairBatch {
    struct Planned {
        CoderPair coders;
        std::optional<size_t> tally;
    };
    std::vector<Planned> planned;
    std::vector<PairFigures> figures;
    size_t cells = 0;
};

// Computes a batch on threads of their own while the visitor takes the batch before, and the
// visitor's thread helps with what is left of it once it is done. Computing a batch on every
// CPU and then writing it left all but one idle while it wrote; computing on several CPUs at
// once gains little anyway, the threads sharing one heap. Where writing a pair's text takes
// longer than its figures (a JSON pair: about 6 µs against 2.5 µs), the writer sets the pace;
// where the figures take longer (hundreds of codes), the visitor's help does. The lanes are
// started with the first batch and woken for each next one: a thread started for every batch
// cost more than a batch of small pairs takes to compute.
class PairPipeline {
public:
    explicit PairPipeline(const AnalysisRecord& record)
        : record_(record),
          threads_(ThreadsFor(0, static_cast<int64_t>(record.pairsChosen), static_cast<int64_t>(kPairsPerBatch))),
          critical_(static_cast<size_t>(threads_), CriticalValues(record.confidence)),
          position_(static_cast<size_t>(threads_), std::vector<int32_t>(record.study.categories.size(), -1)) {
        for (const WeightedStudyFigures& block : record.study.weighted) weights_.push_back(block.weights);
    }
    PairPipeline(const PairPipeline&) = delete;
    PairPipeline& operator=(const PairPipeline&) = delete;
    // A visitor that threw: the batch in flight is left to its lanes, whose faults are
    // dropped with it.
    ~PairPipeline() {
        next_ = inFlight_.planned.size();
        WaitForLanes();
        {
            const std::lock_guard<std::mutex> hold(lock_);
            closing_ = true;
        }
        wake_.notify_all();
        for (PooledThread& lane : lanes_) lane.join();
    }

    // Hands a full batch over to be computed and visits the one before it meanwhile.
    void Send(PairBatch& batch, const std::function<void(std::span<const PairFigures>)>& visit) {
        Wait();
        std::swap(inFlight_, batch);
        inFlight_.figures.resize(inFlight_.planned.size());
        next_ = 0;
        StartLanes();
        if (threads_ == 1) Run(0);
        if (!batch.planned.empty()) visit(batch.figures);
        batch.planned.clear();
        batch.cells = 0;
    }

    // Visits the last batch in flight.
    void Finish(const std::function<void(std::span<const PairFigures>)>& visit) {
        Wait();
        if (!inFlight_.planned.empty()) visit(inFlight_.figures);
        inFlight_.planned.clear();
    }

private:
    // The batch in flight computed to its end, this thread helping.
    void Wait() {
        Run(0);
        WaitForLanes();
        if (fault_) std::rethrow_exception(std::exchange(fault_, nullptr));
    }

    // The lanes set to the batch in flight: started with the first, woken for the others.
    void StartLanes() {
        if (threads_ == 1) return;
        {
            const std::lock_guard<std::mutex> hold(lock_);
            ++batchNumber_;
            lanesDone_ = 0;
        }
        if (lanes_.empty()) {
            for (int32_t slot = 1; slot < threads_; ++slot) lanes_.emplace_back([this, slot] { Lane(slot); });
        } else {
            wake_.notify_all();
        }
    }

    void WaitForLanes() {
        std::unique_lock<std::mutex> hold(lock_);
        done_.wait(hold, [this] { return lanesDone_ == lanes_.size(); });
    }

    // A lane's life: each batch handed over, until the pipeline closes.
    void Lane(int32_t slot) {
        uint64_t seen = 0;
        for (;;) {
            {
                std::unique_lock<std::mutex> hold(lock_);
                wake_.wait(hold, [&] { return batchNumber_ != seen || closing_; });
                if (batchNumber_ == seen) return;
                seen = batchNumber_;
            }
            Run(slot);
            {
                const std::lock_guard<std::mutex> hold(lock_);
                ++lanesDone_;
            }
            done_.notify_one();
        }
    }

    // Takes the in-flight batch's pairs one by one until none is left; `slot` names this
    // thread's scratch.
    void Run(int32_t slot) {
        const auto thread = static_cast<size_t>(slot);
        try {
            for (size_t i = next_++; i < inFlight_.planned.size(); i = next_++) {
                const PairBatch::Planned& planned = inFlight_.planned[i];
                PairTable table = planned.tally ? TableOfTally(record_.pairTallies, *planned.tally,
                                                               record_.study.categories, position_[thread])
                                                : PairTable{};
                PairFigures& figures = inFlight_.figures[i];
                figures = AnalysePair(std::move(table), record_.metric, weights_, critical_[thread]);
                figures.firstCoder = planned.coders.first;
                figures.secondCoder = planned.coders.second;
                figures.cohenKappaCommonCategories = ClassicKappaOf(record_, planned.coders);
            }
        } catch (...) {
            next_ = inFlight_.planned.size();
            const std::lock_guard<std::mutex> hold(faultLock_);
            if (!fault_) fault_ = std::current_exception();
        }
    }

    const AnalysisRecord& record_;
    const int32_t threads_;
    std::vector<WeightMatrix> weights_;
    std::vector<CriticalValues> critical_;     // one for each thread
    std::vector<std::vector<int32_t>> position_;  // one for each thread
    PairBatch inFlight_;
    std::atomic<size_t> next_ = 0;  // the in-flight batch's next pair to take
    std::vector<PooledThread> lanes_;
    std::mutex lock_;                  // guards the three below
    uint64_t batchNumber_ = 0;         // the batches handed to the lanes so far
    size_t lanesDone_ = 0;             // lanes through with the latest of them
    bool closing_ = false;
    std::condition_variable wake_;     // a batch for the lanes, or the pipeline closing
    std::condition_variable done_;     // a lane through with its batch
    std::mutex faultLock_;
    std::exception_ptr fault_;
};

}  // namespace

void VisitPairs(const AnalysisRecord& record, const std::function<void(std::span<const PairFigures>)>& visit) {
    if (record.pairsHeld) {
        for (size_t begin = 0; begin < record.pairs.size(); begin += kPairsPerBatch) {
            visit(std::span(record.pairs).subspan(begin, std::min(kPairsPerBatch, record.pairs.size() - begin)));
        }
        return;
    }
    if (record.pairSelection.choice == PairChoice::kNone) return;
    const PairTallies& tallies = record.pairTallies;
    PairPipeline pipeline(record);
    PairBatch batch;
    // A batch also ends at some thousands of cells: pairs of thousands of codes carry figures
    // for every code.
    const auto plan = [&](PairBatch::Planned planned) {
        batch.planned.push_back(planned);
        if (planned.tally) batch.cells += tallies.firstCell[*planned.tally + 1] - tallies.firstCell[*planned.tally];
        if (batch.planned.size() == kPairsPerBatch || batch.cells >= kCellsPerBatch) pipeline.Send(batch, visit);
    };
    size_t tally = 0;
    if (record.pairSelection.choice == PairChoice::kAll) {
        const auto coders = static_cast<int32_t>(record.coderNames.size());
        for (const CoderPair pair : AllPairs(coders)) {
            const bool counted = tally < tallies.pairs.size() && tallies.pairs[tally] == pair;
            plan({pair, counted ? std::optional<size_t>(tally++) : std::nullopt});
        }
    } else {
        for (; tally < tallies.pairs.size(); ++tally) plan({tallies.pairs[tally], tally});
    }
    if (!batch.planned.empty()) pipeline.Send(batch, visit);
    pipeline.Finish(visit);
}

std::vector<PairTable> TalliedPairTables(const AnalysisRecord& record) {
    std::vector<PairTable> tables;
    const auto coders = static_cast<int32_t>(record.coderNames.size());
    if (record.pairsHeld || record.cancelled || record.pairsChosen != PairCount(coders)) return tables;
    tables.reserve(static_cast<size_t>(record.pairsChosen));
    const PairTallies& tallies = record.pairTallies;
    std::vector<int32_t> position(record.study.categories.size(), -1);
    size_t tally = 0;
    for (const CoderPair pair : AllPairs(coders)) {
        const bool counted = tally < tallies.pairs.size() && tallies.pairs[tally] == pair;
        tables.push_back(counted ? TableOfTally(tallies, tally++, record.study.categories, position) : PairTable{});
    }
    return tables;
}

void AttachClassicFigures(AnalysisRecord& record, const ClassicFigures& classic) {
    record.study.hubertCohenKappa = classic.hubertCohenKappa;
    record.study.hubertScottPi = classic.hubertScottPi;
    const auto coders = static_cast<int32_t>(record.coderNames.size());
    record.classicPairKappas.clear();
    for (const ClassicPairKappa& kappa : classic.pairKappas) {
        const int32_t a = std::min(kappa.firstCoder, kappa.secondCoder);
        const int32_t b = std::max(kappa.firstCoder, kappa.secondCoder);
        if (a < 0 || b >= coders || a == b) continue;
        record.classicPairKappas.push_back({a, b, kappa.kappa});
    }
    std::stable_sort(record.classicPairKappas.begin(), record.classicPairKappas.end(),
                     [](const ClassicPairKappa& x, const ClassicPairKappa& y) {
                         return PairBefore(x, {y.firstCoder, y.secondCoder});
                     });
    record.classicPairReason = classic.missingPairReason;
    for (PairFigures& pair : record.pairs) {
        pair.cohenKappaCommonCategories = ClassicKappaOf(record, {pair.firstCoder, pair.secondCoder});
    }
}

}  // namespace ratemark::agreement
