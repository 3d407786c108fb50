#include "editor_text.h"

#include <algorithm>

#include <QTextCursor>
#include <QTextDocument>

namespace ratemark {

QString EditorText(const QTextDocument& document) {
    QString text = document.toRawText();
    text.replace(QChar::ParagraphSeparator, u'\n').replace(QChar::LineSeparator, u'\n');
    return text;
}

void ReplaceEditorText(QTextDocument& document, const QString& text) {
    const QString current = EditorText(document);
    // Document positions count characters as EditorText() does, one per line end.
    qsizetype prefix = 0;
    const qsizetype shorter = std::min(current.size(), text.size());
    while (prefix < shorter && current.at(prefix) == text.at(prefix)) ++prefix;
    qsizetype suffix = 0;
    while (suffix < shorter - prefix && current.at(current.size() - 1 - suffix) == text.at(text.size() - 1 - suffix)) {
        ++suffix;
    }
    if (prefix == current.size() && prefix == text.size()) return;
    // Never split a character that takes two UTF-16 units.
    if (prefix > 0 && current.at(prefix - 1).isHighSurrogate()) --prefix;
    if (suffix > 0 && current.at(current.size() - suffix).isLowSurrogate()) --suffix;
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    cursor.setPosition(static_cast<int>(prefix));
    cursor.setPosition(static_cast<int>(current.size() - suffix), QTextCursor::KeepAnchor);
    cursor.insertText(text.mid(prefix, text.size() - suffix - prefix));
    cursor.endEditBlock();
}

}  // namespace ratemark
