// Opening a listed line in the user's editor: the template split into
// arguments without a shell, the file and line put into each, the editor
// started with the name's true bytes, the editors offered on PATH, the
// setting kept in trovask.conf, the menu, double click and Enter; and the
// copied path of a name that is not UTF-8.
#include "FindControl.h"
#include "PaneLines.h"
#include <QAbstractButton>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/text/Text.h"
#include "ui/editor/ChooseEditorDialog.h"
#include "ui/editor/DesktopEditors.h"
#include "ui/editor/EditorCommand.h"
#include "ui/main/ResultsActions.h"
#include "ui/pane/ResultsPane.h"
#include "ui/main/Trovask1.h"

namespace {

// Makes a name from raw bytes as the program does. QString::fromUtf8 would put a replacement
// character for a byte that is not UTF-8, and the byte could not be got back; trovask::ToUtf8
// returns it unchanged.
QString FromBytes(const std::string& bytes) { return QString::fromStdU16String(trovask::FromUtf8(bytes)); }

// Takes the name as bytes, which QFile cannot do for names that are not UTF-8. The stream is a
// temporary, so the file is closed, with its content written, when the call returns.
void WriteBytes(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

}  // namespace

// Runs each test on a new window whose ways out, the desktop's opener, the program starter, the
// message box and the editor chooser, are replaced by recorders. A test acts through the menu, the
// mouse or the keyboard and then sees from the lists which way the window took. The template,
// dialog and quoting tests call their functions directly.
class TestEditor : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();

  void shouldSplitTheTemplateAndFillEachArgument_data();
  void shouldSplitTheTemplateAndFillEachArgument();
  void shouldStartTheEditorWithTheNamesTrueBytes();
  void shouldTellWhenTheEditorCannotStart();
  void shouldOfferTheKnownEditorsFoundOnPath();
  void shouldMakeTemplatesOfTheDesktopsExecLines_data();
  void shouldMakeTemplatesOfTheDesktopsExecLines();
  void shouldKeepTheChosenEditorInTheConfigurationFile();
  void shouldLeaveTheEditorUnsetWhenItsFileIsNoPlainSmallFile_data();
  void shouldLeaveTheEditorUnsetWhenItsFileIsNoPlainSmallFile();

  void shouldOpenAtTheListedLineInTheEditor_data();
  void shouldOpenAtTheListedLineInTheEditor();
  void shouldOpenWithTheDesktopUntilAnEditorIsChosen();
  void shouldAskForAnEditorWhenNoneIsChosen();
  void shouldOfferAnEditorWhenNoApplicationOpensTheFile_data();
  void shouldOfferAnEditorWhenNoApplicationOpensTheFile();

  void shouldQuoteOnlyPathsThatAShellWouldMisread_data();
  void shouldQuoteOnlyPathsThatAShellWouldMisread();
  void shouldCopyTheFileWithItsTrueBytes();

 private:
  // The control belongs to the present window, so it must be looked up again after MakeForm().
  template <typename T = QWidget>
  T* Child(const char* name) const { return FindControl<T>(form_.get(), name); }
  TResultsPane* Pane() const { return Child<TResultsPane>("RichEditSearchResults"); }
  void MakeForm();
  void Search(const QString& strings);
  qsizetype LineStartingWith(const QString& text) const { return PaneLineStartingWith(Pane(), text); }
  QPoint PointOf(qsizetype line) const { return PanePointOf(Pane(), line); }

  // Kept for the whole run, unlike the other folders, because the applications are read from it
  // just once.
  QTemporaryDir desktop_;
  std::unique_ptr<QTemporaryDir> config_;
  std::unique_ptr<QTemporaryDir> tree_;
  std::unique_ptr<TTrovaskForm> form_;
  // Argument lists of the programs that the window asked to start.
  QList<QStringList> started_;
  // URLs handed to the desktop, the way taken when no editor is set.
  QStringList opened_;
  QStringList messages_;
  int chooserCalls_ = 0;
  // Three answers are possible: no value means that the dialog was cancelled, an empty string
  // means the desktop's own application, and other text is the chosen template.
  std::optional<QString> chooserAnswer_;
};

