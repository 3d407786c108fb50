#pragma once
// The data text as the editor holds it: one QTextDocument that the document owns and the view
// shows. Reading and replacing it goes through here so that both see the same characters.
#include <optional>

#include <QString>

class QTextDocument;

namespace ratemark {

// The whole text, every line end as "\n", every character as typed (a no-break space stays
// one, which QTextDocument::toPlainText would turn into a blank).
QString EditorText(const QTextDocument& document);

// Replaces the whole text as one step that Undo takes back. Only the part that differs is
// replaced, so that the editor keeps the rest laid out; an equal text adds no step.
void ReplaceEditorText(QTextDocument& document, const QString& text);

// The middle of a long replacement, still to be put in after its beginning and end.
struct PendingText {
    int position = 0;  // where the next part goes
    QString rest;      // the lines not yet in the document
    // The document's revision and length after the last part: anyone else's edit ends it.
    int revision = 0;
    int length = 0;
};

// As ReplaceEditorText, but a replacement of more than `firstLines` + `lastLines` lines puts
// only its first and last lines in at once (a document lays out a few thousand lines a
// millisecond, a report may have forty thousand) and returns the lines between them.
std::optional<PendingText> ReplaceEditorTextInSteps(QTextDocument& document, const QString& text, int firstLines,
                                                    int lastLines);

// Puts the next `lines` lines of `pending` in, joined to the replacement's Undo step. False when
// nothing is left, or the document was edited since (then nothing is put in).
bool PutNextLines(QTextDocument& document, PendingText& pending, int lines);

}  // namespace ratemark
