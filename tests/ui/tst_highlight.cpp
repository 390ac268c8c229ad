// Hits drawn highlighted: where the search strings occur in a listed line's
// bytes, mapped onto the pane's text of the line (line-number prefix, UTF-8
// characters, bytes that are not UTF-8, the listing limit), and drawn behind
// the text with the selection over them.
#include "FindControl.h"
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "DirectHandOver.h"
#include "engine/text/Text.h"
#include "tests/HighlightCases.h"
#include "ui/pane/LineHits.h"
#include "ui/pane/ResultsPane.h"
#include "ui/main/Trovask1.h"

Q_DECLARE_METATYPE(std::vector<HitRange>)

namespace {

// Counts the pixels of one colour in the pane's viewport.
int PixelsOf(QWidget* viewport, QRgb colour) {
  // The mask drops the alpha byte, so colours are given as plain RGB. Each comparison adds 1 or 0.
  // Text drawn over a highlight hides some of its pixels, so callers test against a threshold or 0
  // and not an exact area.
  const QImage image = viewport->grab().toImage();
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) count += (image.pixel(x, y) & 0xffffff) == colour;
  return count;
}

// Has to stay equal to the colour that the pane fills behind a hit, without alpha.
constexpr QRgb HitColour = 0xffe08a;

}  // namespace

class TestHighlight : public QObject {
  Q_OBJECT

 private slots:
  void shouldMapEachOccurrenceOntoThePaneText_data();
  void shouldMapEachOccurrenceOntoThePaneText();
  void shouldJudgeAHitCutByTheListingLimitOnTheWholeLine_data();
  void shouldJudgeAHitCutByTheListingLimitOnTheWholeLine();
  void shouldHighlightAsEveryPrinterDoes();
  void shouldAppendALinesHitsAfterThoseOfEarlierLines();
  void shouldFindAPlainLinesHitsInThePaneAsInItsBytes_data();
  void shouldFindAPlainLinesHitsInThePaneAsInItsBytes();
  void shouldTellAPlainLineByEachOfItsBytes();
  void shouldHighlightOnlyListedLinesAfterASearch();
  void shouldDrawHitsBehindTheTextAndTheSelectionOverThem();
};

void TestHighlight::shouldMapEachOccurrenceOntoThePaneText_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("strings");
  QTest::addColumn<bool>("ignoreCase");
  QTest::addColumn<bool>("wholeWords");
  QTest::addColumn<int>("prefix");  // characters before the line's own text
  // Each range is a start and a length in UTF-16 units of the pane's text, prefix included, and
  // not in bytes.
  QTest::addColumn<std::vector<HitRange>>("hits");
  // Within the line the hits start at 2 and 13; the prefix of 7 moves them to 9 and 20.
  QTest::newRow("each occurrence, ignoring case, after the number")
      << QByteArray("a needle and Needle") << "needle" << true << false << 7
      << std::vector<HitRange>{{9, 6}, {20, 6}};
  QTest::newRow("case counts") << QByteArray("a needle and Needle") << "Needle" << false << false << 0
                               << std::vector<HitRange>{{13, 6}};
  // "needles" fails for the letter after the match and "xneedle" for the one before it. The last
  // word starts at 16, and 16 + 7 = 23.
  QTest::newRow("whole words after the number") << QByteArray("needles xneedle needle") << "needle" << false
                                                << true << 7 << std::vector<HitRange>{{23, 6}};
  // Ranges follow the line and not the order of the search strings, so "cd" at 0 comes before "ab"
  // at 8.
  QTest::newRow("any of the strings") << QByteArray("cd then ab") << "ab cd" << false << false << 0
                                      << std::vector<HitRange>{{0, 2}, {8, 2}};
  // Both strings match at several places within the four letters from 1 to 4; the matches are
  // joined into one range.
  QTest::newRow("overlapping occurrences are one range") << QByteArray("xaaaax") << "aa aaa" << false << false
                                                         << 0 << std::vector<HitRange>{{1, 4}};
  // The hit starts at byte 6, but the two bytes before the space are one character, which gives 5.
  QTest::newRow("a two-byte character is one") << QByteArray("caf\xC3\xA9 needle") << "needle" << false
                                               << false << 0 << std::vector<HitRange>{{5, 6}};
  QTest::newRow("a byte that is not UTF-8 is one") << QByteArray("caf\xE9 needle") << "needle" << false << false
                                                   << 0 << std::vector<HitRange>{{5, 6}};
  // A byte that is not UTF-8 appears in the text as a lone surrogate, 0xDC00 plus the byte, so
  // 0xE9 becomes 0xDCE9. The plain "cafe" later in the line must not match.
  QTest::newRow("a string for a byte that is not UTF-8")
      << QByteArray("caf\xE9 cafe") << QStringLiteral("caf") + QChar(0xDCE9) << false << false << 0
      << std::vector<HitRange>{{0, 4}};
  // The four bytes become a surrogate pair, which is two units in a QString: 7 + 2 = 9.
  QTest::newRow("a character above U+FFFF is two") << QByteArray("\xF0\x9F\x98\x80needle") << "needle" << false
                                                   << false << 7 << std::vector<HitRange>{{9, 6}};
  QTest::newRow("UTF-8 search string") << QByteArray("\xD0\x94\xD0\xBE\xD0\xBA x") << QString::fromUtf8("Док")
                                       << true << false << 0 << std::vector<HitRange>{{0, 3}};
}

