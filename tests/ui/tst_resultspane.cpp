// The results pane, its model of the lines, the listing relay and the
// window's sink: the listing limit, line feeds, batches taken whole, the
// pane's capacity and its failure notice, paced painting, the OK/Cancel box
// and printing.
#include <QClipboard>
#include <QLabel>
#include <QMessageBox>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <memory>
#include <numeric>

#include "DirectHandOver.h"
#include "engine/match/SearchTerms.h"
#include "ui/search/ListingBatch.h"
#include "ui/pane/LineBatch.h"
#include "ui/pane/LineStore.h"
#include "ui/pane/ListingBudget.h"
#include "ui/pane/ListingModel.h"
#include "ui/pane/ResultsPane.h"
#include "ui/pane/ShownLine.h"
#include "ui/main/Taskbar1.h"
#include "ui/pane/TextPrinter.h"
#include <QPainter>
#include "ui/main/WindowDialogs.h"
#include "ui/search/WindowSink.h"
#include "TrovaskVersion.h"

using namespace trovask;

Q_DECLARE_METATYPE(trovask::DialogAnswer)

namespace {

// A window with a pane and a status bar, and the sink over them; boxes are
// counted and answered OK. Lines are listed as a run lists them: through the
// relay, which decides the cut and whether the pane can take them.
struct SinkFixture {
  qint64 now = 1000;  // the pane's clock, in milliseconds
  QWidget window;
  TResultsPane* pane = new TResultsPane(&window, [this] { return now; });
  QStatusBar* statusBar = new QStatusBar(&window);
  TTaskbar taskbar{QStringLiteral("trovask.desktop")};
  SearchState state;
  int boxesShown = 0;
  TWindowSink sink{{state, *pane, *statusBar, [this](ProgressState p) { taskbar.SetProgressState(p); }, window},
                   [this](QWidget*, const QString&, const QString&) {
                     ++boxesShown;
                     return DialogAnswer::Ok;
                   }};

  SinkFixture() {
    pane->setGeometry(0, 0, 400, 200);
    statusBar->setGeometry(0, 200, 400, 20);
  }
  DirectHandOver handOver{sink};
  // A relay as a run starts it, with the pane as it stands.
  TListingRelay Relay() { return TListingRelay(state, pane->Budget(), SubmatchFinder(), handOver); }
  // Lists the text; returns it as the caller sees it afterwards.
  Text List(Text text) {
    TListingRelay relay = Relay();
    relay.AddResultLine(text);
    relay.HandOver();
    return text;
  }
  void Add(const QString& text) { List(text.toStdU16String()); }
  // Shows the window and lets it paint; false when it is never exposed.
  bool Show() {
    window.resize(400, 220);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window)) return false;
    QCoreApplication::processEvents();
    return true;
  }
  QStringList Lines() const {
    return pane->IsEmpty() ? QStringList() : pane->PlainText().split(QLatin1Char('\n'));
  }
};

// Counts the paints of a widget.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
  int Count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++Count;
    return false;
  }
};

// The line at the lowest point of the viewport that shows one.
qsizetype LowestLineShown(const TResultsPane& pane) {
  for (int y = pane.viewport()->height() - 1; y >= 0; --y) {
    const qsizetype line = pane.LineAt(QPoint(5, y));
    if (line >= 0) return line;
  }
  return -1;
}

int PdfPageCount(const QByteArray& pdf) {
  return int(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "));
}

}  // namespace

class TestResultsPane : public QObject {
  Q_OBJECT

 private slots:
  void shouldListAtMost308CharactersAndCutTheCallersText_data();
  void shouldListAtMost308CharactersAndCutTheCallersText();
  void shouldStartAFurtherLineAtEachLineBreak_data();
  void shouldStartAFurtherLineAtEachLineBreak();
  void shouldKeepAnEmptyFirstLine();
  void shouldTellOneLineByEachCharacter();
  void shouldTakeNoTypingAndWrapLongLines();
  void shouldLayOutAnewAfterTheWidthTheFontOrTheLinesChange_data();
  void shouldLayOutAnewAfterTheWidthTheFontOrTheLinesChange();
  void shouldKeepEveryCharacterOfEveryLine_data();
  void shouldKeepEveryCharacterOfEveryLine();
  void shouldSelectAndCopyWithMouseAndKeyboard();
  void shouldShowDirectionControlsAsMarksInTheFilesOrder();
  void shouldCountTabStopsFromTheLinesOwnText();
  void shouldRefuseAnAppendPastEitherBound_data();
  void shouldRefuseAnAppendPastEitherBound();
  void shouldReplaceAFullPaneByTheNoticeAndGoOnBelowIt_data();
  void shouldReplaceAFullPaneByTheNoticeAndGoOnBelowIt();
  void shouldPaintAtMostOncePerFrameAndFlushTheRest();
  void shouldPaintAFloodOfLinesSoonAfterAFrameHasPassed();
  void shouldShowTheLastLineWhenPainted();
  void shouldFollowNewLinesOnlyWhileAtTheEnd();
  void shouldPaintTheScrollBarOnceWithTheLines();
  void shouldPaintWaitingLinesWithTheWindowsNextPaint();
  void shouldPaintLinesLeftWaitingOnceTheEventLoopRuns();
  void shouldShowTextAndProgressThroughTheSink();
  void shouldShowEachBatchsStatusProgressAndLines();
  void shouldListABatchAsItsLinesWhereverBatchesEnd_data();
  void shouldListABatchAsItsLinesWhereverBatchesEnd();

  void shouldAnswerFromTheOkCancelBox_data();
  void shouldAnswerFromTheOkCancelBox();
  void shouldAnswerCancelWithoutABoxWhileClosing();

  void shouldPrintTheWholeTextOverAsManyPagesAsItNeeds_data();
  void shouldPrintTheWholeTextOverAsManyPagesAsItNeeds();
  void shouldHeadEachPageAndWrapWithinTheMargins();
};

// ---- Listing limit ----

