/*
 * Runs one study over the data text and packs everything it yields into a ComputeOutcome. RunStudy
 * writes the report through a ReportFile and sends its messages to a NoticeSink, which hands
 * finished notices to the caller's function. Afterwards the report is read back, and the analysis
 * is turned into overview figures unless the run was cancelled or the codes have no order the
 * settings could rest on. The early returns leave the later fields of the outcome at their
 * defaults.
 */
#include "compute_run.h"

#include <algorithm>

#include <QFile>

#include "message_sink.h"
#include "overview_from_record.h"
#include "report_file.h"
#include "study/study.h"

namespace ratemark {
namespace {

QString Utf8(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// Gathers the engine's messages into notices, each naming the pair it came from. A notice is
// shown once the next message shows that no follow-on joins it, or when the run ends: the
// engine is at most one message ahead of the user.
class NoticeSink final : public MessageSink {
public:
    explicit NoticeSink(const std::function<void(const EngineNotice&)>& show) : show_(show) {}

    void ShowMessage(std::string_view text) override {
        if (auto notice = collector_.AddText(Utf8(text))) show_(*notice);
    }
    void ShowEvent(const RunEvent& event) override {
        if (auto notice = collector_.Add(event, Utf8(MessageText(event)), PairName(event.pair))) show_(*notice);
    }
    void CodersRead(const std::vector<std::string>& coderNames) override { coderNames_ = coderNames; }
    void Finish() {
        if (auto notice = collector_.Finish()) show_(*notice);
    }

private:
    // As the pair's heading in the report names it: "A (Spalten), B (Zeilen)".
    QString PairName(const std::optional<PairIdentity>& pair) const {
        // Before CodersRead the count is 0, so even index 0 gives an empty name instead of reading
        // past the list.
        const auto count = static_cast<int32_t>(coderNames_.size());
        if (!pair || pair->columnCoder >= count || pair->rowCoder >= count) return QString();
        return QStringLiteral("%1 (Spalten), %2 (Zeilen)")
            .arg(Utf8(coderNames_[pair->columnCoder]), Utf8(coderNames_[pair->rowCoder]));
    }

    std::vector<std::string> coderNames_;
    const std::function<void(const EngineNotice&)>& show_;
    EngineNoticeCollector collector_;
};

}  // namespace

ComputeOutcome RunComputation(const QByteArray& dataText, const std::function<void(const EngineNotice&)>& show,
                              const QString& reportPath, qint64 displayLimit,
                              agreement::AnalysisOptions options, RunControl* control) {
    ComputeOutcome outcome;
    // The view only points into `dataText`, which must stay unchanged until RunStudy returns.
    const std::string_view bytes(dataText.constData(), static_cast<size_t>(dataText.size()));
    ReportFile file(QFile::encodeName(reportPath).toStdString());
    NoticeSink messages(show);
    StudyOptions studyOptions;
    studyOptions.figures = options;
    Study study = RunStudy(StudyInput::DataText(bytes), studyOptions, StudySinks{&file, &messages, control});
    // Taken before the cancel check, so a cancelled outcome carries the run's result too.
    outcome.run = std::move(*study.classic);
    if (study.cancelled) {  // the user asked for no more messages and no figures
        outcome.run.cancelled = true;
        return outcome;
    }
    messages.Finish();
    if (outcome.run.reportWritten) {
        QFile ownFile;
        // Opened through the descriptor `file` still holds; DontCloseHandle leaves closing it to
        // `file`. If opening fails, the report stays empty.
        if (ownFile.open(file.Descriptor(), QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
            outcome.report = ReadReportForDisplay(ownFile, reportPath, displayLimit);
        }
    }
    if (study.analysisRefused) outcome.analysisRefused = Utf8(study.analysisRefused->german);
    // True as soon as one setting depends on the order of the codes. The nominal metric with
    // identity weights alone, or with no weights, gives false.
    const bool ordered = options.metric != agreement::AlphaMetric::kNominal || options.customWeights ||
                         std::any_of(options.weights.begin(), options.weights.end(), [](agreement::WeightScheme scheme) {
                             return scheme != agreement::WeightScheme::kIdentity;
                         });
    if (ordered && study.ratings.CodeOrderArbitrary()) {
        outcome.orderOfWordsMissing = true;
        return outcome;
    }
    if (study.analysis) {
        // The ratings are moved out last, since CodeOrderArbitrary above still reads them.
        outcome.overview = OverviewFromRecord(std::make_shared<const agreement::AnalysisRecord>(std::move(*study.analysis)));
        outcome.overview.reportBlocks = ReportPairBlocksOf(outcome.run);
        outcome.overview.ratings = std::make_shared<const Ratings>(std::move(study.ratings));
    }
    return outcome;
}

}  // namespace ratemark
