// The launcher's progress on a real session bus (the test runs under
// dbus-run-session): a run shows the busy progress while it lasts and hides
// it at its end, whether or not the window was activated before.
#include "FindControl.h"
#include <QComboBox>
#include <QDBusConnection>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVariantMap>
#include <QtTest>
#include <memory>

#include "ui/main/Trovask1.h"

// Records the launcher entry's Update signals as a dock would see them.
class LauncherWatcher : public QObject {
  Q_OBJECT

 public:
  QList<bool> Shown;  // progress-visible, in the order sent
  QString Entry;

 public slots:
  void Update(const QString& entry, const QVariantMap& properties) {
    Entry = entry;
    Shown << properties.value(QStringLiteral("progress-visible")).toBool();
  }
};

class TestLauncher : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void shouldShowTheBusyProgressWhileARunLasts_data();
  void shouldShowTheBusyProgressWhileARunLasts();

 private:
  LauncherWatcher watcher_;
};

void TestLauncher::initTestCase() {
  QVERIFY2(!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"), "run under dbus-run-session");
  QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("watcher"));
  QVERIFY(bus.isConnected());
  QVERIFY(bus.connect(QString(), QStringLiteral("/com/trovask/LauncherEntry"),
                      QStringLiteral("com.canonical.Unity.LauncherEntry"), QStringLiteral("Update"), &watcher_,
                      SLOT(Update(QString, QVariantMap))));
}

void TestLauncher::shouldShowTheBusyProgressWhileARunLasts_data() {
  QTest::addColumn<bool>("activatedFirst");
  QTest::newRow("window activated first") << true;
  // As when the window manager's activation reaches the window unnoticed.
  QTest::newRow("window never activated") << false;
}

void TestLauncher::shouldShowTheBusyProgressWhileARunLasts() {
  QFETCH(bool, activatedFirst);
  QTemporaryDir config;
  qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
  TTrovaskForm form({"trovask"});
  if (activatedFirst) {
    form.show();
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
  }
  QTest::qWait(50);
  watcher_.Shown.clear();

  // The over-long strings' question comes while the run is under way.
  bool shownDuringRun = false;
  form.SetOkCancelBox([&](QWidget*, const QString&, const QString&) {
    shownDuringRun = QTest::qWaitFor([&] { return watcher_.Shown.contains(true); }, 5000);
    return trovask::DialogAnswer::Ok;
  });
  FindControl<QComboBox>(&form, "PathComboBox")->setEditText(config.path());
  FindControl<QLineEdit>(&form, "FileEdit")->setText(QStringLiteral("*.txt"));
  FindControl<QLineEdit>(&form, "SearchString")->setText(QString(501, u'x'));
  FindControl<QPushButton>(&form, "SearchButton")->click();

  QVERIFY(shownDuringRun);
  QTRY_COMPARE(watcher_.Shown.last(), false);
  QCOMPARE(watcher_.Shown.count(true), 1);
  QCOMPARE(watcher_.Entry, QStringLiteral("application://io.github.trovask.trovask.desktop"));
}

QTEST_MAIN(TestLauncher)
#include "tst_launcher.moc"
