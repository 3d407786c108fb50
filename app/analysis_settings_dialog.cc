/*
 * Builds a form whose widgets start with the stored values and hold the edits until OK. A change
 * to the seed, the matrix path or a scheme's tick runs updateOk(), which switches the matrix
 * widgets and enables OK only while EditedOptions() can turn the widgets into options. accept()
 * asks EditedOptions() once more, then stores the options, the matrix path and the language. The
 * settings are held by reference, so the QSettings object must outlive the dialog.
 */
#include "analysis_settings_dialog.h"

#include <algorithm>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSettings>
#include <QSpinBox>

#include "output/figure_catalogue.h"
#include "study_stamp.h"

namespace ratemark {
namespace {

// What each scheme credits, in a line for the row's tool tip.
QString SchemeHint(agreement::WeightScheme scheme) {
    using agreement::WeightScheme;
    // There is no default branch, so a compiler that warns about unhandled enumerators points here
    // when a scheme is added; the empty return covers values outside the enumeration.
    switch (scheme) {
    case WeightScheme::kIdentity: return QStringLiteral("nur gleiche Codes zählen als Übereinstimmung");
    case WeightScheme::kLinear: return QStringLiteral("Teilübereinstimmung fällt linear mit dem Abstand der Codes");
    case WeightScheme::kQuadratic: return QStringLiteral("Teilübereinstimmung fällt mit dem Quadrat des Abstands");
    case WeightScheme::kOrdinal: return QStringLiteral("nach der Zahl der Ränge zwischen den Codes");
    case WeightScheme::kRadical: return QStringLiteral("nach der Wurzel des Abstands");
    case WeightScheme::kRatio: return QStringLiteral("nach dem Verhältnis der Codes (Codes ab 0)");
    case WeightScheme::kCircular: return QStringLiteral("Codes auf einem Kreis, z. B. Himmelsrichtungen");
    case WeightScheme::kBipolar: return QStringLiteral("Abstand von der Mitte der Skala zählt doppelt");
    case WeightScheme::kCustom: return QStringLiteral("eine q × q-Matrix aus einer Textdatei");
    }
    return {};
}

}  // namespace

AnalysisSettingsDialog::AnalysisSettingsDialog(QSettings& settings, QWidget* parent)
    : QDialog(parent), settings_(settings) {
    setWindowTitle(QStringLiteral("Einstellungen der Kennzahlen"));
    // Read through the same function as a Compute, so a missing or unusable stored value appears
    // here as its default.
    const agreement::AnalysisOptions current = CurrentAnalysisOptions(settings);

    metric_ = new QComboBox(this);
    metric_->setObjectName(QStringLiteral("metric"));
    // The number kept as item data is what EditedOptions() casts back to the metric.
    for (const agreement::AlphaMetric metric : agreement::kAlphaMetrics) {
        metric_->addItem(GermanMetricName(metric), static_cast<int>(metric));
    }
    // Uses the enumerator's value as the row, which holds only while kAlphaMetrics lists the
    // metrics in enumerator order, starting at 0.
    metric_->setCurrentIndex(static_cast<int>(current.metric));
    metric_->setToolTip(QStringLiteral("Das Skalenniveau der Codes; intervall und verhältnis zeigen auch die ICC."));

    replicates_ = new QSpinBox(this);
    replicates_->setObjectName(QStringLiteral("bootstrapReplicates"));
    // Must come before setValue(), which clamps to the range in force: with a spin box's default
    // of 0 to 99, a stored 1000 would become 99.
    replicates_->setRange(0, static_cast<int>(kMaxBootstrapReplicates));
    replicates_->setSingleStep(1000);
    // Shown in place of the minimum, here 0; value() still returns 0.
    replicates_->setSpecialValueText(QStringLiteral("0 (aus)"));
    replicates_->setGroupSeparatorShown(false);
    replicates_->setValue(static_cast<int>(current.bootstrapReplicates));

    // Figures are written with a decimal point whatever the locale; the dialog reads them so too.
    confidence_ = new QDoubleSpinBox(this);
    confidence_->setObjectName(QStringLiteral("confidence"));
    confidence_->setLocale(QLocale::c());
    // Set before range and value, because both are rounded to the decimals in force: with the
    // default of two, the upper bound 0.999 would become 1.00.
    confidence_->setDecimals(3);
    confidence_->setRange(0.5, 0.999);
    confidence_->setSingleStep(0.01);
    // A stored confidence outside 0.5 to 0.999 is moved to the nearer end, and OK then stores that
    // value.
    confidence_->setValue(current.confidence);

    seed_ = new QLineEdit(QString::number(current.seed), this);
    seed_->setObjectName(QStringLiteral("seed"));
    // 20 digits is the length of 18446744073709551615, the largest seed. 99999999999999999999
    // matches the pattern too but overflows, which EditedOptions() catches. The field owns the
    // validator.
    seed_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{1,20}")), seed_));

    // Every scheme the engine knows, ticked where the settings hold it.
    weights_ = new QListWidget(this);
    weights_->setObjectName(QStringLiteral("weights"));
    weights_->setAccessibleName(QStringLiteral("Gewichtungen der gewichteten Kennzahlen"));
    for (const agreement::WeightScheme scheme : agreement::kWeightSchemes) {
        // The text is passed with its length, so it need not end in a zero byte. With the list as
        // parent, the item appends itself and is owned by it.
        auto* item = new QListWidgetItem(QString::fromUtf8(WeightSchemeGerman(scheme).data(),
                                                           static_cast<qsizetype>(WeightSchemeGerman(scheme).size())),
                                         weights_);
        item->setData(Qt::UserRole, static_cast<int>(scheme));
        item->setToolTip(SchemeHint(scheme));
        const bool chosen = std::find(current.weights.begin(), current.weights.end(), scheme) != current.weights.end();
        // A row gets its check box only once a state is set, so unticked rows need theirs set too.
        // itemChanged is not connected yet, so updateOk() does not run while ok_ is still null.
        item->setCheckState(chosen ? Qt::Checked : Qt::Unchecked);
    }
    // Every scheme in view, no scrolling.
    weights_->setFixedHeight(weights_->sizeHintForRow(0) * weights_->count() + 2 * weights_->frameWidth() + 2);

    matrixFile_ = new QLineEdit(CurrentWeightMatrixFile(settings), this);
    matrixFile_->setObjectName(QStringLiteral("weightMatrixFile"));
    matrixFile_->setAccessibleName(QStringLiteral("Datei der eigenen Gewichtsmatrix"));
    matrixFile_->setPlaceholderText(QStringLiteral("Textdatei mit q × q Gewichten"));
    matrixFile_->setToolTip(QStringLiteral("Eine Zeile je Code in aufsteigender Reihenfolge, die Gewichte mit Leerzeichen "
                                           "getrennt, zwischen 0 und 1, 1 auf der Diagonale."));
    browse_ = new QPushButton(QStringLiteral("&Durchsuchen..."), this);
    browse_->setObjectName(QStringLiteral("browseWeightMatrix"));
    connect(browse_, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Gewichtsmatrix wählen"), matrixFile_->text(),
                                                          QStringLiteral("Textdateien (*.txt *.csv *.tsv);;Alle Dateien (*)"));
        // Cancelling the file dialog gives an empty path and leaves the field as it was; setText()
        // emits textChanged, so OK is judged anew.
        if (!path.isEmpty()) matrixFile_->setText(path);
    });
    auto* matrixRow = new QHBoxLayout;
    matrixRow->addWidget(matrixFile_, 1);
    matrixRow->addWidget(browse_);

    methodsLanguage_ = new QComboBox(this);
    methodsLanguage_->setObjectName(QStringLiteral("methodsLanguage"));
    methodsLanguage_->addItem(QStringLiteral("Deutsch"), static_cast<int>(MethodsTextLanguage::kGerman));
    methodsLanguage_->addItem(QStringLiteral("Englisch"), static_cast<int>(MethodsTextLanguage::kEnglish));
    // The rows follow the two addItem() calls above: 0 is German, 1 is English.
    methodsLanguage_->setCurrentIndex(CurrentMethodsLanguage(settings) == MethodsTextLanguage::kEnglish ? 1 : 0);

    auto* form = new QFormLayout(this);
    form->addRow(QStringLiteral("&Metrik (Krippendorffs Alpha):"), metric_);
    form->addRow(QStringLiteral("&Bootstrap-Replikationen (0 = aus):"), replicates_);
    form->addRow(QStringLiteral("&Konfidenz:"), confidence_);
    form->addRow(QStringLiteral("&Startwert (Seed):"), seed_);
    auto* weightsLabel = new QLabel(QStringLiteral("&Gewichtete Kennzahlen\n(Codes in ihrer Reihenfolge):"), this);
    weightsLabel->setBuddy(weights_);
    form->addRow(weightsLabel, weights_);
    auto* matrixLabel = new QLabel(QStringLiteral("Eigene &Matrix:"), this);
    // The row holds a layout, not a single widget, so the label has to be told which field its
    // shortcut focuses.
    matrixLabel->setBuddy(matrixFile_);
    form->addRow(matrixLabel, matrixRow);
    form->addRow(QStringLiteral("Sprache des Me&thodentexts:"), methodsLanguage_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form->addRow(buttons);
    // accept() is virtual, so this connection reaches the override below, which stores the values
    // before closing.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // A seed beyond the 64-bit range cannot be kept, custom weights not without their file: OK
    // waits for both.
    ok_ = buttons->button(QDialogButtonBox::Ok);
    // Connected only after ok_ is set and the widgets are filled, since updateOk() uses them all;
    // the direct call below sets the initial state.
    connect(seed_, &QLineEdit::textChanged, this, &AnalysisSettingsDialog::updateOk);
    connect(matrixFile_, &QLineEdit::textChanged, this, &AnalysisSettingsDialog::updateOk);
    connect(weights_, &QListWidget::itemChanged, this, &AnalysisSettingsDialog::updateOk);
    updateOk();
}

