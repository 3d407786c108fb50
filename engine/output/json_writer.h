#pragma once
// The analysis as JSON ("format": "ratemark-analysis", "version": 1), UTF-8.
#include <iosfwd>

#include "agreement/analysis.h"

namespace ratemark {

void WriteAnalysisJson(const agreement::AnalysisRecord& record, std::ostream& out);

}  // namespace ratemark