void TestHighlight::shouldMapEachOccurrenceOntoThePaneText() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, strings);
  QFETCH(bool, ignoreCase);
  QFETCH(bool, wholeWords);
  QFETCH(int, prefix);
  QFETCH(std::vector<HitRange>, hits);
  trovask::SearchOptions options;
  options.IgnoreCase = ignoreCase;
  options.WholeWord = wholeWords;
  const std::string_view view(bytes.constData(), std::size_t(bytes.size()));
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
  // The prefix is not passed by itself. The function can tell it only from the listed length,
  // prefix plus converted text, which is 7 + 19 = 26 in the first row. Nothing is cut here, so the
  // listed and the shown length are equal.
  const qsizetype listed = prefix + qsizetype(trovask::FromFileText(data, view.size()).size());
  const auto found =
      HitsInListedLine(view, trovask::SubmatchFinder(trovask::SplitSearchText(strings.toStdU16String()), options),
                       listed, listed);
  QCOMPARE(found, hits);
}

// A hit that starts in the last characters the listing limit leaves: only
// what shows is highlighted, and whether it stands as a whole word is judged
// on the line's bytes past the limit too.
void TestHighlight::shouldJudgeAHitCutByTheListingLimitOnTheWholeLine_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("strings");
  QTest::addColumn<bool>("wholeWords");
  QTest::addColumn<int>("shown");  // the characters the limit leaves
  QTest::addColumn<std::vector<HitRange>>("hits");
  // The hit covers 3 to 8 and a limit of 4 leaves characters 0 to 3, so one character of it shows.
  QTest::newRow("a whole word shows as far as the limit") << QByteArray("ab needle and more") << "needle" << true
                                                         << 4 << std::vector<HitRange>{{3, 1}};
  // Only "ab n" shows, yet the "s" behind the match rules it out as a whole word. Judged on the
  // shown part alone, it would be highlighted.
  QTest::newRow("a word character after the hit, past the limit") << QByteArray("ab needles") << "needle" << true
                                                                   << 4 << std::vector<HitRange>{};
  QTest::newRow("the same after a two-byte character") << QByteArray("\xC3\xA9 needles") << "needle" << true << 3
                                                       << std::vector<HitRange>{};
  QTest::newRow("a whole word after a two-byte character") << QByteArray("\xC3\xA9 needle x") << "needle" << true
                                                           << 3 << std::vector<HitRange>{{2, 1}};
  QTest::newRow("without whole words the hit shows") << QByteArray("ab needles") << "needle" << false << 4
                                                     << std::vector<HitRange>{{3, 1}};
  // The pair takes units 3 and 4, and the limit of 4 falls between them.
  QTest::newRow("a character above U+FFFF whose first half shows")
      << QByteArray("ab \xF0\x9F\x98\x80 x") << QString::fromUtf8("\xF0\x9F\x98\x80") << false << 4
      << std::vector<HitRange>{{3, 1}};
}

