#pragma once
// The document: its content is the data text, which it holds and any view shows; it knows the
// file that text belongs to and how that file was written (encoding, line ends), so that
// saving changes nothing else.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTextDocument>

#include "document_codec.h"

namespace ratemark {
class UserDialogs;
}

class CRatemarkDoc : public QObject {
    Q_OBJECT
public:
    explicit CRatemarkDoc(ratemark::UserDialogs& dialogs, QObject* parent = nullptr);

    // The text, laid out for a QPlainTextEdit.
    QTextDocument& TextDocument() { return text_; }
    QString Text() const;

    // An empty, untitled document.
    bool OnNewDocument();
    // Makes the file's text the document's. Tells the user why when it cannot.
    bool Load(const QString& path);
    // Writes the text to `path`, atomically. Asks first when the text needs UTF-8 or when
    // another program changed the file; tells the user why a save failed. On any failure the
    // file on disk and the text stay as they were.
    bool Save(const QString& path);

    QString Path() const { return path_; }  // empty for an untitled document
    ratemark::DocumentFormat Format() const { return format_; }
    bool IsModified() const { return text_.isModified(); }

signals:
    // The document now holds another study: New, Open or an import replaced its whole text.
    void replaced();

private:
    void Reset(const QString& text);

    ratemark::UserDialogs& dialogs_;
    QTextDocument text_;
    QString path_;
    ratemark::DocumentFormat format_;
    // What the file held when it was last read or written, and the text it stands for: an
    // unchanged text is written back as exactly these bytes.
    QByteArray fileBytes_;
    QString fileText_;
};
