#pragma once
// A run's notices as the Meldungen pane lists them: one line each, saying what was expected
// and what was found, naming the pair or the line of the data text it is about, so that a
// click can go there.
#include <optional>

#include <QList>
#include <QString>
#include <QStringList>

#include "engine_notices.h"

namespace ratemark {

struct RunMessage {
    enum class Severity { Note, Hint, Failure };
    Severity severity = Severity::Hint;
    QString line;    // one line for the list
    QString detail;  // the engine's own words, with what followed from them
    std::optional<PairIdentity> pair;  // the report's block to show
    // Where in the data text: the editor's line (from 0) and the word to select on it.
    std::optional<int> textLine;
    QString word;

    bool operator==(const RunMessage&) const = default;
};

// The message for a notice of a run over `dataText` ("\n" line ends) with `coderNames`.
RunMessage MessageFor(const EngineNotice& notice, const QString& dataText, const QStringList& coderNames);

// The reader pays no heed to line ends: a line of the data with more or fewer codes than there
// are coders shifts every later code into another coder's column, and the run still goes
// through. The hint names the first such line; none where every data line has one code per coder.
std::optional<RunMessage> LineLayoutHint(const QString& dataText, int coders);

// The editor's line (from 0) of data row `row` (from 0) of a data text with `coders` coders:
// where its first code stands. None beyond the text's codes.
std::optional<int> LineOfDataRow(const QString& dataText, int coders, int row);

// A note of the program's own (no engine event), such as a shortened report.
RunMessage NoteMessage(const QString& line);

}  // namespace ratemark