void TestHighlight::shouldJudgeAHitCutByTheListingLimitOnTheWholeLine() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, strings);
  QFETCH(bool, wholeWords);
  QFETCH(int, shown);
  QFETCH(std::vector<HitRange>, hits);
  trovask::SearchOptions options;
  options.WholeWord = wholeWords;
  const std::string_view view(bytes.constData(), std::size_t(bytes.size()));
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
  // The length before the cut. It differs from the shown length here, and both are passed so that
  // the cut does not look like a shorter prefix.
  const qsizetype listed = qsizetype(trovask::FromFileText(data, view.size()).size());
  const trovask::SubmatchFinder finder(trovask::SplitSearchText(strings.toStdU16String()), options);
  QCOMPARE(HitsInListedLine(view, finder, listed, shown), hits);
}

// The table that the console's printers are tested with too.
void TestHighlight::shouldHighlightAsEveryPrinterDoes() {
  for (const trovask_tests::HighlightCase& c : trovask_tests::HighlightCases()) {
    trovask::SearchOptions options;
    options.IgnoreCase = c.IgnoreCase;
    options.WholeWord = c.WholeWords;
    const auto* data = reinterpret_cast<const unsigned char*>(c.Line.data());
    const QString line = QString::fromStdU16String(trovask::FromFileText(data, c.Line.size()));
    const auto hits = HitsInListedLine(c.Line, trovask::SubmatchFinder(trovask::SplitSearchText(c.Strings), options),
                                       line.size(), line.size());
    QString marked;
    qsizetype done = 0;
    for (const HitRange& hit : hits) {
      // Copies the text since the last hit, then the hit in brackets: "a needle" with the hit {2,
      // 6} gives "a [needle]". This needs hits that are sorted and do not overlap, or the stretch
      // between two of them would have a negative length.
      marked += line.mid(done, hit.Start - done) + u'[' + line.mid(hit.Start, hit.Length) + u']';
      done = hit.Start + hit.Length;
    }
    marked += line.mid(done);
    QCOMPARE(marked.toStdString(), std::string(c.Marked));
  }
}

// The relay gathers the hits of many lines in one buffer: a line's first hit
// never merges into the previous line's last one.
void TestHighlight::shouldAppendALinesHitsAfterThoseOfEarlierLines() {
  const trovask::SubmatchFinder finder(trovask::SplitSearchText(u"needle"), trovask::SearchOptions());
  const std::string_view line = "needle and needle";
  const auto listed = qsizetype(line.size());
  std::vector<HitRange> hits{{0, 8}};  // an earlier line's hit, reaching past this line's first
  // The return value counts only the hits added by this call, not the size of the buffer. {0, 6}
  // lies wholly within the earlier {0, 8} and must still be kept apart, since each line counts its
  // positions from its own start.
  QCOMPARE(AppendHitsIn(HitSourceOf(line, finder, listed, listed), finder, hits), std::size_t(2));
  QCOMPARE(hits, (std::vector<HitRange>{{0, 8}, {0, 6}, {11, 6}}));
  QCOMPARE(AppendHitsIn(HitSourceOf("no hit", finder, 6, 6), finder, hits), std::size_t(0));
  QCOMPARE(hits.size(), std::size_t(3));
}

