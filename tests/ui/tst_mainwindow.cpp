// The main window: its controls, layout, rules bound to widgets, Enter,
// "-data", activation, the folder picker, Help, and the settings at close.
#include "OptionBoxNames.h"
#include "FindControl.h"
#include <sys/stat.h>

#include <QDir>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <memory>

#include "settings/SettingsFile.h"
#include "ui/main/OptionRules.h"
#include "ui/pane/ResultsPane.h"
#include "ui/main/Taskbar1.h"
#include "ui/main/Trovask1.h"
#include "TrovaskVersion.h"

using namespace trovask;

// Drives a real main window through Qt Test with simulated keys and clicks and checks the state of
// its widgets afterwards. Qt Test runs the private slots as tests, calling init() before and
// cleanup() after each test function and each of its data rows, so a test starts with a new form
// and an empty configuration folder. A slot ending in _data builds the table whose rows the slot
// of the same name fetches. The tests reach controls by object name through Child(), show the
// window with ShowAndActivate() where visibility, focus or activation matters, and replace the
// folder picker and message box with functions that answer at once.
class TestMainWindow : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void shouldStartWithTheDesignStates_data();
  void shouldStartWithTheDesignStates();
  void shouldCarryItsVersionInTheCaption();
  void shouldPlaceTheControlsAsDesigned_data();
  void shouldPlaceTheControlsAsDesigned();
  void shouldLayOutWithoutOverlapOrClipping();
  void shouldFollowTheTabOrder();
  void shouldHaveItsOuterSizeAtTheScreensPpi();
  void shouldOpenCentredAndNoSmallerThanCreated();
  void shouldGrowTheResultsAndMoveThePanelOnResize_data();
  void shouldGrowTheResultsAndMoveThePanelOnResize();

  void shouldMatchTheRulesForEveryClick();
  void shouldDisableLineNumbersWhenFileNamesOnlyIsChecked();
  void shouldUncheckDirectOrderWhenStringsInGivenOrderIsUnchecked();
  void shouldRunTheRulesWhenTheProgramSetsABox();

  void shouldEnableSearchOnlyWhileAllThreeBoxesHoldText_data();
  void shouldEnableSearchOnlyWhileAllThreeBoxesHoldText();
  void shouldStartASearchOnEnterOnlyWhileSearchIsEnabled_data();
  void shouldStartASearchOnEnterOnlyWhileSearchIsEnabled();

  void shouldEvaluateTheDataOptionAtEachActivation_data();
  void shouldEvaluateTheDataOptionAtEachActivation();
  void shouldClearProgressAndFocusThePathBoxOnActivation();
  void shouldActivateAgainWhenReturningFromAnotherWindowOfTheProgram();
  void shouldLeaveTheFocusWhenReturningFromAnotherProgram();
  void shouldNotFocusADisabledPathBoxOnActivation();

  void shouldPickAFolderFromTheDropDown_data();
  void shouldPickAFolderFromTheDropDown();
  void shouldShowTheHelpWindowBesideTheMainWindow();
  void shouldWriteTheSettingsWhenClosed_data();
  void shouldWriteTheSettingsWhenClosed();
  void shouldSayWhyTheSettingsFileWasNotRead();

 private:
  // Looks the control up in the current form at each call, so no pointer to a widget of the
  // earlier form is kept across Recreate().
  template <typename T = QWidget>
  T* Child(const char* name) const { return FindControl<T>(form_.get(), name); }
  // The enumerator's number is the index into OptionBoxNames, so that table must stay in the order
  // of the OptionBox enumeration.
  QCheckBox* Box(OptionBox box) const { return Child<QCheckBox>(OptionBoxNames[int(box)]); }
  QPushButton* SearchButton() const { return Child<QPushButton>("SearchButton"); }
  QComboBox* PathBox() const { return Child<QComboBox>("PathComboBox"); }
  void ShowAndActivate();
  void FillInputs(const QString& path, const QString& file, const QString& strings);
  void Recreate(const QStringList& commandLine);

  // Declared before form_ because members are destroyed in reverse order: the form goes first,
  // while its configuration folder still exists.
  std::unique_ptr<QTemporaryDir> config_;
  std::unique_ptr<TTrovaskForm> form_;
};

// The order matters: the variable must point at the temporary folder before the form is built,
// because the form's settings path lies under it. Otherwise a test would work with the settings of
// the user who runs it.
void TestMainWindow::init() {
  config_ = std::make_unique<QTemporaryDir>();
  qputenv("XDG_CONFIG_HOME", config_->path().toLocal8Bit());
  Recreate({QStringLiteral("trovask")});
}

// The form is destroyed before the folder that holds its settings file is removed.
void TestMainWindow::cleanup() {
  form_.reset();
  config_.reset();
}

// Replaces the form built by init(), for tests that need another command line or a prepared
// settings folder. The explicit reset destroys the old window before the new one is constructed;
// the assignment alone would build the new one first and let both exist for a moment.
void TestMainWindow::Recreate(const QStringList& commandLine) {
  form_.reset();
  form_ = std::make_unique<TTrovaskForm>(commandLine);
}

