#include "lock_key_indicators.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QStatusBar>
#include <QWindow>

#include "lock_key_state.h"

namespace ratemark {
namespace {

// The keys as a German keyboard names them: Feststelltaste, Num-Taste, Rollen-Taste.
const QString kCapsLock = QStringLiteral("FEST");
const QString kNumLock = QStringLiteral("NUM");
const QString kScrollLock = QStringLiteral("ROLLEN");

QLabel* AddIndicator(QStatusBar& statusBar, const QString& tip) {
    auto* label = new QLabel(&statusBar);
    label->setToolTip(tip);
    label->setAccessibleName(tip);
    label->setAlignment(Qt::AlignCenter);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // As wide as the widest text, so that the bar does not jump when a key is toggled.
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(kScrollLock) + 8);
    statusBar.addPermanentWidget(label);
    return label;
}

}  // namespace

LockKeyIndicators* LockKeyIndicators::AddTo(QStatusBar& statusBar) {
    if (!QueryLockKeyState()) return nullptr;
    return new LockKeyIndicators(statusBar);
}

LockKeyIndicators::LockKeyIndicators(QStatusBar& statusBar)
    : QObject(&statusBar),
      capsLock_(AddIndicator(statusBar, QStringLiteral("Feststelltaste"))),
      numLock_(AddIndicator(statusBar, QStringLiteral("Num-Taste"))),
      scrollLock_(AddIndicator(statusBar, QStringLiteral("Rollen-Taste"))) {
    QCoreApplication::instance()->installEventFilter(this);
    Refresh();
}

bool LockKeyIndicators::eventFilter(QObject* watched, QEvent* event) {
    // Every key event reaches its window first, then the widgets: ask once, at the window. A
    // lock key may also change while another program has the keyboard: ask again on return.
    const bool keyAtWindow = event->type() == QEvent::KeyRelease && qobject_cast<QWindow*>(watched) != nullptr;
    const bool backInFront = event->type() == QEvent::ApplicationStateChange &&
                             static_cast<QApplicationStateChangeEvent*>(event)->applicationState() ==
                                 Qt::ApplicationActive;
    if (keyAtWindow || backInFront) Refresh();
    return QObject::eventFilter(watched, event);
}

void LockKeyIndicators::Refresh() {
    const std::optional<LockKeyState> keys = QueryLockKeyState();
    if (!keys) return;
    capsLock_->setText(keys->capsLock ? kCapsLock : QString());
    numLock_->setText(keys->numLock ? kNumLock : QString());
    scrollLock_->setText(keys->scrollLock ? kScrollLock : QString());
}

}  // namespace ratemark
