#pragma once
// The analysis of a study: every figure for the study, every pair and every coder, from one
// reading of the ratings. The writers (JSON, CSV) format this record and nothing else.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "agreement/alpha_bootstrap.h"
#include "agreement/coder_vs_rest.h"
#include "agreement/coincidences.h"
#include "agreement/figure.h"
#include "agreement/icc.h"
#include "agreement/krippendorff_alpha.h"
#include "agreement/pair_table.h"
#include "agreement/per_category.h"
#include "agreement/specific_agreement.h"
#include "agreement/unit_disagreement.h"
#include "agreement/weighted_pair.h"
#include "agreement/weighted_study.h"
#include "agreement/weights.h"
#include "pair_index.h"
#include "ratings.h"

namespace ratemark::agreement {

// Which pairs of coders get figures of their own. Light's kappa and each coder's mean kappa
// rest on every pair whatever is chosen.
enum class PairChoice {
    kAll,     // every pair, also those that coded no unit in common
    kShared,  // the pairs that coded at least minShared units in common
    kNone,
};

struct PairSelection {
    PairChoice choice = PairChoice::kAll;
    int64_t minShared = 1;   // kShared
    bool byDefault = false;  // chosen from the number of coders, not asked for
};

// Up to this many coders every pair gets figures; beyond, only the pairs that coded at least
// kDefaultMinShared units in common: a crowd of thousands has millions of pairs, most of them
// strangers with a unit or none in common.
inline constexpr int32_t kAllPairsUpToCoders = 50;
inline constexpr int64_t kDefaultMinShared = 10;
PairSelection DefaultPairSelection(int32_t coders);

std::string_view PairChoiceName(PairChoice choice);  // "all", "shared", "none"
std::optional<PairChoice> ParsePairChoice(std::string_view name);

struct AnalysisOptions {
    // The bootstrap's metric, and the metric of every pair's alpha.
    AlphaMetric metric = AlphaMetric::kNominal;
    int64_t bootstrapReplicates = 10000;  // 0: no bootstrap
    uint64_t seed = 1;
    double confidence = 0.95;
    int32_t threads = 0;  // 0: as many as the machine has
    // Weight schemes for the weighted figures, each over the whole data's codes; none: no
    // weighted figures. A custom matrix comes as its text, checked against the data's codes.
    std::vector<WeightScheme> weights;
    std::optional<std::string> customWeights;
    // Hears of the bootstrap's replicates and may stop the analysis; when it does, the record
    // is incomplete and Analyse's caller drops it. The figures do not depend on it.
    RunControl* control = nullptr;
    // The pairs that get figures; none: DefaultPairSelection.
    std::optional<PairSelection> pairs;
    // Every chosen pair's figures kept in the record. Without, the record keeps the chosen
    // pairs' tables and VisitPairs computes their figures as a writer walks them, so that
    // millions of pairs are never held at once.
    bool holdPairs = true;
    // Each unit's disagreement listed only for the units of rank 1 … N, where a document shows
    // no more of them (see DisagreementPerUnit); none: every unit.
    std::optional<int64_t> unitsRankedUpTo;
};

struct StudyFigures {
    int64_t units = 0;           // n: units with at least one code
    int64_t pairableUnits = 0;   // n′: units with two codes or more
    std::vector<int32_t> categories;
    Figure percentAgreement;
    Figure fleissKappa;
    Figure gwetAc1;
    Figure brennanPrediger;
    Figure congerKappa;
    Figure lightKappa;
    std::array<Figure, 4> alpha;  // in the order of kAlphaMetrics
    AlphaBootstrap bootstrap;
    // The classic run's overall figures after Hubert (estimate, se0, z); see
    // AttachClassicFigures.
    Figure hubertCohenKappa = Figure::NotDefined(kNotComputed);
    Figure hubertScottPi = Figure::NotDefined(kNotComputed);

    // One block per weight scheme asked for, in the order asked.
    std::vector<WeightedStudyFigures> weighted;
    std::vector<CategoryFigures> perCategory;
    IccFigures icc;
    Coincidences coincidences;
    DisagreementByCategory categoryDisagreement;  // under the options' metric
    UnitDisagreements unitDisagreement;            // under the options' metric

