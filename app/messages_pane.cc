/*
 * Shows one row per run message and turns a click or activation on a row back into the message it
 * stands for; the row number doubles as the index into the stored copy, so the rows and
 * `messages_` must keep the same order.
 */
#include "messages_pane.h"

#include <QApplication>
#include <QStyle>

namespace ratemark {

MessagesPane::MessagesPane(QWidget* parent) : QListWidget(parent) {
    setObjectName(QStringLiteral("messageList"));
    setAccessibleName(QStringLiteral("Meldungen der letzten Berechnung"));
    setWordWrap(true);
    setUniformItemSizes(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    const auto activate = [this](QListWidgetItem* item) {
        const int index = row(item);
        // The placeholder row has no message behind it: with an empty list its row 0 fails `0 <
        // 0`, so nothing is emitted.
        if (index >= 0 && index < messages_.size()) emit messageActivated(messages_.at(index));
    };
    connect(this, &QListWidget::itemClicked, this, activate);
    connect(this, &QListWidget::itemActivated, this, activate);
}

void MessagesPane::SetMessages(const QList<RunMessage>& messages) {
    messages_ = messages;
    clear();
    const QIcon hint = style()->standardIcon(QStyle::SP_MessageBoxInformation);
    const QIcon failure = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    for (const RunMessage& message : messages) {
        auto* item = new QListWidgetItem(message.line, this);
        item->setIcon(message.severity == RunMessage::Severity::Failure ? failure : hint);
        item->setToolTip(message.detail);
        // A hint and a note share the same icon, so the kind is spelled out in the accessible
        // text, where a screen reader can tell all three apart.
        const QString kind = message.severity == RunMessage::Severity::Failure ? QStringLiteral("Fehler")
                             : message.severity == RunMessage::Severity::Hint  ? QStringLiteral("Hinweis")
                                                                                : QStringLiteral("Notiz");
        item->setData(Qt::AccessibleTextRole, kind + QStringLiteral(": ") + message.line);
    }
    if (messages.isEmpty()) {
        auto* item = new QListWidgetItem(QStringLiteral("Keine Meldungen."), this);
        item->setFlags(Qt::NoItemFlags);
    }
}

}  // namespace ratemark
