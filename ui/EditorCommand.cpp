/*
 * Turns a command template and a listed line into a running editor. EditorArguments splits the
 * template and fills in path and line, and StartDetached starts the resulting argument list
 * directly, with no shell in between. TEditorSettings keeps the template in an ini file, and
 * KnownEditors supplies ready-made templates, which EditorsOnPath narrows to the programs
 * installed.
 */
#include "ui/EditorCommand.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "engine/Text.h"

extern char** environ;

namespace {

const QString FilePlaceholder = QStringLiteral("{file}");
const QString LinePlaceholder = QStringLiteral("{line}");
const QString CommandKey = QStringLiteral("Editor/Command");

// The file system's bytes of a text: characters U+DC80..U+DCFF stand for the
// bytes of a name that are not UTF-8.
std::string Bytes(const QString& text) { return trovask::ToUtf8(text.toStdU16String()); }

}  // namespace

const QList<KnownEditor>& KnownEditors() {
  static const QList<KnownEditor> editors{
      {QStringLiteral("Visual Studio Code"), QStringLiteral("code"), QStringLiteral("code --goto {file}:{line}")},
      {QStringLiteral("VSCodium"), QStringLiteral("codium"), QStringLiteral("codium --goto {file}:{line}")},
      {QStringLiteral("Kate"), QStringLiteral("kate"), QStringLiteral("kate --line {line} {file}")},
      {QStringLiteral("KWrite"), QStringLiteral("kwrite"), QStringLiteral("kwrite --line {line} {file}")},
      {QStringLiteral("gedit"), QStringLiteral("gedit"), QStringLiteral("gedit +{line} {file}")},
      {QStringLiteral("GNOME Text Editor"), QStringLiteral("gnome-text-editor"),
       QStringLiteral("gnome-text-editor +{line} {file}")},
      {QStringLiteral("Geany"), QStringLiteral("geany"), QStringLiteral("geany --line {line} {file}")},
      {QStringLiteral("gVim"), QStringLiteral("gvim"), QStringLiteral("gvim +{line} {file}")},
      {QStringLiteral("Emacs"), QStringLiteral("emacs"), QStringLiteral("emacs +{line} {file}")},
      {QStringLiteral("Sublime Text"), QStringLiteral("subl"), QStringLiteral("subl {file}:{line}")},
  };
  return editors;
}

QList<KnownEditor> EditorsOnPath() {
  QList<KnownEditor> found;
  for (const KnownEditor& editor : KnownEditors())
    if (!QStandardPaths::findExecutable(editor.Program).isEmpty()) found << editor;
  return found;
}

QStringList EditorArguments(const QString& commandTemplate, const QString& path, qint64 line) {
  QStringList arguments = QProcess::splitCommand(commandTemplate);
  // A line without a known number comes as -1, and editors count from 1.
  const QString number = QString::number(std::max<qint64>(1, line));
  bool namesFile = false;
  // Starts at 1: the program's own name is never filled in.
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    QString& argument = arguments[i];
    namesFile = namesFile || argument.contains(FilePlaceholder);
    // One pass, so a path that holds "{line}" keeps it.
    QString replaced;
    for (qsizetype at = 0; at < argument.size();) {
      if (argument.mid(at).startsWith(FilePlaceholder)) {
        replaced += path;
        at += FilePlaceholder.size();
      } else if (argument.mid(at).startsWith(LinePlaceholder)) {
        replaced += number;
        at += LinePlaceholder.size();
      } else {
        replaced += argument[at++];
      }
    }
    argument = replaced;
  }
  // A template without {file}, such as "kate", still gets the path, as its last argument. An empty
  // template stays empty, which StartDetached refuses.
  if (!arguments.isEmpty() && !namesFile) arguments << path;
  return arguments;
}

bool StartDetached(const QStringList& arguments, QString* error) {
  if (arguments.isEmpty()) {
    *error = QStringLiteral("No editor command is set.");
    return false;
  }
  std::vector<std::string> bytes;
  for (const QString& argument : arguments) bytes.push_back(Bytes(argument));
  // Pointers are taken only once bytes is complete, because a growing vector moves its strings and
  // would leave earlier pointers dangling.
  std::vector<char*> argv;
  for (std::string& argument : bytes) argv.push_back(argument.data());
  // The argument array must end with a null pointer.
  argv.push_back(nullptr);

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);  // not ended with our session's group
  pid_t child = 0;
  // Looks the program up on PATH. The error number is the return value; errno is not the place to
  // look.
  const int failed = posix_spawnp(&child, argv[0], nullptr, &attributes, argv.data(), environ);
  posix_spawnattr_destroy(&attributes);
  if (failed != 0) {
    *error = QString::fromLocal8Bit(std::strerror(failed));
    return false;
  }
  // Reaped in the background whenever it ends, so that it leaves no zombie.
  std::thread([child] { waitpid(child, nullptr, 0); }).detach();
  return true;
}

QString TEditorSettings::FilePath() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/trovask/trovask.conf");
}

QString TEditorSettings::Command() {
  return QSettings(FilePath(), QSettings::IniFormat).value(CommandKey).toString();
}

void TEditorSettings::SetCommand(const QString& commandTemplate) {
  QSettings settings(FilePath(), QSettings::IniFormat);
  // A blank command removes the key, so Command then returns an empty string.
  if (commandTemplate.trimmed().isEmpty()) settings.remove(CommandKey);
  else settings.setValue(CommandKey, commandTemplate);
}
