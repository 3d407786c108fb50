#pragma once
// The analysis as JSON ("format": "ratemark-analysis"), UTF-8.
#include <iosfwd>

#include "agreement/analysis.h"
#include "output/list_limits.h"

namespace ratemark {

// Version 2 writes a pair's table and the coincidences as their filled cells
// ([code, code, count]); version 1, kept for one release, as full squares of counts.
inline constexpr int kJsonVersion = 2;
inline constexpr int kOldestJsonVersion = 1;

// Lists per code and per unit are cut as `lists` says, and the document says so.
void WriteAnalysisJson(const agreement::AnalysisRecord& record, std::ostream& out, int version = kJsonVersion,
                       ListLimit lists = {});

}  // namespace ratemark
