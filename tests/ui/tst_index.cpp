// The window's Index Path Only Folder: the index is built on its own thread,
// the status bar shows its end, and the window's next search uses it and
// lists what a scan lists.
#include "FindControl.h"
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>
#include <memory>

#include "engine/index/IndexStore.h"
#include "ui/pane/ResultsPane.h"
#include "ui/main/Trovask1.h"

// Builds an index from the results menu's action, then compares searches made before and after it
// through the lines in the pane. Configuration, cache and tree are temporary folders made anew for
// each test, so no index exists until a test triggers one. The build runs apart from the test's
// thread, so the tests wait on the status bar or on the index file itself before going on.
class TestIndex : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void shouldIndexThePathOnlyFolderAndSearchAsBefore();
  void shouldUpdateTheIndexAfterASearchThatMetChanges();

 private:
  template <typename T = QWidget>
  T* Child(const char* name) const { return FindControl<T>(form_.get(), name); }
  QAction* IndexItem();
  QStringList SearchLines();

  std::unique_ptr<QTemporaryDir> config_, cache_, tree_;
  std::unique_ptr<TTrovaskForm> form_;
  std::unique_ptr<QMenu> menu_;
};

void TestIndex::init() {
  config_ = std::make_unique<QTemporaryDir>();
  cache_ = std::make_unique<QTemporaryDir>();
  qputenv("XDG_CONFIG_HOME", config_->path().toLocal8Bit());
  // Keeps the index files in a folder of this test's own; like the configuration path, it is set
  // before the form exists.
  qputenv("XDG_CACHE_HOME", cache_->path().toLocal8Bit());
  tree_ = std::make_unique<QTemporaryDir>();
  for (int file = 0; file < 20; ++file) {
    QFile out(tree_->filePath(QStringLiteral("f%1.txt").arg(file)));
    QVERIFY(out.open(QIODevice::WriteOnly));
    // Only f7.txt matches, so a search for "needle" lists one line out of 20 files.
    out.write(file == 7 ? "one needle here\n" : "nothing to see\n");
  }
  form_ = std::make_unique<TTrovaskForm>(QStringList{"trovask"});
  form_->show();
  QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
}

void TestIndex::cleanup() {
  // The menu was made by the form, so it is released before it.
  menu_.reset();
  form_.reset();
  tree_.reset();
  cache_.reset();
  config_.reset();
  qunsetenv("XDG_CACHE_HOME");
}

QAction* TestIndex::IndexItem() {
  // Each call builds a new menu and destroys the last one, so the item shows the present state,
  // and a pointer from an earlier call must not be kept.
  menu_ = form_->CreateResultsMenu(QPoint(5, 5));
  return menu_->findChild<QAction*>(QStringLiteral("IndexFolderItem"));
}

QStringList TestIndex::SearchLines() {
  Child<QLineEdit>("FileEdit")->setText(QStringLiteral("*.txt"));
  Child<QLineEdit>("SearchString")->setText(QStringLiteral("needle"));
  Child<QPushButton>("SearchButton")->click();
  // The QTest check macros return without a value and cannot be used here, so a timeout gives an
  // empty list for the caller's comparison to catch.
  if (!QTest::qWaitFor([this] { return !form_->Searching(); }, 20000)) return {};
  QStringList lines;
  auto* pane = Child<TResultsPane>("RichEditSearchResults");
  // Takes the whole pane, including the listings of earlier searches that are still in it.
  for (qsizetype i = 0; i < pane->LineCount(); ++i) lines << pane->Line(i);
  return lines;
}

void TestIndex::shouldIndexThePathOnlyFolderAndSearchAsBefore() {
  QVERIFY(IndexItem());
  QVERIFY2(!IndexItem()->isEnabled(), "no folder named yet");
  Child<QComboBox>("PathComboBox")->setEditText(tree_->path());
  // Runs before any index exists, so these lines are the plain scan's and serve as the reference.
  const QStringList scanned = SearchLines();
  QVERIFY(IndexItem()->isEnabled());
  IndexItem()->trigger();
  // The status text and the index's file name both go by the path with symbolic links resolved,
  // which can differ from the temporary folder's own path.
  const QString root = QDir(tree_->path()).canonicalPath();
  auto* bar = Child<QStatusBar>("StatusBar");
  // Only the start is compared, as more text may follow the file count.
  QTRY_VERIFY_WITH_TIMEOUT(bar->currentMessage().startsWith(root + QStringLiteral(": 20 files")), 20000);
  QVERIFY(QFile::exists(QString::fromStdString(trovask::IndexPathOf(root.toStdString()))));
  QVERIFY(IndexItem()->isEnabled());  // the build has ended
  const QStringList indexed = SearchLines();
  // If the scan left N lines, the pane now holds 2N, and those from position N on must equal the
  // first N.
  QCOMPARE(indexed.mid(scanned.size()), scanned);  // the pane keeps both listings, one below the other
}

// A search that meets files changed since the index was built brings the
// index up to date behind it, keeping the search's status text.
void TestIndex::shouldUpdateTheIndexAfterASearchThatMetChanges() {
  Child<QComboBox>("PathComboBox")->setEditText(tree_->path());
  IndexItem()->trigger();
  const QString root = QDir(tree_->path()).canonicalPath();
  auto* bar = Child<QStatusBar>("StatusBar");
  // The index has to be complete before the new file is added, or the build might take that file
  // in and leave no change to meet.
  QTRY_VERIFY_WITH_TIMEOUT(bar->currentMessage().startsWith(root + QStringLiteral(": 20 files")), 20000);
  const std::string indexPath = trovask::IndexPathOf(root.toStdString());
  struct stat before {};
  QCOMPARE(::stat(indexPath.c_str(), &before), 0);
  QFile added(tree_->filePath(QStringLiteral("added.txt")));
  QVERIFY(added.open(QIODevice::WriteOnly));
  added.write("another needle\n");
  // Closing writes out the buffered text, so the search can find it.
  added.close();
  const QStringList lines = SearchLines();
  // One line from f7.txt and one from added.txt, which the index does not know yet.
  QVERIFY2(lines.contains(QStringLiteral("2 Matching Lines in 2 Files")), qPrintable(lines.join('\n')));
  struct stat after {};
  // A new inode number shows that another file has taken the index's place. The update ends some
  // time after the search, hence the wait.
  QTRY_VERIFY_WITH_TIMEOUT(::stat(indexPath.c_str(), &after) == 0 && after.st_ino != before.st_ino, 20000);
  // Checked after the replacement, when a build's own "files" message would already have
  // overwritten the summary.
  QCOMPARE(bar->currentMessage(), QStringLiteral("2 Matching Lines in 2 Files"));
}

QTEST_MAIN(TestIndex)
#include "tst_index.moc"