// Waits until the window system has made the form active, since show() and activateWindow() only
// ask for it. Tests that need focus or the effects of activation rely on this wait.
void TestMainWindow::ShowAndActivate() {
  form_->show();
  form_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(form_.get()));
}

// Sets the three texts directly, without key events. An empty argument leaves that box empty,
// which tests use to keep Search disabled.
void TestMainWindow::FillInputs(const QString& path, const QString& file, const QString& strings) {
  PathBox()->setEditText(path);
  Child<QLineEdit>("FileEdit")->setText(file);
  Child<QLineEdit>("SearchString")->setText(strings);
}

// ---- Controls and layout ----

void TestMainWindow::shouldStartWithTheDesignStates_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("caption");
  QTest::addColumn<QString>("hint");
  QTest::addColumn<bool>("enabled");
  QTest::addColumn<int>("checked");  // -1: not a check box
  // The control's object name also serves as the row name, so a failure names the control. Rows
  // for anything but a check box leave out the last argument and get -1.
  const auto row = [](const char* name, const char* caption, const char* hint, bool enabled,
                      int checked = -1) {
    QTest::newRow(name) << name << caption << hint << enabled << checked;
  };
  row("SearchResultsGroupBox", "Search Results", "", true);
  row("StopBtn", "", "Stop searching (Esc)", false);
  row("ClearButton", "", "Clear the search results (Ctrl+L)", false);
  row("PrintResultsButton", "", "Print the search results (Ctrl+P)", false);
  row("RichEditSearchResults", "", "", true);
  row("PathGroupBox", "Path Only", "", true);
  row("PathComboBox", "", "Use the drop down arrow to select a path (without a file name)", true);
  row("FileGroupBox", "File Name Only", "", true);
  row("FileEdit", "",
      "Enter a file name or use wild cards -- TROVASK will append this to the selected path. Several patterns: separate them with ; and leave files or folders out with !, e.g. *.c;*.h;!build/", true);
  row("SearchStringGroupBox", "Search Strings", "", true);
  row("SearchString", "", "Enter multiple search strings separated by spaces", true);
  row("SearchOptionsGroupBox", "Search Options", "", true);
  row("SearchButton", "S e a r c h", "Begin searching", false);
  row("HelpBtn", "Help", "", true);
  row("ExitButton", "Exit", "Click to exit Trovask", true);
  row("IgnoreCaseBox", "Ignore Case", "", true, 1);
  row("LineNumbersBox", "Line Numbers",
      "Line Numbers can be checked only if 'File Names Only' is NOT checked", true, 1);
  row("SearchSubsBox", "Search Subfolders", "", true, 1);
  row("StringsInOrderBox", "Strings In Given Order",
      "Strings In Given Order can be checked only if 'Logically OR Strings' is NOT checked", true, 0);
  row("WholeWordBox", "Whole Words Only", "", true, 0);
  // Disabled at the start because Strings In Given Order starts unchecked. In the same way File
  // Names Only starts disabled because Line Numbers starts checked.
  row("DirectOrderBox", "Direct Order",
      "Direct Order can be checked only if 'Strings In Given Order' is checked", false, 0);
  row("FileNameOnlyBox", "File Names Only",
      "File Names Only can be checked only if 'Line Numbers' is NOT checked", false, 0);
  row("ORedStringsBox", "Logically OR Strings",
      "Logically OR Strings can be checked only if 'Strings In Given Order' is NOT checked", true, 0);
  row("IgnoreAtBox", "Ignore '@' Files", "", true, 1);
}

void TestMainWindow::shouldStartWithTheDesignStates() {
  QFETCH(QString, name);
  QFETCH(QString, caption);
  QFETCH(QString, hint);
  QFETCH(bool, enabled);
  QFETCH(int, checked);
  QWidget* control = Child(qPrintable(name));
  QString text;
  // The class of the widget decides where its visible text comes from: title, button text, edit
  // text or pane content. Check boxes, push buttons and tool buttons all pass the QAbstractButton
  // test. A control that matches none of the casts keeps an empty text.
  if (auto* group = qobject_cast<QGroupBox*>(control)) text = group->title();
  if (auto* button = qobject_cast<QAbstractButton*>(control)) text = button->text();
  if (auto* edit = qobject_cast<QLineEdit*>(control)) text = edit->text();
  if (auto* combo = qobject_cast<QComboBox*>(control)) text = combo->currentText();
  if (auto* pane = qobject_cast<TResultsPane*>(control)) text = pane->PlainText();
  QCOMPARE(text, caption);
  QCOMPARE(control->toolTip(), hint);
  // The duration is in milliseconds, so a hint stays for ten seconds. Controls without a hint are
  // not held to this.
  if (!hint.isEmpty()) QCOMPARE(control->toolTipDuration(), 10000);
  QCOMPARE(control->isEnabled(), enabled);
  // The value -1 skips the check. A row with 0 or 1 must name a check box, because the cast result
  // is used without a test for null.
  if (checked >= 0) QCOMPARE(qobject_cast<QCheckBox*>(control)->isChecked(), checked == 1);
}

