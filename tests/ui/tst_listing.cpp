// Acting on the listing: which file each pane line leads to (headings,
// listed lines, error lines and the rest), opening a file or its folder
// through a stand-in opener, the context menu's states, copying a path and
// saving the listing byte for byte.
#include "FindControl.h"
#include "PaneLines.h"
#include "Gate.h"
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QtTest>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "support/MemoryFileSystem.h"
#include "engine/posix/PosixFileSystem.h"
#include "ui/pane/ResultsPane.h"
#include "ui/main/Trovask1.h"

using namespace trovask;

namespace {

const QString Rule(52, QLatin1Char('_'));

// Holds the run at its first read of a file named last.txt until the test
// lets it go, so that what the test does meanwhile happens during the run.
// The file says it is large, so that the engine's thread, opening it early
// for a worker while it waits, hands it back unread rather than reading it
// itself before the files ahead of it are listed.
class HeldReader : public FileReader {
 public:
  // Takes over the real reader but only borrows the gate, which belongs to the HeldAtLastFile that
  // made this reader and so must outlive it.
  HeldReader(std::unique_ptr<FileReader> file, Gate& gate) : file_(std::move(file)), gate_(gate) {}
  std::size_t Read(unsigned char* buffer, std::size_t size) override {
    // The wait comes before the inner read, so not one byte of the file reaches the engine until
    // LetGo opens the gate.
    gate_.WaitOpen();
    return file_->Read(buffer, size);
  }
  bool ReadFailed() const override { return file_->ReadFailed(); }
  bool Close() override { return file_->Close(); }
  int Error() const override { return file_->Error(); }
  // Reports 1,048,576 bytes whatever the file holds, here the 7 bytes of "needle\n". Read still
  // hands on just what the inner reader gives.
  std::uint64_t SizeAtOpen() const override { return 1u << 20; }

 private:
  std::unique_ptr<FileReader> file_;
  Gate& gate_;
};

class HeldAtLastFile : public PosixFileSystem {
 public:
  std::unique_ptr<FileReader> OpenFile(const std::string& path, int& error) override {
    std::unique_ptr<FileReader> file = PosixFileSystem::OpenFile(path, error);
    if (file && path.ends_with("/last.txt")) return std::make_unique<HeldReader>(std::move(file), gate_);
    return file;
  }
  void LetGo() { gate_.Open(); }

 private:
  Gate gate_;
};

// "H path", "L path number", "E path" or "-" for a pane line.
QString Describe(const ListedFile& file) {
  switch (file.Kind) {
    case ListedKind::Heading: return "H " + file.Path;
    case ListedKind::Line: return "L " + file.Path + " " + QString::number(file.Number);
    case ListedKind::Error: return "E " + file.Path;
    // Covers the blank lines, the summary and the closing rule, and also what ListedFileAt answers
    // for an index that has no line.
    default: return QStringLiteral("-");
  }
}

// A tree with a file that reads, one whose read fails, one that cannot be
// opened and one that cannot be closed, each in a folder of its own.
std::unique_ptr<MemoryFileSystem> TreeWithErrors() {
  // Together the files give 4 matching lines in 3 files: two in a.txt, one in b.txt and one in
  // d.txt. c.txt adds an error line but no match.
  auto files = std::make_unique<MemoryFileSystem>(PosixPathStyle);
  files->AddFile(u"/srv/Data/a.txt", "alpha needle\nnothing\nneedle again\n");
  // The read fails only after its text has been delivered, so the pane shows the matching line
  // first and the error line below it.
  files->AddFile(u"/srv/Data/f1/b.txt", "needle but unreadable\n", {.FailRead = true});
  // A file that cannot be opened gets no heading: its error line stands alone.
  files->AddFile(u"/srv/Data/f2/c.txt", "needle\n", {.FailOpen = true});
  // Closing comes last, so the match is already listed when the error line is added.
  files->AddFile(u"/srv/Data/f3/d.txt", "needle closing\n", {.FailClose = true});
  return files;
}

}  // namespace

