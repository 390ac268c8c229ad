// The taskbar button's progress display. Where a session bus is present the
// state is announced with the launcher entry signal that docks and KDE Plasma
// understand; without a bus the state is only held.
#pragma once

#include <QObject>
#include <QString>
#include <optional>

#include "engine/api/ResultSink.h"

class TTaskbar : public QObject {
  Q_OBJECT

 public:
  // desktopEntry names the launcher, e.g. "io.github.trovask.trovask.desktop".
  explicit TTaskbar(QString desktopEntry, QObject* parent = nullptr);

  trovask::ProgressState ProgressState() const { return state_; }
  int ProgressMaxValue() const { return 100; }
  void SetProgressState(trovask::ProgressState state);

 signals:
  void ProgressStateChanged(trovask::ProgressState state);

 private:
  void Announce();

  QString desktopEntry_;
  // What the launcher was last told; nothing until the first change. The
  // state that the window starts in is never announced, so a run that starts
  // before the window was ever activated is still shown.
  std::optional<bool> announcedBusy_;
  trovask::ProgressState state_ = trovask::ProgressState::Indeterminate;  // until first activation
};
