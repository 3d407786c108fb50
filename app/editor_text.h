#pragma once
// The data text as the editor holds it: one QTextDocument that the document owns and the view
// shows. Reading and replacing it goes through here so that both see the same characters.
#include <QString>

class QTextDocument;

namespace ratemark {

// The whole text, every line end as "\n", every character as typed (a no-break space stays
// one, which QTextDocument::toPlainText would turn into a blank).
QString EditorText(const QTextDocument& document);

// Replaces the whole text as one step that Undo takes back. Only the part that differs is
// replaced, so that the editor keeps the rest laid out; an equal text adds no step.
void ReplaceEditorText(QTextDocument& document, const QString& text);

}  // namespace ratemark
