/*
 * Keeps the recent file list as a settings array, with WithRecentFile computing the new order and
 * the other two functions loading and storing it.
 */
#include "recent_files.h"

#include <QFileInfo>
#include <QSettings>

namespace ratemark {
namespace {

constexpr char kArrayName[] = "recentFiles";
constexpr char kFileKey[] = "file";

}  // namespace

QStringList WithRecentFile(QStringList files, const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    // Removing before prepending moves a known file: c opened on [a, b, c, d] gives [c, a, b, d],
    // while a new e drops d.
    files.removeAll(absolute);
    files.prepend(absolute);
    while (files.size() > kRecentFileCount) files.removeLast();
    return files;
}

QStringList ReadRecentFiles(QSettings& settings) {
    QStringList files;
    const int count = settings.beginReadArray(kArrayName);
    // The limit counts accepted entries, so empty or duplicate ones do not use up a place.
    for (int i = 0; i < count && files.size() < kRecentFileCount; ++i) {
        settings.setArrayIndex(i);
        const QString file = settings.value(kFileKey).toString();
        if (!file.isEmpty() && !files.contains(file)) files.append(file);
    }
    settings.endArray();
    return files;
}

void WriteRecentFiles(QSettings& settings, const QStringList& files) {
    settings.remove(kArrayName);  // a shorter list must not keep old entries behind it
    settings.beginWriteArray(kArrayName, static_cast<int>(files.size()));
    for (int i = 0; i < files.size(); ++i) {
        settings.setArrayIndex(i);
        settings.setValue(kFileKey, files.at(i));
    }
    settings.endArray();
}

}  // namespace ratemark
