// The results pane's double click, Enter and context menu; what they do is
// TResultsActions'. They work while a search runs too, but for the Context
// Lines choice and Save, which wait for its end.
#include <QActionGroup>
#include <QGroupBox>
#include <QMenu>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

#include "ui/editor/EditorCommand.h"
#include "ui/main/ContextLinesSetting.h"
#include "ui/main/PathComboBox.h"
#include "ui/main/ResultsActions.h"
#include "ui/pane/ResultsPane.h"
#include "ui/search/IndexJob.h"
#include "ui/search/WindowSink.h"
#include "ui/main/Trovask1.h"
#include "ui/pane/FindBar.h"

namespace {

// QMenu draws what follows the tab in its shortcut column. The text is only a label: the action
// gets no shortcut, so the key must be handled elsewhere, as Ctrl+S is by the QShortcut in
// ConnectResultsActions.
QString WithShortcut(const QString& text, QKeySequence::StandardKey key) {
  return text + u'\t' + QKeySequence(key).toString(QKeySequence::NativeText);
}

template <typename Handler>
void AddItem(QMenu& menu, const char* name, const QString& text, bool enabled, Handler handler) {
  QAction* action = menu.addAction(text);
  action->setObjectName(QLatin1String(name));
  action->setEnabled(enabled);
  // With the menu as context object the connection ends with the menu, so a handler cannot outlive
  // it.
  QObject::connect(action, &QAction::triggered, &menu, handler);
}

// "Context Lines": one checkable item per choice, the kept one checked.
void AddContextLinesMenu(QMenu& menu, bool enabled) {
  QMenu* choices = menu.addMenu(QObject::tr("Conte&xt Lines"));
  choices->setObjectName(QStringLiteral("ContextLinesMenu"));
  choices->setEnabled(enabled);
  // A QActionGroup is exclusive by default, so picking one count unchecks the one before.
  auto* group = new QActionGroup(choices);
  const int kept = TContextLinesSetting::Value();
  for (const int lines : TContextLinesSetting::Choices) {
    QAction* action = choices->addAction(QStringLiteral("&%1").arg(lines));
    action->setObjectName(QStringLiteral("ContextLines%1Item").arg(lines));
    action->setCheckable(true);
    action->setChecked(lines == kept);
    group->addAction(action);
    // The signal is triggered, not toggled: setChecked above does not emit it, so building the
    // menu never writes the setting. SearchButtonClick reads the value as a run starts, so a new
    // choice counts from the next search.
    QObject::connect(action, &QAction::triggered, choices, [lines] { TContextLinesSetting::SetValue(lines); });
  }
}

// "Read Every Byte as Text": kept as the context lines are.
void AddEveryByteItem(QMenu& menu, bool enabled) {
  QAction* action = menu.addAction(QObject::tr("Read Every &Byte as Text"));
  action->setObjectName(QStringLiteral("EveryByteTextItem"));
  action->setCheckable(true);
  action->setChecked(TEditorSettings::EveryByteText());
  action->setEnabled(enabled);
  QObject::connect(action, &QAction::toggled, &menu, [](bool on) { TEditorSettings::SetEveryByteText(on); });
}

}  // namespace

void TTrovaskForm::ConnectResultsActions() {
  actions_ = new TResultsActions(*RichEditSearchResults, *this);
  connect(RichEditSearchResults, &TResultsPane::LineActivated, this,
          &TTrovaskForm::RichEditSearchResultsLineActivated);
  RichEditSearchResults->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(RichEditSearchResults, &QWidget::customContextMenuRequested, this,
          &TTrovaskForm::RichEditSearchResultsContextPopup);
  actions_->SetNotice([this](const QString& text) { ShowNotice(text); });
  noticeTimer_ = new QTimer(this);
  noticeTimer_->setSingleShot(true);
  noticeTimer_->setInterval(NoticeMs);
  connect(noticeTimer_, &QTimer::timeout, this, &TTrovaskForm::EndNotice);
  connect(RichEditSearchResults, &TResultsPane::Copied, this, [this](qsizetype lines) {
    ShowNotice(lines == 1 ? tr("Copied 1 line") : tr("Copied %1 lines").arg(lines));
  });
  indexJob_ = new TIndexJob(this);
  connect(indexJob_, &TIndexJob::Progress, this, [this](quint64 done, quint64 total, bool quiet) {
    if (!quiet && !searching_) ShowStatusText(*StatusBar, tr("Indexing: %1 of %2 files read").arg(done).arg(total));
  });
  // An update after a search keeps the search's status text, unless it failed.
  connect(indexJob_, &TIndexJob::Finished, this, [this](const QString& summary, bool built, bool quiet) {
    if ((!quiet || !built) && !searching_) ShowStatusText(*StatusBar, summary);
  });
  auto* save = new QShortcut(QKeySequence::Save, this);
  connect(save, &QShortcut::activated, this, &TTrovaskForm::SaveListingAs);
  ConnectFindKeys();
}

