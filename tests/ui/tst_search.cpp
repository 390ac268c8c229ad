// Searching from the main window: Search with its locking and the option
// boxes put back, the 500-character alert, Stop, Clear, Print, closing during
// a run, and the speed buttons' pictures. Searches run on small trees in a
// temporary folder; boxes and dialogs are answered by stand-ins.
#include "OptionBoxNames.h"
#include "FindControl.h"
#include "PaneLines.h"
#include "Gate.h"
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QAccessible>
#include <QRegularExpression>
#include <QPrinter>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QMenu>
#include <QContextMenuEvent>
#include <QApplication>
#include <QtTest>
#include <memory>
#include <new>

#include "app/TrovaskApplication.h"
#include "support/MemoryFileSystem.h"
#include "engine/posix/PosixFileSystem.h"
#include "settings/SettingsFile.h"
#include "ui/main/OptionRules.h"
#include "ui/main/SearchProgress.h"
#include "ui/pane/ResultsPane.h"
#include "ui/main/Taskbar1.h"
#include "ui/main/Trovask1.h"

using namespace trovask;

namespace {

// The real file system, but the search is held inside a.txt, before its
// second read, until the test lets it go (or for a few seconds at most):
// the window has then listed the file's lines and the engine is still in it.
class HeldInFirstFile : public PosixFileSystem {
 public:
  std::unique_ptr<FileReader> OpenFile(const std::string& path, int& error) override {
    auto file = PosixFileSystem::OpenFile(path, error);
    if (!file || !path.ends_with("/a.txt")) return file;
    return std::make_unique<HeldReader>(std::move(file), gate_);
  }

  void LetGo() { gate_.Open(); }

 private:
  class HeldReader : public FileReader {
   public:
    HeldReader(std::unique_ptr<FileReader> file, Gate& gate) : file_(std::move(file)), gate_(gate) {}
    std::size_t Read(unsigned char* buffer, std::size_t size) override {
      // The counter is compared before it is raised: the first Read sees 0 and passes, the second
      // sees 1 and waits, and later ones pass again.
      if (reads_++ == 1) gate_.WaitOpen();
      return file_->Read(buffer, size);
    }
    bool ReadFailed() const override { return file_->ReadFailed(); }
    bool Close() override { return file_->Close(); }
    int Error() const override { return file_->Error(); }

   private:
    std::unique_ptr<FileReader> file_;
    Gate& gate_;
    int reads_ = 0;
  };

  Gate gate_;
};

// The controls that a run locks, in their order, and the others of the window.
const char* const LockedControls[] = {
    "PrintResultsButton", "ClearButton",       "PathGroupBox",   "PathComboBox",
    "SearchStringGroupBox", "SearchString",    "SearchButton",   "FileGroupBox",
    "FileEdit",           "IgnoreCaseBox",     "LineNumbersBox", "SearchSubsBox",
    "StringsInOrderBox",  "ORedStringsBox",    "WholeWordBox",   "FileNameOnlyBox",
    "StopBtn",            "HelpBtn",           "ExitButton",     "DirectOrderBox",
    "IgnoreAtBox"};

const QString Rule(52, QLatin1Char('_'));
const QString WarningRow = QStringLiteral("! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! ! !");

// What the window looked like at one moment.
struct Moment {
  // Keyed by control name, so the locking of two moments can be compared as one value.
  QMap<QString, bool> Enabled;
  QString SearchCaption;
  bool BusyCursor = false;
  ProgressState Progress = ProgressState::None;
};

struct AskedBox {
  QString Message;
  QString Caption;
  // Taken while the question is being answered, so it shows the window as the user would see it
  // behind the box.
  Moment During;
};

}  // namespace

class TestSearch : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void shouldListEachRunBelowTheLastAndShowItsSummary();
  void shouldStartEmptyAfterAnOutputFailure();
  void shouldLockEverythingButStopWhileSearching();
  void shouldPutBackEightOptionBoxesButNotIgnoreAt_data();
  void shouldPutBackEightOptionBoxesButNotIgnoreAt();
  void shouldAskBeforeCuttingTheSearchStringsTo500_data();
  void shouldAskBeforeCuttingTheSearchStringsTo500();
  void shouldStopAWalkAtItsNextEntry();
  void shouldReportAFolderThatCannotBeSearched_data();
  void shouldReportAFolderThatCannotBeSearched();
  void shouldTakeSeveralPatternsAndLeaveFoldersOut();
  void shouldShowPathsInTheirOwnCase();
  void shouldCountTheRunInTheProgressField();
  void shouldLeadEachRunsLinesToTheirOwnFile();
  void shouldSearchRegularExpressionsAndKeepTheToggle();
  void shouldSearchNothingWhenAPatternDoesNotCompile();
  void shouldEndWithTheLongestLineWithTheDataOption();
  void shouldUnlockTheWindowWhenTheRunFails();
  void shouldCloseOnlyOnceTheRunHasStopped();

  void shouldStopOnEscapeAndGiveTheFocusBackToTheSearchButton();
  void shouldGiveTheFocusBackToTheBoxWhereEnterWasPressed();
  void shouldReachClearAndPrintByTabAndTheirShortcuts();
  void shouldOpenTheMenuAtTheCaretFromTheKeyboard_data();
  void shouldOpenTheMenuAtTheCaretFromTheKeyboard();

  void shouldClearThePaneAndStatusButKeepTheFlags_data();
  void shouldClearThePaneAndStatusButKeepTheFlags();
  void shouldPrintTheListingToTheChosenPrinter();
  void shouldPrintNothingWhenTheDialogIsCancelled();
  void shouldShowGreyedPicturesWhileDisabled_data();
  void shouldShowGreyedPicturesWhileDisabled();

 private:
  template <typename T = QWidget>
  T* Child(const char* name) const { return FindControl<T>(form_.get(), name); }
  QCheckBox* Box(OptionBox box) const { return Child<QCheckBox>(OptionBoxNames[int(box)]); }
  TResultsPane* Pane() const { return Child<TResultsPane>("RichEditSearchResults"); }
  QStringList PaneLines() const { return Pane()->PlainText().split(QLatin1Char('\n')); }
  QString Status() const { return Child<QStatusBar>("StatusBar")->currentMessage(); }
  Moment Now() const;
  void WriteFile(const QString& relativePath, const QByteArray& content) {
    WriteTreeFile(*tree_, relativePath, content);
  }
  void Search(const QString& strings = QStringLiteral("needle"), const QString& mask = QStringLiteral("*.txt"),
              const QString& path = QString());
  QString Shown(const QString& relativePath) const;
  QStringList TreeListing() const;
  // Runs action once the pane shows the first heading, the search being
  // held inside that file until then.
  void AtFirstHeading(std::function<void()> action);

  // Members are destroyed in reverse order, so the form goes before the two folders it works with.
  // cleanup keeps the same order.
  std::unique_ptr<QTemporaryDir> config_;
  std::unique_ptr<QTemporaryDir> tree_;
  std::unique_ptr<TTrovaskForm> form_;
  QList<AskedBox> asked_;
  // Read when a box is asked, not when the recorder is installed, so a test can change it after
  // init.
  DialogAnswer answer_ = DialogAnswer::Ok;
};

