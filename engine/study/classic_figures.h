#pragma once
// The classic run's figures as the analysis carries them: its Hubert summary and every pair's
// Cohen's kappa over the common categories, or why they are missing.
#include <optional>

#include "agreement/analysis.h"
#include "ratemark_engine.h"

namespace ratemark {

agreement::ClassicFigures ClassicFiguresOf(const RunResult& result);

// The classic figures of a study that the classic run cannot take: all carry `why`.
agreement::ClassicFigures ClassicFiguresMissing(const agreement::Reason& why);

// Why the classic run cannot take these ratings (coders, rows, name length), or none.
std::optional<agreement::Reason> BeyondClassicLimits(const Ratings& ratings);

}  // namespace ratemark
