// Finding in the results: the find bar (Ctrl+F, Enter/F3, Shift+F3, Match
// Case, Escape), its highlights, and F4 / Shift+F4 through matching lines.
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "FindControl.h"
#include "PaneLines.h"
#include "ui/main/ContextLinesSetting.h"
#include "ui/main/Trovask1.h"
#include "ui/pane/ResultsPane.h"

// Drives a real TTrovaskForm with simulated keys and reads the outcome back from its results pane.
// Before a test, init writes a tree of two files, searches it for needle and waits for the end, so
// the tests start from the same finished listing. They look lines up by how they start, because
// line indexes depend on the headings printed above them. Selected turns the pane's selection into
// a short string, so a run of finds can be compared as one list.
class TestFindResults : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void shouldOpenTheBarAndFindEachOccurrenceBothWays();
  void shouldMatchCaseWhenAskedAndCloseOnEscape();
  void shouldStepThroughMatchingLinesOnly();

 private:
  template <typename T = QWidget>
  T* Child(const char* name) const { return FindControl<T>(form_.get(), name); }
  TResultsPane* Pane() const { return Child<TResultsPane>("RichEditSearchResults"); }
  QLineEdit* FindEdit() const { return Child<QLineEdit>("FindInResultsEdit"); }
  void WriteFile(const QString& relativePath, const QByteArray& content) {
    WriteTreeFile(*tree_, relativePath, content);
  }
  qsizetype LineStartingWith(const QString& start) const { return PaneLineStartingWith(Pane(), start); }
  // The selection as "line:column+length".
  QString Selected() const;

  // The members are destroyed in reverse order, so the form goes before the directories it works
  // on even if cleanup is not reached.
  std::unique_ptr<QTemporaryDir> config_;
  std::unique_ptr<QTemporaryDir> tree_;
  std::unique_ptr<TTrovaskForm> form_;
};

void TestFindResults::init() {
  config_ = std::make_unique<QTemporaryDir>();
  // Set before the setting and the form are touched, so that configuration looked up under the XDG
  // folder lands in the temporary one and not in the user's own.
  qputenv("XDG_CONFIG_HOME", config_->path().toLocal8Bit());
  tree_ = std::make_unique<QTemporaryDir>();
  // The line without a match stands between two matching ones, and the spellings differ in case,
  // so that stepping, highlighting and Match Case each have something to tell apart.
  WriteFile("a.txt", "alpha Needle\nnothing\nneedle again\n");
  WriteFile("s/b.txt", "needle NEEDLE\n");
  // With one context line, "nothing" is listed too, as "00002- nothing", which gives the tests a
  // listed line that must be passed over.
  TContextLinesSetting::SetValue(1);
  form_ = std::make_unique<TTrovaskForm>(QStringList{"trovask"});
  form_->show();
  form_->activateWindow();
  // Focus and shortcuts need an active window. A failure here also keeps Qt Test from running the
  // test function.
  QVERIFY(QTest::qWaitForWindowActive(form_.get()));
  Child<QComboBox>("PathComboBox")->setEditText(tree_->path());
  Child<QLineEdit>("FileEdit")->setText(QStringLiteral("*.txt"));
  Child<QLineEdit>("SearchString")->setText(QStringLiteral("needle"));
  Child<QPushButton>("SearchButton")->click();
  // The search goes on while the event loop runs, so the wait has to process events; 20 seconds is
  // the limit for a slow machine.
  QTRY_VERIFY_WITH_TIMEOUT(!form_->Searching(), 20000);
}

void TestFindResults::cleanup() {
  // The form goes first, while its directories still exist, and the setting is put back before the
  // temporary configuration folder is removed.
  form_.reset();
  TContextLinesSetting::SetValue(0);
  tree_.reset();
  config_.reset();
}

QString TestFindResults::Selected() const {
  const auto [from, to] = Pane()->SelectionRange();
  return QStringLiteral("%1:%2+%3").arg(from.Line).arg(from.Column).arg(to.Column - from.Column);
}

