// The window's side of a search, on the GUI thread: lines that the engine's
// side decided to list go to the results pane, a failed listing empties it
// for its notice, progress goes to the status bar and the taskbar button,
// questions to modal boxes. What is listed, and whether it fits, is decided
// before it gets here (TListingRelay).
#pragma once

#include <QString>
#include <QStringView>
#include <functional>
#include <span>
#include <utility>

#include "engine/api/ResultSink.h"
#include "ui/pane/LineHits.h"
#include "ui/pane/LineSources.h"

class QStatusBar;
class QWidget;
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

  // A line as listed: already cut, already known to fit, its hits found.
  void List(QStringView text, const LineSource& source, const ListedHits& hits);
  void List(QLatin1StringView text, const LineSource& source, const ListedHits& hits);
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
  template <typename View>
  void Append(View text, const LineSource& source, const ListedHits& hits);

  Parts parts_;
  OkCancelBox box_;
  bool closing_ = false;
};

// The status bar's text, shown and painted at once.
void ShowStatusText(QStatusBar& statusBar, const QString& text);
