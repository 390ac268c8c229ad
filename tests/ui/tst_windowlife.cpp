// The main window's life beyond a search: its size, place and maximized
// state kept in trovask.conf from one window to the next.
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "ui/main/Trovask1.h"

class TestWindowLife : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void shouldOpenWhereAndAsLargeAsItWasClosed();
  void shouldOpenMaximizedWhenClosedSo();

 private:
  std::unique_ptr<TTrovaskForm> Open();

  std::unique_ptr<QTemporaryDir> config_;
};

void TestWindowLife::init() {
  config_ = std::make_unique<QTemporaryDir>();
  qputenv("XDG_CONFIG_HOME", config_->path().toLocal8Bit());
}

void TestWindowLife::cleanup() { config_.reset(); }

std::unique_ptr<TTrovaskForm> TestWindowLife::Open() {
  auto form = std::make_unique<TTrovaskForm>(QStringList{"trovask"});
  form->show();
  if (!QTest::qWaitForWindowExposed(form.get())) return nullptr;
  return form;
}

void TestWindowLife::shouldOpenWhereAndAsLargeAsItWasClosed() {
  std::unique_ptr<TTrovaskForm> first = Open();
  QVERIFY(first);
  const QSize designed = first->size();
  const QRect room = first->screen()->availableGeometry();
  const QRect chosen(room.topLeft() + QPoint(40, 30), designed + QSize(60, 50));
  first->setGeometry(chosen);
  QTRY_COMPARE(first->geometry(), chosen);
  first->close();
  first.reset();
  std::unique_ptr<TTrovaskForm> second = Open();
  QVERIFY(second);
  QCOMPARE(second->geometry(), chosen);
  QVERIFY(!second->isMaximized());
}

void TestWindowLife::shouldOpenMaximizedWhenClosedSo() {
  std::unique_ptr<TTrovaskForm> first = Open();
  QVERIFY(first);
  first->showMaximized();
  QTRY_VERIFY(first->isMaximized());
  first->close();
  first.reset();
  std::unique_ptr<TTrovaskForm> second = Open();
  QVERIFY(second);
  QTRY_VERIFY(second->isMaximized());
}

QTEST_MAIN(TestWindowLife)
#include "tst_windowlife.moc"
