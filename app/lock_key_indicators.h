#pragma once
// The status bar's Caps Lock, Num Lock and Scroll Lock indicators.
#include <QObject>

class QLabel;
class QStatusBar;

namespace ratemark {

class LockKeyIndicators final : public QObject {
    Q_OBJECT
public:
    // Adds the indicators to the status bar when the platform tells the state of the lock keys;
    // returns nullptr (and adds nothing) where it does not.
    static LockKeyIndicators* AddTo(QStatusBar& statusBar);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit LockKeyIndicators(QStatusBar& statusBar);
    void Refresh();

    QLabel* capsLock_;
    QLabel* numLock_;
    QLabel* scrollLock_;
};

}  // namespace ratemark