void TestResultsPane::shouldListAtMost308CharactersAndCutTheCallersText_data() {
  QTest::addColumn<int>("length");
  QTest::addColumn<bool>("cutBefore");  // LineCut as an earlier line left it
  QTest::addColumn<int>("listed");
  QTest::addColumn<bool>("cutAfter");
  QTest::newRow("empty") << 0 << false << 0 << false;
  QTest::newRow("307") << 307 << false << 307 << false;
  QTest::newRow("308 is listed whole") << 308 << false << 308 << false;
  QTest::newRow("308 keeps an earlier cut") << 308 << true << 308 << true;
  QTest::newRow("309 is cut") << 309 << false << 308 << true;
  QTest::newRow("100000 is cut") << 100000 << false << 308 << true;
}

void TestResultsPane::shouldListAtMost308CharactersAndCutTheCallersText() {
  QFETCH(int, length);
  QFETCH(bool, cutBefore);
  QFETCH(int, listed);
  QFETCH(bool, cutAfter);
  SinkFixture f;
  f.state.LineCut = cutBefore;
  Text text;
  for (int i = 0; i < length; ++i) text += char16_t(u'a' + i % 26);
  const Text original = text;
  text = f.List(text);
  QCOMPARE(int(text.size()), listed);  // the caller's own text
  QCOMPARE(text, original.substr(0, listed));
  QCOMPARE(f.Lines(), QStringList{QString::fromStdU16String(text)});
  QCOMPARE(f.state.LineCut, cutAfter);
  QVERIFY(!f.state.OutputFailed);
}

// A heading's final line feed, a long heading cut before its colon, and the
// breaks that a file name on Linux may hold.
void TestResultsPane::shouldStartAFurtherLineAtEachLineBreak_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QStringList>("lines");
  QTest::addColumn<bool>("lineCut");
  QTest::newRow("heading") << "/SRV/A.TXT:\n" << QStringList{"/SRV/A.TXT:", ""} << false;
  QTest::newRow("long heading loses colon and line feed")
      << "/" + QString(306, 'D') + "/A.TXT:\n" << QStringList{"/" + QString(306, 'D') + "/"} << true;
  QTest::newRow("CR LF is one break") << "a\r\nb" << QStringList{"a", "b"} << false;
  QTest::newRow("lone CR") << "a\rb" << QStringList{"a", "b"} << false;
  QTest::newRow("paragraph separator") << QString("a") + QChar::ParagraphSeparator + "b"
                                       << QStringList{"a", "b"} << false;
  QTest::newRow("two line feeds") << "a\n\nb" << QStringList{"a", "", "b"} << false;
  // Breaks past the first eight characters, where lines are tested eight at a time.
  QTest::newRow("CR in a longer line") << "0123456789abcdef\rtail" << QStringList{"0123456789abcdef", "tail"}
                                       << false;
  QTest::newRow("separator in a longer line")
      << QString("0123456789") + QChar::ParagraphSeparator + "abcdefghij" << QStringList{"0123456789", "abcdefghij"}
      << false;
  QTest::newRow("line feed at the ninth character") << "01234567\n9" << QStringList{"01234567", "9"} << false;
  // The last characters after the last whole eight, read as the last eight.
  QTest::newRow("CR among the last characters") << "0123456789a\rbc" << QStringList{"0123456789a", "bc"} << false;
  QTest::newRow("separator as the last character")
      << QString("0123456789abc") + QChar::ParagraphSeparator << QStringList{"0123456789abc", ""} << false;
}

void TestResultsPane::shouldStartAFurtherLineAtEachLineBreak() {
  QFETCH(QString, text);
  QFETCH(QStringList, lines);
  QFETCH(bool, lineCut);
  SinkFixture f;
  f.Add(QStringLiteral("before"));
  f.Add(text);
  QCOMPARE(f.Lines(), QStringList{"before"} + lines);
  QCOMPARE(f.pane->LineCount(), 1 + lines.size());
  QCOMPARE(f.state.LineCut, lineCut);
  if (lineCut) return;
  QCOMPARE(qsizetype(SplitIntoLines(text).size()), lines.size());
  // As a search hands texts over, in a batch; and a plain line's, one byte per character.
  TLineBatch batch;
  batch.Add(text);
  if (IsNarrow(text)) {
    const QByteArray bytes = text.toLatin1();
    batch.AddPlain("", std::string_view(bytes.constData(), std::size_t(bytes.size())), {}, nullptr);
  }
  SinkFixture batched;
  batched.pane->AppendLines(batch);
  QCOMPARE(batched.Lines(), IsNarrow(text) ? lines + lines : lines);
}

// A File Names Only run without a match begins with an empty line.
// Texts of every length around the sixteen bytes (eight characters) looked
// at together: a line break anywhere, the first, the last or one looked at
// twice, makes the text more than one line, in either form.
void TestResultsPane::shouldTellOneLineByEachCharacter() {
  for (const int length : {0, 1, 7, 8, 9, 15, 16, 17, 31, 40}) {
    const QByteArray plain(length, 'a');
    QVERIFY(IsOneLine(QLatin1StringView(plain)));
    QVERIFY(IsOneLine(QString::fromLatin1(plain)));
    for (int at = 0; at < length; ++at) {
      for (const char lineBreak : {'\n', '\r'}) {
        QByteArray broken = plain;
        broken[at] = lineBreak;
        QVERIFY2(!IsOneLine(QLatin1StringView(broken)), qPrintable(QStringLiteral("%1 of %2").arg(at).arg(length)));
        QVERIFY(!IsOneLine(QString::fromLatin1(broken)));
      }
      QString separated = QString::fromLatin1(plain);
      separated[at] = QChar::ParagraphSeparator;
      QVERIFY(!IsOneLine(separated));
    }
  }
}

void TestResultsPane::shouldKeepAnEmptyFirstLine() {
  SinkFixture f;
  f.Add(QString());
  QVERIFY(!f.pane->IsEmpty());
  f.Add(QStringLiteral("0 Matching Lines in 0 Files"));
  QCOMPARE(f.Lines(), (QStringList{"", "0 Matching Lines in 0 Files"}));
  f.pane->ClearLines();
  QVERIFY(f.pane->IsEmpty());
  QCOMPARE(f.pane->LineCount(), 0);
}

