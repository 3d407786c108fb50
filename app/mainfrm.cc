/*
 * Builds the main window and carries commands between the editor, the document, the compute
 * controller and the docked panes. A Compute takes the editor's text, locks the editor, and comes
 * back through controller signals that fill in the report, the overview and the messages before
 * the editor is unlocked. Commands that replace the document first pass maybeSave, and the loading
 * code behind them relies on that. The editor's read-only flag is the shared state from which the
 * edit commands are enabled, so updateEditActions has to run after each change of it.
 */
#include "mainfrm.h"

#include <algorithm>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QSettings>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QTableWidget>
#include <QTextDocument>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "analysis_settings_dialog.h"
#include "app_icons.h"
#include "classic_overview.h"
#include "command_texts.h"
#include "compute_controller.h"
#include "disagreement_pane.h"
#include "find_replace_dialog.h"
#include "help_window.h"
#include "lock_key_indicators.h"
#include "messages_pane.h"
#include "overview_pane.h"
#include "report_in_text.h"
#include "ratemarkdoc.h"
#include "ratemarkview.h"
#include "recent_files.h"
#include "run_progress_bar.h"
#include "input/table_file.h"
#include "table_import.h"
#include "text_file.h"
#include "user_dialogs.h"

namespace texts = ratemark::texts;
using ratemark::ToolIcon;
using ratemark::ToolBarIcon;

namespace {

QString Utf8(const char* text) { return QString::fromUtf8(text); }

// A command with its menu text, its prompt ("status bar text\ntool tip") and its keys.
QAction* MakeCommand(QObject* parent, const char* name, const char* text, const char* prompt,
                     const QList<QKeySequence>& keys = {}) {
    auto* action = new QAction(Utf8(text), parent);
    action->setObjectName(QString::fromLatin1(name));
    const QStringList parts = Utf8(prompt).split(u'\n');
    action->setStatusTip(parts.value(0));
    // With no second part the action keeps the tool tip Qt derives from its text.
    if (parts.size() > 1) action->setToolTip(parts.at(1));
    // The first key in the list is the primary one, which Qt shows in menus; the others work as
    // alternatives. An empty list leaves the command without a key.
    action->setShortcuts(keys);
    return action;
}

QKeySequence Keys(QKeyCombination combination) { return QKeySequence(combination); }

}  // namespace

CMainFrame::CMainFrame(ratemark::UserDialogs& dialogs, QWidget* parent)
    : QMainWindow(parent), dialogs_(dialogs), view_(new CRatemarkView(dialogs, this)),
      document_(new CRatemarkDoc(dialogs, this)), controller_(new ratemark::ComputeController(dialogs, this)),
      helpFiles_(ratemark::HelpFileCandidates()) {
    // The editor shows the document's text; the document knows nothing of the editor.
    view_->ShowDocument(document_->TextDocument());
    // The order of these calls matters. createActions takes toggle and export actions from the
    // docks and panes, so those are built before it. readSettings comes last because restoreState
    // can only place docks and tool bars that exist, and because it fills the recent-file actions.
    setCentralWidget(view_);
    createOverview();
    createMessages();
    createActions();
    createStatusBar();
    readSettings();

    // The modified flag drives the mark that Qt puts at the "[*]" in the title set by
    // setCurrentFile.
    connect(view_->document(), &QTextDocument::modificationChanged, this, &QWidget::setWindowModified);
    connect(view_, &QPlainTextEdit::undoAvailable, this, &CMainFrame::updateEditActions);
    connect(view_, &QPlainTextEdit::redoAvailable, this, &CMainFrame::updateEditActions);
    connect(view_, &QPlainTextEdit::copyAvailable, this, &CMainFrame::updateEditActions);
    using ratemark::ComputeController;
    connect(controller_, &ComputeController::computeStarted, this, &CMainFrame::OnComputeStarted);
    connect(controller_, &ComputeController::reportReady, view_, &CRatemarkView::PutReport);
    connect(controller_, &ComputeController::overviewReady, this, &CMainFrame::OnOverviewReady);
    connect(controller_, &ComputeController::computeFinished, this, &CMainFrame::OnComputeFinished);
    connect(controller_, &ComputeController::computeProgress, this, &CMainFrame::OnComputeProgress);
    connect(controller_, &ComputeController::computeCancelled, this, &CMainFrame::OnComputeCancelled);
    connect(controller_, &ComputeController::messagesReady, this, &CMainFrame::OnMessagesReady);
    connect(document_, &CRatemarkDoc::replaced, messages_, [this] { messages_->SetMessages({}); });
    // The overview belongs to the text it was computed from: another study clears it, a change
    // of the text (an Undo of the report too) marks it stale.
    connect(document_, &CRatemarkDoc::replaced, overview_, &ratemark::OverviewPane::Clear);
    // The report's middle coming in after the figures is no change of the text they belong to.
    connect(&document_->TextDocument(), &QTextDocument::contentsChanged, overview_, [this] {
        if (!view_->ReportPending()) overview_->MarkStale();
    });

    // setCurrentFile reads the document's path and modified flag for the title, so the empty
    // document has to be in place first. updateEditActions then gives the edit commands their
    // starting state.
    document_->OnNewDocument();
    setCurrentFile(QString());
    updateEditActions();
}

// Defaulted here, where the headers of the panes and of QPrinter are included, so that members
// holding such types are destroyed with the complete type known.
CMainFrame::~CMainFrame() = default;

