#include "app_identity.h"

#include <QCoreApplication>

#ifndef RATEMARK_VERSION
#define RATEMARK_VERSION "unbekannt"
#endif

namespace ratemark {

void SetApplicationIdentity() {
    QCoreApplication::setOrganizationName(QString::fromUtf8(kOrganizationName));
    QCoreApplication::setApplicationName(QString::fromUtf8(kApplicationName));
    QCoreApplication::setApplicationVersion(QStringLiteral(RATEMARK_VERSION));
}

}  // namespace ratemark
