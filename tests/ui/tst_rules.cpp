// The main window's rules as plain logic: option boxes, Search, Enter, "-data",
// the folder picker's start, and the layout as a function of pixels per inch.
#include <QSet>
#include <QtTest>
#include <deque>

#include "ui/main/OptionRules.h"
#include "ui/main/WindowLayout.h"

using namespace trovask;

// Checks the window's rules as plain functions and values, without opening a window. OptionRule
// lists the effects one box has on others; OptionBoxStates applies them, with Click respecting
// disabled boxes and SetChecked ignoring that they are disabled. Describe turns five of the boxes
// into a short text, so the result of a click sequence is compared in one step. The layout tests
// chain LayoutForPpi, MeasureMargins and ResizedLayout: margins come from the created layout and
// are then applied to a new window size.
Q_DECLARE_METATYPE(trovask::OptionBox)
Q_DECLARE_METATYPE(std::vector<trovask::BoxEffect>)

namespace {

// Letters for the boxes in click sequences: the nine in SearchOptions order.
constexpr char BoxLetters[] = "ilsowfdna";  // i ignore case, l line numbers, s subfolders,
                                           // o strings in order, w whole words, f file names,
                                           // d direct order, n logically OR, a ignore '@'
OptionBox BoxOf(char letter) {
  switch (letter) {
    case 'i': return OptionBox::IgnoreCase;
    case 'l': return OptionBox::LineNumbers;
    case 's': return OptionBox::SearchSubs;
    case 'o': return OptionBox::StringsInOrder;
    case 'n': return OptionBox::ORedStrings;
    case 'w': return OptionBox::WholeWord;
    case 'f': return OptionBox::FileNameOnly;
    case 'd': return OptionBox::DirectOrder;
    // 'a' has no case of its own and ends here, as does a letter outside the nine, so rows must
    // keep to those letters.
    default: return OptionBox::IgnoreAt;
  }
}

// "C" checked and enabled, "c" checked and disabled, "U"/"u" the same unchecked;
// for Line Numbers, File Names Only, Strings In Given Order, Logically OR, Direct Order.
QString Describe(const OptionBoxStates& s) {
  QString text;
  // The list fixes each box's position in the text. At the start it reads "CuUUu": Line Numbers
  // checked and enabled, File Names Only and Direct Order unchecked and disabled, the other two
  // unchecked and enabled.
  for (OptionBox box : {OptionBox::LineNumbers, OptionBox::FileNameOnly, OptionBox::StringsInOrder,
                        OptionBox::ORedStrings, OptionBox::DirectOrder}) {
    const QChar c = s[box].Checked ? u'C' : u'U';
    text += s[box].Enabled ? c : c.toLower();
  }
  return text;
}

}  // namespace

// Qt Test finds the private slots through the meta-object and pairs a slot with the one of the
// same name plus "_data". Rename both together, or QFETCH finds no columns.
class TestRules : public QObject {
  Q_OBJECT

 private slots:
  void shouldRunEachRuleInItsOrder_data();
  void shouldRunEachRuleInItsOrder();
  void shouldEndClickSequencesInTheseStates_data();
  void shouldEndClickSequencesInTheseStates();
  void shouldApplyProgramChangesEvenToDisabledBoxes_data();
  void shouldApplyProgramChangesEvenToDisabledBoxes();
  void shouldKeepTheBoxesConsistentForEveryClickSequence();
  void shouldEnableSearchOnlyWithAllThreeTexts_data();
  void shouldEnableSearchOnlyWithAllThreeTexts();
  void shouldStartASearchOnlyOnEnterWhileSearchIsEnabled_data();
  void shouldStartASearchOnlyOnEnterWhileSearchIsEnabled();
  void shouldRecogniseTheDataOption_data();
  void shouldRecogniseTheDataOption();
  void shouldStartThePickerInAnAbsolutePathOrAtHome_data();
  void shouldStartThePickerInAnAbsolutePathOrAtHome();
  void shouldScaleTheLayoutWithThePixelsPerInch_data();
  void shouldScaleTheLayoutWithThePixelsPerInch();
  void shouldPlaceTheResultsAndPanelAt96Ppi();
  void shouldMeasureTheFiveMarginsAt96Ppi();
  void shouldFollowTheWindowsSizeWithTheTwoPixelQuirk_data();
  void shouldFollowTheWindowsSizeWithTheTwoPixelQuirk();
};

