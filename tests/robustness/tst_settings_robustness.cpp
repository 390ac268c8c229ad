// The window with a settings file in every bad shape: it starts, shows what
// could be read, and on closing writes a good file, or leaves alone the file
// it may not or cannot replace.
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "OptionBoxNames.h"
#include "app/StartUp.h"
#include "app/TrovaskApplication.h"
#include "settings/SettingsFile.h"
#include "ui/main/Trovask1.h"

namespace {

// These tests start the real window on a settings file in a temporary folder, compare what it
// shows, close it and look at the file left behind. init points XDG_CONFIG_HOME at that folder and
// must run before a form is created, because the form reads the file as it starts; closing the
// form is what writes it. The helpers turn the window's state into a short text for comparing and
// into the bytes that a close should write. They share this list of box names, whose order must be
// that of the option indexes.
const auto& BoxNames = OptionBoxNames;

// "C" checked, "U" unchecked, for the nine boxes.
QString Checked(const TTrovaskForm& form) {
  // Position i in the text is option i, so "UUUCUCUCU" has options 3, 5 and 7 checked.
  QString states;
  for (const char* name : BoxNames)
    states += form.findChild<QCheckBox*>(QLatin1String(name))->isChecked() ? u'C' : u'U';
  return states;
}

QString Shown(const TTrovaskForm& form) {
  // The widgets are found by object name and used at once, so these names must be the ones the
  // form gives them.
  return form.findChild<QComboBox*>("PathComboBox")->currentText() + u'|' +
         form.findChild<QLineEdit*>("FileEdit")->text() + u'|' +
         form.findChild<QLineEdit*>("SearchString")->text() + u'|' + Checked(form);
}

// The file the window writes for what it shows: read back, it gives the same.
QByteArray FileFor(const TTrovaskForm& form) {
  // The expectation is built from the window and not from the original file, so a text that was
  // cut or changed on reading is judged by what the window really holds.
  trovask::Settings s;
  s.PathText = form.findChild<QComboBox*>("PathComboBox")->currentText().toStdU16String();
  s.FileText = form.findChild<QLineEdit*>("FileEdit")->text().toStdU16String();
  s.SearchText = form.findChild<QLineEdit*>("SearchString")->text().toStdU16String();
  for (int i = 0; i < trovask::OptionCount; ++i)
    trovask::OptionAt(s.Options, i) = form.findChild<QCheckBox*>(BoxNames[i])->isChecked();
  return QByteArray::fromStdString(trovask::FormatSettings(s));
}

// The separator follows the last line too. An empty one, or a bare CR, makes a file without a
// single line feed.
QByteArray Twelve(const char* separator) {
  QByteArray file;
  const char* lines[] = {"PATH: /srv", "FILE NAME: *.txt", "STRINGS: alpha", "IGNORE CASE: NO",
                         "LINE NUMBERS: NO", "SEARCH SUBDIRECTORIES: NO", "STRINGS IN GIVEN ORDER: YES",
                         "LOGICALLY OR STRINGS: NO", "WHOLE WORDS ONLY: YES", "FILE NAMES ONLY: NO",
                         "DIRECT ORDER: YES", "IGNORE '@': NO"};
  for (const char* line : lines) file += QByteArray(line) + separator;
  return file;
}

const QByteArray GoodFile = Twelve("\r\n");
// The boxes follow the nine option lines of Twelve: NO, NO, NO, YES, NO, YES, NO, YES, NO.
const QString GoodShown = QStringLiteral("/srv|*.txt|alpha|UUUCUCUCU");

}  // namespace

class TestSettingsRobustness : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void shouldStartWhateverTheFileHolds_data();
  void shouldStartWhateverTheFileHolds();
  void shouldLeaveAFolderInThePlaceOfTheFile();
  void shouldLeaveAFileItsUserMayNotWrite();
  void shouldKeepTheOldFileWhenTheDiskIsFull();

 private:
  QString FilePath() const { return config_->filePath(QStringLiteral("trovask/Trovask.ini")); }
  void WriteFile(const QByteArray& bytes);
  QByteArray ReadFile() const;
  // Made anew for every test function and data row, so no row sees a file that another one wrote.
  std::unique_ptr<QTemporaryDir> config_;
};