// Ctrl+F opens the find bar; F3 and Shift+F3 find its text again; in the
// results group, F4 and Shift+F4 go to the next and previous matching line
// (elsewhere F4 is the Path Only box's drop-down). They work during a
// search too.
void TTrovaskForm::ConnectFindKeys() {
  FindBar = new TFindBar(*RichEditSearchResults);
  TFindBar* bar = FindBar;
  TResultsPane* pane = RichEditSearchResults;
  const auto key = [this](QWidget* scope, QKeySequence sequence, auto handler) {
    auto* shortcut = new QShortcut(sequence, scope);
    if (scope != this) shortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(shortcut, &QShortcut::activated, this, handler);
  };
  key(this, QKeySequence::Find, [bar] { bar->Open(); });
  key(this, QKeySequence(Qt::Key_F3), [bar] { bar->FindNext(false); });
  key(this, QKeySequence(Qt::SHIFT | Qt::Key_F3), [bar] { bar->FindNext(true); });
  key(SearchResultsGroupBox, QKeySequence(Qt::Key_F4), [pane] { pane->GoToMatchingLine(false); });
  key(SearchResultsGroupBox, QKeySequence(Qt::SHIFT | Qt::Key_F4), [pane] { pane->GoToMatchingLine(true); });
}

void TTrovaskForm::RichEditSearchResultsLineActivated(qsizetype line) { actions_->ActivateLine(line); }

void TTrovaskForm::RichEditSearchResultsContextPopup(QPoint viewportPoint) {
  const std::unique_ptr<QMenu> menu = CreateResultsMenu(viewportPoint);
  // exec returns once the menu has closed, so the menu outlives its handlers. Events are still
  // handled meanwhile, and a run may end, but the items keep the enabled states they were built
  // with.
  menu->exec(RichEditSearchResults->viewport()->mapToGlobal(viewportPoint));
}

std::unique_ptr<QMenu> TTrovaskForm::CreateResultsMenu(QPoint viewportPoint) {
  auto menu = std::make_unique<QMenu>(this);
  menu->setObjectName(QStringLiteral("ResultsMenu"));
  TResultsPane* pane = RichEditSearchResults;
  TResultsActions* actions = actions_;
  const qsizetype line = pane->LineAt(viewportPoint);
  const bool onFile = actions->LeadsToFile(line);
  AddItem(*menu, "OpenFileItem", tr("&Open File"), onFile, [actions, line] { actions->OpenListedFile(line); });
  AddItem(*menu, "OpenAtLineItem", tr("Open at &Line in Editor"), onFile,
          [actions, line] { actions->OpenAtLineInEditor(line); });
  AddItem(*menu, "OpenFolderItem", tr("Open Containing &Folder"), onFile,
          [actions, line] { actions->OpenContainingFolder(line); });
  AddItem(*menu, "ChooseEditorItem", tr("Choose &Editor..."), true, [actions] { actions->ChooseEditor(); });
  menu->addSeparator();
  AddItem(*menu, "CopyItem", WithShortcut(tr("&Copy"), QKeySequence::Copy), pane->HasSelection(),
          [pane] { pane->Copy(); });
  AddItem(*menu, "CopyPathItem", tr("Copy File &Path"), onFile, [actions, line] { actions->CopyFilePath(line); });
  menu->addSeparator();
  AddItem(*menu, "SelectAllItem", WithShortcut(tr("Select &All"), QKeySequence::SelectAll),
          !pane->IsEmpty(), [pane] { pane->SelectAll(); });
  menu->addSeparator();
  AddContextLinesMenu(*menu, !searching_);
  AddEveryByteItem(*menu, !searching_);
  // Searches of the folder and its subfolders then read only what may match.
  if (indexJob_->Running()) {
    AddItem(*menu, "StopIndexingItem", tr("Stop &Indexing"), true, [this] { indexJob_->Cancel(); });
  } else {
    AddItem(*menu, "IndexFolderItem", tr("&Index Path Only Folder"),
            !searching_ && !PathComboBox->currentText().isEmpty(), [this] {
              if (indexJob_->Start(PathComboBox->currentText()))
                ShowStatusText(*StatusBar, tr("Indexing %1...").arg(PathComboBox->currentText()));
            });
  }
  menu->addSeparator();
  AddItem(*menu, "SaveListingItem", WithShortcut(tr("&Save Listing As..."), QKeySequence::Save),
          ClearButton->isEnabled(), [this] { SaveListingAs(); });
  return menu;
}

// Only while Clear is enabled, that is after a search and before the pane is
// cleared.
void TTrovaskForm::SaveListingAs() {
  if (ClearButton->isEnabled()) actions_->SaveListingAs(searchedFolder_, searchedStrings_);
}

// Shown a few seconds in the status bar; the status text it covered comes back.
void TTrovaskForm::ShowNotice(const QString& text) {
  const QString covered = noticeShown_ ? coveredStatus_ : StatusBar->currentMessage();
  coveredStatus_ = covered;
  noticeShown_ = true;
  ShowStatusText(*StatusBar, text);
  AnnounceStatus();
  noticeTimer_->start();
}

void TTrovaskForm::EndNotice() {
  if (!noticeShown_) return;
  noticeShown_ = false;
  if (!searching_) ShowStatusText(*StatusBar, coveredStatus_);
}

void TTrovaskForm::SetUrlOpener(UrlOpener opener) { actions_->SetUrlOpener(std::move(opener)); }
void TTrovaskForm::SetMessageBox(MessageBox box) { actions_->SetMessageBox(std::move(box)); }
void TTrovaskForm::SetSaveFileDialog(SaveFileDialog dialog) { actions_->SetSaveFileDialog(std::move(dialog)); }
