// Start-up: the style, the three windows in their order, the settings file
// read into the main window, and exceptions shown without ending the program.
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <fstream>
#include <memory>
#include <stdexcept>

#include "OptionBoxNames.h"
#include "app/StartUp.h"
#include "app/TrovaskApplication.h"
#include "ui/help/AboutBox1.h"
#include "ui/help/HelpWindow1.h"
#include "ui/main/StyleManager.h"
#include "ui/main/Trovask1.h"
#include "TrovaskVersion.h"

namespace {

// The order of these names decides which character of a states string belongs to which box, so the
// expected strings below depend on it.
const auto& BoxNames = OptionBoxNames;

// "C"/"c" checked enabled/disabled, "U"/"u" unchecked, for the nine boxes.
QString BoxStates(const TTrovaskForm& form) {
  QString states;
  for (const char* name : BoxNames) {
    const auto* box = form.findChild<QCheckBox*>(QLatin1String(name));
    const QChar c = box->isChecked() ? u'C' : u'U';
    // Case carries the enabled state: a checked but disabled box gives "c", an unchecked disabled
    // one "u".
    states += box->isEnabled() ? c : c.toLower();
  }
  return states;
}

// Closes each message box that opens and keeps its text.
class MessageBoxCloser : public QObject {
 public:
  QStringList Texts;
  MessageBoxCloser() {
    timer_.setInterval(20);
    // A modal message box blocks its caller but runs an event loop of its own. The timer keeps
    // firing inside that loop, so the box is found and closed and the blocked call can return.
    QObject::connect(&timer_, &QTimer::timeout, this, [this] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        Texts << box->text();
        box->close();
      }
    });
    timer_.start();
  }

 private:
  QTimer timer_;
};

// Throws from its event handler on request: User throws a standard exception, User + 1 a plain int
// that carries no message, and User + 2 throws nothing and is counted, which shows that events
// still arrive after the other two.
class Thrower : public QObject {
 public:
  int Handled = 0;
  bool event(QEvent* event) override {
    if (event->type() == QEvent::User) throw std::runtime_error("Disk full");
    if (event->type() == QEvent::User + 1) throw 42;
    if (event->type() == QEvent::User + 2) ++Handled;
    return QObject::event(event);
  }
};

}  // namespace

// Qt Test calls init and cleanup around every test function and every data row. Each therefore
// begins with an empty settings directory, while the application object and its style sheet are
// shared by all of them.
class TestStartUp : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void shouldStartWithEmptyBoxesWithoutASettingsFile();
  void shouldStartFromTheSettingsFile_data();
  void shouldStartFromTheSettingsFile();
  void shouldKeepWhatTheFileDoesNotHold();
  void shouldKeepAnyPathAcrossARestart();
  void shouldCreateTheWindowsInOrderAndShowHelpOnDemand();
  void shouldApplyTheStyleOrSayOnceThatItIsMissing();
  void shouldShowExceptionsAndGoOn();
  void shouldEndWhenTheMainWindowClosesWhileHelpIsOpen();

 private:
  void WriteSettingsFile(const std::string& bytes);
  std::unique_ptr<QTemporaryDir> config_;
};

void TestStartUp::init() {
  config_ = std::make_unique<QTemporaryDir>();
  // Qt's standard paths take the configuration directory from this variable on Linux, so it must
  // be set before a test creates the windows. Otherwise the tests would read and write the user's
  // own settings.
  qputenv("XDG_CONFIG_HOME", config_->path().toLocal8Bit());
}

// Destroying the QTemporaryDir deletes the directory with the settings file in it.
void TestStartUp::cleanup() { config_.reset(); }

void TestStartUp::WriteSettingsFile(const std::string& bytes) {
  QDir(config_->path()).mkpath(QStringLiteral("trovask"));
  // Binary mode keeps line ends and non-UTF-8 bytes exactly as given. The stream is a temporary,
  // closed at the end of the statement, so the file is complete before a form reads it.
  std::ofstream(config_->filePath("trovask/Trovask.ini").toStdString(), std::ios::binary) << bytes;
}

