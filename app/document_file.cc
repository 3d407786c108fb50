/*
 * Saves through QSaveFile, where the target is replaced only at commit(), and tells whether a file
 * still equals the bytes last seen.
 */
#include "document_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "text_file.h"

namespace ratemark {

QString WriteFileAtomically(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    if (file.write(bytes) != bytes.size()) {
        // Copied before cancelWriting(), which sets an error text of its own.
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    if (!file.commit()) return file.errorString();
    return {};
}

DiskState CompareWithDisk(const QString& path, const QByteArray& lastKnownBytes) {
    const QFileInfo info(path);
    if (!info.exists()) return DiskState::Gone;
    // A different size settles it without reading the file.
    if (info.size() != lastKnownBytes.size()) return DiskState::Changed;
    const FileBytes now = ReadWholeFile(path, lastKnownBytes.size());
    return now.ok && now.bytes == lastKnownBytes ? DiskState::Unchanged : DiskState::Changed;
}

}  // namespace ratemark
