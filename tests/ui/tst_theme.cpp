// The window reads the same under any desktop theme: the style sets every
// colour of the palette, so a dark desktop palette leaves no light text on
// the light style; disabled group boxes grey their captions.
#include "FindControl.h"
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QPushButton>
#include <QtTest>
#include <memory>

#include "app/StartUp.h"
#include "ui/help/HelpWindow1.h"
#include "ui/main/StyleManager.h"
#include "ui/main/Trovask1.h"

namespace {

// A dark desktop theme's palette, as a platform theme would hand it over.
QPalette DarkDesktopPalette() {
  QPalette dark(QColor(0x35, 0x35, 0x35), QColor(0x2b, 0x2b, 0x2b));
  for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::ToolTipText})
    dark.setColor(role, QColor(0xee, 0xee, 0xee));
  dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
  return dark;
}

// The darkest grey level in the top band of a widget, where its caption is.
int DarkestInCaption(QWidget* widget, int height) {
  const QImage image = widget->grab(QRect(0, 0, widget->width(), height)).toImage();
  int darkest = 255;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) darkest = std::min(darkest, qGray(image.pixel(x, y)));
  return darkest;
}

}  // namespace

class TestTheme : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void shouldTakeNoColourFromTheDesktop();
  void shouldDrawCaptionsDarkOnTheLightStyle_data();
  void shouldDrawCaptionsDarkOnTheLightStyle();
  void shouldGreyGroupCaptionsWhileDisabled();
  void shouldColourOnlyTheMainWindowsSearchButtonBlue();
  void shouldShowWhichControlHasTheFocus_data();
  void shouldShowWhichControlHasTheFocus();

 private:
  std::unique_ptr<TTrovaskForm> form_;
};

void TestTheme::shouldShowWhichControlHasTheFocus_data() {
  QTest::addColumn<QString>("control");
  for (const char* name : {"StopBtn", "ClearButton", "PrintResultsButton", "RichEditSearchResults"})
    QTest::newRow(name) << name;
}

// Drawn with and without the focus, the control looks different.
void TestTheme::shouldShowWhichControlHasTheFocus() {
  QFETCH(QString, control);
  auto* widget = FindControl(form_.get(), qPrintable(control));
  widget->setEnabled(true);
  form_->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(form_.get()));
  form_->setFocus();
  QTRY_VERIFY(!widget->hasFocus());
  const QImage without = widget->grab().toImage();
  widget->setFocus(Qt::TabFocusReason);
  QTRY_VERIFY(widget->hasFocus());
  QVERIFY(widget->grab().toImage() != without);
  widget->clearFocus();
  if (control != "RichEditSearchResults") widget->setEnabled(false);
}

void TestTheme::initTestCase() {
  QApplication::setPalette(DarkDesktopPalette());
  QVERIFY(TStyleManager::TrySetStyle(QString::fromLatin1(StartUpStyle), false));
  form_ = std::make_unique<TTrovaskForm>(QStringList{"trovask"});
  form_->show();
  QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
}

void TestTheme::shouldTakeNoColourFromTheDesktop() {
  const QPalette ours = TStyleManager::ClearDayPalette();
  // The style sheet adjusts single controls; what it leaves, the program's
  // palette decides.
  const QPalette inUse = QApplication::palette(form_.get());
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
      if (role == QPalette::NoRole) continue;
      const auto r = static_cast<QPalette::ColorRole>(role);
      QVERIFY2(inUse.color(group, r) == ours.color(group, r),
               qPrintable(QStringLiteral("group %1 role %2").arg(group).arg(role)));
    }
  }
}

void TestTheme::shouldDrawCaptionsDarkOnTheLightStyle_data() {
  QTest::addColumn<QString>("control");
  QTest::newRow("check box") << "IgnoreCaseBox";
  QTest::newRow("group box") << "SearchOptionsGroupBox";
  QTest::newRow("results group") << "SearchResultsGroupBox";
}

void TestTheme::shouldDrawCaptionsDarkOnTheLightStyle() {
  QFETCH(QString, control);
  QWidget* widget = FindControl(form_.get(), control.toLatin1().constData());
  QVERIFY(DarkestInCaption(widget, 14) < 110);
}

void TestTheme::shouldGreyGroupCaptionsWhileDisabled() {
  auto* group = FindControl<QGroupBox>(form_.get(), "PathGroupBox");
  const int enabled = DarkestInCaption(group, 14);
  group->setEnabled(false);
  const int disabled = DarkestInCaption(group, 14);
  group->setEnabled(true);
  QVERIFY2(disabled > enabled + 40, qPrintable(QStringLiteral("%1 / %2").arg(enabled).arg(disabled)));
}

namespace {

int BluePixels(QWidget* widget) {
  const QImage image = widget->grab().toImage();
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb p = image.pixel(x, y);
      count += qBlue(p) > 150 && qRed(p) < 100 && qGreen(p) < 100;
    }
  return count;
}

}  // namespace

// The style's blue caption belongs to the main window's Search button; the
// help window's button of the same name keeps the ordinary colour.
void TestTheme::shouldColourOnlyTheMainWindowsSearchButtonBlue() {
  auto* search = FindControl<QPushButton>(form_.get(), "SearchButton");
  search->setEnabled(true);
  THelpWindow help(form_.get(), nullptr);
  help.show();
  QVERIFY(QTest::qWaitForWindowExposed(&help));
  QVERIFY(BluePixels(search) > 10);
  QCOMPARE(BluePixels(FindControl<QPushButton>(&help, "SearchButton")), 0);
  search->setEnabled(false);
}

QTEST_MAIN(TestTheme)
#include "tst_theme.moc"