void TestRules::shouldRunEachRuleInItsOrder_data() {
  QTest::addColumn<OptionBox>("box");
  QTest::addColumn<bool>("checked");
  QTest::addColumn<std::vector<BoxEffect>>("effects");
  using B = OptionBox;
  using E = BoxEffect;
  QTest::newRow("Line Numbers checked") << B::LineNumbers << true
                                        << std::vector<E>{{E::Disable, B::FileNameOnly}};
  QTest::newRow("Line Numbers unchecked") << B::LineNumbers << false
                                          << std::vector<E>{{E::Enable, B::FileNameOnly}};
  QTest::newRow("File Names Only checked") << B::FileNameOnly << true
                                           << std::vector<E>{{E::Disable, B::LineNumbers}};
  QTest::newRow("File Names Only unchecked") << B::FileNameOnly << false
                                             << std::vector<E>{{E::Enable, B::LineNumbers}};
  QTest::newRow("Strings In Given Order checked")
      << B::StringsInOrder << true
      << std::vector<E>{{E::Disable, B::ORedStrings}, {E::Enable, B::DirectOrder}};
  // Unchecking has an effect that checking has no counterpart for: Direct Order is also unchecked,
  // so it cannot stay checked under a box that is off.
  QTest::newRow("Strings In Given Order unchecked")
      << B::StringsInOrder << false
      << std::vector<E>{{E::Enable, B::ORedStrings}, {E::Disable, B::DirectOrder},
                        {E::Uncheck, B::DirectOrder}};
  QTest::newRow("Logically OR checked") << B::ORedStrings << true
                                        << std::vector<E>{{E::Disable, B::StringsInOrder}};
  QTest::newRow("Logically OR unchecked") << B::ORedStrings << false
                                          << std::vector<E>{{E::Enable, B::StringsInOrder}};
  for (B box : {B::IgnoreCase, B::SearchSubs, B::WholeWord, B::DirectOrder, B::IgnoreAt}) {
    QTest::addRow("box %d has no rule", int(box)) << box << true << std::vector<E>{};
    QTest::addRow("box %d has no rule either way", int(box)) << box << false << std::vector<E>{};
  }
}

void TestRules::shouldRunEachRuleInItsOrder() {
  QFETCH(OptionBox, box);
  QFETCH(bool, checked);
  QFETCH(std::vector<BoxEffect>, effects);
  // Vectors are equal only with the same elements in the same order, so the right effects in the
  // wrong order fail as well.
  QVERIFY(OptionRule(box, checked) == effects);
}

void TestRules::shouldEndClickSequencesInTheseStates_data() {
  QTest::addColumn<QString>("clicks");
  QTest::addColumn<QString>("states");  // see Describe
  QTest::newRow("start") << "" << "CuUUu";
  QTest::newRow("unchecking Line Numbers enables File Names Only") << "l" << "UUUUu";
  QTest::newRow("then checking File Names Only disables Line Numbers") << "lf" << "uCUUu";
  QTest::newRow("File Names Only cannot be clicked at start") << "f" << "CuUUu";
  QTest::newRow("Line Numbers cannot be clicked under File Names Only") << "lfl" << "uCUUu";
  QTest::newRow("unchecking File Names Only enables Line Numbers") << "lff" << "UUUUu";
  QTest::newRow("Strings In Given Order disables OR, enables Direct Order") << "o" << "CuCuU";
  // After "od" the text is "CuCuC". The second o unchecks Strings In Given Order, which enables OR
  // and both disables and unchecks Direct Order. Without that uncheck the text would end in "c".
  QTest::newRow("unchecking it unchecks and disables Direct Order") << "odo" << "CuUUu";
  QTest::newRow("Direct Order checked under Strings In Given Order") << "od" << "CuCuC";
  QTest::newRow("Direct Order cannot be clicked at start") << "d" << "CuUUu";
  QTest::newRow("Logically OR disables Strings In Given Order") << "n" << "CuuCu";
  QTest::newRow("Strings In Given Order cannot be clicked under OR") << "no" << "CuuCu";
  QTest::newRow("unchecking OR enables Strings In Given Order") << "nn" << "CuUUu";
  // Step by step: l gives "UUUUu", f "uCUUu", o "uCCuU", d "uCCuC". The n then meets a disabled
  // box and changes nothing.
  QTest::newRow("both pairs at once") << "lfodn" << "uCCuC";
  QTest::newRow("other boxes change none of the five") << "iswa" << "CuUUu";
}