void TestMainWindow::shouldCarryItsVersionInTheCaption() {
  // WordSize counts bits and sizeof counts bytes: with 8-byte pointers both sides are 64, and the
  // caption must end in "64 Bits".
  static_assert(QSysInfo::WordSize == 8 * sizeof(void*));
  const QString bits = QString::number(QSysInfo::WordSize);
  // TROVASK_VERSION has to be a string literal, since it is joined to the neighbouring text at
  // compile time.
  QCOMPARE(form_->VersionText(), QStringLiteral(TROVASK_VERSION " - ") + bits + " Bits");
  QCOMPARE(form_->windowTitle(), QStringLiteral("TROVASK - Ver. " TROVASK_VERSION " - ") + bits + " Bits");
  QVERIFY(!form_->windowIcon().isNull());
  QCOMPARE(PathBox()->count(), 0);
  QVERIFY(Child<TResultsPane>("RichEditSearchResults")->IsEmpty());
  QCOMPARE(form_->Taskbar().ProgressState(), ProgressState::Indeterminate);  // until activated
  QCOMPARE(form_->Taskbar().ProgressMaxValue(), 100);
}

// Each place is relative to the control's own parent, not to the window. PathComboBox at (7, 20)
// lies inside PathGroupBox, which lies at (8, 8) inside ControlPanel, which lies at (8, 200) in
// the form. The right edges agree: FileGroupBox and SearchStringGroupBox end at 168 + 470 = 638,
// as PathGroupBox does at 8 + 630.
void TestMainWindow::shouldPlaceTheControlsAsDesigned_data() {
  QTest::addColumn<QString>("name");
  QTest::addColumn<QRect>("place");
  const auto row = [](const char* name, int x, int y, int w, int h) {
    QTest::newRow(name) << name << QRect(x, y, w, h);
  };
  row("SearchResultsGroupBox", 8, 8, 648, 185);
  row("StopBtn", 10, 36, 23, 22);
  row("ClearButton", 10, 84, 23, 22);
  row("PrintResultsButton", 10, 132, 23, 22);
  row("RichEditSearchResults", 39, 20, 599, 159);
  row("ControlPanel", 8, 200, 648, 240);
  row("PathGroupBox", 8, 8, 630, 49);
  row("PathComboBox", 7, 20, 615, 21);
  row("FileGroupBox", 8, 62, 154, 49);
  row("FileEdit", 7, 20, 138, 21);
  row("SearchStringGroupBox", 168, 62, 470, 49);
  row("SearchString", 7, 20, 455, 21);
  row("SearchOptionsGroupBox", 8, 117, 630, 81);
  row("SearchButton", 8, 206, 468, 25);
  row("HelpBtn", 482, 206, 75, 25);
  row("ExitButton", 563, 206, 75, 25);
  // Option boxes: place and design width; a wider caption may widen them.
  row("IgnoreCaseBox", 28, 13, 97, 17);
  row("LineNumbersBox", 28, 36, 97, 17);
  row("SearchSubsBox", 28, 59, 113, 17);
  row("StringsInOrderBox", 251, 13, 125, 17);
  row("WholeWordBox", 251, 36, 109, 17);
  row("DirectOrderBox", 251, 59, 97, 17);
  row("FileNameOnlyBox", 474, 13, 97, 17);
  row("ORedStringsBox", 474, 36, 123, 17);
  row("IgnoreAtBox", 474, 59, 97, 17);
}

void TestMainWindow::shouldPlaceTheControlsAsDesigned() {
  QFETCH(QString, name);
  QFETCH(QRect, place);
  // The table holds pixels for a ratio of 1.0. QSKIP leaves only the current row, so at another
  // scale each row is reported as skipped.
  if (form_->devicePixelRatioF() != 1.0) QSKIP("design places are checked at 96 pixels per inch");
  const QRect actual = Child(qPrintable(name))->geometry();
  QCOMPARE(actual.topLeft(), place.topLeft());
  // Group boxes and the combo box also have names ending in "Box", so the cast decides. Only real
  // check boxes may be larger than designed; everything else must match exactly.
  if (name.endsWith(QLatin1String("Box")) && qobject_cast<QCheckBox*>(Child(qPrintable(name)))) {
    QVERIFY(actual.width() >= place.width());
    QVERIFY(actual.height() >= place.height());
  } else {
    QCOMPARE(actual.size(), place.size());
  }
}

