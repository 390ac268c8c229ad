// The help window: its Find dialog, the search through the help text, closing
// on Escape, reopening, and the About box shown from it.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTimer>
#include <QWindow>
#include <memory>

#include "ui/help/AboutBox1.h"
#include "ui/help/FindDialog.h"
#include "ui/help/HelpWindow1.h"
#include "TrovaskVersion.h"

namespace {

// Two occurrences of "beta" in different case, at 4 and at 23.
const QString Fixture = QStringLiteral("One beta line.\nAnother BETA here.\nNo more.");
// "One " is 4 characters long, so the first hit is at 4. The first line takes 14 characters and a
// line break, so the second starts at 15, and "Another " adds 8 to make 23. Changing the fixture
// means counting these again.
constexpr int FirstHit = 4;
constexpr int SecondHit = 23;
constexpr int LastLine = 34;  // a position in "No more."

// What the help window would have told the user, recorded by the message callback that init sets.
struct Message {
  QString Text;
  QString Caption;
};

enum class Trigger { CtrlFInText, CtrlShiftFInText, FInText, CtrlFOnButton, RightClick, LeftClick, SearchButton };
// How the caret or selection stands before a search; this decides where the search begins.
enum class Placement { CaretAtEnd, CaretByClickAfterHit, UserSelection };

}  // namespace

// Lets the enums be stored in test data columns and fetched with QFETCH. The macro specializes a
// Qt template, so it has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(Trigger)
Q_DECLARE_METATYPE(Placement)

class HelpWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void shouldLoadHelpTextWithItsSectionsInOrder();
  void shouldFitEachSeparatorOnOneLine();
  void shouldStartWithCaretAtTopAndFocusInText();
  void shouldFindEachOccurrenceThenKeepReportingNotFound_data();
  void shouldFindEachOccurrenceThenKeepReportingNotFound();
  void shouldStartSearchAtTopUnlessTextIsSelected_data();
  void shouldStartSearchAtTopUnlessTextIsSelected();
  void shouldIgnoreEmptyFindText();
  void shouldOpenFindDialogFromTextAndSearchButtonOnly_data();
  void shouldOpenFindDialogFromTextAndSearchButtonOnly();
  void shouldPlaceFindDialogRelativeToMainWindow_data();
  void shouldPlaceFindDialogRelativeToMainWindow();
  void shouldMoveOpenFindDialogOnlyWhenMainWindowMoved();
  void shouldCloseOnEscapeRelease_data();
  void shouldCloseOnEscapeRelease();
  void shouldKeepScrollAndDropSelectionWhenReopened();
  void shouldShowAboutBoxModallyAndCloseOnlyItOnEscape();
  void shouldCloseOnlyTheFindDialogOnEscapeInIt_data();
  void shouldCloseOnlyTheFindDialogOnEscapeInIt();
  void shouldGiveActivationBackToItselfAfterTheAboutBox();
  void shouldLetProgramEndWhenMainWindowClosesWhileOpen();

 private:
  QPlainTextEdit* Text() const { return Help->findChild<QPlainTextEdit*>(QStringLiteral("RichEdit")); }
  // Used even by tests that have not opened the dialog, so it has to exist, hidden, as a child of
  // the help window from the start.
  TFindDialog* Dialog() const { return Help->findChild<TFindDialog*>(QStringLiteral("FindDialog")); }
  QPushButton* Button(const char* name) const { return Help->findChild<QPushButton*>(QLatin1String(name)); }
  QLineEdit* FindEdit() const { return Dialog()->findChild<QLineEdit*>(QStringLiteral("FindEdit")); }
  void ShowHelp();
  void UseFixture();
  void FindNext(const QString& findText);
  void ClickTextAt(int position, Qt::MouseButton button);
  QPair<int, int> Selection() const;

  // The order matters: Help is given plain pointers to the other two, and as the last member it is
  // destroyed first.
  std::unique_ptr<QWidget> Main;
  std::unique_ptr<TAboutBox> About;
  std::unique_ptr<THelpWindow> Help;
  QList<Message> Messages;
};

void HelpWindowTest::init() {
  Main = std::make_unique<QWidget>();
  Main->setWindowTitle(QStringLiteral("main"));
  Main->resize(676, 502);
  // A known place and size, well inside the screen, because the help window is centred on this one
  // and the Find dialog is placed relative to it.
  Main->move(300, 200);
  Main->show();
  About = std::make_unique<TAboutBox>(QStringLiteral(TROVASK_VERSION " - 64 Bits"));
  Help = std::make_unique<THelpWindow>(Main.get(), About.get());
  Messages.clear();
  // Records the message instead of showing a box, which would block the test until someone closed
  // it.
  Help->SetMessageBox([this](QWidget*, const QString& text, const QString& caption) {
    Messages.append({text, caption});
  });
}

