#include "ui/search/WindowSink.h"

#include <QCoreApplication>
#include <QStatusBar>
#include <new>

#include "ui/pane/ResultsPane.h"
#include "ui/search/ListingBatch.h"

using trovask::DialogAnswer;

void ShowStatusText(QStatusBar& statusBar, const QString& text) {
  statusBar.showMessage(text);
  statusBar.repaint();
}

// The status bar paints a message with the window's next paint: a search
// that shows a folder in every batch paints it once a frame, not once a
// folder (ShowStatusText paints at once).
void TWindowSink::Take(const TListingBatch& batch) {
  try {
    if (batch.StartsOver()) ListingFailed();
    parts_.Pane.AppendLines(batch.Lines());
  } catch (const std::bad_alloc&) {
    // Running out of memory while appending ends in the notice too; nothing
    // reaches the engine, which learns of it when the run ends.
    ListingFailed();
    parts_.State.OutputFailed = true;
  }
  if (const trovask::Text* status = batch.Status(); status && !closing_)
    parts_.StatusBar.showMessage(QString::fromStdU16String(*status));
  if (batch.Progress()) SetProgressState(*batch.Progress());
}

void TWindowSink::ShowTaken() { parts_.Pane.PaintIfDue(); }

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
