#pragma once
// Reading whole text files for the editor: documents and the description.
#include <optional>

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace ratemark {

// The editor stays quick with texts up to a few ten megabytes; larger files are refused.
inline constexpr qint64 kLargestOpenableFile = 64 * 1024 * 1024;

struct FileBytes {
    bool ok = false;
    QByteArray bytes;
    QString error;  // why the file could not be read, for the user
};

// Reads the whole file; refuses one larger than `maxBytes`.
FileBytes ReadWholeFile(const QString& path, qint64 maxBytes = kLargestOpenableFile);

// The prefix followed by the file's text (decoded like a document, line ends as "\n"), or
// nothing when the file cannot be read.
std::optional<QString> AppendTextFile(const QString& prefix, const QString& path);

// Where the description "Hilfe.txt" is looked for, in this order: the working directory, the
// copy installed with the program (share/ratemark), the copy beside the program in a build folder.
QStringList HelpFileCandidates();

// The description: a single blank followed by the first readable candidate's text.
std::optional<QString> DescriptionText(const QStringList& candidates);

}  // namespace ratemark