class TestListing : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void shouldLeadEachLineToItsFile_data();
  void shouldLeadEachLineToItsFile();
  void shouldForgetTheFilesWithThePane();

  void shouldOpenTheFileOfTheLineByItsTruePath_data();
  void shouldOpenTheFileOfTheLineByItsTruePath();
  void shouldOpenTheCaretsLineOnEnter();
  void shouldOnlyTellWhenTheFileIsGone();
  void shouldFindUtf8TextAndShowItAsWritten();
  void shouldOpenTheFileOfEachOddName();
  void shouldOpenTheContainingFolderAndCopyThePath();
  void shouldOpenAListedFileWhileSearching();

  void shouldEnableOnlyTheMenuItemsThatApply_data();
  void shouldEnableOnlyTheMenuItemsThatApply();
  void shouldOpenCopyAndSelectDuringARun();
  void shouldStayWhereScrolledDuringARun();

  void shouldSaveTheListingByteForByte();
  void shouldSaveWithCtrlSOnlyWhileClearIsEnabled();
  void shouldTellWhenTheListingCannotBeSaved();

 private:
  template <typename T = QWidget>
  T* Child(const char* name) const { return FindControl<T>(form_.get(), name); }
  TResultsPane* Pane() const { return Child<TResultsPane>("RichEditSearchResults"); }
  void Search(const QString& path, const QString& strings = QStringLiteral("needle"));
  void SetBox(const char* name, bool checked) { Child<QAbstractButton>(name)->setChecked(checked); }
  QStringList Mapping() const;
  QPoint PointOf(qsizetype line) const { return PanePointOf(Pane(), line); }
  qsizetype LineStartingWith(const QString& text) const { return PaneLineStartingWith(Pane(), text); }
  QString MenuStates(QPoint point);
  void WriteFile(const QString& relativePath, const QByteArray& content) {
    WriteTreeFile(*tree_, relativePath, content);
  }

  std::unique_ptr<QTemporaryDir> config_;
  std::unique_ptr<QTemporaryDir> tree_;
  std::unique_ptr<TTrovaskForm> form_;
  QList<QUrl> opened_;
  QStringList messages_;
  QString saveAs_;  // what the save dialog stand-in answers
  int saveDialogs_ = 0;
  QString suggested_;  // what the save dialog was offered
};

void TestListing::init() {
  config_ = std::make_unique<QTemporaryDir>();
  qputenv("XDG_CONFIG_HOME", config_->path().toLocal8Bit());
  tree_ = std::make_unique<QTemporaryDir>();
  WriteFile("Notes/Mixed Case.txt", "first needle\nsecond\nthird needle\n");
  form_ = std::make_unique<TTrovaskForm>(QStringList{"trovask"});
  opened_.clear();
  messages_.clear();
  saveAs_.clear();
  saveDialogs_ = 0;
  form_->SetOkCancelBox([](QWidget*, const QString&, const QString&) { return DialogAnswer::Ok; });
  form_->SetUrlOpener([this](const QUrl& url) {
    opened_ << url;
    return true;
  });
  form_->SetMessageBox([this](QWidget*, const QString& text, const QString& caption) {
    messages_ << caption + ": " + text;
  });
  form_->SetSaveFileDialog([this](QWidget*, const QString&, const QString& filter, const QString& suggested) {
    ++saveDialogs_;
    suggested_ = suggested;
    if (!filter.contains("UTF-8 with LF line ends")) return QString();
    return saveAs_;
  });
  form_->show();
  form_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(form_.get()));
}

void TestListing::cleanup() {
  // The form goes first, while the folders it works with still exist; each QTemporaryDir then
  // deletes its folder.
  form_.reset();
  tree_.reset();
  config_.reset();
}

// Runs one search over the *.txt files of the path and returns when it has ended. The strings are
// separated by spaces, as a user would type them.
void TestListing::Search(const QString& path, const QString& strings) {
  Child<QComboBox>("PathComboBox")->setEditText(path);
  Child<QLineEdit>("FileEdit")->setText(QStringLiteral("*.txt"));
  Child<QLineEdit>("SearchString")->setText(strings);
  // click does nothing on a disabled button, so all three boxes must hold text by now.
  Child<QPushButton>("SearchButton")->click();
  // Keeps the event loop turning while it waits, which lets timers set by the tests fire. It gives
  // up after 20 seconds.
  QTRY_VERIFY_WITH_TIMEOUT(!form_->Searching(), 20000);
}

