// The window's side of a search: what the engine lists goes to the results
// pane, its progress to the status bar and the taskbar button, its questions
// to modal boxes, and pending window events are handled when it asks.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "engine/ResultSink.h"
#include "engine/SearchTerms.h"
#include "ui/pane/LineHits.h"
#include "ui/pane/LineSources.h"

class QStatusBar;
class QWidget;
class TResultsPane;
class TTaskbar;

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
  void AddListed(const trovask::Fact& fact, trovask::Text& text) override;
  void BetweenReads() override;
  // The pane keeps every listed line's number, to open a file at that line.
  bool NeedsLineNumbers() const override { return true; }
  void SetStatusText(const trovask::Text& text) override;
  void PumpEvents() override;
  trovask::DialogAnswer AskOkCancel(const trovask::Text& message, const trovask::Text& caption) override;
  void SetProgressState(trovask::ProgressState state) override;

  void SetOkCancelBox(OkCancelBox box) { box_ = std::move(box); }

  // For one run: the strings and options whose occurrences are highlighted
  // in the listed lines.
  void SetHighlighting(trovask::SearchTerms terms, const trovask::SearchOptions& options) {
    hitFinder_ = trovask::SubmatchFinder(std::move(terms), options);
  }

  // While the window waits to close, no box is shown and every question is
  // answered Cancel: the user has asked for the search to end. The status
  // bar keeps saying so.
  void SetClosing(bool closing) { closing_ = closing; }

 private:
  void Append(trovask::Text& text, const LineSource& source, std::span<const HitRange> hits = {});
  void ListingFailed();

  Parts parts_;
  OkCancelBox box_;
  bool closing_ = false;
  // The file of the facts last seen, and its number for the pane's record.
  std::string filePath_;
  QString fileText_;
  std::uint32_t file_ = 0;
  trovask::SubmatchFinder hitFinder_;  // where a run's strings are in its lines
};

// What the pane shows after it could not take a line: seven lines, the
// second, fourth and seventh empty.
const QStringList& ListingFailureNotice();

// The status bar's text, shown and painted at once.
void ShowStatusText(QStatusBar& statusBar, const QString& text);
