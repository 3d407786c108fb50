#include "repeated_message_gate.h"

namespace ratemark {

void RepeatedMessageGate::StartRun() {
    shown_.clear();
    hidden_.clear();
    hiddenCount_ = 0;
}

RepeatedMessageGate::Decision RepeatedMessageGate::Decide(const QString& text) {
    if (hidden_.contains(text)) {
        ++hiddenCount_;
        return Decision::Hide;
    }
    if (shown_.contains(text)) return Decision::ShowOfferingToHideRepeats;
    shown_.insert(text);
    return Decision::Show;
}

void RepeatedMessageGate::HideRepeatsOf(const QString& text) { hidden_.insert(text); }

}  // namespace ratemark
