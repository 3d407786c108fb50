#pragma once
// The studies whose methods paragraphs are kept as golden files: their data under
// tests/methods/inputs, the options each is run with, and where each golden file lies.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "output/methods_text.h"
#include "study/study.h"

namespace ratemark::testing {

struct MethodsStudy {
    std::string name;  // the data file's stem
    agreement::AlphaMetric metric = agreement::AlphaMetric::kNominal;
    std::vector<agreement::WeightScheme> weights;
    double confidence = 0.95;
};

// A dominant category, missing codes and the prevalence sentence; an ordinal scale under two
// weight schemes; two coders on numeric codes with the ICC, one missing code and a 90 % level.
inline const std::vector<MethodsStudy>& MethodsStudies() {
    static const std::vector<MethodsStudy> studies = {
        {"prevalence", agreement::AlphaMetric::kNominal, {}, 0.95},
        {"weighted", agreement::AlphaMetric::kOrdinal,
         {agreement::WeightScheme::kLinear, agreement::WeightScheme::kQuadratic}, 0.95},
        {"interval", agreement::AlphaMetric::kInterval, {}, 0.90},
    };
    return studies;
}

inline std::filesystem::path MethodsFolder() { return std::filesystem::path(RATEMARK_SOURCE_DIR) / "tests" / "methods"; }

inline std::string ReadWhole(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline agreement::AnalysisRecord AnalyseMethodsStudy(const MethodsStudy& study) {
    const std::string data = ReadWhole(MethodsFolder() / "inputs" / (study.name + ".txt"));
    StudyOptions options;
    options.figures.metric = study.metric;
    options.figures.weights = study.weights;
    options.figures.confidence = study.confidence;
    options.figures.bootstrapReplicates = 1000;
    options.figures.seed = 7;
    return *RunStudy(StudyInput::DataText(data), options).analysis;
}

inline std::string LanguageName(MethodsLanguage language) { return language == MethodsLanguage::kGerman ? "de" : "en"; }

inline std::string FormatExtension(MethodsFormat format) {
    switch (format) {
        case MethodsFormat::kPlain: return ".txt";
        case MethodsFormat::kMarkdown: return ".md";
        case MethodsFormat::kLatex: return ".tex";
    }
    return ".txt";
}

inline std::filesystem::path MethodsGolden(const MethodsStudy& study, const MethodsOptions& options) {
    return MethodsFolder() / (study.name + "." + LanguageName(options.language) + FormatExtension(options.format));
}

}  // namespace ratemark::testing