// A plain line (ASCII, not cut) crosses to the pane without its hits, which
// the pane finds in its own text when asked; every other line's are found in
// its bytes. Either way the pane holds what the bytes give.
void TestHighlight::shouldFindAPlainLinesHitsInThePaneAsInItsBytes_data() {
  QTest::addColumn<QByteArray>("bytes");
  QTest::addColumn<QString>("strings");
  QTest::addColumn<bool>("wholeWords");
  QTest::addColumn<int>("plainPrefix");  // -1: not a plain line
  QTest::newRow("ASCII, ignoring case, after the number")
      << QByteArray("a needle and NEEDLE") << "needle" << false << 7;
  QTest::newRow("overlapping strings merge") << QByteArray("haystack") << "hay st ayst" << false << 7;
  QTest::newRow("whole words judged on the line") << QByteArray("needles, needle") << "needle" << true << 7;
  QTest::newRow("no occurrence of a second string") << QByteArray("needle only") << "needle thread" << false << 7;
  QTest::newRow("a byte that is not UTF-8 shows as its own character")
      << QByteArray("caf\xE9 needle") << "needle" << false << -1;
  QTest::newRow("UTF-8 before the hit") << QByteArray("\xC3\xA9t\xC3\xA9 needle") << "needle" << false << -1;
  QTest::newRow("cut by the listing limit") << QByteArray(298, 'x') + " needle" << "needle" << false << -1;
}

void TestHighlight::shouldFindAPlainLinesHitsInThePaneAsInItsBytes() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, strings);
  QFETCH(bool, wholeWords);
  QFETCH(int, plainPrefix);
  trovask::SearchOptions options;
  options.IgnoreCase = true;
  options.WholeWord = wholeWords;
  const trovask::SubmatchFinder finder(trovask::SplitSearchText(strings.toStdU16String()), options);
  const std::string_view view(bytes.constData(), std::size_t(bytes.size()));
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
  trovask::Text text = u"00001: " + trovask::FromFileText(data, view.size());
  const auto listed = qsizetype(text.size());
  const std::vector<HitRange> fromBytes = HitsInListedLine(view, finder, listed, std::min<qsizetype>(listed, 308));

  // A line comes to the relay as its prefix and bytes, or as its text.
  const trovask::Text whole = text;
  for (const bool asBytes : {false, true}) {
    if (asBytes && !trovask::IsAscii(data, view.size())) continue;
    QWidget window;
    auto* pane = new TResultsPane(&window);
    auto* statusBar = new QStatusBar(&window);
    trovask::SearchState state;
    TWindowSink sink({state, *pane, *statusBar, {}, window}, {});
    DirectHandOver handOver(sink);
    TListingRelay relay(state, pane->Budget(), finder, handOver);
    trovask::Fact fact(trovask::FactKind::Match);
    fact.Path = "/t/a.txt";
    fact.Bytes = view;
    fact.LineNumber = 1;
    text = whole;
    if (asBytes) relay.AddListedLine(fact, "00001: ");
    else relay.AddListed(fact, text);
    relay.HandOver();

    QCOMPARE(PlainLinePrefix(view, listed, std::min<qsizetype>(listed, 308)), qsizetype(plainPrefix));
    QVERIFY(!fromBytes.empty());
    QCOMPARE(pane->HitsAt(0), fromBytes);
    QCOMPARE(pane->Line(0), QString::fromStdU16String(whole).left(308));  // cut as listed
    QCOMPARE(state.LineCut, listed > 308);
  }
}

// Lines of every length around the sixteen bytes looked at together: one
// byte above 0x7F anywhere, the first, the last or one read twice, makes a
// line not plain; a line cut by the listing limit is never plain.
void TestHighlight::shouldTellAPlainLineByEachOfItsBytes() {
  for (const int length : {1, 15, 16, 17, 31, 40, 64}) {
    const std::string ascii(std::size_t(length), 'a');
    const qsizetype listed = 7 + length;
    QCOMPARE(PlainLinePrefix(ascii, listed, listed), qsizetype(7));
    QCOMPARE(PlainLinePrefix(ascii, listed, listed - 1), qsizetype(-1));
    QCOMPARE(PlainLinePrefix(ascii, length - 1, length - 1), qsizetype(-1));  // not the text of these bytes
    for (int at = 0; at < length; ++at) {
      std::string line = ascii;
      line[std::size_t(at)] = '\x80';
      QVERIFY2(PlainLinePrefix(line, listed, listed) == -1, qPrintable(QStringLiteral("%1 of %2").arg(at).arg(length)));
    }
  }
}

