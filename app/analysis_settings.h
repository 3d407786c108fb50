#pragma once
// The settings of the new figures (Krippendorff's alpha metric, bootstrap replicates,
// confidence, seed), kept with the program's other settings. A value that is missing or out
// of range reads as its default, so a damaged settings file never stops a Compute.
#include <cstdint>

#include "agreement/analysis.h"

class QSettings;

namespace ratemark {

// Upper bound of the replicates the dialog and the settings accept.
inline constexpr int64_t kMaxBootstrapReplicates = 1000000;

// The options a Compute's analysis uses; threads and control are left at their defaults.
agreement::AnalysisOptions CurrentAnalysisOptions(const QSettings& settings);

// Keeps metric, replicates, confidence and seed of `options`.
void StoreAnalysisOptions(QSettings& settings, const agreement::AnalysisOptions& options);

}  // namespace ratemark
