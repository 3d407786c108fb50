/*
 * Reads the document as a plain string and writes a new text into it by replacing just the stretch
 * that differs. The string and the document count positions alike, so an index found in one serves
 * as a cursor position in the other. A long replacement can go in as head and tail first; the
 * middle is then handed round in a PendingText, which PutNextLines shortens call by call until it
 * is empty or the document was changed in between.
 */
#include "editor_text.h"

#include <algorithm>

#include <QTextCursor>
#include <QTextDocument>

namespace ratemark {

QString EditorText(const QTextDocument& document) {
    QString text = document.toRawText();
    // Each separator is swapped for exactly one character, which keeps string indexes equal to
    // cursor positions.
    text.replace(QChar::ParagraphSeparator, u'\n').replace(QChar::LineSeparator, u'\n');
    return text;
}

namespace {

// The part of `current` that differs from `text`: [prefix, current.size() - suffix).
struct Difference {
    qsizetype prefix = 0;
    qsizetype suffix = 0;
};

// For "a,1\nb,2\n" against "a,1\nc,2\n" the prefix is 4 and the suffix 3, so only [4, 5), the "b",
// is replaced.
Difference Differ(const QString& current, const QString& text) {
    qsizetype prefix = 0;
    const qsizetype shorter = std::min(current.size(), text.size());
    while (prefix < shorter && current.at(prefix) == text.at(prefix)) ++prefix;
    qsizetype suffix = 0;
    // The bound keeps the suffix from overlapping the prefix: "aa" against "aaa" gives prefix 2
    // and suffix 0, where an unbounded suffix would make the range end before it starts.
    while (suffix < shorter - prefix && current.at(current.size() - 1 - suffix) == text.at(text.size() - 1 - suffix)) {
        ++suffix;
    }
    // Never split a character that takes two UTF-16 units.
    if (prefix > 0 && current.at(prefix - 1).isHighSurrogate()) --prefix;
    if (suffix > 0 && current.at(current.size() - suffix).isLowSurrogate()) --suffix;
    return {prefix, suffix};
}

// Just after the `lines`-th line end of `text` from `from`, or nothing where it has fewer.
std::optional<qsizetype> AfterLines(const QString& text, qsizetype from, int lines) {
    qsizetype at = from;
    for (int line = 0; line < lines; ++line) {
        at = text.indexOf(u'\n', at);
        if (at < 0) return std::nullopt;
        ++at;
    }
    return at;
}

}  // namespace

void ReplaceEditorText(QTextDocument& document, const QString& text) {
    const QString current = EditorText(document);
    const Difference difference = Differ(current, text);
    if (difference.prefix == current.size() && difference.prefix == text.size()) return;
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    cursor.setPosition(static_cast<int>(difference.prefix));
    cursor.setPosition(static_cast<int>(current.size() - difference.suffix), QTextCursor::KeepAnchor);
    cursor.insertText(text.mid(difference.prefix, text.size() - difference.suffix - difference.prefix));
    cursor.endEditBlock();
}

std::optional<PendingText> ReplaceEditorTextInSteps(QTextDocument& document, const QString& text, int firstLines,
                                                    int lastLines) {
    const QString current = EditorText(document);
    const Difference difference = Differ(current, text);
    const QString inserted = text.mid(difference.prefix, text.size() - difference.suffix - difference.prefix);
    const std::optional<qsizetype> headEnd = AfterLines(inserted, 0, firstLines);
    // The last lines: counted back from the end.
    qsizetype tailStart = inserted.size();
    // One line end more than `lastLines` is sought, since the final one closes the last line: in
    // "1\n2\n3\n4\n5\n" with 2 last lines the search stops at index 5 and the tail is "4\n5\n". At
    // 0 it must stop, as lastIndexOf takes -1 to mean the end of the string.
    for (int line = 0; line <= lastLines && tailStart > 0; ++line) tailStart = inserted.lastIndexOf(u'\n', tailStart - 1);
    // Too few lines, or head and tail meet: nothing would be left for later.
    if (!headEnd || tailStart < 0 || tailStart + 1 <= *headEnd) {
        ReplaceEditorText(document, text);
        return std::nullopt;
    }
    ++tailStart;  // after the line end
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    cursor.setPosition(static_cast<int>(difference.prefix));
    cursor.setPosition(static_cast<int>(current.size() - difference.suffix), QTextCursor::KeepAnchor);
    // Head and tail go in together; the seam between them is where the pending lines belong.
    cursor.insertText(inserted.left(*headEnd) + inserted.mid(tailStart));
    cursor.endEditBlock();
    return PendingText{static_cast<int>(difference.prefix + *headEnd), inserted.mid(*headEnd, tailStart - *headEnd),
                       document.revision(), document.characterCount()};
}

bool PutNextLines(QTextDocument& document, PendingText& pending, int lines) {
    if (pending.rest.isEmpty() || document.revision() != pending.revision || document.characterCount() != pending.length) {
        return false;
    }
    const qsizetype end = AfterLines(pending.rest, 0, lines).value_or(pending.rest.size());
    QTextCursor cursor(&document);
    cursor.setPosition(pending.position);
    // Joining the previous block is right only because the check above has shown that no other
    // edit came after it.
    cursor.joinPreviousEditBlock();
    cursor.insertText(pending.rest.left(end));
    cursor.endEditBlock();
    pending.position += static_cast<int>(end);
    pending.rest.remove(0, end);
    // Taken anew, or the next call would mistake this insertion for someone else's edit.
    pending.revision = document.revision();
    pending.length = document.characterCount();
    return !pending.rest.isEmpty();
}

}  // namespace ratemark
