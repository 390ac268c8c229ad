// The main window: the three inputs of a search, the nine options, the
// results group and the status bar, with the handlers that tie them together.
#pragma once

#include <QCoreApplication>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>

#include "engine/file/FileSystem.h"
#include "engine/api/SearchRequest.h"
#include "engine/api/SearchState.h"
#include "settings/SettingsFile.h"
#include "ui/main/OptionRules.h"
#include "ui/main/WindowLayout.h"
#include "ui/search/WindowSink.h"

class QCheckBox;
class QFrame;
class QGroupBox;
class QKeyEvent;
class QLineEdit;
class QMenu;
class QPrinter;
class QTimer;
class QPushButton;
class QStatusBar;
class QToolButton;
class QUrl;
class QWindow;
class TPathComboBox;
class TResultsActions;
class TResultsPane;
class TSearchProgress;
class TFindBar;
class TInputHistory;
class TSearchThread;
class TTaskbar;

class TIndexJob;
class TTrovaskForm : public QWidget {
  Q_OBJECT

 public:
  // Shows the folder picker and returns the chosen folder, or an empty text
  // when the user cancels.
  using FolderPicker = std::function<QString(QWidget* parent, const QString& startFolder)>;
  // Shows the print dialog for the printer; true when the user confirms it.
  using PrintDialog = std::function<bool(QPrinter& printer, QWidget* parent)>;
  // Opens a file or folder with the desktop's application; false when none could.
  using UrlOpener = std::function<bool(const QUrl& url)>;
  using MessageBox = std::function<void(QWidget* parent, const QString& text, const QString& caption)>;
  // Asks for a file name to save to; empty when the user cancels.
  // suggested: the folder to start in and the name to offer, as one path.
  using SaveFileDialog = std::function<QString(QWidget* parent, const QString& caption, const QString& filter,
                                               const QString& suggested)>;

  // commandLine: the program's parameters, its own path first.
  explicit TTrovaskForm(QStringList commandLine = QCoreApplication::arguments(),
                        QWidget* parent = nullptr);
  ~TTrovaskForm() override;

  const QString& VersionText() const { return versionText_; }
  trovask::SearchState& State() { return state_; }
  TTaskbar& Taskbar() { return *Taskbar1; }
  bool SettingsEnabled() const { return settingsEnabled_; }
  const std::filesystem::path& SettingsPath() const { return settingsPath_; }

  // The help window that the Help button shows; the window does not own it.
  void SetHelpWindow(QWidget* helpWindow);
  void SetFolderPicker(FolderPicker picker);
  void SetOkCancelBox(TWindowSink::OkCancelBox box);
  void SetPrintDialog(PrintDialog dialog);
  void SetUrlOpener(UrlOpener opener);
  void SetMessageBox(MessageBox box);
  void SetSaveFileDialog(SaveFileDialog dialog);
  // What opens listed files and chooses the editor.
  TResultsActions& ResultsActions() { return *actions_; }
  // The file system that searches read; the real one unless replaced.
  void SetFileSystem(std::unique_ptr<trovask::FileSystem> fileSystem);
  // From the Search click until the run's end is on show.
  bool Searching() const { return searching_; }

  // The results pane's context menu for a point of the pane's viewport.
  std::unique_ptr<QMenu> CreateResultsMenu(QPoint viewportPoint);

 signals:
  void FormClosed();  // after the settings were written

 protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateControls();
  void CreateResultsGroup();
  void CreateControlPanel();
  void CreateInputGroups();
  void CreateGitIgnoreButton();
  void GitIgnoreButtonToggled(bool checked);
  void CreateOptionBoxes();
  void CreateButtons();
  void SetTabOrder();
  void ConnectHandlers();
  void FitOptionBoxes();

  void FormCreate();
  void SetLayoutForScreen();
  void ApplyLayout(const trovask::MainWindowLayout& layout);
  void CentreOnScreen();
  void RestoreGeometry();
  static constexpr char GeometryKey[] = "Window/Geometry";
  // What kept the settings file from being read, for the status bar; empty when nothing did.
  QString ReadSettingsIntoControls();
  trovask::Settings SettingsFromControls() const;

  void FormActivate();
  void FormResize();
  void FormClose();
  void PathComboBoxDropDown();
  void HelpBtnClick();
  void ExitButtonClick();

  void PathComboBoxChange();
  void FileEditChange();
  void SearchStringChange();
  void RegexButtonToggled(bool checked);
  void KeepToggle(QString (*keep)(bool on), bool checked);
  void CreateRegexButton();
  void UpdateSearchEnabled();
  bool PathComboBoxKeyPress(const QKeyEvent* key);
  bool FileEditKeyPress(const QKeyEvent* key);
  bool SearchStringKeyPress(const QKeyEvent* key);
  bool EnterStartsSearch(const QKeyEvent* key);

