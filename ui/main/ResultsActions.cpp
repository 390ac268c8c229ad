#include "ui/main/ResultsActions.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QMimeData>
#include <QSaveFile>
#include <QStatusBar>
#include <QUrl>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/text/Text.h"
#include "ui/editor/ChooseEditorDialog.h"
#include "ui/editor/EditorCommand.h"
#include "ui/pane/ResultsPane.h"
#include "ui/main/WindowDialogs.h"
#include "ui/search/WindowSink.h"

namespace {

// Paths are the file system's bytes: a name that is not UTF-8 keeps them.
std::filesystem::path BytePath(const QString& path) {
  return std::filesystem::path(trovask::ToUtf8(path.toStdU16String()));
}

std::filesystem::path Absolute(const std::filesystem::path& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute;
}

QByteArray FileUrlBytes(const std::filesystem::path& path) {
  return "file://" + QByteArray::fromStdString(Absolute(path).string()).toPercentEncoding("/");
}

// The same path as a text of the window, U+DC80.. for bytes that are not UTF-8.
QString PathText(const std::filesystem::path& path) {
  return QString::fromStdU16String(trovask::FromUtf8(path.string()));
}

bool IsRawByte(QChar c) { return c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF; }
// C0 and C1 controls and DEL: a terminal may act on them when pasted.
bool IsControl(QChar c) { return c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F); }
bool NeedsEscape(QChar c) { return IsRawByte(c) || IsControl(c); }

// Characters that no POSIX shell reads specially anywhere in a word.
bool IsShellSafe(QChar c) {
  const char16_t u = c.unicode();
  return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
         QStringView(u"/._-+,:@%=").contains(c);
}

bool AllShellSafe(QStringView text) { return std::all_of(text.begin(), text.end(), IsShellSafe); }

// Control characters and undecodable bytes as $'...' with octal escapes of
// their bytes.
QString EscapedRun(QStringView run) {
  QString quoted = QStringLiteral("$'");
  for (const QChar c : run) {
    const std::string bytes = IsRawByte(c) ? std::string(1, char(c.unicode() - 0xDC00)) : QString(c).toStdString();
    for (const char byte : bytes) quoted += QStringLiteral("\\%1").arg(unsigned(static_cast<unsigned char>(byte)), 3, 8, QLatin1Char('0'));
  }
  return quoted + u'\'';
}

// Any other text in single quotes, each quote as '\''.
QString SingleQuotedRun(QStringView run) {
  if (AllShellSafe(run)) return run.toString();
  QString quoted = QStringLiteral("'");
  for (const QChar c : run) quoted += c == u'\'' ? QStringLiteral("'\\''") : QString(c);
  return quoted + u'\'';
}

}  // namespace

QString ShellQuotedPath(const QString& path) {
  if (path.isEmpty()) return QStringLiteral("''");
  if (AllShellSafe(path)) return path;
  // Runs of text that single quotes can hold, and runs that need $'...'.
  QString quoted;
  for (qsizetype at = 0; at < path.size();) {
    const bool escape = NeedsEscape(path[at]);
    qsizetype end = at;
    while (end < path.size() && NeedsEscape(path[end]) == escape) ++end;
    const QStringView run = QStringView(path).mid(at, end - at);
    quoted += escape ? EscapedRun(run) : SingleQuotedRun(run);
    at = end;
  }
  return quoted;
}

QByteArray FileUriListEntry(const QString& path) { return FileUrlBytes(BytePath(path)) + "\r\n"; }

TResultsActions::TResultsActions(TResultsPane& pane, QWidget& window)
    : QObject(&window),
      pane_(pane),
      window_(window),
      urlOpener_(OpenWithDesktop),
      messageBox_(ShowMessageBox),
      questionBox_([](QWidget* parent, const QString& text, const QString& caption) {
        return ShowOkCancelBox(parent, text, caption) == trovask::DialogAnswer::Ok;
      }),
      saveFileDialog_(AskSaveFileName),
      editorChooser_(AskForEditor),
      programStarter_(StartDetached) {}

bool TResultsActions::LeadsToFile(qsizetype line) const {
  return pane_.ListedFileAt(line).IsFile();
}

void TResultsActions::ActivateLine(qsizetype line) {
  if (TEditorSettings::Command().isEmpty()) OpenListedFile(line);
  else OpenAtLineInEditor(line);
}

void TResultsActions::OpenListedFile(qsizetype line) {
  if (!LeadsToFile(line)) return;
  const QString path = pane_.ListedFileAt(line).Path;
  if (OpenLocal(path, tr("The file %1 no longer exists."), tr("FILE NOT FOUND")) != Opening::NoApplication) return;
  const QString question = tr("No application could open %1.\n\nChoose an editor to open it in?").arg(path);
  if (!questionBox_(&window_, question, tr("CANNOT OPEN"))) return;
  if (ChooseEditor() && !TEditorSettings::Command().isEmpty()) OpenAtLineInEditor(line);
}

