// The main window's side of a search: Search, Stop, Clear and Print, the
// locking of the controls while a run lasts, and the option boxes put back.
#include <QAccessible>
#include <QCheckBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <exception>
#include <utility>

#include "engine/match/FilePatterns.h"
#include "engine/match/SearchTerms.h"
#include "engine/run/SearchRun.h"
#include "engine/match/Submatches.h"
#include "ui/editor/EditorCommand.h"
#include "ui/main/ContextLinesSetting.h"
#include "ui/main/PathComboBox.h"
#include "ui/main/SearchProgress.h"
#include "ui/pane/ResultsPane.h"
#include "ui/pane/ResultsPaneAccessible.h"
#include "ui/search/IndexJob.h"
#include "ui/search/SearchThread.h"
#include "ui/main/Taskbar1.h"
#include "ui/pane/TextPrinter.h"
#include "ui/main/Trovask1.h"
#include "ui/main/ResultsActions.h"

using trovask::OptionBox;
using trovask::ProgressState;

namespace {

// The order in which a run takes the option boxes' snapshot and puts it back.
constexpr OptionBox SnapshotOrder[] = {
    OptionBox::IgnoreCase,  OptionBox::LineNumbers,  OptionBox::SearchSubs,
    OptionBox::StringsInOrder, OptionBox::WholeWord, OptionBox::ORedStrings,
    OptionBox::FileNameOnly, OptionBox::DirectOrder, OptionBox::IgnoreAt,
};

}  // namespace

// Starts the run and returns; SearchFinished ends it.
void TTrovaskForm::SearchButtonClick() {
  searching_ = true;
  noticeShown_ = false;  // the run's texts take the status bar
  noticeTimer_->stop();
  SearchButton->setText(QStringLiteral("B u s y"));
  // The status bar has one text only, so it is in its single-text mode
  // already; its text stays until the engine sets one.
  state_.StopRequested = false;
  StopBtn->setEnabled(true);
  if (state_.OutputFailed) {
    RichEditSearchResults->ClearLines();
    state_.OutputFailed = false;
  }
  optionSnapshot_ = TakeOptionSnapshot();
  searchStarter_ = enterBox_ ? enterBox_.data() : SearchButton;
  // Locked now, painted once the engine's thread has been started, so that
  // the run does not wait for the window's paint.
  SetControlsLocked(true);
  // The starter is disabled now; Stop holds the focus, so Enter or Space
  // stops the search as Escape does.
  StopBtn->setFocus(Qt::OtherFocusReason);
  QGuiApplication::setOverrideCursor(Qt::BusyCursor);
  sink_->SetProgressState(ProgressState::Indeterminate);
  try {
    const trovask::SearchOptions options = ReadSearchOptions();
    if (!LimitSearchText()) {
      AbandonSearch();
      return;
    }
    AddInputsToHistory();
    searchedFolder_ = PathComboBox->currentText();
    searchedStrings_ = SearchString->text();
    trovask::SearchRequest request{PathComboBox->currentText().toStdU16String(),
                                   FileEdit->text().toStdU16String(), SearchString->text().toStdU16String(),
                                   options};
    request.ContextBefore = request.ContextAfter = TContextLinesSetting::Value();
    request.EveryByteText = TEditorSettings::EveryByteText();
    request.GitIgnore = GitIgnoreButton->isChecked();
    request.UseIndex = true;  // an index of a tree holding the folder leaves unread what cannot match
    indexUse_ = {};
    request.IndexReport = &indexUse_;
    request.Regex = RegexButton->isChecked();
    trovask::SearchTerms terms;
    if (const auto error = trovask::MakeSearchTerms(request, terms)) {
      actions_->ShowMessage(QString::fromStdU16String(trovask::PatternErrorText(*error)),
                            QStringLiteral("REGULAR EXPRESSION"));
      AbandonSearch();
      return;
    }
    statusNote_ = trovask::IgnoredFolderPatternNote(request.FileText);
    trovask::SubmatchFinder hits(std::move(terms), options);
    // The engine runs on a thread of its own while the window goes on handling its events.
    search_ = new TSearchThread(*sink_, state_, this);
    connect(search_, &TSearchThread::Finished, this, &TTrovaskForm::SearchFinished);
    search_->Start(std::move(request), *fileSystem_, RichEditSearchResults->Budget(), std::move(hits));
    TSearchThread* run = search_;
    SearchProgressField->Start([run] { return run->Counts(); });
    sink_->PumpEvents();
  } catch (...) {
    delete std::exchange(search_, nullptr);
    // The window does not stay locked; the error goes on to the error box.
    EndSearch(nullptr);
    throw;
  }
}

