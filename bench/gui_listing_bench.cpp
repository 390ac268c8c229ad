// How fast the window lists a large result, against trovask-cli writing the
// same listing to a file, and what the listing costs in memory.
//
//   trovask-gui-bench --cli PATH-OF-trovask-cli [--lines 100000] [--rounds 9]
//                     [--corpus long|short|both|latency|all] [--big-mib 1024] [--walk-files 20000]
//
// Runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise. Two
// corpora are written to a temporary folder, in two folders each: 100 files
// of --lines/100 matching lines, with a non-matching line between every two;
// and --lines/10 files of one matching line each, where the record of which
// file each listed line came from is at its largest. Each round times one
// window search (a fresh window each time) and one trovask-cli run with the
// same options (-i -n -r); medians are reported.
//
// The latency corpus (--corpus latency or all) measures how long the window's
// event loop can go without running: a timer ticks every millisecond while
// the window searches one file of --big-mib MiB (a matching line in every
// MiB) and a walk of --walk-files one-line files in 100 folders, and the
// longest gap between two ticks is reported.
#include <sys/resource.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "ui/pane/ResultsPane.h"
#include "ui/main/Trovask1.h"

namespace {

struct Options {
  QString Cli;
  int Lines = 100000;
  int Rounds = 9;
  QString Corpus = QStringLiteral("both");  // long, short, both, latency or all
  int BigMib = 1024;
  int WalkFiles = 20000;
  // --tree: an existing folder searched instead of the corpora, for the mask and strings.
  QString Tree;
  QString Mask = QStringLiteral("*.txt");
  QString Strings = QStringLiteral("needle");
};

Options ParseOptions(const QStringList& args) {
  Options options;
  for (int i = 1; i + 1 < args.size(); i += 2) {
    if (args[i] == "--cli") options.Cli = args[i + 1];
    if (args[i] == "--lines") options.Lines = args[i + 1].toInt();
    if (args[i] == "--rounds") options.Rounds = args[i + 1].toInt();
    if (args[i] == "--corpus") options.Corpus = args[i + 1];
    if (args[i] == "--big-mib") options.BigMib = args[i + 1].toInt();
    if (args[i] == "--walk-files") options.WalkFiles = args[i + 1].toInt();
    if (args[i] == "--tree") options.Tree = args[i + 1];
    if (args[i] == "--mask") options.Mask = args[i + 1];
    if (args[i] == "--strings") options.Strings = args[i + 1];
  }
  return options;
}

void WriteCorpus(const QString& root, int fileCount, int perFile) {
  for (int f = 0; f < fileCount; ++f) {
    const QString folder = root + (f % 2 ? "/odd" : "/even");
    QDir().mkpath(folder);
    QFile file(QStringLiteral("%1/file%2.txt").arg(folder).arg(f, 6, 10, QLatin1Char('0')));
    if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write the corpus");
    QByteArray text;
    for (int l = 0; l < perFile; ++l) {
      text += "  result = lookup(table, key); // the Needle in line " + QByteArray::number(l) + "\n";
      text += "  nothing to see on this line, just filler text for the scan\n";
    }
    file.write(text);
  }
}

// One file of `mib` MiB of 60-byte lines, the last line of every MiB matching.
void WriteBigFile(const QString& path, int mib) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write the corpus");
  QByteArray block;
  const QByteArray filler = "  nothing to see on this line, just filler text for the scan\n";
  const QByteArray match = "  result = lookup(table, key); // the Needle is on this line\n";
  while (block.size() + filler.size() + match.size() <= 1024 * 1024) block += filler;
  block += match;
  for (int i = 0; i < mib; ++i) file.write(block);
}

