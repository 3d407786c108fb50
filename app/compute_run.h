#pragma once
// One Compute without any widget: the classic run over the data text, its messages gathered
// into notices, its report read back; beside it the analysis of the same ratings, whose record
// the overview shows.
#include <functional>

#include <QByteArray>
#include <QString>

#include "agreement/analysis.h"
#include "engine_notices.h"
#include "overview_figures.h"
#include "ratemark_engine.h"
#include "report_display.h"
#include "run_control.h"

namespace ratemark {

struct ComputeOutcome {
    RunResult run;
    // Read back only when the run wrote its report whole, and from the run's own file, never
    // by name: the file on disk may be an earlier run's report, or already a later one's.
    ReportForDisplay report;
    // From the analysis record with the classic run's figures; empty when the text cannot be
    // read as ratings.
    OverviewFigures overview;
    // The codes are words numbered alphabetically, and the settings ask for a metric or weights
    // that need their order: no figures then, as they would rest on the alphabet.
    bool orderOfWordsMissing = false;
    // Why the analysis behind the overview was not begun (too little memory), in German.
    QString analysisRefused;
};

// Runs the engine over `dataText` (UTF-8) into the report file at `reportPath`, then
// reads this run's own report back for display. `show` gets each notice and returns once the user has
// taken note of it; the engine waits meanwhile. Touches no widget, so it may run on a worker
// thread. `control`, when given, hears of the run's progress and may cancel it: then
// outcome.run.cancelled is set, nothing is read back and the report file stays as it was.
ComputeOutcome RunComputation(const QByteArray& dataText, const std::function<void(const EngineNotice&)>& show,
                              const QString& reportPath, qint64 displayLimit = kReportDisplayLimit,
                              agreement::AnalysisOptions options = {}, RunControl* control = nullptr);

}  // namespace ratemark
