/*
 * Holds one notice open and gives it out only when the next cause arrives or the run ends, because
 * follow-ons may still join it. Add and AddText therefore return the notice before the one they
 * were given, and Finish must be called at the end to get the last.
 */
#include "engine_notices.h"

namespace ratemark {

bool IsFollowOn(RunEventKind kind) {
    return kind == RunEventKind::kReadFailed || kind == RunEventKind::kNoVariables ||
           kind == RunEventKind::kKappaFailed || kind == RunEventKind::kCrossTablesFailed;
}

std::optional<EngineNotice> EngineNoticeCollector::Add(const RunEvent& event, const QString& text,
                                                       const QString& pairName) {
    // A follow-on with no notice open becomes a cause itself, so its text is not lost.
    if (open_ && IsFollowOn(event.kind)) {
        open_->followOns.append(event.kind);
        texts_.append(text);
        return std::nullopt;
    }
    EngineNotice notice;
    notice.kind = event.kind;
    notice.pair = event.pair;
    notice.dataRow = event.dataRow;
    notice.word = QString::fromUtf8(event.word.data(), static_cast<qsizetype>(event.word.size()));
    return Start(std::move(notice), text, pairName);
}

std::optional<EngineNotice> EngineNoticeCollector::AddText(const QString& text) {
    return Start(EngineNotice{}, text, QString());
}

std::optional<EngineNotice> EngineNoticeCollector::Start(EngineNotice notice, const QString& text,
                                                         const QString& pairName) {
    // Must come first: Finish() reads the pair name and texts that are overwritten below.
    std::optional<EngineNotice> complete = Finish();
    open_ = std::move(notice);
    pairName_ = pairName;
    texts_ = {text};
    return complete;
}

std::optional<EngineNotice> EngineNoticeCollector::Finish() {
    if (!open_) return std::nullopt;
    EngineNotice notice = std::move(*open_);
    // A moved-from optional still holds a value, so it is emptied explicitly.
    open_.reset();
    if (!pairName_.isEmpty()) notice.text = QStringLiteral("Paar %1:\n").arg(pairName_);
    notice.text += texts_.constFirst();
    if (texts_.size() > 1) {
        // Two texts are the cause and one follow-on, hence the singular heading.
        notice.text += texts_.size() == 2 ? QStringLiteral("\n\nDaraus folgt:\n") : QStringLiteral("\n\nDaraus folgen:\n");
        notice.text += texts_.mid(1).join(u'\n');
    }
    texts_.clear();
    pairName_.clear();
    return notice;
}

}  // namespace ratemark