// The desktop's applications come from a data folder of the test's own,
// which holds one for plain text; GIO reads it once, at its first use.
void TestEditor::initTestCase() {
  QVERIFY(desktop_.isValid());
  QDir(desktop_.path()).mkpath("home/applications");
  // Stays empty. Named as XDG_DATA_DIRS below, it keeps the applications installed on the machine
  // out of the editor list.
  QDir(desktop_.path()).mkpath("dirs");
  QFile entry(desktop_.filePath("home/applications/test-pad.desktop"));
  QVERIFY(entry.open(QIODevice::WriteOnly));
  entry.write("[Desktop Entry]\nType=Application\nName=Test Pad\nExec=testpad --new-window %F\n"
              "MimeType=text/plain;\n");
  entry.close();
  // The index that update-desktop-database writes, which GIO reads.
  QFile index(desktop_.filePath("home/applications/mimeinfo.cache"));
  QVERIFY(index.open(QIODevice::WriteOnly));
  index.write("[MIME Cache]\ntext/plain=test-pad.desktop;\n");
  index.close();
  // Set here and not in init(), since the first test to make GIO read its folders settles what it
  // knows for the rest of the run.
  qputenv("XDG_DATA_HOME", desktop_.filePath("home").toLocal8Bit());
  qputenv("XDG_DATA_DIRS", desktop_.filePath("dirs").toLocal8Bit());
}

void TestEditor::init() {
  config_ = std::make_unique<QTemporaryDir>();
  qputenv("XDG_CONFIG_HOME", config_->path().toLocal8Bit());
  tree_ = std::make_unique<QTemporaryDir>();
  WriteBytes(tree_->filePath("plain.txt").toStdString(), "one\ntwo needle\nthree\nfour needle\n");
  MakeForm();
}

// Also called in the middle of a test, to have a new window read a settings file prepared by hand.
// The records are cleared with it, so what they hold afterwards comes from the new window.
void TestEditor::MakeForm() {
  form_ = std::make_unique<TTrovaskForm>(QStringList{"trovask"});
  started_.clear();
  opened_.clear();
  messages_.clear();
  chooserCalls_ = 0;
  chooserAnswer_.reset();
  form_->SetOkCancelBox([](QWidget*, const QString&, const QString&) { return trovask::DialogAnswer::Ok; });
  // True tells the window that the desktop opened the file; the test for a file without an
  // application puts in an opener that returns false.
  form_->SetUrlOpener([this](const QUrl& url) {
    opened_ << url.toString();
    return true;
  });
  form_->SetMessageBox([this](QWidget*, const QString& text, const QString&) { messages_ << text; });
  TResultsActions& actions = form_->ResultsActions();
  actions.SetProgramStarter([this](const QStringList& arguments, QString*) {
    started_ << arguments;
    return true;
  });
  actions.SetEditorChooser([this](QWidget*, const QString&) {
    ++chooserCalls_;
    // Read at each call, so a test may set the answer after the window is made and change it
    // between two calls.
    return chooserAnswer_;
  });
  form_->show();
  QVERIFY(QTest::qWaitForWindowExposed(form_.get()));
}

void TestEditor::cleanup() {
  // The window goes first, while the folders it works with are still there.
  form_.reset();
  // Qt cannot name files whose names are not UTF-8; the standard library can.
  std::filesystem::remove_all(tree_->path().toStdString());
  tree_.reset();
  config_.reset();
}

// Searches the files ending in .txt in the test's folder and waits until the search is over, so
// the listing is complete when the caller looks for a line.
void TestEditor::Search(const QString& strings) {
  Child<QComboBox>("PathComboBox")->setEditText(tree_->path());
  Child<QLineEdit>("FileEdit")->setText(QStringLiteral("*.txt"));
  Child<QLineEdit>("SearchString")->setText(strings);
  Child<QPushButton>("SearchButton")->click();
  QTRY_VERIFY_WITH_TIMEOUT(!form_->Searching(), 20000);
}

