#pragma once
// One run can show the same hint hundreds of times (one per coder pair); the user may hide
// the repeats of a kind of message for the rest of the run.
#include <QSet>

#include "run_events.h"

namespace ratemark {

class RepeatedMessageGate {
public:
    enum class Decision {
        Show,                     // first time in this run
        ShowOfferingToHideRepeats,
        Hide,                     // the user asked not to see this kind again in this run
    };

    void StartRun();
    Decision Decide(RunEventKind kind);
    void HideRepeatsOf(RunEventKind kind);
    int HiddenCount() const { return hiddenCount_; }

private:
    QSet<RunEventKind> shown_;
    QSet<RunEventKind> hidden_;
    int hiddenCount_ = 0;
};

}  // namespace ratemark
