// What a screen reader gets from the main window through Qt's accessibility
// interfaces (AT-SPI reads the same): the results pane's text line by line
// after a search, its caret and selection, notices of added and removed
// lines, and every control's name. F1 opens the help window.
#include "FindControl.h"
#include "PaneLines.h"
#include <QAccessible>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "ui/pane/ResultsPane.h"
#include "ui/pane/ResultsPaneAccessible.h"
#include "ui/main/Trovask1.h"
#include "TrovaskVersion.h"

namespace {

// Qt owns and caches the interface, so callers must not delete it. It is null when the object has
// none.
QAccessibleInterface* Accessible(QObject* object) { return QAccessible::queryAccessibleInterface(object); }

// A copy of what the event carried, because the event itself need not outlive the observer's call.
struct Notice {
  QAccessible::Event Type;
  int Position;
  QString Text;
};

// Shared by all tests; init() empties it once the window is up.
QList<Notice> notices;

// One entry for each event, so counting an object gives the number of its announcements. init()
// does not empty it; the test that counts clears it first.
QList<QObject*> namesChanged;

// The type is checked before each cast, since only that type of event has the fields read here.
// Other events are dropped.
void RecordNotice(QAccessibleEvent& event) {
  if (event.type() == QAccessible::NameChanged) namesChanged << event.object();
  if (event.type() == QAccessible::TextInserted) {
    const auto& inserted = static_cast<QAccessibleTextInsertEvent&>(event);
    notices.append({event.type(), inserted.changePosition(), inserted.textInserted()});
  } else if (event.type() == QAccessible::TextRemoved) {
    const auto& removed = static_cast<QAccessibleTextRemoveEvent&>(event);
    notices.append({event.type(), removed.changePosition(), removed.textRemoved()});
  }
}

// The lines as a screen reader walks them: each line from its start offset,
// the next line from where this one ends.
QStringList ReadLineByLine(QAccessibleTextInterface* text) {
  QStringList lines;
  int start = 0, end = 0;
  // Stepping from end to end shows gaps or overlaps between lines: in "ab\ncd" the first line
  // spans 0 to 3 and the next begins at 3. An empty line after a final line feed is not returned,
  // because its offset equals the character count.
  for (int offset = 0; offset < text->characterCount(); offset = end) {
    QString line = text->textAtOffset(offset, QAccessible::LineBoundary, &start, &end);
    // Without progress the loop would never finish, as when the interface finds no line and sets
    // end to -1.
    if (end <= offset) break;
    // The text of a line includes its line feed, while the pane's own lines come without one.
    if (line.endsWith(u'\n')) line.chop(1);
    lines << line;
  }
  return lines;
}

}  // namespace

class TestAccessibility : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();

  void shouldReadThePanesTextLineByLineAfterASearch();
  void shouldShowThePaneAsNamedReadOnlyText();
  void shouldFollowAndSetTheCaretAndTheSelection();
  void shouldAnnounceAddedAndRemovedLines();
  void shouldNameEveryControl_data();
  void shouldNameEveryControl();
  void shouldOpenTheHelpWindowOnF1();
  void shouldKeepTheCaptionsAsNamesWhateverTheBoxesHold();
  void shouldShowTheMainWindowAsAFrameNamedByItsTitle();
  void shouldReadTheStatusAndAnnounceTheFinalOneOnce();

 private:
  // FindControl ends the whole run with qFatal when the name is missing, so the result needs no
  // null check.
  template <typename T = QWidget>
  T* Child(const char* name) const { return FindControl<T>(form_.get(), name); }
  TResultsPane* Pane() const { return Child<TResultsPane>("RichEditSearchResults"); }
  QAccessibleTextInterface* PaneText() const { return Accessible(Pane())->textInterface(); }

  // Members are destroyed in reverse order, so the form goes before the folders it works with, as
  // in cleanup().
  std::unique_ptr<QTemporaryDir> config_;
  std::unique_ptr<QTemporaryDir> tree_;
  std::unique_ptr<TTrovaskForm> form_;
};

// The platform here has no accessibility of its own; the notices that AT-SPI
// would get are seen through the observer.
void TestAccessibility::initTestCase() { TResultsPaneAccessible::SetNoticeObserver(RecordNotice); }

