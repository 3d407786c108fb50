#pragma once
// A main window with scripted dialogs in a scratch working directory, driven through its actions.
#include <memory>

#include <QAction>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "app_identity.h"
#include "app_test_support.h"
#include "compute_controller.h"
#include "mainfrm.h"
#include "ratemarkdoc.h"
#include "ratemarkview.h"

namespace ratemark::testing {

class FrameFixture {
public:
    // Once per test program: settings go to a folder of this process's own, never to the user's
    // and never to another test program's running at the same time.
    static void UseTestSettings() {
        QStandardPaths::setTestModeEnabled(true);
        SetApplicationIdentity();
        static QTemporaryDir settingsDir;
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    }

    FrameFixture() {
        QSettings().clear();
        frame = std::make_unique<CMainFrame>(dialogs);
        frame->show();
    }

    CRatemarkView& View() { return frame->View(); }
    ratemark::ComputeController& Controller() { return frame->Controller(); }

    QAction* Action(const char* name) const { return frame->findChild<QAction*>(QString::fromLatin1(name)); }

    // Triggers the command as a click on its menu item would.
    void Trigger(const char* name) const {
        QAction* action = Action(name);
        QVERIFY2(action != nullptr, name);
        QVERIFY2(action->isEnabled(), name);
        action->trigger();
    }

    // The run over and its report whole in the editor.
    void WaitForCompute() {
        QTRY_VERIFY_WITH_TIMEOUT(!frame->Controller().IsComputing() && !frame->View().ReportPending(), 30000);
    }

    void Open(const QString& path) {
        dialogs.fileNamesToOpen.enqueue(path);
        Trigger("fileOpen");
    }

    ScratchWorkingDirectory scratch;
    ScriptedDialogs dialogs;
    std::unique_ptr<CMainFrame> frame;
};

}  // namespace ratemark::testing
