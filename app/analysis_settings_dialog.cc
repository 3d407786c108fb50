#include "analysis_settings_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSettings>
#include <QSpinBox>

#include "analysis_settings.h"
#include "study_stamp.h"

namespace ratemark {

AnalysisSettingsDialog::AnalysisSettingsDialog(QSettings& settings, QWidget* parent)
    : QDialog(parent), settings_(settings) {
    setWindowTitle(QStringLiteral("Einstellungen der Kennzahlen"));
    const agreement::AnalysisOptions current = CurrentAnalysisOptions(settings);

    metric_ = new QComboBox(this);
    metric_->setObjectName(QStringLiteral("metric"));
    for (const agreement::AlphaMetric metric : agreement::kAlphaMetrics) {
        metric_->addItem(GermanMetricName(metric), static_cast<int>(metric));
    }
    metric_->setCurrentIndex(static_cast<int>(current.metric));

    replicates_ = new QSpinBox(this);
    replicates_->setObjectName(QStringLiteral("bootstrapReplicates"));
    replicates_->setRange(0, static_cast<int>(kMaxBootstrapReplicates));
    replicates_->setSingleStep(1000);
    replicates_->setSpecialValueText(QStringLiteral("0 (aus)"));
    replicates_->setGroupSeparatorShown(false);
    replicates_->setValue(static_cast<int>(current.bootstrapReplicates));

    // Figures are written with a decimal point whatever the locale; the dialog reads them so too.
    confidence_ = new QDoubleSpinBox(this);
    confidence_->setObjectName(QStringLiteral("confidence"));
    confidence_->setLocale(QLocale::c());
    confidence_->setDecimals(3);
    confidence_->setRange(0.5, 0.999);
    confidence_->setSingleStep(0.01);
    confidence_->setValue(current.confidence);

    seed_ = new QLineEdit(QString::number(current.seed), this);
    seed_->setObjectName(QStringLiteral("seed"));
    seed_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{1,20}")), seed_));

    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("&Metrik (Krippendorffs Alpha):"), metric_);
    form->addRow(QStringLiteral("&Bootstrap-Replikationen (0 = aus):"), replicates_);
    form->addRow(QStringLiteral("&Konfidenz:"), confidence_);
    form->addRow(QStringLiteral("&Startwert (Seed):"), seed_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A seed beyond the 64-bit range cannot be kept: OK waits for one that can.
    QPushButton* ok = buttons->button(QDialogButtonBox::Ok);
    connect(seed_, &QLineEdit::textChanged, ok, [this, ok] { ok->setEnabled(EditedOptions().has_value()); });
}

std::optional<agreement::AnalysisOptions> AnalysisSettingsDialog::EditedOptions() const {
    bool ok = false;
    const qulonglong seed = seed_->text().toULongLong(&ok);
    if (!ok) return std::nullopt;
    agreement::AnalysisOptions options;
    options.metric = static_cast<agreement::AlphaMetric>(metric_->currentData().toInt());
    options.bootstrapReplicates = replicates_->value();
    options.confidence = confidence_->value();
    options.seed = seed;
    return options;
}

void AnalysisSettingsDialog::accept() {
    const std::optional<agreement::AnalysisOptions> options = EditedOptions();
    if (!options) return;
    StoreAnalysisOptions(settings_, *options);
    QDialog::accept();
}

}  // namespace ratemark
