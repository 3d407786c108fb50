#pragma once
// The application object: starts the program, opens the file named on the command line.
#include <memory>

#include <QApplication>

#include "widget_dialogs.h"

class CMainFrame;

class CRatemarkApp : public QApplication {
    Q_OBJECT
public:
    CRatemarkApp(int& argc, char** argv);
    ~CRatemarkApp() override;

    // Shows the main window with a new document, or with the file named on the command line.
    // False ends the program (the user has been told why).
    bool InitInstance();

private:
    ratemark::WidgetDialogs dialogs_;
    std::unique_ptr<CMainFrame> mainFrame_;
};
