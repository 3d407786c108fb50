#pragma once
// What the methods paragraph says, gathered from the analysis record before a word is
// written: the figures it reports with the place each has in the analysis document, the
// counts it derives (missing codes, degrees of freedom), the pairs' range, and whether the
// prevalence effect deserves a sentence.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "agreement/analysis.h"

namespace ratemark {

// A figure as the writers show it (never NaN) and the JSON pointer of its object.
struct SourcedFigure {
    agreement::Figure figure;
    std::string source;
    std::string ciSource;  // where its interval sits: source + "/ci" unless it comes from elsewhere
};

// One figure over the pairs of coders: its lowest and highest defined estimate.
struct PairRange {
    size_t pairs = 0;
    size_t defined = 0;
    std::optional<SourcedFigure> lowest;
    std::optional<SourcedFigure> highest;
    agreement::Reason firstMissingReason;  // the reason of the first pair without the figure
};

struct WeightedFacts {
    agreement::WeightScheme scheme = agreement::WeightScheme::kIdentity;
    agreement::Reason refused;  // why the scheme gave no weights (a ratio scheme on negative codes)
    SourcedFigure fleissKappa;  // with pa and pe
    SourcedFigure gwetAc2;
    PairRange cohenKappa;
};

struct IccFacts {
    SourcedFigure figure;  // ICC(A,1): two-way random, absolute agreement, single coder
    int64_t units = 0;
    int64_t droppedUnits = 0;
};

// One category holds so many codes that kappa's chance agreement swamps the observed one.
struct PrevalenceFacts {
    int32_t code = 0;
    double sharePercent = 0.0;
    std::string codeSource;
    std::string shareSource;  // kSourcePercentOf and the share's pointer
};

// Sources of the derived counts (no single JSON value holds them).
inline constexpr const char* kSourceCoders = "=coders";                 // length of /coders
inline constexpr const char* kSourceCategories = "=categories";         // length of /categories
inline constexpr const char* kSourceRows = "=rows";                     // units + missing of a coder
inline constexpr const char* kSourcePossibleCodes = "=possible_codes";  // rows × coders
inline constexpr const char* kSourceMissingCodes = "=missing_codes";    // Σ missing over the coders
inline constexpr const char* kSourceMissingPercent = "=missing_percent";
inline constexpr const char* kSourceDegreesOfFreedom = "=df";           // units − 1
inline constexpr const char* kSourceConfidencePercent = "=confidence_percent";
inline constexpr const char* kSourceThreshold = "=threshold";           // 0.8 or 0.667, the keys of /q
inline constexpr const char* kSourcePairs = "=pairs";                   // length of /pairs
inline constexpr const char* kSourceDefinedPairs = "=defined_pairs";    // pairs with Cohen's kappa
// A share printed as a percentage: this prefix, then the share's JSON pointer.
inline constexpr const char* kSourcePercentOf = "=percent";

struct MethodsFacts {
    int32_t coders = 0;
    int64_t rows = 0;  // data rows, with or without codes
    int64_t units = 0;
    int64_t pairableUnits = 0;
    int64_t categories = 0;
    int64_t possibleCodes = 0;
    int64_t missingCodes = 0;
    double missingPercent = 0.0;
    double confidencePercent = 95.0;

    agreement::AlphaMetric metric = agreement::AlphaMetric::kNominal;
    SourcedFigure alpha;  // the bootstrap's metric, with the bootstrap's interval
    agreement::AlphaBootstrap bootstrap;

    SourcedFigure percentAgreement;  // p_o
    SourcedFigure fleissKappa;       // with pe
    SourcedFigure gwetAc1;
    SourcedFigure lightKappa;        // the mean of the pairs' Cohen's kappa
    PairRange cohenKappa;

    std::vector<WeightedFacts> weighted;
    std::optional<IccFacts> icc;  // codes taken as numbers: interval and ratio metrics only
    std::optional<PrevalenceFacts> prevalence;
};

// The prevalence sentence needs one category with more than half of all codes ("most codes")
// and p_o − κ ≥ 0.2 for Fleiss' κ. As p_o − κ = p_e (1 − p_o) / (1 − p_e), a gap that wide at
// p_o = .9 means p_e ≥ 2/3: chance agreement that only a dominant category produces.
inline constexpr double kDominantShare = 0.5;
inline constexpr double kPrevalenceGap = 0.2;

MethodsFacts GatherMethodsFacts(const agreement::AnalysisRecord& record);

}  // namespace ratemark
