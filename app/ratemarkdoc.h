#pragma once
// The document: its content is the editor's text; it knows the file that text belongs to and
// how that file was written (encoding, line ends), so that saving changes nothing else.
#include <QByteArray>
#include <QObject>
#include <QString>

#include "document_codec.h"

class CRatemarkView;

namespace ratemark {
class UserDialogs;
}

class CRatemarkDoc : public QObject {
    Q_OBJECT
public:
    CRatemarkDoc(CRatemarkView& view, ratemark::UserDialogs& dialogs, QObject* parent = nullptr);

    // An empty, untitled document.
    bool OnNewDocument();
    // Puts the file's text into the editor. Tells the user why when it cannot.
    bool Load(const QString& path);
    // Writes the editor's text to `path`, atomically. Asks first when the text needs UTF-8 or
    // when another program changed the file; tells the user why a save failed. On any
    // failure the file on disk and the editor's text stay as they were.
    bool Save(const QString& path);

    QString Path() const { return path_; }  // empty for an untitled document
    ratemark::DocumentFormat Format() const { return format_; }
    bool IsModified() const;

private:
    CRatemarkView& view_;
    ratemark::UserDialogs& dialogs_;
    QString path_;
    ratemark::DocumentFormat format_;
    // What the file held when it was last read or written, and the editor text it stands for:
    // an unchanged text is written back as exactly these bytes.
    QByteArray fileBytes_;
    QString fileText_;
};
