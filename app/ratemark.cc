#include "ratemark.h"

#include <QCommandLineParser>

#include "app_icons.h"
#include "app_identity.h"
#include "mainfrm.h"
#include "qt_translations.h"

CRatemarkApp::CRatemarkApp(int& argc, char** argv) : QApplication(argc, argv) {}

CRatemarkApp::~CRatemarkApp() = default;

bool CRatemarkApp::InitInstance() {
    ratemark::SetApplicationIdentity();
    // The name of the desktop entry, by which the desktop finds the program's icon.
    setDesktopFileName(QStringLiteral("de.ratemark.ratemark"));
    setWindowIcon(ratemark::ApplicationIcon());

    // The program speaks German; so do Qt's own dialogs where their translation is installed.
    ratemark::InstallQtGermanTexts(*this);

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Ratemark: Inter-Coder-Reliabilität (Cohens Kappa, Scotts Pi) für nominale Codierungen."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("datei"), QStringLiteral("Die Datei, die geöffnet werden soll."));
    parser.process(*this);

    mainFrame_ = std::make_unique<CMainFrame>(dialogs_);
    dialogs_.SetParent(mainFrame_.get());
    const QStringList files = parser.positionalArguments();
    if (!files.isEmpty() && !mainFrame_->LoadFile(files.constFirst())) return false;
    mainFrame_->show();
    return true;
}