void TestStartUp::shouldStartWithEmptyBoxesWithoutASettingsFile() {
  std::unique_ptr<TTrovaskForm> form(CreateFormSet({"trovask"}).MainForm);
  QVERIFY(form->SettingsEnabled());
  QCOMPARE(form->findChild<QComboBox*>("PathComboBox")->currentText(), QString());
  QCOMPARE(form->findChild<QLineEdit*>("FileEdit")->text(), QString());
  QCOMPARE(form->findChild<QLineEdit*>("SearchString")->text(), QString());
  // The defaults: boxes one to three and nine are checked, and seven and eight are disabled
  // because Line Numbers is on and Strings In Given Order is off.
  QCOMPARE(BoxStates(*form), QStringLiteral("CCCUUUuuC"));
  QVERIFY(!form->findChild<QPushButton*>("SearchButton")->isEnabled());
  // Closing writes the file the next start reads.
  form->close();
  QFile file(config_->filePath("trovask/Trovask.ini"));
  QVERIFY(file.open(QIODevice::ReadOnly));
  // Compared byte for byte: CR LF line ends, a space after each colon even when the value is
  // empty, and a fixed order of labels.
  QCOMPARE(file.readAll(),
           QByteArray("PATH: \r\nFILE NAME: \r\nSTRINGS: \r\nIGNORE CASE: YES\r\nLINE NUMBERS: YES\r\n"
                      "SEARCH SUBDIRECTORIES: YES\r\nSTRINGS IN GIVEN ORDER: NO\r\n"
                      "LOGICALLY OR STRINGS: NO\r\nWHOLE WORDS ONLY: NO\r\nFILE NAMES ONLY: NO\r\n"
                      "DIRECT ORDER: NO\r\nIGNORE '@': YES\r\n"));
}

void TestStartUp::shouldKeepAnyPathAcrossARestart() {
  // Cyrillic, CJK, and a name byte that is not UTF-8 (carried as U+DCE9).
  const QString path = QStringLiteral("/home/ann/\u0414\u043e\u043a\u0443\u043c\u0435\u043d\u0442\u044b/") +
                       QChar(0xDCE9) + QStringLiteral("/\u65e5");
  {
    // The inner scope destroys the first form after close has written the file, so the second form
    // below can only get the path from disk.
    std::unique_ptr<TTrovaskForm> form(CreateFormSet({"trovask"}).MainForm);
    form->findChild<QComboBox*>("PathComboBox")->setEditText(path);
    form->close();
  }
  QFile file(config_->filePath("trovask/Trovask.ini"));
  QVERIFY(file.open(QIODevice::ReadOnly));
  // U+DCE9 must come out as the single byte E9, its low eight bits, while the Cyrillic and CJK
  // characters become ordinary UTF-8.
  QVERIFY(file.readLine().startsWith(
      "PATH: /home/ann/\xD0\x94\xD0\xBE\xD0\xBA\xD1\x83\xD0\xBC\xD0\xB5\xD0\xBD\xD1\x82\xD1\x8B/\xE9/\xE6\x97\xA5\r\n"));
  std::unique_ptr<TTrovaskForm> again(CreateFormSet({"trovask"}).MainForm);
  QCOMPARE(again->findChild<QComboBox*>("PathComboBox")->currentText(), path);
}

void TestStartUp::shouldStartFromTheSettingsFile_data() {
  QTest::addColumn<QByteArray>("options");  // nine Y or N
  QTest::addColumn<QString>("states");      // see BoxStates
  QTest::newRow("start options") << QByteArray("YYYNNNNNY") << "CCCUUUuuC";
  // Strings In Given Order is checked, so Logically OR is disabled (fifth, "u") and Direct Order
  // becomes available (eighth, "C").
  QTest::newRow("in given order, direct order") << QByteArray("NNNYNNNYN") << "UUUCuUUCU";
  // Line Numbers and File Names Only normally shut each other out. A file that sets both is
  // expected to leave both checked and both disabled, hence "c" in the second and seventh places.
  QTest::newRow("line numbers and file names only both")
      << QByteArray("NYNNNNYNN") << "UcUUUUcuU";
  // The reverse cases: Logically OR disables Strings In Given Order (fourth), and File Names Only
  // disables Line Numbers (second).
  QTest::newRow("logically OR") << QByteArray("YNYNYYYNY") << "CuCuCCCuC";
}

