#include "qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace ratemark {

bool InstallQtGermanTexts(QCoreApplication& app) {
    auto* texts = new QTranslator(&app);
    // Qt Base holds the texts of the file, print and message dialogs.
    if (!texts->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(texts)) {
        delete texts;
        return false;
    }
    return true;
}

}  // namespace ratemark