// Every control lies inside its parent, no two siblings overlap, and no check
// box is narrower than its caption needs.
void TestMainWindow::shouldLayOutWithoutOverlapOrClipping() {
  ShowAndActivate();
  // The pattern picks names that begin with a capital, as the form's own controls do, and passes
  // over unnamed widgets and Qt's internal ones, whose names begin with "qt_".
  const QList<QWidget*> named = form_->findChildren<QWidget*>(QRegularExpression("^[A-Z]"));
  // Guards against an empty pass: with no names found, the loops below would check nothing and
  // still succeed.
  QVERIFY(named.size() > 20);
  for (QWidget* w : named) {
    if (!w->isVisible()) continue;
    // geometry() is given in the parent's coordinates and rect() is the parent's own area starting
    // at (0, 0), so the two can be compared directly.
    QVERIFY2(w->parentWidget()->rect().contains(w->geometry()), qPrintable(w->objectName()));
    if (auto* box = qobject_cast<QCheckBox*>(w))
      QVERIFY2(box->width() >= box->sizeHint().width(), qPrintable(w->objectName()));
    for (QWidget* other : named) {
      // Only visible siblings are compared, since geometries under different parents use different
      // origins. Edges that merely touch do not count as an overlap.
      if (other == w || other->parentWidget() != w->parentWidget() || !other->isVisible()) continue;
      QVERIFY2(!w->geometry().intersects(other->geometry()),
               qPrintable(w->objectName() + " overlaps " + other->objectName()));
    }
  }
}

void TestMainWindow::shouldFollowTheTabOrder() {
  const QStringList expected{
      "RichEditSearchResults", "StopBtn",        "ClearButton",    "PrintResultsButton",
      "PathComboBox",          "FileEdit",       "SearchString",
      "IgnoreCaseBox",         "LineNumbersBox", "SearchSubsBox",  "StringsInOrderBox",
      "WholeWordBox",          "DirectOrderBox", "FileNameOnlyBox", "ORedStringsBox",
      "IgnoreAtBox",           "SearchButton",   "HelpBtn",        "ExitButton"};
  QStringList order;
  QWidget* w = Child("RichEditSearchResults");
  // The focus chain is a ring, so the walk ends when it comes back to its start. It also holds
  // widgets that are not tab stops of interest, such as containers and inner parts, and these are
  // passed over. Disabled controls remain in the chain, so StopBtn is found although it starts
  // disabled.
  do {
    if (expected.contains(w->objectName()) && !order.contains(w->objectName()))
      order << w->objectName();
    w = w->nextInFocusChain();
  } while (w != Child("RichEditSearchResults"));
  QCOMPARE(order, expected);
}

// Also run with QT_SCALE_FACTOR=1.5: 1014 x 753 screen pixels at 144 PPI.
void TestMainWindow::shouldHaveItsOuterSizeAtTheScreensPpi() {
  ShowAndActivate();
  // Qt sizes are in logical pixels while the expected layout is in screen pixels, so sizes are
  // multiplied by the ratio before comparing. With a ratio of 1.5 the density is 96 * 1.5 = 144.
  const double ratio = form_->devicePixelRatioF();
  const int ppi = qRound(96 * ratio);
  const MainWindowLayout expected = LayoutForPpi(ppi);
  const FrameSize frame = StandardFrame(ppi);
  const QSize pixels = form_->size() * ratio;
  // size() leaves out the window frame, so the standard frame for this density is added to get the
  // outer size. One pixel of tolerance absorbs rounding at fractional ratios.
  QVERIFY2(qAbs(pixels.width() + frame.Width - expected.Width) <= 1,
           qPrintable(QString::number(pixels.width() + frame.Width)));
  QVERIFY2(qAbs(pixels.height() + frame.Height - expected.Height) <= 1,
           qPrintable(QString::number(pixels.height() + frame.Height)));
  const QRect group = Child("SearchResultsGroupBox")->geometry();
  QVERIFY(qAbs(group.top() * ratio - expected.ResultsGroup.Top) <= 1);
  QVERIFY(qAbs(group.width() * ratio - expected.ResultsGroup.Width) <= 1);
}