// Each row gives a template, a path, a line number and the arguments expected. The template is
// split first and the path put in afterwards, so blanks, quotes and semicolons in a path cannot
// split an argument or end a quotation.
void TestEditor::shouldSplitTheTemplateAndFillEachArgument_data() {
  QTest::addColumn<QString>("commandTemplate");
  QTest::addColumn<QString>("path");
  QTest::addColumn<qint64>("line");
  QTest::addColumn<QStringList>("arguments");
  QTest::newRow("spaces in the path") << "kate --line {line} {file}" << "/home/u/my notes/a b.txt" << qint64(12)
                                      << QStringList{"kate", "--line", "12", "/home/u/my notes/a b.txt"};
  // The quotes around the program keep its blank and are then dropped, while the quotes inside the
  // path are ordinary characters and stay.
  QTest::newRow("quoted program and joined argument")
      << R"("/opt/My Editor/ed" --goto "{file}:{line}")" << R"(/tmp/it's "x".txt)" << qint64(7)
      << QStringList{"/opt/My Editor/ed", "--goto", R"(/tmp/it's "x".txt:7)"};
  QTest::newRow("semicolon") << "code --goto {file}:{line}" << "/tmp/a;rm -rf ~;.txt" << qint64(3)
                             << QStringList{"code", "--goto", "/tmp/a;rm -rf ~;.txt:3"};
  QTest::newRow("command substitution") << "gedit +{line} {file}" << "/tmp/$(touch pwned)`id`.txt" << qint64(1)
                                        << QStringList{"gedit", "+1", "/tmp/$(touch pwned)`id`.txt"};
  QTest::newRow("line feed") << "gvim +{line} {file}" << "/tmp/two\nlines.txt" << qint64(40)
                             << QStringList{"gvim", "+40", "/tmp/two\nlines.txt"};
  // What has been put in is not searched for placeholders again. The path keeps its own {line} and
  // {file}, and just the template's {line} turns into 5.
  QTest::newRow("placeholders in the path stay") << "subl {file}:{line}" << "/tmp/{line}{file}.txt" << qint64(5)
                                                 << QStringList{"subl", "/tmp/{line}{file}.txt:5"};
  // Without {file} the path is added as the last argument. The 9 is not used, as the template has
  // no place for it.
  QTest::newRow("no file placeholder: the file comes last")
      << "myeditor -n" << "/tmp/x.txt" << qint64(9) << QStringList{"myeditor", "-n", "/tmp/x.txt"};
  // A line number of -1 stands for no number and becomes 1, so that the editor still gets a valid
  // position.
  QTest::newRow("no line number: the first line") << "emacs +{line} {file}" << "/tmp/x.txt" << qint64(-1)
                                                  << QStringList{"emacs", "+1", "/tmp/x.txt"};
  QTest::newRow("single-quoted program") << "'my editor' {file}" << "/tmp/x.txt" << qint64(2)
                                        << QStringList{"my editor", "/tmp/x.txt"};
  // Between single quotes a backslash is an ordinary character and escapes nothing.
  QTest::newRow("single quotes keep a quote and backslash")
      << R"(ed '-a"b\c' {file})" << "/tmp/x.txt" << qint64(2) << QStringList{"ed", R"(-a"b\c)", "/tmp/x.txt"};
  QTest::newRow("backslash escapes a space") << R"(/opt/my\ editor {file})" << "/tmp/x.txt" << qint64(2)
                                             << QStringList{"/opt/my editor", "/tmp/x.txt"};
  // Between double quotes a backslash escapes a quote or another backslash; before the d it stays,
  // which is why the result ends in \d.
  QTest::newRow("backslash in double quotes") << R"(ed "a\"b\\c\d" {file})" << "/tmp/x.txt" << qint64(2)
                                              << QStringList{"ed", R"(a"b\c\d)", "/tmp/x.txt"};
  // Quoted and bare pieces that touch form one argument, and placeholders are filled inside both
  // kinds of quotes.
  QTest::newRow("quotes joined into one word") << R"(ed --at='{file}':"{line}")" << "/tmp/x y.txt" << qint64(4)
                                               << QStringList{"ed", "--at=/tmp/x y.txt:4"};
  QTest::newRow("nothing is expanded") << R"($EDITOR ~/x `id` $(id) {file})" << "/tmp/x.txt" << qint64(2)
                                       << QStringList{"$EDITOR", "~/x", "`id`", "$(id)", "/tmp/x.txt"};
  // The literal is in two parts because a hexadecimal escape takes in every hexadecimal digit that
  // follows: written in one, the d would become part of the number.
  QTest::newRow("byte that is not UTF-8 in the program") << FromBytes("/opt/\xE9" "d {file}") << "/tmp/x.txt"
                                                          << qint64(2) << QStringList{FromBytes("/opt/\xE9" "d"), "/tmp/x.txt"};
  // A template that cannot be split gives an empty list rather than a guess at its words;
  // StartDetached() refuses such a list.
  QTest::newRow("unmatched quote") << "'ed {file}" << "/tmp/x.txt" << qint64(2) << QStringList{};
  QTest::newRow("blanks only") << "   " << "/tmp/x.txt" << qint64(2) << QStringList{};
}