void TestRules::shouldEndClickSequencesInTheseStates() {
  QFETCH(QString, clicks);
  QFETCH(QString, states);
  OptionBoxStates boxes = OptionBoxStates::AtStart();
  for (QChar c : clicks) boxes.Click(BoxOf(c.toLatin1()));
  QCOMPARE(Describe(boxes), states);
}

void TestRules::shouldApplyProgramChangesEvenToDisabledBoxes_data() {
  QTest::addColumn<QString>("checkedInFileOrder");  // boxes set to checked, one by one
  QTest::addColumn<QString>("states");
  QTest::newRow("Strings In Given Order and Direct Order") << "od" << "CuCuC";
  // d is checked while still disabled, giving "CuUUc". Checking o then enables Direct Order and
  // leaves its check alone, giving "CuCuC".
  QTest::newRow("Direct Order before its rule enables it") << "do" << "CuCuC";
  // Line Numbers is already checked at the start and keeps File Names Only disabled. Checking the
  // latter by program then disables Line Numbers, and since neither rule unchecks its partner,
  // both end checked and disabled.
  QTest::newRow("Line Numbers and File Names Only both") << "lf" << "ccUUu";
  QTest::newRow("both of the other pair") << "on" << "CuccU";
}

void TestRules::shouldApplyProgramChangesEvenToDisabledBoxes() {
  QFETCH(QString, checkedInFileOrder);
  QFETCH(QString, states);
  OptionBoxStates boxes = OptionBoxStates::AtStart();
  for (QChar c : checkedInFileOrder) boxes.SetChecked(BoxOf(c.toLatin1()), true);
  QCOMPARE(Describe(boxes), states);
}