// Every test gets a new form, settings folder and tree, so nothing left in the boxes or the pane
// carries over.
void TestAccessibility::init() {
  config_ = std::make_unique<QTemporaryDir>();
  // Set before the form is built, so that whatever it looks up below XDG_CONFIG_HOME comes from an
  // empty folder.
  qputenv("XDG_CONFIG_HOME", config_->path().toLocal8Bit());
  tree_ = std::make_unique<QTemporaryDir>();
  // Two of the three lines hold the word; the tests that search count on that.
  WriteTreeFile(*tree_, "notes.txt", "first needle\nsecond\nthird needle, and more\n");
  form_ = std::make_unique<TTrovaskForm>(QStringList{"trovask"});
  // Answers at once in place of a message box, which would wait for a user.
  form_->SetOkCancelBox([](QWidget*, const QString&, const QString&) { return trovask::DialogAnswer::Ok; });
  form_->show();
  QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
  // Building and showing the window may already have sent notices.
  notices.clear();
}

void TestAccessibility::cleanup() {
  form_.reset();
  tree_.reset();
  config_.reset();
}

void TestAccessibility::shouldReadThePanesTextLineByLineAfterASearch() {
  Child<QComboBox>("PathComboBox")->setEditText(tree_->path());
  Child<QLineEdit>("FileEdit")->setText(QStringLiteral("*.txt"));
  Child<QLineEdit>("SearchString")->setText(QStringLiteral("needle"));
  Child<QPushButton>("SearchButton")->click();
  // The search goes on after the click returns. The macro keeps the event loop turning while it
  // waits, so results can reach the window.
  QTRY_VERIFY_WITH_TIMEOUT(!form_->Searching(), 20000);

  QStringList shown;
  for (qsizetype i = 0; i < Pane()->LineCount(); ++i) shown << Pane()->Line(i);
  QVERIFY(shown.size() > 4);
  QVERIFY(shown.contains(QStringLiteral("00001: first needle")));
  // The listing ends with a line feed: the empty line after it holds nothing
  // to read.
  QCOMPARE(shown.last(), QString());
  // The last, empty line is left out, since ReadLineByLine does not return it.
  QCOMPARE(ReadLineByLine(PaneText()), shown.mid(0, shown.size() - 1));
  QCOMPARE(PaneText()->text(0, PaneText()->characterCount()), Pane()->PlainText());
  // The line before and after an offset in the third line.
  int start = 0, end = 0;
  // Two line lengths plus their two line feeds give the start of the third line, and the final + 1
  // moves to its second character. With lengths 10 and 0 the line starts at 12 and third is 13.
  const int third = int(shown[0].size() + shown[1].size() + 2) + 1;
  QCOMPARE(PaneText()->textBeforeOffset(third, QAccessible::LineBoundary, &start, &end), shown[1] + u'\n');
  QCOMPARE(PaneText()->textAfterOffset(third, QAccessible::LineBoundary, &start, &end), shown[3] + u'\n');
  // The second character of the third line is at index 1, hence mid(1, 1).
  QCOMPARE(PaneText()->textAtOffset(third, QAccessible::CharBoundary, &start, &end), shown[2].mid(1, 1));
}

void TestAccessibility::shouldShowThePaneAsNamedReadOnlyText() {
  QAccessibleInterface* pane = Accessible(Pane());
  QVERIFY(pane);
  // The role stays that of a text field; the readOnly state below is what tells a reader that it
  // cannot be typed in.
  QCOMPARE(pane->role(), QAccessible::EditableText);
  QCOMPARE(pane->text(QAccessible::Name), QStringLiteral("Search Results"));
  QVERIFY(pane->state().readOnly);
  QVERIFY(pane->state().multiLine);
  QVERIFY(pane->textInterface());
  // The form is new and nothing was searched, so the pane has no text yet.
  QCOMPARE(pane->textInterface()->characterCount(), 0);
}

