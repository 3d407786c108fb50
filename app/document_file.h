#pragma once
// A document's file on disk: what was last read from or written to it, and atomic saving.
#include <QByteArray>
#include <QString>

namespace ratemark {

// Writes `bytes` to a temporary file beside `path` and renames it over `path`, so a failed
// save leaves the old file whole. Returns the reason for the user, or an empty text on success.
QString WriteFileAtomically(const QString& path, const QByteArray& bytes);

enum class DiskState {
    Unchanged,  // the file holds what was last read or written
    Changed,    // another program wrote to it (or it cannot be read any more)
    Gone,       // it was removed or renamed
};

// Compares the file with the bytes that were last read from or written to it.
DiskState CompareWithDisk(const QString& path, const QByteArray& lastKnownBytes);

}  // namespace ratemark
