// The git toggle inside File Name Only: off at first, Alt+G turns it on, its
// state is kept in trovask.conf, and a search with it leaves out what Git
// ignores and says how many it left out.
#include "FindControl.h"
#include "PaneLines.h"
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "ui/editor/EditorCommand.h"
#include "ui/pane/ResultsPane.h"
#include "ui/main/Trovask1.h"

// Runs the same search through the form with the git toggle off and then on, and compares the two
// listings. The tree holds needle in three files, two of which its .gitignore covers. Search
// returns just the lines its own run added to the pane. A second form, made by MakeForm within the
// same configuration folder, shows that the toggle's state outlives a window.
class TestGitIgnore : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void shouldSkipWhatGitIgnoresOnceToggledAndKeepTheToggle();

 private:
  template <typename T = QWidget>
  T* Child(const char* name) const { return FindControl<T>(form_.get(), name); }
  void Write(const QString& name, const QByteArray& content) const { WriteTreeFile(*tree_, name, content); }
  void MakeForm();
  QStringList Search();

  std::unique_ptr<QTemporaryDir> config_;
  std::unique_ptr<QTemporaryDir> tree_;
  std::unique_ptr<TTrovaskForm> form_;
};

void TestGitIgnore::init() {
  config_ = std::make_unique<QTemporaryDir>();
  // Git's files of the user are read from here too: none.
  qputenv("XDG_CONFIG_HOME", config_->path().toLocal8Bit());
  qputenv("HOME", config_->path().toLocal8Bit());
  // Git's own switch for leaving out the machine-wide configuration, so that the ignore rules come
  // from the tree.
  qputenv("GIT_CONFIG_NOSYSTEM", "1");
  tree_ = std::make_unique<QTemporaryDir>();
  // An empty .git folder marks the tree as a repository; git itself is not run.
  QVERIFY(QDir(tree_->path()).mkpath(QStringLiteral(".git/info")));
  // One pattern covers the file b.log, the other the whole folder build with c.txt in it, which
  // leaves a.txt.
  Write(QStringLiteral(".gitignore"), "*.log\nbuild/\n");
  Write(QStringLiteral("a.txt"), "needle\n");
  Write(QStringLiteral("b.log"), "needle\n");
  QVERIFY(QDir(tree_->path()).mkpath(QStringLiteral("build")));
  Write(QStringLiteral("build/c.txt"), "needle\n");
  MakeForm();
}

void TestGitIgnore::cleanup() {
  form_.reset();
  tree_.reset();
  config_.reset();
}

void TestGitIgnore::MakeForm() {
  // On a second call the new form is built before the old one is destroyed, so it can see just
  // what the old one had stored by then. Widget pointers taken from the old form are invalid
  // afterwards and must be looked up again.
  form_ = std::make_unique<TTrovaskForm>(QStringList{"trovask"});
  // Answers a question at once, since a modal box would stop the test.
  form_->SetOkCancelBox([](QWidget*, const QString&, const QString&) { return trovask::DialogAnswer::Ok; });
  form_->show();
  QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
}

// The listing of one search, from its first line to its closing rule.
QStringList TestGitIgnore::Search() {
  auto* pane = Child<TResultsPane>("RichEditSearchResults");
  // Taken before the click, so that lines of an earlier search still in the pane are left out.
  const qsizetype first = pane->LineCount();
  Child<QComboBox>("PathComboBox")->setEditText(tree_->path());
  Child<QLineEdit>("FileEdit")->setText(QStringLiteral("*"));
  Child<QLineEdit>("SearchString")->setText(QStringLiteral("needle"));
  Child<QPushButton>("SearchButton")->click();
  // QVERIFY cannot be used in a function that returns a value. An empty list makes the caller's
  // check for the summary fail instead.
  if (!QTest::qWaitFor([this] { return !form_->Searching(); }, 20000)) return {};
  QStringList lines;
  for (qsizetype i = first; i < pane->LineCount(); ++i) lines << pane->Line(i);
  return lines;
}

void TestGitIgnore::shouldSkipWhatGitIgnoresOnceToggledAndKeepTheToggle() {
  auto* toggle = Child<QToolButton>("GitIgnoreButton");
  QCOMPARE(toggle->parentWidget(), Child<QLineEdit>("FileEdit"));
  QVERIFY(!toggle->isChecked());
  QStringList lines = Search();
  QVERIFY2(lines.contains(QStringLiteral("3 Matching Lines in 3 Files")), qPrintable(lines.join('\n')));

  QTest::keyClick(form_.get(), Qt::Key_G, Qt::AltModifier);
  QVERIFY(toggle->isChecked());
  // Asked right after the key press, so the state has to be stored on toggling and not when the
  // window closes.
  QCOMPARE(QSettings(TEditorSettings::FilePath(), QSettings::IniFormat).value("Search/GitIgnore").toBool(), true);
  lines = Search();
  QVERIFY2(lines.contains(QStringLiteral("1 Matching Lines in 1 Files")), qPrintable(lines.join('\n')));
  // The folder build counts as one and b.log as the other; c.txt inside the folder is not counted
  // by itself.
  QVERIFY2(lines.contains(QStringLiteral("2 FILES AND FOLDERS THAT GIT IGNORES")), qPrintable(lines.join('\n')));
  // The filter is case-sensitive, so the name is looked for in both spellings.
  QVERIFY(lines.filter(QStringLiteral("B.LOG")).isEmpty() && lines.filter(QStringLiteral("b.log")).isEmpty());

  // The next window starts with the toggle as it was left.
  MakeForm();
  QVERIFY(Child<QToolButton>("GitIgnoreButton")->isChecked());
  // Switching off has to be stored as well, not just switching on.
  Child<QToolButton>("GitIgnoreButton")->click();
  QVERIFY(!QSettings(TEditorSettings::FilePath(), QSettings::IniFormat).value("Search/GitIgnore").toBool());
}

QTEST_MAIN(TestGitIgnore)
#include "tst_gitignore.moc"
