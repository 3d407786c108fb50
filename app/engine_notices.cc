#include "engine_notices.h"

#include <string_view>

#include "output/messages.h"

namespace ratemark {
namespace {

QString Decoded(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

}  // namespace

bool IsFollowOnMessage(const QString& message) {
    static const QStringList followOns = {Decoded(messages::kReadFailed), Decoded(messages::kNoVariables),
                                          Decoded(messages::kKappaFailed), Decoded(messages::kCrossTablesFailed)};
    return followOns.contains(message);
}

std::optional<EngineNotice> EngineNoticeCollector::Add(const QString& message, const QString& pair) {
    if (!messages_.isEmpty() && IsFollowOnMessage(message)) {
        messages_.append(message);
        return std::nullopt;
    }
    std::optional<EngineNotice> complete = Finish();
    messages_ = {message};
    pair_ = pair;
    return complete;
}

std::optional<EngineNotice> EngineNoticeCollector::Finish() {
    if (messages_.isEmpty()) return std::nullopt;
    EngineNotice notice;
    notice.key = messages_.join(u'\n');
    if (!pair_.isEmpty()) notice.text = QStringLiteral("Paar %1:\n").arg(pair_);
    notice.text += messages_.constFirst();
    if (messages_.size() > 1) {
        notice.text += messages_.size() == 2 ? QStringLiteral("\n\nDaraus folgt:\n") : QStringLiteral("\n\nDaraus folgen:\n");
        notice.text += messages_.mid(1).join(u'\n');
    }
    messages_.clear();
    pair_.clear();
    return notice;
}

}  // namespace ratemark