QStringList TestListing::Mapping() const {
  QStringList mapping;
  // Adds one entry for each pane line, blank ones included, so the list's size is also the line
  // count.
  for (qsizetype i = 0; i < Pane()->LineCount(); ++i) mapping << Describe(Pane()->ListedFileAt(i));
  return mapping;
}

// The seven items, in order: "1" enabled, "0" disabled.
QString TestListing::MenuStates(QPoint point) {
  // The menu is built anew at each call, so the states are those of this very moment.
  const std::unique_ptr<QMenu> menu = form_->CreateResultsMenu(point);
  QString states;
  for (const char* name : {"OpenFileItem", "OpenFolderItem", "CopyItem", "CopyPathItem", "SelectAllItem",
                           "SaveListingItem"}) {
    auto* action = menu->findChild<QAction*>(QLatin1String(name));
    // A missing action shows as "?", so the comparison fails with a readable text instead of a
    // null pointer being used.
    states += !action ? QStringLiteral("?") : action->isEnabled() ? QStringLiteral("1") : QStringLiteral("0");
  }
  return states;
}

// ---- The lines' files ----

void TestListing::shouldLeadEachLineToItsFile_data() {
  QTest::addColumn<bool>("lineNumbers");
  QTest::addColumn<bool>("fileNamesOnly");
  QTest::addColumn<QStringList>("mapping");
  const QString a = "/srv/Data/a.txt", b = "/srv/Data/f1/b.txt", c = "/srv/Data/f2/c.txt",
                d = "/srv/Data/f3/d.txt";
  // A file's block is its heading, a blank line, its matches, any error line and a blank line. The
  // blocks take 5, 5, 2 and 5 lines; the summary, the closing rule and an empty last line bring
  // the total to 20.
  QTest::newRow("line numbers") << true << false
                                << QStringList{"H " + a, "-", "L " + a + " 1", "L " + a + " 3", "-",
                                               "H " + b, "-", "L " + b + " 1", "E " + b, "-",
                                               "E " + c, "-",
                                               "H " + d, "-", "L " + d + " 1", "E " + d, "-",
                                               "-", "-", "-"};
  QTest::newRow("without numbers") << false << false
                                   // the pane knows each line's number even when it is not listed
                                   << QStringList{"H " + a, "-", "L " + a + " 1", "L " + a + " 3", "-",
                                                  "H " + b, "-", "L " + b + " 1", "E " + b, "-",
                                                  "E " + c, "-",
                                                  "H " + d, "-", "L " + d + " 1", "E " + d, "-",
                                                  "-", "-", "-"};
  // With names only, the headings follow one another without blank lines, and a blank line comes
  // after each error line.
  QTest::newRow("file names only") << false << true
                                   << QStringList{"H " + a, "H " + b, "E " + b, "-", "E " + c, "-",
                                                  "H " + d, "E " + d, "-", "-", "-", "-", "-"};
}

void TestListing::shouldLeadEachLineToItsFile() {
  QFETCH(bool, lineNumbers);
  QFETCH(bool, fileNamesOnly);
  QFETCH(QStringList, mapping);
  form_->SetFileSystem(TreeWithErrors());
  SetBox("LineNumbersBox", lineNumbers);
  SetBox("FileNameOnlyBox", fileNamesOnly);
  Search("/srv/Data");
  QCOMPARE(Mapping(), mapping);
  // Names keep their case here: the heading is the true path.
  QCOMPARE(Pane()->Line(0), fileNamesOnly ? QStringLiteral("/srv/Data/a.txt") : QStringLiteral("/srv/Data/a.txt:"));
  if (!fileNamesOnly) QCOMPARE(Pane()->Line(2), lineNumbers ? QStringLiteral("00001: alpha needle") : QStringLiteral("alpha needle"));
  QCOMPARE(Pane()->Line(Pane()->LineCount() - 3), QStringLiteral("4 Matching Lines in 3 Files"));
  // A second run adds its own lines below, leading to the same files.
  Search("/srv/Data");
  QCOMPARE(Mapping(), mapping + mapping);
}

