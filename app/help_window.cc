/*
 * Shows a plain text in a window that lets the reader select and copy but not edit. SetText
 * replaces the content of the one text widget and Text reads it back; the button and the Escape
 * key both end in QWidget::close.
 */
#include "help_window.h"

#include <QDialogButtonBox>
#include <QKeySequence>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "ratemarkview.h"

namespace ratemark {

// Qt::Window keeps this a top-level window even with a parent, which still destroys it.
HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window), text_(new QPlainTextEdit(this)) {
    setObjectName(QStringLiteral("descriptionWindow"));
    setWindowTitle(QStringLiteral("Beschreibung - Ratemark"));
    text_->setObjectName(QStringLiteral("descriptionText"));
    text_->setReadOnly(true);
    text_->setFont(CRatemarkView::ComputeFont());
    // Follows setReadOnly, which sets interaction flags of its own.
    text_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* close = buttons->addButton(QStringLiteral("Schließen"), QDialogButtonBox::RejectRole);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text_);
    layout->addWidget(buttons);
    resize(720, 600);
}

void HelpWindow::SetText(const QString& text) {
    text_->setPlainText(text);
    text_->moveCursor(QTextCursor::Start);
}

QString HelpWindow::Text() const { return text_->toPlainText(); }

}  // namespace ratemark
