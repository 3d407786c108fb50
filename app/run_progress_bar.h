#pragma once
// The progress of a Compute in the status bar: "Paar 12 von 1225" or "Replikation 3000 von
// 10000", a bar, and the button that cancels the run. Hidden while no run is going.
#include <QWidget>

#include "run_control.h"

class QLabel;
class QProgressBar;
class QPushButton;

namespace ratemark {

class RunProgressBar final : public QWidget {
    Q_OBJECT
public:
    explicit RunProgressBar(QWidget* parent = nullptr);

    void Start();
    void Show(const RunProgress& progress);
    void Stop();

    const QLabel& Label() const { return *label_; }
    QPushButton& CancelButton() { return *cancel_; }

    static QString Text(const RunProgress& progress);

signals:
    void cancelRequested();

private:
    QLabel* label_;
    QProgressBar* bar_;
    QPushButton* cancel_;
};

}  // namespace ratemark
