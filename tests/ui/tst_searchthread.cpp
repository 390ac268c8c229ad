// The window searches on a thread of its own: while a file is still being
// read, the window goes on handling its events, shows the lines already
// listed and takes Stop, which ends the run within one read. The file's
// second read waits until the test has seen its first line on screen; a
// window that searched on its own thread of events would never get there,
// and the read gives up after a while, which the test reports.
//
// Between the two threads: the bounded queue of batches and the question
// beside it, and runs through a queue that fills, whose window stops them,
// whose pane fills, or that is gone while the engine's thread waits.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "FindControl.h"
#include "Gate.h"
#include "engine/match/SearchTerms.h"
#include "support/MemoryFileSystem.h"
#include "ui/main/Trovask1.h"
#include "ui/pane/ListingBudget.h"
#include "ui/pane/ListingModel.h"
#include "ui/pane/ResultsPane.h"
#include "ui/search/BatchQueue.h"
#include "ui/search/SearchThread.h"
#include "ui/search/WindowSink.h"

using namespace trovask;

Q_DECLARE_METATYPE(trovask::DialogAnswer)

namespace {

// Whether `done` comes true within a few seconds, without handling the
// window's events (so nothing is taken from a queue meanwhile).
template <typename Done>
bool WaitFor(Done done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

// Joins a thread that is to end by itself; one still waiting fails the run
// whole rather than hang it.
void JoinWhenDone(std::thread& thread, const std::atomic<bool>& done) {
  if (!WaitFor([&] { return done.load(); })) qFatal("a thread still waits on the queue");
  thread.join();
}

// Takes what the queue holds into the model until it holds `lines` lines or
// the question comes, for a few seconds at most; returns the question.
std::optional<TQuestion> TakeInto(TBatchQueue& queue, TListingModel& model, qsizetype lines,
                                  std::size_t* mostTaken = nullptr) {
  std::vector<TListingBatch> taken;
  std::optional<TQuestion> question;
  WaitFor([&] {
    question = queue.Take(taken);
    if (mostTaken) *mostTaken = std::max(*mostTaken, taken.size());
    for (TListingBatch& batch : taken) {
      model.Take(batch.Lines());
      batch.Clear();
    }
    return question || model.Count() >= lines;
  });
  return question;
}

QStringList LinesOf(const TListingModel& model) {
  QStringList lines;
  for (qsizetype i = 0; i < model.Count(); ++i) lines << model.Line(i);
  return lines;
}

// A pane, a status bar and the window's sink over them, and a run of the
// engine on its own thread through a queue of the given size: /t/a.txt holds
// so many matching lines, and /t/b.txt one more.
struct RunFixture {
  static constexpr int Matches = 3000;

  QWidget window;
  TResultsPane* pane = new TResultsPane(&window);
  QStatusBar* statusBar = new QStatusBar(&window);
  SearchState state;
  DialogAnswer answer = DialogAnswer::Ok;
  QStringList asked;          // the boxes' messages
  QStringList paneAsked;      // the pane's text as each box showed
  TWindowSink sink{{state, *pane, *statusBar, {}, window}, [this](QWidget*, const QString& message, const QString&) {
                     asked << message;
                     paneAsked << pane->PlainText();
                     return answer;
                   }};
  MemoryFileSystem files;
  std::unique_ptr<TSearchThread> run;

  explicit RunFixture(MemoryEntryFlags first = {}) {
    std::string text;
    for (int i = 0; i < Matches; ++i) text += "needle " + std::to_string(i) + "\n";
    files.AddFile(u"/t/a.txt", text, first).AddFile(u"/t/b.txt", "needle in b\n");
  }
  void Start(std::size_t queueBytes) {
    SearchOptions options;
    options.LineNumbers = true;
    SearchRequest request{u"/t", u"*.txt", u"needle", options};
    run = std::make_unique<TSearchThread>(sink, state, nullptr, queueBytes);
    run->Start(request, files, pane->Budget(), SubmatchFinder(SplitSearchText(request.SearchText), options));
  }
  // Handles the window's events until the run has ended.
  bool Finish() {
    QSignalSpy finished(run.get(), &TSearchThread::Finished);
    return finished.wait(20000);
  }
  QStringList Lines() const { return pane->PlainText().split(QLatin1Char('\n')); }
};

const QString Rule(52, QLatin1Char('_'));

// Gives its text in two reads, the second only once the gate is open.
class GatedReader : public FileReader {
 public:
  GatedReader(Gate& gate, std::string first, std::string second, bool& gaveUp)
      : gate_(gate), parts_{std::move(first), std::move(second)}, gaveUp_(gaveUp) {}

  std::size_t Read(unsigned char* buffer, std::size_t size) override {
    if (next_ == 2) return 0;
    if (next_ == 1 && !gate_.WaitOpen()) gaveUp_ = true;
    const std::string& part = parts_[next_++];
    const std::size_t n = std::min(size, part.size());
    std::memcpy(buffer, part.data(), n);
    return n;
  }
  bool ReadFailed() const override { return false; }
  bool Close() override { return true; }

 private:
  Gate& gate_;
  std::string parts_[2];
  int next_ = 0;
  bool& gaveUp_;
};

// /t/a.txt is read through the gate; /t/s/b.txt is an ordinary file.
class GatedFileSystem : public FileSystem {
 public:
  GatedFileSystem(Gate& gate, bool& gaveUp) : gate_(gate), gaveUp_(gaveUp) {
    files_.AddFile(u"/t/a.txt", "").AddFile(u"/t/s/b.txt", "needle in b\n");
  }
  PathStyle Style() const override { return PosixPathStyle; }
  FolderListing ListFolder(const std::string& folder) override { return files_.ListFolder(folder); }
  int FolderError(const std::string& folder) override { return files_.FolderError(folder); }
  std::unique_ptr<FileReader> OpenFile(const std::string& path, int& error) override {
    if (path == "/t/a.txt")
      return std::make_unique<GatedReader>(gate_, "needle one\nhay\n", "needle two\n", gaveUp_);
    return files_.OpenFile(path, error);
  }

 private:
  MemoryFileSystem files_{PosixPathStyle};
  Gate& gate_;
  bool& gaveUp_;
};

}  // namespace

class TestSearchThread : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void shouldShowListedLinesWhileAFileIsStillRead();
  void shouldTakeStopWhileAFileIsReadAndEndWithinOneRead();