void HelpWindowTest::cleanup() {
  // Help goes before the two objects it was given pointers to.
  Help.reset();
  About.reset();
  Main.reset();
}

void HelpWindowTest::ShowHelp() {
  Help->show();
  Help->raise();
  Help->activateWindow();
  // A failure here leaves just this helper: the test is marked as failed, but by default its
  // function runs on.
  QVERIFY(QTest::qWaitForWindowActive(Help.get()));
}

// Replaces the long help text with three short lines, so that hits have known positions. The caret
// is set to the top with nothing selected, giving searches a fixed start.
void HelpWindowTest::UseFixture() {
  Text()->setPlainText(Fixture);
  QTextCursor cursor = Text()->textCursor();
  cursor.setPosition(0);
  Text()->setTextCursor(cursor);
}

void HelpWindowTest::FindNext(const QString& findText) {
  // The button opens the dialog if it is closed and leaves an open one in place, so this can be
  // called repeatedly. With an empty text the Find Next button is disabled and the click on it has
  // no effect.
  QTest::mouseClick(Button("SearchButton"), Qt::LeftButton);
  FindEdit()->setText(findText);
  QTest::mouseClick(Dialog()->findChild<QPushButton*>(QStringLiteral("FindNextButton")), Qt::LeftButton);
}

void HelpWindowTest::ClickTextAt(int position, Qt::MouseButton button) {
  QTextCursor at(Text()->document());
  at.setPosition(position);
  // cursorRect is given in viewport coordinates, and the viewport is what receives the mouse
  // events of a text edit. The position has to be scrolled into view for the click to land on it.
  QTest::mouseClick(Text()->viewport(), button, {}, Text()->cursorRect(at).center());
}

QPair<int, int> HelpWindowTest::Selection() const {
  const QTextCursor cursor = Text()->textCursor();
  // Start and end come in text order whichever way the selection was made; they are equal when
  // there is just a caret.
  return {cursor.selectionStart(), cursor.selectionEnd()};
}

void HelpWindowTest::shouldLoadHelpTextWithItsSectionsInOrder() {
  const QStringList headings = {
      "GENERAL", "SEARCHING THIS HELP FILE", "USING TROVASK",
      "USING TROVASK \u2013 ENTERING A SEARCH PATH", "USING TROVASK \u2013 ENTERING A FILE NAME",
      "USING TROVASK \u2013 SKIP GIT-IGNORED FILES",
      "USING TROVASK \u2013 ENTERING SEARCH STRINGS", "BEGIN SEARCHING",
      "STARTING TROVASK FOR THE FIRST TIME", "STARTING TROVASK AFTER THE FIRST TIME", "SEARCH OPTIONS",
      "SEARCH OPTIONS \u2013 IGNORE CASE", "SEARCH OPTIONS \u2013 LINE NUMBERS",
      "SEARCH OPTIONS \u2013 SEARCH SUBFOLDERS", "SEARCH OPTIONS \u2013 STRINGS IN GIVEN ORDER",
      "SEARCH OPTIONS \u2013 WHOLE WORDS ONLY", "SEARCH OPTION - DIRECT ORDER",
      "SEARCH OPTIONS \u2013 FILE NAMES ONLY", "SEARCH OPTIONS \u2013 LOGICALLY OR STRINGS",
      "SEARCH OPTIONS - IGNORE '@' FILES", "SEARCH STRINGS \u2013 REGULAR EXPRESSIONS", "SPEED BUTTONS",
      "SPEED BUTTONS \u2013 STOP", "SPEED BUTTONS \u2013 CLEAR", "SPEED BUTTONS \u2013 PRINT",
      "FINDING IN THE SEARCH RESULTS", "RECENT ENTRIES", "OVERRUNNING THE INPUT BUFFER",
      "LENGTH OF LISTED STRINGS IS LIMITED"};
  const QStringList lines = Text()->toPlainText().split(QLatin1Char('\n'));
  QCOMPARE(lines.first(), headings.first());
  // The text ends with a line break, so splitting leaves an empty last element.
  QVERIFY(lines.last().isEmpty());
  qsizetype next = 0;
  for (const QString& heading : headings) {
    // Compares whole lines and looks from the previous heading onwards, so a heading that is
    // missing or out of order gives -1.
    next = lines.indexOf(heading, next);
    QVERIFY2(next >= 0, qPrintable(heading));
    // Each section but the first follows a separator line between empty lines.
    if (heading != headings.first()) {
      QCOMPARE(lines.at(next - 2), QString(52, QLatin1Char('=')));
      QVERIFY(lines.at(next - 1).isEmpty() && lines.at(next - 3).isEmpty());
    }
  }
  QVERIFY(Text()->isReadOnly());
}

