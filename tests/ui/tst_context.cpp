// Context lines in the window: the choice in the results pane's menu, kept in
// trovask.conf; the lines listed around each match under its file, muted,
// numbered with '-', "--" between groups, not counted, and opened at their
// own line.
#include "FindControl.h"
#include "PaneLines.h"
#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "ui/main/ContextLinesSetting.h"
#include "ui/editor/EditorCommand.h"
#include "ui/main/ResultsActions.h"
#include "ui/pane/ResultsPane.h"
#include "ui/main/Trovask1.h"

// Gives each test a window of its own over a new configuration folder and a one-file search
// folder, drives it through its controls and menu, and reads the result back from the pane. What a
// test stores in trovask.conf goes with its folder, so each test begins with the settings'
// defaults.
class TestContext : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void shouldOfferTheChoicesAndKeepTheOneChosen();
  void shouldListContextMutedUncountedAndOpenAtItsLine();
  void shouldListMatchesAloneWithFileNamesOnly();
  void shouldReadEveryByteAsTextWhenChosenAndSayWhatWasLeftOut();

 private:
  template <typename T = QWidget>
  T* Child(const char* name) const { return FindControl<T>(form_.get(), name); }
  TResultsPane* Pane() const { return Child<TResultsPane>("RichEditSearchResults"); }
  // Looks in menu_, so a test must have filled that first. A null result means that the results
  // menu has no such submenu.
  QMenu* ContextMenu() const;
  void Search();
  QStringList Lines() const;
  QPoint PointOf(qsizetype line) const;

  std::unique_ptr<QTemporaryDir> config_;
  std::unique_ptr<QTemporaryDir> tree_;
  std::unique_ptr<TTrovaskForm> form_;
  // The menu that the window hands over; kept here because its actions are looked up and triggered
  // after the call that made it.
  std::unique_ptr<QMenu> menu_;
  // One argument list for each program start that the window asked for, recorded instead of
  // carried out.
  QList<QStringList> started_;
};

void TestContext::init() {
  config_ = std::make_unique<QTemporaryDir>();
  // Set before the window is made, because the settings' path is built from it; otherwise the test
  // would read and change the user's own trovask.conf.
  qputenv("XDG_CONFIG_HOME", config_->path().toLocal8Bit());
  tree_ = std::make_unique<QTemporaryDir>();
  WriteTreeFile(*tree_, "a.txt", "one\ntwo needle\nthree\nfour\nfive\nsix\nseven needle\neight\n");
  form_ = std::make_unique<TTrovaskForm>(QStringList{"trovask"});
  // Answers at once, so that no modal question can hold up the test.
  form_->SetOkCancelBox([](QWidget*, const QString&, const QString&) { return trovask::DialogAnswer::Ok; });
  started_.clear();
  // Returning true reports a successful start, so the window behaves as if the editor had opened.
  form_->ResultsActions().SetProgramStarter([this](const QStringList& arguments, QString*) {
    started_ << arguments;
    return true;
  });
  form_->show();
  // The tests that grab pixels and aim double clicks need a window that is really on screen.
  QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
}

void TestContext::cleanup() {
  // The menu goes before the window that made it, and the window before the folders it works with.
  menu_.reset();
  form_.reset();
  tree_.reset();
  config_.reset();
}

QMenu* TestContext::ContextMenu() const {
  return menu_->findChild<QMenu*>(QStringLiteral("ContextLinesMenu"));
}

// Fills in the controls as a user would and clicks the button. The click only starts the search,
// so the method then runs the event loop until Searching() turns false, for at most 20 seconds.
void TestContext::Search() {
  Child<QComboBox>("PathComboBox")->setEditText(tree_->path());
  Child<QLineEdit>("FileEdit")->setText(QStringLiteral("a.txt"));
  Child<QLineEdit>("SearchString")->setText(QStringLiteral("needle"));
  Child<QPushButton>("SearchButton")->click();
  QTRY_VERIFY_WITH_TIMEOUT(!form_->Searching(), 20000);
}

// An index into the list is also the pane's own line number, so what indexOf() finds can go
// straight to IsContextLine(), ListedFileAt() or PointOf().
QStringList TestContext::Lines() const {
  QStringList lines;
  for (qsizetype i = 0; i < Pane()->LineCount(); ++i) lines << Pane()->Line(i);
  return lines;
}