// The run has ended and all it listed is in the pane. What it threw goes on
// to the error box once the window is unlocked.
void TTrovaskForm::SearchFinished() {
  TSearchThread* run = std::exchange(search_, nullptr);
  run->deleteLater();  // it is still sending Finished
  if (const std::exception_ptr failure = run->Failure()) {
    EndSearch(nullptr);
    std::rethrow_exception(failure);
  }
  const QString status = QString::fromStdU16String(run->StatusText() + statusNote_);
  SearchProgressField->Finish(run->Counts());
  EndSearch(&status);
  UpdateIndexIfChanged();
}

// A search that met files changed since its index was built has the index
// brought up to date in the background, so that the next reads fewer.
void TTrovaskForm::UpdateIndexIfChanged() {
  if (indexUse_.FilesChanged == 0 || indexUse_.Roots.empty() || indexJob_->Running()) return;
  indexJob_->Start(QString::fromStdString(indexUse_.Roots.front()), true);
}

// A Search Strings text of more than 500 characters is cut after asking;
// false when the user cancels.
bool TTrovaskForm::LimitSearchText() {
  const QString text = SearchString->text();
  if (text.size() <= trovask::SearchTextLimit) return true;
  const QString cut = text.left(trovask::SearchTextLimit);
  SearchString->clear();  // each change runs the Search rule
  SearchString->setText(cut);
  SearchButton->setEnabled(false);  // disabled again while asking and searching
  const trovask::Text message =
      trovask::Format(u"Truncated the Search String to %d Characters", trovask::SearchTextLimit);
  return sink_->AskOkCancel(message, u"ALERT") == trovask::DialogAnswer::Ok;
}

void TTrovaskForm::AbandonSearch() {
  ReleaseStopFocus();
  QGuiApplication::restoreOverrideCursor();
  LockControls(false);
  PutBackOptionSnapshot(optionSnapshot_);
  SearchButton->setText(QStringLiteral("S e a r c h"));
  sink_->SetProgressState(ProgressState::None);
  searching_ = false;
  GiveFocusBackAfterSearch();
  CloseIfAskedDuringSearch();
}

// The normal end of a run; statusText is null when the run failed.
void TTrovaskForm::EndSearch(const QString* statusText) {
  if (SearchProgressField->Running()) SearchProgressField->Finish();
  // The last lines are painted with the unlocked controls, in one paint.
  RichEditSearchResults->FlushPaintLater();
  ReleaseStopFocus();
  StopBtn->setEnabled(false);
  QGuiApplication::restoreOverrideCursor();
  LockControls(false);
  PutBackOptionSnapshot(optionSnapshot_);
  SearchButton->setText(QStringLiteral("S e a r c h"));
  if (statusText && !sink_->Closing()) {
    ShowStatusText(*StatusBar, *statusText);
    AnnounceStatus();
  }
  sink_->SetProgressState(ProgressState::None);
  searching_ = false;
  GiveFocusBackAfterSearch();
  if (statusText) CloseIfAskedDuringSearch();
}

// Disabling Stop while it has the focus would hand the focus on to the next
// control that works; it is given back to the search's starter instead.
void TTrovaskForm::ReleaseStopFocus() {
  if (focusWidget() == StopBtn) StopBtn->clearFocus();
}

// Back to the Search button or the box where Enter was pressed, unless the
// user has moved on to another control that still works.
void TTrovaskForm::GiveFocusBackAfterSearch() {
  QWidget* focus = focusWidget();
  const bool lost = !focus || !focus->isEnabled() || focus == StopBtn;
  if (searchStarter_ && lost) searchStarter_->setFocus(Qt::OtherFocusReason);
  searchStarter_ = nullptr;
}