  void shouldKeepTheOrderAndWaitWhileTheQueueIsFull();
  void shouldAskOnlyAfterTheBatchesBeforeTheQuestion();
  void shouldJoinBatchesTheWindowHasNotTakenButKeepEachStatus();
  void shouldLetTheEngineGoWhenTheQueueCloses_data();
  void shouldLetTheEngineGoWhenTheQueueCloses();

  void shouldListEveryLineInOrderThroughAQueueThatFills();
  void shouldEndARunStoppedWhileTheQueueIsFull();
  void shouldEndTheRunAtOnceWhenThePaneIsFull();
  void shouldAskWithTheErrorLineInThePaneAndTakeTheAnswer_data();
  void shouldAskWithTheErrorLineInThePaneAndTakeTheAnswer();
  void shouldNotWaitForAWindowThatIsGone_data();
  void shouldNotWaitForAWindowThatIsGone();

 private:
  QStringList PaneLines() const;
  // Runs a search of /t with the window's first options (Ignore Case, Line
  // Numbers, Search Subfolders), doing `whenFirstLineShows` once the pane
  // shows a.txt's first line.
  void SearchWhileWatching(std::function<void()> whenFirstLineShows);

  std::unique_ptr<QTemporaryDir> config_;
  std::unique_ptr<TTrovaskForm> form_;
  std::unique_ptr<Gate> gate_;  // shut again for each test
  bool gaveUp_ = false;
  bool searchingWhenShown_ = false;
};

void TestSearchThread::init() {
  config_ = std::make_unique<QTemporaryDir>();
  qputenv("XDG_CONFIG_HOME", config_->path().toLocal8Bit());
  form_ = std::make_unique<TTrovaskForm>(QStringList{"trovask"});
  form_->SetOkCancelBox([](QWidget*, const QString&, const QString&) { return DialogAnswer::Ok; });
  form_->show();
  gaveUp_ = false;
  searchingWhenShown_ = false;
  gate_ = std::make_unique<Gate>();
  form_->SetFileSystem(std::make_unique<GatedFileSystem>(*gate_, gaveUp_));
}

void TestSearchThread::cleanup() {
  form_.reset();
  gate_.reset();
  config_.reset();
}

QStringList TestSearchThread::PaneLines() const {
  return FindControl<TResultsPane>(form_.get(), "RichEditSearchResults")->PlainText().split('\n');
}

