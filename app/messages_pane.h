#pragma once
// "Meldungen": the hints and failures of the last Compute, one line each. Activating a line
// (click, Enter) goes to the place it names: the line of the data text or the pair's block.
#include <QList>
#include <QListWidget>

#include "run_messages.h"

namespace ratemark {

class MessagesPane : public QListWidget {
    Q_OBJECT
public:
    explicit MessagesPane(QWidget* parent = nullptr);

    void SetMessages(const QList<RunMessage>& messages);
    const QList<RunMessage>& Messages() const { return messages_; }

signals:
    void messageActivated(const ratemark::RunMessage& message);

private:
    QList<RunMessage> messages_;
};

}  // namespace ratemark