void TestStartUp::shouldStartFromTheSettingsFile() {
  QFETCH(QByteArray, options);
  QFETCH(QString, states);
  const char* labels[] = {"IGNORE CASE", "LINE NUMBERS", "SEARCH SUBDIRECTORIES",
                          "STRINGS IN GIVEN ORDER", "LOGICALLY OR STRINGS", "WHOLE WORDS ONLY",
                          "FILE NAMES ONLY", "DIRECT ORDER", "IGNORE '@'"};
  // The path holds the UTF-8 bytes of an accented letter, and the strings end in a space that must
  // survive reading, since it may be part of what is searched for.
  std::string file = "PATH: /srv/caf\xc3\xa9\r\nFILE NAME: *.txt\r\nSTRINGS: alpha beta \r\n";
  // Character i of options answers label i, so the labels must stand in the same order as the box
  // names.
  for (int i = 0; i < 9; ++i) file += std::string(labels[i]) + (options[i] == 'Y' ? ": YES\r\n" : ": NO\r\n");
  WriteSettingsFile(file);
  std::unique_ptr<TTrovaskForm> form(CreateFormSet({"trovask"}).MainForm);
  QCOMPARE(form->findChild<QComboBox*>("PathComboBox")->currentText(), QStringLiteral("/srv/caf\u00e9"));
  QCOMPARE(form->findChild<QLineEdit*>("FileEdit")->text(), QStringLiteral("*.txt"));
  QCOMPARE(form->findChild<QLineEdit*>("SearchString")->text(), QStringLiteral("alpha beta "));
  QCOMPARE(BoxStates(*form), states);
  QVERIFY(form->findChild<QPushButton*>("SearchButton")->isEnabled());
}

void TestStartUp::shouldKeepWhatTheFileDoesNotHold() {
  // Plain LF line ends, a line without a colon, and no entry for the file name or for eight of the
  // options.
  WriteSettingsFile("PATH: /srv\nno colon on this line\nSTRINGS: x\nIGNORE CASE: NO\n");
  std::unique_ptr<TTrovaskForm> form(CreateFormSet({"trovask"}).MainForm);
  QCOMPARE(form->findChild<QComboBox*>("PathComboBox")->currentText(), QStringLiteral("/srv"));
  QCOMPARE(form->findChild<QLineEdit*>("FileEdit")->text(), QString());
  // Only the first box differs from the defaults "CCCUUUuuC"; a missing option keeps its default
  // instead of turning into NO.
  QCOMPARE(BoxStates(*form), QStringLiteral("UCCUUUuuC"));
  // Path and strings are filled in but the file name is empty, which is enough to keep Search
  // disabled.
  QVERIFY(!form->findChild<QPushButton*>("SearchButton")->isEnabled());
}

void TestStartUp::shouldCreateTheWindowsInOrderAndShowHelpOnDemand() {
  const TFormSet forms = CreateFormSet({"trovask"});
  std::unique_ptr<TTrovaskForm> form(forms.MainForm);
  QVERIFY(!forms.HelpWindow->isVisible());
  QVERIFY(!forms.AboutBox->isVisible());
  QVERIFY(forms.AboutBox->findChildren<QWidget*>().size() > 0);
  bool versionShown = false;
  for (auto* label : forms.AboutBox->findChildren<QLabel*>())
    versionShown = versionShown || label->text().contains(QStringLiteral(TROVASK_VERSION " - %1 Bits").arg(QSysInfo::WordSize));
  QVERIFY(versionShown);
  form->show();
  QTest::mouseClick(form->findChild<QPushButton*>("HelpBtn"), Qt::LeftButton);
  QVERIFY(forms.HelpWindow->isVisible());
}