void TestResultsPane::shouldTakeNoTypingAndWrapLongLines() {
  SinkFixture f;
  QVERIFY(f.Show());
  QCOMPARE(f.pane->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  QCOMPARE(f.pane->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
  f.Add(QString(300, 'w'));
  f.Add(QStringLiteral("short"));
  f.pane->setFocus();
  QTest::keyClicks(f.pane, QStringLiteral("typed"));
  QTest::keyClick(f.pane, Qt::Key_Backspace);
  QTest::keyClick(f.pane, Qt::Key_Delete);
  QTest::keyClick(f.pane, Qt::Key_Return);
  QCOMPARE(f.Lines(), (QStringList{QString(300, 'w'), "short"}));
  // The long line takes several rows: the second line lies well below the
  // height of one row.
  const int row = f.pane->fontMetrics().lineSpacing();
  QCOMPARE(f.pane->LineAt(QPoint(5, 4 + row + row / 2)), 0);
  QCOMPARE(f.pane->horizontalScrollBar()->maximum(), 0);
}

namespace {

// How the pane is changed once it has laid its lines out.
enum class PaneChange { Narrower, SmallerFont, NewLines };

// Where each line of the pane lies: the line at every height of the
// viewport, and the box of a character of the last line.
struct PaneGeometry {
  QList<qsizetype> LinesDown;
  QRect LastLineCharacter;
  friend bool operator==(const PaneGeometry&, const PaneGeometry&) = default;
};

PaneGeometry GeometryOf(const TResultsPane& pane) {
  PaneGeometry geometry;
  for (int y = 0; y < pane.viewport()->height(); ++y) geometry.LinesDown << pane.LineAt(QPoint(5, y));
  geometry.LastLineCharacter = pane.CharacterRect({pane.LineCount() - 1, 2});
  return geometry;
}

void Fill(SinkFixture& f, bool refilled) {
  f.Add(refilled ? QStringLiteral("short") : QString(150, 'w'));
  f.Add(refilled ? QString(200, 'v') : QStringLiteral("short"));
}

void Apply(SinkFixture& f, PaneChange change) {
  if (change == PaneChange::Narrower) f.pane->resize(200, f.pane->height());
  if (change == PaneChange::SmallerFont) {
    QFont font = f.pane->font();
    font.setPointSizeF(font.pointSizeF() / 2);
    f.pane->setFont(font);
  }
}

}  // namespace

Q_DECLARE_METATYPE(PaneChange)

void TestResultsPane::shouldLayOutAnewAfterTheWidthTheFontOrTheLinesChange_data() {
  QTest::addColumn<PaneChange>("change");
  QTest::newRow("a narrower pane") << PaneChange::Narrower;
  QTest::newRow("a smaller font") << PaneChange::SmallerFont;
  QTest::newRow("emptied and listed anew") << PaneChange::NewLines;
}

// A pane changed after it has painted and answered where its lines are
// must answer as one that was that way from the start.
void TestResultsPane::shouldLayOutAnewAfterTheWidthTheFontOrTheLinesChange() {
  QFETCH(PaneChange, change);
  SinkFixture changed;
  QVERIFY(changed.Show());
  Fill(changed, false);
  changed.pane->FlushPaint();
  const PaneGeometry before = GeometryOf(*changed.pane);
  if (change == PaneChange::NewLines) {
    changed.pane->ClearLines();
    Fill(changed, true);
  }
  Apply(changed, change);
  changed.pane->FlushPaint();

  SinkFixture fresh;
  Apply(fresh, change);
  QVERIFY(fresh.Show());
  Fill(fresh, change == PaneChange::NewLines);
  fresh.pane->FlushPaint();
  const PaneGeometry after = GeometryOf(*changed.pane);
  QCOMPARE_NE(after.LinesDown, before.LinesDown);  // the change moves the lines
  QCOMPARE(after.LinesDown, GeometryOf(*fresh.pane).LinesDown);
  QCOMPARE(after.LastLineCharacter, GeometryOf(*fresh.pane).LastLineCharacter);
}

// Lines from single-byte files are kept a byte a character; others, and
// names that are not UTF-8, two bytes. Blocks fill up and a line longer than
// a block gets one of its own.
void TestResultsPane::shouldKeepEveryCharacterOfEveryLine_data() {
  QTest::addColumn<QString>("line");
  QTest::addColumn<int>("copies");
  QTest::newRow("ASCII") << "00017: needle" << 1;
  QTest::newRow("Latin-1") << QString::fromUtf8("caf\xc3\xa9 \xc3\xbf") << 1;
  QTest::newRow("beyond Latin-1") << QString::fromUtf8("\xe2\x82\xac \xe6\x97\xa5\xe6\x9c\xac") << 1;
  QTest::newRow("lone surrogate of a non-UTF-8 name") << QString(QChar(0xdc80)) + "x" << 1;
  QTest::newRow("empty") << "" << 3;
  QTest::newRow("many blocks of lines") << QString(300, 'q') << 20000;
  QTest::newRow("a line larger than a block") << QString(1500000, QChar(0x20ac)) << 2;
}

void TestResultsPane::shouldKeepEveryCharacterOfEveryLine() {
  QFETCH(QString, line);
  QFETCH(int, copies);
  TResultsPane pane;
  pane.AppendLine(u"first");
  for (int i = 0; i < copies; ++i) pane.AppendNoticeLine(line + (copies > 1 ? QString::number(i) : QString()));
  pane.AppendLine(u"last");
  QCOMPARE(pane.LineCount(), copies + 2);
  QCOMPARE(pane.Line(0), QStringLiteral("first"));
  QCOMPARE(pane.Line(1), line + (copies > 1 ? "0" : ""));
  QCOMPARE(pane.Line(copies), line + (copies > 1 ? QString::number(copies - 1) : QString()));
  QCOMPARE(pane.LineLength(copies), pane.Line(copies).size());
  QCOMPARE(pane.Line(copies + 1), QStringLiteral("last"));
  if (copies == 1) QCOMPARE(pane.PlainText(), "first\n" + line + "\nlast");
}

void TestResultsPane::shouldSelectAndCopyWithMouseAndKeyboard() {
  SinkFixture f;
  QVERIFY(f.Show());
  for (const char* line : {"alpha one", "beta two", "gamma three"}) f.Add(QString::fromLatin1(line));
  f.pane->FlushPaint();
  QSignalSpy changes(f.pane, &TResultsPane::SelectionChanged);
  const int row = f.pane->fontMetrics().lineSpacing();
  QWidget* view = f.pane->viewport();
  // From the start of the first line to within the third: a drag.
  QTest::mousePress(view, Qt::LeftButton, {}, QPoint(2, 4 + row / 2));
  QTest::mouseMove(view, QPoint(200, 4 + 2 * row + row / 2));
  QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(200, 4 + 2 * row + row / 2));
  QVERIFY(f.pane->SelectedText().startsWith("alpha one\nbeta two\ngamma"));
  QVERIFY(changes.size() > 0);
  // A click at the start of the second line, then Shift+Down and Shift+End.
  QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(2, 4 + row + row / 2));
  QVERIFY(!f.pane->HasSelection());
  QTest::keyClick(f.pane, Qt::Key_Down, Qt::ShiftModifier);
  QTest::keyClick(f.pane, Qt::Key_End, Qt::ShiftModifier);
  QCOMPARE(f.pane->SelectedText(), QStringLiteral("beta two\ngamma three"));
  QTest::keyClick(f.pane, Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("beta two\ngamma three"));
  QTest::keyClick(f.pane, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(f.pane, Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("alpha one\nbeta two\ngamma three"));
  f.pane->ClearLines();  // emptying the pane ends the selection
  QVERIFY(!f.pane->HasSelection());
  QCOMPARE(f.pane->SelectedText(), QString());
}

// A line whose direction controls would show "needle" as "eldeen" reads
// left to right in the order of its characters, each control a visible mark;
// copying and saving keep the controls themselves.
// A tab after "00016: " goes as far as the same tab in the file's line
// without the number: its stops are counted from the line's own text.
void TestResultsPane::shouldCountTabStopsFromTheLinesOwnText() {
  SinkFixture f;
  f.window.resize(600, 220);
  f.window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&f.window));
  const LineSource listed{ListedKind::Line, 1, u"/t/a.txt", 16};
  f.pane->AppendLine(QStringLiteral("00016: alpha\tbeta"), listed);
  f.pane->AppendLine(QStringLiteral("alpha\tbeta"));
  f.pane->AppendLine(QStringLiteral("00017- alp\tbeta"), {ListedKind::Context, 1, u"/t/a.txt", 17});
  f.pane->FlushPaint();
  const auto x = [&f](qsizetype line, qsizetype column) { return f.pane->CharacterRect({line, column}).left(); };
  const int numbered = x(0, 13) - x(0, 7);  // from "alpha" to "beta"
  const int plain = x(1, 6) - x(1, 0);
  QVERIFY2(qAbs(numbered - plain) <= 1, qPrintable(QStringLiteral("%1 %2").arg(numbered).arg(plain)));  // pixels rounded
  // The gap is a tab's, not a letter's.
  QVERIFY2(x(0, 13) - f.pane->CharacterRect({0, 11}).right() > f.pane->fontMetrics().averageCharWidth(),
           qPrintable(QString::number(numbered)));
  // Context lines count from their text too, to the same stops.
  QVERIFY(qAbs(x(2, 11) - x(0, 13)) <= 1);
}