// Scrolls to the top, then asks the pane about each pixel row going down until the line turns up.
// The point returned lies two pixels lower, inside the row and not on its upper edge.
QPoint TestContext::PointOf(qsizetype line) const {
  Pane()->verticalScrollBar()->setValue(0);
  for (int y = 0; y < Pane()->viewport()->height(); ++y)
    if (Pane()->LineAt(QPoint(5, y)) == line) return QPoint(5, y + 2);
  // Reached for a line below the first screenful. There is no point to give back, so the whole run
  // ends here.
  qFatal("line %lld is not on screen", static_cast<long long>(line));
}

void TestContext::shouldOfferTheChoicesAndKeepTheOneChosen() {
  menu_ = form_->CreateResultsMenu(QPoint(5, 5));
  QVERIFY(ContextMenu());
  QCOMPARE(ContextMenu()->menuAction()->text(), QStringLiteral("Conte&xt Lines"));  // Alt+X in the menu
  QStringList offered;
  for (QAction* action : ContextMenu()->actions()) {
    offered << action->text();
    // With nothing stored yet, 0 is the one item with a tick.
    QCOMPARE(action->isChecked(), action->objectName() == "ContextLines0Item");
  }
  QCOMPARE(offered, (QStringList{"&0", "&1", "&2", "&3", "&5"}));

  ContextMenu()->findChild<QAction*>("ContextLines3Item")->trigger();
  QCOMPARE(TContextLinesSetting::Value(), 3);
  // Read through a separate QSettings, which shows that the choice reached the file and not just
  // the value held in memory.
  QCOMPARE(QSettings(TEditorSettings::FilePath(), QSettings::IniFormat).value("Listing/ContextLines").toInt(), 3);
  menu_ = form_->CreateResultsMenu(QPoint(5, 5));
  QVERIFY(ContextMenu()->findChild<QAction*>("ContextLines3Item")->isChecked());
  QVERIFY(!ContextMenu()->findChild<QAction*>("ContextLines0Item")->isChecked());

  // Only the offered numbers are taken from the file, read as the editor's template is.
  QSettings(TEditorSettings::FilePath(), QSettings::IniFormat).setValue("Listing/ContextLines", 4);
  QCOMPARE(TContextLinesSetting::Value(), 3);  // nothing is read again on each use
  // Loading again meets the 4, which is not among 0, 1, 2, 3 and 5. The result is 0: neither the
  // nearest offered number nor the 3 held before.
  TEditorSettings::Load();
  QCOMPARE(TContextLinesSetting::Value(), 0);
}

void TestContext::shouldListContextMutedUncountedAndOpenAtItsLine() {
  TContextLinesSetting::SetValue(1);
  TEditorSettings::SetCommand(QStringLiteral("gedit +{line} {file}"));
  Child<QAbstractButton>("LineNumbersBox")->setChecked(true);
  QPalette palette = Pane()->palette();
  // Black against pure blue lets the pixel count below tell the two kinds of line apart, whatever
  // the desktop's theme.
  palette.setColor(QPalette::Text, Qt::black);
  palette.setColor(QPalette::PlaceholderText, QColor(0, 0, 255));
  Pane()->setPalette(palette);
  Search();

  const QStringList lines = Lines();
  const qsizetype first = lines.indexOf(QStringLiteral("00001- one"));
  // Above 0, not just found: the file's heading has to stand before its first listed line.
  QVERIFY2(first > 0, qPrintable(lines.join('\n')));
  // Eight lines from the first: the group 1 to 3, the separator, the group 6 to 8 and the blank
  // line that ends the file's listing.
  QCOMPARE(lines.mid(first, 8), (QStringList{"00001- one", "00002: two needle", "00003- three", "--", "00006- six",
                                             "00007: seven needle", "00008- eight", ""}));
  QVERIFY(lines.contains(QStringLiteral("2 Matching Lines in 1 Files")));
  QCOMPARE(Child<QStatusBar>("StatusBar")->currentMessage(), QStringLiteral("2 Matching Lines in 1 Files"));
  QVERIFY(Pane()->PlainText().contains(QStringLiteral("00006- six\n00007: seven needle")));  // copied and saved alike

  // Context lines are drawn in the palette's muted colour, matching lines are not.
  QVERIFY(Pane()->IsContextLine(first));
  QVERIFY(!Pane()->IsContextLine(first + 1));
  QVERIFY(!Pane()->IsContextLine(first + 3));  // "--"
  Pane()->verticalScrollBar()->setValue(0);
  const QImage image = Pane()->viewport()->grab().toImage();
  QMap<qsizetype, int> bluish;
  for (int y = 0; y < image.height(); ++y) {
    // On a scaled screen the image has more pixels than the widget has points. At a ratio of 2,
    // image row 30 is widget row 15, and LineAt() expects the latter.
    const qsizetype line = Pane()->LineAt(QPoint(5, int(y / image.devicePixelRatio())));
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      // Pure blue passes, black fails on blue and white fails on red. Pale pixels at the letters'
      // edges may fail too, which lowers a count but does not bring one to a matching line.
      if (c.blue() > 160 && c.red() < 100 && c.green() < 100) ++bluish[line];
    }
  }
  QVERIFY(bluish.value(first) > 0);
  QVERIFY(bluish.value(first + 2) > 0);
  QCOMPARE(bluish.value(first + 1), 0);

  const QString file = tree_->filePath("a.txt");
  QTest::mouseDClick(Pane()->viewport(), Qt::LeftButton, {}, PointOf(first + 4));  // "00006- six"
  QCOMPARE(started_, (QList<QStringList>{{"gedit", "+6", file}}));
  QCOMPARE(Pane()->ListedFileAt(first + 4).Kind, ListedKind::Context);
  QVERIFY(!Pane()->ListedFileAt(first + 3).IsFile());  // "--" leads nowhere
}