void TestHighlight::shouldHighlightOnlyListedLinesAfterASearch() {
  QTemporaryDir config, tree;
  // Set before the form is built, so that configuration looked up through this variable comes from
  // an empty directory and not from the user's own.
  qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
  QFile file(tree.filePath("notes.txt"));
  QVERIFY(file.open(QIODevice::WriteOnly));
  // The second matching line is longer than the listing limit: its later
  // occurrence is cut off, the one across the cut is shown in part.
  file.write("Alpha beta ALPHA\nnothing\n" + QByteArray(297, 'x') + " alphabet alpha\n");
  // Closing flushes the buffered text to disk, where the search has to find it.
  file.close();
  TTrovaskForm form({"trovask"});
  // Answers any such question with Ok at once, so no modal box can hold up the search.
  form.SetOkCancelBox([](QWidget*, const QString&, const QString&) { return trovask::DialogAnswer::Ok; });
  FindControl<QComboBox>(&form, "PathComboBox")->setEditText(tree.path());
  FindControl<QLineEdit>(&form, "FileEdit")->setText(QStringLiteral("*.txt"));
  FindControl<QLineEdit>(&form, "SearchString")->setText(QStringLiteral("alpha"));
  FindControl<QPushButton>(&form, "SearchButton")->click();
  // The search goes on after click() returns. This keeps the event loop running until it ends, for
  // at most 20 seconds.
  QTRY_VERIFY_WITH_TIMEOUT(!form.Searching(), 20000);

  auto* pane = FindControl<TResultsPane>(&form, "RichEditSearchResults");
  QStringList described;
  // Goes through every line in the pane and keeps those with hits, so a highlight on a line that
  // is not a match would add an entry and fail the comparison.
  for (qsizetype i = 0; i < pane->LineCount(); ++i) {
    QStringList shown;
    for (const HitRange& hit : pane->HitsAt(i)) shown << pane->Line(i).mid(hit.Start, hit.Length);
    if (!shown.isEmpty()) described << pane->Line(i).left(7) + shown.join(u'|');
  }
  // left(7) is the number prefix, such as "00001: ". In the third line, 297 letters and a space
  // put "alphabet" at 298; "alp" is what shows of it, so the cut comes after 301 characters of the
  // line's own text.
  QCOMPARE(described, (QStringList{"00001: Alpha|ALPHA", "00003: alp"}));
}

void TestHighlight::shouldDrawHitsBehindTheTextAndTheSelectionOverThem() {
  TResultsPane pane;
  pane.resize(400, 120);
  pane.show();
  QVERIFY(QTest::qWaitForWindowExposed(&pane));
  const HitRange hits[] = {{4, 6}};
  pane.AppendLine(u"the needle here", {}, hits);
  pane.FlushPaint();
  // The range {4, 6} covers "needle". A threshold is used because the exact area depends on the
  // font.
  QVERIFY(PixelsOf(pane.viewport(), HitColour) > 20);
  pane.SelectAll();
  // The selection covers the whole line, so no pixel of the hit's colour may be left around or
  // between the letters.
  QCOMPARE(PixelsOf(pane.viewport(), HitColour), 0);
  QCOMPARE(pane.SelectedText(), QStringLiteral("the needle here"));  // copied as plain text
  // Setting the caret drops the selection, and the highlight has to come back.
  pane.SetCaret({0, 0});
  QVERIFY(PixelsOf(pane.viewport(), HitColour) > 20);
  // The same text is listed again without hits, so any highlight left now would come from the line
  // that was cleared.
  pane.ClearLines();
  pane.AppendLine(u"the needle here");
  pane.FlushPaint();
  QCOMPARE(PixelsOf(pane.viewport(), HitColour), 0);
}

QTEST_MAIN(TestHighlight)
#include "tst_highlight.moc"
