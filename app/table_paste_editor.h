#pragma once
// A plain text editor that asks, when a pasted or dropped spreadsheet selection has empty
// cells, whether they are missing codes, and fills them with 999 if so.
#include <QPlainTextEdit>

namespace ratemark {

class UserDialogs;

class TablePasteEditor : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TablePasteEditor(UserDialogs& dialogs, QWidget* parent = nullptr);

protected:
    void insertFromMimeData(const QMimeData* source) override;

private:
    UserDialogs& dialogs_;
};

}  // namespace ratemark