void TestSearch::init() {
  config_ = std::make_unique<QTemporaryDir>();
  // Set before the form is created, so that settings looked up through this variable stay in the
  // temporary folder and not in the user's own.
  qputenv("XDG_CONFIG_HOME", config_->path().toLocal8Bit());
  tree_ = std::make_unique<QTemporaryDir>();
  WriteFile("a.txt", "alpha needle\nnothing\nneedle again\n");
  WriteFile("s1/b.txt", "needle in s1\n");
  WriteFile("s2/c.txt", "needle in s2\n");
  form_ = std::make_unique<TTrovaskForm>(QStringList{"trovask"});
  asked_.clear();
  answer_ = DialogAnswer::Ok;
  // Now() is called inside the recorder, so the snapshot is taken at the moment of the question
  // and not after the run has unlocked the window.
  form_->SetOkCancelBox([this](QWidget*, const QString& message, const QString& caption) {
    asked_.append({message, caption, Now()});
    return answer_;
  });
  form_->show();
  form_->activateWindow();
  // The keyboard tests read the focus widget, which exists only while one of the application's
  // windows is active.
  QVERIFY(QTest::qWaitForWindowActive(form_.get()));
}

void TestSearch::cleanup() {
  form_.reset();
  tree_.reset();
  config_.reset();
  // The override cursor belongs to the application and not to the form, so one left behind would
  // carry over into the next test.
  QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

Moment TestSearch::Now() const {
  Moment m;
  for (const char* name : LockedControls) m.Enabled[name] = Child(name)->isEnabled();
  m.SearchCaption = Child<QPushButton>("SearchButton")->text();
  // Outside a run there is no override cursor and the pointer is null, so it is tested before its
  // shape is read.
  m.BusyCursor = QGuiApplication::overrideCursor() &&
                 QGuiApplication::overrideCursor()->shape() == Qt::BusyCursor;
  m.Progress = form_->Taskbar().ProgressState();
  return m;
}

// An empty path stands for the fixture's folder. The function returns once the run has ended, so
// callers can compare the pane at once.
void TestSearch::Search(const QString& strings, const QString& mask, const QString& path) {
  Child<QComboBox>("PathComboBox")->setEditText(path.isEmpty() ? tree_->path() : path);
  Child<QLineEdit>("FileEdit")->setText(mask);
  Child<QLineEdit>("SearchString")->setText(strings);
  // click() on a disabled button does nothing, and the wait below would then succeed without a
  // run.
  QVERIFY(Child("SearchButton")->isEnabled());
  Child<QPushButton>("SearchButton")->click();
  // Keeps processing events while it waits, so timers set by a test still fire during the run.
  QTRY_VERIFY_WITH_TIMEOUT(!form_->Searching(), 20000);
}

// A path as headings show it on a file system that keeps case: as it is.
QString TestSearch::Shown(const QString& relativePath) const {
  return tree_->filePath(relativePath);
}

// What one run over the fixture lists, with the window's design options
// (Ignore Case, Line Numbers, Search Subfolders).
QStringList TestSearch::TreeListing() const {
  // One match in each subfolder and two in a.txt make the 4 lines of the summary. The last, empty
  // entry is a line of its own, so two runs in a row equal this list twice.
  return {Shown("a.txt") + ":", "", "00001: alpha needle", "00003: needle again", "",
          Shown("s1/b.txt") + ":", "", "00001: needle in s1", "",
          Shown("s2/c.txt") + ":", "", "00001: needle in s2", "",
          "4 Matching Lines in 3 Files", Rule, ""};
}

// Has to be called before Search, because it replaces the file system that the run will use. The
// action runs on the window's side while the engine waits in its second read of a.txt, so what it
// does falls inside the run.
void TestSearch::AtFirstHeading(std::function<void()> action) {
  auto files = std::make_unique<HeldInFirstFile>();
  // The form takes ownership in the next step; this pointer remains so that the timer can open the
  // gate.
  HeldInFirstFile* held = files.get();
  form_->SetFileSystem(std::move(files));
  auto* watch = new QTimer(form_.get());
  // The lambda holds its own copy of action, because it runs after this function has returned.
  // With the form as context, it is not called once the form is gone.
  connect(watch, &QTimer::timeout, form_.get(), [this, watch, action, held] {
    // With an interval of 0 the timer fires on each pass of the event loop, and an empty pane
    // means that the heading is not there yet.
    if (Pane()->IsEmpty()) return;
    // Stopped before the action, so that an action which processes events cannot be started a
    // second time.
    watch->stop();
    action();
    // Comes after the action: opened earlier, the gate would let the engine finish before a Stop
    // or a close had arrived.
    held->LetGo();
  });
  watch->start(0);
}

// ---- Search ----

void TestSearch::shouldListEachRunBelowTheLastAndShowItsSummary() {
  Search();
  QCOMPARE(PaneLines(), TreeListing());
  QCOMPARE(Status(), QStringLiteral("4 Matching Lines in 3 Files"));
  Search();
  QCOMPARE(PaneLines(), TreeListing() + TreeListing().mid(0));
  QVERIFY(asked_.isEmpty());
  // The last lines are on screen when the run ends.
  int y = Pane()->viewport()->height() - 1;
  while (y > 0 && Pane()->LineAt(QPoint(5, y)) < 0) --y;
  // LineAt is negative where no line is drawn, so the loop climbs from the bottom edge to the
  // lowest line shown. That must be the last one, or the pane did not scroll along.
  QCOMPARE(Pane()->LineAt(QPoint(5, y)), Pane()->LineCount() - 1);
}

void TestSearch::shouldStartEmptyAfterAnOutputFailure() {
  Search();
  // The first run has already left 16 lines in the pane when the capacity is lowered.
  Pane()->SetCapacity({12, 100000});
  Search();  // the pane is full before this run's first file is listed
  QVERIFY(form_->State().OutputFailed);
  // The message is the first line, so the failing run did not append to the old listing but
  // replaced it.
  QCOMPARE(PaneLines().first(), QStringLiteral("Oops! There was a write error."));
  // The heading that did not fit was counted, its lines were not.
  QCOMPARE(PaneLines().mid(7), (QStringList{"0 Matching Lines in 1 Files", Rule, ""}));
  QCOMPARE(Status(), QStringLiteral("0 Matching Lines in 1 Files"));
  QVERIFY(Child("ClearButton")->isEnabled());
  Pane()->SetCapacity(TResultsPane::DefaultCapacity);
  Search();
  QVERIFY(!form_->State().OutputFailed);
  // One listing and not two: after a failure the next run empties the pane instead of writing
  // below it.
  QCOMPARE(PaneLines(), TreeListing());
}

// Seen from an error box mid-run: a link that leads nowhere cannot be opened.
void TestSearch::shouldLockEverythingButStopWhileSearching() {
  // The link's name matches *.txt but its target does not exist, so the walk finds an entry that
  // it fails to open.
  QVERIFY(QFile::link(tree_->filePath("gone"), tree_->filePath("s1/z.txt")));
  Search();
  QCOMPARE(asked_.size(), 1);
  QCOMPARE(asked_[0].Caption, QStringLiteral("CANNOT OPEN FILE"));
  // The folder as shown, the name as it is.
  const QString error = "Cannot open file " + Shown("s1") + "/z.txt";
  QCOMPARE(asked_[0].Message, error + "\n");
  const Moment& during = asked_[0].During;
  // Stop must be the one control of the list that is enabled; the comparison gives true for its
  // name and false for the others.
  for (const char* name : LockedControls)
    QVERIFY2(during.Enabled[name] == (QByteArray(name) == "StopBtn"), name);
  QCOMPARE(during.SearchCaption, QStringLiteral("B u s y"));
  QVERIFY(during.BusyCursor);
  QCOMPARE(during.Progress, ProgressState::Indeterminate);
  QVERIFY(PaneLines().contains(error));

  const Moment after = Now();
  QCOMPARE(after.SearchCaption, QStringLiteral("S e a r c h"));
  QVERIFY(!after.BusyCursor);
  QCOMPARE(after.Progress, ProgressState::None);
  QVERIFY(!after.Enabled["StopBtn"]);
  // Eight of the option boxes are left out, since they return to their earlier states and may
  // rightly be disabled. Ignore '@' Files is enabled after a run in each case.
  for (const char* name : {"PrintResultsButton", "ClearButton", "PathGroupBox", "PathComboBox",
                           "SearchStringGroupBox", "SearchString", "SearchButton", "FileGroupBox",
                           "FileEdit", "HelpBtn", "ExitButton", "IgnoreAtBox"})
    QVERIFY2(after.Enabled[name], name);
}

// Checked and enabled states of the nine boxes: "C"/"c" checked and
// enabled/disabled, "U"/"u" unchecked. The boxes are set by the program
// (their rules run), then enabled or disabled as given.
void TestSearch::shouldPutBackEightOptionBoxesButNotIgnoreAt_data() {
  QTest::addColumn<QString>("before");
  QTest::addColumn<QString>("after");
  // Position i in these texts is OptionBox(i).
  QTest::newRow("design states") << "CCCUUUuuC" << "CCCUUUuuC";
  QTest::newRow("file names only") << "CcCUUUCuC" << "CcCUUUCuC";
  QTest::newRow("strings in order, direct order") << "CCCCuUuCC" << "CCCCuUuCC";
  QTest::newRow("logically or") << "UCCuCCuuU" << "UCCuCCuuU";
  // Nothing in the window disables Ignore '@' Files; should anything do so,
  // a run enables it again.
  QTest::newRow("ignore at disabled") << "CCCUUUuuc" << "CCCUUUuuC";
  QTest::newRow("every box disabled") << "cccuuuuuc" << "cccuuuuuC";
}

void TestSearch::shouldPutBackEightOptionBoxesButNotIgnoreAt() {
  QFETCH(QString, before);
  QFETCH(QString, after);
  // Two passes are needed. Checking a box runs its rule, which can enable or disable another one,
  // so the enabled states are set only after the last rule has run.
  for (int i = 0; i < OptionBoxCount; ++i) Box(OptionBox(i))->setChecked(before[i].toUpper() == 'C');
  for (int i = 0; i < OptionBoxCount; ++i) Box(OptionBox(i))->setEnabled(before[i].isUpper());
  // Created after the setup, so it counts only what the run itself toggles.
  QSignalSpy toggles(Box(OptionBox::DirectOrder), &QCheckBox::toggled);
  Search();
  QString states;
  for (int i = 0; i < OptionBoxCount; ++i) {
    const QChar c = Box(OptionBox(i))->isChecked() ? u'C' : u'U';
    states += Box(OptionBox(i))->isEnabled() ? c : c.toLower();
  }
  QCOMPARE(states, after);
  QCOMPARE(toggles.size(), 0);  // no checked state changed, so no rule ran
}

void TestSearch::shouldAskBeforeCuttingTheSearchStringsTo500_data() {
  QTest::addColumn<int>("length");
  QTest::addColumn<DialogAnswer>("answer");
  QTest::addColumn<bool>("asked");
  QTest::addColumn<bool>("searched");
  QTest::newRow("500: no alert") << 500 << DialogAnswer::Ok << false << true;
  QTest::newRow("501, OK: searches with 500") << 501 << DialogAnswer::Ok << true << true;
  QTest::newRow("501, Cancel: abandoned") << 501 << DialogAnswer::Cancel << true << false;
}

void TestSearch::shouldAskBeforeCuttingTheSearchStringsTo500() {
  QFETCH(int, length);
  QFETCH(DialogAnswer, answer);
  QFETCH(bool, asked);
  QFETCH(bool, searched);
  // "needle" and then "x x x ...": every string must be on the line.
  QString strings = QStringLiteral("needle");
  while (strings.size() < length) strings += strings.size() % 2 ? QStringLiteral("x") : QStringLiteral(" ");
  // The three short texts need no alert, so asked_ is still empty when the long search starts.
  Search();  // a run before, whose status text and listing stay on a cancel
  const QStringList paneBefore = PaneLines();
  const Moment before = Now();
  // Set only now, after the first run, so that it applies to the search under test.
  answer_ = answer;
  // A text that no run would write, so a cancelled search can be told from one that set the same
  // status again.
  Child<QStatusBar>("StatusBar")->showMessage(QStringLiteral("last run"));
  Search(strings);
  QCOMPARE(asked_.size(), asked ? 1 : 0);
  // The box is cut before the question and stays cut on Cancel. For 500 characters, left(500) is
  // the whole text.
  QCOMPARE(Child<QLineEdit>("SearchString")->text(), strings.left(500));
  if (asked) {
    QCOMPARE(asked_[0].Message, QStringLiteral("Truncated the Search String to 500 Characters"));
    QCOMPARE(asked_[0].Caption, QStringLiteral("ALERT"));
    // The window is already locked when the question appears, so Cancel has to unlock it again,
    // which the checks below confirm.
    QVERIFY(!asked_[0].During.Enabled["SearchButton"]);
    QCOMPARE(asked_[0].During.SearchCaption, QStringLiteral("B u s y"));
  }
  const Moment after = Now();
  QCOMPARE(after.Enabled, before.Enabled);
  QCOMPARE(after.SearchCaption, QStringLiteral("S e a r c h"));
  QVERIFY(!after.BusyCursor);
  QCOMPARE(after.Progress, ProgressState::None);
  if (searched) {
    // No line of the fixture contains an "x", so the run adds its summary, the rule and the empty
    // line.
    QCOMPARE(PaneLines().size(), paneBefore.size() + 3);  // nothing matches: summary and rule
    QCOMPARE(Status(), QStringLiteral("0 Matching Lines in 0 Files"));
  } else {
    QCOMPARE(PaneLines(), paneBefore);
    QCOMPARE(Status(), QStringLiteral("last run"));
  }
}

void TestSearch::shouldStopAWalkAtItsNextEntry() {
  AtFirstHeading([this] { Child<QToolButton>("StopBtn")->click(); });
  Search();
  QVERIFY(form_->State().StopRequested);
  const QString summary = QStringLiteral("2 Matching Lines in 1 Files -- SEARCH INTERRUPTED");
  // The engine sees the Stop after its held read, either still inside a.txt
  // (the file then ends without its closing empty line) or at the next entry.
  QStringList stopped{Shown("a.txt") + ":", "", "00001: alpha needle", "00003: needle again", "", summary, Rule, ""};
  const QStringList listed = PaneLines();
  // The full list has 8 entries. With 7 listed, the engine stopped inside the file, and entry 4,
  // the file's closing empty line, is taken out of the expectation.
  if (listed.size() == stopped.size() - 1) stopped.removeAt(4);
  QCOMPARE(listed, stopped);
  QCOMPARE(Status(), summary);
  Search();  // the next run starts afresh
  QVERIFY(!form_->State().StopRequested);
  // Skips the interrupted run's lines, so only what the next run added is compared.
  QCOMPARE(PaneLines().mid(stopped.size()), TreeListing());
}

void TestSearch::shouldReportAFolderThatCannotBeSearched_data() {
  QTest::addColumn<QString>("folder");
  QTest::addColumn<bool>("subfolders");
  QTest::addColumn<QString>("shown");
  QTest::newRow("missing") << "nowhere" << false << "nowhere";
  QTest::newRow("missing, walked") << "nowhere" << true << "nowhere";
  QTest::newRow("a file") << "a.txt" << true << "a.txt";
}

void TestSearch::shouldReportAFolderThatCannotBeSearched() {
  QFETCH(QString, folder);
  QFETCH(bool, subfolders);
  QFETCH(QString, shown);
  Box(OptionBox::SearchSubs)->setChecked(subfolders);
  const QString base = tree_->path();
  Search(QStringLiteral("needle"), QStringLiteral("*.txt"), tree_->filePath(folder));
  const QString line = QStringLiteral("Cannot find folder ") + base + "/" + shown;
  QCOMPARE(PaneLines().first(), line);
  QCOMPARE(asked_.size(), 1);
  QCOMPARE(asked_.first().Caption, QStringLiteral("CANNOT FIND FOLDER"));
  QCOMPARE(asked_.first().Message, line + "\n");
  QCOMPARE(Status(), QStringLiteral("0 Matching Lines in 0 Files"));
}

void TestSearch::shouldTakeSeveralPatternsAndLeaveFoldersOut() {
  WriteFile("s2/d.log", "needle in a log\n");
  Search(QStringLiteral("needle"), QStringLiteral("*.txt; *.log;!s1/"));
  QCOMPARE(PaneLines(), QStringList({Shown("a.txt") + ":", "", "00001: alpha needle", "00003: needle again", "",
                                     Shown("s2/c.txt") + ":", "", "00001: needle in s2", "",
                                     Shown("s2/d.log") + ":", "", "00001: needle in a log", "",
                                     "4 Matching Lines in 3 Files", "", WarningRow,
                                     "LEFT OUT BY THE SEARCH'S RULES", "1 FOLDER EXCLUDED BY A PATTERN", WarningRow,
                                     Rule, ""}));
  // A folder pattern without "!" is no pattern: the status says so.
  Search(QStringLiteral("needle"), QStringLiteral("*.log;s1/"));
  QCOMPARE(Status(), QStringLiteral("1 Matching Lines in 1 Files -- Folder pattern s1/ ignored: "
                                    "write !s1/ to leave such folders out"));
}

// The .* toggle: patterns' matches, listed and highlighted; a line at the
// matching limit is an error line asked about; the state is kept.
void TestSearch::shouldSearchRegularExpressionsAndKeepTheToggle() {
  WriteFile("s1/e.txt", QByteArray(50000, 'a') + "b\nneedle\n");
  auto* toggle = Child<QToolButton>("RegexButton");
  QVERIFY(!toggle->isChecked());
  QTest::keyClick(form_.get(), Qt::Key_X, Qt::AltModifier);
  QVERIFY(toggle->isChecked());
  Search(QStringLiteral("(a+)+$|ga.n"));
  QCOMPARE(PaneLines(), QStringList({Shown("a.txt") + ":", "", "00003: needle again", "",
                                     "Matching limit reached in line 1 of file " + Shown("s1") + "/e.txt", "",
                                     "1 Matching Lines in 1 Files", Rule, ""}));
  QCOMPARE(asked_.size(), 1);
  QCOMPARE(asked_.first().Caption, QStringLiteral("ERROR"));
  // Checked while the window searched, kept for the next start.
  form_.reset();
  form_ = std::make_unique<TTrovaskForm>(QStringList{"trovask"});
  QVERIFY(Child<QToolButton>("RegexButton")->isChecked());
  Child<QToolButton>("RegexButton")->click();
  form_ = std::make_unique<TTrovaskForm>(QStringList{"trovask"});
  QVERIFY(!Child<QToolButton>("RegexButton")->isChecked());
}

void TestSearch::shouldSearchNothingWhenAPatternDoesNotCompile() {
  QStringList messages;
  form_->SetMessageBox([&messages](QWidget*, const QString& text, const QString& caption) {
    messages << caption + ": " + text;
  });
  Child<QToolButton>("RegexButton")->setChecked(true);
  Search(QStringLiteral("needle [unclosed"));
  QCOMPARE(messages, QStringList({"REGULAR EXPRESSION: Cannot compile the pattern \"[unclosed\" at character 9: "
                                  "missing terminating ] for character class"}));
  QVERIFY(Pane()->IsEmpty());
  QVERIFY(Child("SearchButton")->isEnabled());
  QVERIFY(Child("RegexButton")->isEnabled());
  // As plain text the same strings are searched.
  Child<QToolButton>("RegexButton")->setChecked(false);
  Search(QStringLiteral("needle [unclosed"));
  QCOMPARE(PaneLines().value(PaneLines().size() - 3), QStringLiteral("0 Matching Lines in 0 Files"));
}

// On a file system that keeps case, the heading, the error line and box and
// the status show paths that exist, in every letter.
void TestSearch::shouldShowPathsInTheirOwnCase() {
  WriteFile("Src/UI/Trovask1.cpp", "needle\n");
  QVERIFY(QFile::link(tree_->filePath("gone"), tree_->filePath("Src/UI/Gone.cpp")));
  Search(QStringLiteral("needle"), QStringLiteral("*.CPP"));
  const QString folder = tree_->filePath("Src/UI");
  QVERIFY(QFileInfo::exists(folder + "/Trovask1.cpp"));
  const QString error = "Cannot open file " + folder + "/Gone.cpp";
  QCOMPARE(PaneLines().mid(0, 5), (QStringList{error, "", folder + "/Trovask1.cpp:", "", "00001: needle"}));
  QCOMPARE(asked_.size(), 1);
  QCOMPARE(asked_[0].Message, error + "\n");
  // The mask is shown as typed.
  Box(OptionBox::SearchSubs)->setChecked(false);
  Search(QStringLiteral("needle"), QStringLiteral("*.Md"));
  QCOMPARE(PaneLines().last(), QString());
  QVERIFY2(PaneLines().contains("Cannot find file(s) named " + tree_->path() + "/*.Md"), qPrintable(PaneLines().join("|")));
}

// The field ticks while a file holds the run, and ends with the summary's
// counts; a screen reader reads them.
void TestSearch::shouldCountTheRunInTheProgressField() {
  auto* field = Child<QLabel>("SearchProgressField");
  QVERIFY(field->text().isEmpty());
  QString during;
  AtFirstHeading([&] {
    QTest::qWait(3 * TSearchProgress::UpdateMs);
    during = field->text();
  });
  Search();
  QVERIFY2(during.startsWith("0 files searched, 0 matching lines in 0 files, 0."), qPrintable(during));
  QVERIFY2(!during.endsWith(" 0.0 s"), qPrintable(during));
  const QRegularExpression summary(QStringLiteral("^(\\d+) Matching Lines in (\\d+) Files$"));
  const QRegularExpressionMatch counts = summary.match(Status());
  QVERIFY(counts.hasMatch());
  QVERIFY2(field->text().startsWith(QStringLiteral("3 files searched, %1 matching lines in %2 files, ")
                                        .arg(counts.captured(1), counts.captured(2))),
           qPrintable(field->text()));
  QAccessibleInterface* read = QAccessible::queryAccessibleInterface(field);
  QCOMPARE(read->text(QAccessible::Name), QStringLiteral("Search Progress"));
  QCOMPARE(read->text(QAccessible::Description), field->text());
  Child<QToolButton>("ClearButton")->click();
  QVERIFY(field->text().isEmpty());
}

// Two runs of one file each, listed one below the other: each run's lines
// lead to its own file, though each run's first file is its first.
void TestSearch::shouldLeadEachRunsLinesToTheirOwnFile() {
  for (const char* folder : {"s1", "s2"}) Search(QStringLiteral("needle"), QStringLiteral("*.txt"), tree_->filePath(folder));
  QCOMPARE(PaneLines().mid(0, 3), (QStringList{Shown("s1/b.txt") + ":", "", "00001: needle in s1"}));
  const qsizetype second = PaneLines().indexOf(Shown("s2/c.txt") + ":");
  QVERIFY(second > 0);
  for (const qsizetype line : {qsizetype(0), qsizetype(2)})
    QCOMPARE(Pane()->ListedFileAt(line).Path, tree_->filePath("s1/b.txt"));
  for (const qsizetype line : {second, second + 2}) QCOMPARE(Pane()->ListedFileAt(line).Path, tree_->filePath("s2/c.txt"));
  QCOMPARE(Pane()->ListedFileAt(second + 2).Number, qint64(1));
}

void TestSearch::shouldEndWithTheLongestLineWithTheDataOption() {
  form_->State().ShowLongest = true;  // as "-data" sets it at activation
  Search();
  // The longest lines, such as "alpha needle", have 12 characters, or 13 with their line feed.
  QCOMPARE(Status(), QStringLiteral("Longest string found = 13 characters"));
}

namespace {

// A file system whose every listing runs out of memory.
class ExhaustedFileSystem : public MemoryFileSystem {
 public:
  ExhaustedFileSystem() : MemoryFileSystem() {}
  FolderListing ListFolder(const std::string&) override { throw std::bad_alloc(); }
  int FolderError(const std::string&) override { return 0; }
};

}  // namespace

void TestSearch::shouldUnlockTheWindowWhenTheRunFails() {
  Search();
  // Taken after a complete run, so Clear and Print are enabled in the state that has to come back.
  const Moment before = Now();
  form_->SetFileSystem(std::make_unique<ExhaustedFileSystem>());
  // What the run threw reaches the event loop, whose error box shows it.
  auto* app = static_cast<TTrovaskApplication*>(QCoreApplication::instance());
  QStringList errorBoxes;
  // Captures a local list by reference, so it is replaced by an empty function below, before the
  // list goes out of scope.
  app->SetExceptionBox([&](const QString& message) { errorBoxes << message; });
  // The three texts are still in place from the first run, so the click alone starts the search.
  Child<QPushButton>("SearchButton")->click();
  QTRY_VERIFY_WITH_TIMEOUT(!form_->Searching(), 20000);
  app->SetExceptionBox({});
  QCOMPARE(errorBoxes, QStringList{QString::fromLatin1(std::bad_alloc().what())});
  const Moment after = Now();
  QCOMPARE(after.Enabled, before.Enabled);
  QCOMPARE(after.SearchCaption, QStringLiteral("S e a r c h"));
  QVERIFY(!after.BusyCursor);
  QCOMPARE(after.Progress, ProgressState::None);
}

// Closing asks the run to stop; the window closes when the run has ended,
// and writes its settings as on any close. The link in s2 is never reached.
void TestSearch::shouldCloseOnlyOnceTheRunHasStopped() {
  QVERIFY(QFile::link(tree_->filePath("gone"), tree_->filePath("s2/z.txt")));
  QSignalSpy closed(form_.get(), &TTrovaskForm::FormClosed);
  bool visibleAfterClose = false;
  AtFirstHeading([&] {
    form_->close();
    visibleAfterClose = form_->isVisible();
    QCOMPARE(closed.size(), 0);
  });
  Search();
  QVERIFY(visibleAfterClose);
  QCOMPARE(closed.size(), 1);
  QVERIFY(!form_->isVisible());
  QCOMPARE(Status(), QStringLiteral("Stopping..."));  // what the window said while it waited
  QVERIFY(asked_.isEmpty());
  // The file's two lines, then the summary. The empty line after a file's
  // lines comes only when the file ended before the Stop was seen, and the
  // Stop may be seen as soon as the heading is handed to the window.
  const QStringList lines = PaneLines();
  QVERIFY(lines.size() > 5);
  QCOMPARE(lines.mid(2, 2), (QStringList{QStringLiteral("00001: alpha needle"), QStringLiteral("00003: needle again")}));
  const qsizetype summary = lines.at(4).isEmpty() ? 5 : 4;
  QCOMPARE(lines.at(summary), QStringLiteral("2 Matching Lines in 1 Files -- SEARCH INTERRUPTED"));
  const auto settings = ReadSettings(form_->SettingsPath());
  QVERIFY(settings.has_value());
  QCOMPARE(settings->SearchText, std::optional<Text>(u"needle"));
}

// ---- Keyboard ----

void TestSearch::shouldStopOnEscapeAndGiveTheFocusBackToTheSearchButton() {
  QWidget* focusDuring = nullptr;
  QString statusWhileClosing;
  AtFirstHeading([&] {
    // Read during the run, when the button that had the focus is disabled and the focus has moved.
    focusDuring = QApplication::focusWidget();
    QTest::keyClick(focusDuring ? focusDuring : form_.get(), Qt::Key_Escape);
  });
  // Gives the run a known place to return the focus to, which is checked after it has ended.
  Child("SearchButton")->setFocus();
  Search();
  QCOMPARE(focusDuring, Child("StopBtn"));  // Enter or Space would stop it too
  QVERIFY(form_->State().StopRequested);
  QCOMPARE(Status(), QStringLiteral("2 Matching Lines in 1 Files -- SEARCH INTERRUPTED"));
  QCOMPARE(QApplication::focusWidget(), Child("SearchButton"));
  // Escape while no search runs does nothing.
  QTest::keyClick(Child("SearchButton"), Qt::Key_Escape);
  // A stray Escape must not act as a close, as it would in a dialog.
  QVERIFY(form_->isVisible());
}

void TestSearch::shouldGiveTheFocusBackToTheBoxWhereEnterWasPressed() {
  Child<QComboBox>("PathComboBox")->setEditText(tree_->path());
  Child<QLineEdit>("FileEdit")->setText(QStringLiteral("*.txt"));
  Child<QLineEdit>("SearchString")->setText(QStringLiteral("needle"));
  // The key press itself starts the run here, so the texts are filled in directly and the Search
  // helper, which clicks the button, is not used.
  for (const char* box : {"SearchString", "FileEdit"}) {
    Child(box)->setFocus();
    QTest::keyClick(Child(box), Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(!form_->Searching(), 20000);
    QCOMPARE(QApplication::focusWidget(), Child(box));
  }
  QCOMPARE(PaneLines(), TreeListing() + TreeListing().mid(0));
}

void TestSearch::shouldReachClearAndPrintByTabAndTheirShortcuts() {
  Search();
  Pane()->setFocus();
  // A disabled control is skipped by Tab, so the focus goes from the pane straight to Clear.
  QTest::keyClick(Pane(), Qt::Key_Tab);  // Stop is disabled now
  QCOMPARE(QApplication::focusWidget(), Child("ClearButton"));
  QTest::keyClick(Child("ClearButton"), Qt::Key_Tab);
  QCOMPARE(QApplication::focusWidget(), Child("PrintResultsButton"));
  int printDialogs = 0;
  // Returning false stands for a cancelled dialog: the shortcut is counted and nothing is printed.
  form_->SetPrintDialog([&](QPrinter&, QWidget*) {
    ++printDialogs;
    return false;
  });
  QTest::keyClick(Pane(), Qt::Key_P, Qt::ControlModifier);
  QCOMPARE(printDialogs, 1);
  QTest::keyClick(Pane(), Qt::Key_L, Qt::ControlModifier);
  QVERIFY(Pane()->IsEmpty());
  QCOMPARE(Status(), QString());
  QTest::keyClick(Pane(), Qt::Key_P, Qt::ControlModifier);  // Print is disabled with nothing to print
  QCOMPARE(printDialogs, 1);
}

void TestSearch::shouldOpenTheMenuAtTheCaretFromTheKeyboard_data() {
  QTest::addColumn<bool>("menuKey");
  QTest::newRow("menu key") << true;
  QTest::newRow("Shift+F10") << false;
}

// The menu key reaches the focused control as a keyboard context menu event
// at the place the control gives for its caret; Shift+F10 is a key.
void TestSearch::shouldOpenTheMenuAtTheCaretFromTheKeyboard() {
  QFETCH(bool, menuKey);
  Search();
  Pane()->setFocus();
  const qsizetype line = 2;  // "00001: alpha needle", a line of a.txt
  QVERIFY(Pane()->Line(line).startsWith(QStringLiteral("00001: alpha")));
  Pane()->SetCaret({line, 4});
  QPoint menuAt;
  bool openFileEnabled = false;
  // Armed before the menu opens, because a menu can run its own event loop until it is closed. The
  // function notes the position and closes the menu, so the test can go on.
  QTimer::singleShot(0, form_.get(), [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    // With no menu open the flag stays false, and the check after the key press reports it.
    if (!menu) return;
    menuAt = menu->pos();
    openFileEnabled = menu->findChild<QAction*>("OpenFileItem")->isEnabled();
    menu->close();
  });
  if (menuKey) {
    // Qt asks the focused widget for its cursor rectangle in the same way, so the hand-made event
    // carries the place that a real menu key would.
    const QPoint at = Pane()->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    QContextMenuEvent event(QContextMenuEvent::Keyboard, at, Pane()->mapToGlobal(at));
    QApplication::sendEvent(Pane(), &event);
  } else {
    QTest::keyClick(Pane(), Qt::Key_F10, Qt::ShiftModifier);
  }
  QVERIFY(openFileEnabled);
  const QRect caret = Pane()->CharacterRect({line, 4});
  QVERIFY(!caret.isNull());
  // The menu belongs at the left edge of the character and at half its height. The rectangle is in
  // viewport coordinates, so it is mapped to the screen through the viewport.
  const QPoint expected = Pane()->viewport()->mapToGlobal(QPoint(caret.left(), caret.center().y()));
  // Horizontal and vertical distance are added, so the menu may be off by 2 pixels in total.
  QVERIFY2((menuAt - expected).manhattanLength() <= 2,
           qPrintable(QStringLiteral("menu at %1,%2, caret at %3,%4")
                          .arg(menuAt.x()).arg(menuAt.y()).arg(expected.x()).arg(expected.y())));
}

// ---- Clear and Print ----

void TestSearch::shouldClearThePaneAndStatusButKeepTheFlags_data() {
  QTest::addColumn<QString>("before");
  QTest::newRow("after a run") << "run";
  QTest::newRow("after an output failure") << "failure";
  QTest::newRow("on an empty pane") << "empty";
}

void TestSearch::shouldClearThePaneAndStatusButKeepTheFlags() {
  QFETCH(QString, before);
  if (before == "failure") Pane()->SetCapacity({5, 100000});
  Search(QStringLiteral("needle ") + QString(400, 'x'));  // nothing matches
  Search();
  // Empties the pane directly and not through the button, so the click below meets a pane with
  // nothing in it.
  if (before == "empty") Pane()->ClearLines();
  const bool outputFailed = form_->State().OutputFailed;
  // A copy, so that later comparisons are against the values before Clear and not against the live
  // state.
  const SearchState counters = form_->State();
  // Makes sure the row really produced, or avoided, the failure it is named after.
  QCOMPARE(outputFailed, before == "failure");
  Child<QToolButton>("ClearButton")->click();
  QVERIFY(Pane()->IsEmpty());
  QCOMPARE(Pane()->PlainText(), QString());
  QVERIFY(!Child("ClearButton")->isEnabled());
  QVERIFY(!Child("PrintResultsButton")->isEnabled());
  QCOMPARE(Status(), QString());
  QCOMPARE(form_->State().OutputFailed, outputFailed);
  QCOMPARE(form_->State().MatchingLines, counters.MatchingLines);
  QCOMPARE(form_->State().LineCut, counters.LineCut);
}

void TestSearch::shouldPrintTheListingToTheChosenPrinter() {
  Search();
  QTemporaryDir out;
  const QString pdf = out.filePath(QStringLiteral("listing.pdf"));
  QMarginsF margins;
  QWidget* dialogParent = nullptr;
  form_->SetPrintDialog([&](QPrinter& printer, QWidget* parent) {
    margins = printer.pageLayout().margins();
    dialogParent = parent;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    return true;
  });
  const QString listing = Pane()->PlainText();
  Child<QToolButton>("PrintResultsButton")->click();
  // The printer starts with its own default margins, not none.
  QCOMPARE(margins, QPrinter(QPrinter::HighResolution).pageLayout().margins());
  QVERIFY(margins.left() > 0 && margins.top() > 0);
  QCOMPARE(dialogParent, form_.get());
  QFile file(pdf);
  QVERIFY(file.open(QIODevice::ReadOnly));
  QByteArray title = "\xfe\xff";
  for (QChar c : form_->windowTitle()) title += '\0' + QByteArray(1, char(c.unicode()));
  QVERIFY(file.readAll().contains("/Title (" + title + ")"));
  QCOMPARE(Pane()->PlainText(), listing);
  QVERIFY(Child("PrintResultsButton")->isEnabled());
  QVERIFY(Child("ClearButton")->isEnabled());
}

void TestSearch::shouldPrintNothingWhenTheDialogIsCancelled() {
  Search();
  QTemporaryDir out;
  const QString pdf = out.filePath(QStringLiteral("listing.pdf"));
  int shown = 0;
  form_->SetPrintDialog([&](QPrinter& printer, QWidget*) {
    ++shown;
    // The output is fully set up although the dialog is cancelled, so printing by mistake would
    // leave a file for the check below to find.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    return false;
  });
  Child<QToolButton>("PrintResultsButton")->click();
  QCOMPARE(shown, 1);
  QVERIFY(!QFile::exists(pdf));
  QVERIFY(Child("PrintResultsButton")->isEnabled());
  QVERIFY(Child("ClearButton")->isEnabled());
  QCOMPARE(PaneLines(), TreeListing());
}

// ---- Speed buttons ----

void TestSearch::shouldShowGreyedPicturesWhileDisabled_data() {
  QTest::addColumn<QString>("name");
  QTest::newRow("Stop") << "StopBtn";
  QTest::newRow("Clear") << "ClearButton";
  QTest::newRow("Print") << "PrintResultsButton";
}

void TestSearch::shouldShowGreyedPicturesWhileDisabled() {
  QFETCH(QString, name);
  auto* button = Child<QToolButton>(qPrintable(name));
  QVERIFY(button->autoRaise());
  const QIcon icon = button->icon();
  QVERIFY(!icon.isNull());
  const QImage normal = icon.pixmap(16, QIcon::Normal).toImage();
  QStyleOption option;
  option.initFrom(button);
  // Asks the button's style for the disabled picture, made from the normal one, and converts it so
  // that single pixels can be read with their alpha.
  const QImage greyed = button->style()
                            ->generatedIconPixmap(QIcon::Disabled, icon.pixmap(16, QIcon::Normal), &option)
                            .toImage()
                            .convertToFormat(QImage::Format_ARGB32);
  QVERIFY(normal != greyed);
  int coloured = 0;
  for (int y = 0; y < greyed.height(); ++y)
    for (int x = 0; x < greyed.width(); ++x) {
      const QColor c = greyed.pixelColor(x, y);
      // Transparent pixels are skipped. A difference of up to 12 between neighbouring channels
      // still counts as grey: 120, 128, 136 passes, while 120, 140, 140 is coloured.
      if (c.alpha() > 0 && (qAbs(c.red() - c.green()) > 12 || qAbs(c.green() - c.blue()) > 12)) ++coloured;
    }
  QCOMPARE(coloured, 0);
}

// The program's application object, which shows what reaches its event loop.
int main(int argc, char** argv) {
  // Must exist before any widget is created. One test casts the application instance to this type,
  // so a plain QApplication would not do.
  TTrovaskApplication app(argc, argv);
  TestSearch test;
  QTEST_SET_MAIN_SOURCE_PATH
  return QTest::qExec(&test, argc, argv);
}
#include "tst_search.moc"
