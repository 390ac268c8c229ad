#include "ui/main/Taskbar1.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QVariantMap>

namespace {

// Only a bus that the session names is used: no bus is started for us, so
// programs without a desktop session (tests among them) stay quiet.
bool SessionBusNamed() { return !qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"); }

}  // namespace

TTaskbar::TTaskbar(QString desktopEntry, QObject* parent)
    : QObject(parent), desktopEntry_(std::move(desktopEntry)) {}

void TTaskbar::SetProgressState(trovask::ProgressState state) {
  const bool changed = state_ != state;
  state_ = state;
  Announce();
  if (changed) emit ProgressStateChanged(state);
}

void TTaskbar::Announce() {
  // The launcher entry has no endless animation: busy shows as a progress bar
  // at its start, None hides the bar.
  const bool busy = state_ == trovask::ProgressState::Indeterminate;
  if (announcedBusy_ == busy || !SessionBusNamed()) return;
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  announcedBusy_ = busy;
  QVariantMap properties{{QStringLiteral("progress-visible"), busy},
                         {QStringLiteral("progress"), 0.0}};
  QDBusMessage signal = QDBusMessage::createSignal(QStringLiteral("/com/trovask/LauncherEntry"),
                                                   QStringLiteral("com.canonical.Unity.LauncherEntry"),
                                                   QStringLiteral("Update"));
  signal << QStringLiteral("application://") + desktopEntry_ << properties;
  bus.send(signal);
}