void TestMainWindow::shouldOpenCentredAndNoSmallerThanCreated() {
  const QSize created = form_->size();
  QCOMPARE(form_->minimumSize(), created);
  // QWIDGETSIZE_MAX is Qt's default maximum, which means that growth is not limited.
  QCOMPARE(form_->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
  const QPoint centre = form_->screen()->availableGeometry().center();
  // pos() is the corner of the outer frame, and 676 x 502 is the outer size in logical pixels, so
  // the centre lies 338 right of and 251 below that corner. The check allows two pixels in all,
  // across and down together.
  const QPoint outerCentre = form_->pos() + QPoint(676, 502) / 2;
  QVERIFY2((outerCentre - centre).manhattanLength() <= 2, qPrintable(QString::number(form_->x())));
  ShowAndActivate();
  // The window asks to be 100 pixels smaller both ways; the minimum size must hold it at the
  // created size.
  form_->resize(created - QSize(100, 100));
  QCOMPARE(form_->size(), created);
}

void TestMainWindow::shouldGrowTheResultsAndMoveThePanelOnResize_data() {
  QTest::addColumn<QSize>("growth");
  QTest::newRow("first resize, same size") << QSize(0, 0);
  QTest::newRow("100 taller") << QSize(0, 100);
  QTest::newRow("200 wider, 30 taller") << QSize(200, 30);
}

// Extra width goes to the results only, and extra height moves the panel down without changing its
// size. For 200 wider and 30 taller, the group becomes 848 x 217, the text pane 799 x 189, and the
// panel sits at y = 230, still 648 x 240.
void TestMainWindow::shouldGrowTheResultsAndMoveThePanelOnResize() {
  QFETCH(QSize, growth);
  ShowAndActivate();
  const QSize created = form_->minimumSize();
  form_->resize(created + growth);
  // The window system may apply the new size later, so the test polls until it arrives before it
  // reads any geometry.
  QTRY_COMPARE(form_->size(), created + growth);
  const int h = growth.height(), w = growth.width();
  // The group box is 2 pixels taller than its design height plus the growth, even in the row with
  // no growth, while the text pane inside gains exactly the growth. The group then ends at 8 + 187
  // = 195, still above the panel at 200.
  QCOMPARE(Child("SearchResultsGroupBox")->geometry(), QRect(8, 8, 648 + w, 185 + h + 2));
  QCOMPARE(Child("RichEditSearchResults")->geometry(), QRect(39, 20, 599 + w, 159 + h));
  QCOMPARE(Child("ControlPanel")->geometry(), QRect(8, 200 + h, 648, 240));
  const QRect status = Child("StatusBar")->geometry();
  // QRect::bottom() is the last row inside the rectangle, hence the - 1 for a bar that touches the
  // window's lower edge.
  QCOMPARE(status.bottom(), form_->height() - 1);
  QCOMPARE(status.width(), form_->width());
}

// ---- Option rules on the widgets ----

// A long walk of clicks and space bar presses, compared after each with the
// rules' own model.
void TestMainWindow::shouldMatchTheRulesForEveryClick() {
  ShowAndActivate();
  OptionBoxStates model = OptionBoxStates::AtStart();
  // The fixed seed makes the walk the same in every run, so a failing step can be reproduced.
  QRandomGenerator random(20240501);
  for (int step = 0; step < 1500; ++step) {
    const auto box = OptionBox(random.bounded(OptionBoxCount));
    // The box may be disabled at this step. The click or key must then change nothing, and the
    // model, which is told of the same click, must agree.
    QCheckBox* widget = Box(box);
    if (random.bounded(2) == 0) {
      QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(6, widget->height() / 2));
    } else {
      QTest::keyClick(widget, Qt::Key_Space);
    }
    model.Click(box);
    // All boxes are compared, not just the one clicked, because a click can enable, disable or
    // uncheck others.
    for (int i = 0; i < OptionBoxCount; ++i) {
      QCOMPARE(Box(OptionBox(i))->isChecked(), model[OptionBox(i)].Checked);
      QCOMPARE(Box(OptionBox(i))->isEnabled(), model[OptionBox(i)].Enabled);
    }
  }
}

void TestMainWindow::shouldDisableLineNumbersWhenFileNamesOnlyIsChecked() {
  ShowAndActivate();
  QVERIFY(!Box(OptionBox::FileNameOnly)->isEnabled());
  // Line Numbers starts checked, so this click unchecks it, which is what makes File Names Only
  // available for the next click.
  QTest::mouseClick(Box(OptionBox::LineNumbers), Qt::LeftButton, {}, QPoint(6, 8));
  QVERIFY(Box(OptionBox::FileNameOnly)->isEnabled());
  QTest::mouseClick(Box(OptionBox::FileNameOnly), Qt::LeftButton, {}, QPoint(6, 8));
  QVERIFY(Box(OptionBox::FileNameOnly)->isChecked());
  QVERIFY(!Box(OptionBox::LineNumbers)->isEnabled());
}

void TestMainWindow::shouldUncheckDirectOrderWhenStringsInGivenOrderIsUnchecked() {
  ShowAndActivate();
  // The spy is attached before the first click, so it counts each change of Direct Order,
  // including one made by a rule and not by the user.
  QSignalSpy directOrder(Box(OptionBox::DirectOrder), &QCheckBox::toggled);
  QTest::mouseClick(Box(OptionBox::StringsInOrder), Qt::LeftButton, {}, QPoint(6, 8));
  QVERIFY(!Box(OptionBox::ORedStrings)->isEnabled());
  QVERIFY(Box(OptionBox::DirectOrder)->isEnabled());
  QTest::mouseClick(Box(OptionBox::DirectOrder), Qt::LeftButton, {}, QPoint(6, 8));
  QTest::mouseClick(Box(OptionBox::StringsInOrder), Qt::LeftButton, {}, QPoint(6, 8));
  QVERIFY(!Box(OptionBox::DirectOrder)->isChecked());
  QVERIFY(!Box(OptionBox::DirectOrder)->isEnabled());
  QVERIFY(Box(OptionBox::ORedStrings)->isEnabled());
  QCOMPARE(directOrder.size(), 2);  // checked by the click, unchecked by the rule
}