// Creates each command once and shares the same QAction between menu and tool bar, so that
// enabling or disabling it shows in both places. Actions that other methods switch later are kept
// in members or in documentActs_; the rest stay local and are owned by the window.
void CMainFrame::createActions() {
    QToolBar* toolBar = addToolBar(QStringLiteral("Symbolleiste"));
    // saveState and restoreState recognise a tool bar by its object name. With another name, a
    // stored layout no longer applies to it.
    toolBar->setObjectName(QStringLiteral("toolBar"));
    toolBar->setIconSize(QSize(16, 16));

    // The menus in the usual order: Datei, Bearbeiten, Ansicht, Berechnen, Hilfe.
    QMenu* fileMenu = menuBar()->addMenu(Utf8(texts::kMenuFile));
    QMenu* editMenu = menuBar()->addMenu(Utf8(texts::kMenuEdit));
    QMenu* viewMenu = menuBar()->addMenu(Utf8(texts::kMenuView));
    QMenu* computeMenu = menuBar()->addMenu(Utf8(texts::kMenuCompute));
    QMenu* helpMenu = menuBar()->addMenu(Utf8(texts::kMenuHelp));

    QAction* newAct = MakeCommand(this, "fileNew", texts::kFileNew, texts::kPromptFileNew, {Keys(Qt::CTRL | Qt::Key_N)});
    newAct->setIcon(ToolBarIcon(ToolIcon::New));
    connect(newAct, &QAction::triggered, this, &CMainFrame::OnFileNew);
    fileMenu->addAction(newAct);

    QAction* openAct = MakeCommand(this, "fileOpen", texts::kFileOpen, texts::kPromptFileOpen, {Keys(Qt::CTRL | Qt::Key_O)});
    openAct->setIcon(ToolBarIcon(ToolIcon::Open));
    connect(openAct, &QAction::triggered, this, &CMainFrame::OnFileOpen);
    fileMenu->addAction(openAct);

    QAction* importAct = MakeCommand(this, "fileImport", texts::kFileImport, texts::kPromptFileImport);
    importAct->setIcon(ToolBarIcon(ToolIcon::Import));
    connect(importAct, &QAction::triggered, this, &CMainFrame::OnFileImport);
    fileMenu->addAction(importAct);

    QAction* saveAct = MakeCommand(this, "fileSave", texts::kFileSave, texts::kPromptFileSave, {Keys(Qt::CTRL | Qt::Key_S)});
    saveAct->setIcon(ToolBarIcon(ToolIcon::Save));
    connect(saveAct, &QAction::triggered, this, &CMainFrame::OnFileSave);
    fileMenu->addAction(saveAct);

    QAction* saveAsAct = MakeCommand(this, "fileSaveAs", texts::kFileSaveAs, texts::kPromptFileSaveAs);
    connect(saveAsAct, &QAction::triggered, this, &CMainFrame::OnFileSaveAs);
    fileMenu->addAction(saveAsAct);
    // The overview's exports, also where its pane is closed; enabled while its figures are current.
    QMenu* exportMenu = fileMenu->addMenu(QStringLiteral("Übersicht e&xportieren"));
    exportMenu->setObjectName(QStringLiteral("fileExportOverview"));
    // These are the pane's own actions, not copies: when the pane enables or disables an export,
    // the entry here follows without further wiring.
    exportMenu->addActions(overview_->ExportActions());
    exportMenu->menuAction()->setObjectName(QStringLiteral("fileExportOverview"));
    exportMenu->menuAction()->setIcon(ToolBarIcon(ToolIcon::Export));
    exportMenu->menuAction()->setToolTip(QStringLiteral("Übersicht exportieren"));
    QMenu* disagreementExports = fileMenu->addMenu(QStringLiteral("Unstimmi&gkeiten exportieren"));
    disagreementExports->menuAction()->setObjectName(QStringLiteral("fileExportDisagreement"));
    disagreementExports->addActions(disagreement_->ExportActions());
    fileMenu->addSeparator();

    QAction* printAct = MakeCommand(this, "filePrint", texts::kFilePrint, texts::kPromptFilePrint, {Keys(Qt::CTRL | Qt::Key_P)});
    printAct->setIcon(ToolBarIcon(ToolIcon::Print));
    connect(printAct, &QAction::triggered, this, &CMainFrame::OnFilePrint);
    fileMenu->addAction(printAct);

    QAction* previewAct = MakeCommand(this, "filePrintPreview", texts::kFilePrintPreview, texts::kPromptFilePrintPreview);
    connect(previewAct, &QAction::triggered, this, &CMainFrame::OnFilePrintPreview);
    fileMenu->addAction(previewAct);

    QAction* setupAct = MakeCommand(this, "filePrintSetup", texts::kFilePrintSetup, texts::kPromptFilePrintSetup);
    connect(setupAct, &QAction::triggered, this, &CMainFrame::OnFilePrintSetup);
    fileMenu->addAction(setupAct);
    fileMenu->addSeparator();

    // The recent-file list takes the place of its grayed placeholder once it has an entry.
    recentPlaceholderAct_ = MakeCommand(this, "recentFilePlaceholder", texts::kRecentFilePlaceholder, texts::kPromptRecentFile);
    recentPlaceholderAct_->setEnabled(false);
    fileMenu->addAction(recentPlaceholderAct_);
    // A fixed set of hidden entries is made once, and updateRecentFileActions later gives them
    // text, path and visibility. They all share one slot, which finds the entry chosen through
    // sender() and reads the path from its data.
    for (int i = 0; i < ratemark::kRecentFileCount; ++i) {
        QAction* recentAct = MakeCommand(this, "recentFile", "", texts::kPromptRecentFile);
        recentAct->setVisible(false);
        connect(recentAct, &QAction::triggered, this, &CMainFrame::OnOpenRecentFile);
        fileMenu->addAction(recentAct);
        recentFileActs_.append(recentAct);
    }
    fileMenu->addSeparator();

    QAction* exitAct = MakeCommand(this, "appExit", texts::kAppExit, texts::kPromptAppExit);
    // Leaving by the menu goes through closeEvent, just as closing the window does, so the checks
    // for a running Compute and for unsaved changes apply here too.
    connect(exitAct, &QAction::triggered, this, &QWidget::close);
    fileMenu->addAction(exitAct);

    undoAct_ = MakeCommand(this, "editUndo", texts::kEditUndo, texts::kPromptEditUndo,
                           {Keys(Qt::CTRL | Qt::Key_Z), Keys(Qt::ALT | Qt::Key_Backspace)});
    connect(undoAct_, &QAction::triggered, view_, &QPlainTextEdit::undo);
    editMenu->addAction(undoAct_);
    redoAct_ = MakeCommand(this, "editRedo", texts::kEditRedo, texts::kPromptEditRedo,
                           {Keys(Qt::CTRL | Qt::Key_Y), Keys(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    connect(redoAct_, &QAction::triggered, view_, &QPlainTextEdit::redo);
    editMenu->addAction(redoAct_);
    editMenu->addSeparator();

    cutAct_ = MakeCommand(this, "editCut", texts::kEditCut, texts::kPromptEditCut,
                          {Keys(Qt::CTRL | Qt::Key_X), Keys(Qt::SHIFT | Qt::Key_Delete)});
    cutAct_->setIcon(ToolBarIcon(ToolIcon::Cut));
    connect(cutAct_, &QAction::triggered, view_, &QPlainTextEdit::cut);
    editMenu->addAction(cutAct_);

    copyAct_ = MakeCommand(this, "editCopy", texts::kEditCopy, texts::kPromptEditCopy,
                           {Keys(Qt::CTRL | Qt::Key_C), Keys(Qt::CTRL | Qt::Key_Insert)});
    copyAct_->setIcon(ToolBarIcon(ToolIcon::Copy));
    connect(copyAct_, &QAction::triggered, view_, &QPlainTextEdit::copy);
    editMenu->addAction(copyAct_);

    pasteAct_ = MakeCommand(this, "editPaste", texts::kEditPaste, texts::kPromptEditPaste,
                            {Keys(Qt::CTRL | Qt::Key_V), Keys(Qt::SHIFT | Qt::Key_Insert)});
    pasteAct_->setIcon(ToolBarIcon(ToolIcon::Paste));
    connect(pasteAct_, &QAction::triggered, view_, &QPlainTextEdit::paste);
    editMenu->addAction(pasteAct_);
    editMenu->addSeparator();

    QAction* selectAllAct = MakeCommand(this, "editSelectAll", texts::kEditSelectAll, texts::kPromptEditSelectAll,
                                        {Keys(Qt::CTRL | Qt::Key_A)});
    connect(selectAllAct, &QAction::triggered, view_, &QPlainTextEdit::selectAll);
    editMenu->addAction(selectAllAct);
    editMenu->addSeparator();

    QAction* findAct = MakeCommand(this, "editFind", texts::kEditFind, texts::kPromptEditFind, {Keys(Qt::CTRL | Qt::Key_F)});
    connect(findAct, &QAction::triggered, this, [this] { OnFindReplace(false); });
    editMenu->addAction(findAct);
    QAction* replaceAct = MakeCommand(this, "editReplace", texts::kEditReplace, texts::kPromptEditReplace,
                                      {Keys(Qt::CTRL | Qt::Key_H)});
    connect(replaceAct, &QAction::triggered, this, [this] { OnFindReplace(true); });
    editMenu->addAction(replaceAct);

    // Qt's own toggle action keeps its check mark in step with the tool bar however that is shown
    // or hidden, which an action made by MakeCommand would not do.
    QAction* toolBarAct = toolBar->toggleViewAction();
    toolBarAct->setObjectName(QStringLiteral("viewToolBar"));
    toolBarAct->setText(Utf8(texts::kViewToolBar));
    // The same "status text\ntool tip" form that MakeCommand splits: section 0 is the part before
    // the line break, section 1 the part after it.
    toolBarAct->setStatusTip(Utf8(texts::kPromptViewToolBar).section(u'\n', 0, 0));
    toolBarAct->setToolTip(Utf8(texts::kPromptViewToolBar).section(u'\n', 1, 1));
    viewMenu->addAction(toolBarAct);

    QAction* statusBarAct = MakeCommand(this, "viewStatusBar", texts::kViewStatusBar, texts::kPromptViewStatusBar);
    statusBarAct->setCheckable(true);
    // Checked before the signal is connected, so building the menu does not call setVisible.
    statusBarAct->setChecked(true);
    connect(statusBarAct, &QAction::toggled, statusBar(), &QWidget::setVisible);
    viewMenu->addAction(statusBarAct);

    QAction* overviewAct = overviewDock_->toggleViewAction();
    overviewAct->setObjectName(QStringLiteral("viewOverview"));
    overviewAct->setText(Utf8(texts::kViewOverview));
    overviewAct->setStatusTip(Utf8(texts::kPromptViewOverview).section(u'\n', 0, 0));
    overviewAct->setToolTip(Utf8(texts::kPromptViewOverview).section(u'\n', 1, 1));
    viewMenu->addAction(overviewAct);

    // Where the coders disagree, in the tab beside the overview: shown and brought to the front,
    // also when it waits behind the overview's tab (its own close button hides it).
    QAction* disagreementAct = MakeCommand(this, "viewDisagreement", "&Unstimmigkeiten\tStrg+Umschalt+U",
                                           "Zeigt, wo die Codierer auseinanderliegen: Einheiten, Kategorien, "
                                           "Codierer.\nUnstimmigkeiten (Strg+Umschalt+U)",
                                           {Keys(Qt::CTRL | Qt::SHIFT | Qt::Key_U)});
    disagreementAct->setIcon(ToolBarIcon(ToolIcon::Disagreement));
    connect(disagreementAct, &QAction::triggered, this, [this] {
        disagreementDock_->show();
        // A dock that comes back joins its tabs in the event loop; then it can come to the front.
        QTimer::singleShot(0, disagreementDock_, &QDockWidget::raise);
        // Serves a dock that is already in its tab group, which comes to the front at once; the
        // timer above serves one that was hidden.
        disagreementDock_->raise();
    });
    viewMenu->addAction(disagreementAct);

    QAction* messagesAct = messagesDock_->toggleViewAction();
    messagesAct->setObjectName(QStringLiteral("viewMessages"));
    messagesAct->setText(QStringLiteral("&Meldungen"));
    messagesAct->setStatusTip(QStringLiteral("Blendet die Meldungen der letzten Berechnung ein oder aus."));
    messagesAct->setToolTip(QStringLiteral("Meldungen"));
    viewMenu->addAction(messagesAct);

    QAction* computeAct = MakeCommand(this, "compute", texts::kCompute, texts::kPromptCompute,
                                      {Keys(Qt::Key_F5), Keys(Qt::CTRL | Qt::Key_R)});
    computeAct->setIcon(ToolBarIcon(ToolIcon::Compute));
    connect(computeAct, &QAction::triggered, this, &CMainFrame::OnCompute);
    computeMenu->addAction(computeAct);
    // The settings of the new figures (metric, bootstrap, confidence, seed).
    QAction* analysisSettingsAct = MakeCommand(this, "analysisSettings", texts::kAnalysisSettings, texts::kPromptAnalysisSettings);
    analysisSettingsAct->setIcon(ToolBarIcon(ToolIcon::Settings));
    connect(analysisSettingsAct, &QAction::triggered, this, &CMainFrame::OnAnalysisSettings);
    computeMenu->addAction(analysisSettingsAct);
    QAction* copyMethodsAct = MakeCommand(this, "copyMethodsText", "&Methodentext kopieren",
                                          "Legt den Absatz für den Methodenteil eines Artikels in die Zwischenablage "
                                          "(Sprache in den Einstellungen).\nMethodentext kopieren");
    // Disabled until the overview reports current figures, and again as soon as its state is
    // anything else, so that the copied paragraph does not describe a text or settings that have
    // changed since.
    copyMethodsAct->setEnabled(false);
    connect(copyMethodsAct, &QAction::triggered, disagreement_, &ratemark::DisagreementPane::CopyMethodsText);
    connect(overview_, &ratemark::OverviewPane::stateChanged, copyMethodsAct,
            [copyMethodsAct](ratemark::OverviewPane::State state) {
                copyMethodsAct->setEnabled(state == ratemark::OverviewPane::State::Current);
            });
    computeMenu->addAction(copyMethodsAct);

    QAction* descriptionAct = MakeCommand(this, "description", texts::kDescription, texts::kPromptDescription,
                                          {Keys(Qt::Key_F1)});
    descriptionAct->setIcon(ToolBarIcon(ToolIcon::Help));
    connect(descriptionAct, &QAction::triggered, this, &CMainFrame::OnDescription);
    helpMenu->addAction(descriptionAct);
    QAction* aboutAct = MakeCommand(this, "appAbout", texts::kAppAbout, texts::kPromptAppAbout);
    connect(aboutAct, &QAction::triggered, this, [this] { dialogs_.ShowAbout(); });
    helpMenu->addAction(aboutAct);

    // F6 and Shift+F6 move between the panes: the editor and, where they are shown, the overview
    // and the Meldungen.
    QAction* nextPaneAct = MakeCommand(this, "nextPane", "", texts::kPromptNextPane, {Keys(Qt::Key_F6)});
    QAction* previousPaneAct = MakeCommand(this, "previousPane", "", texts::kPromptPreviousPane, {Keys(Qt::SHIFT | Qt::Key_F6)});
    connect(nextPaneAct, &QAction::triggered, this, [this] { OnNextPane(1); });
    connect(previousPaneAct, &QAction::triggered, this, [this] { OnNextPane(-1); });
    // These two actions are in no menu and on no tool bar. Qt only acts on the shortcut of an
    // action that belongs to a widget, so F6 and Shift+F6 would do nothing without this.
    addAction(nextPaneAct);
    addAction(previousPaneAct);

    toolBar->addAction(newAct);
    toolBar->addAction(openAct);
    toolBar->addAction(importAct);
    toolBar->addAction(saveAct);
    toolBar->addSeparator();
    toolBar->addAction(cutAct_);
    toolBar->addAction(copyAct_);
    toolBar->addAction(pasteAct_);
    toolBar->addSeparator();
    toolBar->addAction(printAct);
    toolBar->addSeparator();
    toolBar->addAction(computeAct);
    toolBar->addAction(analysisSettingsAct);
    toolBar->addAction(exportMenu->menuAction());
    toolBar->addAction(disagreementAct);
    // The button exists only once the action is on the tool bar. InstantPopup makes a click
    // anywhere on it open the export menu, as the menu's action does nothing by itself when
    // triggered.
    if (auto* exportButton = qobject_cast<QToolButton*>(toolBar->widgetForAction(exportMenu->menuAction()))) {
        exportButton->setPopupMode(QToolButton::InstantPopup);
    }
    toolBar->addSeparator();
    toolBar->addAction(descriptionAct);

    // The description has a window of its own and stays at hand while a Compute runs.
    documentActs_ = {newAct, openAct, importAct, saveAct, saveAsAct, printAct, previewAct, computeAct, replaceAct, selectAllAct};
    documentActs_.append(recentFileActs_);
}

// Builds the overview and the disagreement pane as two tabs on the right. The overview is the
// source: its signals pass figures and state on to the disagreement pane, while clicks on a pair
// or a unit come back to the window, which moves the editor.
void CMainFrame::createOverview() {
    overview_ = new ratemark::OverviewPane(dialogs_);
    overviewDock_ = new QDockWidget(Utf8(texts::kOverviewTitle), this);
    // Like the tool bar, each dock needs a stable object name for saveState and restoreState to
    // find it.
    overviewDock_->setObjectName(QStringLiteral("overviewDock"));
    overviewDock_->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    // The pane was made without a parent; setWidget hands it to the dock, which destroys it from
    // then on.
    overviewDock_->setWidget(overview_);
    addDockWidget(Qt::RightDockWidgetArea, overviewDock_);
    // Nothing to show before the first Compute.
    overviewDock_->hide();
    connect(&overview_->HeatMap(), &ratemark::HeatMapWidget::pairActivated, this, &CMainFrame::OnPairActivated);

    // "Unstimmigkeiten" shows the overview's figures, and only while they are its.
    disagreement_ = new ratemark::DisagreementPane(dialogs_);
    disagreementDock_ = new QDockWidget(QStringLiteral("Unstimmigkeiten"), this);
    disagreementDock_->setObjectName(QStringLiteral("disagreementDock"));
    disagreementDock_->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    disagreementDock_->setWidget(disagreement_);
    addDockWidget(Qt::RightDockWidgetArea, disagreementDock_);
    tabifyDockWidget(overviewDock_, disagreementDock_);
    disagreementDock_->hide();
    connect(overview_, &ratemark::OverviewPane::figuresShown, disagreement_, &ratemark::DisagreementPane::SetFigures);
    connect(overview_, &ratemark::OverviewPane::stateChanged, disagreement_, &ratemark::DisagreementPane::SetState);
    connect(disagreement_, &ratemark::DisagreementPane::unitActivated, this, &CMainFrame::OnUnitActivated);
    // A tab behind another is moved out of sight, not hidden: the dock tells which is in front.
    connect(disagreementDock_, &QDockWidget::visibilityChanged, disagreement_, &ratemark::DisagreementPane::SetInView);
    connect(disagreement_, &ratemark::DisagreementPane::methodsCopied, this, [this](const QString& language) {
        statusBar()->showMessage(QStringLiteral("Methodentext (%1) in der Zwischenablage.").arg(language), 5000);
    });
    // The PDF holds the reports as the editor shows them below the data.
    overview_->SetReportSource([this] {
        const QString text = view_->Text();
        QString reports;
        for (const ratemark::TextSpan& span : ratemark::FindReports(text)) reports += text.mid(span.start, span.end - span.start);
        return reports.trimmed();
    });
}

void CMainFrame::createMessages() {
    messages_ = new ratemark::MessagesPane;
    messagesDock_ = new QDockWidget(QStringLiteral("Meldungen"), this);
    messagesDock_->setObjectName(QStringLiteral("messagesDock"));
    messagesDock_->setWidget(messages_);
    // Under the editor; the overview keeps the window's whole height on the right.
    setCorner(Qt::BottomRightCorner, Qt::RightDockWidgetArea);
    addDockWidget(Qt::BottomDockWidgetArea, messagesDock_);
    messagesDock_->hide();  // until a run has something to say
    connect(messages_, &ratemark::MessagesPane::messageActivated, this, &CMainFrame::OnMessageActivated);
}

void CMainFrame::createStatusBar() {
    // The message pane reads "Bereit" whenever no prompt or note is shown.
    connect(statusBar(), &QStatusBar::messageChanged, this, [this](const QString& message) {
        // The signal comes with an empty text when a timed note runs out or the message is
        // cleared. Showing "Bereit" sends it once more, this time with text, so the handler does
        // not go round in circles.
        if (message.isEmpty()) statusBar()->showMessage(Utf8(texts::kReady));
    });
    // No message has been shown or cleared yet, so the handler has not run; the first text is set
    // directly.
    statusBar()->showMessage(Utf8(texts::kReady));
    // The result may be nullptr where the state of the keys cannot be read. It needs no keeping
    // either way, as the indicators are children of the status bar.
    ratemark::LockKeyIndicators::AddTo(*statusBar());
    // A Compute's progress and its cancel button, shown only while it runs.
    runProgress_ = new ratemark::RunProgressBar(statusBar());
    statusBar()->addPermanentWidget(runProgress_);
    connect(runProgress_, &ratemark::RunProgressBar::cancelRequested, controller_, &ratemark::ComputeController::Cancel);
}

void CMainFrame::readSettings() {
    QSettings settings;
    const QByteArray geometry = settings.value(QStringLiteral("geometry")).toByteArray();
    // Without a stored geometry, or with one Qt cannot restore, the window takes its default size.
    if (geometry.isEmpty() || !restoreGeometry(geometry)) resize(DefaultSize());
    // Where the user put the panes and how large; they still wait for a Compute to show.
    const QByteArray state = settings.value(QStringLiteral("windowState")).toByteArray();
    // restoreState also brings back which docks were visible, so all three are hidden again
    // afterwards. When it fails, both flags stay as they were and the first results still size
    // their docks.
    if (!state.isEmpty() && restoreState(state)) {
        overviewShownOnce_ = true;  // sized by the user, not by the first figures
        messagesShownOnce_ = true;
        overviewDock_->hide();
        disagreementDock_->hide();
        messagesDock_->hide();
    }
    updateRecentFileActions();
}

QSize CMainFrame::DefaultSize() const {
    // Room for the data, the report and the overview side by side, where the screen has it.
    const QScreen* screen = this->screen();
    const QSize available = screen != nullptr ? screen->availableSize() : QSize(1280, 860);
    // At most nine tenths of the screen in each direction, capped at 1280 by 860. A screen with
    // 1920 by 1080 available gives 1280 by 860, one with 1366 by 768 gives 1229 by 691.
    // Multiplying before dividing keeps the integer division from losing more than the fraction.
    return QSize(std::min(1280, available.width() * 9 / 10), std::min(860, available.height() * 9 / 10));
}

// Called from closeEvent once the close is certain, so a close that is refused leaves the stored
// layout alone.
void CMainFrame::writeSettings() {
    QSettings settings;
    settings.setValue(QStringLiteral("geometry"), saveGeometry());
    settings.setValue(QStringLiteral("windowState"), saveState());
}

QPrinter& CMainFrame::Printer() {
    // Made on first use and then kept: print, preview and page setup share the one printer, so
    // what the user sets in one of them holds for the others during the session.
    if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}

// Answers whether the caller may go on and replace or close the text. True means there is nothing
// to lose, the text was saved, or the user gave it up; on false the caller must leave everything
// as it is.
bool CMainFrame::maybeSave() {
    if (!document_->IsModified()) return true;
    switch (dialogs_.AskSaveChanges(shownName())) {
    // The answer is that of the save itself: a cancelled file dialog or a failed write also stops
    // the action that asked.
    case ratemark::UserDialogs::SaveChanges::Save: return OnFileSave();
    case ratemark::UserDialogs::SaveChanges::Discard: return true;
    case ratemark::UserDialogs::SaveChanges::Cancel: return false;
    }
    return false;
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // Tested before the question about saving, because until the report is whole the text could
    // only be saved with part of it. ReportPending covers the time after the run has ended while
    // the editor is still filling in the middle.
    if (controller_->IsComputing() || view_->ReportPending()) {
        statusBar()->showMessage(QStringLiteral("Die Berechnung läuft noch; bitte warten."), 5000);
        event->ignore();
        return;
    }
    if (!maybeSave()) {
        event->ignore();
        return;
    }
    writeSettings();
    event->accept();
}

void CMainFrame::OnFileNew() {
    if (!maybeSave()) return;
    document_->OnNewDocument();
    setCurrentFile(QString());
}

void CMainFrame::OnFileOpen() {
    // The current text is settled before a file is chosen. LoadFile does not ask again, so each of
    // its callers has to do this first.
    if (!maybeSave()) return;
    const QString path = dialogs_.AskOpenFileName();
    if (!path.isEmpty()) LoadFile(path);
}

void CMainFrame::OnFileImport() {
    if (!maybeSave()) return;
    const QString path = dialogs_.AskImportFileName();
    if (!path.isEmpty()) importTable(path);
}

// The table becomes a new, untitled document: saving it never writes over the table file.
bool CMainFrame::importTable(const QString& path) {
    const QString fileName = QFileInfo(path).fileName();
    // Shows the reason and returns false, so that each failing step below can end the import with
    // a single return. A dialog the user cancels returns false directly, without a message.
    const auto refuse = [&](const QString& why) {
        dialogs_.ShowMessage(QStringLiteral("„%1“ kann nicht importiert werden:\n%2").arg(fileName, why));
        return false;
    };
    // A file beyond what any coding study takes is refused before it is read.
    if (QFileInfo(path).size() > qint64(ratemark::kLargestTableFile)) {
        // Shifting by 20 bits turns bytes into whole MiB, rounded down: 70000000 bytes are shown
        // as 66.
        return refuse(QStringLiteral("Die Datei ist %1 MiB groß; gelesen werden höchstens %2 MiB.")
                          .arg(QFileInfo(path).size() >> 20)
                          .arg(ratemark::kLargestTableFile >> 20));
    }
    const ratemark::FileBytes file = ratemark::ReadWholeFile(path);
    if (!file.ok) return refuse(file.error);
    ratemark::ImportChoices choices;
    ratemark::TableImport table = ratemark::ReadTableForImport(file.bytes, fileName, choices);
    // With fewer than two sheets there is nothing else to try, so the error is final. With more,
    // it may concern only the sheet that was read by default, and the user can still pick another.
    if (!table.error.isEmpty() && table.sheets.size() < 2) return refuse(table.error);

    // A workbook of several sheets: the user says which, also where the first cannot be read.
    if (table.sheets.size() > 1) {
        const std::optional<QString> sheet = dialogs_.AskSheet(fileName, table.sheets);
        if (!sheet) return false;
        // Choosing the sheet already read keeps the first result; only a different one is read
        // again, from the bytes in memory. The check that follows covers both cases, since the
        // default sheet may be the one with the error.
        if (*sheet != table.sheet) {
            choices.sheet = *sheet;
            table = ratemark::ReadTableForImport(file.bytes, fileName, choices);
        }
        if (!table.error.isEmpty()) return refuse(table.error);
    }
    // Words numbered alphabetically have no order; a code book gives it.
    if (table.ratings.CodeOrderArbitrary()) {
        QStringList words;
        for (const auto& [code, label] : table.ratings.categoryLabels) words.append(QString::fromStdString(label));
        const std::optional<QString> codeBook = dialogs_.AskCodeBook(fileName, words);
        // No value means the user cancelled and ends the import. An empty path means to go on
        // without a code book and keeps the numbering as it is.
        if (!codeBook) return false;
        if (!codeBook->isEmpty()) {
            choices.codeBookPath = *codeBook;
            // choices still holds the sheet picked above, so this second reading applies the code
            // book to the same sheet.
            table = ratemark::ReadTableForImport(file.bytes, fileName, choices);
            if (!table.error.isEmpty()) return refuse(table.error);
        }
    }

    QStringList names = table.shortNames;
    // The user is asked only when shortening changed a name; otherwise the names go in as they
    // are.
    if (names != table.names) {
        const std::optional<QStringList> accepted = dialogs_.AskCoderNames(table.names, table.shortNames);
        if (!accepted) return false;
        names = *accepted;
    }
    // The whole data text is built and checked before the document is touched. A refusal or a
    // cancel up to this point leaves the present document and its Undo history unchanged.
    const ratemark::DataTextFromTable dataText = ratemark::ImportedDataText(table.ratings, names);
    if (!dataText.error.isEmpty()) return refuse(dataText.error);
    document_->OnNewDocument();
    view_->ReplaceText(dataText.text);  // one Undo step back to the empty document
    setCurrentFile(QString());
    const QString labels = table.ratings.categoryLabels.empty()
                               ? QString()
                               : QStringLiteral(", die Bezeichnungen der %1 Kategorien unter den Daten")
                                     .arg(table.ratings.categoryLabels.size());
    const QString sheet = table.sheet.isEmpty() ? QString() : QStringLiteral(" (Blatt „%1“)").arg(table.sheet);
    // The three strings go into one arg call, which replaces the markers in a single pass; a file
    // name that itself contains "%2" is therefore shown unaltered.
    statusBar()->showMessage(QStringLiteral("„%1“%2 importiert: ein neuer, noch ungespeicherter Datentext%3.")
                                 .arg(fileName, sheet, labels),
                             8000);
    return true;
}

// False means that the document could not load the file, and OnOpenRecentFile then drops the path
// from its list. A table that is imported or cancelled counts as dealt with and returns true, so
// its entry stays.
bool CMainFrame::LoadFile(const QString& path) {
    // A table opened as text would make a failed Compute and, once saved, a damaged table.
    const ratemark::FileBytes file = ratemark::ReadWholeFile(path);
    const QString fileName = QFileInfo(path).fileName();
    // A file that could not be read skips the question and goes on to document_->Load, whose
    // result decides.
    if (file.ok && ratemark::LooksLikeTable(file.bytes, fileName)) {
        switch (dialogs_.AskOpenTable(fileName)) {
        case ratemark::UserDialogs::OpenTable::Import: importTable(path); return true;
        case ratemark::UserDialogs::OpenTable::Cancel: return true;
        case ratemark::UserDialogs::OpenTable::AsText: break;
        }
    }
    if (!document_->Load(path)) return false;
    setCurrentFile(document_->Path());
    return true;
}

// A document without a path goes to Save As. The result tells maybeSave whether the text was
// really written, so false must stand for a cancelled dialog as well as for a failure.
bool CMainFrame::OnFileSave() {
    if (document_->Path().isEmpty()) return OnFileSaveAs();
    return saveFile(document_->Path());
}

bool CMainFrame::OnFileSaveAs() {
    const QString suggestion =
        document_->Path().isEmpty() ? Utf8(texts::kUntitled) + QStringLiteral(".txt") : document_->Path();
    const QString path = dialogs_.AskSaveFileName(suggestion);
    if (path.isEmpty()) return false;
    return saveFile(path);
}

bool CMainFrame::saveFile(const QString& path) {
    if (!document_->Save(path)) return false;
    // The title and the recent-file list take the path from the document, and only after a
    // successful save; a failed Save As changes neither.
    setCurrentFile(document_->Path());
    return true;
}

void CMainFrame::OnFilePrint() {
    if (dialogs_.AskPrintSettings(Printer())) view_->print(&Printer());
}

void CMainFrame::OnFilePrintPreview() {
    dialogs_.ShowPrintPreview(Printer(), [this](QPrinter* printer) { view_->print(printer); });
}

void CMainFrame::OnFilePrintSetup() { dialogs_.AskPageSetup(Printer()); }

void CMainFrame::OnOpenRecentFile() {
    const auto* action = qobject_cast<const QAction*>(sender());
    // sender() gives the chosen entry only while the slot runs from its signal; a direct call
    // finds none and does nothing.
    if (action == nullptr || !maybeSave()) return;
    // Taken as a copy before loading, because a successful load rebuilds the list and may give
    // this action another path.
    const QString path = action->data().toString();
    if (LoadFile(path)) return;
    // A file that cannot be opened any more leaves the list.
    QSettings settings;
    QStringList files = ratemark::ReadRecentFiles(settings);
    files.removeAll(path);
    ratemark::WriteRecentFiles(settings, files);
    updateRecentFileActions();
}

void CMainFrame::OnDescription() {
    const std::optional<QString> description = ratemark::DescriptionText(helpFiles_);
    if (!description) {
        dialogs_.ShowMessage(QStringLiteral("Fehler: Hilfe-File nicht da!"));
        return;
    }
    // Made on the first call and reused, so there is at most one such window. It is a child of
    // this one and is destroyed with it.
    if (helpWindow_ == nullptr) helpWindow_ = new ratemark::HelpWindow(this);
    helpWindow_->SetText(*description);
    helpWindow_->show();
    helpWindow_->raise();
    helpWindow_->activateWindow();
}

void CMainFrame::OnCompute() {
    // The command is disabled during a run, but a second start is also refused here, whoever
    // calls.
    if (controller_->IsComputing()) return;
    controller_->Start(view_->Text(), shownName());
}

void CMainFrame::OnComputeStarted() {
    // The text stays read-only until the report is in.
    view_->setReadOnly(true);
    // as_const keeps the loop from detaching the Qt list, which would copy it if it were shared.
    for (QAction* action : std::as_const(documentActs_)) action->setEnabled(false);
    // Has to follow setReadOnly, since it works out the edit commands from the read-only flag.
    updateEditActions();
    // The mouse is over the editor's viewport, not its frame, so the cursor is set there;
    // unlockEditor removes it at the same place.
    view_->viewport()->setCursor(Qt::BusyCursor);
    statusBar()->showMessage(QStringLiteral("Berechnung läuft ..."));
    runProgress_->Start();
}

void CMainFrame::OnComputeProgress(const ratemark::RunProgress& progress) { runProgress_->Show(progress); }

void CMainFrame::OnComputeCancelled() {
    statusBar()->showMessage(QStringLiteral("Berechnung abgebrochen; Text und Bericht sind unverändert."));
}

void CMainFrame::OnAnalysisSettings() {
    QSettings settings;
    ratemark::AnalysisSettingsDialog dialog(settings, this);
    // The figures on show were computed with the earlier settings, so accepting the dialog marks
    // them stale; a cancelled dialog leaves them current.
    if (dialog.exec() == QDialog::Accepted) overview_->MarkStale();
}

void CMainFrame::OnOverviewReady(const ratemark::OverviewFigures& figures) {
    overview_->SetFigures(figures);
    // Both tabs in view, the overview in front unless the user looks at the disagreements.
    const bool disagreementInFront = disagreement_->InView();
    disagreementDock_->show();
    overviewDock_->show();
    if (disagreementInFront) {
        disagreementDock_->raise();
    } else {
        overviewDock_->raise();
    }
    // The first time beside the editor, wide enough for the heat map, the editor keeping half or more.
    if (!overviewShownOnce_ && !overviewDock_->isFloating()) {
        const int wanted = overview_->sizeHint().width() + 2 * style()->pixelMetric(QStyle::PM_DockWidgetFrameWidth);
        // The wanted width is held between two fifths and half of the window. At 1280 pixels these
        // are 512 and 640: a wish for 700 becomes 640, one for 400 becomes 512.
        resizeDocks({overviewDock_}, {std::clamp(wanted, width() * 2 / 5, width() / 2)}, Qt::Horizontal);
    }
    // Set even when the dock floats and was not resized, so that later runs leave its size to the
    // user.
    overviewShownOnce_ = true;
}

// Finds the report block of a pair of coders and, failing that, tells why it is not there. The
// indices count the coders of the figures in the overview, so they must come from those same
// figures.
void CMainFrame::OnPairActivated(int first, int second) {
    const ratemark::OverviewFigures& figures = overview_->HeatMap().Figures();
    const ratemark::ReportPairBlocks& blocks = figures.reportBlocks;
    const QString pair = QStringLiteral("%1/%2").arg(figures.coders.at(first), figures.coders.at(second));
    const int index = ratemark::PairBlockIndex(figures.CoderCount(), first, second);
    if (view_->ShowReportBlock(index, blocks.count)) {
        // The cases are tried in this order: the block was found in the editor; the report stopped
        // before reaching it and endsAt names the pair; the report has no pair blocks at all; or
        // the block was written but is no longer in the text. With 10 blocks, index 12 belongs to
        // the second case and index 7 to the last.
        statusBar()->showMessage(QStringLiteral("Paar %1 im Bericht").arg(pair), 5000);
    } else if (index >= blocks.count && blocks.endsAt) {
        statusBar()->showMessage(QStringLiteral("Paar %1 nicht im Bericht: der Bericht endet bei Paar %2/%3.")
                                     .arg(pair, figures.coders.at(blocks.endsAt->columnCoder),
                                          figures.coders.at(blocks.endsAt->rowCoder)),
                                 8000);
    } else if (blocks.count == 0) {
        statusBar()->showMessage(QStringLiteral("Paar %1 nicht im Bericht: der Bericht hat keine Paarblöcke.").arg(pair), 8000);
    } else {
        statusBar()->showMessage(
            QStringLiteral("Der Block von Paar %1 steht nicht im Editor (Bericht gekürzt oder entfernt); vollständig "
                           "steht der Bericht in RATEMARK_OUT.txt.")
                .arg(pair),
            8000);
    }
}

void CMainFrame::OnUnitActivated(int dataRow) {
    const ratemark::OverviewFigures& figures = overview_->HeatMap().Figures();
    const std::optional<int> line = ratemark::LineOfDataRow(view_->Text(), figures.CoderCount(), dataRow);
    if (!line) {
        statusBar()->showMessage(QStringLiteral("Datenzeile %1 steht nicht mehr im Editor.").arg(dataRow + 1), 8000);
        return;
    }
    view_->GoToLine(*line);
    statusBar()->showMessage(QStringLiteral("Datenzeile %1 (Zeile %2 im Editor)").arg(dataRow + 1).arg(*line + 1), 5000);
}

void CMainFrame::OnNextPane(int direction) {
    // The panes in view, in order; the focus goes to the next one after the one that has it.
    QList<QWidget*> panes{view_};
    if (overviewDock_->isVisible()) panes.append(&overview_->StudyTable());
    if (messagesDock_->isVisible()) panes.append(messages_);
    // The editor counts as current when none of the panes has the focus, so F6 then goes to the
    // pane after it.
    int current = 0;
    for (int i = 0; i < panes.size(); ++i) {
        if (panes.at(i) == QApplication::focusWidget() || panes.at(i)->isAncestorOf(QApplication::focusWidget())) current = i;
    }
    // The list holds only the overview's study table. Focus elsewhere in that pane, such as on the
    // heat map, is counted as the table, which is at index 1 whenever the dock is visible.
    if (overviewDock_->isVisible() && overview_->isAncestorOf(QApplication::focusWidget())) current = 1;
    // Adding the size before the remainder keeps the index from going negative: with three panes,
    // a step of -1 from the editor gives (0 - 1 + 3) % 3 = 2, the last pane.
    panes.at((current + direction + panes.size()) % panes.size())->setFocus();
}

void CMainFrame::OnFindReplace(bool replace) {
    // One dialog serves both commands and is kept once made; the flag passed to Open tells it
    // which of them was called.
    if (findReplace_ == nullptr) findReplace_ = new ratemark::FindReplaceDialog(*view_, this);
    findReplace_->Open(replace);
}

void CMainFrame::OnComputeFinished(int messageCount) {
    runProgress_->Stop();
    // A long report fills in its middle after the figures are shown: the text stays read-only
    // until it is whole, so that nothing edits, saves or computes half a report.
    if (view_->ReportPending()) {
        // Single shot, because each long report makes this connection anew. Without it the
        // connections would pile up and unlockEditor would run several times for one report.
        connect(view_, &CRatemarkView::reportComplete, this, &CMainFrame::unlockEditor, Qt::SingleShotConnection);
    } else {
        unlockEditor();
    }
    if (messageCount == 1) {
        statusBar()->showMessage(QStringLiteral("Berechnung fertig: 1 Meldung unter „Meldungen“."));
    } else if (messageCount > 1) {
        statusBar()->showMessage(QStringLiteral("Berechnung fertig: %1 Meldungen unter „Meldungen“.").arg(messageCount));
    } else {
        // Clearing sends an empty message, to which the handler in createStatusBar answers with
        // "Bereit".
        statusBar()->clearMessage();
    }
}

// Undoes what OnComputeStarted set, in the same order: first the read-only flag, then the document
// actions, then the edit commands that depend on the flag.
void CMainFrame::unlockEditor() {
    view_->setReadOnly(false);
    for (QAction* action : std::as_const(documentActs_)) action->setEnabled(true);
    updateEditActions();
    view_->viewport()->unsetCursor();
}

void CMainFrame::OnMessagesReady(const QList<ratemark::RunMessage>& messages) {
    // An empty list is passed on as well, which takes away the messages of the run before. The
    // dock is not opened for it, nor closed if the user has it open.
    messages_->SetMessages(messages);
    if (messages.isEmpty()) return;
    messagesDock_->show();
    if (!messagesShownOnce_ && !messagesDock_->isFloating()) {
        // Room for six lines of text or a sixth of the window's height, whichever is more: at a
        // height of 860 and a line height of 17 that is 143 rather than 102. As with the overview,
        // this happens only the first time.
        resizeDocks({messagesDock_}, {std::max(6 * fontMetrics().height(), height() / 6)}, Qt::Vertical);
    }
    messagesShownOnce_ = true;
    // A failure in the data: the cursor goes to its line.
    for (const ratemark::RunMessage& message : messages) {
        // The first failure that names a line wins and the search stops. The cursor moves but the
        // focus stays where it is, unlike in OnMessageActivated, where the user asked to go there.
        if (message.severity == ratemark::RunMessage::Severity::Failure && message.textLine) {
            view_->GoToLine(*message.textLine, message.word);
            break;
        }
    }
}

void CMainFrame::OnMessageActivated(const ratemark::RunMessage& message) {
    if (message.textLine) {
        view_->GoToLine(*message.textLine, message.word);
        view_->setFocus();
    } else if (message.pair && overview_->HeatMap().Figures().CoderCount() > message.pair->rowCoder) {
        OnPairActivated(message.pair->columnCoder, message.pair->rowCoder);
    } else if (message.pair) {
        statusBar()->showMessage(QStringLiteral("Dieses Paar steht nicht im Bericht."), 8000);
    }
}

// Works out all five edit commands afresh from the editor's state, so it can be called at any time
// and as often as needed. Copy depends on the selection alone and stays available while a run
// keeps the text read-only.
void CMainFrame::updateEditActions() {
    const bool editable = !view_->isReadOnly();
    const bool selected = view_->textCursor().hasSelection();
    undoAct_->setEnabled(editable && view_->document()->isUndoAvailable());
    redoAct_->setEnabled(editable && view_->document()->isRedoAvailable());
    cutAct_->setEnabled(editable && selected);
    copyAct_->setEnabled(selected);
    pasteAct_->setEnabled(editable);
}

QString CMainFrame::shownName() const {
    const QString path = document_->Path();
    return path.isEmpty() ? Utf8(texts::kUntitled) : QFileInfo(path).fileName();
}

void CMainFrame::setCurrentFile(const QString& path) {
    setWindowModified(document_->IsModified());
    // shownName gives the file name without its folder, or the untitled text when the document has
    // no path. Qt replaces "[*]" by its mark for unsaved changes.
    setWindowTitle(QStringLiteral("%1[*] - %2").arg(shownName(), Utf8(texts::kApplicationTitle)));
    // An untitled document has nothing to put in the recent-file list; the title above is set all
    // the same.
    if (path.isEmpty()) return;
    QSettings settings;
    ratemark::WriteRecentFiles(settings, ratemark::WithRecentFile(ratemark::ReadRecentFiles(settings), path));
    updateRecentFileActions();
}

void CMainFrame::updateRecentFileActions() {
    QSettings settings;
    const QStringList files = ratemark::ReadRecentFiles(settings);
    const int shownWidth = fontMetrics().averageCharWidth() * 60;
    for (int i = 0; i < recentFileActs_.size(); ++i) {
        QAction* action = recentFileActs_.at(i);
        if (i >= files.size()) {
            action->setVisible(false);
            continue;
        }
        // Cutting in the middle keeps both the start of the path and the file name readable.
        QString shown = fontMetrics().elidedText(QDir::toNativeSeparators(files.at(i)), Qt::ElideMiddle, shownWidth);
        // A single "&" in menu text marks the access key, so "R&D.txt" has to become "R&&D.txt" to
        // be shown as it is. Done after the cutting, which might otherwise split such a pair.
        shown.replace(u'&', QStringLiteral("&&"));
        // The number becomes the access key: the first entry starts with "&1". The path is filled
        // in last, so a "%" followed by a digit within it is not taken for a marker.
        action->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(shown));
        // The full path is stored, since the text shown may be shortened and is no use for opening
        // the file.
        action->setData(files.at(i));
        action->setVisible(true);
    }
    recentPlaceholderAct_->setVisible(files.isEmpty());
}
