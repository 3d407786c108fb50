#pragma once
// The analysis as JSON ("format": "ratemark-analysis", "version": 1), UTF-8.
#include <string>

#include "agreement/analysis.h"

namespace ratemark {

std::string WriteAnalysisJson(const agreement::AnalysisRecord& record);

}  // namespace ratemark