  void LineNumbersBoxClick(bool checked);
  void FileNameOnlyBoxClick(bool checked);
  void StringsInOrderBoxClick(bool checked);
  void ORedStringsBoxClick(bool checked);
  void RunOptionRule(trovask::OptionBox box, bool checked);
  void ApplyEffect(const trovask::BoxEffect& effect);
  QCheckBox* Box(trovask::OptionBox box) const;

  // The search and the results pane.
  void SearchButtonClick();
  void StopBtnClick();
  void ClearButtonClick();
  void PrintResultsButtonClick();

  // The checked and enabled states of the nine option boxes when a run starts.
  using OptionSnapshot = std::array<trovask::BoxState, trovask::OptionBoxCount>;
  void LockControls(bool searching);
  void SetControlsLocked(bool searching);
  OptionSnapshot TakeOptionSnapshot() const;
  void PutBackOptionSnapshot(const OptionSnapshot& snapshot);
  trovask::SearchOptions ReadSearchOptions() const;
  bool LimitSearchText();
  void AbandonSearch();
  void SearchFinished();
  void UpdateIndexIfChanged();
  void EndSearch(const QString* statusText);
  void CloseIfAskedDuringSearch();
  void ReleaseStopFocus();
  void GiveFocusBackAfterSearch();
  void AnnounceStatus();
  void RequestStop();

  // The results pane's double click, Enter and context menu.
  void ConnectResultsActions();
  void ConnectFindKeys();
  void ConnectHistories();
  void AddInputsToHistory();
  void RichEditSearchResultsLineActivated(qsizetype line);
  void RichEditSearchResultsContextPopup(QPoint viewportPoint);
  void SaveListingAs();
  void ShowNotice(const QString& text);
  void EndNotice();

  QGroupBox* SearchResultsGroupBox = nullptr;
  QToolButton* StopBtn = nullptr;
  QToolButton* ClearButton = nullptr;
  QToolButton* PrintResultsButton = nullptr;
  TResultsPane* RichEditSearchResults = nullptr;
  TFindBar* FindBar = nullptr;  // over the pane, from Ctrl+F
  QStatusBar* StatusBar = nullptr;
  TSearchProgress* SearchProgressField = nullptr;  // in the status bar, beside its text
  QFrame* ControlPanel = nullptr;
  QGroupBox* PathGroupBox = nullptr;
  TPathComboBox* PathComboBox = nullptr;
  QGroupBox* FileGroupBox = nullptr;
  QLineEdit* FileEdit = nullptr;
  QToolButton* GitIgnoreButton = nullptr;  // inside FileEdit: what Git ignores is left out
  QGroupBox* SearchStringGroupBox = nullptr;
  QLineEdit* SearchString = nullptr;
  QToolButton* RegexButton = nullptr;  // inside SearchString: the strings are regular expressions
  QGroupBox* SearchOptionsGroupBox = nullptr;
  std::array<QCheckBox*, trovask::OptionBoxCount> OptionBoxes{};
  QPushButton* SearchButton = nullptr;
  QPushButton* HelpBtn = nullptr;
  QPushButton* ExitButton = nullptr;
  TTaskbar* Taskbar1 = nullptr;
  // The recent entries of Path Only, File Name Only and Search Strings.
  TInputHistory* PathHistory = nullptr;
  TInputHistory* FileHistory = nullptr;
  TInputHistory* SearchHistory = nullptr;

  QString versionText_;
  QStringList commandLine_;
  trovask::SearchState state_;
  bool settingsEnabled_ = false;
  std::filesystem::path settingsPath_;
  QPointer<QWidget> helpWindow_;
  FolderPicker folderPicker_;
  PrintDialog printDialog_;
  std::unique_ptr<trovask::FileSystem> fileSystem_;
  std::unique_ptr<TWindowSink> sink_;
  TResultsActions* actions_ = nullptr;  // a child of the window
  TIndexJob* indexJob_ = nullptr;       // a child of the window
  trovask::IndexUse indexUse_;          // what the index did in the last search, written by its thread
  OptionSnapshot optionSnapshot_{};
  bool searching_ = false;
  TSearchThread* search_ = nullptr;  // the run in progress, a child of the window
  trovask::Text statusNote_;  // what the run's final status text gets appended
  QPointer<QWindow> lastFocusWindow_;  // the program's window that last had the focus
  QPointer<QWidget> enterBox_;  // the box whose Enter is starting a search
  QPointer<QWidget> searchStarter_;  // what gets the focus back when a search ends
  QString searchedFolder_;   // the last search's Path Only text, where Save starts
  QString searchedStrings_;  // its Search Strings, which name the file Save offers
  QTimer* noticeTimer_ = nullptr;
  bool noticeShown_ = false;
  QString coveredStatus_;  // the status text a notice covers
  static constexpr int NoticeMs = 4000;

  trovask::MainWindowLayout createdLayout_;  // in device-independent pixels
  trovask::FrameSize frame_;
  trovask::ResizeMargins margins_;
  bool marginsMeasured_ = false;
};
