#include "agreement/analysis.h"

#include <algorithm>
#include <thread>

#include "agreement/brennan_prediger.h"
#include "agreement/cohen_kappa.h"
#include "agreement/coder_summary.h"
#include "agreement/conger_kappa.h"
#include "agreement/distributions.h"
#include "agreement/fleiss_kappa.h"
#include "agreement/gwet_ac1.h"
#include "agreement/light_kappa.h"
#include "agreement/multirater_agreement.h"
#include "agreement/pair_agreement.h"
#include "agreement/percent_agreement.h"
#include "agreement/unit_counts.h"
#include "agreement/usable_cpus.h"
#include "pair_index.h"

namespace ratemark::agreement {
namespace {

PairFigures AnalysePair(std::span<const int32_t> first, std::span<const int32_t> second,
                        std::span<const int32_t> categories, const AnalysisOptions& options,
                        std::span<const WeightMatrix> weights, CriticalValues& critical,
                        std::vector<int32_t>& scratch) {
    PairFigures pair;
    pair.table = TabulatePair(first, second, categories, scratch);
    pair.percentAgreement = PairPercentAgreement(pair.table, critical);
    pair.cohenKappa = CohenKappa(pair.table, critical);
    pair.scottPi = ScottPi(pair.table);
    pair.gwetAc1 = PairGwetAc1(pair.table, critical);
    pair.brennanPrediger = PairBrennanPrediger(pair.table, critical);
    pair.krippendorffAlpha = PairAlpha(pair.table, options.metric);
    for (const WeightMatrix& matrix : weights) pair.weighted.push_back(ComputeWeightedPair(pair.table, matrix, critical));
    pair.specificAgreement = SpecificAgreements(pair.table);
    return pair;
}

// Below this many coded cells in all, a second thread costs more than it saves.
constexpr int64_t kCellsPerThread = 100000;

std::vector<PairFigures> AnalysePairs(const Ratings& ratings, std::span<const int32_t> categories,
                                      const AnalysisOptions& options, std::span<const WeightMatrix> weights) {
    const std::vector<int32_t> positions = CategoryPositionsByCoder(ratings, categories);
    const auto units = static_cast<size_t>(ratings.unitCount);
    auto row = [&](int32_t coder) {
        return std::span<const int32_t>(positions.data() + static_cast<size_t>(coder) * units, units);
    };
    const AllPairs allPairs(ratings.CoderCount());
    std::vector<PairFigures> pairs;
    pairs.reserve(static_cast<size_t>(allPairs.size()));
    for (const CoderPair coders : allPairs) {
        pairs.emplace_back();
        pairs.back().firstCoder = coders.first;
        pairs.back().secondCoder = coders.second;
    }
    // Pairs are independent: each thread takes every threads-th pair, with its own scratch.
    const auto work = [&](size_t begin, size_t step) {
        CriticalValues critical(options.confidence);
        std::vector<int32_t> scratch(categories.size(), -1);
        for (size_t i = begin; i < pairs.size(); i += step) {
            PairFigures& pair = pairs[i];
            const int32_t first = pair.firstCoder;
            const int32_t second = pair.secondCoder;
            pair = AnalysePair(row(first), row(second), categories, options, weights, critical, scratch);
            pair.firstCoder = first;
            pair.secondCoder = second;
        }
    };
    const int64_t cells = static_cast<int64_t>(pairs.size()) * ratings.unitCount;
    size_t threads = options.threads > 0 ? static_cast<size_t>(options.threads)
                                         : static_cast<size_t>(UsableCpuCount());
    threads = std::min<size_t>(threads, static_cast<size_t>(std::max<int64_t>(1, cells / kCellsPerThread)));
    std::vector<std::thread> workers;
    for (size_t t = 1; t < threads; ++t) workers.emplace_back(work, t, threads);
    work(0, threads);
    for (std::thread& worker : workers) worker.join();
    return pairs;
}

// The weight matrices asked for, over the data's codes; a custom one that does not fit the
// data refuses the whole analysis with its message.
std::vector<WeightMatrix> WeightMatrices(const AnalysisOptions& options, std::span<const int32_t> codes,
                                         std::optional<std::string>& refused, std::optional<std::string>& refusedGerman) {
    std::vector<WeightMatrix> matrices;
    for (const WeightScheme scheme : options.weights) {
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

AnalysisRecord Analyse(const Ratings& ratings, const AnalysisOptions& options) {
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
    study.unitDisagreement = DisagreementPerUnit(ratings, counts, options.metric);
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
    record.cancelled = options.control != nullptr && options.control->Cancelled();
    if (record.cancelled) return record;

    record.pairs = AnalysePairs(ratings, counts.categories, options, weights);
    std::vector<Figure> kappas;
    kappas.reserve(record.pairs.size());
    for (const PairFigures& pair : record.pairs) kappas.push_back(pair.cohenKappa);
    study.lightKappa = LightKappa(kappas);
    record.coders = SummariseCoders(ratings, record.pairs);
    record.coderVsRest = CodersVersusRest(ratings, counts, critical);
    for (CoderVersusRest& coder : record.coderVsRest) {
        AttachStudentP(coder.percentAgreement, coder.units);
        AttachNormalP(coder.cohenKappa);
    }
    return record;
}

void AttachClassicFigures(AnalysisRecord& record, const ClassicFigures& classic) {
    record.study.hubertCohenKappa = classic.hubertCohenKappa;
    record.study.hubertScottPi = classic.hubertScottPi;
    const auto coders = static_cast<int64_t>(record.coderNames.size());
    std::vector<char> attached(record.pairs.size(), 0);
    for (const ClassicPairKappa& kappa : classic.pairKappas) {
        const int64_t a = std::min(kappa.firstCoder, kappa.secondCoder);
        const int64_t b = std::max(kappa.firstCoder, kappa.secondCoder);
        if (a < 0 || b >= coders || a == b) continue;
        const auto index = static_cast<size_t>(IndexOf(coders, a, b));
        if (index >= record.pairs.size()) continue;  // an analysis refused before its pairs
        record.pairs[index].cohenKappaCommonCategories = kappa.kappa;
        attached[index] = 1;
    }
    for (size_t i = 0; i < record.pairs.size(); ++i) {
        if (!attached[i]) record.pairs[i].cohenKappaCommonCategories = Figure::NotDefined(classic.missingPairReason);
    }
}

}  // namespace ratemark::agreement