// Clear, the failure notice and the run after a failure empty the record too.
void TestListing::shouldForgetTheFilesWithThePane() {
  form_->SetFileSystem(TreeWithErrors());
  Search("/srv/Data");
  Child<QToolButton>("ClearButton")->click();
  QCOMPARE(Pane()->LineCount(), 0);
  QCOMPARE(Describe(Pane()->ListedFileAt(0)), QStringLiteral("-"));
  // The blocks of a.txt, b.txt and c.txt fill 5 + 5 + 2 = 12 lines, so the heading of d.txt is the
  // first line that no longer fits.
  Pane()->SetCapacity({12, 100000});
  Search("/srv/Data");  // fails at the last file's heading
  QVERIFY(form_->State().OutputFailed);
  QCOMPARE(Pane()->Line(0), QStringLiteral("Oops! There was a write error."));
  // After the failure no line of the pane leads to a file, not even one that was listed before it.
  QCOMPARE(Mapping(), QStringList(Pane()->LineCount(), QStringLiteral("-")));
  Pane()->SetCapacity(TResultsPane::DefaultCapacity);
  Search("/srv/Data");
  QCOMPARE(Mapping().first(), QStringLiteral("H /srv/Data/a.txt"));
  // Exactly one run's 20 lines: the failure notice has gone from the pane as well.
  QCOMPARE(Mapping().size(), 20);
}

// ---- Opening ----

void TestListing::shouldOpenTheFileOfTheLineByItsTruePath_data() {
  QTest::addColumn<QString>("line");  // the start of the pane line double-clicked
  QTest::addColumn<bool>("opens");
  // Headings begin with the path's slash and listed lines with a five-digit number, so "/" can
  // find only a heading.
  QTest::newRow("heading") << "/" << true;
  QTest::newRow("listed line") << "00003: third" << true;
  QTest::newRow("summary") << "2 Matching Lines" << false;
  QTest::newRow("closing rule") << "____" << false;
}

void TestListing::shouldOpenTheFileOfTheLineByItsTruePath() {
  QFETCH(QString, line);
  QFETCH(bool, opens);
  Search(tree_->path());
  QTest::mouseDClick(Pane()->viewport(), Qt::LeftButton, {}, PointOf(LineStartingWith(line)));
  // The heading is upper-cased on screen, yet the URL must carry the path as it is on disk, and
  // only once.
  if (opens) QCOMPARE(opened_, QList<QUrl>{QUrl::fromLocalFile(tree_->filePath("Notes/Mixed Case.txt"))});
  else QVERIFY(opened_.isEmpty());
  QVERIFY(messages_.isEmpty());
}

void TestListing::shouldOpenTheCaretsLineOnEnter() {
  // A name that is not UTF-8 is reached by its own bytes.
  const std::string folder = tree_->path().toStdString();
  std::ofstream(folder + "/caf\xe9.txt") << "needle in latin-1 name\n";
  Search(tree_->path());
  const qsizetype heading = LineStartingWith(tree_->path() + "/caf");
  QVERIFY(heading >= 0);
  QTest::mouseClick(Pane()->viewport(), Qt::LeftButton, {}, PointOf(heading + 2));
  QTest::keyClick(Pane(), Qt::Key_Return);
  QCOMPARE(opened_.size(), 1);
  QCOMPARE(opened_[0].toEncoded(), QUrl::fromLocalFile(tree_->path()).toEncoded() + "/caf%E9.txt");
}

void TestListing::shouldOnlyTellWhenTheFileIsGone() {
  Search(tree_->path());
  // Removed after the search, so the pane still lists a file that is no longer there.
  QVERIFY(QFile::remove(tree_->filePath("Notes/Mixed Case.txt")));
  QTest::mouseDClick(Pane()->viewport(), Qt::LeftButton, {}, PointOf(LineStartingWith("00001:")));
  QVERIFY(opened_.isEmpty());
  QCOMPARE(messages_, QStringList{"FILE NOT FOUND: The file " + tree_->filePath("Notes/Mixed Case.txt") +
                                  " no longer exists."});
}

