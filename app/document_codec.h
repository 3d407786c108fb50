#pragma once
// Document files are bytes, the editor holds Unicode text: the conversions between them.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace ratemark {

enum class TextEncoding { Windows1252, Utf8, Utf8WithByteOrderMark, Utf16LeWithByteOrderMark, Utf16BeWithByteOrderMark };
enum class LineEnd { Lf, CrLf, Cr };

// How a document's text is written to its file.
struct DocumentFormat {
    TextEncoding encoding = TextEncoding::Windows1252;
    LineEnd lineEnd = LineEnd::Lf;  // a new document gets this platform's line end
    bool operator==(const DocumentFormat&) const = default;
};

struct DecodedDocument {
    QString text;  // every line end as "\n"
    DocumentFormat format;
};

// UTF-16 when the bytes start with its byte-order mark (as the command line reads it too);
// UTF-8 when the bytes start with its byte-order mark, or when they hold non-ASCII bytes that
// are valid UTF-8; Windows-1252 otherwise (plain ASCII included, so that typed umlauts are
// saved the way the engine reads them). The first line end in the file sets the line-end style.
DecodedDocument DecodeDocument(QByteArrayView bytes);

struct EncodedDocument {
    QByteArray bytes;
    bool complete = true;  // false: the encoding could not hold every character
};
EncodedDocument EncodeDocument(const QString& text, const DocumentFormat& format);

// Every byte decodes to one character; the five bytes the code page leaves undefined become
// the control characters of the same number, so that decoding and encoding round-trip.
QString DecodeWindows1252(QByteArrayView bytes);
// For the engine: a character that Windows-1252 cannot hold becomes '?'.
QByteArray EncodeWindows1252Lossy(const QString& text);

// CR LF and lone CR become "\n", as the editor breaks lines at each of them.
QString NormaliseLineEnds(QString text);

}  // namespace ratemark