void HelpWindowTest::shouldFitEachSeparatorOnOneLine() {
  // The text has to be shown first, because the width that decides about wrapping is that of the
  // laid-out window.
  ShowHelp();
  int separators = 0;
  for (QTextBlock block = Text()->document()->begin(); block.isValid(); block = block.next()) {
    if (block.text() != QString(52, QLatin1Char('='))) continue;
    ++separators;
    Text()->document()->documentLayout()->blockBoundingRect(block);  // lays the block out
    QCOMPARE(block.layout()->lineCount(), 1);
  }
  // Keeps the loop from passing without having met a separator. The number has to be changed along
  // with the sections of the help text.
  QCOMPARE(separators, 30);
}

void HelpWindowTest::shouldStartWithCaretAtTopAndFocusInText() {
  ShowHelp();
  QCOMPARE(Help->windowTitle(), QStringLiteral("TROVASK Help"));
  QCOMPARE(Selection(), qMakePair(0, 0));
  // Focus arrives through the event loop, so the check is repeated until it holds or times out.
  QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(Text()));
  // Centred on the main window.
  QCOMPARE(Help->frameGeometry().center(), Main->frameGeometry().center());
}

// The fixture has one lower-case and one upper-case hit, so each spelling of the find text must
// reach both of them.
void HelpWindowTest::shouldFindEachOccurrenceThenKeepReportingNotFound_data() {
  QTest::addColumn<QString>("findText");
  QTest::newRow("lower case") << "beta";
  QTest::newRow("upper case") << "BETA";
  QTest::newRow("mixed case") << "bEtA";
}

void HelpWindowTest::shouldFindEachOccurrenceThenKeepReportingNotFound() {
  QFETCH(QString, findText);
  ShowHelp();
  UseFixture();

  FindNext(findText);
  QCOMPARE(Selection(), qMakePair(FirstHit, FirstHit + 4));
  // The hit just selected counts as a selection, so the search goes on behind it instead of
  // starting at the top.
  FindNext(findText);
  QCOMPARE(Selection(), qMakePair(SecondHit, SecondHit + 4));
  QVERIFY(Messages.isEmpty());

  // The second attempt shows that the message comes again and that a failed search has not moved
  // the selection, which would let the next one find a hit.
  for (int attempt = 1; attempt <= 2; ++attempt) {
    FindNext(findText);
    QCOMPARE(Messages.size(), attempt);
    QCOMPARE(Messages.last().Text, QStringLiteral("Search Text Not Found"));
    QCOMPARE(Messages.last().Caption, QStringLiteral("FIND TEXT"));
    QCOMPARE(Selection(), qMakePair(SecondHit, SecondHit + 4));  // no wrap to the top
  }
  // A failed search leaves the dialog open, so the user can change the text and try again.
  QVERIFY(Dialog()->isVisible());
}

void HelpWindowTest::shouldStartSearchAtTopUnlessTextIsSelected_data() {
  QTest::addColumn<Placement>("placement");
  QTest::addColumn<int>("expectedHit");
  // Searching from the caret would find nothing here, since no hit follows the end; getting the
  // first one shows that the search began at the top.
  QTest::newRow("caret at the end, nothing selected") << Placement::CaretAtEnd << FirstHit;
  QTest::newRow("caret placed by a click after a hit") << Placement::CaretByClickAfterHit << FirstHit;
  QTest::newRow("text selected by the user") << Placement::UserSelection << SecondHit;
}

