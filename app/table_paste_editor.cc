/*
 * Steps in before pasted text reaches the editor and, if the user agrees, inserts a copy whose
 * empty cells are filled.
 */
#include "table_paste_editor.h"

#include <QMimeData>

#include "pasted_cells.h"
#include "user_dialogs.h"

namespace ratemark {

TablePasteEditor::TablePasteEditor(UserDialogs& dialogs, QWidget* parent)
    : QPlainTextEdit(parent), dialogs_(dialogs) {}

void TablePasteEditor::insertFromMimeData(const QMimeData* source) {
    if (isReadOnly() || source == nullptr || !source->hasText()) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    const QString text = source->text();
    const int emptyCells = CountEmptyCells(text);
    if (emptyCells == 0 || !dialogs_.AskEmptyCellsAreMissing(emptyCells)) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    // The source is const, so the filled text travels in a local object, which has to live only
    // until the insertion returns.
    QMimeData filled;
    filled.setText(WithMissingCodes(text));
    QPlainTextEdit::insertFromMimeData(&filled);
}

}  // namespace ratemark
