// The About box: its version label, its picture, its one focusable control
// and closing on Escape.
#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "ui/help/AboutBox1.h"
#include "TrovaskVersion.h"

// Qt Test runs the private slots as tests. A slot ending in _data supplies the rows for the slot
// of the same name, which then runs once for each row.
class AboutBoxTest : public QObject {
  Q_OBJECT

 private slots:
  void shouldShowVersionFromMainWindow_data();
  void shouldShowVersionFromMainWindow();
  void shouldKeepEveryLabelInsideTheFrame();
  void shouldShowAPictureWithOrWithoutApplicationIcon_data();
  void shouldShowAPictureWithOrWithoutApplicationIcon();
  void shouldLetOnlyTheOkButtonTakeFocus();
  void shouldCloseOnEscapeReleaseOrOk_data();
  void shouldCloseOnEscapeReleaseOrOk();
};

void AboutBoxTest::shouldShowVersionFromMainWindow_data() {
  QTest::addColumn<QString>("versionText");
  QTest::addColumn<QString>("expected");
  // The pieces join at compile time, so TROVASK_VERSION has to be a string literal.
  QTest::newRow("the program's version") << TROVASK_VERSION " - 64 Bits" << "Version: " TROVASK_VERSION " - 64 Bits";
  QTest::newRow("empty") << "" << "Version: ";
  // Would come out altered if the label's text were passed through a printf format.
  QTest::newRow("format characters are shown as they are") << "%1 %s" << "Version: %1 %s";
}

void AboutBoxTest::shouldShowVersionFromMainWindow() {
  QFETCH(QString, versionText);
  QFETCH(QString, expected);
  TAboutBox box(versionText);
  auto* label = box.findChild<QLabel*>(QStringLiteral("VersionLabel"));
  QCOMPARE(label->text(), expected);
  QCOMPARE(box.windowTitle(), QStringLiteral("About Trovask"));
  // What it searches, as the three lines read together.
  QString description;
  // Each label is trimmed and followed by one space, so padding within a label does not matter;
  // the last space goes in the comparison.
  for (const char* name : {"Label1", "Label2", "Label3"})
    description += box.findChild<QLabel*>(QLatin1String(name))->text().trimmed() + u' ';
  QCOMPARE(description.trimmed(),
           QStringLiteral("Trovask: The utility that searches UTF-8 text files through subfolders and looks for multiple strings"));
}

void AboutBoxTest::shouldKeepEveryLabelInsideTheFrame() {
  TAboutBox box(QStringLiteral(TROVASK_VERSION " - 64 Bits"));
  const QRect frame = box.findChild<QWidget*>(QStringLiteral("Bevel1"))->geometry();
  for (const char* name : {"Label1", "Label2", "Label3", "VersionLabel", "Label5"}) {
    auto* label = box.findChild<QLabel*>(QLatin1String(name));
    // geometry() is relative to the parent widget, so the two rectangles compare only while label
    // and frame share a parent.
    QVERIFY2(frame.contains(label->geometry()), name);
    // The label is wide enough for its whole text, trailing space included.
    QVERIFY2(label->width() >= label->fontMetrics().horizontalAdvance(label->text()), name);
  }
}

void AboutBoxTest::shouldShowAPictureWithOrWithoutApplicationIcon_data() {
  QTest::addColumn<bool>("applicationHasIcon");
  QTest::newRow("application icon") << true;
  QTest::newRow("no application icon") << false;
}

void AboutBoxTest::shouldShowAPictureWithOrWithoutApplicationIcon() {
  QFETCH(bool, applicationHasIcon);
  QPixmap red(32, 32);
  red.fill(Qt::red);
  // The icon belongs to the whole application, so it is set before the box is built and taken away
  // again at the end.
  QApplication::setWindowIcon(applicationHasIcon ? QIcon(red) : QIcon());
  TAboutBox box(QStringLiteral("x"));
  const QPixmap picture = box.findChild<QLabel*>(QStringLiteral("Image1"))->pixmap();
  QCOMPARE(picture.size(), QSize(32, 32));
  // The red pixmap fills the whole icon, so the middle pixel tells whether the application's icon
  // was used. Without it the pixel must differ from red yet not be fully transparent, which an
  // empty picture would fail.
  const QColor centre = picture.toImage().pixelColor(16, 16);
  QCOMPARE(centre == QColor(Qt::red), applicationHasIcon);
  QVERIFY(centre.alpha() > 0);
  QApplication::setWindowIcon(QIcon());
}

void AboutBoxTest::shouldLetOnlyTheOkButtonTakeFocus() {
  TAboutBox box(QStringLiteral("x"));
  QList<QWidget*> focusable;
  // findChildren goes through all descendants, so a control nested in a frame counts too.
  for (QWidget* child : box.findChildren<QWidget*>())
    if (child->focusPolicy() != Qt::NoFocus) focusable.append(child);
  QCOMPARE(focusable.size(), 1);
  QCOMPARE(focusable.first()->objectName(), QStringLiteral("BitBtn1"));
}

void AboutBoxTest::shouldCloseOnEscapeReleaseOrOk_data() {
  QTest::addColumn<Qt::Key>("key");
  QTest::addColumn<bool>("release");
  QTest::addColumn<int>("result");
  QTest::newRow("Escape released") << Qt::Key_Escape << true << int(QDialog::Rejected);
  QTest::newRow("Space on OK") << Qt::Key_Space << true << int(QDialog::Accepted);
  // Enter acts on the press, so this row sends no release: the box has closed by then.
  QTest::newRow("Enter on OK") << Qt::Key_Return << false << int(QDialog::Accepted);
}

void AboutBoxTest::shouldCloseOnEscapeReleaseOrOk() {
  QFETCH(Qt::Key, key);
  QFETCH(bool, release);
  QFETCH(int, result);
  TAboutBox box(QStringLiteral("x"));
  auto* ok = box.findChild<QPushButton*>(QStringLiteral("BitBtn1"));
  // Written by the timer's lambda while exec() runs; it starts as false, so a lambda that never
  // ran fails the rows that expect true.
  bool openAfterPress = false;
  // exec() blocks until the box closes, so the keys are sent from a timer that fires inside its
  // event loop.
  QTimer::singleShot(0, &box, [&] {
    ok->setFocus();
    QTest::keyPress(ok, key);
    openAfterPress = box.isVisible();
    if (release) QTest::keyRelease(ok, key);
  });
  // The result -1 is neither Accepted nor Rejected, so a box that had to be closed here fails the
  // comparison.
  QTimer::singleShot(5000, &box, [&] { box.done(-1); });  // never hang in exec()
  QCOMPARE(box.exec(), result);
  QCOMPARE(openAfterPress, release);  // Escape and Space act when released
}

// The Q_OBJECT class stands in a .cpp file, so its moc output has to be included below.
QTEST_MAIN(AboutBoxTest)
#include "tst_aboutbox.moc"
