#include "ui/search/WindowSink.h"

#include <QCoreApplication>
#include <QStatusBar>

#include "ui/pane/ResultsPane.h"

using trovask::DialogAnswer;

void ShowStatusText(QStatusBar& statusBar, const QString& text) {
  statusBar.showMessage(text);
  statusBar.repaint();
}

template <typename View>
void TWindowSink::Append(View text, const LineSource& source, const ListedHits& hits) {
  try {
    parts_.Pane.AppendLine(text, source, hits);
  } catch (...) {
    // Running out of memory while appending ends in the notice too; nothing
    // reaches the engine, which learns of it when the run ends.
    ListingFailed();
    parts_.State.OutputFailed = true;
  }
}

void TWindowSink::List(QStringView text, const LineSource& source, const ListedHits& hits) {
  Append(text, source, hits);
}

void TWindowSink::List(QLatin1StringView text, const LineSource& source, const ListedHits& hits) {
  Append(text, source, hits);
}

void TWindowSink::ListingFailed() { parts_.Pane.ShowFailureNotice(); }

void TWindowSink::SetStatusText(QStringView text) {
  if (!closing_) ShowStatusText(parts_.StatusBar, text.toString());
  parts_.Pane.PaintIfDue();
}

void TWindowSink::PumpEvents() {
  parts_.Pane.PaintIfDue();
  QCoreApplication::processEvents();
}

DialogAnswer TWindowSink::AskOkCancel(QStringView message, QStringView caption) {
  if (closing_) return DialogAnswer::Cancel;
  parts_.Pane.FlushPaint();  // the line the box speaks of is on screen
  return box_(&parts_.Window, message.toString(), caption.toString());
}

void TWindowSink::SetProgressState(trovask::ProgressState state) {
  if (parts_.Progress) parts_.Progress(state);
}
