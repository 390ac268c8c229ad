#include "ui/help/HelpWindow1.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QWindow>

#include "ui/help/AboutBox1.h"
#include "ui/help/FindDialog.h"
#include "ui/help/FramePlacer.h"

// The resource initialiser lives in the global namespace, and a static
// library only keeps it when something calls it.
static void InitHelpResource() { Q_INIT_RESOURCE(help); }

namespace {

constexpr int ClientWidth = 645;
constexpr int ClientHeight = 349;
constexpr int TextHeight = 310;
constexpr int TextSideMargin = 5;
constexpr int ButtonTop = 319;
constexpr int ButtonWidth = 75;
constexpr int ButtonHeight = 25;
// The Find dialog opens this far right of and above the main window's corner.
constexpr QPoint FindDialogOffset(30, -45);

const QString NotFoundText = QStringLiteral("Search Text Not Found");
const QString NotFoundCaption = QStringLiteral("FIND TEXT");

void ShowMessageBox(QWidget* parent, const QString& text, const QString& caption) {
  QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, parent);
  box.exec();
}

QFont FormFont() {
  QFont font(QStringLiteral("Tahoma"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(11);
  return font;
}

QFont HelpTextFont() {
  QFont font(QStringLiteral("Segoe UI Semibold"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(16);
  font.setBold(true);
  return font;
}

// Centres window's frame on the frame of on, or on the screen without one.
void CentreOn(QWidget* window, const QWidget* on) {
  const QRect target = on ? on->frameGeometry() : window->screen()->availableGeometry();
  TFramePlacer::Place(window, [target](QSize frame) {
    return target.center() - QPoint(frame.width() / 2, frame.height() / 2);
  });
}

// Where text holds findText at or after position from, ignoring the case of
// letters; -1 when it does not.
int FindForward(const QString& text, const QString& findText, int from) {
  return static_cast<int>(text.indexOf(findText, from, Qt::CaseInsensitive));
}

}  // namespace

THelpWindow::THelpWindow(QWidget* mainWindow, TAboutBox* aboutBox, QWidget* parent)
    : QDialog(parent), MainWindow(mainWindow), AboutBox(aboutBox), MessageBox(ShowMessageBox) {
  setObjectName(QStringLiteral("HelpWindow"));
  setWindowTitle(QStringLiteral("TROVASK Help"));
  // A fixed dialog frame without title-bar buttons: OK or Escape closes it.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setModal(false);
  // Only the main window keeps the program running.
  setAttribute(Qt::WA_QuitOnClose, false);
  setFont(FormFont());
  setFixedSize(ClientWidth, ClientHeight);

  CreateControls();
  LoadHelpText();

  // Caret at the start of the text, nothing selected.
  QTextCursor cursor = RichEdit->textCursor();
  cursor.setPosition(0);
  RichEdit->setTextCursor(cursor);
}

void THelpWindow::CreateControls() {
  RichEdit = new QPlainTextEdit(this);
  RichEdit->setObjectName(QStringLiteral("RichEdit"));
  RichEdit->setGeometry(0, 0, ClientWidth, TextHeight);
  RichEdit->setFont(HelpTextFont());
  RichEdit->setReadOnly(true);
  RichEdit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  RichEdit->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  RichEdit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  RichEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  RichEdit->document()->setDocumentMargin(TextSideMargin);
  // A right click opens the Find dialog instead of a menu.
  RichEdit->setContextMenuPolicy(Qt::NoContextMenu);
  RichEdit->installEventFilter(this);
  RichEdit->viewport()->installEventFilter(this);

  auto makeButton = [this](const QString& name, const QString& caption, int left) {
    auto* button = new QPushButton(caption, this);
    button->setObjectName(name);
    button->setGeometry(left, ButtonTop, ButtonWidth, ButtonHeight);
    button->setAutoDefault(false);
    button->installEventFilter(this);
    return button;
  };
  SearchButton = makeButton(QStringLiteral("SearchButton"), QStringLiteral("Search"), 117);
  OK_Btn = makeButton(QStringLiteral("OK_Btn"), QStringLiteral("OK"), 285);
  OK_Btn->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
  AboutButton = makeButton(QStringLiteral("AboutButton"), QStringLiteral("About"), 453);
  setTabOrder(RichEdit, SearchButton);
  setTabOrder(SearchButton, OK_Btn);
  setTabOrder(OK_Btn, AboutButton);

  FindDialog = new TFindDialog(this);

  connect(OK_Btn, &QPushButton::clicked, this, &THelpWindow::OK_BtnClick);
  connect(AboutButton, &QPushButton::clicked, this, &THelpWindow::AboutButtonClick);
  connect(SearchButton, &QPushButton::clicked, this, &THelpWindow::SearchButtonClick);
  connect(FindDialog, &TFindDialog::Find, this, &THelpWindow::FindDialogFind);
}

void THelpWindow::LoadHelpText() {
  InitHelpResource();
  QFile file(QStringLiteral(":/help/help.txt"));
  if (!file.open(QIODevice::ReadOnly)) return;
  QString text = QString::fromUtf8(file.readAll());
  // Every line of the file ends in a line feed; the text's last paragraph is
  // the empty line before the final one.
  if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
  RichEdit->setPlainText(text);
  FitSeparators();
}

// The separators between sections are 52 "=" characters, wider than the
// text at the help's font: each is set in a narrower spacing, so that it
// stays one line.
void THelpWindow::FitSeparators() {
  const QString separator(52, QLatin1Char('='));
  const int room = ClientWidth - 2 * TextSideMargin - RichEdit->verticalScrollBar()->sizeHint().width() -
                   2 * RichEdit->frameWidth() - 4;  // the layout's own cursor room
  QFont font = RichEdit->font();
  const qreal natural = QFontMetricsF(font).horizontalAdvance(separator);
  if (natural <= room) return;
  font.setLetterSpacing(QFont::PercentageSpacing, 100.0 * room / natural);
  QTextCharFormat narrower;
  narrower.setFont(font);
  for (QTextBlock block = RichEdit->document()->begin(); block.isValid(); block = block.next()) {
    if (block.text() != separator) continue;
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    cursor.setCharFormat(narrower);
  }
}

void THelpWindow::SetMessageBox(MessageBoxFunction messageBox) { MessageBox = std::move(messageBox); }

void THelpWindow::done(int result) {
  FormClose();
  QDialog::done(result);
}

bool THelpWindow::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyRelease: {
      // Key preview: a released key reaches the window before the control.
      if (FormKeyUp(static_cast<QKeyEvent*>(event))) return true;
      break;
    }
    case QEvent::KeyPress:
      NoteKeyDown(static_cast<QKeyEvent*>(event));
      if (watched == RichEdit) RichEditKeyDown(static_cast<QKeyEvent*>(event));
      break;
    case QEvent::MouseButtonRelease:
      if (watched == RichEdit->viewport()) RichEditMouseUp(static_cast<QMouseEvent*>(event));
      break;
    default:
      break;
  }
  return QDialog::eventFilter(watched, event);
}

void THelpWindow::changeEvent(QEvent* event) {
  QDialog::changeEvent(event);
  if (event->type() != QEvent::ActivationChange) return;
  if (isActiveWindow()) FormActivate();
  else escapeDown_ = false;  // the key's release goes elsewhere
}

void THelpWindow::showEvent(QShowEvent* event) {
  if (!event->spontaneous()) CentreOnMainWindow();
  QDialog::showEvent(event);
}

void THelpWindow::keyPressEvent(QKeyEvent* event) {
  // Escape closes the window when it is released, not when it goes down.
  if (event->key() == Qt::Key_Escape) {
    NoteKeyDown(event);
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

void THelpWindow::keyReleaseEvent(QKeyEvent* event) {
  if (!FormKeyUp(event)) QDialog::keyReleaseEvent(event);
}

void THelpWindow::CentreOnMainWindow() { CentreOn(this, MainWindow); }

void THelpWindow::FormActivate() { RichEdit->setFocus(); }

void THelpWindow::FormClose() {
  FindDialog->close();
  // Drop the selection, leaving the caret at its start, without scrolling.
  QScrollBar* bar = RichEdit->verticalScrollBar();
  const int scrolled = bar->value();
  QTextCursor cursor = RichEdit->textCursor();
  cursor.setPosition(cursor.selectionStart());
  RichEdit->setTextCursor(cursor);
  bar->setValue(scrolled);
}

void THelpWindow::NoteKeyDown(const QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && !event->isAutoRepeat()) escapeDown_ = true;
}

bool THelpWindow::FormKeyUp(QKeyEvent* event) {
  // A held key repeats; only its final release counts.
  if (event->key() != Qt::Key_Escape || event->isAutoRepeat() || !escapeDown_) return false;
  escapeDown_ = false;
  event->accept();
  close();
  return true;
}

void THelpWindow::OK_BtnClick() { close(); }

void THelpWindow::AboutButtonClick() {
  if (!AboutBox) return;
  CentreOn(AboutBox, MainWindow);
  // The box belongs to this window while it is open, so that closing it
  // gives the activation back here and not to the main window.
  AboutBox->winId();
  if (QWindow* box = AboutBox->windowHandle()) box->setTransientParent(window()->windowHandle());
  AboutBox->exec();
  raise();
  activateWindow();
}

void THelpWindow::SearchButtonClick() { OpenFindDialog(); }

void THelpWindow::RichEditKeyDown(const QKeyEvent* event) {
  if (event->key() == Qt::Key_F && event->modifiers().testFlag(Qt::ControlModifier))
    OpenFindDialog();
}

void THelpWindow::RichEditMouseUp(const QMouseEvent* event) {
  if (event->button() == Qt::RightButton) OpenFindDialog();
}

void THelpWindow::OpenFindDialog() {
  if (MainWindow) FindDialog->SetPosition(MainWindow->pos() + FindDialogOffset);
  FindDialog->Execute();
}

void THelpWindow::FindDialogFind() {
  const QString findText = FindDialog->FindText();
  if (findText.isEmpty()) return;
  const QTextCursor selection = RichEdit->textCursor();
  const int from = selection.hasSelection() ? selection.selectionEnd() : 0;
  const int found = FindForward(RichEdit->toPlainText(), findText, from);
  if (found < 0) {
    MessageBox(FindDialog->isVisible() ? static_cast<QWidget*>(FindDialog) : this, NotFoundText,
               NotFoundCaption);
    return;
  }
  RichEdit->setFocus();
  QTextCursor cursor = RichEdit->textCursor();
  cursor.setPosition(found);
  cursor.setPosition(found + static_cast<int>(findText.size()), QTextCursor::KeepAnchor);
  RichEdit->setTextCursor(cursor);
  RichEdit->ensureCursorVisible();
}
