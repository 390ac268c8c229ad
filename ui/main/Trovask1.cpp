#include "ui/main/Trovask1.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QSignalBlocker>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QToolButton>
#include <QWindow>
#include <cmath>

#include "TrovaskVersion.h"

#include "engine/posix/HintedFileSystem.h"
#include "engine/posix/PosixFileSystem.h"
#include "settings/SettingsStore.h"
#include "ui/editor/EditorCommand.h"
#include "ui/main/InputHistory.h"
#include "ui/main/PathComboBox.h"
#include "ui/pane/ResultsPane.h"
#include "ui/main/Taskbar1.h"
#include "ui/main/WindowDialogs.h"
#include "ui/search/SearchThread.h"
#include "ui/search/WindowSink.h"

using trovask::BoxEffect;
using trovask::OptionBox;

namespace {

QString ToQString(const trovask::Text& text) { return QString::fromStdU16String(text); }
trovask::Text ToText(const QString& text) { return text.toStdU16String(); }

QString ShowFolderDialog(QWidget* parent, const QString& startFolder) {
  // Folders only, and no folder can be made from the dialog.
  return QFileDialog::getExistingDirectory(parent, QStringLiteral("Select a path"), startFolder,
                                           QFileDialog::ShowDirsOnly | QFileDialog::ReadOnly);
}

// Screen pixels to device-independent pixels.
int ToLogical(int pixels, int ppi) {
  return static_cast<int>(std::lround(pixels * double(trovask::DesignPpi) / ppi));
}

trovask::LayoutRect ToLogical(const trovask::LayoutRect& r, int ppi) {
  return {ToLogical(r.Left, ppi), ToLogical(r.Top, ppi), ToLogical(r.Width, ppi),
          ToLogical(r.Height, ppi)};
}

void SetRect(QWidget* widget, const trovask::LayoutRect& r) {
  widget->setGeometry(r.Left, r.Top, r.Width, r.Height);
}

// The main window is a plain widget, which Qt would show to a screen reader
// as a filler; it is a frame, named by its title.
QAccessibleInterface* MainWindowFactory(const QString& className, QObject* object) {
  if (className != QLatin1String("TTrovaskForm") || !object || !object->isWidgetType()) return nullptr;
  return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
}

}  // namespace

TTrovaskForm::TTrovaskForm(QStringList commandLine, QWidget* parent)
    : QWidget(parent),
      commandLine_(std::move(commandLine)),
      folderPicker_(ShowFolderDialog),
      printDialog_(ShowPrintDialog),
      fileSystem_(std::make_unique<trovask::HintedFileSystem>(std::make_unique<trovask::PosixFileSystem>())) {
  static const bool installed = (QAccessible::installFactory(MainWindowFactory), true);
  Q_UNUSED(installed);
  CreateControls();
  sink_ = std::make_unique<TWindowSink>(
      TWindowSink::Parts{state_, *RichEditSearchResults, *StatusBar,
                         [this](trovask::ProgressState progress) { Taskbar1->SetProgressState(progress); }, *this},
      ShowOkCancelBox);
  ConnectHandlers();
  FormCreate();
}

// A run still going is stopped and waited for while the file system and the
// sink that it uses are still there.
TTrovaskForm::~TTrovaskForm() { delete search_; }

void TTrovaskForm::ConnectHandlers() {
  connect(PathComboBox, &QComboBox::editTextChanged, this, &TTrovaskForm::PathComboBoxChange);
  connect(FileEdit, &QLineEdit::textChanged, this, &TTrovaskForm::FileEditChange);
  connect(GitIgnoreButton, &QToolButton::toggled, this, &TTrovaskForm::GitIgnoreButtonToggled);
  connect(SearchString, &QLineEdit::textChanged, this, &TTrovaskForm::SearchStringChange);
  connect(RegexButton, &QToolButton::toggled, this, &TTrovaskForm::RegexButtonToggled);
  connect(PathComboBox, &TPathComboBox::DropDown, this, &TTrovaskForm::PathComboBoxDropDown);
  // The combo box takes the keys typed into its edit field and hands them on
  // past any filter of the field, so its keys are watched on the box itself.
  for (QObject* input : {static_cast<QObject*>(PathComboBox), static_cast<QObject*>(PathComboBox->lineEdit()),
                         static_cast<QObject*>(FileEdit), static_cast<QObject*>(SearchString)})
    input->installEventFilter(this);

  // toggled, unlike clicked, also runs when the program sets a box.
  connect(Box(OptionBox::LineNumbers), &QCheckBox::toggled, this, &TTrovaskForm::LineNumbersBoxClick);
  connect(Box(OptionBox::FileNameOnly), &QCheckBox::toggled, this, &TTrovaskForm::FileNameOnlyBoxClick);
  connect(Box(OptionBox::StringsInOrder), &QCheckBox::toggled, this,
          &TTrovaskForm::StringsInOrderBoxClick);
  connect(Box(OptionBox::ORedStrings), &QCheckBox::toggled, this, &TTrovaskForm::ORedStringsBoxClick);

  connect(SearchButton, &QPushButton::clicked, this, &TTrovaskForm::SearchButtonClick);
  connect(HelpBtn, &QPushButton::clicked, this, &TTrovaskForm::HelpBtnClick);
  connect(ExitButton, &QPushButton::clicked, this, &TTrovaskForm::ExitButtonClick);
  connect(StopBtn, &QToolButton::clicked, this, &TTrovaskForm::StopBtnClick);
  connect(ClearButton, &QToolButton::clicked, this, &TTrovaskForm::ClearButtonClick);
  connect(PrintResultsButton, &QToolButton::clicked, this, &TTrovaskForm::PrintResultsButtonClick);

  connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow* window) {
    if (window) lastFocusWindow_ = window;
  });
  ConnectResultsActions();
  ConnectHistories();
  // F1 is the desktop's key for help; it works while the Help button does.
  auto* help = new QShortcut(QKeySequence::HelpContents, this);
  connect(help, &QShortcut::activated, this, [this] {
    if (HelpBtn->isEnabled()) HelpBtnClick();
  });
}

