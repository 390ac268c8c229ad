// Acting on the listing: a double click (or Enter) on a heading, a listed
// line or a file's error line opens the file with the desktop's application
// for it; the pane's context menu opens the file or its folder, copies the
// selection or the file's path, selects all and saves the listing. While a
// search runs only Copy and Select All work.
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QSaveFile>
#include <QShortcut>
#include <QToolButton>
#include <QUrl>
#include <filesystem>
#include <system_error>

#include "engine/Text.h"
#include "ui/ResultsPane.h"
#include "ui/Trovask1.h"

namespace {

// Paths are the file system's bytes: a name that is not UTF-8 keeps them.
std::filesystem::path BytePath(const QString& path) {
  return std::filesystem::path(trovask::ToUtf8(path.toStdU16String()));
}

QUrl LocalUrl(const std::filesystem::path& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  const QByteArray bytes = QByteArray::fromStdString((error ? path : absolute).string());
  return QUrl::fromEncoded("file://" + bytes.toPercentEncoding("/"), QUrl::StrictMode);
}

QString WithShortcut(const QString& text, QKeySequence::StandardKey key) {
  return text + u'\t' + QKeySequence(key).toString(QKeySequence::NativeText);
}

template <typename Handler>
void AddItem(QMenu& menu, const char* name, const QString& text, bool enabled, Handler handler) {
  QAction* action = menu.addAction(text);
  action->setObjectName(QLatin1String(name));
  action->setEnabled(enabled);
  QObject::connect(action, &QAction::triggered, &menu, handler);
}

}  // namespace

void TTrovaskForm::ConnectResultsActions() {
  connect(RichEditSearchResults, &TResultsPane::LineActivated, this,
          &TTrovaskForm::RichEditSearchResultsLineActivated);
  RichEditSearchResults->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(RichEditSearchResults, &QWidget::customContextMenuRequested, this,
          &TTrovaskForm::RichEditSearchResultsContextPopup);
  auto* save = new QShortcut(QKeySequence::Save, this);
  connect(save, &QShortcut::activated, this, &TTrovaskForm::SaveListingAs);
}

void TTrovaskForm::RichEditSearchResultsLineActivated(qsizetype line) { OpenListedFile(line); }

void TTrovaskForm::RichEditSearchResultsContextPopup(QPoint viewportPoint) {
  const std::unique_ptr<QMenu> menu = CreateResultsMenu(viewportPoint);
  menu->exec(RichEditSearchResults->viewport()->mapToGlobal(viewportPoint));
}

std::unique_ptr<QMenu> TTrovaskForm::CreateResultsMenu(QPoint viewportPoint) {
  auto menu = std::make_unique<QMenu>(this);
  menu->setObjectName(QStringLiteral("ResultsMenu"));
  TResultsPane* pane = RichEditSearchResults;
  const qsizetype line = pane->LineAt(viewportPoint);
  const bool onFile = !searching_ && pane->ListedFileAt(line).IsFile();
  AddItem(*menu, "OpenFileItem", tr("&Open File"), onFile, [this, line] { OpenListedFile(line); });
  AddItem(*menu, "OpenFolderItem", tr("Open Containing &Folder"), onFile,
          [this, line] { OpenContainingFolder(line); });
  menu->addSeparator();
  AddItem(*menu, "CopyItem", WithShortcut(tr("&Copy"), QKeySequence::Copy), pane->HasSelection(),
          [pane] { pane->Copy(); });
  AddItem(*menu, "CopyPathItem", tr("Copy File &Path"), onFile, [this, line] { CopyFilePath(line); });
  menu->addSeparator();
  AddItem(*menu, "SelectAllItem", WithShortcut(tr("Select &All"), QKeySequence::SelectAll),
          !pane->IsEmpty(), [pane] { pane->SelectAll(); });
  menu->addSeparator();
  AddItem(*menu, "SaveListingItem", WithShortcut(tr("&Save Listing As..."), QKeySequence::Save),
          ClearButton->isEnabled(), [this] { SaveListingAs(); });
  return menu;
}

void TTrovaskForm::OpenListedFile(qsizetype line) {
  const ListedFile file = RichEditSearchResults->ListedFileAt(line);
  if (searching_ || !file.IsFile()) return;
  OpenLocal(file.Path, tr("The file %1 no longer exists."), tr("FILE NOT FOUND"));
}

void TTrovaskForm::OpenContainingFolder(qsizetype line) {
  const ListedFile file = RichEditSearchResults->ListedFileAt(line);
  if (searching_ || !file.IsFile()) return;
  const qsizetype slash = file.Path.lastIndexOf(u'/');
  const QString folder = slash > 0 ? file.Path.left(slash) : slash == 0 ? QStringLiteral("/") : QStringLiteral(".");
  OpenLocal(folder, tr("The folder %1 no longer exists."), tr("FOLDER NOT FOUND"));
}

// A path that is gone gets a message and nothing else.
void TTrovaskForm::OpenLocal(const QString& path, const QString& missingText, const QString& missingCaption) {
  const std::filesystem::path bytes = BytePath(path);
  std::error_code error;
  if (!std::filesystem::exists(bytes, error)) {
    messageBox_(this, missingText.arg(path), missingCaption);
    return;
  }
  if (!urlOpener_(LocalUrl(bytes)))
    messageBox_(this, tr("No application could open %1.").arg(path), tr("CANNOT OPEN"));
}

void TTrovaskForm::CopyFilePath(qsizetype line) {
  const ListedFile file = RichEditSearchResults->ListedFileAt(line);
  if (searching_ || !file.IsFile()) return;
  QGuiApplication::clipboard()->setText(file.Path);
}

// The whole listing, as UTF-8 with LF line ends; only while Clear is enabled,
// that is after a search and before the pane is cleared.
void TTrovaskForm::SaveListingAs() {
  if (!ClearButton->isEnabled()) return;
  const QString name = saveFileDialog_(this, tr("Save Listing As"),
                                       tr("Text, UTF-8 with LF line ends (*.txt);;All files (*)"));
  if (name.isEmpty()) return;
  QSaveFile file(name);  // written beside and renamed over: no half-written listing
  const bool saved = file.open(QIODevice::WriteOnly) &&
                     file.write(RichEditSearchResults->ListingBytes()) >= 0 && file.commit();
  if (!saved)
    messageBox_(this, tr("The listing could not be saved to %1: %2").arg(name, file.errorString()), tr("ERROR"));
}
