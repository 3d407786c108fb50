#include "agreement/analysis.h"

#include <algorithm>
#include <atomic>
#include <exception>

#include "agreement/brennan_prediger.h"
#include "agreement/cohen_kappa.h"
#include "agreement/coder_summary.h"
#include "agreement/conger_kappa.h"
#include "agreement/distributions.h"
#include "agreement/fleiss_kappa.h"
#include "agreement/gwet_ac1.h"
#include "agreement/multirater_agreement.h"
#include "agreement/pair_agreement.h"
#include "agreement/pair_analysis.h"
#include "agreement/pair_tally.h"
#include "agreement/pooled_thread.h"
#include "agreement/percent_agreement.h"
#include "agreement/unit_counts.h"
#include "agreement/usable_cpus.h"
#include "pair_index.h"

namespace ratemark::agreement {
namespace {

// Below this many pair incidences in all, a second thread costs more than it saves.
constexpr int64_t kIncidencesPerThread = 50000;


// Only kShared looks at the count; kAll accepts a pair with no unit in common. The return after
// the switch covers a value outside the enumeration, which chooses nothing.
bool Chosen(const PairSelection& selection, int64_t shared) {
    switch (selection.choice) {
        case PairChoice::kAll: return true;
        case PairChoice::kShared: return shared >= selection.minShared;
        case PairChoice::kNone: return false;
    }
    return false;
}

// What one first coder's pairs give the in-order merge.
struct FirstCoderPairs {
    // One entry for each pair that TallyFirst reports, also for those that are neither chosen nor
    // given a table, because the merge counts them all in pairsSharing.
    struct Shared {
        int32_t second;
        bool chosen;
        bool kappaCounted;  // its kappa was needed for Light's kappa or a coder's mean
        std::optional<double> kappa;
    };
    // The merge needs these in ascending order of second: it treats a gap between neighbours as
    // pairs without a unit in common.
    std::vector<Shared> shared;
    std::vector<PairFigures> figures;  // held: the chosen pairs', second ascending
    std::vector<PairTable> tables;     // not held: the chosen pairs' tables
};

// A pair's table with its rows and columns as positions in the study's categories.
void AppendTally(PairTallies& tallies, int32_t first, int32_t second, const PairTable& table,
                 const CategoryIndex& positionOf) {
    // firstCell starts as {0} and gains the end of the cells after each pair, so it is one longer
    // than pairs. Two pairs with 3 and 2 cells leave {0, 3, 5}, and pair 1 owns cells 3 and 4.
    tallies.pairs.push_back({first, second});
    for (const TableCell& cell : table.cells) {
        // A cell's row and column index the pair's own list of codes. They are translated because
        // that list is not kept, while the study's categories stay in the record.
        tallies.cells.push_back({positionOf(table.codes[static_cast<size_t>(cell.row)]),
                                 positionOf(table.codes[static_cast<size_t>(cell.column)]), cell.count});
    }
    tallies.firstCell.push_back(tallies.cells.size());
}

// The pairs: every pair that coded units in common is tallied from the coders' codes; the
// chosen ones get their figures (or keep their tables), and the kappas Light's kappa and the
// coders' means can use are added in pair order.
void AnalysePairs(const Ratings& coded, const AnalysisOptions& options, std::span<const WeightMatrix> weights,
                  AnalysisRecord& record) {
    const int32_t coders = coded.CoderCount();
    const std::span<const int32_t> categories = record.study.categories;
    const PairSelection selection = record.pairSelection;
    record.pairsInAll = PairCount(coders);
    record.pairsHeld = options.holdPairs;
    const SharedPairTally tally(coded, categories);

    // A coder's mean kappa needs a kappa with every other coder, Light's kappa one for every
    // pair: where the codes cannot give that many pairs in common, no kappa is needed for them.
    const bool lightMayNeed = tally.AllIncidences() >= record.pairsInAll;
    // An upper bound on each coder's distinct partners: every unit adds its other codes, so a
    // partner met in several units counts several times. With 4 coders, one who coded a unit of
    // three codes and a unit of two reaches 2 + 1 = 3 and passes the test of coders − 1, even if a
    // partner repeats. The bound may ask for a kappa that turns out useless, but it does not miss
    // a needed one.
    std::vector<int64_t> partnersAtMost(static_cast<size_t>(coders), 0);
    for (int32_t unit = 0; unit < coded.unitCount; ++unit) {
        const std::span<const CodedCell> cells = coded.UnitCells(unit);
        for (const CodedCell& cell : cells) {
            partnersAtMost[static_cast<size_t>(cell.coder)] += static_cast<int64_t>(cells.size()) - 1;
        }
    }
    const auto mayNeed = [&](int32_t coder) { return partnersAtMost[static_cast<size_t>(coder)] >= coders - 1; };
    // Decides which pairs get a table. A pair refused here still comes back with its shared count,
    // but with an empty table, and work then skips its kappa.
    const SharedPairTally::Wanted wanted = [&](int32_t first, int32_t second, int64_t shared) {
        return Chosen(selection, shared) || lightMayNeed || mayNeed(first) || mayNeed(second);
    };

    const int32_t threads = ThreadsFor(options.threads, tally.AllIncidences(), kIncidencesPerThread);
    // One per worker, picked by the thread number that work receives.
    std::vector<CriticalValues> critical(static_cast<size_t>(threads), CriticalValues(options.confidence));
    const auto work = [&](int32_t first, SharedPairTally::Scratch& scratch, std::vector<TalliedPair>& pairs,
                          size_t thread) {
        tally.TallyFirst(first, wanted, scratch, pairs);
        FirstCoderPairs result;
        result.shared.reserve(pairs.size());
        for (TalliedPair& pair : pairs) {
            FirstCoderPairs::Shared& shared = result.shared.emplace_back();
            shared.second = pair.second;
            shared.chosen = Chosen(selection, pair.shared);
            shared.kappaCounted = pair.table.has_value();
            if (!pair.table) continue;
            // The full figures already contain Cohen's kappa, so it is read from them and not
            // computed again. The table has been moved into the figures by then, so the loop must
            // go on to the next pair without touching it.
            if (shared.chosen && options.holdPairs) {
                PairFigures& figures = result.figures.emplace_back(
                    AnalysePair(std::move(*pair.table), options.metric, weights, critical[thread]));
                figures.firstCoder = first;
                figures.secondCoder = pair.second;
                shared.kappa = figures.cohenKappa.estimate;
                continue;
            }
            // Reached by pairs wanted only for the means and by chosen pairs whose figures are not
            // held. The kappa has to be taken before the next line moves the table away.
            shared.kappa = CohenKappa(*pair.table, critical[thread]).estimate;
            if (shared.chosen) result.tables.push_back(std::move(*pair.table));
        }
        return result;
    };

    PairKappaSummary summary(coders);
    const CategoryIndex positionOf(categories);
    // A pair without a unit in common: its figures are the same for every such pair.
    std::optional<PairFigures> noneInCommon;
    // Walks three lists in step: each entry of shared uses up the next figures or the next table
    // only under the condition with which work stored it. A change to one condition needs the same
    // change in the other, or tables go to the wrong pair.
    const auto merge = [&](int32_t first, FirstCoderPairs& result) {
        auto figures = result.figures.begin();
        auto tables = result.tables.begin();
        int32_t nextSecond = first + 1;
        // Fills in the pairs that shared no unit, up to but excluding second, so that the record
        // stays in pair order. With 5 coders, first = 1 and a single shared partner 3, the call
        // for 3 adds (1,2) and the closing call for 5 adds (1,4). Under kShared and kNone such
        // pairs are not chosen, so nothing is added.
        const auto emptyPairsUpTo = [&](int32_t second) {
            if (selection.choice != PairChoice::kAll) return;
            for (; nextSecond < second; ++nextSecond) {
                ++record.pairsChosen;
                if (!options.holdPairs) continue;
                // Computed at the first such pair and copied for the rest; only the coder numbers
                // differ.
                if (!noneInCommon) noneInCommon = AnalysePair({}, options.metric, weights, critical[0]);
                PairFigures& pair = record.pairs.emplace_back(*noneInCommon);
                pair.firstCoder = first;
                pair.secondCoder = nextSecond;
            }
        };
        for (const FirstCoderPairs::Shared& shared : result.shared) {
            ++record.pairsSharing;
            // Happens before the test for chosen, since Light's kappa and the coders' means rest
            // on pairs whatever the selection is.
            if (shared.kappaCounted) summary.Add(first, shared.second, shared.kappa);
            emptyPairsUpTo(shared.second);
            // Moves past this pair even when it is not chosen, so that it is not taken for one
            // without a common unit.
            nextSecond = shared.second + 1;
            if (!shared.chosen) continue;
            ++record.pairsChosen;
            if (options.holdPairs) {
                // The figures carry their second coder, so a mismatch leaves them in place for the
                // pair they belong to.
                if (figures != result.figures.end() && figures->secondCoder == shared.second) {
                    record.pairs.push_back(std::move(*figures++));
                }
            } else if (shared.kappaCounted) {
                AppendTally(record.pairTallies, first, shared.second, *tables++, positionOf);
            }
        }
        emptyPairsUpTo(coders);
        // Frees this first coder's tables and figures as soon as they are merged, so they do not
        // pile up over the run.
        result = FirstCoderPairs{};
    };
    const auto stopped = [&] { return options.control != nullptr && options.control->Cancelled(); };
    ForEachFirstCoder<FirstCoderPairs>(tally, threads, work, merge, stopped);

    // A coded-only cell stands for one code, so counting cells per coder gives the units each one
    // coded.
    std::vector<int64_t> unitsCoded(static_cast<size_t>(coders), 0);
    for (const CodedCell& cell : coded.cells) ++unitsCoded[static_cast<size_t>(cell.coder)];
    record.study.lightKappa = summary.LightKappa();
    record.coders = summary.Coders(unitsCoded, coded.unitCount);
}

// The weight matrices asked for, over the data's codes; a custom one that does not fit the
// data refuses the whole analysis with its message.
std::vector<WeightMatrix> WeightMatrices(const AnalysisOptions& options, std::span<const int32_t> codes,
                                         std::optional<std::string>& refused, std::optional<std::string>& refusedGerman) {
    // The schemes come in the order asked and the custom matrix last. The study's and the pairs'
    // weighted figures are both computed from this one list, which keeps their orders the same.
    std::vector<WeightMatrix> matrices;
    for (const WeightScheme scheme : options.weights) {
        // The custom scheme has no formula to build from; its matrix comes from the text below.
        if (scheme == WeightScheme::kCustom) continue;
        matrices.push_back(BuildWeights(scheme, codes));
    }
    if (options.customWeights) {
        CustomWeights custom = ParseWeightMatrixText(*options.customWeights, codes);
        if (custom.matrix) {
            matrices.push_back(std::move(*custom.matrix));
        } else {
            refused = custom.message;
            refusedGerman = custom.german;
        }
    }
    return matrices;
}

}  // namespace

// A custom matrix counts as reading an order whatever its values are. The nominal metric with no
// weights, or with identity weights alone, gives false.
bool ReadsCodeOrder(const AnalysisOptions& options) {
    return options.metric != AlphaMetric::kNominal || options.customWeights ||
           std::any_of(options.weights.begin(), options.weights.end(),
                       [](WeightScheme scheme) { return scheme != WeightScheme::kIdentity; });
}

AnalysisRecord Analyse(const Ratings& data, const AnalysisOptions& options) {
    // Every figure reads what was coded, never units × coders.
    Ratings converted;
    if (!data.CodedOnly()) converted = AsCodedOnly(data);
    const Ratings& ratings = data.CodedOnly() ? data : converted;
    AnalysisRecord record;
    record.coderNames = ratings.coderNames;
    record.categoryLabels = ratings.categoryLabels;
    record.confidence = options.confidence;
    record.metric = options.metric;

    const UnitCounts counts = CountUnits(ratings);
    CriticalValues critical(options.confidence);
    StudyFigures& study = record.study;
    const std::vector<WeightMatrix> weights =
        WeightMatrices(options, counts.categories, record.weightsRefused, record.weightsRefusedGerman);
    if (record.weightsRefused) return record;
    study.units = static_cast<int64_t>(counts.UnitCount());
    study.pairableUnits = static_cast<int64_t>(counts.PairableUnitCount());
    study.categories = counts.categories;
    // The pairs and each coder against the rest need none of the study's figures: they are
    // counted beside them from here on, the longest of the analysis' steps started first.
    record.pairSelection = options.pairs.value_or(DefaultPairSelection(ratings.CoderCount()));
    std::exception_ptr pairFault;
    const auto countPairs = [&] {
        try {
            AnalysePairs(ratings, options, weights, record);
            CriticalValues pairCritical(options.confidence);
            record.coderVsRest = CodersVersusRest(ratings, counts, pairCritical);
            for (CoderVersusRest& coder : record.coderVsRest) {
                AttachStudentP(coder.percentAgreement, coder.units);
                AttachNormalP(coder.cohenKappa);
            }
        } catch (...) {
            pairFault = std::current_exception();
        }
    };
    // Beside the study's figures where a second CPU may run them; first, on this thread,
    // where there is one (or the platform has no threads, as WebAssembly without them).
    const int32_t cpus = options.threads > 0 ? options.threads : UsableCpuCount();
    PooledThread pairLane;
    if (cpus > 1) {
        pairLane = PooledThread(countPairs);
    } else {
        countPairs();
    }
    try {
        if (counts.UnitCount() == 0) {
            for (Figure* figure : {&study.percentAgreement, &study.fleissKappa, &study.gwetAc1,
                                   &study.brennanPrediger, &study.congerKappa}) {
                *figure = Figure::NotDefined(kNoCodes);
            }
        } else {
            const ObservedAgreement observed = ObserveAgreement(counts);
            study.percentAgreement = StudyPercentAgreement(counts, observed, critical).figure;
            // p_a and p_e go with kappa: a methods text reports the two beside it.
            const MultiRaterFigure fleiss = FleissKappa(counts, observed, critical);
            study.fleissKappa = fleiss.figure;
            study.fleissKappa.pa = fleiss.observed;
            study.fleissKappa.pe = fleiss.expected;
            study.gwetAc1 = GwetAc1(counts, observed, critical).figure;
            study.brennanPrediger = BrennanPrediger(counts, observed, critical).figure;
            study.congerKappa = CongerKappa(ratings, counts, observed).figure;
        }
        for (const WeightMatrix& matrix : weights) {
            study.weighted.push_back(ComputeWeightedStudy(ratings, counts, matrix, critical));
        }
        study.perCategory = PerCategoryKappa(counts, critical);
        for (CategoryFigures& category : study.perCategory) {
            Figure& kappa = category.fleissKappa;
            AttachStudentP(kappa, study.units);
            if (kappa.z) kappa.pZ = NormalTwoSidedP(*kappa.z);
        }
        study.icc = ComputeIcc(ratings, options.confidence);
        study.coincidences = CountCoincidences(counts);
        study.categoryDisagreement = CategoryDisagreements(study.coincidences, options.metric);
        study.unitDisagreement = DisagreementPerUnit(ratings, counts, options.metric, options.unitsRankedUpTo);
        const AlphaUnits alphaUnits = PairableUnits(counts);
        for (const AlphaMetric metric : kAlphaMetrics) {
            study.alpha[static_cast<size_t>(metric)] = KrippendorffAlpha(alphaUnits, metric);
        }
        BootstrapOptions bootstrap;
        bootstrap.metric = options.metric;
        bootstrap.replicates = options.bootstrapReplicates;
        bootstrap.seed = options.seed;
        bootstrap.confidence = options.confidence;
        bootstrap.threads = options.threads;
        bootstrap.control = options.control;
        study.bootstrap = BootstrapAlpha(alphaUnits, bootstrap);
    } catch (...) {
        if (pairLane.joinable()) pairLane.join();
        throw;
    }
    if (pairLane.joinable()) pairLane.join();
    if (pairFault) std::rethrow_exception(pairFault);
    record.cancelled = options.control != nullptr && options.control->Cancelled();
    return record;
}

PairSelection DefaultPairSelection(int32_t coders) {
    // 50 coders make 1225 pairs and all get figures; from 51 on, a pair needs 10 units in common.
    // The 1 given with kAll is not consulted by Chosen.
    if (coders <= kAllPairsUpToCoders) return {PairChoice::kAll, 1, true};
    return {PairChoice::kShared, kDefaultMinShared, true};
}

std::string_view PairChoiceName(PairChoice choice) {
    switch (choice) {
        case PairChoice::kAll: return "all";
        case PairChoice::kShared: return "shared";
        case PairChoice::kNone: return "none";
    }
    return "all";
}

// Compares with the names PairChoiceName gives, so the spelling is kept in one place. The match is
// exact, including case, and any other text gives nullopt. A new choice must be added to this list
// as well as to the switch above.
std::optional<PairChoice> ParsePairChoice(std::string_view name) {
    for (const PairChoice choice : {PairChoice::kAll, PairChoice::kShared, PairChoice::kNone}) {
        if (PairChoiceName(choice) == name) return choice;
    }
    return std::nullopt;
}

}  // namespace ratemark::agreement
