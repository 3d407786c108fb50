/*
 * Turns a file's bytes into editor text plus a format record, and turns text back into bytes by
 * that record, so that a loaded document can be saved the way it was found. Decoding tries the
 * byte-order marks first, then unmarked UTF-8, and falls back to Windows-1252; the text it hands
 * on has "\n" as its sole line end. Encoding puts the recorded line ends back before it converts
 * the characters. No state is kept between calls: what saving needs to know travels in
 * DocumentFormat.
 */
#include "document_codec.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace ratemark {
namespace {

constexpr char kCodePage[] = "windows-1252";
constexpr QByteArrayView kUtf8ByteOrderMark("\xEF\xBB\xBF");
constexpr QByteArrayView kUtf16LeByteOrderMark("\xFF\xFE");
constexpr QByteArrayView kUtf16BeByteOrderMark("\xFE\xFF");

// The cast matters: where plain char is signed, a byte such as 0xFC is negative and would never
// reach 0x80.
bool IsAscii(QByteArrayView bytes) {
    for (const char byte : bytes) {
        if (static_cast<unsigned char>(byte) >= 0x80) return false;
    }
    return true;
}

// Takes raw bytes or decoded text. UTF-16 must be decoded first: in the bytes 0D 00 0A 00 the CR
// is followed by a zero byte, so a CR LF file would pass for a lone-CR one.
template <typename Text>
LineEnd FirstLineEnd(const Text& bytes) {
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n') return LineEnd::Lf;
        if (bytes[i] == '\r') {
            return i + 1 < bytes.size() && bytes[i + 1] == '\n' ? LineEnd::CrLf : LineEnd::Cr;
        }
    }
    // Text without a line end gets the same style as a new document.
    return DocumentFormat{}.lineEnd;
}

// Expects text whose line ends are already "\n"; a "\r\n" left in it would come out as "\r\r\n"
// under CrLf.
QString WithLineEnds(const QString& text, LineEnd lineEnd) {
    switch (lineEnd) {
    case LineEnd::Lf: return text;
    case LineEnd::CrLf: return QString(text).replace(u'\n', QStringLiteral("\r\n"));
    case LineEnd::Cr: return QString(text).replace(u'\n', u'\r');
    }
    return text;
}

}  // namespace

QString DecodeWindows1252(QByteArrayView bytes) {
    QStringDecoder decoder(kCodePage);
    return decoder.decode(bytes);
}

QByteArray EncodeWindows1252Lossy(const QString& text) {
    QStringEncoder encoder(kCodePage);
    QByteArray bytes = encoder.encode(text);
    if (!encoder.hasError()) return bytes;
    // The slow way only for the rare text with foreign characters: code point by code point.
    bytes.clear();
    // A surrogate pair is encoded as one piece, so "a😀b" becomes "a?b" with a single question
    // mark. Each piece gets an encoder of its own, because hasError() must speak of this character
    // and not of an earlier one.
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        QStringEncoder single(kCodePage);
        const QByteArray encoded = single.encode(QStringView(text).mid(i, length));
        bytes.append(single.hasError() ? QByteArray("?") : encoded);
        i += length;
    }
    return bytes;
}

QString NormaliseLineEnds(QString text) {
    // The pairs go first: replacing lone CRs first would turn "\r\n" into "\n\n" and double the
    // lines.
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
}

DecodedDocument DecodeDocument(QByteArrayView bytes) {
    DecodedDocument document;
    const bool littleEndian = bytes.startsWith(kUtf16LeByteOrderMark);
    if (littleEndian || bytes.startsWith(kUtf16BeByteOrderMark)) {
        QStringDecoder utf16(littleEndian ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        // The mark is cut off before decoding, as EncodeDocument puts it back from the format.
        const QString text = utf16.decode(bytes.sliced(2));
        document.format.encoding =
            littleEndian ? TextEncoding::Utf16LeWithByteOrderMark : TextEncoding::Utf16BeWithByteOrderMark;
        document.format.lineEnd = FirstLineEnd(text);
        document.text = NormaliseLineEnds(text);
        return document;
    }
    // Searching the undecoded bytes works here, as CR and LF are single bytes in both UTF-8 and
    // Windows-1252 and never part of another character.
    document.format.lineEnd = FirstLineEnd(bytes);
    if (bytes.startsWith(kUtf8ByteOrderMark)) {
        document.format.encoding = TextEncoding::Utf8WithByteOrderMark;
        document.text = NormaliseLineEnds(QString::fromUtf8(bytes.sliced(kUtf8ByteOrderMark.size())));
        return document;
    }
    // ASCII is valid UTF-8 too, so without this test a plain file would be marked Utf8. With other
    // bytes present the UTF-8 decoder is asked: C3 BC reads as "ü", while the FC in 54 FC 72 is no
    // UTF-8 byte and sends "Tür" to the fallback.
    if (!IsAscii(bytes)) {
        QStringDecoder utf8(QStringDecoder::Utf8);
        QString text = utf8.decode(bytes);
        if (!utf8.hasError()) {
            document.format.encoding = TextEncoding::Utf8;
            document.text = NormaliseLineEnds(std::move(text));
            return document;
        }
    }
    document.format.encoding = TextEncoding::Windows1252;
    document.text = NormaliseLineEnds(DecodeWindows1252(bytes));
    return document;
}

EncodedDocument EncodeDocument(const QString& text, const DocumentFormat& format) {
    const QString withLineEnds = WithLineEnds(text, format.lineEnd);
    EncodedDocument encoded;
    switch (format.encoding) {
    case TextEncoding::Windows1252: {
        QStringEncoder encoder(kCodePage);
        encoded.bytes = encoder.encode(withLineEnds);
        // This is the one branch that can clear `complete`; the bytes are returned even then, so
        // the result must be checked before they replace a file.
        encoded.complete = !encoder.hasError();
        break;
    }
    case TextEncoding::Utf8WithByteOrderMark:
        encoded.bytes = kUtf8ByteOrderMark.toByteArray();
        // The text is appended, not assigned, below: it follows the mark here and starts an empty
        // array for plain UTF-8.
        [[fallthrough]];
    case TextEncoding::Utf8:
        encoded.bytes.append(withLineEnds.toUtf8());
        break;
    case TextEncoding::Utf16LeWithByteOrderMark:
    case TextEncoding::Utf16BeWithByteOrderMark: {
        const bool littleEndian = format.encoding == TextEncoding::Utf16LeWithByteOrderMark;
        // The encoder writes no byte-order mark unless asked by a flag, so the mark is put in
        // front by hand.
        QStringEncoder encoder(littleEndian ? QStringEncoder::Utf16LE : QStringEncoder::Utf16BE);
        encoded.bytes = (littleEndian ? kUtf16LeByteOrderMark : kUtf16BeByteOrderMark).toByteArray();
        encoded.bytes.append(encoder.encode(withLineEnds));
        break;
    }
    }
    return encoded;
}

}  // namespace ratemark
