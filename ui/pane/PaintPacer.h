// When the results pane repaints while lines stream in. A person sees at most
// one frame per display refresh, so a change is painted at once when the last
// paint is a frame old, and otherwise at the next chance after that: the next
// append (within a few, DueAfterChange), event pump, file read, or the end of
// the run.
#pragma once

#include <QtGlobal>
#include <functional>

class TPaintPacer {
 public:
  using Clock = std::function<qint64()>;  // milliseconds, never going back
  static constexpr qint64 FrameMs = 16;
  static constexpr qint64 ChangesPerClockRead = 32;

  explicit TPaintPacer(Clock clock = SteadyClock());

  void ChangeMade() {
    pending_ = true;
    ++changes_;
  }
  bool Pending() const { return pending_; }
  // A change waits and the last paint is at least a frame old.
  bool Due() const { return pending_ && clock_() - lastPaint_ >= FrameMs; }
  // The same, asked after each change while changes stream in: the clock is
  // read at the first change after a paint and at every ChangesPerClockRead-th
  // one after it, so that a paint comes at most that many changes (a few
  // microseconds) after it is due, and a flood of appended lines does not
  // read the clock for each.
  bool DueAfterChange() const { return (changes_ == 1 || changes_ % ChangesPerClockRead == 0) && Due(); }
  // Milliseconds until a waiting change is due (0 when it is).
  qint64 MsUntilDue() const;
  void Painted();

  static Clock SteadyClock();

 private:
  Clock clock_;
  qint64 lastPaint_;
  bool pending_ = false;
  qint64 changes_ = 0;  // since the last paint
};