void TestListing::shouldFindUtf8TextAndShowItAsWritten() {
  // Accented Latin, Cyrillic and Japanese words on one line. Each is searched for alone, and each
  // search must show the whole line unchanged.
  const QString words = QStringLiteral("caf\u00e9 na\u00efve \u0414\u043e\u043a\u0443\u043c\u0435\u043d\u0442\u044b \u65e5\u672c\u8a9e");
  WriteFile("Notes/utf8.txt", ("x " + words + "\n").toUtf8());
  WriteFile("Notes/latin.txt", "old caf\xe9\n");  // the Latin-1 byte E9
  for (const QString& word : words.split(' ')) {
    // Without clearing, the line found by the previous word would satisfy the check below.
    Child<QToolButton>("ClearButton")->click();
    Search(tree_->path(), word);
    QVERIFY2(LineStartingWith("00001: x " + words) >= 0, qPrintable(word));
  }
  Child<QToolButton>("ClearButton")->click();
  Search(tree_->path(), QStringLiteral("old"));
  QVERIFY(LineStartingWith(QStringLiteral("00001: old caf\u00e9")) >= 0);
}

void TestListing::shouldOpenTheFileOfEachOddName() {
  const std::string folder = tree_->path().toStdString() + "/Odd";
  std::filesystem::create_directories(folder);
  // Two names that differ only in case, one with a space, one with a byte that is not UTF-8 and
  // one with a line feed.
  const std::vector<std::string> names = {"Same.txt", "same.txt", "with space.txt", "bad\xff.txt",
                                          "line\nfeed.txt"};
  // Each file holds its own word, odd0 to odd4, so a search for one word lists just one file.
  for (std::size_t i = 0; i < names.size(); ++i)
    std::ofstream(folder + "/" + names[i]) << "odd" << i << "\n";
  for (std::size_t i = 0; i < names.size(); ++i) {
    Child<QToolButton>("ClearButton")->click();
    opened_.clear();
    Search(QString::fromStdString(folder), QStringLiteral("odd%1").arg(i));
    const qsizetype line = LineStartingWith(QStringLiteral("00001: odd%1").arg(i));
    QVERIFY2(line >= 0, names[i].c_str());
    QTest::mouseDClick(Pane()->viewport(), Qt::LeftButton, {}, PointOf(line));
    QCOMPARE(opened_.size(), 1);
    // The URL carries the name's very bytes.
    QCOMPARE(QByteArray::fromPercentEncoding(opened_[0].toEncoded()).toStdString(),
             "file://" + folder + "/" + names[i]);
  }
}

void TestListing::shouldOpenTheContainingFolderAndCopyThePath() {
  Search(tree_->path());
  const QPoint point = PointOf(LineStartingWith("00001:"));
  std::unique_ptr<QMenu> menu = form_->CreateResultsMenu(point);
  menu->findChild<QAction*>("OpenFolderItem")->trigger();
  QCOMPARE(opened_, QList<QUrl>{QUrl::fromLocalFile(tree_->filePath("Notes"))});
  menu->findChild<QAction*>("CopyPathItem")->trigger();
  // In single quotes for the space in the name, so that a shell reads it whole.
  QCOMPARE(QGuiApplication::clipboard()->text(), u'\'' + tree_->filePath("Notes/Mixed Case.txt") + u'\'');
  auto* status = Child<QStatusBar>("StatusBar");
  QCOMPARE(status->currentMessage(), "Copied the path " + tree_->filePath("Notes/Mixed Case.txt"));
  // Copying the selection says how many lines went; the summary comes back after a while.
  Pane()->SelectAll();
  form_->CreateResultsMenu(point)->findChild<QAction*>("CopyItem")->trigger();
  // Up to the empty last line, which adds no line of text.
  QCOMPARE(status->currentMessage(), QStringLiteral("Copied %1 lines").arg(Pane()->LineCount() - 1));
  QTRY_COMPARE_WITH_TIMEOUT(status->currentMessage(), QStringLiteral("2 Matching Lines in 1 Files"), 6000);
  menu->findChild<QAction*>("OpenFileItem")->trigger();
  QCOMPARE(opened_.size(), 2);
  QCOMPARE(opened_[1], QUrl::fromLocalFile(tree_->filePath("Notes/Mixed Case.txt")));
}

