#include "run_progress_bar.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace ratemark {

RunProgressBar::RunProgressBar(QWidget* parent) : QWidget(parent) {
    label_ = new QLabel(this);
    bar_ = new QProgressBar(this);
    bar_->setTextVisible(false);
    bar_->setMaximumWidth(160);
    cancel_ = new QPushButton(QStringLiteral("Abbrechen"), this);
    cancel_->setObjectName(QStringLiteral("cancelCompute"));
    cancel_->setToolTip(QStringLiteral("Bricht die Berechnung ab; Text und Bericht bleiben, wie sie waren."));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label_);
    layout->addWidget(bar_);
    layout->addWidget(cancel_);
    connect(cancel_, &QPushButton::clicked, this, [this] {
        cancel_->setEnabled(false);  // one request is enough; the run stops at its next step
        emit cancelRequested();
    });
    hide();
}

QString RunProgressBar::Text(const RunProgress& progress) {
    const QString step = progress.stage == RunStage::kPairs ? QStringLiteral("Paar") : QStringLiteral("Replikation");
    // The step under way counts from 1; once all are done the last one is shown.
    const qint64 shown = std::min(progress.done + (progress.stage == RunStage::kPairs ? 1 : 0), progress.total);
    return QStringLiteral("%1 %2 von %3").arg(step).arg(shown).arg(progress.total);
}

void RunProgressBar::Start() {
    label_->setText(QStringLiteral("Berechnung läuft"));
    bar_->setRange(0, 0);  // busy until the first count arrives
    cancel_->setEnabled(true);
    show();
}

void RunProgressBar::Show(const RunProgress& progress) {
    label_->setText(Text(progress));
    // The bar counts in thousandths: a 64-bit total does not fit its int range.
    const int permille = progress.total > 0 ? static_cast<int>(progress.done * 1000 / progress.total) : 0;
    bar_->setRange(0, 1000);
    bar_->setValue(permille);
}

void RunProgressBar::Stop() { hide(); }

}  // namespace ratemark
