/*
 * Reads files into memory under a size limit and makes decoded text of them. DescriptionText tries
 * its candidates in turn through AppendTextFile, which reads with ReadWholeFile and decodes the
 * bytes. Only ReadWholeFile gives a reason for a failure; the other two reduce it to an empty
 * optional.
 */
#include "text_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include "document_codec.h"

namespace ratemark {

FileBytes ReadWholeFile(const QString& path, qint64 maxBytes) {
    FileBytes result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.error = file.errorString();
        return result;
    }
    const auto tooLarge = [maxBytes] {
        return QStringLiteral("Die Datei ist größer als %1 MB, mehr nimmt der Editor nicht auf.")
            .arg(maxBytes / (1024 * 1024));
    };
    if (file.size() > maxBytes) {
        result.error = tooLarge();
        return result;
    }
    // Read to the end rather than trusting the size: some special files report 0.
    result.bytes = file.read(maxBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        result.error = file.errorString();
        // A read that fails midway can leave a part of the file, which must not pass for the
        // whole.
        result.bytes.clear();
        return result;
    }
    // One byte more than allowed was asked for. With the default limit, 67108864 bytes pass and a
    // 67108865th shows that the file is too large.
    if (result.bytes.size() > maxBytes) {
        result.error = tooLarge();
        result.bytes.clear();
        return result;
    }
    result.ok = true;
    return result;
}

std::optional<QString> AppendTextFile(const QString& prefix, const QString& path) {
    const FileBytes file = ReadWholeFile(path);
    if (!file.ok) return std::nullopt;
    return prefix + DecodeDocument(file.bytes).text;
}

QStringList HelpFileCandidates() {
    const QString name = QStringLiteral("Hilfe.txt");
    // The program's folder is known only once the QCoreApplication object exists.
    const QDir programDir(QCoreApplication::applicationDirPath());
    return {name, QDir::cleanPath(programDir.filePath(QStringLiteral("../share/ratemark/") + name)),
            programDir.filePath(name)};
}

std::optional<QString> DescriptionText(const QStringList& candidates) {
    for (const QString& path : candidates) {
        // A readable but empty file ends the search as well.
        if (auto text = AppendTextFile(QStringLiteral(" "), path)) return text;
    }
    return std::nullopt;
}

}  // namespace ratemark