// ---- Creation ----

void TTrovaskForm::FormCreate() {
  // The build's own word size: 64 Bits on a 64-bit build.
  versionText_ = QStringLiteral(TROVASK_VERSION " - %1 Bits").arg(QSysInfo::WordSize);
  setWindowTitle(QStringLiteral("TROVASK - Ver. %1").arg(versionText_));
  setWindowIcon(QIcon(QStringLiteral(":/images/trovask.svg")));
  PathComboBox->setEditText(QString());
  SearchString->clear();
  FileEdit->clear();
  UpdateSearchEnabled();  // the texts were empty already, so no change ran it
  SetLayoutForScreen();
  CentreOnScreen();  // after the size is known, as centring at show time does
  settingsEnabled_ = trovask::SettingsEnabled(trovask::CurrentDirectoryText());
  settingsPath_ = trovask::SettingsPath();
  const QString settingsProblem = ReadSettingsIntoControls();
  // The editor's file is read now, not at each double click.
  const QString editorProblem = TEditorSettings::Load();
  const QString problem = settingsProblem.isEmpty() ? editorProblem : settingsProblem;
  if (!problem.isEmpty()) ShowStatusText(*StatusBar, problem);
  const QSignalBlocker unchanged(GitIgnoreButton);  // read, not written back
  GitIgnoreButton->setChecked(TEditorSettings::GitIgnore());
  const QSignalBlocker unchangedRegex(RegexButton);
  RegexButton->setChecked(TEditorSettings::RegularExpressions());
  RestoreGeometry();
}

// The size, place and maximized state the window had when it was last
// closed, kept in trovask.conf; the centred design size the first time.
void TTrovaskForm::RestoreGeometry() {
  const QByteArray kept = TEditorSettings::Value(GeometryKey).toByteArray();
  if (!kept.isEmpty()) restoreGeometry(kept);
}

// A toggle's state is kept in trovask.conf as soon as it changes.
void TTrovaskForm::KeepToggle(QString (*keep)(bool on), bool checked) {
  const QString problem = keep(checked);
  if (!problem.isEmpty()) ShowStatusText(*StatusBar, problem);
}

void TTrovaskForm::RegexButtonToggled(bool checked) { KeepToggle(&TEditorSettings::SetRegularExpressions, checked); }

void TTrovaskForm::GitIgnoreButtonToggled(bool checked) { KeepToggle(&TEditorSettings::SetGitIgnore, checked); }

// The layout's sizes are screen pixels at the screen's pixels per inch; Qt
// places widgets in device-independent pixels, so they are converted back.
void TTrovaskForm::SetLayoutForScreen() {
  const int ppi = static_cast<int>(std::lround(trovask::DesignPpi * screen()->devicePixelRatio()));
  const trovask::MainWindowLayout pixels = trovask::LayoutForPpi(ppi);
  const trovask::FrameSize framePixels = trovask::StandardFrame(ppi);
  createdLayout_ = {ToLogical(pixels.Width, ppi), ToLogical(pixels.Height, ppi),
                    ToLogical(pixels.ResultsGroup, ppi), ToLogical(pixels.ResultsPane, ppi),
                    ToLogical(pixels.ControlPanel, ppi)};
  frame_ = {ToLogical(framePixels.Width, ppi), ToLogical(framePixels.Height, ppi)};
  ApplyLayout(createdLayout_);
  const QSize inside(createdLayout_.Width - frame_.Width, createdLayout_.Height - frame_.Height);
  resize(inside);
  setMinimumSize(inside);  // no maximum
  margins_ = trovask::MeasureMargins(createdLayout_);
  marginsMeasured_ = true;
}