void TestStartUp::shouldApplyTheStyleOrSayOnceThatItIsMissing() {
  QVERIFY(TStyleManager::TrySetStyle(QString::fromLatin1(StartUpStyle)));
  // Kept as the reference for the failed attempts below, which must not change it.
  const QString sheet = qApp->styleSheet();
  QVERIFY(sheet.contains(QLatin1String("QGroupBox")));
  QCOMPARE(TStyleManager::ActiveStyleName(), QString::fromLatin1(StartUpStyle));

  MessageBoxCloser closer;
  // The error box is on by default, so this call blocks until the closer has shut the box.
  QVERIFY(!TStyleManager::TrySetStyle(QStringLiteral("Windows10 Dark Night")));
  QCOMPARE(closer.Texts, QStringList{"Style 'Windows10 Dark Night' not found"});
  QCOMPARE(qApp->styleSheet(), sheet);  // the look stays as it was
  // With the dialog turned off the call fails silently, and the count of texts stays at one.
  QVERIFY(!TStyleManager::TrySetStyle(QStringLiteral("Other"), false));
  QCOMPARE(closer.Texts.size(), 1);
}

void TestStartUp::shouldShowExceptionsAndGoOn() {
  // The cast holds because main below creates the application as a TTrovaskApplication.
  auto* app = static_cast<TTrovaskApplication*>(qApp);
  QStringList shown;
  app->SetExceptionBox([&](const QString& message) { shown << message; });
  Thrower thrower;
  // The event queue takes ownership of a posted event and deletes it, so each one must come from
  // new.
  QCoreApplication::postEvent(&thrower, new QEvent(QEvent::User));
  QCoreApplication::postEvent(&thrower, new QEvent(QEvent::Type(QEvent::User + 1)));
  QCoreApplication::postEvent(&thrower, new QEvent(QEvent::Type(QEvent::User + 2)));
  // Delivers all three events in the order posted, without entering an event loop.
  QCoreApplication::sendPostedEvents(&thrower);
  // The thrown int has no text to show, so its message is expected to be empty.
  QCOMPARE(shown, (QStringList{"Disk full", ""}));
  QCOMPARE(thrower.Handled, 1);
  // The handler refers to the local list shown, so it must be taken out before this function
  // returns.
  app->SetExceptionBox(nullptr);
}

// The real start-up: style, windows, event loop; closing the main window ends
// the loop although the help window is still open.
void TestStartUp::shouldEndWhenTheMainWindowClosesWhileHelpIsOpen() {
  auto* app = static_cast<TTrovaskApplication*>(qApp);
  bool closedMain = false;
  // RunTrovask creates its windows itself and returns only when the loop ends, so the test has to
  // act from a timer inside that loop and look for the visible main window among the top-level
  // widgets.
  QTimer::singleShot(100, [&] {
    for (QWidget* w : QApplication::topLevelWidgets()) {
      if (auto* form = qobject_cast<TTrovaskForm*>(w); form && form->isVisible()) {
        QTest::mouseClick(form->findChild<QPushButton*>("HelpBtn"), Qt::LeftButton);
        form->close();
        closedMain = true;
      }
    }
  });
  QTimer::singleShot(5000, app, &QCoreApplication::quit);  // a safety net only
  QElapsedTimer elapsed;
  elapsed.start();
  QCOMPARE(RunTrovask(*app), 0);
  QVERIFY(closedMain);
  // The safety net would also end the loop with code 0. Only the time taken, under 4000 ms against
  // its 5000, proves that closing the window ended it.
  QVERIFY(elapsed.elapsed() < 4000);
  QVERIFY(QFile::exists(config_->filePath("trovask/Trovask.ini")));
}

int main(int argc, char** argv) {
  // Written out instead of using QTEST_MAIN, which would create a plain QApplication without the
  // exception handling under test.
  TTrovaskApplication app(argc, argv);
  TestStartUp test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_startup.moc"
