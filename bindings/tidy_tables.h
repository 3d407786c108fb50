#pragma once
// The analysis as three tidy tables for data frames: one row per figure of the study, of
// every pair and of every coder, in the rows and names of the command line's CSV. Built by
// walking the figure catalogue, so a new coefficient reaches the packages without a change
// here. A value the figure lacks is NaN; a reason that is not there is empty.
#include <cstdint>
#include <string>
#include <vector>

#include "agreement/analysis.h"

namespace ratemark::bindings {

struct TidyTable {
    std::vector<std::string> coder;       // pairs and coders only
    std::vector<std::string> otherCoder;  // pairs only
    std::vector<std::string> figure;
    std::vector<double> estimate;
    std::vector<double> se;
    std::vector<double> se0;
    std::vector<double> z;
    std::vector<double> ciLow;
    std::vector<double> ciHigh;
    std::vector<int64_t> n;
    std::vector<std::string> reason;      // English
    std::vector<std::string> reasonCode;

    size_t Rows() const { return figure.size(); }
};

TidyTable StudyTable(const agreement::AnalysisRecord& record);
TidyTable PairTable(const agreement::AnalysisRecord& record);
TidyTable CoderTable(const agreement::AnalysisRecord& record);

}  // namespace ratemark::bindings