void TestSearchThread::SearchWhileWatching(std::function<void()> whenFirstLineShows) {
  FindControl<QComboBox>(form_.get(), "PathComboBox")->setEditText(QStringLiteral("/t"));
  FindControl<QLineEdit>(form_.get(), "FileEdit")->setText(QStringLiteral("*.txt"));
  FindControl<QLineEdit>(form_.get(), "SearchString")->setText(QStringLiteral("needle"));
  QTimer watch;
  connect(&watch, &QTimer::timeout, this, [&] {
    if (!PaneLines().contains(QStringLiteral("00001: needle one"))) return;
    watch.stop();
    searchingWhenShown_ = form_->Searching();
    whenFirstLineShows();
    gate_->Open();
  });
  watch.start(1);
  FindControl<QPushButton>(form_.get(), "SearchButton")->click();
  QTRY_VERIFY_WITH_TIMEOUT(!form_->Searching(), 20000);
  QVERIFY2(!gaveUp_, "the window handled no event while the file was read");
  QVERIFY(searchingWhenShown_);
}

void TestSearchThread::shouldShowListedLinesWhileAFileIsStillRead() {
  SearchWhileWatching([] {});
  QCOMPARE(PaneLines(), (QStringList{"/t/a.txt:", "", "00001: needle one", "00003: needle two", "",
                                     "/t/s/b.txt:", "", "00001: needle in b", "",
                                     "3 Matching Lines in 2 Files", QString(52, QLatin1Char('_')), ""}));
}

void TestSearchThread::shouldTakeStopWhileAFileIsReadAndEndWithinOneRead() {
  SearchWhileWatching([this] { FindControl<QToolButton>(form_.get(), "StopBtn")->click(); });
  QVERIFY(form_->State().StopRequested);
  // What the read under way gave is not listed, nor is any later file.
  QCOMPARE(PaneLines(), (QStringList{"/t/a.txt:", "", "00001: needle one",
                                     "1 Matching Lines in 1 Files -- SEARCH INTERRUPTED",
                                     QString(52, QLatin1Char('_')), ""}));
}

// ---- The queue ----

// A queue of two batches' room: the engine's side waits once it is full,
// the window never takes more than it holds, and every line comes in order.
void TestSearchThread::shouldKeepTheOrderAndWaitWhileTheQueueIsFull() {
  constexpr int Batches = 40;
  TBatchQueue queue([] {}, 2 * TBatchQueue::BytesPerBatch);
  std::atomic<bool> done{false}, leftFilled{false};
  std::thread engine([&] {
    TListingBatch batch;
    for (int i = 0; i < Batches; ++i) {
      batch.SetStatus(u"/T/");
      batch.Lines().Add(QString::number(i));
      queue.Push(batch);
      if (!batch.Empty()) leftFilled = true;
    }
    done = true;
  });
  QVERIFY(WaitFor([&] { return queue.EngineWaits(); }));
  QVERIFY(!done);
  TListingModel model;
  std::size_t mostTaken = 0;
  QVERIFY(!TakeInto(queue, model, Batches, &mostTaken));
  JoinWhenDone(engine, done);
  QStringList expected;
  for (int i = 0; i < Batches; ++i) expected << QString::number(i);
  QCOMPARE(LinesOf(model), expected);
  QCOMPARE(mostTaken, std::size_t(2));
  QVERIFY(!leftFilled);
  QVERIFY(!queue.EngineWaits());
}

// The question comes with or after every batch queued before it, the
// engine's side waits for its answer and gets it, and the window is woken
// once while it keeps taking, again after it has slept.
void TestSearchThread::shouldAskOnlyAfterTheBatchesBeforeTheQuestion() {
  std::atomic<int> wakes{0};
  std::atomic<bool> done{false};
  TBatchQueue queue([&] { ++wakes; });
  DialogAnswer answer = DialogAnswer::Ok;
  std::thread engine([&] {
    TListingBatch batch;
    for (const char16_t* line : {u"one", u"Cannot open file /t/a.txt"}) {
      batch.Lines().Add(line);
      queue.Push(batch);
    }
    answer = queue.Ask(u"Cannot open file /t/a.txt\n", u"CANNOT OPEN FILE");
    batch.Lines().Add(u"after the answer");
    queue.Push(batch);
    done = true;
  });
  TListingModel model;
  const std::optional<TQuestion> question = TakeInto(queue, model, 3);
  QVERIFY(question);
  QCOMPARE(LinesOf(model), (QStringList{"one", "Cannot open file /t/a.txt"}));
  QCOMPARE(question->Message, Text(u"Cannot open file /t/a.txt\n"));
  QCOMPARE(question->Caption, Text(u"CANNOT OPEN FILE"));
  QVERIFY(queue.EngineWaits());
  queue.Answer(DialogAnswer::Cancel);
  QVERIFY(!TakeInto(queue, model, 3));
  JoinWhenDone(engine, done);
  QCOMPARE(answer, DialogAnswer::Cancel);
  QCOMPARE(LinesOf(model).last(), QStringLiteral("after the answer"));
  QCOMPARE(wakes.load(), 1);
  QVERIFY(queue.SleepIfEmpty());
  TListingBatch more;
  more.Lines().Add(u"more");
  queue.Push(more);
  QCOMPARE(wakes.load(), 2);
  QVERIFY(!queue.SleepIfEmpty());
}

