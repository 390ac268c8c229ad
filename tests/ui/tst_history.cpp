// The input boxes' history: kept in trovask.conf newest first, 20 distinct
// entries at most, read back by the next window, offered as completions and
// as a list, and cleared from the box's menu.
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "FindControl.h"
#include "PaneLines.h"
#include "ui/editor/EditorCommand.h"
#include "ui/main/Trovask1.h"

// Drives a real search form through its child widgets and checks each box's history in two places:
// the settings file on disk and the completer of the live line edit. Each test starts with an
// empty configuration folder and one searchable file, so its history holds only what its own
// searches added. NewWindow replaces the form while the folder stays, which is how a test sees
// entries pass from one window to the next.
class TestHistory : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void shouldKeepTwentyDistinctEntriesNewestFirstAcrossWindows();
  void shouldCompleteAndListWithoutTakingThePathDropDown();
  void shouldClearFromTheBoxsMenu();

 private:
  template <typename T = QWidget>
  T* Child(const char* name) const { return FindControl<T>(form_.get(), name); }
  QLineEdit* Strings() const { return Child<QLineEdit>("SearchString"); }
  void NewWindow();
  void Search(const QString& strings);
  QStringList Kept(const char* key) const;

  std::unique_ptr<QTemporaryDir> config_;
  std::unique_ptr<QTemporaryDir> tree_;
  std::unique_ptr<TTrovaskForm> form_;
  // Not reset between tests, so an exact count holds only while a single test opens the picker.
  int pickerShown_ = 0;
};

void TestHistory::init() {
  config_ = std::make_unique<QTemporaryDir>();
  // Must be set before the form is built, so that the settings are looked up in this test's own
  // folder.
  qputenv("XDG_CONFIG_HOME", config_->path().toLocal8Bit());
  tree_ = std::make_unique<QTemporaryDir>();
  WriteTreeFile(*tree_, "a.txt", "alpha beta\n");
  NewWindow();
}

void TestHistory::cleanup() {
  // The form goes first, while the folders it was using still exist.
  form_.reset();
  tree_.reset();
  config_.reset();
}

void TestHistory::NewWindow() {
  // Without this the old form would live until the assignment below, after the new one was already
  // constructed.
  form_.reset();
  form_ = std::make_unique<TTrovaskForm>(QStringList{"trovask"});
  form_->SetFolderPicker([this](QWidget*, const QString&) {
    ++pickerShown_;
    // The empty answer stands for a cancelled picker; the test needs only the count.
    return QString();
  });
  form_->show();
  form_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(form_.get()));
}

void TestHistory::Search(const QString& strings) {
  Child<QComboBox>("PathComboBox")->setEditText(tree_->path());
  Child<QLineEdit>("FileEdit")->setText(QStringLiteral("*.txt"));
  Strings()->setText(strings);
  Child<QPushButton>("SearchButton")->click();
  // Runs the event loop until the search ends. A timeout returns from this helper only, though the
  // test is marked as failed.
  QTRY_VERIFY_WITH_TIMEOUT(!form_->Searching(), 20000);
}

QStringList TestHistory::Kept(const char* key) const {
  // A missing key gives an empty list, and a lone string reads back as a list of one, so callers
  // can always compare lists.
  return QSettings(TEditorSettings::FilePath(), QSettings::IniFormat).value(QLatin1String(key)).toStringList();
}

void TestHistory::shouldKeepTwentyDistinctEntriesNewestFirstAcrossWindows() {
  // The second "beta" moves the existing entry to the front instead of adding a fourth.
  for (const char* strings : {"alpha", "beta", "alpha beta", "beta"}) Search(QLatin1String(strings));
  QCOMPARE(Kept("History/SearchStrings"), (QStringList{"beta", "alpha beta", "alpha"}));
  QCOMPARE(Kept("History/PathOnly"), QStringList{tree_->path()});
  QCOMPARE(Kept("History/FileNameOnly"), QStringList{"*.txt"});
  // With the three entries above this makes 28 distinct strings, so s0 to s4 and the three older
  // ones must drop out, leaving s24 down to s5.
  for (int i = 0; i < 25; ++i) Search(QStringLiteral("s%1").arg(i));
  QStringList newest;
  for (int i = 24; i >= 5; --i) newest << QStringLiteral("s%1").arg(i);
  QCOMPARE(Kept("History/SearchStrings"), newest);
  // The next window offers what this one kept.
  NewWindow();
  auto* model = qobject_cast<QStringListModel*>(Strings()->completer()->model());
  QVERIFY(model);
  QCOMPARE(model->stringList(), newest);
}

void TestHistory::shouldCompleteAndListWithoutTakingThePathDropDown() {
  for (const char* strings : {"alpha", "beta", "alpine"}) Search(QLatin1String(strings));
  Strings()->clear();
  Strings()->setFocus();
  // Capitals against lower-case entries: the match has to ignore case.
  QTest::keyClicks(Strings(), QStringLiteral("AL"));
  QCompleter* completer = Strings()->completer();
  QTRY_VERIFY(completer->popup()->isVisible());
  // "alpine" and "alpha" match, "beta" does not.
  QCOMPARE(completer->completionCount(), 2);
  QCOMPARE(completer->currentCompletion(), QStringLiteral("alpine"));  // newest first
  completer->popup()->hide();
  // Ctrl+Down lists every entry; the Path Only box's Alt+Down still asks for a folder.
  Strings()->clear();
  QTest::keyClick(Strings(), Qt::Key_Down, Qt::ControlModifier);
  QTRY_VERIFY(completer->popup()->isVisible());
  QCOMPARE(completer->completionCount(), 3);
  completer->popup()->hide();
  auto* path = Child<QComboBox>("PathComboBox");
  path->setFocus();
  QTest::keyClick(path, Qt::Key_Down, Qt::AltModifier);
  QCOMPARE(pickerShown_, 1);
  // Alt+Up opens the path box's own completions, and the count must stay at 1 because no folder is
  // asked for.
  QTest::keyClick(path->lineEdit(), Qt::Key_Up, Qt::AltModifier);
  QTRY_VERIFY(path->completer()->popup()->isVisible());
  QCOMPARE(pickerShown_, 1);
}

void TestHistory::shouldClearFromTheBoxsMenu() {
  Search(QStringLiteral("alpha"));
  QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(5, 5), Strings()->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(Strings(), &event);
  QMenu* menu = nullptr;
  // The menu is looked up after sendEvent has returned, so this relies on the box showing it
  // without blocking. The inner parentheses keep the assignment as the tested value.
  QTRY_VERIFY((menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())));
  QAction* clear = menu->findChild<QAction*>(QStringLiteral("ClearHistoryItem"));
  QVERIFY(clear && clear->isEnabled());
  QVERIFY(menu->actions().size() > 3);  // the box's own items stay
  clear->trigger();
  // Triggering the action from code does not close the popup, so it is closed here.
  menu->close();
  QVERIFY(Kept("History/SearchStrings").isEmpty());
  QCOMPARE(Kept("History/PathOnly"), QStringList{tree_->path()});  // each box has its own
  // The open window's completions must empty at once, not just the stored list.
  auto* model = qobject_cast<QStringListModel*>(Strings()->completer()->model());
  QVERIFY(model->stringList().isEmpty());
}

QTEST_MAIN(TestHistory)
#include "tst_history.moc"
