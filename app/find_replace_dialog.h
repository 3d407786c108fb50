#pragma once
// Suchen und Ersetzen over the editor's text, e.g. every "NA" as a whole word by 999. The
// dialog stays open beside the editor; "Alle ersetzen" is one step that Undo takes back.
#include <QDialog>
#include <QTextDocument>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace ratemark {

// Finds `text` after the editor's cursor (from the start once the end is reached) and selects
// it; false when the text holds it nowhere.
bool FindInEditor(QPlainTextEdit& editor, const QString& text, QTextDocument::FindFlags flags);
// Replaces every occurrence in one Undo step; returns how many were replaced.
int ReplaceAllInEditor(QPlainTextEdit& editor, const QString& text, const QString& replacement,
                       QTextDocument::FindFlags flags);

class FindReplaceDialog : public QDialog {
    Q_OBJECT
public:
    explicit FindReplaceDialog(QPlainTextEdit& editor, QWidget* parent = nullptr);

    // Opens with the replace fields shown or hidden, the search text taken from a selection.
    void Open(bool replace);

    QLineEdit& FindText() { return *find_; }
    QLineEdit& ReplacementText() { return *replace_; }
    QCheckBox& WholeWords() { return *wholeWords_; }
    QCheckBox& CaseSensitive() { return *caseSensitive_; }
    const QLabel& Result() const { return *result_; }

public slots:
    void FindNext();
    void ReplaceNext();
    void ReplaceAll();

private:
    QTextDocument::FindFlags Flags() const;

    QPlainTextEdit& editor_;
    QLineEdit* find_;
    QLineEdit* replace_;
    QLabel* replaceLabel_;
    QCheckBox* wholeWords_;
    QCheckBox* caseSensitive_;
    QPushButton* replaceButton_;
    QPushButton* replaceAllButton_;
    QLabel* result_;
};

}  // namespace ratemark