// A walk hands over at every file's end: batches that the window has not
// taken yet go into one, in order, but a batch with a status text of its
// own, or one that starts over, stays a batch, so every status shows and
// the pane is emptied where the run said.
void TestSearchThread::shouldJoinBatchesTheWindowHasNotTakenButKeepEachStatus() {
  TBatchQueue queue([] {});
  TListingBatch batch;
  const auto push = [&](const char16_t* line, const char16_t* status = nullptr, bool startsOver = false) {
    if (startsOver) batch.StartOver();
    if (status) batch.SetStatus(status);
    batch.Lines().Add(line);
    queue.Push(batch);
  };
  push(u"one", u"/T/");
  push(u"two");
  push(u"three");
  push(u"four", u"/T/S/");
  push(u"five");
  push(u"six", nullptr, true);
  batch.SetProgress(ProgressState::None);
  push(u"seven");
  std::vector<TListingBatch> taken;
  QVERIFY(!queue.Take(taken));
  QStringList batches;
  for (const TListingBatch& one : taken) {
    TListingModel model;
    model.Take(one.Lines());
    const QString status = one.Status() ? QString::fromStdU16String(*one.Status()) : QStringLiteral("-");
    batches << status + (one.StartsOver() ? " over " : " ") + LinesOf(model).join(u',') +
                   (one.Progress() ? " progress" : "");
  }
  QCOMPARE(batches, (QStringList{"/T/ one,two,three", "/T/S/ four,five", "- over six,seven progress"}));
}

void TestSearchThread::shouldLetTheEngineGoWhenTheQueueCloses_data() {
  QTest::addColumn<bool>("asking");
  QTest::newRow("waiting for room") << false;
  QTest::newRow("waiting for an answer") << true;
}

// A closed queue lets a waiting engine's side go at once, a question
// answered Cancel; nothing is queued or asked after it.
void TestSearchThread::shouldLetTheEngineGoWhenTheQueueCloses() {
  QFETCH(bool, asking);
  TBatchQueue queue([] {}, 1);
  std::atomic<bool> done{false};
  DialogAnswer answer = DialogAnswer::Ok;
  std::thread engine([&] {
    TListingBatch batch;
    batch.Lines().Add(u"fills the queue");
    queue.Push(batch);
    if (asking) {
      answer = queue.Ask(u"Cannot open file /t/a.txt\n", u"CANNOT OPEN FILE");
    } else {
      batch.Lines().Add(u"waits for room");
      queue.Push(batch);
    }
    done = true;
  });
  QVERIFY(WaitFor([&] { return queue.EngineWaits(); }));
  QVERIFY(!done);
  queue.Close();
  JoinWhenDone(engine, done);
  QCOMPARE(answer, asking ? DialogAnswer::Cancel : DialogAnswer::Ok);
  std::vector<TListingBatch> taken;
  QVERIFY(!queue.Take(taken));
  QVERIFY(taken.empty());
  QCOMPARE(queue.Ask(u"Cannot open file /t/b.txt\n", u"CANNOT OPEN FILE"), DialogAnswer::Cancel);
}

// ---- Runs through the queue ----

void TestSearchThread::shouldListEveryLineInOrderThroughAQueueThatFills() {
  RunFixture f;
  f.Start(1);
  QVERIFY(WaitFor([&] { return f.run->EngineWaits(); }));
  QVERIFY(f.Finish());
  QStringList expected{"/T/A.TXT:", ""};
  for (int i = 0; i < RunFixture::Matches; ++i)
    expected << QStringLiteral("%1: needle %2").arg(i + 1, 5, 10, QLatin1Char('0')).arg(i);
  expected << "" << "/T/B.TXT:" << "" << "00001: needle in b" << "" << "3001 Matching Lines in 2 Files" << Rule << "";
  QCOMPARE(f.Lines(), expected);
  QCOMPARE(f.state.MatchingLines, std::int64_t(3001));
  QCOMPARE(f.pane->ListedFileAt(3 + RunFixture::Matches + 2).Path, QStringLiteral("/t/b.txt"));
}