void TestContext::shouldListMatchesAloneWithFileNamesOnly() {
  TContextLinesSetting::SetValue(2);
  Child<QAbstractButton>("FileNameOnlyBox")->setChecked(true);
  Search();
  const QStringList lines = Lines();
  QVERIFY(lines[0].endsWith(QStringLiteral("/a.txt")));
  // The heading is followed directly by the blank line and the summary, which still counts both
  // matching lines.
  QCOMPARE(lines.mid(1, 2), (QStringList{"", "2 Matching Lines in 1 Files"}));
  QVERIFY(lines.filter(QStringLiteral("0000")).isEmpty());
}


// The choice is kept in trovask.conf; without it the zero byte hides the
// line's text and the listing says so after the summary.
void TestContext::shouldReadEveryByteAsTextWhenChosenAndSayWhatWasLeftOut() {
  // The length is given because the text holds a zero byte: 4 + 1 + 1 + 6 + 1 = 13. Without it
  // QByteArray would stop at that byte and the file would hold just "zero".
  WriteTreeFile(*tree_, "a.txt", QByteArray("zero\0 needle\n", 13));
  Search();
  QVERIFY2(Lines().contains(QStringLiteral("1 LINE CUT AT A ZERO BYTE")), qPrintable(Lines().join('\n')));
  // The word stands after the zero byte, so the cut line no longer contains it.
  QVERIFY(Lines().contains(QStringLiteral("0 Matching Lines in 0 Files")));

  menu_ = form_->CreateResultsMenu(QPoint(5, 5));
  auto* item = menu_->findChild<QAction*>(QStringLiteral("EveryByteTextItem"));
  QVERIFY(item);
  QVERIFY(!item->isChecked());
  item->trigger();
  QCOMPARE(QSettings(TEditorSettings::FilePath(), QSettings::IniFormat).value("Listing/EveryByteText").toBool(), true);
  Search();
  // The pane keeps the first search's listing, up to its closing rule.
  const QStringList lines = Lines().mid(Lines().indexOf(QString(52, u'_')) + 1);
  // The zero byte is listed as the visible sign U+2400, and the text behind it is there again.
  QVERIFY2(lines.filter(QStringLiteral(": zero\u2400 needle")).size() == 1, qPrintable(lines.join(" / ")));
  QVERIFY(lines.contains(QStringLiteral("1 Matching Lines in 1 Files")));
  QVERIFY2(!lines.contains(QStringLiteral("1 LINE CUT AT A ZERO BYTE")), qPrintable(lines.join(" / ")));
  menu_ = form_->CreateResultsMenu(QPoint(5, 5));
  QVERIFY(menu_->findChild<QAction*>(QStringLiteral("EveryByteTextItem"))->isChecked());
}

QTEST_MAIN(TestContext)
#include "tst_context.moc"
