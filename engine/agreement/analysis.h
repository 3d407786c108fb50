#pragma once
// The analysis of a study: every figure for the study, every pair and every coder, from one
// reading of the ratings. The writers (JSON, CSV) format this record and nothing else.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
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
#include "ratings.h"

namespace ratemark::agreement {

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

struct AnalysisRecord {
    std::vector<std::string> coderNames;  // UTF-8
    // Code -> label where the codes came with labels or were words (UTF-8).
    std::vector<std::pair<int32_t, std::string>> categoryLabels;
    double confidence = 0.95;
    AlphaMetric metric = AlphaMetric::kNominal;
    StudyFigures study;
    std::vector<PairFigures> pairs;  // (0,1), (0,2), …, (1,2), …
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

// The classic run's figures as the analysis carries them: doubles of the classic report's
// float32 values; a figure the classic run did not reach carries its reason.
struct ClassicPairKappa {
    int32_t firstCoder = 0;  // the lower coder index, as in PairFigures
    int32_t secondCoder = 0;
    Figure kappa;            // Cohen's kappa over the pair's common categories
};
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
