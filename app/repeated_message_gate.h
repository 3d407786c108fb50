#pragma once
// One run can show the same hint hundreds of times (one per coder pair); the user may hide
// the repeats of a message for the rest of the run.
#include <QSet>
#include <QString>

namespace ratemark {

class RepeatedMessageGate {
public:
    enum class Decision {
        Show,                     // first time in this run
        ShowOfferingToHideRepeats,
        Hide,                     // the user asked not to see this message again in this run
    };

    void StartRun();
    Decision Decide(const QString& text);
    void HideRepeatsOf(const QString& text);
    int HiddenCount() const { return hiddenCount_; }

private:
    QSet<QString> shown_;
    QSet<QString> hidden_;
    int hiddenCount_ = 0;
};

}  // namespace ratemark