void TestResultsPane::shouldShowDirectionControlsAsMarksInTheFilesOrder() {
  const QString line = QStringLiteral("00001: a\u202Eneedle\u202C \u2067x\u2069");
  const TShownLine shown(line);
  QCOMPARE(shown.Text(),
           QStringLiteral("00001: a\u27EAU+202E\u27EBneedle\u27EAU+202C\u27EB \u27EAU+2067\u27EBx\u27EAU+2069\u27EB"));
  for (qsizetype column = 0; column <= line.size(); ++column)
    QCOMPARE(shown.FromShown(shown.ToShown(column)), column);
  // Each character of the line's own stands where the shown text has it, so
  // that hits and the selection after a mark cover what they should.
  for (qsizetype column = 0; column < line.size(); ++column) {
    if (!IsDirectionControl(line[column])) QCOMPARE(shown.Text()[shown.ToShown(column)], line[column]);
  }
  QCOMPARE(shown.Text().mid(shown.ToShown(9), 6), QStringLiteral("needle"));
  QCOMPARE(shown.FromShown(shown.ToShown(8) + 3), 8);  // inside a mark: before its control
  QCOMPARE(TShownLine(QStringLiteral("plain")).Text(), QStringLiteral("plain"));

  SinkFixture f;
  f.window.resize(600, 220);
  f.window.show();
  QVERIFY(QTest::qWaitForWindowExposed(&f.window));
  const HitRange hits[] = {{9, 6}};  // "needle"
  f.pane->AppendLine(line, {}, hits);
  f.pane->AppendLine(QStringLiteral("\u05E9\u05DC\u05D5\u05DD needle"));  // a right-to-left word first
  f.pane->FlushPaint();
  for (qsizetype row : {0, 1}) {
    const qsizetype needle = f.pane->Line(row).indexOf(QStringLiteral("needle"));
    int left = -1;
    for (qsizetype column = needle; column < needle + 6; ++column) {
      const QRect box = f.pane->CharacterRect({row, column});
      QVERIFY2(box.left() > left, qPrintable(QStringLiteral("line %1 column %2").arg(row).arg(column)));
      left = box.left();
      QCOMPARE(f.pane->PositionAt(box.center() + QPoint(-box.width() / 4, 0)), (TResultsPane::Position{row, column}));
    }
  }
  f.pane->SelectAll();
  QCOMPARE(f.pane->SelectedText(), line + u'\n' + f.pane->Line(1));
  QVERIFY(f.pane->ListingBytes().startsWith(line.toUtf8()));
}

void TestResultsPane::shouldRefuseAnAppendPastEitherBound_data() {
  QTest::addColumn<int>("maxLines");
  QTest::addColumn<int>("maxCharacters");
  QTest::addColumn<QString>("last");  // appended after "abc" and "de"
  QTest::addColumn<bool>("fits");
  // "abc" and "de" take 2 lines and 7 characters, line ends included.
  QTest::newRow("third line fits") << 3 << 100 << "f" << true;
  QTest::newRow("no fourth line") << 2 << 100 << "f" << false;
  QTest::newRow("a line feed needs a line") << 3 << 100 << "f\n" << false;
  QTest::newRow("characters just fit") << 10 << 10 << "xy" << true;
  QTest::newRow("one character over") << 10 << 10 << "xyz" << false;
}

