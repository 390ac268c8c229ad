// The window searches on a thread of its own: while a file is still being
// read, the window goes on handling its events, shows the lines already
// listed and takes Stop, which ends the run within one read. The file's
// second read waits until the test has seen its first line on screen; a
// window that searched on its own thread of events would never get there,
// and the read gives up after a while, which the test reports.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <cstring>

#include "FindControl.h"
#include "Gate.h"
#include "support/MemoryFileSystem.h"
#include "ui/pane/ResultsPane.h"
#include "ui/main/Trovask1.h"

using namespace trovask;

namespace {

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
  QCOMPARE(PaneLines(), (QStringList{"/T/A.TXT:", "", "00001: needle one", "00003: needle two", "",
                                     "/T/S/B.TXT:", "", "00001: needle in b", "",
                                     "3 Matching Lines in 2 Files", QString(52, QLatin1Char('_')), ""}));
}

void TestSearchThread::shouldTakeStopWhileAFileIsReadAndEndWithinOneRead() {
  SearchWhileWatching([this] { FindControl<QToolButton>(form_.get(), "StopBtn")->click(); });
  QVERIFY(form_->State().StopRequested);
  // What the read under way gave is not listed, nor is any later file.
  QCOMPARE(PaneLines(), (QStringList{"/T/A.TXT:", "", "00001: needle one",
                                     "1 Matching Lines in 1 Files -- SEARCH INTERRUPTED",
                                     QString(52, QLatin1Char('_')), ""}));
}

QTEST_MAIN(TestSearchThread)
#include "tst_searchthread.moc"