    const Figure& Alpha(AlphaMetric metric) const { return alpha[static_cast<size_t>(metric)]; }
};

struct PairFigures {
    int32_t firstCoder = 0;   // rows of the table
    int32_t secondCoder = 0;  // columns
    PairTable table;
    Figure percentAgreement;
    Figure cohenKappa;
    Figure scottPi;
    Figure gwetAc1;
    Figure brennanPrediger;
    Figure krippendorffAlpha;  // the options' metric
    // The classic report's kappa over the categories both coders used.
    Figure cohenKappaCommonCategories = Figure::NotDefined(kNotComputed);
    // In the order of StudyFigures::weighted.
    std::vector<WeightedPairFigures> weighted;
    std::vector<SpecificAgreement> specificAgreement;
};

struct CoderFigures {
    int32_t coder = 0;
    int64_t unitsCoded = 0;
    int64_t unitsMissing = 0;  // rows of the data this coder left without a code
    Figure meanCohenKappa;     // over the coder's pairs; not defined if any of them is not
};

// The tables of the chosen pairs that coded units in common, where their figures are not held:
// pair i's cells are cells[firstCell[i]] … cells[firstCell[i + 1] − 1], their rows and columns
// positions in the study's categories.
struct PairTallies {
    std::vector<CoderPair> pairs;  // in pair order
    std::vector<size_t> firstCell{0};
    std::vector<TableCell> cells;
};

// The classic run's kappa of one pair, as the analysis carries it.
struct ClassicPairKappa {
    int32_t firstCoder = 0;  // the lower coder index, as in PairFigures
    int32_t secondCoder = 0;
    Figure kappa;            // Cohen's kappa over the pair's common categories
};

struct AnalysisRecord {
    std::vector<std::string> coderNames;  // UTF-8
    // Code -> label where the codes came with labels or were words (UTF-8).
    std::vector<std::pair<int32_t, std::string>> categoryLabels;
    double confidence = 0.95;
    AlphaMetric metric = AlphaMetric::kNominal;
    StudyFigures study;
    PairSelection pairSelection;  // the pairs that get figures
    int64_t pairsInAll = 0;       // pairs of coders
    int64_t pairsSharing = 0;     // pairs that coded a unit in common
    int64_t pairsChosen = 0;      // pairs with figures of their own
    // The chosen pairs in pair order ((0,1), (0,2), …, (1,2), …) where held; read them with
    // VisitPairs, which also computes those that are not.
    std::vector<PairFigures> pairs;
    bool pairsHeld = true;    // every chosen pair's figures are in `pairs`
    PairTallies pairTallies;  // the chosen pairs' tables where their figures are not held
    // The classic run's pair kappas, for pairs computed as they are visited.
    std::vector<ClassicPairKappa> classicPairKappas;
    Reason classicPairReason = kNotComputed;  // a pair without a classic kappa
    std::vector<CoderFigures> coders;
    // Each coder against the other coders' majority code.
    std::vector<CoderVersusRest> coderVsRest;
    // A custom weight matrix that does not fit the data: the message, and no figures.
    std::optional<std::string> weightsRefused;
    std::optional<std::string> weightsRefusedGerman;
    // Stopped through AnalysisOptions::control: the figures are incomplete, show none of them.
    bool cancelled = false;
};

AnalysisRecord Analyse(const Ratings& ratings, const AnalysisOptions& options);

// The chosen pairs' figures in pair order, a batch at a time: held figures as they are, the
// others computed from their tallies on another thread, one batch ahead of the visit.
void VisitPairs(const AnalysisRecord& record, const std::function<void(std::span<const PairFigures>)>& visit);

// Every pair's table in pair order (empty for a pair without a unit in common), rebuilt from
// the tallies of an analysis that does not hold its pairs; none where it holds them, where
// some pair was not chosen or where it was stopped.
std::vector<PairTable> TalliedPairTables(const AnalysisRecord& record);

// Whether the options read an order into the codes (a metric beyond nominal, weights other
// than identity): words numbered alphabetically have none to give.
bool ReadsCodeOrder(const AnalysisOptions& options);

// The classic run's figures as the analysis carries them: doubles of the classic report's
// float32 values; a figure the classic run did not reach carries its reason.
struct ClassicFigures {
    Figure hubertCohenKappa = Figure::NotDefined(kNotComputed);  // estimate, se0, z
    Figure hubertScottPi = Figure::NotDefined(kNotComputed);     // estimate, se0, z
    std::vector<ClassicPairKappa> pairKappas;
    // The reason for every pair without a figure in pairKappas.
    Reason missingPairReason = kNotComputed;
};

// Fills the classic slots of the record; slots without a classic figure keep a reason.
void AttachClassicFigures(AnalysisRecord& record, const ClassicFigures& classic);

}  // namespace ratemark::agreement
