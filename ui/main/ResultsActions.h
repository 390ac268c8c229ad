// Acting on the listing: a listed line leads to its file, which can be
// opened with the desktop's application or at its line in the user's editor,
// shown in its folder, or copied as a path; the listing can be saved. The
// main window's context menu and double click call these.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QUrl;
class QWidget;
class TResultsPane;

class TResultsActions : public QObject {
  Q_OBJECT

 public:
  // Opens a file or folder with the desktop's application; false when none could.
  using UrlOpener = std::function<bool(const QUrl& url)>;
  using MessageBox = std::function<void(QWidget* parent, const QString& text, const QString& caption)>;
  // Asks OK or Cancel; true for OK.
  using QuestionBox = std::function<bool(QWidget* parent, const QString& text, const QString& caption)>;
  // Asks for a file name to save to; empty when the user cancels.
  // suggested: the folder to start in and the name to offer, as one path.
  using SaveFileDialog = std::function<QString(QWidget* parent, const QString& caption, const QString& filter,
                                               const QString& suggested)>;
  // Tells the user that something was done (the status bar shows it a while).
  using Notice = std::function<void(const QString& text)>;
  // Asks for an editor template; nothing when the user cancels.
  using EditorChooser = std::function<std::optional<QString>(QWidget* parent, const QString& current)>;
  // Starts a program with its arguments; false with the reason when it cannot.
  using ProgramStarter = std::function<bool(const QStringList& arguments, QString* error)>;

  // window: the dialogs' parent. Listed files open during a search too.
  TResultsActions(TResultsPane& pane, QWidget& window);

  void SetUrlOpener(UrlOpener opener) { urlOpener_ = std::move(opener); }
  void SetMessageBox(MessageBox box) { messageBox_ = std::move(box); }
  // A message with an OK button, through the window's message box.
  void ShowMessage(const QString& text, const QString& caption) { messageBox_(&window_, text, caption); }
  void SetQuestionBox(QuestionBox box) { questionBox_ = std::move(box); }
  void SetSaveFileDialog(SaveFileDialog dialog) { saveFileDialog_ = std::move(dialog); }
  void SetNotice(Notice notice) { notice_ = std::move(notice); }
  void SetEditorChooser(EditorChooser chooser) { editorChooser_ = std::move(chooser); }
  void SetProgramStarter(ProgramStarter starter) { programStarter_ = std::move(starter); }

  // Whether the line leads to a file and nothing stands in the way.
  bool LeadsToFile(qsizetype line) const;

  // A double click or Enter: at the line in the editor when one is chosen,
  // with the desktop's application otherwise.
  void ActivateLine(qsizetype line);
  // When no application opens it, offers to choose an editor for it.
  void OpenListedFile(qsizetype line);
  // Asks for an editor first when none is chosen.
  void OpenAtLineInEditor(qsizetype line);
  // False when the user cancelled.
  bool ChooseEditor();
  void OpenContainingFolder(qsizetype line);
  void CopyFilePath(qsizetype line);
  // folder: the one searched last; strings: its search strings, which name the file offered.
  void SaveListingAs(const QString& folder, const QString& strings);

 private:
  enum class Opening { Opened, Missing, NoApplication };
  Opening OpenLocal(const QString& path, const QString& missingText, const QString& missingCaption);

  TResultsPane& pane_;
  QWidget& window_;
  UrlOpener urlOpener_;
  MessageBox messageBox_;
  QuestionBox questionBox_;
  SaveFileDialog saveFileDialog_;
  Notice notice_;
  EditorChooser editorChooser_;
  ProgramStarter programStarter_;
};

// A path that a POSIX shell reads back as the same path, running nothing:
// as it is when it holds only A-Za-z0-9 and /._-+,:@%=, otherwise in single
// quotes ('\'' for a quote), with control characters and bytes that are not
// UTF-8 as $'...' octal escapes.
QString ShellQuotedPath(const QString& path);

// The name a saved listing is offered under: "listing-" and the search
// strings with every run of other characters than letters, digits, "_" and
// "." as one "-", then ".txt"; "listing.txt" without strings.
QString ListingFileName(const QString& strings);

// The file's URL as text/uri-list carries it: its true bytes, percent-encoded.
QByteArray FileUriListEntry(const QString& path);
