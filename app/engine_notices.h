#pragma once
// The engine's events gathered into the notices the user sees. A failure makes the engine
// add events that only repeat it (the read failed, no variables, ...): they join the notice of
// their cause. A notice shown while a pair was computed names that pair. Everything is decided
// by the events' kinds, never by their texts.
#include <optional>

#include <QList>
#include <QString>

#include "run_events.h"

namespace ratemark {

struct EngineNotice {
    QString text;  // what the user is shown
    // The kind of the cause: the same hint for another pair has the same kind, so that the
    // user can hide its repeats for the rest of the run. None for a plain text message.
    std::optional<RunEventKind> kind;
    QList<RunEventKind> followOns;  // the events that only repeat the cause, in order
    std::optional<PairIdentity> pair;
    std::optional<int32_t> dataRow;
    QString word;  // the offending word, where the cause names one

    // A hint lets the run go on; anything else ended a step or the run.
    bool IsHint() const { return kind && ratemark::IsHint(*kind); }

    bool operator==(const EngineNotice&) const = default;
};

// Whether the engine shows an event of this kind only as a consequence of an earlier failure.
bool IsFollowOn(RunEventKind kind);

class EngineNoticeCollector {
public:
    // The engine's next event, with its text; `pairName` names the pair being computed
    // ("A (Spalten), B (Zeilen)"), empty outside the pairs. Returns the notice that is complete
    // now that this event has come.
    std::optional<EngineNotice> Add(const RunEvent& event, const QString& text, const QString& pairName);
    // A message without an event: a notice of its own.
    std::optional<EngineNotice> AddText(const QString& text);
    // The run has ended: the last notice, if any.
    std::optional<EngineNotice> Finish();

private:
    std::optional<EngineNotice> Start(EngineNotice notice, const QString& text, const QString& pairName);

    std::optional<EngineNotice> open_;
    QString pairName_;
    QStringList texts_;  // the cause first, then its follow-ons
};

}  // namespace ratemark