// The form is never shown here, so the rules must follow the change of state itself and not a
// mouse or key event. Line Numbers stays checked and both boxes end up disabled.
void TestMainWindow::shouldRunTheRulesWhenTheProgramSetsABox() {
  Box(OptionBox::FileNameOnly)->setChecked(true);  // disabled, yet the program may set it
  QVERIFY(Box(OptionBox::LineNumbers)->isChecked());
  QVERIFY(!Box(OptionBox::LineNumbers)->isEnabled());
  QVERIFY(!Box(OptionBox::FileNameOnly)->isEnabled());
  Box(OptionBox::ORedStrings)->setChecked(true);
  QVERIFY(!Box(OptionBox::StringsInOrder)->isEnabled());
  Box(OptionBox::ORedStrings)->setChecked(true);  // the same state: nothing runs
  QVERIFY(!Box(OptionBox::StringsInOrder)->isEnabled());
}

// ---- Search rule and Enter ----

void TestMainWindow::shouldEnableSearchOnlyWhileAllThreeBoxesHoldText_data() {
  QTest::addColumn<QString>("emptied");  // the box whose last character is deleted
  QTest::newRow("path") << "PathComboBox";
  QTest::newRow("file") << "FileEdit";
  QTest::newRow("strings") << "SearchString";
}

void TestMainWindow::shouldEnableSearchOnlyWhileAllThreeBoxesHoldText() {
  QFETCH(QString, emptied);
  ShowAndActivate();
  // A single space counts as text: the test expects Search to become enabled with nothing else in
  // the path box, so the rule must not trim.
  QTest::keyClicks(PathBox()->lineEdit(), QStringLiteral(" "));
  QTest::keyClicks(Child("FileEdit"), QStringLiteral("*"));
  QVERIFY(!SearchButton()->isEnabled());
  QTest::keyClicks(Child("SearchString"), QStringLiteral("x"));
  QVERIFY(SearchButton()->isEnabled());
  // The combo box's text lives in its inner line edit, so the keys go there; the other two boxes
  // are line edits themselves.
  QWidget* box = emptied == QLatin1String("PathComboBox") ? PathBox()->lineEdit()
                                                          : Child(qPrintable(emptied));
  // Each box holds one character, so End and Backspace empty it. Typing "y" fills it again and
  // must enable Search once more.
  QTest::keyClick(box, Qt::Key_End);
  QTest::keyClick(box, Qt::Key_Backspace);
  QVERIFY(!SearchButton()->isEnabled());
  QTest::keyClicks(box, QStringLiteral("y"));
  QVERIFY(SearchButton()->isEnabled());
}

void TestMainWindow::shouldStartASearchOnEnterOnlyWhileSearchIsEnabled_data() {
  QTest::addColumn<QString>("box");
  QTest::addColumn<bool>("filled");
  QTest::addColumn<int>("key");
  QTest::addColumn<bool>("starts");
  // Four rows for each of the three boxes, twelve in all. Return and the keypad's Enter are
  // different key codes in Qt, so both are covered.
  for (const char* box : {"PathComboBox", "FileEdit", "SearchString"}) {
    QTest::addRow("%s: Enter, Search enabled", box) << box << true << int(Qt::Key_Return) << true;
    QTest::addRow("%s: keypad Enter", box) << box << true << int(Qt::Key_Enter) << true;
    QTest::addRow("%s: Enter, Search disabled", box) << box << false << int(Qt::Key_Return) << false;
    QTest::addRow("%s: a letter", box) << box << true << int(Qt::Key_Z) << false;
  }
}

void TestMainWindow::shouldStartASearchOnEnterOnlyWhileSearchIsEnabled() {
  QFETCH(QString, box);
  QFETCH(bool, filled);
  QFETCH(int, key);
  QFETCH(bool, starts);
  ShowAndActivate();
  // The folder does not exist: the search it starts answers its box at once.
  form_->SetOkCancelBox([](QWidget*, const QString&, const QString&) { return trovask::DialogAnswer::Ok; });
  // Only the search strings are left out when the row is not filled. That is enough to disable
  // Search, so Enter must do nothing even in a box that holds text itself.
  FillInputs("/p", "f", filled ? "s" : "");
  QWidget* target = box == QLatin1String("PathComboBox") ? PathBox()->lineEdit()
                                                         : Child(qPrintable(box));
  auto* edit = qobject_cast<QLineEdit*>(target);
  const QString before = edit->text();
  // Counts clicked signals of the Search button, so a search started by Enter is expected to go
  // through the button and not around it.
  QSignalSpy searches(SearchButton(), &QPushButton::clicked);
  target->setFocus();
  // Where the application delivers keys: for the Path Only box, the combo box.
  QWidget* focused = QApplication::focusWidget();
  // An editable combo box is the focus proxy of its inner line edit, so setting the focus on the
  // edit gives it to the combo box, its parent.
  QVERIFY(focused == target || focused == target->parentWidget());
  QTest::keyClick(focused, Qt::Key(key));
  QCOMPARE(searches.size(), starts ? 1 : 0);
  if (key == Qt::Key_Z) QCOMPARE(edit->text(), before + "z");  // other characters reach the box
  else QCOMPARE(edit->text(), before);
}