void AnalysisSettingsDialog::updateOk() {
    // Takes the last row for the custom scheme, so kWeightSchemes must end with kCustom; otherwise
    // another scheme's tick would switch the matrix field.
    const bool custom = weights_->item(weights_->count() - 1)->checkState() == Qt::Checked;
    // Disabling keeps the text, so unticking and ticking the scheme again brings the path back.
    matrixFile_->setEnabled(custom);
    browse_->setEnabled(custom);
    ok_->setEnabled(EditedOptions().has_value());
}

std::optional<agreement::AnalysisOptions> AnalysisSettingsDialog::EditedOptions() const {
    // Fails for an empty field as well as for a number beyond 64 bits.
    bool ok = false;
    const qulonglong seed = seed_->text().toULongLong(&ok);
    if (!ok) return std::nullopt;
    // Fields without a widget here, such as customWeights, keep their defaults.
    agreement::AnalysisOptions options;
    options.metric = static_cast<agreement::AlphaMetric>(metric_->currentData().toInt());
    options.bootstrapReplicates = replicates_->value();
    options.confidence = confidence_->value();
    options.seed = seed;
    // Walks the rows from top to bottom, so the schemes come out in the engine's order, whatever
    // order the settings had.
    for (int row = 0; row < weights_->count(); ++row) {
        const QListWidgetItem* item = weights_->item(row);
        if (item->checkState() == Qt::Checked) {
            options.weights.push_back(static_cast<agreement::WeightScheme>(item->data(Qt::UserRole).toInt()));
        }
    }
    const bool custom = std::find(options.weights.begin(), options.weights.end(), agreement::WeightScheme::kCustom) !=
                        options.weights.end();
    // Only asks that a path is entered, and blanks alone do not count; whether the file can be
    // read is found out in ReadWeightMatrixFile().
    if (custom && matrixFile_->text().trimmed().isEmpty()) return std::nullopt;
    return options;
}

void AnalysisSettingsDialog::accept() {
    const std::optional<agreement::AnalysisOptions> options = EditedOptions();
    // accept() is public and can be called without the OK button; with unusable values nothing is
    // stored and the dialog stays open.
    if (!options) return;
    StoreAnalysisOptions(settings_, *options);
    // Stored even when the custom scheme is unticked, so the path is there again when the dialog
    // is next opened.
    StoreWeightMatrixFile(settings_, matrixFile_->text().trimmed());
    StoreMethodsLanguage(settings_, static_cast<MethodsTextLanguage>(methodsLanguage_->currentData().toInt()));
    // Closes the dialog last, so whoever waits for its result finds the new settings already
    // written.
    QDialog::accept();
}

}  // namespace ratemark
