#include "ui/search/WindowSink.h"

#include <QCoreApplication>
#include <QStatusBar>

#include "ui/pane/ResultsPane.h"
#include "ui/main/Taskbar1.h"

using trovask::DialogAnswer;
using trovask::Text;

const QStringList& ListingFailureNotice() {
  static const QStringList notice{
      QStringLiteral("Oops! There was a write error."),
      QString(),
      QStringLiteral("Too much data was written to this window."),
      QString(),
      QStringLiteral("Change the search parameters to limit the listed information. For"),
      QStringLiteral("example, select File Names Only."),
      QString(),
  };
  return notice;
}

void ShowStatusText(QStatusBar& statusBar, const QString& text) {
  statusBar.showMessage(text);
  statusBar.repaint();
}

namespace {

ListedKind KindOf(trovask::FactKind kind) {
  switch (kind) {
    case trovask::FactKind::Heading: return ListedKind::Heading;
    case trovask::FactKind::Match: return ListedKind::Line;
    case trovask::FactKind::Context: return ListedKind::Context;
    case trovask::FactKind::FileError: return ListedKind::Error;
    default: return ListedKind::Other;  // closing lines, "--", and a mask that matches nothing
  }
}

}  // namespace

void TWindowSink::AddResultLine(Text& text) { Append(text, LineSource{}); }

void TWindowSink::AddListed(const trovask::Fact& fact, Text& text) {
  LineSource source;
  source.Kind = KindOf(fact.Kind);
  if (source.Kind != ListedKind::Other) {
    if (fact.Path != filePath_) {
      filePath_ = fact.Path;
      fileText_ = QString::fromStdU16String(trovask::FromUtf8(fact.Path));
      ++file_;
    }
    source.File = file_;
    source.Path = fileText_;
    source.Number = fact.LineNumber;
  }
  if (fact.Kind != trovask::FactKind::Match) {
    Append(text, source);
    return;
  }
  const qsizetype listed = qsizetype(text.size());
  const std::vector<HitRange> hits = HitsInListedLine(
      fact.Bytes, hitFinder_, listed, std::min<qsizetype>(listed, qsizetype(trovask::ListingLimit)));
  Append(text, source, hits);
}

void TWindowSink::BetweenReads() { parts_.Pane.PaintIfDue(); }

void TWindowSink::Append(Text& text, const LineSource& source, std::span<const HitRange> hits) {
  trovask::CutToListingLimit(text, parts_.State);  // in the caller's text
  bool added = false;
  try {
    added = parts_.Pane.AppendLine(QStringView(text.data(), qsizetype(text.size())), source, hits);
  } catch (...) {
    // Any failure to append, running out of memory included, ends in the
    // notice below; nothing reaches the engine.
  }
  if (!added) ListingFailed();
}

// The pane is emptied, the notice written and the search told to end; the
// call returns normally.
void TWindowSink::ListingFailed() {
  parts_.Pane.ClearLines();
  for (const QString& line : ListingFailureNotice()) parts_.Pane.AppendNoticeLine(line);
  parts_.State.OutputFailed = true;
}

void TWindowSink::SetStatusText(const Text& text) {
  if (!closing_) ShowStatusText(parts_.StatusBar, QString::fromStdU16String(text));
  parts_.Pane.PaintIfDue();
}

void TWindowSink::PumpEvents() {
  parts_.Pane.PaintIfDue();
  QCoreApplication::processEvents();
}

DialogAnswer TWindowSink::AskOkCancel(const Text& message, const Text& caption) {
  if (closing_) return DialogAnswer::Cancel;
  parts_.Pane.FlushPaint();  // the line the box speaks of is on screen
  return box_(&parts_.Window, QString::fromStdU16String(message), QString::fromStdU16String(caption));
}

void TWindowSink::SetProgressState(trovask::ProgressState state) {
  parts_.Taskbar.SetProgressState(state);
}
