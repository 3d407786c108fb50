/*
 * Hands organisation, name and version to QCoreApplication; call it before a default-constructed
 * QSettings, which takes its location from them.
 */
#include "app_identity.h"

#include <QCoreApplication>

#include "ratemark_version.h"

namespace ratemark {

void SetApplicationIdentity() {
    QCoreApplication::setOrganizationName(QString::fromUtf8(kOrganizationName));
    QCoreApplication::setApplicationName(QString::fromUtf8(kApplicationName));
    QCoreApplication::setApplicationVersion(QStringLiteral(RATEMARK_VERSION));
}

}  // namespace ratemark
