#pragma once
// The main window: menu, tool bar and status bar around the editor, the overview docked beside
// it, and the document's New, Open, Save and Print with the guard that asks before unsaved
// text is discarded.
#include <memory>

#include <QList>
#include <QStringList>
#include <QMainWindow>

#include "run_messages.h"

class CRatemarkDoc;
class CRatemarkView;
class QAction;
class QDockWidget;
class QPrinter;

namespace ratemark {
class ComputeController;
class DisagreementPane;
class FindReplaceDialog;
class HelpWindow;
class MessagesPane;
class OverviewPane;
class UserDialogs;
struct OverviewFigures;
struct RunProgress;
class RunProgressBar;
}  // namespace ratemark

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    explicit CMainFrame(ratemark::UserDialogs& dialogs, QWidget* parent = nullptr);
    ~CMainFrame() override;

    // Opens the file as the document, as the command line asks; a table is offered for import
    // instead. False, and the user told why, when the file cannot be read.
    bool LoadFile(const QString& path);

    CRatemarkView& View() { return *view_; }
    CRatemarkDoc& Document() { return *document_; }
    ratemark::ComputeController& Controller() { return *controller_; }
    ratemark::OverviewPane& Overview() { return *overview_; }
    ratemark::RunProgressBar& ProgressBar() { return *runProgress_; }
    QDockWidget& OverviewDock() { return *overviewDock_; }
    ratemark::DisagreementPane& Disagreement() { return *disagreement_; }
    QDockWidget& DisagreementDock() { return *disagreementDock_; }
    ratemark::MessagesPane& Messages() { return *messages_; }
    QDockWidget& MessagesDock() { return *messagesDock_; }
    // Suchen und Ersetzen, once opened.
    ratemark::FindReplaceDialog* FindReplace() const { return findReplace_; }
    // The description's window, once Description has opened it.
    ratemark::HelpWindow* Description() const { return helpWindow_; }
    // Where Description looks for "Hilfe.txt", in order.
    void SetHelpFiles(const QStringList& candidates) { helpFiles_ = candidates; }
    // The one printer of the session: Print Setup's choices hold for Print and Print Preview.
    QPrinter& Printer();
    // The size of a first start: at least 1200 x 800 where the screen allows.
    QSize DefaultSize() const;

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void OnFileNew();
    void OnFileOpen();
    void OnFileImport();
    bool OnFileSave();
    bool OnFileSaveAs();
    void OnFilePrint();
    void OnFilePrintPreview();
    void OnFilePrintSetup();
    void OnOpenRecentFile();
    void OnDescription();
    void OnCompute();
    void OnComputeStarted();
    void OnOverviewReady(const ratemark::OverviewFigures& figures);
    void OnComputeFinished(int messageCount);
    void OnMessagesReady(const QList<ratemark::RunMessage>& messages);
    void OnMessageActivated(const ratemark::RunMessage& message);
    void OnPairActivated(int first, int second);
    void OnNextPane(int direction);
    void OnFindReplace(bool replace);
    void OnComputeProgress(const ratemark::RunProgress& progress);
    void OnComputeCancelled();
    void OnAnalysisSettings();
    void OnUnitActivated(int dataRow);

private:
    void createActions();
    void createOverview();
    void createMessages();
    void createStatusBar();
    void readSettings();
    void writeSettings();
    bool maybeSave();
    bool importTable(const QString& path);
    bool saveFile(const QString& path);
    void setCurrentFile(const QString& path);
    void updateRecentFileActions();
    void updateEditActions();
    // The text editable and the document's commands back, once a run and its report are done.
    void unlockEditor();
    QString shownName() const;

    ratemark::UserDialogs& dialogs_;
    CRatemarkView* view_;
    CRatemarkDoc* document_;
    ratemark::ComputeController* controller_;
    std::unique_ptr<QPrinter> printer_;
    QDockWidget* overviewDock_ = nullptr;
    ratemark::OverviewPane* overview_ = nullptr;
    bool overviewShownOnce_ = false;
    QDockWidget* disagreementDock_ = nullptr;
    ratemark::DisagreementPane* disagreement_ = nullptr;
    QDockWidget* messagesDock_ = nullptr;
    ratemark::MessagesPane* messages_ = nullptr;
    bool messagesShownOnce_ = false;
    ratemark::HelpWindow* helpWindow_ = nullptr;
    ratemark::FindReplaceDialog* findReplace_ = nullptr;
    QStringList helpFiles_;

    ratemark::RunProgressBar* runProgress_ = nullptr;
    QAction* undoAct_ = nullptr;
    QAction* redoAct_ = nullptr;
    QAction* cutAct_ = nullptr;
    QAction* copyAct_ = nullptr;
    QAction* pasteAct_ = nullptr;
    QAction* recentPlaceholderAct_ = nullptr;
    QList<QAction*> recentFileActs_;
    // Commands that read or replace the text or the document; off while a Compute runs.
    QList<QAction*> documentActs_;
};