// Seen from the run's first event pump after a line was listed.
void TestListing::shouldOpenAListedFileWhileSearching() {
  WriteFile("zz/last.txt", "needle\n");
  auto files = std::make_unique<HeldAtLastFile>();
  HeldAtLastFile* held = files.get();
  form_->SetFileSystem(std::move(files));
  bool tried = false;
  auto* watch = new QTimer(form_.get());
  connect(watch, &QTimer::timeout, form_.get(), [&, watch] {
    if (Pane()->IsEmpty()) return;
    watch->stop();
    Pane()->FlushPaint();
    QTest::mouseDClick(Pane()->viewport(), Qt::LeftButton, {}, PointOf(0));
    tried = true;
    held->LetGo();
  });
  watch->start(0);
  Search(tree_->path());
  QVERIFY(tried);
  QCOMPARE(opened_, (QList<QUrl>{QUrl::fromLocalFile(tree_->filePath("Notes/Mixed Case.txt"))}));
}

// ---- The context menu ----

void TestListing::shouldEnableOnlyTheMenuItemsThatApply_data() {
  QTest::addColumn<QString>("where");
  QTest::addColumn<bool>("selection");
  QTest::addColumn<QString>("states");  // Open, Folder, Copy, Copy Path, Select All, Save
  // "110111" reads: both open items on, Copy off as nothing is selected, then Copy Path, Select
  // All and Save on.
  QTest::newRow("on a listed line") << "00001:" << false << "110111";
  QTest::newRow("on a heading, text selected") << "/" << true << "111111";
  QTest::newRow("on the summary") << "2 Matching" << false << "000011";
  QTest::newRow("below the last line") << "" << false << "000011";
  QTest::newRow("after Clear") << "clear" << false << "000000";
}

void TestListing::shouldEnableOnlyTheMenuItemsThatApply() {
  QFETCH(QString, where);
  QFETCH(bool, selection);
  QFETCH(QString, states);
  Search(tree_->path());
  if (selection) Pane()->SelectAll();
  // The bottom edge of the viewport serves the rows that name no line; an empty "where" checks
  // that it really lies below the last line.
  QPoint point(5, Pane()->viewport()->height() - 1);
  if (where == "clear") Child<QToolButton>("ClearButton")->click();
  else if (!where.isEmpty()) point = PointOf(LineStartingWith(where));
  else Pane()->verticalScrollBar()->setValue(Pane()->verticalScrollBar()->maximum());
  if (where.isEmpty()) QCOMPARE(Pane()->LineAt(point), -1);
  QCOMPARE(MenuStates(point), states);
}

void TestListing::shouldOpenCopyAndSelectDuringARun() {
  WriteFile("zz/last.txt", "needle\n");
  auto files = std::make_unique<HeldAtLastFile>();
  HeldAtLastFile* held = files.get();
  form_->SetFileSystem(std::move(files));
  QStringList seen;
  auto* watch = new QTimer(form_.get());
  connect(watch, &QTimer::timeout, form_.get(), [&, watch] {
    if (Pane()->IsEmpty()) return;
    watch->stop();
    Pane()->FlushPaint();
    const QPoint heading = PointOf(0);
    seen << MenuStates(heading);
    Pane()->SelectAll();
    seen << MenuStates(heading);
    std::unique_ptr<QMenu> menu = form_->CreateResultsMenu(heading);
    menu->findChild<QAction*>("CopyItem")->trigger();
    seen << QGuiApplication::clipboard()->text().left(tree_->path().size());
    held->LetGo();
  });
  watch->start(0);
  Search(tree_->path());
  QCOMPARE(seen, (QStringList{"110110", "111110", tree_->path()}));
}