// A screen reader reads the status bar's message as its name; it is told of
// the final status once, not of every folder on the way.
void TTrovaskForm::AnnounceStatus() {
  QAccessibleEvent changed(StatusBar, QAccessible::NameChanged);
  TResultsPaneAccessible::Notify(changed);
}

void TTrovaskForm::CloseIfAskedDuringSearch() {
  if (!sink_->Closing()) return;
  sink_->SetClosing(false);
  close();
}

void TTrovaskForm::StopBtnClick() { RequestStop(); }

void TTrovaskForm::RequestStop() {
  state_.StopRequested = true;
  if (search_) search_->TakeStopFromWindow();
}

// Sets the 21 controls in their fixed order, then handles pending events.
void TTrovaskForm::LockControls(bool searching) {
  SetControlsLocked(searching);
  sink_->PumpEvents();
}

void TTrovaskForm::SetControlsLocked(bool searching) {
  const auto box = [this](OptionBox b) -> QWidget* { return Box(b); };
  QWidget* const order[] = {
      PrintResultsButton,          ClearButton,
      PathGroupBox,                PathComboBox,
      SearchStringGroupBox,        SearchString,
      SearchButton,                FileGroupBox,
      FileEdit,                    box(OptionBox::IgnoreCase),
      box(OptionBox::LineNumbers), box(OptionBox::SearchSubs),
      box(OptionBox::StringsInOrder), box(OptionBox::ORedStrings),
      box(OptionBox::WholeWord),   box(OptionBox::FileNameOnly),
      StopBtn,                     HelpBtn,
      ExitButton,                  box(OptionBox::DirectOrder),
      box(OptionBox::IgnoreAt),
  };
  for (QWidget* control : order) control->setEnabled(control == StopBtn ? searching : !searching);
}

TTrovaskForm::OptionSnapshot TTrovaskForm::TakeOptionSnapshot() const {
  OptionSnapshot snapshot{};
  for (OptionBox b : SnapshotOrder)
    snapshot[static_cast<int>(b)] = {Box(b)->isChecked(), Box(b)->isEnabled()};
  return snapshot;
}

// Eight boxes only: Ignore '@' Files keeps the enabled state that unlocking
// gave it. Checked states cannot have changed during the
// run, so no rule runs; what comes back are the enabled states.
void TTrovaskForm::PutBackOptionSnapshot(const OptionSnapshot& snapshot) {
  for (OptionBox b : SnapshotOrder) {
    if (b == OptionBox::IgnoreAt) continue;
    const trovask::BoxState& saved = snapshot[static_cast<int>(b)];
    Box(b)->setChecked(saved.Checked);
    Box(b)->setEnabled(saved.Enabled);
  }
}

trovask::SearchOptions TTrovaskForm::ReadSearchOptions() const {
  const auto checked = [this](OptionBox b) { return Box(b)->isChecked(); };
  trovask::SearchOptions options;
  options.IgnoreCase = checked(OptionBox::IgnoreCase);
  options.LineNumbers = checked(OptionBox::LineNumbers);
  options.SearchSubs = checked(OptionBox::SearchSubs);
  options.StringsInOrder = checked(OptionBox::StringsInOrder);
  options.ORedStrings = checked(OptionBox::ORedStrings);
  options.WholeWord = checked(OptionBox::WholeWord);
  options.FileNameOnly = checked(OptionBox::FileNameOnly);
  options.DirectOrder = checked(OptionBox::DirectOrder);
  options.IgnoreAt = checked(OptionBox::IgnoreAt);
  return options;
}

void TTrovaskForm::ClearButtonClick() {
  RichEditSearchResults->ClearLines();
  PrintResultsButton->setEnabled(false);
  ClearButton->setEnabled(false);
  SearchProgressField->Clear();
  ShowStatusText(*StatusBar, QString());
}

void TTrovaskForm::PrintResultsButtonClick() {
  // The printer's own default margins, which the dialog lets the user change.
  QPrinter printer(QPrinter::HighResolution);
  if (!printDialog_(printer, this)) return;
  // The job is titled with the caption as it stands now.
  PrintListing(RichEditSearchResults->PlainText().split(u'\n'), RichEditSearchResults->font(), windowTitle(),
               printer);
}