// ---- Activation ----

void TestMainWindow::shouldEvaluateTheDataOptionAtEachActivation_data() {
  QTest::addColumn<QStringList>("commandLine");
  QTest::addColumn<bool>("showLongest");
  QTest::newRow("no option") << QStringList{"trovask"} << false;
  QTest::newRow("-data") << QStringList{"trovask", "-data"} << true;
  // The option is matched without regard to case but as a whole argument: a second dash or an
  // added value makes it a different argument.
  QTest::newRow("-DATA") << QStringList{"trovask", "-DATA"} << true;
  QTest::newRow("--data") << QStringList{"trovask", "--data"} << false;
  QTest::newRow("-data=1") << QStringList{"trovask", "-data=1"} << false;
}

void TestMainWindow::shouldEvaluateTheDataOptionAtEachActivation() {
  QFETCH(QStringList, commandLine);
  QFETCH(bool, showLongest);
  Recreate(commandLine);
  // Starts from the opposite value, so the test passes only if activation writes the flag. Without
  // the option the flag starts true and must be cleared, which shows that a missing option also
  // counts.
  form_->State().ShowLongest = !showLongest;
  ShowAndActivate();
  QCOMPARE(form_->State().ShowLongest, showLongest);
}

void TestMainWindow::shouldClearProgressAndFocusThePathBoxOnActivation() {
  QCOMPARE(form_->Taskbar().ProgressState(), ProgressState::Indeterminate);
  ShowAndActivate();
  QCOMPARE(form_->Taskbar().ProgressState(), ProgressState::None);
  // Polls, because the focus may settle only after the activation event has been handled.
  QTRY_VERIFY(PathBox()->hasFocus());
}

void TestMainWindow::shouldActivateAgainWhenReturningFromAnotherWindowOfTheProgram() {
  ShowAndActivate();
  // Moves the focus away and sets the progress state again, so that a second activation has
  // something visible to undo.
  Child("FileEdit")->setFocus();
  form_->Taskbar().SetProgressState(ProgressState::Indeterminate);
  QWidget other;
  other.show();
  other.activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&other));
  form_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(form_.get()));
  QCOMPARE(form_->Taskbar().ProgressState(), ProgressState::None);
  QTRY_VERIFY(PathBox()->hasFocus());
}

// The platform leaves the program and comes back to the same window: that is
// no activation of the window, and the user's focus stays.
void TestMainWindow::shouldLeaveTheFocusWhenReturningFromAnotherProgram() {
  ShowAndActivate();
  Child("FileEdit")->setFocus();
  form_->Taskbar().SetProgressState(ProgressState::Indeterminate);
  QApplication::setActiveWindow(nullptr);
  QApplication::setActiveWindow(form_.get());
  // The unchanged progress state shows that the activation work did not run; the focus check alone
  // could not tell this from a focus that was set back.
  QCOMPARE(form_->Taskbar().ProgressState(), ProgressState::Indeterminate);
  QVERIFY(Child("FileEdit")->hasFocus());
}

void TestMainWindow::shouldNotFocusADisabledPathBoxOnActivation() {
  Child("PathGroupBox")->setEnabled(false);  // as while a search runs
  PathBox()->setEnabled(false);
  ShowAndActivate();
  // Activation itself still runs and clears the progress; only the focus step is left out when the
  // box is disabled.
  QCOMPARE(form_->Taskbar().ProgressState(), ProgressState::None);
  QVERIFY(!PathBox()->hasFocus());
}

// ---- Folder picker, Help, close ----

void TestMainWindow::shouldPickAFolderFromTheDropDown_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("chosen");  // empty: the user cancels
  QTest::addColumn<QString>("start");
  QTest::addColumn<QString>("after");
  const QString home = QDir::homePath();
  QTest::newRow("absolute path, chosen") << "/tmp" << "/usr/share" << "/tmp" << "/usr/share";
  QTest::newRow("relative text starts at home") << "work" << "/srv" << home << "/srv";
  QTest::newRow("empty box starts at home") << "" << "/srv" << home << "/srv";
  QTest::newRow("cancelled") << "/tmp/x" << "" << "/tmp/x" << "/tmp/x";
}