void HelpWindowTest::shouldStartSearchAtTopUnlessTextIsSelected() {
  QFETCH(Placement, placement);
  QFETCH(int, expectedHit);
  ShowHelp();
  UseFixture();
  QTextCursor cursor = Text()->textCursor();
  switch (placement) {
    case Placement::CaretAtEnd:
      cursor.movePosition(QTextCursor::End);
      Text()->setTextCursor(cursor);
      break;
    case Placement::CaretByClickAfterHit:
      FindNext(QStringLiteral("beta"));
      QCOMPARE(Selection(), qMakePair(FirstHit, FirstHit + 4));
      // The click drops the selection that the search left and puts the caret behind both hits. A
      // search that remembered its last hit would go on to 23; the expected one is 4.
      ClickTextAt(LastLine, Qt::LeftButton);
      QCOMPARE(Selection().first, Selection().second);
      QVERIFY(Selection().first > SecondHit);
      break;
    case Placement::UserSelection:  // "eta line.\nAno" ends past the first hit
      cursor.setPosition(5);
      // Positions 5 to 18 begin inside the hit at 4, so a search going on from the selection meets
      // the one at 23 next, while one from the top would give 4.
      cursor.setPosition(18, QTextCursor::KeepAnchor);
      Text()->setTextCursor(cursor);
      break;
  }
  FindNext(QStringLiteral("beta"));
  QCOMPARE(Selection(), qMakePair(expectedHit, expectedHit + 4));
  QVERIFY(Messages.isEmpty());
}

void HelpWindowTest::shouldIgnoreEmptyFindText() {
  ShowHelp();
  UseFixture();
  FindNext(QString());
  auto* findNext = Dialog()->findChild<QPushButton*>(QStringLiteral("FindNextButton"));
  QVERIFY(!findNext->isEnabled());
  // Made after the click above, so it counts just what the Enter key sends. Enter must not get
  // round the disabled button.
  QSignalSpy finds(Dialog(), &TFindDialog::Find);
  QTest::keyClick(FindEdit(), Qt::Key_Return);
  QCOMPARE(finds.size(), 0);
  QVERIFY(Messages.isEmpty());
  QCOMPARE(Selection(), qMakePair(0, 0));
}

void HelpWindowTest::shouldOpenFindDialogFromTextAndSearchButtonOnly_data() {
  QTest::addColumn<Trigger>("trigger");
  QTest::addColumn<bool>("opens");
  QTest::newRow("Ctrl+F in the text") << Trigger::CtrlFInText << true;
  QTest::newRow("Ctrl+Shift+F in the text") << Trigger::CtrlShiftFInText << true;
  QTest::newRow("F alone in the text") << Trigger::FInText << false;
  // Ctrl+F belongs to the text and is not a shortcut of the whole window; this row fails if it is
  // made one.
  QTest::newRow("Ctrl+F on the OK button") << Trigger::CtrlFOnButton << false;
  QTest::newRow("right click in the text") << Trigger::RightClick << true;
  QTest::newRow("left click in the text") << Trigger::LeftClick << false;
  QTest::newRow("Search button") << Trigger::SearchButton << true;
}

void HelpWindowTest::shouldOpenFindDialogFromTextAndSearchButtonOnly() {
  QFETCH(Trigger, trigger);
  QFETCH(bool, opens);
  ShowHelp();
  switch (trigger) {
    case Trigger::CtrlFInText:
      QTest::keyClick(Text(), Qt::Key_F, Qt::ControlModifier);
      break;
    case Trigger::CtrlShiftFInText:
      QTest::keyClick(Text(), Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier);
      break;
    case Trigger::FInText:
      QTest::keyClick(Text(), Qt::Key_F);
      break;
    case Trigger::CtrlFOnButton:
      Button("OK_Btn")->setFocus();
      QTest::keyClick(Button("OK_Btn"), Qt::Key_F, Qt::ControlModifier);
      break;
    case Trigger::RightClick:
      // Position 10 lies in the first line of the help text, which is in view when the window
      // opens.
      ClickTextAt(10, Qt::RightButton);
      break;
    case Trigger::LeftClick:
      ClickTextAt(10, Qt::LeftButton);
      break;
    case Trigger::SearchButton:
      QTest::mouseClick(Button("SearchButton"), Qt::LeftButton);
      break;
  }
  // No dialog was open before the trigger, so its visibility now is the trigger's doing.
  QCOMPARE(Dialog()->isVisible(), opens);
  QVERIFY(Help->isVisible());
}

