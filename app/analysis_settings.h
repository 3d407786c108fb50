#pragma once
// The settings of the new figures (Krippendorff's alpha metric, bootstrap replicates,
// confidence, seed), kept with the program's other settings. A value that is missing or out
// of range reads as its default, so a damaged settings file never stops a Compute.
#include <cstdint>

#include "agreement/analysis.h"

class QSettings;
class QString;

namespace ratemark {

// Upper bound of the replicates the dialog and the settings accept.
inline constexpr int64_t kMaxBootstrapReplicates = 1000000;

// The options a Compute's analysis uses; threads and control are left at their defaults. The
// weighting schemes are there; a custom matrix only as its scheme (kCustom), its file is read
// when the Compute starts (see ReadWeightMatrixFile).
agreement::AnalysisOptions CurrentAnalysisOptions(const QSettings& settings);

// Keeps metric, replicates, confidence, seed and the weighting schemes of `options`.
void StoreAnalysisOptions(QSettings& settings, const agreement::AnalysisOptions& options);

// The file of the custom weight matrix; empty when none was chosen.
QString CurrentWeightMatrixFile(const QSettings& settings);
void StoreWeightMatrixFile(QSettings& settings, const QString& path);

// The matrix file's text into options.customWeights where the options ask for a custom
// matrix; the German reason when the file cannot be read (nothing else is changed then).
QString ReadWeightMatrixFile(agreement::AnalysisOptions& options, const QString& path);

// The language of the methods paragraph that "Methodentext kopieren" writes: German unless
// the settings say English.
enum class MethodsTextLanguage { kGerman, kEnglish };
MethodsTextLanguage CurrentMethodsLanguage(const QSettings& settings);
void StoreMethodsLanguage(QSettings& settings, MethodsTextLanguage language);

}  // namespace ratemark