void TestFindResults::shouldOpenTheBarAndFindEachOccurrenceBothWays() {
  QVERIFY(!Child("FindBar")->isVisible());
  QTest::keyClick(form_.get(), Qt::Key_F, Qt::ControlModifier);
  QVERIFY(Child("FindBar")->isVisible());
  // Above the lines, hiding none of them.
  QVERIFY(Child("FindBar")->geometry().bottom() < Pane()->viewport()->geometry().top());
  QVERIFY(FindEdit()->hasFocus());
  QCOMPARE(FindEdit()->accessibleName(), QStringLiteral("Find in Results"));
  // Typing alone has to set the highlights: FoundAt is checked below before Enter is pressed.
  QTest::keyClicks(FindEdit(), QStringLiteral("needle"));
  const qsizetype first = LineStartingWith("00001: alpha");
  const qsizetype again = LineStartingWith("00003: needle");
  const qsizetype both = LineStartingWith("00001: needle NEEDLE");
  // The expected lists rely on this order: a.txt is listed before s/b.txt, and headings stand
  // above the first match.
  QVERIFY(first > 0 && again > first && both > again);
  // Every occurrence is highlighted, whatever its case.
  QCOMPARE(Pane()->FoundAt(both), (std::vector<HitRange>{{7, 6}, {14, 6}}));
  QVERIFY(Pane()->FoundAt(LineStartingWith("00002- nothing")).empty());
  // Columns include the seven characters of a prefix such as "00001: ". Needle stands at 6 in
  // "alpha Needle", which gives 13, and NEEDLE at 7 in its line, which gives 14.
  const QStringList forwards{QStringLiteral("%1:13+6").arg(first), QStringLiteral("%1:7+6").arg(again),
                             QStringLiteral("%1:7+6").arg(both), QStringLiteral("%1:14+6").arg(both),
                             QStringLiteral("%1:13+6").arg(first)};  // round the end
  QStringList seen;
  QTest::keyClick(FindEdit(), Qt::Key_Return);
  seen << Selected();
  // Enter took the first of four occurrences, so three presses reach the others and the fourth has
  // to wrap.
  for (int i = 0; i < 4; ++i) {
    QTest::keyClick(FindEdit(), Qt::Key_F3);
    seen << Selected();
  }
  QCOMPARE(seen, forwards);
  QTest::keyClick(FindEdit(), Qt::Key_F3, Qt::ShiftModifier);  // back round the start
  QCOMPARE(Selected(), QStringLiteral("%1:14+6").arg(both));
  QTest::keyClick(FindEdit(), Qt::Key_Return, Qt::ShiftModifier);
  QCOMPARE(Selected(), QStringLiteral("%1:7+6").arg(both));
  QCOMPARE(Pane()->SelectedText(), QStringLiteral("needle"));
}

void TestFindResults::shouldMatchCaseWhenAskedAndCloseOnEscape() {
  QTest::keyClick(form_.get(), Qt::Key_F, Qt::ControlModifier);
  QTest::keyClicks(FindEdit(), QStringLiteral("NEEDLE"));
  // The box is checked after the text was typed, so the highlights have to be worked out again
  // when the option changes, not just when the text does.
  Child<QCheckBox>("MatchCaseBox")->setChecked(true);
  const qsizetype both = LineStartingWith("00001: needle NEEDLE");
  QCOMPARE(Pane()->FoundAt(both), (std::vector<HitRange>{{14, 6}}));
  QVERIFY(Pane()->FoundAt(LineStartingWith("00001: alpha")).empty());
  QTest::keyClick(FindEdit(), Qt::Key_Return);
  QCOMPARE(Selected(), QStringLiteral("%1:14+6").arg(both));
  QTest::keyClick(FindEdit(), Qt::Key_Return);  // the only one: found again
  QCOMPARE(Selected(), QStringLiteral("%1:14+6").arg(both));
  QTest::keyClicks(FindEdit(), QStringLiteral("X"));
  QTest::keyClick(FindEdit(), Qt::Key_Return);
  QCOMPARE(Child<QLabel>("FindNotFoundLabel")->text(), QStringLiteral("Not found"));
  // Taken while the bar is still open, to compare with the top of the lines after Escape.
  const int linesTop = Pane()->viewport()->geometry().top();
  QTest::keyClick(FindEdit(), Qt::Key_Escape);
  QVERIFY(!Child("FindBar")->isVisible());
  QVERIFY(Pane()->viewport()->geometry().top() < linesTop);  // the band is given back
  QVERIFY(Pane()->FindText().isEmpty());
  QVERIFY(Pane()->FoundAt(both).empty());
  QVERIFY(Pane()->hasFocus());
}

// Headings, context lines, separators and the summary are passed over; at
// either end the caret stays.
void TestFindResults::shouldStepThroughMatchingLinesOnly() {
  Pane()->setFocus();
  Pane()->SetCaret({0, 0});
  const QList<qsizetype> matching{LineStartingWith("00001: alpha"), LineStartingWith("00003: needle"),
                                  LineStartingWith("00001: needle NEEDLE")};
  QList<qsizetype> seen;
  // Four presses for three matching lines: the last press must leave the caret where it is, which
  // is why the expected list ends with the same line twice.
  for (int i = 0; i < 4; ++i) {
    QTest::keyClick(Pane(), Qt::Key_F4);
    seen << Pane()->Caret().Line;
  }
  QCOMPARE(seen, (matching + QList<qsizetype>{matching.last()}));
  QCOMPARE(Pane()->Caret().Column, 0);
  QTest::keyClick(Pane(), Qt::Key_F4, Qt::ShiftModifier);
  QCOMPARE(Pane()->Caret().Line, matching[1]);
}

// QTEST_MAIN supplies main with an application object. The .moc file is included because the
// Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestFindResults)
#include "tst_findresults.moc"