void HelpWindowTest::shouldPlaceFindDialogRelativeToMainWindow_data() {
  QTest::addColumn<QPoint>("mainWindowAt");
  QTest::addColumn<QPoint>("expectedAt");
  // The dialog goes 30 to the right of the main window's position and 45 above it: (200, 300)
  // gives (230, 255).
  QTest::newRow("main window well inside the screen") << QPoint(200, 300) << QPoint(230, 255);
  // Kept on the screen: above a window at the top (maximized, say) there is no room.
  const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
  // Here 10 - 45 would put the dialog 35 above the usable area, so its top is held at the area's
  // edge while the shift of 30 to the right stays.
  QTest::newRow("main window at the top") << QPoint(0, room.top() + 10) << QPoint(30, room.top());
}

void HelpWindowTest::shouldPlaceFindDialogRelativeToMainWindow() {
  QFETCH(QPoint, mainWindowAt);
  QFETCH(QPoint, expectedAt);
  // Moved before the dialog is first opened, since opening is what places it.
  Main->move(mainWindowAt);
  ShowHelp();
  QTest::mouseClick(Button("SearchButton"), Qt::LeftButton);
  QVERIFY(Dialog()->isVisible());
  QCOMPARE(Dialog()->pos(), expectedAt);
  // Checks the frame, so the title bar has to be on the screen as well.
  QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().contains(Dialog()->frameGeometry()));
}

void HelpWindowTest::shouldMoveOpenFindDialogOnlyWhenMainWindowMoved() {
  ShowHelp();
  QTest::mouseClick(Button("SearchButton"), Qt::LeftButton);
  Dialog()->move(400, 400);  // the user drags the dialog away
  // The main window has not moved since the dialog was placed, so pressing the button again must
  // leave the dialog where the user put it.
  QTest::mouseClick(Button("SearchButton"), Qt::LeftButton);
  QCOMPARE(Dialog()->pos(), QPoint(400, 400));

  Main->move(100, 200);
  QTest::mouseClick(Button("SearchButton"), Qt::LeftButton);
  // A moved main window overrides the user's placing: (100, 200) with 30 added and 45 taken off
  // gives (130, 155).
  QCOMPARE(Dialog()->pos(), QPoint(130, 155));

  // A closed dialog opens where it was placed, not where it was dragged to.
  Dialog()->move(10, 10);
  Dialog()->close();
  QTest::mouseClick(Button("SearchButton"), Qt::LeftButton);
  QVERIFY(Dialog()->isVisible());
  QCOMPARE(Dialog()->pos(), QPoint(130, 155));
  // Closing and reopening uses the same dialog again and does not leave further ones behind as
  // children.
  QCOMPARE(Help->findChildren<TFindDialog*>().size(), 1);
}

void HelpWindowTest::shouldCloseOnEscapeRelease_data() {
  QTest::addColumn<QString>("focused");
  QTest::newRow("text") << "RichEdit";
  QTest::newRow("Search button") << "SearchButton";
  QTest::newRow("OK button") << "OK_Btn";
  QTest::newRow("About button") << "AboutButton";
}

void HelpWindowTest::shouldCloseOnEscapeRelease() {
  QFETCH(QString, focused);
  ShowHelp();
  auto* widget = Help->findChild<QWidget*>(focused);
  widget->setFocus();
  QTest::keyPress(widget, Qt::Key_Escape);
  // The press must not close the window yet. If it did, the release would go to whichever window
  // became active next.
  QVERIFY(Help->isVisible());
  QTest::keyRelease(widget, Qt::Key_Escape);
  QVERIFY(!Help->isVisible());
}

void HelpWindowTest::shouldKeepScrollAndDropSelectionWhenReopened() {
  ShowHelp();
  // Uses the real help text, as the short fixture would leave nothing to scroll.
  FindNext(QStringLiteral("length of listed strings"));  // a heading near the end
  const auto [start, end] = Selection();
  QVERIFY(end > start);
  QVERIFY(Text()->verticalScrollBar()->value() > 0);
  // The user scrolls back up, away from the hit, before closing.
  const int scrolled = Text()->verticalScrollBar()->value() / 2;
  // Moves the view but not the caret, so the two differ, and a reopening that scrolled back to the
  // caret would be noticed.
  Text()->verticalScrollBar()->setValue(scrolled);

  QTest::mouseClick(Button("OK_Btn"), Qt::LeftButton);
  QVERIFY(!Help->isVisible());
  QVERIFY(!Dialog()->isVisible());
  // Closing reduces the selection to a caret at its start. Without a selection, the next search
  // begins at the top.
  QCOMPARE(Selection(), qMakePair(start, start));

  ShowHelp();
  QCOMPARE(Text()->verticalScrollBar()->value(), scrolled);
  QCOMPARE(Selection(), qMakePair(start, start));
  QVERIFY(!Dialog()->isVisible());
  // The find text is kept, and the next search starts at the top again.
  QTest::mouseClick(Button("SearchButton"), Qt::LeftButton);
  QCOMPARE(FindEdit()->text(), QStringLiteral("length of listed strings"));
}

