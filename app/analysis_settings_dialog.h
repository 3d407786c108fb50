#pragma once
// The small dialog for the settings of the new figures: metric, bootstrap replicates,
// confidence and seed. Accepting it stores them; Cancel leaves the settings alone.
#include <QDialog>

#include "agreement/analysis.h"

class QComboBox;
class QDoubleSpinBox;
class QLineEdit;
class QSettings;
class QSpinBox;

namespace ratemark {

class AnalysisSettingsDialog final : public QDialog {
    Q_OBJECT
public:
    // Shows the values `settings` holds now; accept() stores the edited ones there.
    explicit AnalysisSettingsDialog(QSettings& settings, QWidget* parent = nullptr);

    // The values as edited, or nullopt while the seed is not a number the engine takes.
    std::optional<agreement::AnalysisOptions> EditedOptions() const;

    QComboBox& Metric() { return *metric_; }
    QSpinBox& Replicates() { return *replicates_; }
    QDoubleSpinBox& Confidence() { return *confidence_; }
    QLineEdit& Seed() { return *seed_; }

    void accept() override;

private:
    QSettings& settings_;
    QComboBox* metric_;
    QSpinBox* replicates_;
    QDoubleSpinBox* confidence_;
    QLineEdit* seed_;
};

}  // namespace ratemark
