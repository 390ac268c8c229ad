#include "ui/editor/EditorCommand.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "engine/text/Text.h"
#include "settings/SettingsStore.h"
#include "ui/editor/EditorProcess.h"

namespace {

const QString FilePlaceholder = QStringLiteral("{file}");
const QString LinePlaceholder = QStringLiteral("{line}");
const QString CommandKey = QStringLiteral("Editor/Command");
const QString ContextLinesKey = QStringLiteral("Listing/ContextLines");
const QString RegularExpressionsKey = QStringLiteral("Search/RegularExpressions");
const QString EveryByteKey = QStringLiteral("Listing/EveryByteText");
const QString GitIgnoreKey = QStringLiteral("Search/GitIgnore");

// The file system's bytes of a text: characters U+DC80..U+DCFF stand for the
// bytes of a name that are not UTF-8.
std::string Bytes(const QString& text) { return trovask::ToUtf8(text.toStdU16String()); }

// The template's words by the system's shell quoting (SplitCommandWords).
QStringList SplitByShellRules(const QString& commandTemplate, QString* error) {
  std::string failure;
  const auto words = trovask::SplitCommandWords(Bytes(commandTemplate), failure);
  if (!words) {
    if (error) *error = QString::fromUtf8(failure.c_str());
    return {};
  }
  QStringList split;
  for (const std::string& word : *words) split << QString::fromStdU16String(trovask::FromUtf8(word));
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
      {QStringLiteral("Xed"), QStringLiteral("xed"), QStringLiteral("xed +{line} {file}")},
      {QStringLiteral("Pluma"), QStringLiteral("pluma"), QStringLiteral("pluma +{line} {file}")},
      // Editors of the terminal, in the desktop's terminal.
      {QStringLiteral("Vim (terminal)"), QStringLiteral("vim"),
       QStringLiteral("x-terminal-emulator -e vim +{line} {file}")},
      {QStringLiteral("Neovim (terminal)"), QStringLiteral("nvim"),
       QStringLiteral("x-terminal-emulator -e nvim +{line} {file}")},
      {QStringLiteral("nano (terminal)"), QStringLiteral("nano"),
       QStringLiteral("x-terminal-emulator -e nano +{line} {file}")},
  };
  return editors;
}

QList<KnownEditor> EditorsOnPath() {
  QList<KnownEditor> found;
  const auto onPath = [](const QString& program) { return !QStandardPaths::findExecutable(program).isEmpty(); };
  for (const KnownEditor& editor : KnownEditors()) {
    const bool inTerminal = editor.Template.startsWith(QStringLiteral("x-terminal-emulator "));
    if (onPath(editor.Program) && (!inTerminal || onPath(QStringLiteral("x-terminal-emulator")))) found << editor;
  }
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
  const std::string failed = trovask::StartDetachedProcess(bytes);
  if (!failed.empty()) {
    *error = QString::fromLocal8Bit(failed.c_str());
    return false;
  }
  return true;
}

// $XDG_CONFIG_HOME/trovask/ on Linux; %APPDATA%\trovask\ on Windows, where
// Qt's configuration folder would be the local one, which does not roam.
QString TEditorSettings::FilePath() {
#if defined(Q_OS_WIN)
  return qEnvironmentVariable("APPDATA") + QStringLiteral("/trovask/trovask.conf");
#else
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
         QStringLiteral("/trovask/trovask.conf");
#endif
}

namespace {

constexpr qint64 MostEditorFileBytes = 64 * 1024;

// What was read last, and from where: a double click reads no file.
struct LoadedEditor {
  QString Path;
  QVariantMap Values;  // every key
};
LoadedEditor& Loaded() {
  static LoadedEditor loaded;
  return loaded;
}

// The file's bytes, with the settings file's guards (ReadRegularFile): only
// a regular file of at most MostEditorFileBytes. A missing file reads as
// empty. Otherwise nullopt, with the reason.
std::optional<QByteArray> ReadGuarded(const QString& path, QString* reason) {
  std::string why;
  const std::optional<std::string> bytes =
      trovask::ReadRegularFile(trovask::FileSystemPath(Bytes(path)), MostEditorFileBytes + 1, why);
  if (!bytes) {
    if (why.empty()) return QByteArray();
    *reason = QString::fromLocal8Bit(why.c_str());
    return std::nullopt;
  }
  if (static_cast<qint64>(bytes->size()) > MostEditorFileBytes) {
    *reason = QStringLiteral("it is larger than 64 KiB");
    return std::nullopt;
  }
  return QByteArray(bytes->data(), static_cast<qsizetype>(bytes->size()));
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
  loaded = {FilePath(), {}};
  QString reason;
  const std::optional<QByteArray> bytes = ReadGuarded(loaded.Path, &reason);
  if (!bytes) {
    return QStringLiteral("The editor setting in %1 was not read: %2. No editor is chosen.")
        .arg(loaded.Path, reason);
  }
  SettingsCopy copy(*bytes);
  const QSettings settings = copy.Settings();
  for (const QString& key : settings.allKeys()) loaded.Values.insert(key, settings.value(key));
  // Under the names asked for, as QSettings finds them (on Windows whatever
  // the case the file spells them in).
  for (const QString* key : {&CommandKey, &ContextLinesKey, &RegularExpressionsKey, &EveryByteKey, &GitIgnoreKey})
    if (settings.contains(*key)) loaded.Values.insert(*key, settings.value(*key));
  return QString();
}

QVariant TEditorSettings::Value(const QString& key) {
  if (Loaded().Path != FilePath()) Load();
  return Loaded().Values.value(key);
}

// A switch is kept only while on.
QString TEditorSettings::SetSwitch(const QString& key, bool on) { return WriteSetting(key, on ? QVariant(true) : QVariant()); }

QString TEditorSettings::Command() { return Value(CommandKey).toString(); }

QString TEditorSettings::SetCommand(const QString& commandTemplate) {
  return WriteSetting(CommandKey, commandTemplate.trimmed().isEmpty() ? QVariant() : QVariant(commandTemplate));
}

int TEditorSettings::ContextLines() { return Value(ContextLinesKey).toInt(); }

QString TEditorSettings::SetContextLines(int lines) {
  return WriteSetting(ContextLinesKey, lines == 0 ? QVariant() : QVariant(lines));
}

bool TEditorSettings::RegularExpressions() { return Value(RegularExpressionsKey).toBool(); }

QString TEditorSettings::SetRegularExpressions(bool on) { return SetSwitch(RegularExpressionsKey, on); }

bool TEditorSettings::EveryByteText() { return Value(EveryByteKey).toBool(); }

QString TEditorSettings::SetEveryByteText(bool on) { return SetSwitch(EveryByteKey, on); }

bool TEditorSettings::GitIgnore() { return Value(GitIgnoreKey).toBool(); }

QString TEditorSettings::SetGitIgnore(bool on) { return SetSwitch(GitIgnoreKey, on); }

// Sets one key (an invalid value removes it). The file is written whole
// beside the old one and renamed over it (over what a link leads to); a
// regular file that could not be read is replaced. Anything else in its
// place (a FIFO, a folder, a link to a device) is never written over: Load
// then says why no editor is set.
QString TEditorSettings::WriteSetting(const QString& key, const QVariant& value) {
  const QString path = FilePath();
  std::error_code error;
  const auto status = std::filesystem::status(trovask::FileSystemPath(Bytes(path)), error);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) return Load();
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
