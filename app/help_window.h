#pragma once
// The description in a window of its own, read-only: it never takes the place of the data
// text, so no Save can write it over the data file.
#include <QWidget>

class QPlainTextEdit;

namespace ratemark {

class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);

    void SetText(const QString& text);
    QString Text() const;

private:
    QPlainTextEdit* text_;
};

}  // namespace ratemark