void TestAccessibility::shouldFollowAndSetTheCaretAndTheSelection() {
  Pane()->AppendLine(u"alpha");
  Pane()->AppendLine(u"beta gamma");
  QAccessibleTextInterface* text = PaneText();
  Pane()->SetCaret({1, 5});
  QCOMPARE(text->cursorPosition(), 6 + 5);
  QCOMPARE(text->selectionCount(), 0);

  // The end offset is exclusive: 2 to 5 cover "pha" and the line feed, 6 to 9 cover "beta". The
  // first argument is the index of the selection.
  text->setSelection(0, 2, 10);
  QCOMPARE(Pane()->SelectedText(), QStringLiteral("pha\nbeta"));
  int start = 0, end = 0;
  text->selection(0, &start, &end);
  QCOMPARE(qMakePair(start, end), qMakePair(2, 10));
  text->removeSelection(0);
  QVERIFY(!Pane()->HasSelection());
  text->setCursorPosition(3);
  QCOMPARE(Pane()->Caret(), (TResultsPane::Position{0, 3}));
  // A character on screen has a box inside the pane, and the box leads back.
  const QRect box = text->characterRect(7);
  QVERIFY(box.isValid());
  QCOMPARE(text->offsetAtPoint(box.center()), 7);
}

void TestAccessibility::shouldAnnounceAddedAndRemovedLines() {
  QVERIFY(Accessible(Pane()));  // a screen reader has found the pane
  // However the paints fall, the insertions add up to the text, each at the
  // end of what was there.
  for (const char16_t* line : {u"one", u"two", u"three"}) Pane()->AppendLine(line);
  // Has the pane paint now, so the loop below need not wait for the event loop to do it.
  Pane()->FlushPaint();
  QString told;
  for (const Notice& notice : notices) {
    QCOMPARE(notice.Type, QAccessible::TextInserted);
    // Each insertion must start where the text told so far ends. Told as "one", "\ntwo" and
    // "\nthree", for example, the positions are 0, 3 and 7.
    QCOMPARE(notice.Position, told.size());
    told += notice.Text;
  }
  // No line feed follows the last line, as AppendLine puts them between lines.
  QCOMPARE(told, QStringLiteral("one\ntwo\nthree"));

  notices.clear();
  Pane()->ClearLines();
  // Clearing is told as one removal of the whole text, not as one for each line.
  QCOMPARE(notices.size(), 1);
  QCOMPARE(notices[0].Type, QAccessible::TextRemoved);
  QCOMPARE(notices[0].Position, 0);
  QCOMPARE(notices[0].Text, QStringLiteral("one\ntwo\nthree"));
  QCOMPARE(PaneText()->characterCount(), 0);
  // Offsets start anew after the pane was emptied.
  Pane()->AppendLine(u"four");
  QCOMPARE(PaneText()->text(0, 4), QStringLiteral("four"));
}

// Each row names a control by its object name. An empty description means that the description is
// not checked.
void TestAccessibility::shouldNameEveryControl_data() {
  QTest::addColumn<QString>("control");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("description");
  QTest::newRow("Stop") << "StopBtn" << "Stop" << "Stop searching";
  QTest::newRow("Clear") << "ClearButton" << "Clear" << "Clear the search results";
  QTest::newRow("Print") << "PrintResultsButton" << "Print" << "Print the search results";
  QTest::newRow("Search") << "SearchButton" << "Search" << "Begin searching";
  QTest::newRow("Help") << "HelpBtn" << "Help" << "";
  QTest::newRow("Exit") << "ExitButton" << "Exit" << "Click to exit Trovask";
  QTest::newRow("path") << "PathComboBox" << "Path Only"
                        << "Use the drop down arrow to select a path (without a file name)";
  QTest::newRow("file") << "FileEdit" << "File Name Only"
                        << "Enter a file name or use wild cards -- TROVASK will append this to the selected path. Several patterns: separate them with ; and leave files or folders out with !, e.g. *.c;*.h;!build/";
  QTest::newRow("strings") << "SearchString" << "Search Strings"
                           << "Enter multiple search strings separated by spaces";
  QTest::newRow("option") << "WholeWordBox" << "Whole Words Only" << "";
  QTest::newRow("results group") << "SearchResultsGroupBox" << "Search Results" << "";
  QTest::newRow("control panel") << "ControlPanel" << "Search Parameters" << "";
}

void TestAccessibility::shouldNameEveryControl() {
  QFETCH(QString, control);
  QFETCH(QString, name);
  QFETCH(QString, description);
  // The temporary byte array lives until the end of the full expression, so the pointer is valid
  // throughout the lookup.
  QAccessibleInterface* accessible = Accessible(Child(control.toLatin1().constData()));
  QVERIFY(accessible);
  QCOMPARE(accessible->text(QAccessible::Name), name);
  if (!description.isEmpty()) QCOMPARE(accessible->text(QAccessible::Description), description);
}