void TTrovaskForm::ApplyLayout(const trovask::MainWindowLayout& layout) {
  SetRect(SearchResultsGroupBox, layout.ResultsGroup);
  SetRect(RichEditSearchResults, layout.ResultsPane);
  SetRect(ControlPanel, layout.ControlPanel);
  // The status bar runs along the bottom edge of the window's inside.
  const int insideWidth = layout.Width - frame_.Width;
  const int insideHeight = layout.Height - frame_.Height;
  StatusBar->setGeometry(0, insideHeight - StatusBar->height(), insideWidth, StatusBar->height());
}

void TTrovaskForm::CentreOnScreen() {
  const QRect available = screen()->availableGeometry();
  const QSize outer(createdLayout_.Width, createdLayout_.Height);
  move(available.center() - QPoint(outer.width() / 2, outer.height() / 2));
}

QString TTrovaskForm::ReadSettingsIntoControls() {
  if (!settingsEnabled_) return QString();
  std::string problem;
  const auto found = trovask::ReadSettings(settingsPath_, &problem);
  if (!problem.empty()) {
    return QStringLiteral("The settings in %1 were not read: %2. The boxes keep their defaults.")
        .arg(QString::fromStdString(settingsPath_.native()), QString::fromStdString(problem));
  }
  if (!found) return QString();
  // In the order of the file's lines; each change runs its rule.
  if (found->PathText) PathComboBox->setEditText(ToQString(*found->PathText));
  if (found->FileText) FileEdit->setText(ToQString(*found->FileText));
  if (found->SearchText) SearchString->setText(ToQString(*found->SearchText));
  for (int i = 0; i < trovask::OptionBoxCount; ++i) {
    if (found->Options[i]) Box(static_cast<OptionBox>(i))->setChecked(*found->Options[i]);
  }
  return QString();
}

trovask::Settings TTrovaskForm::SettingsFromControls() const {
  trovask::Settings settings;
  settings.PathText = ToText(PathComboBox->currentText());
  settings.FileText = ToText(FileEdit->text());
  settings.SearchText = ToText(SearchString->text());
  for (int i = 0; i < trovask::OptionBoxCount; ++i)
    trovask::OptionAt(settings.Options, i) = Box(static_cast<OptionBox>(i))->isChecked();
  return settings;
}

// ---- Life of the window ----

bool TTrovaskForm::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) {
    // Coming back from another program is no activation of this window: the
    // focus stays where the user left it. Coming from one of the program's
    // own windows (or the first showing) is.
    if (!lastFocusWindow_ || lastFocusWindow_ != windowHandle()) FormActivate();
  }
  return QWidget::event(event);
}

void TTrovaskForm::FormActivate() {
  Taskbar1->SetProgressState(trovask::ProgressState::None);
  // While a search runs the box is disabled and keeps no focus.
  if (PathComboBox->isEnabled()) PathComboBox->setFocus(Qt::ActiveWindowFocusReason);
  state_.ShowLongest = trovask::HasDataOption(commandLine_);
}

void TTrovaskForm::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FormResize();
}

void TTrovaskForm::FormResize() {
  if (!marginsMeasured_) return;
  const int outerWidth = width() + frame_.Width;
  const int outerHeight = height() + frame_.Height;
  ApplyLayout(trovask::ResizedLayout(createdLayout_, margins_, outerWidth, outerHeight));
}

void TTrovaskForm::closeEvent(QCloseEvent* event) {
  if (searching_) {
    // A run cannot be left half-way: it is asked to stop, and the window
    // closes once it has ended (CloseIfAskedDuringSearch).
    RequestStop();
    sink_->SetClosing(true);
    ShowStatusText(*StatusBar, QStringLiteral("Stopping..."));
    event->ignore();
    return;
  }
  FormClose();
  event->accept();
  emit FormClosed();
}

void TTrovaskForm::FormClose() {
  if (settingsEnabled_) trovask::WriteSettings(settingsPath_, SettingsFromControls());
  TEditorSettings::SetValue(GeometryKey, saveGeometry());
}

void TTrovaskForm::PathComboBoxDropDown() {
  const QString start = trovask::PickerStartFolder(PathComboBox->currentText(), QDir::homePath());
  const QString chosen = folderPicker_(this, start);
  if (!chosen.isEmpty()) PathComboBox->setEditText(QDir::toNativeSeparators(chosen));
}

void TTrovaskForm::SetFolderPicker(FolderPicker picker) { folderPicker_ = std::move(picker); }

void TTrovaskForm::SetHelpWindow(QWidget* helpWindow) { helpWindow_ = helpWindow; }

