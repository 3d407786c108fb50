#pragma once
// The small dialog for the settings of the new figures: metric, bootstrap replicates,
// confidence and seed, the weighting schemes with a custom matrix file, and the language of the
// methods paragraph. Accepting it stores them; Cancel leaves the settings alone.
#include <QDialog>

#include "agreement/analysis.h"
#include "analysis_settings.h"

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSettings;
class QSpinBox;

namespace ratemark {

class AnalysisSettingsDialog final : public QDialog {
    Q_OBJECT
public:
    // Shows the values `settings` holds now; accept() stores the edited ones there.
    explicit AnalysisSettingsDialog(QSettings& settings, QWidget* parent = nullptr);

    // The values as edited, or nullopt while the seed is not a number the engine takes or the
    // custom weights have no matrix file.
    std::optional<agreement::AnalysisOptions> EditedOptions() const;

    QComboBox& Metric() { return *metric_; }
    QSpinBox& Replicates() { return *replicates_; }
    QDoubleSpinBox& Confidence() { return *confidence_; }
    QLineEdit& Seed() { return *seed_; }
    // One checkable row per weighting scheme, in the engine's order; the last is the custom matrix.
    QListWidget& Weights() { return *weights_; }
    QLineEdit& WeightMatrixFile() { return *matrixFile_; }
    QComboBox& MethodsLanguage() { return *methodsLanguage_; }

    void accept() override;

private:
    void updateOk();

    QSettings& settings_;
    QComboBox* metric_;
    QSpinBox* replicates_;
    QDoubleSpinBox* confidence_;
    QLineEdit* seed_;
    QListWidget* weights_;
    QLineEdit* matrixFile_;
    QPushButton* browse_;
    QComboBox* methodsLanguage_;
    QPushButton* ok_ = nullptr;
};

}  // namespace ratemark