void TestEditor::shouldSplitTheTemplateAndFillEachArgument() {
  QFETCH(QString, commandTemplate);
  QFETCH(QString, path);
  QFETCH(qint64, line);
  QFETCH(QStringList, arguments);
  QCOMPARE(EditorArguments(commandTemplate, path, line), arguments);
}

// A real start: cp copies the file whose name holds a byte that is not
// UTF-8, a semicolon, a command substitution and a line feed; the copy
// proves that the name arrived byte for byte, and nothing else ran.
void TestEditor::shouldStartTheEditorWithTheNamesTrueBytes() {
  const std::string folder = tree_->path().toStdString();
  const std::string name = folder + "/caf\xE9;$(touch pwned)\nx.txt";
  WriteBytes(name, "the content\n");
  const QString copy = tree_->filePath("copy");
  QString error;
  const QDir before = QDir::current();
  // If a shell did run the name, its touch would create "pwned" in the current folder. Making that
  // the test's folder puts the file where the last check looks for it.
  QDir::setCurrent(tree_->path());
  // The copy's path is quoted within the template, whereas the odd name comes in through {file}
  // and needs no quoting.
  const bool started = StartDetached(EditorArguments("cp {file} \"" + copy + "\"", FromBytes(name), 1), &error);
  // Put back before the first check, because a failing QVERIFY leaves the function at once.
  QDir::setCurrent(before.path());
  QVERIFY2(started, qPrintable(error));
  // Gives an empty array while the copy does not exist, so the comparison below can go on trying.
  const auto copied = [&copy] {
    QFile file(copy);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  };
  // The program runs on its own after StartDetached() returns, so the content is awaited. Waiting
  // for the file alone could catch it created but still empty.
  QTRY_COMPARE(copied(), QByteArray("the content\n"));
  QVERIFY(!QFile::exists(tree_->filePath("pwned")));
}

void TestEditor::shouldTellWhenTheEditorCannotStart() {
  QString error;
  QVERIFY(!StartDetached({"trovask-no-such-editor-here", "/tmp/x"}, &error));
  QVERIFY(!error.isEmpty());
  // An empty list has no program to name; it must come back as a failure.
  QVERIFY(!StartDetached({}, &error));
}