void TestMainWindow::shouldPickAFolderFromTheDropDown() {
  QFETCH(QString, text);
  QFETCH(QString, chosen);
  QFETCH(QString, start);
  QFETCH(QString, after);
  ShowAndActivate();
  FillInputs(text, "", "s");
  Child<QLineEdit>("FileEdit")->setText("f");
  QString startSeen;
  // Stands in for the folder dialog: it records the folder the dialog would open in and returns
  // the row's choice, where an empty string means cancelled.
  form_->SetFolderPicker([&](QWidget*, const QString& startFolder) {
    startSeen = startFolder;
    return chosen;
  });
  const bool searchBefore = SearchButton()->isEnabled();
  // Alt+Down is the keyboard way to open a combo box's list. The results are read right after it,
  // so the picker must have run by the time the key has been handled.
  QTest::keyClick(PathBox()->lineEdit(), Qt::Key_Down, Qt::AltModifier);
  QCOMPARE(startSeen, start);
  QCOMPARE(PathBox()->currentText(), after);
  // The chosen folder goes into the edit text only and is not added to the list.
  QCOMPARE(PathBox()->count(), 0);
  // A cancelled choice leaves Search as it was. A chosen folder fills the last empty box: in the
  // row with an empty path, Search goes from disabled to enabled.
  QCOMPARE(SearchButton()->isEnabled(), chosen.isEmpty() ? searchBefore : true);
}

void TestMainWindow::shouldShowTheHelpWindowBesideTheMainWindow() {
  ShowAndActivate();
  QTest::mouseClick(Child("HelpBtn"), Qt::LeftButton);  // no help window yet: nothing happens
  QWidget help;
  form_->SetHelpWindow(&help);
  QTest::mouseClick(Child("HelpBtn"), Qt::LeftButton);
  QVERIFY(help.isVisible());
  QVERIFY(QTest::qWaitForWindowActive(&help));
  // The help window must not block the main window, so both stay usable side by side.
  QVERIFY(!help.isModal());
  QVERIFY(form_->isEnabled());
}

void TestMainWindow::shouldWriteTheSettingsWhenClosed_data() {
  QTest::addColumn<bool>("byExitButton");
  QTest::newRow("Exit") << true;
  QTest::newRow("close box") << false;
}

void TestMainWindow::shouldWriteTheSettingsWhenClosed() {
  QFETCH(bool, byExitButton);
  ShowAndActivate();
  FillInputs("/srv/data", "*.log", "error timeout ");
  // Line Numbers has to be unchecked first, because File Names Only is disabled until then and
  // would ignore the second click.
  QTest::mouseClick(Box(OptionBox::LineNumbers), Qt::LeftButton, {}, QPoint(6, 8));
  QTest::mouseClick(Box(OptionBox::FileNameOnly), Qt::LeftButton, {}, QPoint(6, 8));
  QSignalSpy closed(form_.get(), &TTrovaskForm::FormClosed);
  if (byExitButton) QTest::mouseClick(Child("ExitButton"), Qt::LeftButton);
  else form_->close();
  // Either way of closing must report it exactly once.
  QCOMPARE(closed.size(), 1);
  QVERIFY(!form_->isVisible());
  // The file lies two levels below the configuration folder, as in trovask/Trovask.ini, so taking
  // the parent twice must give the temporary folder.
  QCOMPARE(form_->SettingsPath().parent_path().parent_path(),
           std::filesystem::path(config_->path().toStdString()));
  const auto found = ReadSettings(form_->SettingsPath());
  QVERIFY(found.has_value());
  SearchOptions expected;
  // These are the boxes checked at the start, with Line Numbers replaced by File Names Only
  // through the two clicks above.
  expected.IgnoreCase = expected.SearchSubs = expected.FileNameOnly = expected.IgnoreAt = true;
  // The space at the end of the search strings must survive writing and reading. The extra
  // parentheses keep the preprocessor from splitting the macro argument at the commas inside the
  // braces.
  QVERIFY((MergedSettings({}, *found) == Settings{u"/srv/data", u"*.log", u"error timeout ", expected}));
}

// A FIFO in the settings file's place is neither waited on nor read; the
// boxes keep their defaults and the status bar says why.
void TestMainWindow::shouldSayWhyTheSettingsFileWasNotRead() {
  const QString folder = config_->path() + QStringLiteral("/trovask");
  QVERIFY(QDir().mkpath(folder));
  const QString path = folder + QStringLiteral("/Trovask.ini");
  // mkfifo returns 0 on success, and 0600 lets only the owner read and write. A plain open for
  // reading would block here, as the FIFO has no writer, and the test would hang.
  QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
  // The form from init() was built before the FIFO existed, so a new one is needed. It is never
  // shown, so the message must already be in place after construction.
  Recreate({QStringLiteral("trovask")});
  QCOMPARE(Child<QStatusBar>("StatusBar")->currentMessage(),
           QStringLiteral("The settings in %1 were not read: it is not a regular file. The boxes keep their defaults.")
               .arg(path));
  QCOMPARE(PathBox()->currentText(), QString());
}

// Supplies main() with a QApplication, which widgets need. The .moc file is included below because
// a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