void TestResultsPane::shouldRefuseAnAppendPastEitherBound() {
  QFETCH(int, maxLines);
  QFETCH(int, maxCharacters);
  QFETCH(QString, last);
  QFETCH(bool, fits);
  SinkFixture f;
  f.pane->SetCapacity({maxLines, maxCharacters});
  f.Add(QStringLiteral("abc"));
  TListingBudget budget = f.pane->Budget();  // as a run starts with the pane
  QVERIFY(budget.Take(u"de"));
  QCOMPARE(budget.Take(last), fits);
  f.Add(QStringLiteral("de"));
  f.Add(last);
  QCOMPARE(f.state.OutputFailed, !fits);
  if (fits) QCOMPARE(f.pane->PlainText(), "abc\nde\n" + last);
  else QCOMPARE(f.Lines(), ListingFailureNotice());
}

// ---- Failure path ----

void TestResultsPane::shouldReplaceAFullPaneByTheNoticeAndGoOnBelowIt_data() {
  QTest::addColumn<int>("failingLength");
  QTest::newRow("a short line") << 40;
  QTest::newRow("a line over the limit") << 400;
}

void TestResultsPane::shouldReplaceAFullPaneByTheNoticeAndGoOnBelowIt() {
  QFETCH(int, failingLength);
  SinkFixture f;
  f.pane->SetCapacity({20, 400});
  f.Add(QStringLiteral("an earlier run"));
  for (int i = 0; i < 18; ++i) f.Add(QStringLiteral("line %1").arg(i));
  QVERIFY(!f.state.OutputFailed);
  QCOMPARE(f.pane->LineCount(), 19);
  f.Add(QString(failingLength, 'x') + "\n");  // two lines: one too many
  const QStringList notice{"Oops! There was a write error.",
                           "",
                           "Too much data was written to this window.",
                           "",
                           "Change the search parameters to limit the listed information. For",
                           "example, select File Names Only.",
                           ""};
  QCOMPARE(f.Lines(), notice);
  QVERIFY(f.state.OutputFailed);
  QCOMPARE(f.state.LineCut, failingLength > 308);
  QCOMPARE(f.boxesShown, 0);
  f.Add(QStringLiteral("3 Matching Lines in 1 Files"));  // the run's closing lines go on
  QCOMPARE(f.Lines(), notice + QStringList{"3 Matching Lines in 1 Files"});
}

// ---- Painting ----

void TestResultsPane::shouldPaintAtMostOncePerFrameAndFlushTheRest() {
  SinkFixture f;
  QVERIFY(f.Show());
  PaintCounter paints(f.pane->viewport());
  f.Add(QStringLiteral("first"));  // the last paint is long ago: painted at once
  QCOMPARE(paints.Count, 1);
  f.now += 5;
  f.Add(QStringLiteral("second"));
  f.now += 10;
  f.Add(QStringLiteral("third"));  // 15 ms after the paint: waits
  QCOMPARE(paints.Count, 1);
  QVERIFY(f.pane->PaintPending());
  f.now += 1;
  f.pane->PaintIfDue();  // e.g. after a file read: a frame has passed
  QCOMPARE(paints.Count, 2);
  QVERIFY(!f.pane->PaintPending());
  f.now += 100;
  f.pane->PaintIfDue();  // nothing new: nothing painted
  QCOMPARE(paints.Count, 2);
  f.Add(QStringLiteral("fourth"));
  f.Add(QStringLiteral("fifth"));
  QCOMPARE(paints.Count, 3);
  f.pane->FlushPaint();  // the end of a run paints what waits, whatever the time
  QCOMPARE(paints.Count, 4);
}

// While lines stream in, the pane need not read the clock for each: the
// paint that comes due among them follows within a few appends, and there
// is still one paint per frame at most.
void TestResultsPane::shouldPaintAFloodOfLinesSoonAfterAFrameHasPassed() {
  SinkFixture f;
  QVERIFY(f.Show());
  PaintCounter paints(f.pane->viewport());
  f.pane->AppendLine(u"first");  // the last paint is long ago: painted at once
  QCOMPARE(paints.Count, 1);
  constexpr int DueAt = 50;
  int paintedAt = -1;
  for (int i = 0; i < 500; ++i) {
    if (i == DueAt) f.now += TPaintPacer::FrameMs;
    f.pane->AppendLine(u"more");
    if (paints.Count == 2 && paintedAt < 0) paintedAt = i;
  }
  QCOMPARE(paints.Count, 2);  // the clock moved by one frame: one more paint
  QVERIFY(paintedAt >= DueAt);
  QVERIFY2(paintedAt - DueAt < TPaintPacer::ChangesPerClockRead, qPrintable(QString::number(paintedAt)));
  QVERIFY(f.pane->PaintPending());
}

void TestResultsPane::shouldShowTheLastLineWhenPainted() {
  SinkFixture f;
  QVERIFY(f.Show());
  for (int i = 0; i < 500; ++i) f.Add(QStringLiteral("line %1").arg(i));
  f.pane->FlushPaint();
  QCOMPARE(LowestLineShown(*f.pane), 499);
  QCOMPARE(f.pane->verticalScrollBar()->value(), f.pane->verticalScrollBar()->maximum());
}

// Scrolled away from the end, the view stays where the user put it however
// many lines come; back at the end, it follows them again.
void TestResultsPane::shouldFollowNewLinesOnlyWhileAtTheEnd() {
  SinkFixture f;
  QVERIFY(f.Show());
  QScrollBar* bar = f.pane->verticalScrollBar();
  for (int i = 0; i < 100; ++i) f.Add(QStringLiteral("line %1").arg(i));
  f.pane->FlushPaint();
  QCOMPARE(LowestLineShown(*f.pane), 99);
  for (const int away : {0, 40}) {
    bar->setValue(away);
    for (int i = 0; i < 100; ++i) f.Add(QStringLiteral("more %1").arg(i));
    f.now += 100;
    f.pane->FlushPaint();
    QCOMPARE(bar->value(), away);
    QCOMPARE(f.pane->FirstVisibleLine(), away);
  }
  bar->setValue(bar->maximum());
  for (int i = 0; i < 100; ++i) f.Add(QStringLiteral("last %1").arg(i));
  f.now += 100;
  f.pane->FlushPaint();
  QCOMPARE(LowestLineShown(*f.pane), 399);
  QCOMPARE(bar->value(), bar->maximum());
}