void TestEditor::shouldOfferTheKnownEditorsFoundOnPath() {
  QTemporaryDir bin;
  // One of these must not be offered at all, and x-terminal-emulator is not an entry of its own:
  // it is there because the template for Vim runs inside it.
  for (const char* program : {"gvim", "kate", "not-an-editor", "testpad", "vim", "x-terminal-emulator"}) {
    QFile file(bin.filePath(QLatin1String(program)));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\n");
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  const QByteArray path = qgetenv("PATH");
  // Replaced just while the dialog is built, which is when it looks for programs, so that editors
  // installed on the machine do not get into the list.
  qputenv("PATH", bin.path().toLocal8Bit());
  TChooseEditorDialog dialog(QStringLiteral("my-editor {file}"));
  qputenv("PATH", path);

  auto* list = dialog.findChild<QListWidget*>("EditorList");
  auto* command = dialog.findChild<QLineEdit*>("CommandEdit");
  QStringList offered;
  for (int i = 0; i < list->count(); ++i) offered << list->item(i)->text();
  // The known ones, in the list's order, then the desktop's for plain text
  // (its Exec program must be found on PATH).
  QCOMPARE(offered.mid(1), (QStringList{"Kate", "gVim", "Vim (terminal)", "Test Pad (no line)"}));
  // The command that the dialog was given stays as it is, though it matches none of the rows.
  QCOMPARE(dialog.Command(), QStringLiteral("my-editor {file}"));
  list->setCurrentRow(2);
  QCOMPARE(command->text(), QStringLiteral("gvim +{line} {file}"));
  list->setCurrentRow(0);
  QCOMPARE(dialog.Command(), QString());  // the desktop's application
  list->setCurrentRow(3);
  QCOMPARE(command->text(), QStringLiteral("x-terminal-emulator -e vim +{line} {file}"));
  list->setCurrentRow(4);
  // The desktop entry's %F has become {file}. An Exec line has no code for a line number, hence
  // "no line" in the row's name.
  QCOMPARE(command->text(), QStringLiteral("testpad --new-window {file}"));
}

// Each row gives an Exec line and the template made of it. The codes for files and URLs, in either
// case, become {file}.
void TestEditor::shouldMakeTemplatesOfTheDesktopsExecLines_data() {
  QTest::addColumn<QString>("exec");
  QTest::addColumn<QString>("made");
  QTest::newRow("files") << "mousepad %F" << "mousepad {file}";
  // The codes for the icon and the name stand for no file and are dropped.
  QTest::newRow("a URL, with its icon and name") << "xed --new %U %i %c" << "xed --new {file}";
  // The second code is dropped, so the editor does not get the same file twice.
  QTest::newRow("the first file only") << "ed %f %f" << "ed {file}";
  // Nothing is added here; EditorArguments() puts the path last when a template has no {file}.
  QTest::newRow("no file") << "app --quiet" << "app --quiet";
  // A doubled percent sign stands for one, and must not be taken for the start of a code.
  QTest::newRow("a percent sign") << "app --ratio=50%% %u" << "app --ratio=50% {file}";
}

void TestEditor::shouldMakeTemplatesOfTheDesktopsExecLines() {
  QFETCH(QString, exec);
  QFETCH(QString, made);
  QCOMPARE(TemplateFromExec(exec), made);
}

void TestEditor::shouldKeepTheChosenEditorInTheConfigurationFile() {
  QCOMPARE(TEditorSettings::FilePath(), config_->filePath("trovask/trovask.conf"));
  chooserAnswer_ = QStringLiteral("kate --line {line} {file}");
  // The menu returned is a temporary that lives until the end of the statement, long enough for
  // its action to run.
  form_->CreateResultsMenu(QPoint(5, 5))->findChild<QAction*>("ChooseEditorItem")->trigger();
  QCOMPARE(chooserCalls_, 1);
  QFile file(config_->filePath("trovask/trovask.conf"));
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QByteArray content = file.readAll();
  // Compared as raw text: the template must stand in the file as typed, with its blanks and braces
  // unescaped, so that a user can read and edit it there.
  QVERIFY2(content.contains("[Editor]") && content.contains("Command=kate --line {line} {file}"),
           content.constData());
  QCOMPARE(TEditorSettings::Command(), *chooserAnswer_);
  // The twelve-line settings file is another file.
  QVERIFY(!file.fileName().endsWith("Trovask.ini"));
  // An empty answer is a choice and not a cancelled dialog: it clears the stored command and goes
  // back to the desktop's application.
  chooserAnswer_ = QString();
  form_->CreateResultsMenu(QPoint(5, 5))->findChild<QAction*>("ChooseEditorItem")->trigger();
  QCOMPARE(TEditorSettings::Command(), QString());
}

// A FIFO would block the window for good, a huge file for seconds at each
// double click: the file is read once, at start, and only when it is a
// regular file of at most 64 KiB.
void TestEditor::shouldLeaveTheEditorUnsetWhenItsFileIsNoPlainSmallFile_data() {
  // The kind says what is put at the settings file's path, and the reason is the text that the
  // status bar must show for it.
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("reason");
  QTest::newRow("FIFO") << "fifo" << "not a regular file";
  QTest::newRow("1 GB file") << "huge" << "larger than 64 KiB";
  QTest::newRow("folder") << "folder" << "not a regular file";
  // The type that counts is that of the link's target, here a device whose content never ends.
  QTest::newRow("link to /dev/zero") << "zero" << "not a regular file";
}

void TestEditor::shouldLeaveTheEditorUnsetWhenItsFileIsNoPlainSmallFile() {
  QFETCH(QString, kind);
  QFETCH(QString, reason);
  // The old window goes before its settings file is replaced, leaving the new one to meet the
  // prepared file at its start.
  form_.reset();
  const QString path = TEditorSettings::FilePath();
  QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
  const std::string bytes = path.toStdString();
  // Opening a FIFO to read waits for a writer, and there is none here.
  if (kind == "fifo") QCOMPARE(::mkfifo(bytes.c_str(), 0600), 0);
  if (kind == "huge") {
    // The file begins with a valid command and is then stretched far past the limit. The command
    // must still come out empty, so the size alone decides.
    WriteBytes(bytes, "[Editor]\nCommand=gedit {file}\n");
    QCOMPARE(::truncate(bytes.c_str(), 1000 * 1000 * 1000), 0);  // sparse: no disk used
  }
  if (kind == "folder") QVERIFY(QDir().mkpath(path));
  if (kind == "zero") QCOMPARE(::symlink("/dev/zero", bytes.c_str()), 0);
  MakeForm();  // a new window, which reads the file
  const QString status = Child<QStatusBar>("StatusBar")->currentMessage();
  // The user is told which file was left out and why, and the window opens all the same.
  QVERIFY2(status.contains(path) && status.contains(reason), qPrintable(status));
  QCOMPARE(TEditorSettings::Command(), QString());
  // A double click opens with the desktop, without reading the file again.
  Search(QStringLiteral("needle"));
  QTest::mouseDClick(Pane()->viewport(), Qt::LeftButton, {}, PointOf(LineStartingWith("00002: ")));
  QCOMPARE(opened_, QStringList{QUrl::fromLocalFile(tree_->filePath("plain.txt")).toString()});
  QVERIFY(started_.isEmpty());
  // Choosing an editor replaces a regular file that was too large, but never
  // writes over anything else (nor into the device a link leads to).
  Child<QStatusBar>("StatusBar")->clearMessage();
  chooserAnswer_ = QStringLiteral("kate --line {line} {file}");
  form_->CreateResultsMenu(QPoint(5, 5))->findChild<QAction*>("ChooseEditorItem")->trigger();
  // The large file is regular, so the choice is stored. In the other three cases the command stays
  // empty even in memory, as it could not be kept.
  QCOMPARE(TEditorSettings::Command(), kind == "huge" ? *chooserAnswer_ : QString());
  // The status bar was cleared just before, so the same text there now was written again by the
  // refused choice.
  if (kind != "huge") QCOMPARE(Child<QStatusBar>("StatusBar")->currentMessage(), status);
  struct stat zero {};
  // Still a character device, so the link was not followed to put a regular file in its place.
  QVERIFY(::stat("/dev/zero", &zero) == 0 && S_ISCHR(zero.st_mode));
}

void TestEditor::shouldOpenAtTheListedLineInTheEditor_data() {
  QTest::addColumn<QString>("how");
  QTest::addColumn<bool>("lineNumbers");
  QTest::newRow("menu") << "menu" << true;
  QTest::newRow("double click") << "double click" << true;
  QTest::newRow("Enter") << "Enter" << true;
  // The number comes from the search, not from the listed text.
  QTest::newRow("menu, no numbers listed") << "menu" << false;
}

void TestEditor::shouldOpenAtTheListedLineInTheEditor() {
  QFETCH(QString, how);
  QFETCH(bool, lineNumbers);
  TEditorSettings::SetCommand(QStringLiteral("gedit +{line} {file}"));
  Child<QAbstractButton>("LineNumbersBox")->setChecked(lineNumbers);
  Search(QStringLiteral("needle"));
  const QString file = tree_->filePath("plain.txt");
  // With numbers a listed line starts with five digits and a colon; without them it starts with
  // the file's own text.
  const QString four = lineNumbers ? "00004: " : "four";
  const QString two = lineNumbers ? "00002: " : "two";
  const struct {
    QString Starts;
    QString Line;
  } cases[] = {{four, "+4"}, {two, "+2"}, {"/", "+1"}};  // a heading opens at the top
  for (const auto& c : cases) {
    // Emptied for each case, so the comparison below also shows that one action starts the editor
    // exactly once.
    started_.clear();
    const qsizetype line = LineStartingWith(c.Starts);
    QVERIFY(line >= 0);
    if (how == "menu") {
      form_->CreateResultsMenu(PointOf(line))->findChild<QAction*>("OpenAtLineItem")->trigger();
    } else if (how == "double click") {
      QTest::mouseDClick(Pane()->viewport(), Qt::LeftButton, {}, PointOf(line));
    } else {
      // Enter acts on the caret's line, where the menu and the double click go by the point.
      Pane()->SetCaret({line, 0});
      QTest::keyClick(Pane(), Qt::Key_Return);
    }
    QCOMPARE(started_, (QList<QStringList>{{"gedit", c.Line, file}}));
  }
  // Once an editor is set, the desktop is not asked as well.
  QVERIFY(opened_.isEmpty());
}

void TestEditor::shouldOpenWithTheDesktopUntilAnEditorIsChosen() {
  Search(QStringLiteral("needle"));
  const qsizetype line = LineStartingWith("00002: ");
  QTest::mouseDClick(Pane()->viewport(), Qt::LeftButton, {}, PointOf(line));
  // The file's plain URL, without the line number, which the desktop has no way to take.
  QCOMPARE(opened_, QStringList{QUrl::fromLocalFile(tree_->filePath("plain.txt")).toString()});
  QVERIFY(started_.isEmpty());
  // A double click does not ask for an editor; the menu's item for opening at a line does, as the
  // next test shows.
  QCOMPARE(chooserCalls_, 0);
}

void TestEditor::shouldAskForAnEditorWhenNoneIsChosen() {
  Search(QStringLiteral("needle"));
  const qsizetype line = LineStartingWith("00004: ");
  form_->CreateResultsMenu(PointOf(line))->findChild<QAction*>("OpenAtLineItem")->trigger();
  QCOMPARE(chooserCalls_, 1);  // cancelled: nothing starts
  QVERIFY(started_.isEmpty());
  chooserAnswer_ = QStringLiteral("geany --line {line} {file}");
  form_->CreateResultsMenu(PointOf(line))->findChild<QAction*>("OpenAtLineItem")->trigger();
  QCOMPARE(chooserCalls_, 2);
  QCOMPARE(started_, (QList<QStringList>{{"geany", "--line", "4", tree_->filePath("plain.txt")}}));
}

void TestEditor::shouldOfferAnEditorWhenNoApplicationOpensTheFile_data() {
  QTest::addColumn<bool>("choose");
  QTest::newRow("an editor is chosen") << true;
  QTest::newRow("declined") << false;
}

void TestEditor::shouldOfferAnEditorWhenNoApplicationOpensTheFile() {
  QFETCH(bool, choose);
  QStringList questions;
  // Takes the place of the opener from MakeForm() and reports that no application took the file.
  form_->SetUrlOpener([](const QUrl&) { return false; });
  form_->ResultsActions().SetQuestionBox([&](QWidget*, const QString& text, const QString&) {
    questions << text;
    return choose;
  });
  chooserAnswer_ = QStringLiteral("geany --line {line} {file}");
  Search(QStringLiteral("needle"));
  const qsizetype line = LineStartingWith(QStringLiteral("00004: "));
  QVERIFY(line >= 0);
  // This item goes to the desktop first, and the question comes when that fails.
  form_->CreateResultsMenu(PointOf(line))->findChild<QAction*>("OpenFileItem")->trigger();
  QCOMPARE(questions.size(), 1);
  QVERIFY(questions[0].startsWith(QStringLiteral("No application could open ")));
  QCOMPARE(chooserCalls_, choose ? 1 : 0);
  const QList<QStringList> expected{{"geany", "--line", "4", tree_->filePath("plain.txt")}};
  QCOMPARE(started_, choose ? expected : QList<QStringList>());
  // The question is all that the user sees; no error message follows, even when it is declined.
  QVERIFY(messages_.isEmpty());
}

// Each row gives a path and its form for a shell. Harmless characters stay bare, others go between
// single quotes, and bytes that cannot be shown go into $'...' as octal numbers.
void TestEditor::shouldQuoteOnlyPathsThatAShellWouldMisread_data() {
  QTest::addColumn<QString>("path");
  QTest::addColumn<QString>("quoted");
  QTest::newRow("plain") << "/home/u/notes-1.2/a_b+c,d:e@f%g=h.txt" << "/home/u/notes-1.2/a_b+c,d:e@f%g=h.txt";
  QTest::newRow("space") << "/home/u/notes/a b.txt" << "'/home/u/notes/a b.txt'";
  QTest::newRow("command substitution") << "/tmp/$(touch x).txt" << "'/tmp/$(touch x).txt'";
  QTest::newRow("backtick") << "/tmp/`id`.txt" << "'/tmp/`id`.txt'";
  QTest::newRow("semicolon") << "/tmp/a;rm -rf ~;.txt" << "'/tmp/a;rm -rf ~;.txt'";
  // A single quote cannot stand between single quotes, so the quotation is closed, the quote
  // written with a backslash and the quotation opened again.
  QTest::newRow("quotes") << R"(/tmp/it's "x".txt)" << R"('/tmp/it'\''s "x".txt')";
  QTest::newRow("glob and variable") << "/tmp/*$HOME?.txt" << "'/tmp/*$HOME?.txt'";
  QTest::newRow("UTF-8") << QString::fromUtf8("/tmp/café/日本.txt") << QString::fromUtf8("'/tmp/café/日本.txt'");
  // The byte E9 is 351 in octal: 3 × 64 + 5 × 8 + 1 = 233. The parts around it need no quotes and
  // get none.
  QTest::newRow("undecodable byte") << FromBytes("/tmp/caf\xE9.txt") << R"(/tmp/caf$'\351'.txt)";
  QTest::newRow("byte beside a quote") << FromBytes("/tmp/it's\xFF") << R"('/tmp/it'\''s'$'\377')";
  // Written as \012, so the copied text stays on one line.
  QTest::newRow("line feed") << "/tmp/two\nlines" << R"(/tmp/two$'\012'lines)";
  QTest::newRow("escape character") << QString("/tmp/a b") + QChar(0x1B) + "[2J" << R"('/tmp/a b'$'\033''[2J')";
  // One character but two bytes in UTF-8, C2 and 9B, and so two octal numbers, 302 and 233.
  QTest::newRow("C1 control") << QString("/tmp/a") + QChar(0x9B) << R"(/tmp/a$'\302\233')";
  // Without the pair of quotes an empty path would be no argument at all.
  QTest::newRow("empty") << "" << "''";
}

void TestEditor::shouldQuoteOnlyPathsThatAShellWouldMisread() {
  QFETCH(QString, path);
  QFETCH(QString, quoted);
  QCOMPARE(ShellQuotedPath(path), quoted);
  // Pasted into a shell, it is the path's own bytes again, and runs nothing.
  QProcess shell;
  // Anything that a misread path might create by a relative name lands in this folder, where the
  // last check allows nothing but plain.txt.
  shell.setWorkingDirectory(tree_->path());
  // bash, because not every sh knows $'...'. The printf adds no line feed, so the output can be
  // compared byte for byte.
  shell.start(QStringLiteral("bash"), {QStringLiteral("--norc"), QStringLiteral("-c"),
                                       QStringLiteral("printf %s ") + quoted});
  QVERIFY(shell.waitForFinished());
  QCOMPARE(shell.readAllStandardOutput(), QByteArray::fromStdString(trovask::ToUtf8(path.toStdU16String())));
  QCOMPARE(QDir(tree_->path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries), QStringList{"plain.txt"});
}

void TestEditor::shouldCopyTheFileWithItsTrueBytes() {
  const std::string name = tree_->path().toStdString() + "/caf\xE9.txt";
  WriteBytes(name, "a needle here\n");
  Search(QStringLiteral("needle"));
  // Looked up by the part before the odd byte, so the test does not depend on how the pane shows
  // that byte.
  const qsizetype heading = LineStartingWith(tree_->path() + "/caf");
  QVERIFY(heading >= 0);
  form_->CreateResultsMenu(PointOf(heading))->findChild<QAction*>("CopyPathItem")->trigger();
  const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
  // As text the path is in the quoted form, ready to paste into a shell.
  QCOMPARE(copied->text(), tree_->path() + R"(/caf$'\351'.txt)");
  // As a URI the byte is %E9 alone; %C3%A9 would name another file, one with the letter é in
  // UTF-8. Lines of a text/uri-list end in a carriage return and a line feed.
  const QByteArray uri = "file://" + tree_->path().toUtf8() + "/caf%E9.txt\r\n";
  QCOMPARE(copied->data("text/uri-list"), uri);
}

QTEST_MAIN(TestEditor)
#include "tst_editor.moc"
