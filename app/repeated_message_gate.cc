/*
 * Decides per kind of event whether a message appears, from two sets that StartRun empties.
 */
#include "repeated_message_gate.h"

namespace ratemark {

void RepeatedMessageGate::StartRun() {
    shown_.clear();
    hidden_.clear();
    hiddenCount_ = 0;
}

RepeatedMessageGate::Decision RepeatedMessageGate::Decide(RunEventKind kind) {
    // Checked first, because a hidden kind is normally in shown_ too.
    if (hidden_.contains(kind)) {
        ++hiddenCount_;
        return Decision::Hide;
    }
    if (shown_.contains(kind)) return Decision::ShowOfferingToHideRepeats;
    shown_.insert(kind);
    return Decision::Show;
}

void RepeatedMessageGate::HideRepeatsOf(RunEventKind kind) { hidden_.insert(kind); }

}  // namespace ratemark