// A paint of new lines paints the scroll bar too, in its new place, and
// only once: the bar is not opaque, so each paint of it paints what lies
// beneath it again.
void TestResultsPane::shouldPaintTheScrollBarOnceWithTheLines() {
  SinkFixture f;
  QVERIFY(f.Show());
  for (int i = 0; i < 50; ++i) f.Add(QStringLiteral("line %1").arg(i));
  f.pane->FlushPaint();
  QCoreApplication::processEvents();
  QScrollBar* bar = f.pane->verticalScrollBar();
  PaintCounter viewportPaints(f.pane->viewport()), barPaints(bar);
  for (int i = 0; i < 5; ++i) f.Add(QStringLiteral("more %1").arg(i));  // within the frame: painted below
  f.pane->FlushPaint();
  QCOMPARE(viewportPaints.Count, 1);
  QCOMPARE(barPaints.Count, 1);
  QCOMPARE(bar->value(), bar->maximum());
  QCOMPARE(LowestLineShown(*f.pane), 54);
}

// At the end of a run the last lines are painted with the rest of the
// window: brought into view at once, painted when the window next paints.
void TestResultsPane::shouldPaintWaitingLinesWithTheWindowsNextPaint() {
  SinkFixture f;
  QVERIFY(f.Show());
  f.Add(QStringLiteral("first"));
  QCoreApplication::processEvents();
  PaintCounter paints(f.pane->viewport());
  for (int i = 0; i < 100; ++i) f.Add(QStringLiteral("line %1").arg(i));  // within the frame
  f.pane->FlushPaintLater();
  QCOMPARE(paints.Count, 0);
  QVERIFY(!f.pane->PaintPending());
  QCOMPARE(f.pane->verticalScrollBar()->value(), f.pane->verticalScrollBar()->maximum());
  QTRY_COMPARE(paints.Count, 1);
  QCOMPARE(LowestLineShown(*f.pane), 100);
  f.pane->FlushPaintLater();  // nothing waits: nothing to paint
  QCoreApplication::processEvents();
  QCOMPARE(paints.Count, 1);
}

// Lines appended within a frame, with nothing after them, are painted by
// the event loop once the frame has passed; a second group after that too.
void TestResultsPane::shouldPaintLinesLeftWaitingOnceTheEventLoopRuns() {
  SinkFixture f;
  QVERIFY(f.Show());
  PaintCounter paints(f.pane->viewport());
  for (int round = 1; round <= 2; ++round) {
    f.now += TPaintPacer::FrameMs;
    f.Add(QStringLiteral("painted at once"));
    for (int i = 0; i < 40; ++i) f.Add(QStringLiteral("waits"));
    QCOMPARE(paints.Count, 2 * round - 1);
    QVERIFY(f.pane->PaintPending());
    f.now += TPaintPacer::FrameMs;
    QTRY_COMPARE(paints.Count, 2 * round);
    QVERIFY(!f.pane->PaintPending());
  }
}

void TestResultsPane::shouldShowTextAndProgressThroughTheSink() {
  SinkFixture f;
  f.sink.SetStatusText(u"/SRV/DATA/");
  QCOMPARE(f.statusBar->currentMessage(), QStringLiteral("/SRV/DATA/"));
  f.sink.SetStatusText(u"");
  QCOMPARE(f.statusBar->currentMessage(), QString());
  f.sink.SetProgressState(ProgressState::None);
  QCOMPARE(f.taskbar.ProgressState(), ProgressState::None);
  f.sink.SetProgressState(ProgressState::Indeterminate);
  QCOMPARE(f.taskbar.ProgressState(), ProgressState::Indeterminate);
  bool pumped = false;
  QTimer::singleShot(0, [&] { pumped = true; });
  f.sink.PumpEvents();
  QVERIFY(pumped);
}

// Each batch's status text reaches the status bar, which paints the last
// with the window's next paint, not each at once; a batch's progress
// reaches the taskbar; a batch that starts over empties the pane for its
// notice before its own lines.
void TestResultsPane::shouldShowEachBatchsStatusProgressAndLines() {
  SinkFixture f;
  QVERIFY(f.Show());
  f.Add(QStringLiteral("an earlier line"));
  QStringList shown;
  QObject::connect(f.statusBar, &QStatusBar::messageChanged, [&](const QString& text) { shown << text; });
  PaintCounter statusPaints(f.statusBar);
  TListingBatch first, second;
  first.SetStatus(u"/SRV/A/");
  first.Lines().Add(u"listed");
  first.SetProgress(ProgressState::Indeterminate);
  second.SetStatus(u"/SRV/B/");
  second.StartOver();
  second.Lines().Add(u"0 Matching Lines in 0 Files");
  f.sink.Take(first);
  QCOMPARE(f.Lines(), (QStringList{"an earlier line", "listed"}));
  QCOMPARE(f.taskbar.ProgressState(), ProgressState::Indeterminate);
  f.sink.Take(second);
  f.sink.ShowTaken();
  QCOMPARE(shown, (QStringList{"/SRV/A/", "/SRV/B/"}));
  QCOMPARE(statusPaints.Count, 0);
  QTRY_COMPARE(statusPaints.Count, 1);
  QCOMPARE(f.Lines(), ListingFailureNotice() + QStringList{"0 Matching Lines in 0 Files"});
  first.Clear();
  QVERIFY(first.Empty());
  f.sink.Take(first);  // an emptied batch changes nothing
  QCOMPARE(f.statusBar->currentMessage(), QStringLiteral("/SRV/B/"));
  QCOMPARE(f.taskbar.ProgressState(), ProgressState::Indeterminate);
}