void TResultsActions::OpenAtLineInEditor(qsizetype line) {
  if (!LeadsToFile(line)) return;
  if (TEditorSettings::Command().isEmpty() && (!ChooseEditor() || TEditorSettings::Command().isEmpty())) return;
  const ListedFile file = pane_.ListedFileAt(line);
  const std::filesystem::path bytes = Absolute(BytePath(file.Path));
  std::error_code error;
  if (!std::filesystem::exists(bytes, error)) {
    messageBox_(&window_, tr("The file %1 no longer exists.").arg(file.Path), tr("FILE NOT FOUND"));
    return;
  }
  // Headings and error lines open at the file's first line. The path is
  // absolute, so it never reads as one of the editor's options.
  QString reason;
  const QStringList arguments = EditorArguments(TEditorSettings::Command(), PathText(bytes), file.Number, &reason);
  if (arguments.isEmpty()) {
    messageBox_(&window_, tr("The editor command %1 cannot be read: %2").arg(TEditorSettings::Command(), reason),
                tr("CANNOT OPEN"));
    return;
  }
  if (!programStarter_(arguments, &reason))
    messageBox_(&window_, tr("The editor %1 could not be started: %2").arg(arguments.value(0), reason),
                tr("CANNOT OPEN"));
}

bool TResultsActions::ChooseEditor() {
  const std::optional<QString> chosen = editorChooser_(&window_, TEditorSettings::Command());
  if (!chosen) return false;
  const QString problem = TEditorSettings::SetCommand(*chosen);
  if (!problem.isEmpty()) {
    if (auto* statusBar = window_.findChild<QStatusBar*>()) ShowStatusText(*statusBar, problem);
  }
  return true;
}

void TResultsActions::OpenContainingFolder(qsizetype line) {
  if (!LeadsToFile(line)) return;
  const QString path = pane_.ListedFileAt(line).Path;
  const qsizetype slash = path.lastIndexOf(u'/');
  const QString folder = slash > 0 ? path.left(slash) : slash == 0 ? QStringLiteral("/") : QStringLiteral(".");
  if (OpenLocal(folder, tr("The folder %1 no longer exists."), tr("FOLDER NOT FOUND")) == Opening::NoApplication)
    messageBox_(&window_, tr("No application could open %1.").arg(folder), tr("CANNOT OPEN"));
}

// A path that is gone gets a message and nothing else; the caller tells
// what to do when no application opens it.
TResultsActions::Opening TResultsActions::OpenLocal(const QString& path, const QString& missingText,
                                                    const QString& missingCaption) {
  const std::filesystem::path bytes = BytePath(path);
  std::error_code error;
  if (!std::filesystem::exists(bytes, error)) {
    messageBox_(&window_, missingText.arg(path), missingCaption);
    return Opening::Missing;
  }
  return urlOpener_(QUrl::fromEncoded(FileUrlBytes(bytes), QUrl::StrictMode)) ? Opening::Opened
                                                                               : Opening::NoApplication;
}

// The path as text, shell-quoted where plain text would name another file,
// and the file itself for file managers, with its true bytes.
void TResultsActions::CopyFilePath(qsizetype line) {
  if (!LeadsToFile(line)) return;
  const QString path = pane_.ListedFileAt(line).Path;
  auto* data = new QMimeData;
  data->setText(ShellQuotedPath(path));
  data->setData(QStringLiteral("text/uri-list"), FileUriListEntry(path));
  QGuiApplication::clipboard()->setMimeData(data);
  if (notice_) notice_(tr("Copied the path %1").arg(path));
}

// The whole listing, as UTF-8 with LF line ends; the window offers it after
// a search and before the pane is cleared.
QString ListingFileName(const QString& strings) {
  QString name;
  for (const QChar c : strings.simplified()) {
    const bool kept = c.isLetterOrNumber() || c == u'_' || c == u'.';
    if (kept) name += c;
    else if (!name.isEmpty() && !name.endsWith(u'-')) name += u'-';
    if (name.size() >= 60) break;
  }
  while (name.endsWith(u'-') || name.endsWith(u'.')) name.chop(1);
  return (name.isEmpty() ? QStringLiteral("listing") : QStringLiteral("listing-") + name) + QStringLiteral(".txt");
}

void TResultsActions::SaveListingAs(const QString& folder, const QString& strings) {
  const QDir start(folder.isEmpty() ? QDir::currentPath() : folder);
  const QString suggested =
      (start.exists() ? start.absolutePath() : QDir::homePath()) + u'/' + ListingFileName(strings);
  const QString name = saveFileDialog_(&window_, tr("Save Listing As"),
                                       tr("Text, UTF-8 with LF line ends (*.txt);;All files (*)"), suggested);
  if (name.isEmpty()) return;
  QSaveFile file(name);  // written beside and renamed over: no half-written listing
  const bool saved = file.open(QIODevice::WriteOnly) && file.write(pane_.ListingBytes()) >= 0 && file.commit();
  if (!saved)
    messageBox_(&window_, tr("The listing could not be saved to %1: %2").arg(name, file.errorString()), tr("ERROR"));
  else if (notice_)
    notice_(tr("Listing saved to %1").arg(QDir::toNativeSeparators(name)));
}
