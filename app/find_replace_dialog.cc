/*
 * Searches an editor's text and replaces matches, singly or all at once, from a dialog that stays
 * open while the user works through them. The buttons lead to FindNext, ReplaceNext and
 * ReplaceAll, which read the fields and check boxes anew at each click. The editor's selection is
 * the only memory between clicks: a search leaves its match selected, and the next replacement
 * looks at that selection. The two free functions do the work on the editor and know nothing of
 * the dialog.
 */
#include "find_replace_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

namespace ratemark {

// Searches from the cursor on and selects the match. The second round begins at the top, which
// suits the forward searches that Flags() asks for.
bool FindInEditor(QPlainTextEdit& editor, const QString& text, QTextDocument::FindFlags flags) {
    if (text.isEmpty()) return false;
    if (editor.find(text, flags)) return true;
    // Round again from the start.
    const QTextCursor kept = editor.textCursor();
    editor.moveCursor(QTextCursor::Start);
    if (editor.find(text, flags)) return true;
    // A failed search leaves the cursor and selection where the user had them.
    editor.setTextCursor(kept);
    return false;
}

int ReplaceAllInEditor(QPlainTextEdit& editor, const QString& text, const QString& replacement,
                       QTextDocument::FindFlags flags) {
    // The read-only state is checked here because it stops the user's typing, not edits made
    // through a QTextCursor.
    if (text.isEmpty() || editor.isReadOnly()) return 0;
    QTextDocument& document = *editor.document();
    QTextCursor edit(&document);
    // The block belongs to the document, so it also covers the insertions made through `found`,
    // and one Undo takes them all back.
    edit.beginEditBlock();
    int replaced = 0;
    // After insertText the cursor stands behind the replacement and the search goes on from there.
    // Replacing "a" by "aa" therefore ends, as inserted text is not searched again.
    for (QTextCursor found = document.find(text, 0, flags); !found.isNull();
         found = document.find(text, found, flags)) {
        found.insertText(replacement);
        ++replaced;
    }
    edit.endEditBlock();
    return replaced;
}

// The dialog refers to the editor without owning it, so the editor must outlive it.
FindReplaceDialog::FindReplaceDialog(QPlainTextEdit& editor, QWidget* parent)
    : QDialog(parent), editor_(editor), find_(new QLineEdit(this)), replace_(new QLineEdit(this)),
      replaceLabel_(new QLabel(QStringLiteral("&Ersetzen durch:"), this)),
      wholeWords_(new QCheckBox(QStringLiteral("Nur ganze &Wörter (NA, nicht NAN)"), this)),
      caseSensitive_(new QCheckBox(QStringLiteral("&Groß-/Kleinschreibung beachten"), this)),
      replaceButton_(new QPushButton(QStringLiteral("E&rsetzen"), this)),
      replaceAllButton_(new QPushButton(QStringLiteral("&Alle ersetzen"), this)), result_(new QLabel(this)) {
    setObjectName(QStringLiteral("findReplace"));
    setWindowTitle(QStringLiteral("Suchen und Ersetzen"));
    find_->setObjectName(QStringLiteral("findText"));
    replace_->setObjectName(QStringLiteral("replacementText"));
    replaceLabel_->setBuddy(replace_);
    // Both boxes start checked, so a short code is not replaced inside a longer word or in another
    // spelling until the user allows it.
    wholeWords_->setChecked(true);
    caseSensitive_->setChecked(true);
    result_->setObjectName(QStringLiteral("findResult"));

    auto* findLabel = new QLabel(QStringLiteral("&Suchen nach:"), this);
    findLabel->setBuddy(find_);
    auto* form = new QFormLayout;
    form->addRow(findLabel, find_);
    form->addRow(replaceLabel_, replace_);
    form->addRow(wholeWords_);
    form->addRow(caseSensitive_);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* next = buttons->addButton(QStringLiteral("&Weitersuchen"), QDialogButtonBox::ActionRole);
    // Enter in a field searches on and changes nothing in the text.
    next->setDefault(true);
    buttons->addButton(replaceButton_, QDialogButtonBox::ActionRole);
    buttons->addButton(replaceAllButton_, QDialogButtonBox::ActionRole);
    QPushButton* close = buttons->addButton(QStringLiteral("Schließen"), QDialogButtonBox::RejectRole);
    connect(next, &QPushButton::clicked, this, &FindReplaceDialog::FindNext);
    connect(replaceButton_, &QPushButton::clicked, this, &FindReplaceDialog::ReplaceNext);
    connect(replaceAllButton_, &QPushButton::clicked, this, &FindReplaceDialog::ReplaceAll);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(result_);
    layout->addWidget(buttons);
}

void FindReplaceDialog::Open(bool replace) {
    // The casts give the braced list a single element type, without which the loop would not
    // compile.
    for (QWidget* widget : {static_cast<QWidget*>(replace_), static_cast<QWidget*>(replaceLabel_),
                            static_cast<QWidget*>(replaceButton_), static_cast<QWidget*>(replaceAllButton_)}) {
        widget->setVisible(replace);
    }
    setWindowTitle(replace ? QStringLiteral("Suchen und Ersetzen") : QStringLiteral("Suchen"));
    const QString selected = editor_.textCursor().selectedText();
    // selectedText() marks a paragraph break with U+2029, not "\n". A selection across lines is
    // not taken over, and the previous search text stays.
    if (!selected.isEmpty() && !selected.contains(QChar::ParagraphSeparator)) find_->setText(selected);
    // The old message speaks of an earlier search.
    result_->clear();
    show();
    raise();
    activateWindow();
    find_->setFocus();
    find_->selectAll();
}

QTextDocument::FindFlags FindReplaceDialog::Flags() const {
    QTextDocument::FindFlags flags;
    if (wholeWords_->isChecked()) flags |= QTextDocument::FindWholeWords;
    if (caseSensitive_->isChecked()) flags |= QTextDocument::FindCaseSensitively;
    return flags;
}

void FindReplaceDialog::FindNext() {
    const bool found = FindInEditor(editor_, find_->text(), Flags());
    result_->setText(found ? QString() : QStringLiteral("„%1“ kommt im Text nicht vor.").arg(find_->text()));
}

void FindReplaceDialog::ReplaceNext() {
    // The cursor edit below would get past the editor's read-only state.
    if (editor_.isReadOnly()) return;
    // The found text under the cursor is replaced, then the next one is found.
    QTextCursor cursor = editor_.textCursor();
    const Qt::CaseSensitivity sensitivity = caseSensitive_->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // With no match selected yet, the first click only finds one and the second replaces it. The
    // comparison follows the case box, so with it unchecked a selected "na" counts as a match for
    // "NA".
    if (cursor.hasSelection() && QString::compare(cursor.selectedText(), find_->text(), sensitivity) == 0) {
        // The edit moves the editor's own cursor behind the new text as well, so FindNext() does
        // not stop inside the replacement.
        cursor.insertText(replace_->text());
    }
    FindNext();
}

void FindReplaceDialog::ReplaceAll() {
    const int replaced = ReplaceAllInEditor(editor_, find_->text(), replace_->text(), Flags());
    // Zero takes the plural form too, and is also what a read-only editor or an empty search text
    // gives.
    result_->setText(replaced == 1 ? QStringLiteral("1 Stelle ersetzt.") : QStringLiteral("%1 Stellen ersetzt.").arg(replaced));
}

}  // namespace ratemark