namespace {

// One text as a run lists it: through Add, or as a plain line's prefix and bytes.
struct ListedText {
  QString Text;
  LineSource Source;
  std::vector<HitRange> Hits;
  const char* Prefix = nullptr;  // set: a plain line, Text its bytes
};

// What the model answers for one line.
struct ModelLine {
  QString Text;
  ListedKind Kind;
  QString Path;
  qint64 Number;
  std::vector<HitRange> Hits;
  friend bool operator==(const ModelLine&, const ModelLine&) = default;
};

char* toString(const ModelLine& line) {
  QString hits;
  for (const HitRange& hit : line.Hits) hits += QStringLiteral(" %1+%2").arg(hit.Start).arg(hit.Length);
  return qstrdup(qPrintable(QStringLiteral("\"%1\" kind %2 %3:%4 hits%5")
                                .arg(line.Text).arg(int(line.Kind)).arg(line.Path).arg(line.Number).arg(hits)));
}

ModelLine LineOf(const TListingModel& model, qsizetype line) {
  const ListedFile file = model.Source(line);
  return {model.Line(line), file.Kind, file.Path, file.Number, model.Hits(line)};
}

}  // namespace

void TestResultsPane::shouldListABatchAsItsLinesWhereverBatchesEnd_data() {
  QTest::addColumn<int>("perBatch");
  QTest::newRow("one text a batch") << 1;
  QTest::newRow("two") << 2;
  QTest::newRow("three") << 3;
  QTest::newRow("all in one") << 100;
}

// The texts of two files, a file error and closing lines, handed over in
// batches of so many texts, one batch emptied and filled again: the model
// holds the same lines, files, numbers and hits wherever the batches end,
// also where one file's lines or plain lines go on from one batch to the next.
void TestResultsPane::shouldListABatchAsItsLinesWhereverBatchesEnd() {
  QFETCH(int, perBatch);
  trovask::SearchOptions options;
  const auto finder = std::make_shared<const SubmatchFinder>(SplitSearchText(u"needle"), options);
  const QString a = QStringLiteral("/t/a.txt"), b = QStringLiteral("/t/b.txt"), c = QStringLiteral("/t/c.txt");
  const std::vector<ListedText> texts = {
      {"/T/A.TXT:\n", {ListedKind::Heading, 1, a, 0}, {}},
      {"a needle", {ListedKind::Line, 1, a, 3}, {}, "00003: "},
      {"needle b", {ListedKind::Line, 1, a, 4}, {}, "00004: "},
      {"00005- near", {ListedKind::Context, 1, a, 5}, {}},
      {QString::fromUtf8("00007: caf\xc3\xa9 needle"), {ListedKind::Line, 1, a, 7}, {{12, 6}}},
      {"", {}, {}},
      {"/T/B.TXT:\n", {ListedKind::Heading, 2, b, 0}, {}},
      {"needle", {ListedKind::Line, 2, b, 1}, {}, "00001: "},
      {QString::fromUtf8("00002: \xc3\xbc needle needle"), {ListedKind::Line, 2, b, 2}, {{9, 6}, {16, 6}}},
      {"Cannot open file /T/C.TXT", {ListedKind::Error, 3, c, 0}, {}},
      {"3 Matching Lines in 2 Files", {}, {}},
  };
  const std::vector<ModelLine> expected = {
      {"an earlier run", ListedKind::Other, "", -1, {}},
      {"/T/A.TXT:", ListedKind::Heading, a, -1, {}},
      {"", ListedKind::Other, "", -1, {}},  // the line below a heading leads nowhere
      {"00003: a needle", ListedKind::Line, a, 3, {{9, 6}}},
      {"00004: needle b", ListedKind::Line, a, 4, {{7, 6}}},
      {"00005- near", ListedKind::Context, a, 5, {}},
      {QString::fromUtf8("00007: caf\xc3\xa9 needle"), ListedKind::Line, a, 7, {{12, 6}}},
      {"", ListedKind::Other, "", -1, {}},
      {"/T/B.TXT:", ListedKind::Heading, b, -1, {}},
      {"", ListedKind::Other, "", -1, {}},
      {"00001: needle", ListedKind::Line, b, 1, {{7, 6}}},
      {QString::fromUtf8("00002: \xc3\xbc needle needle"), ListedKind::Line, b, 2, {{9, 6}, {16, 6}}},
      {"Cannot open file /T/C.TXT", ListedKind::Error, c, -1, {}},
      {"3 Matching Lines in 2 Files", ListedKind::Other, "", -1, {}},
  };
  TListingModel model;
  model.Append(u"an earlier run");
  TLineBatch batch;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const ListedText& text = texts[i];
    if (text.Prefix) {
      const QByteArray bytes = text.Text.toLatin1();
      batch.AddPlain(text.Prefix, std::string_view(bytes.constData(), std::size_t(bytes.size())), text.Source, finder);
    } else {
      batch.Add(text.Text, text.Source, text.Hits);
    }
    if ((i + 1) % std::size_t(perBatch) != 0 && i + 1 != texts.size()) continue;
    model.Take(batch);
    batch.Clear();
  }
  QCOMPARE(model.Count(), qsizetype(expected.size()));
  for (qsizetype line = 0; line < model.Count(); ++line) QCOMPARE(LineOf(model, line), expected[std::size_t(line)]);
  QCOMPARE(model.Characters(), std::accumulate(expected.begin(), expected.end(), qsizetype(0),
                                               [](qsizetype sum, const ModelLine& l) { return sum + l.Text.size(); }));
  model.Clear();
  QVERIFY(model.Empty());
  QCOMPARE(model.Source(0).Kind, ListedKind::Other);
}

void TestResultsPane::shouldAnswerFromTheOkCancelBox_data() {
  QTest::addColumn<QString>("how");
  QTest::addColumn<DialogAnswer>("answer");
  QTest::newRow("OK") << "ok" << DialogAnswer::Ok;
  QTest::newRow("Cancel") << "cancel" << DialogAnswer::Cancel;
  QTest::newRow("Escape") << "escape" << DialogAnswer::Cancel;
  QTest::newRow("closing the box") << "close" << DialogAnswer::Cancel;
}

