// The window's side of a search: what the engine lists goes to the results
// pane, its progress to the status bar and the taskbar button, its questions
// to modal boxes, and pending window events are handled when it asks.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "engine/ResultSink.h"

class QStatusBar;
class QWidget;
class TResultsPane;
class TTaskbar;
class TWindowFileSystem;

class TWindowSink : public trovask::ResultSink {
 public:
  // A modal box with the caption, the message, OK and Cancel and no icon.
  using OkCancelBox = std::function<trovask::DialogAnswer(QWidget* parent, const QString& message,
                                                          const QString& caption)>;

  struct Parts {
    trovask::SearchState& State;
    TResultsPane& Pane;
    QStatusBar& StatusBar;
    TTaskbar& Taskbar;
    QWidget& Window;  // the boxes' parent
  };

  TWindowSink(Parts parts, OkCancelBox box) : parts_(parts), box_(std::move(box)) {}

  void AddResultLine(trovask::Text& text) override;
  void SetStatusText(const trovask::Text& text) override;
  void PumpEvents() override;
  trovask::DialogAnswer AskOkCancel(const trovask::Text& message, const trovask::Text& caption) override;
  void SetProgressState(trovask::ProgressState state) override;

  void SetOkCancelBox(OkCancelBox box) { box_ = std::move(box); }

  // For one run: the file system that tells which file each listed line
  // comes from, and whether listed lines carry their numbers. Null after it.
  void SetListingSources(TWindowFileSystem* files, bool lineNumbers) {
    files_ = files;
    lineNumbers_ = lineNumbers;
  }

  // While the window waits to close, no box is shown and every question is
  // answered Cancel: the user has asked for the search to end.
  void SetClosing(bool closing) { closing_ = closing; }

 private:
  void ListingFailed();

  Parts parts_;
  OkCancelBox box_;
  bool closing_ = false;
  TWindowFileSystem* files_ = nullptr;
  bool lineNumbers_ = false;
};

// What the pane shows after it could not take a line: seven lines, the
// second, fourth and seventh empty.
const QStringList& ListingFailureNotice();

// The status bar's text, shown and painted at once.
void ShowStatusText(QStatusBar& statusBar, const QString& text);