// Every state that clicks can reach from the start, searched breadth first.
void TestRules::shouldKeepTheBoxesConsistentForEveryClickSequence() {
  std::deque<OptionBoxStates> queue{OptionBoxStates::AtStart()};
  QSet<QString> seen;
  int reached = 0;
  while (!queue.empty()) {
    const OptionBoxStates s = queue.front();
    queue.pop_front();
    // Two digits for each box, checked and then enabled, so equal keys mean equal states. The key
    // is also the message when a check fails.
    QString key;
    for (int i = 0; i < OptionBoxCount; ++i) {
      key += s[OptionBox(i)].Checked ? u'1' : u'0';
      key += s[OptionBox(i)].Enabled ? u'1' : u'0';
    }
    // A state can be queued several times and is dropped here on later visits. Without this the
    // search would not end, since two clicks on a free box lead back to the same state.
    if (seen.contains(key)) continue;
    seen.insert(key);
    // Counts distinct states only. The first pair has three: Line Numbers, File Names Only or
    // neither checked. The second has four: neither, OR, Strings In Given Order alone, or that
    // with Direct Order. With the free boxes this makes 192.
    ++reached;
    const auto& ln = s[OptionBox::LineNumbers];
    const auto& fn = s[OptionBox::FileNameOnly];
    const auto& so = s[OptionBox::StringsInOrder];
    const auto& ors = s[OptionBox::ORedStrings];
    const auto& dor = s[OptionBox::DirectOrder];
    // In each pair at most one box is checked, and a checked one keeps the other disabled. This
    // holds for clicks; SetChecked can break it, as the row "lf" with "ccUUu" shows.
    QVERIFY2(!(ln.Checked && fn.Checked), qPrintable(key));
    QVERIFY2(!ln.Checked || !fn.Enabled, qPrintable(key));
    QVERIFY2(!fn.Checked || !ln.Enabled, qPrintable(key));
    QVERIFY2(!(so.Checked && ors.Checked), qPrintable(key));
    QVERIFY2(!so.Checked || !ors.Enabled, qPrintable(key));
    QVERIFY2(!ors.Checked || !so.Enabled, qPrintable(key));
    // Direct Order is enabled exactly while Strings In Given Order is checked. With the next check
    // it follows that clicks never leave it checked but disabled.
    QVERIFY2(dor.Enabled == so.Checked, qPrintable(key));
    QVERIFY2(!dor.Checked || so.Checked, qPrintable(key));
    for (OptionBox box : {OptionBox::IgnoreCase, OptionBox::SearchSubs, OptionBox::WholeWord,
                          OptionBox::IgnoreAt})
      QVERIFY2(s[box].Enabled, qPrintable(key));
    // Disabled boxes are clicked too: such a click must change nothing, so its copy is dropped as
    // already seen.
    for (int i = 0; i < OptionBoxCount; ++i) {
      OptionBoxStates next = s;
      next.Click(OptionBox(i));
      queue.push_back(next);
    }
  }
  // 16 combinations of the four free boxes times the two pairs' 3 x 4 states.
  QCOMPARE(reached, 16 * 3 * 4);
}

void TestRules::shouldEnableSearchOnlyWithAllThreeTexts_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<QString>("file");
  QTest::addColumn<QString>("strings");
  QTest::addColumn<bool>("enabled");
  QTest::newRow("all three") << "/data" << "*.txt" << "needle" << true;
  // Blanks count as text: the rule asks whether a text is empty and does not trim it.
  QTest::newRow("a path of blanks alone") << "   " << "*.txt" << "needle" << true;
  QTest::newRow("one character each") << "x" << "y" << " " << true;
  QTest::newRow("no path") << "" << "*.txt" << "needle" << false;
  QTest::newRow("no file name") << "/data" << "" << "needle" << false;
  QTest::newRow("no strings") << "/data" << "*.txt" << "" << false;
  QTest::newRow("nothing") << "" << "" << "" << false;
}

void TestRules::shouldEnableSearchOnlyWithAllThreeTexts() {
  QFETCH(QString, path);
  QFETCH(QString, file);
  QFETCH(QString, strings);
  QFETCH(bool, enabled);
  QCOMPARE(SearchEnabled(path, file, strings), enabled);
}

void TestRules::shouldStartASearchOnlyOnEnterWhileSearchIsEnabled_data() {
  QTest::addColumn<QString>("typed");
  QTest::addColumn<bool>("searchEnabled");
  QTest::addColumn<bool>("starts");
  QTest::newRow("Enter, Search enabled") << "\r" << true << true;
  QTest::newRow("Enter, Search disabled") << "\r" << false << false;
  QTest::newRow("a letter") << "a" << true << false;
  QTest::newRow("line feed") << "\n" << true << false;
  // U+010D cut to its low byte is 0x0D, the carriage return, so comparing a narrowed character
  // would take this letter for Enter.
  QTest::newRow("a character whose low byte is 13") << QString(QChar(0x010D)) << true << false;
  QTest::newRow("nothing typed") << "" << true << false;
}

void TestRules::shouldStartASearchOnlyOnEnterWhileSearchIsEnabled() {
  QFETCH(QString, typed);
  QFETCH(bool, searchEnabled);
  QFETCH(bool, starts);
  QCOMPARE(EnterStartsSearch(typed, searchEnabled), starts);
}