void HelpWindowTest::shouldShowAboutBoxModallyAndCloseOnlyItOnEscape() {
  ShowHelp();
  bool wasModal = false;
  // The click on the About button does not return until the box is closed, so the checks run from
  // a timer that fires inside the box's own event loop.
  QTimer::singleShot(0, this, [&] {
    wasModal = QApplication::activeModalWidget() == About.get();
    auto* ok = About->findChild<QPushButton*>(QStringLiteral("BitBtn1"));
    QTest::keyPress(ok, Qt::Key_Escape);
    QTest::keyRelease(ok, Qt::Key_Escape);
  });
  QTimer guard;  // never leave the test stuck in the modal loop
  guard.setSingleShot(true);
  connect(&guard, &QTimer::timeout, About.get(), &QDialog::reject);
  guard.start(5000);

  QTest::mouseClick(Button("AboutButton"), Qt::LeftButton);
  // A guard still running shows that Escape closed the box; had it fired, the box would have been
  // closed by the timer and the later checks could pass regardless.
  QVERIFY(guard.isActive());
  QVERIFY(wasModal);
  QVERIFY(!About->isVisible());
  QVERIFY(Help->isVisible());
}

// The window system sends the release of an Escape to the window that is
// active then: the dialog's, or the help window's once the dialog is gone.
void HelpWindowTest::shouldCloseOnlyTheFindDialogOnEscapeInIt_data() {
  QTest::addColumn<bool>("releasedInHelpWindow");
  QTest::newRow("released in the dialog") << false;
  QTest::newRow("released in the help window") << true;
}

void HelpWindowTest::shouldCloseOnlyTheFindDialogOnEscapeInIt() {
  QFETCH(bool, releasedInHelpWindow);
  ShowHelp();
  QTest::mouseClick(Button("SearchButton"), Qt::LeftButton);
  QVERIFY(Dialog()->isVisible());
  QTest::keyPress(FindEdit(), Qt::Key_Escape);
  if (releasedInHelpWindow) {
    Dialog()->close();  // as a dialog that closes when the key goes down would
    // The help window gets a release whose press went to the dialog. It must not take that for an
    // Escape of its own.
    QTest::keyRelease(Text(), Qt::Key_Escape);
  } else {
    QTest::keyRelease(FindEdit(), Qt::Key_Escape);
  }
  QVERIFY(!Dialog()->isVisible());
  QVERIFY(Help->isVisible());
  // An Escape of the help window's own still closes it.
  QTest::keyPress(Text(), Qt::Key_Escape);
  QTest::keyRelease(Text(), Qt::Key_Escape);
  QVERIFY(!Help->isVisible());
}

void HelpWindowTest::shouldGiveActivationBackToItselfAfterTheAboutBox() {
  ShowHelp();
  QWindow* boxParent = nullptr;
  QTimer::singleShot(0, this, [&] {
    // Read while the box is open, from inside its modal loop. The box was made without a parent,
    // so the link to the help window has to be set when it is shown.
    boxParent = About->windowHandle()->transientParent();
    About->accept();
  });
  QTest::mouseClick(Button("AboutButton"), Qt::LeftButton);
  QCOMPARE(boxParent, Help->windowHandle());
  // Activation is handed over by the window system some time after the box closes, so the check
  // waits for it.
  QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(Help.get()));
}

void HelpWindowTest::shouldLetProgramEndWhenMainWindowClosesWhileOpen() {
  ShowHelp();
  QTest::mouseClick(Button("SearchButton"), Qt::LeftButton);
  // Fires once exec is running, so the main window closes with the help window and its Find dialog
  // still open.
  QTimer::singleShot(0, Main.get(), &QWidget::close);
  QTimer guard;  // ends the event loop with a failure if nothing else does
  guard.setSingleShot(true);
  connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(1); });
  guard.start(5000);
  // A result of 0 means that the program ended by itself, without the other two windows holding
  // it; the guard would have made it 1.
  QCOMPARE(QApplication::exec(), 0);
}

QTEST_MAIN(HelpWindowTest)
#include "tst_helpwindow.moc"