void TestAccessibility::shouldOpenTheHelpWindowOnF1() {
  // A plain widget is enough, as the test only asks whether the form shows what it was given.
  QWidget help;
  form_->SetHelpWindow(&help);
  form_->activateWindow();
  // A key shortcut takes effect only in the active window, so the key must wait for activation.
  QVERIFY(QTest::qWaitForWindowActive(form_.get()));
  QTest::keyClick(form_.get(), Qt::Key_F1);
  QVERIFY(help.isVisible());
}

void TestAccessibility::shouldKeepTheCaptionsAsNamesWhateverTheBoxesHold() {
  Child<QComboBox>("PathComboBox")->setEditText(QStringLiteral("/srv/logs"));
  Child<QLineEdit>("FileEdit")->setText(QStringLiteral("*.log"));
  Child<QLineEdit>("SearchString")->setText(QStringLiteral("error disk"));
  QAccessibleInterface* path = Accessible(Child("PathComboBox"));
  QCOMPARE(path->role(), QAccessible::ComboBox);
  QCOMPARE(path->text(QAccessible::Name), QStringLiteral("Path Only"));
  // What was typed belongs in the value; a name that followed it would no longer tell which box
  // this is.
  QCOMPARE(path->text(QAccessible::Value), QStringLiteral("/srv/logs"));
  // Lets assistive software open the drop-down list without a mouse or key.
  QVERIFY(path->actionInterface()->actionNames().contains(QAccessibleActionInterface::showMenuAction()));
  // In an editable combo box the keyboard focus is in the inner line edit, so that needs the
  // caption as well.
  QCOMPARE(Accessible(Child<QComboBox>("PathComboBox")->lineEdit())->text(QAccessible::Name),
           QStringLiteral("Path Only"));
  QCOMPARE(Accessible(Child("FileEdit"))->text(QAccessible::Name), QStringLiteral("File Name Only"));
  QCOMPARE(Accessible(Child("SearchString"))->text(QAccessible::Name), QStringLiteral("Search Strings"));
}

void TestAccessibility::shouldShowTheMainWindowAsAFrameNamedByItsTitle() {
  QAccessibleInterface* window = Accessible(form_.get());
  QCOMPARE(window->role(), QAccessible::Window);
  // The %1 inside the joined literal is filled with the word size, giving "64 Bits" in a 64-bit
  // build.
  QCOMPARE(window->text(QAccessible::Name), QStringLiteral("TROVASK - Ver. " TROVASK_VERSION " - %1 Bits").arg(QSysInfo::WordSize));
  QVERIFY(window->childCount() > 0);
}

// The bar's name is its message; of a search with subfolders, whose status
// shows each folder, only the final status is announced.
void TestAccessibility::shouldReadTheStatusAndAnnounceTheFinalOneOnce() {
  QVERIFY(QDir(tree_->path()).mkpath(QStringLiteral("sub/deeper")));
  WriteTreeFile(*tree_, "sub/deeper/more.txt", "needle\n");
  // Cleared after the form was built, so that only name changes from here on are counted.
  namesChanged.clear();
  QStringList shown;
  auto* bar = Child<QStatusBar>("StatusBar");
  // Keeps every message the bar shows, to prove that the status did change during the search and
  // that the single announcement is not due to a single message.
  connect(bar, &QStatusBar::messageChanged, this, [&](const QString& text) { shown << text; });
  Child<QComboBox>("PathComboBox")->setEditText(tree_->path());
  Child<QLineEdit>("FileEdit")->setText(QStringLiteral("*.txt"));
  Child<QLineEdit>("SearchString")->setText(QStringLiteral("needle"));
  Child<QPushButton>("SearchButton")->click();
  QTRY_VERIFY_WITH_TIMEOUT(!form_->Searching(), 20000);
  QVERIFY2(shown.size() >= 3, qPrintable(shown.join(u'|')));  // each folder, then the summary
  // Two lines in notes.txt and one in sub/deeper/more.txt make 3 lines in 2 files.
  QCOMPARE(Accessible(bar)->text(QAccessible::Name), QStringLiteral("3 Matching Lines in 2 Files"));
  // The same object appears once for each NameChanged event, so an announcement for every folder
  // would give a higher count.
  QCOMPARE(namesChanged.count(bar), 1);
}

// The generated main creates the application object before the first slot runs, which widgets
// need.
QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
