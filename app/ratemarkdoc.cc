/*
 * Holds the study text together with the path, format and exact bytes of its file. Load and
 * OnNewDocument replace all of these before emitting replaced(), so listeners see a consistent
 * document. Save chooses the bytes, asks its questions, writes, and only then takes over the new
 * state.
 */
#include "ratemarkdoc.h"

#include <QDir>
#include <QFileInfo>
#include <QPlainTextDocumentLayout>

#include "document_file.h"
#include "editor_text.h"
#include "text_file.h"
#include "user_dialogs.h"

using ratemark::DocumentFormat;

CRatemarkDoc::CRatemarkDoc(ratemark::UserDialogs& dialogs, QObject* parent)
    : QObject(parent), dialogs_(dialogs) {
    // QPlainTextEdit requires this layout class on any document it shows.
    text_.setDocumentLayout(new QPlainTextDocumentLayout(&text_));
}

QString CRatemarkDoc::Text() const { return ratemark::EditorText(text_); }

void CRatemarkDoc::Reset(const QString& text) {
    text_.setPlainText(text);  // also forgets the Undo steps of the text before
    text_.setModified(false);
}

bool CRatemarkDoc::OnNewDocument() {
    Reset(QString());
    path_.clear();
    format_ = DocumentFormat{};
    fileBytes_.clear();
    fileText_.clear();
    emit replaced();
    return true;
}

bool CRatemarkDoc::Load(const QString& path) {
    const ratemark::FileBytes file = ratemark::ReadWholeFile(path);
    if (!file.ok) {
        dialogs_.ShowMessage(QStringLiteral("Die Datei „%1“ kann nicht geöffnet werden:\n%2")
                                 .arg(QDir::toNativeSeparators(path), file.error));
        return false;
    }
    const ratemark::DecodedDocument decoded = ratemark::DecodeDocument(file.bytes);
    Reset(decoded.text);
    path_ = QFileInfo(path).absoluteFilePath();
    format_ = decoded.format;
    fileBytes_ = file.bytes;
    // Taken back from the document rather than from decoded.text, because Save compares it with
    // Text(); a difference made by the round trip would otherwise look like an edit.
    fileText_ = Text();
    emit replaced();
    return true;
}

bool CRatemarkDoc::Save(const QString& path) {
    const QString target = QFileInfo(path).absoluteFilePath();
    const QString name = QFileInfo(target).fileName();
    const QString text = Text();
    // A working copy: if the user declines or the write fails, format_ keeps describing the file
    // as it was.
    DocumentFormat format = format_;
    QByteArray bytes;
    // An untitled document has no file bytes to reuse, so even its empty text goes through the
    // encoder.
    if (text == fileText_ && !path_.isEmpty()) {
        bytes = fileBytes_;  // byte for byte what was opened, whatever mix of line ends it had
    } else {
        ratemark::EncodedDocument encoded = ratemark::EncodeDocument(text, format);
        if (!encoded.complete) {
            if (!dialogs_.AskSaveAsUtf8(name)) return false;
            format.encoding = ratemark::TextEncoding::Utf8;
            encoded = ratemark::EncodeDocument(text, format);
        }
        bytes = encoded.bytes;
    }

    // Asked only when saving over the document's own file, since fileBytes_ says nothing about
    // what another path held.
    if (target == path_ && ratemark::CompareWithDisk(target, fileBytes_) == ratemark::DiskState::Changed &&
        !dialogs_.AskOverwriteChangedFile(target)) {
        return false;
    }

    const QString error = ratemark::WriteFileAtomically(target, bytes);
    if (!error.isEmpty()) {
        dialogs_.ShowMessage(QStringLiteral("Die Datei „%1“ kann nicht gespeichert werden:\n%2\n\n"
                                            "Die Datei auf dem Datenträger ist unverändert, und der "
                                            "Text bleibt im Editor.")
                                 .arg(QDir::toNativeSeparators(target), error));
        return false;
    }
    path_ = target;
    format_ = format;
    fileBytes_ = bytes;
    fileText_ = text;
    text_.setModified(false);
    return true;
}
