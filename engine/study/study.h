#pragma once
// One study: the input read once, the classic report and the analysis computed from that one
// reading, the classic figures attached to the analysis. Every face (command line, desktop,
// packages, web page) calls RunStudy and only chooses the input, the options and the sinks.
#include <optional>
#include <string_view>

#include "agreement/analysis.h"
#include "message_sink.h"
#include "ratemark_engine.h"
#include "ratings.h"
#include "report_sink.h"
#include "run_control.h"
#include "run_events.h"

namespace ratemark {

// What a study is computed from: a data text's bytes (any encoding the decoder knows), or
// ratings a table reader made.
struct StudyInput {
    std::string_view dataBytes;
    const Ratings* table = nullptr;  // when set, dataBytes is not read

    static StudyInput DataText(std::string_view bytes) { return {bytes, nullptr}; }
    static StudyInput Table(const Ratings& ratings) { return {{}, &ratings}; }
};

struct StudyOptions {
    // The classic run: its report and its figures (Hubert's summary, the common-category
    // kappas). Without it those figures carry "not computed".
    bool classic = true;
    // Every further figure; without it the study has no analysis record.
    bool analysis = true;
    agreement::AnalysisOptions figures;
};

// Where a study's side effects go. Without a report sink the classic run formats no text;
// without a message sink its messages are dropped (why a classic figure is missing still
// goes into the figure's reason).
struct StudySinks {
    ReportSink* report = nullptr;
    MessageSink* messages = nullptr;
    RunControl* control = nullptr;
};

struct Study {
    // Reading: why the data text could not be read as ratings, and the hint that the data
    // ended early. A table arrives read.
    std::optional<RunEvent> readFailure;
    std::optional<RunEvent> readHint;
    // The classic run, where it ran.
    std::optional<RunResult> classic;
    // Why a table got no classic run (beyond its limits), where it got none.
    std::optional<agreement::Reason> classicSkipped;
    // The analysis with the classic figures attached, where it was asked for and the input
    // could be read.
    std::optional<agreement::AnalysisRecord> analysis;
    // The data text's ratings as read, for a face that shows each unit's codes; empty for a
    // table (the caller holds its ratings) and for a text that could not be read.
    Ratings ratings;
    // Why the analysis was not begun: its pairs and rows would not fit in the memory left
    // ("not_enough_memory"). The classic run goes on without it.
    std::optional<agreement::Reason> analysisRefused;
    // Stopped through the run control: show nothing of it.
    bool cancelled = false;
};

Study RunStudy(const StudyInput& input, const StudyOptions& options, const StudySinks& sinks = {});

}  // namespace ratemark