void TestRules::shouldRecogniseTheDataOption_data() {
  QTest::addColumn<QStringList>("parameters");
  QTest::addColumn<bool>("showLongest");
  const QString program = QStringLiteral("/usr/bin/trovask");
  QTest::newRow("none") << QStringList{program} << false;
  QTest::newRow("-data") << QStringList{program, "-data"} << true;
  QTest::newRow("-DATA") << QStringList{program, "-DATA"} << true;
  QTest::newRow("-Data") << QStringList{program, "-Data"} << true;
  QTest::newRow("among others") << QStringList{program, "x", "-dAtA", "y"} << true;
  QTest::newRow("the program's own path counts too") << QStringList{"-data"} << true;
  QTest::newRow("/data") << QStringList{program, "/data"} << false;
  // Apart from case the whole parameter must match: a second dash, a value or a trailing blank
  // makes it a different word.
  QTest::newRow("--data") << QStringList{program, "--data"} << false;
  QTest::newRow("-data=1") << QStringList{program, "-data=1"} << false;
  QTest::newRow("with a blank") << QStringList{program, "-data "} << false;
  QTest::newRow("only A to Z are lowered") << QStringList{program, "-DAT\u0130"} << false;
  QTest::newRow("empty") << QStringList{} << false;
}

void TestRules::shouldRecogniseTheDataOption() {
  QFETCH(QStringList, parameters);
  QFETCH(bool, showLongest);
  QCOMPARE(HasDataOption(parameters), showLongest);
}

void TestRules::shouldStartThePickerInAnAbsolutePathOrAtHome_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("start");
  QTest::newRow("absolute") << "/srv/work" << "/srv/work";
  QTest::newRow("root") << "/" << "/";
  QTest::newRow("relative") << "work" << "/home/ann";
  QTest::newRow("empty") << "" << "/home/ann";
  // Without a leading slash this is a relative path on a POSIX system, so the picker falls back to
  // the home folder.
  QTest::newRow("a drive letter is no path here") << "D:\\work" << "/home/ann";
}

void TestRules::shouldStartThePickerInAnAbsolutePathOrAtHome() {
  QFETCH(QString, text);
  QFETCH(QString, start);
  QCOMPARE(PickerStartFolder(text, QStringLiteral("/home/ann")), start);
}

void TestRules::shouldScaleTheLayoutWithThePixelsPerInch_data() {
  QTest::addColumn<int>("ppi");
  QTest::addColumn<int>("width");
  QTest::addColumn<int>("height");
  QTest::addColumn<int>("groupTop");
  QTest::newRow("96") << 96 << 676 << 502 << 8;
  // The width is exact, 676 * 120 / 96 = 845. The height would be 627.5 and is expected as 627, so
  // a change in rounding shows up here.
  QTest::newRow("120") << 120 << 845 << 627 << 10;
  QTest::newRow("144") << 144 << 1014 << 753 << 12;
  QTest::newRow("192") << 192 << 1352 << 1004 << 16;
}

void TestRules::shouldScaleTheLayoutWithThePixelsPerInch() {
  QFETCH(int, ppi);
  QFETCH(int, width);
  QFETCH(int, height);
  QFETCH(int, groupTop);
  const MainWindowLayout layout = LayoutForPpi(ppi);
  QCOMPARE(layout.Width, width);
  QCOMPARE(layout.Height, height);
  QCOMPARE(layout.ResultsGroup.Top, groupTop);
  // The product is formed before the integer division, which drops the fraction: at 120 this is
  // 22200 / 96 = 231. Dividing ppi by 96 first would give a factor of 1.
  QCOMPARE(layout.ResultsGroup.Height, 185 * ppi / 96);
  QCOMPARE(layout.ControlPanel.Top, 200 * ppi / 96);
}