void TTrovaskForm::SetOkCancelBox(TWindowSink::OkCancelBox box) { sink_->SetOkCancelBox(std::move(box)); }

void TTrovaskForm::SetPrintDialog(PrintDialog dialog) { printDialog_ = std::move(dialog); }

void TTrovaskForm::SetFileSystem(std::unique_ptr<trovask::FileSystem> fileSystem) {
  fileSystem_ = std::move(fileSystem);
}

void TTrovaskForm::HelpBtnClick() {
  if (!helpWindow_) return;
  helpWindow_->show();  // not modal: the main window stays usable beside it
  helpWindow_->raise();
  helpWindow_->activateWindow();
}

void TTrovaskForm::ExitButtonClick() { close(); }

// ---- Inputs ----

void TTrovaskForm::PathComboBoxChange() { UpdateSearchEnabled(); }
void TTrovaskForm::FileEditChange() { UpdateSearchEnabled(); }
void TTrovaskForm::SearchStringChange() { UpdateSearchEnabled(); }

void TTrovaskForm::UpdateSearchEnabled() {
  SearchButton->setEnabled(trovask::SearchEnabled(PathComboBox->currentText(), FileEdit->text(),
                                                  SearchString->text()));
}

bool TTrovaskForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, event);
  const auto* key = static_cast<const QKeyEvent*>(event);
  if (watched == PathComboBox || watched == PathComboBox->lineEdit()) return PathComboBoxKeyPress(key);
  if (watched == FileEdit) return FileEditKeyPress(key);
  if (watched == SearchString) return SearchStringKeyPress(key);
  return QWidget::eventFilter(watched, event);
}

bool TTrovaskForm::PathComboBoxKeyPress(const QKeyEvent* key) {
  return PathHistory->TakeListKey(key->key(), key->modifiers()) || EnterStartsSearch(key);
}
bool TTrovaskForm::FileEditKeyPress(const QKeyEvent* key) {
  return FileHistory->TakeListKey(key->key(), key->modifiers()) || EnterStartsSearch(key);
}
bool TTrovaskForm::SearchStringKeyPress(const QKeyEvent* key) {
  return SearchHistory->TakeListKey(key->key(), key->modifiers()) || EnterStartsSearch(key);
}

void TTrovaskForm::ConnectHistories() {
  PathHistory = new TInputHistory(QStringLiteral("History/PathOnly"), *PathComboBox->lineEdit(), this);
  FileHistory = new TInputHistory(QStringLiteral("History/FileNameOnly"), *FileEdit, this);
  SearchHistory = new TInputHistory(QStringLiteral("History/SearchStrings"), *SearchString, this);
  PathComboBox->setCompleter(PathHistory->Completer());
  FileEdit->setCompleter(FileHistory->Completer());
  SearchString->setCompleter(SearchHistory->Completer());
}

// What a search is started with becomes each box's newest entry.
void TTrovaskForm::AddInputsToHistory() {
  PathHistory->Add(PathComboBox->currentText());
  FileHistory->Add(FileEdit->text());
  SearchHistory->Add(SearchString->text());
}

// True when the key was taken: the box never receives it.
bool TTrovaskForm::EnterStartsSearch(const QKeyEvent* key) {
  const bool enterKey = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
  const QString typed = enterKey ? QStringLiteral("\r") : key->text();
  if (!trovask::EnterStartsSearch(typed, SearchButton->isEnabled())) return false;
  // The box gets the focus back when the search ends.
  enterBox_ = focusWidget();
  SearchButton->click();  // exactly as a click on Search, from within the key handler
  enterBox_ = nullptr;
  return true;
}

// ---- Option rules ----

void TTrovaskForm::LineNumbersBoxClick(bool checked) { RunOptionRule(OptionBox::LineNumbers, checked); }
void TTrovaskForm::FileNameOnlyBoxClick(bool checked) { RunOptionRule(OptionBox::FileNameOnly, checked); }
void TTrovaskForm::StringsInOrderBoxClick(bool checked) {
  RunOptionRule(OptionBox::StringsInOrder, checked);
}
void TTrovaskForm::ORedStringsBoxClick(bool checked) { RunOptionRule(OptionBox::ORedStrings, checked); }

void TTrovaskForm::RunOptionRule(OptionBox box, bool checked) {
  for (const BoxEffect& effect : trovask::OptionRule(box, checked)) ApplyEffect(effect);
}

void TTrovaskForm::ApplyEffect(const BoxEffect& effect) {
  QCheckBox* box = Box(effect.Box);
  switch (effect.What) {
    case BoxEffect::Enable: box->setEnabled(true); break;
    case BoxEffect::Disable: box->setEnabled(false); break;
    case BoxEffect::Uncheck: box->setChecked(false); break;  // runs that box's rule, if it has one
  }
}