// Scrolled to the top while a run is held, the pane stays there as the
// run's last lines and its summary arrive.
void TestListing::shouldStayWhereScrolledDuringARun() {
  QByteArray many;
  for (int i = 0; i < 300; ++i) many += "needle " + QByteArray::number(i) + "\n";
  WriteFile("a/many.txt", many);
  WriteFile("zz/last.txt", many);
  auto files = std::make_unique<HeldAtLastFile>();
  HeldAtLastFile* held = files.get();
  form_->SetFileSystem(std::move(files));
  QScrollBar* bar = Pane()->verticalScrollBar();
  int atTop = -1;
  auto* watch = new QTimer(form_.get());
  connect(watch, &QTimer::timeout, form_.get(), [&, watch] {
    if (Pane()->LineCount() < 300) return;
    watch->stop();
    Pane()->FlushPaint();
    QTest::keyClick(Pane(), Qt::Key_Home, Qt::ControlModifier);
    atTop = bar->value();
    held->LetGo();
  });
  watch->start(0);
  Search(tree_->path());
  QCOMPARE(atTop, 0);
  QVERIFY(Pane()->LineCount() > 600);
  QTest::qWait(50);  // paints that would follow the new lines are done
  QCOMPARE(bar->value(), 0);
  QCOMPARE(Pane()->FirstVisibleLine(), 0);
}

// ---- Saving ----

void TestListing::shouldSaveTheListingByteForByte() {
  WriteFile("Notes/latin.txt", "caf\xe9 needle\n");  // a byte above 127 in a searched file
  Search(tree_->path());
  QTemporaryDir out;
  saveAs_ = out.filePath("listing.txt");
  form_->CreateResultsMenu(QPoint(5, 5))->findChild<QAction*>("SaveListingItem")->trigger();
  QFile saved(saveAs_);
  QVERIFY(saved.open(QIODevice::ReadOnly));
  const QByteArray root = tree_->path().toUtf8();
  const QByteArray expected = root + "/Notes/latin.txt:\n\n00001: caf\xc3\xa9 needle\n\n" + root +
                              "/Notes/Mixed Case.txt:\n\n00001: first needle\n00003: third needle\n\n"
                              "3 Matching Lines in 2 Files\n" + Rule.toLatin1() + "\n\n";
  QCOMPARE(saved.readAll(), expected);
  QVERIFY(messages_.isEmpty());
  // The dialog started in the searched folder with a name made of the
  // strings, and the status bar says where the listing went.
  QCOMPARE(suggested_, tree_->path() + "/listing-needle.txt");
  QCOMPARE(Child<QStatusBar>("StatusBar")->currentMessage(), "Listing saved to " + saveAs_);
  saveAs_.clear();  // the user cancels: nothing is written
  QVERIFY(QFile::remove(out.filePath("listing.txt")));
  form_->CreateResultsMenu(QPoint(5, 5))->findChild<QAction*>("SaveListingItem")->trigger();
  QVERIFY(!QFile::exists(out.filePath("listing.txt")));
}

void TestListing::shouldSaveWithCtrlSOnlyWhileClearIsEnabled() {
  QTest::keyClick(form_.get(), Qt::Key_S, Qt::ControlModifier);  // nothing listed yet
  QCOMPARE(saveDialogs_, 0);
  Search(tree_->path());
  QTemporaryDir out;
  saveAs_ = out.filePath("listing.txt");
  // The shortcut belongs to the window but must also work while the pane has the focus.
  Pane()->setFocus();
  QTest::keyClick(Pane(), Qt::Key_S, Qt::ControlModifier);
  QCOMPARE(saveDialogs_, 1);
  QVERIFY(QFile::exists(saveAs_));
  Child<QToolButton>("ClearButton")->click();
  QTest::keyClick(Pane(), Qt::Key_S, Qt::ControlModifier);
  // Still 1: once Clear has emptied the pane, the key no longer brings up the dialog.
  QCOMPARE(saveDialogs_, 1);
}

void TestListing::shouldTellWhenTheListingCannotBeSaved() {
  Search(tree_->path());
  // The folder does not exist, so creating the file fails whatever rights the user has.
  saveAs_ = tree_->filePath("no such folder/listing.txt");
  form_->CreateResultsMenu(QPoint(5, 5))->findChild<QAction*>("SaveListingItem")->trigger();
  QCOMPARE(messages_.size(), 1);
  QVERIFY2(messages_[0].startsWith("ERROR: The listing could not be saved to " + saveAs_), qPrintable(messages_[0]));
  QVERIFY(!QFile::exists(saveAs_));
}

QTEST_MAIN(TestListing)
#include "tst_listing.moc"