// Processor time the calling thread has used, in seconds.
double ThreadSeconds() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  const auto seconds = [](const timeval& t) { return double(t.tv_sec) + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The process's resident memory, in bytes.
qint64 ResidentBytes() {
  QFile statm(QStringLiteral("/proc/self/statm"));
  if (!statm.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> fields = statm.readAll().split(' ');
  return fields.size() > 1 ? fields[1].toLongLong() * 4096 : 0;
}

struct WindowRun {
  double Seconds = 0;
  double GuiSeconds = 0;  // processor time of the GUI thread during the search
  qint64 ResidentGrowth = 0;  // resident memory gained by the run: the listing
  qint64 StoreBytes = 0;  // what the pane's line store holds
  qint64 SourceBytes = 0;  // the record of which file each line came from
  qint64 HitBytes = 0;  // where the search strings are in the listed lines
  qsizetype PaneLines = 0;
  qsizetype PaneCharacters = 0;
  QString Status;
};

// Clicks Search and handles events until the run has ended, whether the
// click returns at once or only when the search is done. Between events the
// thread sleeps, as the program's event loop does (processEvents with a time
// limit never waits, and would spin).
void SearchAndWait(TTrovaskForm& form) {
  auto* search = form.findChild<QPushButton*>(QStringLiteral("SearchButton"));
  auto* stop = form.findChild<QWidget*>(QStringLiteral("StopBtn"));  // a tool button
  search->click();
  while (stop->isEnabled()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void FillSearch(TTrovaskForm& form, const QString& root, bool subfolders, const QString& mask = QStringLiteral("*.txt"),
                const QString& strings = QStringLiteral("needle")) {
  form.findChild<QComboBox*>(QStringLiteral("PathComboBox"))->setEditText(root);
  form.findChild<QLineEdit*>(QStringLiteral("FileEdit"))->setText(mask);
  form.findChild<QLineEdit*>(QStringLiteral("SearchString"))->setText(strings);
  form.findChild<QCheckBox*>(QStringLiteral("SearchSubsBox"))->setChecked(subfolders);
}

WindowRun RunWindow(const Options& options, const QString& root) {
  WindowRun run;
  {
    TTrovaskForm form(QStringList{QStringLiteral("trovask")});
    form.show();
    QCoreApplication::processEvents();
    const qint64 residentIdle = ResidentBytes();
    FillSearch(form, root, true, options.Mask, options.Strings);
    QElapsedTimer timer;
    const double guiBefore = ThreadSeconds();
    timer.start();
    SearchAndWait(form);
    run.Seconds = timer.nsecsElapsed() / 1e9;
    run.GuiSeconds = ThreadSeconds() - guiBefore;
    run.ResidentGrowth = ResidentBytes() - residentIdle;
    auto* pane = form.findChild<TResultsPane*>(QStringLiteral("RichEditSearchResults"));
    run.PaneLines = pane->LineCount();
    run.StoreBytes = pane->BytesHeld();
    run.SourceBytes = pane->SourceBytesHeld();
    run.HitBytes = pane->HitBytesHeld();
    run.PaneCharacters = pane->CharacterCount();
    run.Status = form.findChild<QStatusBar*>(QStringLiteral("StatusBar"))->currentMessage();
  }
  return run;
}

double RunCli(const Options& options, const QString& root, const QString& output) {
  QProcess process;
  process.setStandardOutputFile(output);
  process.setStandardErrorFile(QProcess::nullDevice());
  QElapsedTimer timer;
  timer.start();
  process.start(options.Cli, {"-i", "-n", "-r", root, options.Mask, options.Strings});
  if (!process.waitForFinished(-1)) qFatal("trovask-cli did not run");
  return timer.nsecsElapsed() / 1e9;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The least and the most of the values, as "min-max".
QString Spread(const std::vector<double>& values, const char* format) {
  const auto [least, most] = std::minmax_element(values.begin(), values.end());
  return QString::asprintf(format, *least) + "-" + QString::asprintf(format, *most);
}

void Measure(const Options& options, const QString& corpus, const QString& listing) {
  RunCli(options, corpus, listing);  // warms the page cache
  std::vector<double> window, console, ratio, gui;
  WindowRun last;
  for (int round = 0; round < options.Rounds; ++round) {
    last = RunWindow(options, corpus);
    window.push_back(last.Seconds);
    gui.push_back(last.GuiSeconds);
    console.push_back(RunCli(options, corpus, listing));
    ratio.push_back(window.back() / console.back());
  }
  const double w = Median(window), c = Median(console);
  std::printf("listed lines (status)     %s\n", qPrintable(last.Status));
  std::printf("pane lines / characters   %lld / %lld\n", static_cast<long long>(last.PaneLines),
              static_cast<long long>(last.PaneCharacters));
  std::printf("window search, median     %.3f s (spread %s s)\n", w, qPrintable(Spread(window, "%.3f")));
  std::printf("trovask-cli to a file     %.3f s (spread %s s)\n", c, qPrintable(Spread(console, "%.3f")));
  std::printf("window / console          %.2f (target 1.20 at most; rounds' ratios %s, median %.2f)\n", w / c,
              qPrintable(Spread(ratio, "%.2f")), Median(ratio));
  std::printf("GUI thread's time, median %.3f s (spread %s s)\n", Median(gui), qPrintable(Spread(gui, "%.3f")));
  const double lines = double(std::max<qsizetype>(1, last.PaneLines));
  std::printf("resident growth in a run  %.1f MiB (%.0f bytes per pane line)\n",
              last.ResidentGrowth / 1048576.0, double(last.ResidentGrowth) / lines);
  std::printf("pane's line store         %.1f MiB (%.0f bytes per pane line)\n", last.StoreBytes / 1048576.0,
              double(last.StoreBytes) / lines);
  std::printf("files of the lines        %.1f KiB (%.2f bytes per pane line)\n", last.SourceBytes / 1024.0,
              double(last.SourceBytes) / lines);
  std::printf("hits of the lines         %.1f KiB (%.2f bytes per pane line)\n", last.HitBytes / 1024.0,
              double(last.HitBytes) / lines);
}

struct Latency {
  double Seconds = 0;
  double LongestGapMs = 0;
  int Ticks = 0;
  QString Status;
};

// A search from a fresh window with a timer ticking every millisecond.
Latency MeasureLatency(const QString& root, bool subfolders) {
  Latency latency;
  TTrovaskForm form(QStringList{QStringLiteral("trovask")});
  form.show();
  QCoreApplication::processEvents();
  FillSearch(form, root, subfolders);
  QElapsedTimer clock;
  qint64 lastTick = 0, longest = 0;
  QTimer ticker;
  ticker.setTimerType(Qt::PreciseTimer);
  ticker.setInterval(1);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    longest = std::max(longest, now - lastTick);
    lastTick = now;
    ++latency.Ticks;
  });
  clock.start();
  ticker.start();
  SearchAndWait(form);
  const qint64 end = clock.nsecsElapsed();
  longest = std::max(longest, end - lastTick);
  latency.Seconds = end / 1e9;
  latency.LongestGapMs = longest / 1e6;
  latency.Status = form.findChild<QStatusBar*>(QStringLiteral("StatusBar"))->currentMessage();
  return latency;
}

void MeasureLatencies(const Options& options) {
  QTemporaryDir big, walk;
  WriteBigFile(big.filePath(QStringLiteral("big.txt")), options.BigMib);
  WriteCorpus(walk.path(), options.WalkFiles, 1);
  for (int round = 0; round < options.Rounds; ++round) {
    const Latency one = MeasureLatency(big.path(), false);
    std::printf("one %d MiB file: search %.3f s, longest gap between ticks %.1f ms (%d ticks): %s\n",
                options.BigMib, one.Seconds, one.LongestGapMs, one.Ticks, qPrintable(one.Status));
    const Latency many = MeasureLatency(walk.path(), true);
    std::printf("walk of %d files: search %.3f s, longest gap between ticks %.1f ms (%d ticks): %s\n",
                options.WalkFiles, many.Seconds, many.LongestGapMs, many.Ticks, qPrintable(many.Status));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("DBUS_SESSION_BUS_ADDRESS", "");
  QApplication app(argc, argv);
  const Options options = ParseOptions(app.arguments());
  if (options.Cli.isEmpty()) {
    std::fprintf(stderr, "usage: trovask-gui-bench --cli PATH [--lines N] [--rounds N] [--corpus long|short|both|latency|all]\n"
                 "       [--big-mib N] [--walk-files N] [--tree PATH [--mask M] [--strings S]]\n");
    return 2;
  }
  QTemporaryDir config, longFiles, shortFiles;
  qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());  // the user's settings stay untouched
  const QString listing = config.filePath(QStringLiteral("listing.txt"));
  if (!options.Tree.isEmpty()) {
    std::printf("== %s, %s, \"%s\"\n", qPrintable(options.Tree), qPrintable(options.Mask), qPrintable(options.Strings));
    Measure(options, options.Tree, listing);
    return 0;
  }
  if (options.Corpus == "latency" || options.Corpus == "all") MeasureLatencies(options);
  if (options.Corpus == "latency") return 0;
  WriteCorpus(longFiles.path(), 100, options.Lines / 100);
  WriteCorpus(shortFiles.path(), options.Lines / 10, 1);
  if (options.Corpus != "short") {
    std::printf("== %d files of %d matching lines\n", 100, options.Lines / 100);
    Measure(options, longFiles.path(), listing);
  }
  if (options.Corpus != "long") {
    std::printf("== %d files of one matching line\n", options.Lines / 10);
    Measure(options, shortFiles.path(), listing);
  }
  return 0;
}