void TestResultsPane::shouldAnswerFromTheOkCancelBox() {
  QFETCH(QString, how);
  QFETCH(DialogAnswer, answer);
  QWidget parent;
  parent.show();
  QString seen;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    seen = box->windowTitle() + "|" + box->text();
    QCOMPARE(box->icon(), QMessageBox::NoIcon);
    QCOMPARE(box->buttons().size(), 2);
    if (how == "ok") box->button(QMessageBox::Ok)->click();
    if (how == "cancel") box->button(QMessageBox::Cancel)->click();
    if (how == "escape") QTest::keyClick(box, Qt::Key_Escape);
    if (how == "close") box->close();
  });
  QCOMPARE(ShowOkCancelBox(&parent, QStringLiteral("Cannot open file /A\n"), QStringLiteral("CANNOT OPEN FILE")),
           answer);
  QCOMPARE(seen, QStringLiteral("CANNOT OPEN FILE|Cannot open file /A\n"));
}

void TestResultsPane::shouldAnswerCancelWithoutABoxWhileClosing() {
  SinkFixture f;
  f.sink.SetClosing(true);
  QCOMPARE(f.sink.AskOkCancel(u"Cannot open file /A\n", u"CANNOT OPEN FILE"), DialogAnswer::Cancel);
  QCOMPARE(f.boxesShown, 0);
  f.sink.SetClosing(false);
  QCOMPARE(f.sink.AskOkCancel(u"Cannot open file /A\n", u"CANNOT OPEN FILE"), DialogAnswer::Ok);
  QCOMPARE(f.boxesShown, 1);
}

// ---- Printing ----

void TestResultsPane::shouldPrintTheWholeTextOverAsManyPagesAsItNeeds_data() {
  QTest::addColumn<int>("lines");
  QTest::addColumn<int>("pages");  // 0: more than one
  QTest::newRow("one line") << 1 << 1;
  QTest::newRow("a listing of 400 lines") << 400 << 0;
}

void TestResultsPane::shouldPrintTheWholeTextOverAsManyPagesAsItNeeds() {
  QFETCH(int, lines);
  QFETCH(int, pages);
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("listing.pdf"));
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(pdf);
  printer.setPageMargins(QMarginsF(0, 0, 0, 0));
  QStringList text;
  for (int i = 0; i < lines; ++i) text << QStringLiteral("/SRV/A.TXT line %1").arg(i);
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setPointSize(8);
  QVERIFY(PrintListing(text, font, QStringLiteral("TROVASK - Ver. " TROVASK_VERSION " - 64 Bits"), printer));
  QFile file(pdf);
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  QVERIFY(bytes.startsWith("%PDF"));
  const int count = PdfPageCount(bytes);
  if (pages > 0) QCOMPARE(count, pages);
  else QVERIFY2(count > 1, qPrintable(QString::number(count)));
  // The job's title is the window's caption (UTF-16 in the document's info).
  QByteArray title = "\xfe\xff";
  for (QChar c : QStringLiteral("TROVASK - Ver. " TROVASK_VERSION " - 64 Bits")) title += '\0' + QByteArray(1, char(c.unicode()));
  QVERIFY(bytes.contains("/Title (" + title + ")"));
}

// A page drawn at 300 dots per inch inside margins of 20 mm: every mark of
// it lies within them, the header on top; a long line wraps there, and a
// direction control prints as the mark the pane shows.
void TestResultsPane::shouldHeadEachPageAndWrapWithinTheMargins() {
  constexpr int Dpi = 300;
  const int margin = int(20 / 25.4 * Dpi);
  QImage page(int(210 / 25.4 * Dpi), int(297 / 25.4 * Dpi), QImage::Format_RGB32);
  page.setDotsPerMeterX(int(Dpi / 0.0254));
  page.setDotsPerMeterY(int(Dpi / 0.0254));
  const QSizeF area(page.width() - 2 * margin, page.height() - 2 * margin);
  QStringList lines;
  lines << QStringLiteral("00001: before \u202Ereversed\u202C after") << QString(600, u'x');
  for (int i = 0; i < 150; ++i) lines << QStringLiteral("00%1: line").arg(i + 100);
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setPointSize(8);
  const TListingPrint print(lines, font, QStringLiteral("TROVASK - Ver. 1"), page, area);
  QCOMPARE(print.PageCount(), 3);
  QCOMPARE(print.PageNumberText(0), QStringLiteral("Page 1 of 3"));
  QCOMPARE(print.PageNumberText(2), QStringLiteral("Page 3 of 3"));
  const QStringList first = print.PageRows(0);
  QCOMPARE(first[0], QStringLiteral("00001: before \u27EAU+202E\u27EBreversed\u27EAU+202C\u27EB after"));
  int wrapped = 1;
  while (first[wrapped].startsWith(u'x') && first[wrapped] != QStringLiteral("00100: line")) ++wrapped;
  QVERIFY2(wrapped > 2, qPrintable(QString::number(wrapped)));  // the long line took rows of its own
  QCOMPARE(first.mid(1, wrapped - 1).join(QString()), lines[1]);
  // Every row of every page, and nothing twice.
  QStringList all;
  for (int p = 0; p < print.PageCount(); ++p) all << print.PageRows(p);
  QCOMPARE(all.size() - (wrapped - 2), lines.size());

  page.fill(Qt::white);
  QPainter painter(&page);
  painter.translate(margin, margin);
  print.Paint(painter, 0);
  painter.end();
  QRect ink;
  bool header = false;
  for (int y = 0; y < page.height(); ++y)
    for (int x = 0; x < page.width(); ++x)
      if (qGray(page.pixel(x, y)) < 160) {
        ink |= QRect(x, y, 1, 1);
        header = header || y < margin + print.HeaderHeight() / 2;
      }
  // Within the margins, but for a pixel of smoothing at an edge.
  QVERIFY2(QRect(margin, margin, int(area.width()), int(area.height())).adjusted(-1, -1, 1, 1).contains(ink),
           qPrintable(QStringLiteral("%1,%2 %3x%4").arg(ink.x()).arg(ink.y()).arg(ink.width()).arg(ink.height())));
  QVERIFY(header);
  QVERIFY(ink.right() > margin + area.width() * 0.9);  // the page number at the right, or the wrapped line
}

QTEST_MAIN(TestResultsPane)
#include "tst_resultspane.moc"