// Stop is a flag: the engine's thread, waiting for room, sees it once the
// window takes what is queued, and the run ends with what was listed.
void TestSearchThread::shouldEndARunStoppedWhileTheQueueIsFull() {
  RunFixture f;
  f.Start(1);
  QVERIFY(WaitFor([&] { return f.run->EngineWaits(); }));
  f.state.StopRequested = true;
  f.run->TakeStopFromWindow();
  QVERIFY(f.Finish());
  QVERIFY(f.state.StopRequested);
  const QStringList lines = f.Lines();
  QCOMPARE(lines.mid(lines.size() - 2), (QStringList{Rule, ""}));
  const QString summary = lines.at(lines.size() - 3);
  QVERIFY2(summary.endsWith(QStringLiteral(" Matching Lines in 1 Files -- SEARCH INTERRUPTED")), qPrintable(summary));
  QVERIFY2(f.state.MatchingLines < RunFixture::Matches, qPrintable(summary));
  QVERIFY(!lines.contains(QStringLiteral("/T/B.TXT:")));
}

// The pane's capacity is decided on the engine's side: the engine learns of
// the failure at the first line that does not fit (the heading and 98 lines
// fit; the 99th is counted, not listed) and ends the run; the pane then
// holds its notice and the closing lines.
void TestSearchThread::shouldEndTheRunAtOnceWhenThePaneIsFull() {
  RunFixture f;
  f.pane->SetCapacity({100, 1'000'000});
  f.Start(TBatchQueue::DefaultBytes);
  QVERIFY(f.Finish());
  QVERIFY(f.state.OutputFailed);
  const QString summary = QStringLiteral("99 Matching Lines in 1 Files");
  QCOMPARE(f.Lines(), ListingFailureNotice() + (QStringList{summary, Rule, ""}));
  QCOMPARE(f.state.MatchingLines, std::int64_t(99));
  QVERIFY(f.asked.isEmpty());
}

void TestSearchThread::shouldAskWithTheErrorLineInThePaneAndTakeTheAnswer_data() {
  QTest::addColumn<DialogAnswer>("answer");
  QTest::addColumn<bool>("goesOn");
  QTest::newRow("OK: the search goes on") << DialogAnswer::Ok << true;
  QTest::newRow("Cancel: the search ends") << DialogAnswer::Cancel << false;
}

void TestSearchThread::shouldAskWithTheErrorLineInThePaneAndTakeTheAnswer() {
  QFETCH(DialogAnswer, answer);
  QFETCH(bool, goesOn);
  MemoryEntryFlags failing;
  failing.FailOpen = true;
  RunFixture f(failing);
  f.answer = answer;
  f.Start(TBatchQueue::DefaultBytes);
  QVERIFY(f.Finish());
  const QString error = QStringLiteral("Cannot open file /t/a.txt");
  QCOMPARE(f.asked, QStringList{error + "\n"});
  QCOMPARE(f.paneAsked.size(), 1);
  QVERIFY2(f.paneAsked[0].endsWith(error + "\n"), qPrintable(f.paneAsked[0]));  // the line the box speaks of
  QCOMPARE(f.Lines().contains(QStringLiteral("00001: needle in b")), goesOn);
  QCOMPARE(f.files.OpenFiles(), 0);
}

void TestSearchThread::shouldNotWaitForAWindowThatIsGone_data() {
  QTest::addColumn<bool>("question");
  QTest::newRow("the queue full") << false;
  QTest::newRow("a question open") << true;
}

// The window goes while the engine's thread waits for it, and never shows
// the box: the run ends, every file closed, and nothing waits.
void TestSearchThread::shouldNotWaitForAWindowThatIsGone() {
  QFETCH(bool, question);
  MemoryEntryFlags first;
  first.FailOpen = question;
  RunFixture f(first);
  f.Start(question ? TBatchQueue::DefaultBytes : 1);
  QVERIFY(WaitFor([&] { return f.run->EngineWaits(); }));
  f.run.reset();
  QCOMPARE(f.files.OpenFiles(), 0);
  QVERIFY(f.asked.isEmpty());
}

QTEST_MAIN(TestSearchThread)
#include "tst_searchthread.moc"