void TestSettingsRobustness::init() {
  config_ = std::make_unique<QTemporaryDir>();
  qputenv("XDG_CONFIG_HOME", config_->path().toLocal8Bit());
  QDir(config_->path()).mkpath(QStringLiteral("trovask"));
}

void TestSettingsRobustness::cleanup() {
  ::chmod(FilePath().toLocal8Bit().constData(), 0644);
  // Destroying the object deletes the folder with its contents.
  config_.reset();
}

void TestSettingsRobustness::WriteFile(const QByteArray& bytes) {
  QFile file(FilePath());
  // A failed QVERIFY leaves this helper only, not the test that called it. The file is closed on
  // return, so the bytes are in place before a form reads them.
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

QByteArray TestSettingsRobustness::ReadFile() const {
  QFile file(FilePath());
  // A file that cannot be opened gives the same marker that the data rows use for "no file".
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
}

void TestSettingsRobustness::shouldStartWhateverTheFileHolds_data() {
  QTest::addColumn<QByteArray>("bytes");   // "(none)": no file at all
  QTest::addColumn<QString>("shown");      // path|file|strings|boxes
  const QString start = QStringLiteral("|||CCCUUUUUC");
  QByteArray binary;
  for (int i = 0; i < 1024; ++i) binary += static_cast<char>((i * 37) & 0xFF);
  QByteArray eleven = Twelve("\n");
  eleven.chop(QByteArray("IGNORE '@': NO\n").size());
  const QByteArray long900k = "PATH: " + QByteArray(900 << 10, 'p') + "\n" + Twelve("\n").mid(11);
  const QByteArray huge = "PATH: " + QByteArray(1 << 20, 'p') + "\n" + Twelve("\n").mid(11);

  QTest::newRow("absent") << QByteArray("(none)") << start;
  QTest::newRow("empty") << QByteArray() << start;
  QTest::newRow("good") << GoodFile << GoodShown;
  QTest::newRow("line feeds only") << Twelve("\n") << GoodShown;
  // Without line ends, or with CRs alone, the twelve lines are one line.
  QTest::newRow("no line ends") << Twelve("")
      << QString::fromLatin1(Twelve("").mid(6)) + start;
  QTest::newRow("CRs only") << Twelve("\r") << QString::fromLatin1(Twelve("").mid(6)) + start;
  QTest::newRow("eleven lines") << eleven << QStringLiteral("/srv|*.txt|alpha|UUUCUCUCC");
  // The reader keeps 99,993 characters of the value; the box may keep fewer.
  const QString longValue(std::min(99993, QLineEdit().maxLength()), u'p');
  QTest::newRow("a line of 900 KiB") << long900k << longValue + QStringLiteral("|*.txt|alpha|UUUCUCUCU");
  // No more than 1 MiB of the file is read: the lines after it keep their defaults.
  QTest::newRow("a line past 1 MiB") << huge << longValue + start;
  QTest::newRow("0x1A after two lines") << GoodFile.left(30) + "\x1A" + GoodFile.mid(30)
      << QStringLiteral("/srv|*.txt||CCCUUUUUC");
  QTest::newRow("binary") << binary << QString();  // no crash; whatever it reads
}

void TestSettingsRobustness::shouldStartWhateverTheFileHolds() {
  QFETCH(QByteArray, bytes);
  QFETCH(QString, shown);
  if (bytes != "(none)") WriteFile(bytes);
  std::unique_ptr<TTrovaskForm> form(CreateFormSet({"trovask"}).MainForm);
  QVERIFY(form->SettingsEnabled());
  if (!shown.isEmpty()) QCOMPARE(Shown(*form), shown);
  // Both values are taken before the close, as what the window showed while it was open.
  const QByteArray expected = FileFor(*form);
  const QString before = Shown(*form);
  form->close();
  QCOMPARE(ReadFile(), expected);
  // The next start shows what this one showed.
  std::unique_ptr<TTrovaskForm> again(CreateFormSet({"trovask"}).MainForm);
  QCOMPARE(Shown(*again), before);
}

void TestSettingsRobustness::shouldLeaveAFolderInThePlaceOfTheFile() {
  QVERIFY(QDir().mkpath(FilePath() + QStringLiteral("/inside")));
  std::unique_ptr<TTrovaskForm> form(CreateFormSet({"trovask"}).MainForm);
  QCOMPARE(Shown(*form), QStringLiteral("|||CCCUUUUUC"));
  form->close();
  QVERIFY(QFileInfo(FilePath() + QStringLiteral("/inside")).isDir());
  // Nothing is left beside them: the window's own trovask.conf is written whole.
  QCOMPARE(QDir(config_->filePath(QStringLiteral("trovask"))).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
           (QStringList{"trovask.conf", "Trovask.ini"}));
}

// Root may write any file, so the window runs as the user "nobody" here, who
// owns the file and its folder but has made the file read-only.
void TestSettingsRobustness::shouldLeaveAFileItsUserMayNotWrite() {
  WriteFile(GoodFile);
  const QByteArray folder = config_->filePath(QStringLiteral("trovask")).toLocal8Bit();
  const QByteArray file = FilePath().toLocal8Bit();
  const bool root = ::geteuid() == 0;
  if (root) {
    // QTemporaryDir makes its folder for the owner alone; without this, "nobody" could not reach
    // the file at all and the test would prove nothing about its mode.
    QCOMPARE(::chmod(config_->path().toLocal8Bit().constData(), 0755), 0);
    // Owning the folder, "nobody" could create a new file there and rename it over the old one, so
    // it is the file's own mode that the writer has to respect.
    QCOMPARE(::chown(folder.constData(), 65534, 65534), 0);
    QCOMPARE(::chown(file.constData(), 65534, 65534), 0);
  }
  QCOMPARE(::chmod(file.constData(), 0444), 0);
  // Only the effective user changes; the real one stays root, which is what lets the test switch
  // back below.
  if (root) QCOMPARE(::seteuid(65534), 0);
  std::unique_ptr<TTrovaskForm> form(CreateFormSet({"trovask"}).MainForm);
  const QString shown = Shown(*form);
  // Makes the window differ from the file, so that a write would show.
  form->findChild<QLineEdit*>("SearchString")->setText(QStringLiteral("changed"));
  form->close();
  // Comes before the comparisons, because a failed QCOMPARE returns at once and would leave the
  // later tests running as "nobody".
  if (root) QCOMPARE(::seteuid(0), 0);
  QCOMPARE(shown, GoodShown);
  QCOMPARE(ReadFile(), GoodFile);
}

// A write past RLIMIT_FSIZE fails as one on a full disk does.
void TestSettingsRobustness::shouldKeepTheOldFileWhenTheDiskIsFull() {
  WriteFile(GoodFile);
  std::unique_ptr<TTrovaskForm> form(CreateFormSet({"trovask"}).MainForm);
  QCOMPARE(Shown(*form), GoodShown);
  form->findChild<QLineEdit*>("SearchString")->setText(QStringLiteral("changed"));
  rlimit saved{};
  ::getrlimit(RLIMIT_FSIZE, &saved);
  const rlimit small{100, saved.rlim_max};
  const auto previous = ::signal(SIGXFSZ, SIG_IGN);
  ::setrlimit(RLIMIT_FSIZE, &small);
  form->close();
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, previous);
  QCOMPARE(ReadFile(), GoodFile);
  // No half-written file is left; trovask.conf, written whole or not at all, may stand.
  QStringList left = QDir(config_->filePath(QStringLiteral("trovask"))).entryList(QDir::Files | QDir::Hidden);
  left.removeAll(QStringLiteral("trovask.conf"));
  QCOMPARE(left, QStringList{"Trovask.ini"});
}

int main(int argc, char** argv) {
  // The application object must exist before any widget is created, and the tests create whole
  // forms.
  TTrovaskApplication app(argc, argv);
  TestSettingsRobustness test;
  return QTest::qExec(&test, argc, argv);
}

#include "tst_settings_robustness.moc"
