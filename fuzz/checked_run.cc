/*
 * Runs the engine twice over the same bytes, once with the report in memory and once on disk, and
 * requires both runs to agree on pair count, messages and report bytes. After that the in-memory
 * run stands for both. Its first message decides which rules apply: those of a failed read or
 * those of a computed run. The first broken rule is returned as text.
 */
#include "checked_run.h"

#include <array>
#include <fstream>
#include <iterator>
#include <vector>

#include "output/classic_report.h"
#include "output/messages.h"
#include "ratemark_engine.h"
#include "report_file.h"

namespace ratemark::fuzzing {
namespace {

// A reader message missing from this list would send its run to CheckComputedRun, which then
// reports the message as foreign.
constexpr std::array kReaderMessages = {
    messages::kNoCoderNames, messages::kTooManyCoders, messages::kFirstRowFault,
    messages::kNotRectangular, messages::kCodeOutOfRange, messages::kTooManyRows,
};

// These are compared whole, unlike the reader's messages, which are matched by their start.
constexpr std::array kRunMessages = {
    messages::kKappaFailed, messages::kCrossTablesFailed, messages::kNoCommonCategories,
    messages::kCategoryCountsDiffer, messages::kOffDiagonalCategories,
    messages::kTooManyCategories, messages::kKappaNotPositive,
};

template <size_t N>
bool OneOf(std::string_view text, const std::array<std::string_view, N>& texts) {
    for (const std::string_view candidate : texts) {
        if (text == candidate) return true;
    }
    return false;
}

// Reader failures may name where in the data they happened, after their fixed text.
bool IsReaderMessage(std::string_view text) {
    for (const std::string_view start : kReaderMessages) {
        if (text.starts_with(start)) return true;
    }
    return text.starts_with(messages::kNameTooLong);
}

// Stops before the row number, which depends on the data, so it is matched as a prefix.
constexpr std::string_view kDataEndsEarlyStart = "--> Hinweis: Die Daten enden vor Datenzeile ";

// Binary mode keeps line ends as they are on disk, which the byte comparison needs. A file that
// cannot be opened reads as empty and so differs from any non-empty report.
std::string ReadFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// A failed read shows its own message and then always the same three.
std::string CheckFailedRead(const std::vector<std::string>& shown) {
    // The size is tested first so that the four indexed reads stay in range.
    if (shown.size() != 4 || !IsReaderMessage(shown[0]) || shown[1] != messages::kReadFailed ||
        shown[2] != messages::kNoVariables || shown[3] != messages::kCrossTablesFailed) {
        return "a failed read did not show its message, then the three run messages";
    }
    return {};
}

std::string CheckComputedRun(const RunResult& result, const std::vector<std::string>& shown,
                             const std::string& report) {
    for (size_t i = 0; i < shown.size(); ++i) {
        const std::string& text = shown[i];
        // The early-end note is accepted as the first message only; later on it counts as foreign.
        if (i == 0 && text.starts_with(kDataEndsEarlyStart)) continue;
        if (!OneOf(std::string_view(text), kRunMessages)) {
            return "a run that read its data showed a message not its own: " + text;
        }
    }
    // The closing message and the absence of pairs must go together: a pair count of 0 without it
    // is a fault, and so is a count of 3 with it.
    const bool failedMessage = !shown.empty() && shown.back() == messages::kCrossTablesFailed;
    if (failedMessage != (result.pairCount <= 0)) {
        return "the closing message does not match the pair count";
    }
    if (!report.ends_with(kReferenceLine)) return "the report does not end with the reference line";
    return {};
}

}  // namespace

std::string CheckedRun(std::string_view dataText, const std::string& reportPath) {
    RecordingMessages memoryMessages;
    MemoryReport memoryReport;
    const RunResult inMemory = RunReliability(dataText, memoryMessages, memoryReport);

    RecordingMessages fileMessages;
    RunResult onDisk;
    {
        // The inner block destroys the ReportFile before ReadFile opens the same path, so its
        // destructor has finished by the time the bytes are compared.
        ReportFile reportFile(reportPath);
        onDisk = RunReliability(dataText, fileMessages, reportFile);
    }

    if (!inMemory.reportWritten || !onDisk.reportWritten) return "the report was not written";
    if (inMemory.pairCount != onDisk.pairCount) return "two runs counted different pairs";
    if (memoryMessages.shown != fileMessages.shown) return "two runs showed different messages";
    const std::string& report = memoryReport.Text();
    if (ReadFile(reportPath) != report) return "the file differs from the report in memory";

    const std::vector<std::string>& shown = memoryMessages.shown;
    // A run without messages goes to the computed checks, because a failed read must show at least
    // its own message.
    if (!shown.empty() && IsReaderMessage(shown.front())) return CheckFailedRead(shown);
    return CheckComputedRun(inMemory, shown, report);
}

}  // namespace ratemark::fuzzing
