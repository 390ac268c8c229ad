// The window's side of a search, on the GUI thread: the batches that the
// engine's side made go into the results pane whole (a batch that starts
// over empties it for its notice first), their status texts to the status
// bar, progress to the taskbar button, questions to modal boxes. What is
// listed, and whether it fits, is decided before it gets here
// (TListingRelay).
#pragma once

#include <QString>
#include <QStringView>
#include <functional>
#include <span>
#include <utility>

#include "engine/api/ResultSink.h"

class QStatusBar;
class QWidget;
class TListingBatch;
class TResultsPane;

class TWindowSink {
 public:
  // A modal box with the caption, the message, OK and Cancel and no icon.
  using OkCancelBox = std::function<trovask::DialogAnswer(QWidget* parent, const QString& message,
                                                          const QString& caption)>;
  // Shows the run's progress, on the taskbar button.
  using ProgressShown = std::function<void(trovask::ProgressState state)>;

  struct Parts {
    trovask::SearchState& State;
    TResultsPane& Pane;
    QStatusBar& StatusBar;
    ProgressShown Progress;
    QWidget& Window;  // the boxes' parent
  };

  TWindowSink(Parts parts, OkCancelBox box) : parts_(std::move(parts)), box_(std::move(box)) {}

  // The batch's lines go into the pane, its status text to the status bar,
  // its progress to the taskbar.
  void Take(const TListingBatch& batch);
  // After the batches taken in one go: the pane is painted when due.
  void ShowTaken();
  // The pane could not take a line: it is emptied and shows its notice.
  void ListingFailed();
  void SetStatusText(QStringView text);
  // Paints what waits and handles the window's pending events.
  void PumpEvents();
  trovask::DialogAnswer AskOkCancel(QStringView message, QStringView caption);
  void SetProgressState(trovask::ProgressState state);

  void SetOkCancelBox(OkCancelBox box) { box_ = std::move(box); }

  // While the window waits to close, no box is shown and every question is
  // answered Cancel: the user has asked for the search to end. The status
  // bar keeps saying so.
  void SetClosing(bool closing) { closing_ = closing; }
  bool Closing() const { return closing_; }

 private:
  Parts parts_;
  OkCancelBox box_;
  bool closing_ = false;
};

// The status bar's text, shown and painted at once.
void ShowStatusText(QStatusBar& statusBar, const QString& text);