void TestRules::shouldPlaceTheResultsAndPanelAt96Ppi() {
  const MainWindowLayout layout = LayoutForPpi(96);
  // The fields are left, top, width and height. The extra parentheses keep the preprocessor from
  // splitting the braces at their commas into several macro arguments.
  QVERIFY((layout.ResultsGroup == LayoutRect{8, 8, 648, 185}));
  QVERIFY((layout.ResultsPane == LayoutRect{39, 20, 599, 159}));
  QVERIFY((layout.ControlPanel == LayoutRect{8, 200, 648, 240}));
  QCOMPARE(StandardFrame(96).Width, 16);
  QCOMPARE(StandardFrame(96).Height, 39);
  QCOMPARE(StandardFrame(144).Height, 59);  // 58.5, rounded as the toolkit does
}

void TestRules::shouldMeasureTheFiveMarginsAt96Ppi() {
  const ResizeMargins m = MeasureMargins(LayoutForPpi(96));
  // From the window's height of 502, the group's top 8 and height 185 leave 309; the margin is 2
  // less. The pane's has no such difference: 502 - 20 - 159 = 323.
  QCOMPARE(m.ResultsBottom, 307);
  // The right margins are plain remainders of the width 676: 676 - 8 - 648 = 20 here, and 676 - 39
  // - 599 = 38 for the pane.
  QCOMPARE(m.ResultsRight, 20);
  QCOMPARE(m.PaneBottom, 323);
  QCOMPARE(m.PaneRight, 38);
  // The panel's distance is measured from the window's height to the panel's top, 502 - 200, so
  // the panel moves down as the window grows.
  QCOMPARE(m.PanelTopOffset, 302);
}

void TestRules::shouldFollowTheWindowsSizeWithTheTwoPixelQuirk_data() {
  QTest::addColumn<int>("ppi");
  QTest::addColumn<int>("extraWidth");
  QTest::addColumn<int>("extraHeight");
  // Even an unchanged size shows the quirk: the group's height goes from 185 to 502 - 307 - 8 =
  // 187.
  QTest::newRow("same size at 96") << 96 << 0 << 0;
  QTest::newRow("100 taller at 96") << 96 << 0 << 100;
  QTest::newRow("250 wider and 40 taller at 96") << 96 << 250 << 40;
  QTest::newRow("100 taller at 120") << 120 << 0 << 100;
  QTest::newRow("30 wider at 144") << 144 << 30 << 0;
}

void TestRules::shouldFollowTheWindowsSizeWithTheTwoPixelQuirk() {
  QFETCH(int, ppi);
  QFETCH(int, extraWidth);
  QFETCH(int, extraHeight);
  const MainWindowLayout created = LayoutForPpi(ppi);
  const MainWindowLayout resized = ResizedLayout(created, MeasureMargins(created),
                                                 created.Width + extraWidth,
                                                 created.Height + extraHeight);
  // The results group is measured 2 pixels short: any resize leaves it 2 taller.
  QCOMPARE(resized.ResultsGroup.Height, created.ResultsGroup.Height + extraHeight + 2);
  QCOMPARE(resized.ResultsGroup.Width, created.ResultsGroup.Width + extraWidth);
  QCOMPARE(resized.ResultsPane.Height, created.ResultsPane.Height + extraHeight);
  QCOMPARE(resized.ResultsPane.Width, created.ResultsPane.Width + extraWidth);
  QCOMPARE(resized.ControlPanel.Top, created.ControlPanel.Top + extraHeight);
  // Both tops are set to 0, so one comparison covers left, width and height, while the top, which
  // does move, is checked above.
  QVERIFY((LayoutRect{resized.ControlPanel.Left, 0, resized.ControlPanel.Width,
                      resized.ControlPanel.Height} ==
           LayoutRect{created.ControlPanel.Left, 0, created.ControlPanel.Width,
                      created.ControlPanel.Height}));
  QCOMPARE(resized.ResultsGroup.Top, created.ResultsGroup.Top);
  QCOMPARE(resized.ResultsPane.Left, created.ResultsPane.Left);
}

// Supplies a main that creates no application object, which is enough as long as the tests touch
// values and functions only.
QTEST_APPLESS_MAIN(TestRules)
#include "tst_rules.moc"
