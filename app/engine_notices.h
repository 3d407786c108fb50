#pragma once
// The engine's messages gathered into the boxes the user sees. A failure makes the engine
// add messages that only repeat it ("Fehler beim Einlesen des Inputfiles!", ...): they join
// the box of their cause. A message shown while a pair was computed names that pair.
#include <optional>

#include <QString>
#include <QStringList>

namespace ratemark {

struct EngineNotice {
    QString text;  // what the box shows
    // The engine's own messages without the pair: the same hint for another pair has the same
    // key, so that the user can hide its repeats for the rest of the run.
    QString key;

    bool operator==(const EngineNotice&) const = default;
};

// Whether the engine shows `message` only as a consequence of an earlier failure.
bool IsFollowOnMessage(const QString& message);

class EngineNoticeCollector {
public:
    // The engine's next message; `pair` names the pair being computed ("A (Spalten), B (Zeilen)"),
    // empty outside the pairs. Returns the notice that is complete now that this message has come.
    std::optional<EngineNotice> Add(const QString& message, const QString& pair);
    // The run has ended: the last notice, if any.
    std::optional<EngineNotice> Finish();

private:
    QString pair_;
    QStringList messages_;  // the cause first, then its follow-ons
};

}  // namespace ratemark
