#include "ui/editor/EditorCommand.h"

#include <fcntl.h>
#include <glib.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/text/Text.h"

extern char** environ;

namespace {

const QString FilePlaceholder = QStringLiteral("{file}");
const QString LinePlaceholder = QStringLiteral("{line}");
const QString CommandKey = QStringLiteral("Editor/Command");
const QString ContextLinesKey = QStringLiteral("Listing/ContextLines");
const QString EveryByteKey = QStringLiteral("Listing/EveryByteText");

// The file system's bytes of a text: characters U+DC80..U+DCFF stand for the
// bytes of a name that are not UTF-8.
std::string Bytes(const QString& text) { return trovask::ToUtf8(text.toStdU16String()); }

// The template's words as a POSIX shell's quoting makes them, without any
// expansion; the bytes of a name that are not UTF-8 stay as they were.
QStringList SplitByShellRules(const QString& commandTemplate, QString* error) {
  gchar** words = nullptr;
  GError* failure = nullptr;
  if (!g_shell_parse_argv(Bytes(commandTemplate).c_str(), nullptr, &words, &failure)) {
    if (error) *error = QString::fromUtf8(failure->message);
    g_error_free(failure);
    return {};
  }
  QStringList split;
  for (gchar** word = words; *word; ++word) split << QString::fromStdU16String(trovask::FromUtf8(*word));
  g_strfreev(words);
  return split;
}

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

QStringList EditorArguments(const QString& commandTemplate, const QString& path, qint64 line, QString* error) {
  QStringList arguments = SplitByShellRules(commandTemplate, error);
  const QString number = QString::number(std::max<qint64>(1, line));
  bool namesFile = false;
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
  std::vector<char*> argv;
  for (std::string& argument : bytes) argv.push_back(argument.data());
  argv.push_back(nullptr);

  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);  // not ended with our session's group
  pid_t child = 0;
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

namespace {

constexpr qint64 MostEditorFileBytes = 64 * 1024;

// What was read last, and from where: a double click reads no file.
struct LoadedEditor {
  QString Path;
  QString Command;
  int ContextLines = 0;
  bool EveryByteText = false;
};
LoadedEditor& Loaded() {
  static LoadedEditor loaded;
  return loaded;
}

// The file's bytes, with the settings file's guards: only a regular file of
// at most MostEditorFileBytes, opened without blocking (a FIFO in its place
// would wait for a writer). A missing file reads as empty. Otherwise nullopt,
// with the reason.
std::optional<QByteArray> ReadGuarded(const QString& path, QString* reason) {
  const int fd = ::open(Bytes(path).c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return QByteArray();
    *reason = QString::fromLocal8Bit(std::strerror(errno));
    return std::nullopt;
  }
  struct stat info {};
  QByteArray bytes;
  if (::fstat(fd, &info) != 0) {
    *reason = QString::fromLocal8Bit(std::strerror(errno));
  } else if (!S_ISREG(info.st_mode)) {
    *reason = QStringLiteral("it is not a regular file");
  } else {
    bytes.resize(MostEditorFileBytes + 1);
    qint64 size = 0;
    for (;;) {
      const ssize_t got = ::read(fd, bytes.data() + size, static_cast<std::size_t>(bytes.size() - size));
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) *reason = QString::fromLocal8Bit(std::strerror(errno));
      if (got <= 0) break;
      size += got;
      if (size == bytes.size()) break;
    }
    if (size > MostEditorFileBytes) *reason = QStringLiteral("it is larger than 64 KiB");
    bytes.resize(size);
  }
  ::close(fd);
  if (!reason->isEmpty()) return std::nullopt;
  return bytes;
}

// QSettings reads only files, and reads them without any guard: it is given
// a private copy of bytes already read.
class SettingsCopy {
 public:
  explicit SettingsCopy(const QByteArray& bytes) {
    if (file_.open()) {
      file_.write(bytes);
      file_.flush();
    }
  }
  QSettings Settings() const { return QSettings(file_.fileName(), QSettings::IniFormat); }
  // Read by name: QSettings writes a new file and renames it over the copy.
  QByteArray Bytes() const {
    QFile written(file_.fileName());
    return written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray();
  }

 private:
  QTemporaryFile file_;
};

}  // namespace

QString TEditorSettings::Load() {
  LoadedEditor& loaded = Loaded();
  loaded = {FilePath(), QString()};
  QString reason;
  const std::optional<QByteArray> bytes = ReadGuarded(loaded.Path, &reason);
  if (!bytes) {
    return QStringLiteral("The editor setting in %1 was not read: %2. No editor is chosen.")
        .arg(loaded.Path, reason);
  }
  SettingsCopy copy(*bytes);
  const QSettings settings = copy.Settings();
  loaded.Command = settings.value(CommandKey).toString();
  loaded.ContextLines = settings.value(ContextLinesKey).toInt();
  loaded.EveryByteText = settings.value(EveryByteKey).toBool();
  return QString();
}

QString TEditorSettings::Command() {
  if (Loaded().Path != FilePath()) Load();
  return Loaded().Command;
}

int TEditorSettings::ContextLines() {
  if (Loaded().Path != FilePath()) Load();
  return Loaded().ContextLines;
}

QString TEditorSettings::SetCommand(const QString& commandTemplate) {
  return WriteSetting(CommandKey, commandTemplate.trimmed().isEmpty() ? QVariant() : QVariant(commandTemplate));
}

QString TEditorSettings::SetContextLines(int lines) {
  return WriteSetting(ContextLinesKey, lines == 0 ? QVariant() : QVariant(lines));
}

bool TEditorSettings::EveryByteText() {
  if (Loaded().Path != FilePath()) Load();
  return Loaded().EveryByteText;
}

QString TEditorSettings::SetEveryByteText(bool on) { return WriteSetting(EveryByteKey, on ? QVariant(true) : QVariant()); }

// Sets one key (an invalid value removes it). The file is written whole
// beside the old one and renamed over it (over what a link leads to); a
// regular file that could not be read is replaced. Anything else in its
// place (a FIFO, a folder, a link to a device) is never written over: Load
// then says why no editor is set.
QString TEditorSettings::WriteSetting(const QString& key, const QVariant& value) {
  const QString path = FilePath();
  struct stat info {};
  if (::stat(Bytes(path).c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return Load();
  QString ignored;
  SettingsCopy copy(ReadGuarded(path, &ignored).value_or(QByteArray()));
  {
    QSettings settings = copy.Settings();
    if (value.isValid()) settings.setValue(key, value);
    else settings.remove(key);
    settings.sync();
  }
  QDir().mkpath(QFileInfo(path).absolutePath());
  QSaveFile file(path);
  if (file.open(QIODevice::WriteOnly)) {
    file.write(copy.Bytes());
    file.commit();
  }
  return Load();
}
