#pragma once
// Every figure of the analysis, once: its id (the JSON key and the CSV name), its German and
// English label, which uncertainty fields its definition has, and where it sits in the record.
// The JSON writer, the CSV writer and the desktop overview walk these lists; a new coefficient
// is one function in agreement/ and one entry here.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "agreement/analysis.h"

namespace ratemark {

// Which uncertainty fields a coefficient's definition has; the writers write each of them,
// null where it is unknown.
enum FigureFields : unsigned {
    kEstimateOnly = 0,
    kSe = 1,
    kSe0 = 2,
    kZ = 4,
    kCi = 8,
    kP = 16,     // p and the distribution it comes from
    kPaPe = 32,  // observed and expected agreement
    kPz = 64,    // Fleiss' p of z on the null se
    kSeCi = kSe | kCi,
    kAllFields = kSe | kSe0 | kZ | kCi,
    kNullTest = kSe0 | kZ,
};

struct StudyFigureEntry {
    std::string_view id;          // CSV name; the JSON key when there is no group
    std::string_view jsonGroup;   // empty, or the JSON object that holds it
    std::string_view jsonKey;     // its key inside jsonGroup
    std::string_view german;
    std::string_view english;
    unsigned fields;
    const agreement::Figure& (*figure)(const agreement::AnalysisRecord&);
    int64_t (*n)(const agreement::AnalysisRecord&);  // the CSV's n column
};

struct PairFigureEntry {
    std::string_view id;
    std::string_view german;
    std::string_view english;
    unsigned fields;
    bool inOverview;     // shown where the pointer rests on the pair's cell
    bool namedByMetric;  // the CSV name carries the analysis' metric ("krippendorff_alpha_ordinal")
    const agreement::Figure& (*figure)(const agreement::PairFigures&);
};

struct CoderFigureEntry {
    std::string_view id;
    std::string_view german;
    std::string_view english;
    unsigned fields;
    const agreement::Figure& (*figure)(const agreement::CoderFigures&);
};

// The weighted figures: one block per weight scheme, for the study and for every pair.
struct WeightedStudyEntry {
    std::string_view id;
    std::string_view german;
    std::string_view english;
    unsigned fields;
    const agreement::Figure& (*figure)(const agreement::WeightedStudyFigures&);
};
struct WeightedPairEntry {
    std::string_view id;
    std::string_view german;
    std::string_view english;
    unsigned fields;
    const agreement::Figure& (*figure)(const agreement::WeightedPairFigures&);
};

std::span<const StudyFigureEntry> StudyFigureCatalogue();
std::span<const WeightedStudyEntry> WeightedStudyCatalogue();
std::span<const WeightedPairEntry> WeightedPairCatalogue();
std::span<const PairFigureEntry> PairFigureCatalogue();
std::span<const CoderFigureEntry> CoderFigureCatalogue();

// The weight schemes and the intraclass correlations as the desktop names them.
std::string_view WeightSchemeGerman(agreement::WeightScheme scheme);  // "quadratisch", …
// "ICC(A,1) = ICC(2,1): zweifaktoriell zufällig, …" for a form's key.
std::string_view IccFormGerman(std::string_view key);

// The study's figures in the order the overviews (desktop, web page) list them, each with its
// German and English label; alpha is the one of the analysis' metric, carrying the bootstrap's
// interval. Each weighting scheme's block follows, and the six ICC forms where the metric takes
// the codes as numbers (interval, ratio), each group under its German heading.
struct OverviewFigure {
    std::string german;
    std::string english;
    agreement::Figure figure;
    std::string section{};                     // the group's heading; empty for the first group
    const agreement::IccForm* icc = nullptr;  // an ICC form's F test, in the record
};
std::vector<OverviewFigure> OverviewStudyFigures(const agreement::AnalysisRecord& record);

// The heading of a weighted block: "gewichtet: quadratisch".
std::string WeightedSectionGerman(const agreement::WeightMatrix& weights);

// A pair entry's CSV name under the analysis' metric.
std::string PairFigureName(const PairFigureEntry& entry, agreement::AlphaMetric metric);

// A figure as every writer shows it: a value that is not finite is no value, and says why.
agreement::Figure Presentable(const agreement::Figure& figure);

}  // namespace ratemark
