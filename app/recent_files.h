#pragma once
// The list of recently used files, newest first, kept in the program's settings.
#include <QString>
#include <QStringList>

class QSettings;

namespace ratemark {

inline constexpr int kRecentFileCount = 4;

// `path` moved to the front, without duplicates, at most kRecentFileCount entries.
QStringList WithRecentFile(QStringList files, const QString& path);

QStringList ReadRecentFiles(QSettings& settings);
void WriteRecentFiles(QSettings& settings, const QStringList& files);

}  // namespace ratemark
