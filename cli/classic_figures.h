#pragma once
// The classic run's figures for the analysis: its Hubert summary and every pair's Cohen's
// kappa over the common categories, or why they are missing.
#include "agreement/analysis.h"
#include "ratemark_engine.h"

namespace ratemark {

agreement::ClassicFigures ClassicFiguresOf(const RunResult& result);

// Why the classic run cannot take these ratings (coders, rows, name length), or none.
std::optional<std::string> BeyondClassicLimits(const Ratings& ratings);

}  // namespace ratemark
