// The main window's controls: kinds, captions, hints, places (in pixels at 96
// pixels per inch; Qt scales them to the screen) and tab order.
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QToolButton>
#include <algorithm>

#include "ui/main/PathComboBox.h"
#include "ui/main/SearchProgress.h"
#include "ui/pane/ResultsPane.h"
#include "ui/main/Taskbar1.h"
#include "ui/main/Trovask1.h"

using trovask::OptionBox;

namespace {

constexpr int HintHidePause = 10000;  // milliseconds a tool tip stays

template <typename W>
W* Make(QWidget* parent, const char* name, int left, int top, int width, int height) {
  auto* widget = new W(parent);
  widget->setObjectName(QLatin1String(name));
  widget->setGeometry(left, top, width, height);
  return widget;
}

void SetHint(QWidget* widget, const QString& hint) {
  widget->setToolTip(hint);
  widget->setToolTipDuration(HintHidePause);
}

struct InsideToggle {
  const char* Name;
  const char* Text;
  const char* AccessibleName;
  const char* Hint;
  Qt::Key Key;  // with Alt
};

// A checkable button at the right end inside an input box, whose text stops
// short of it; out of the tab order, so the window's order stays, and
// toggled by Alt and its key. It is disabled with the box while a search runs.
QToolButton* MakeInsideToggle(QLineEdit* box, QWidget* window, const InsideToggle& design) {
  constexpr int width = 24;
  auto* button = new QToolButton(box);
  button->setObjectName(QLatin1String(design.Name));
  button->setText(QLatin1String(design.Text));
  button->setCheckable(true);
  button->setFocusPolicy(Qt::NoFocus);
  button->setCursor(Qt::ArrowCursor);
  button->setAutoRaise(true);
  button->setAccessibleName(QLatin1String(design.AccessibleName));
  SetHint(button, QLatin1String(design.Hint));
  auto* layout = new QHBoxLayout(box);
  layout->setContentsMargins(0, 0, 1, 0);
  layout->setSpacing(0);
  layout->addStretch();
  layout->addWidget(button);
  button->setFixedWidth(width);
  box->setTextMargins(0, 0, width, 0);
  auto* toggle = new QShortcut(QKeySequence(Qt::ALT | design.Key), window);
  QObject::connect(toggle, &QShortcut::activated, button, [button] {
    if (button->isEnabled()) button->toggle();
  });
  return button;
}

QGroupBox* MakeGroup(QWidget* parent, const char* name, const QString& caption, int left, int top,
                     int width, int height) {
  auto* group = Make<QGroupBox>(parent, name, left, top, width, height);
  group->setTitle(caption);
  return group;
}

QFont NamedFont(const QString& family, QFont::StyleHint fallback, int points, bool bold) {
  QFont font(family);
  font.setStyleHint(fallback);  // a face of the same kind where the named one is missing
  font.setPointSize(points);
  font.setBold(bold);
  return font;
}

struct OptionBoxDesign {
  OptionBox Box;
  const char* Name;
  const char* Caption;
  int Left, Top, Width;
  const char* Hint;
};

// In tab order.
constexpr OptionBoxDesign OptionBoxDesigns[] = {
    {OptionBox::IgnoreCase, "IgnoreCaseBox", "Ignore Case", 28, 13, 97, nullptr},
    {OptionBox::LineNumbers, "LineNumbersBox", "Line Numbers", 28, 36, 97,
     "Line Numbers can be checked only if 'File Names Only' is NOT checked"},
    {OptionBox::SearchSubs, "SearchSubsBox", "Search Subfolders", 28, 59, 113, nullptr},
    {OptionBox::StringsInOrder, "StringsInOrderBox", "Strings In Given Order", 251, 13, 125,
     "Strings In Given Order can be checked only if 'Logically OR Strings' is NOT checked"},
    {OptionBox::WholeWord, "WholeWordBox", "Whole Words Only", 251, 36, 109, nullptr},
    {OptionBox::DirectOrder, "DirectOrderBox", "Direct Order", 251, 59, 97,
     "Direct Order can be checked only if 'Strings In Given Order' is checked"},
    {OptionBox::FileNameOnly, "FileNameOnlyBox", "File Names Only", 474, 13, 97,
     "File Names Only can be checked only if 'Line Numbers' is NOT checked"},
    {OptionBox::ORedStrings, "ORedStringsBox", "Logically OR Strings", 474, 36, 123,
     "Logically OR Strings can be checked only if 'Strings In Given Order' is NOT checked"},
    {OptionBox::IgnoreAt, "IgnoreAtBox", "Ignore '@' Files", 474, 59, 97, nullptr},
};
constexpr int OptionBoxHeight = 17;

}  // namespace

void TTrovaskForm::CreateControls() {
  setObjectName(QStringLiteral("TrovaskForm"));
  setFont(NamedFont(QStringLiteral("MS Sans Serif"), QFont::SansSerif, 8, false));
  CreateResultsGroup();
  // No name of its own: a screen reader reads the bar's current message.
  StatusBar = Make<QStatusBar>(this, "StatusBar", 0, 441, 652, 19);
  SearchProgressField = new TSearchProgress(StatusBar);
  StatusBar->addPermanentWidget(SearchProgressField);
  CreateControlPanel();
  Taskbar1 = new TTaskbar(QStringLiteral("io.github.trovask.trovask.desktop"), this);
  Taskbar1->setObjectName(QStringLiteral("Taskbar1"));
  SetTabOrder();
}

void TTrovaskForm::CreateResultsGroup() {
  SearchResultsGroupBox =
      MakeGroup(this, "SearchResultsGroupBox", QStringLiteral("Search Results"), 8, 8, 648, 185);
  const struct {
    QToolButton*& Button;
    const char* Name;
    int Top;
    const char* Picture;
    const char* Hint;
    const char* AccessibleName;  // a picture has no caption to read
    QKeySequence Shortcut;
  } speedButtons[] = {
      {StopBtn, "StopBtn", 36, ":/images/stop.svg", "Stop searching", "Stop", QKeySequence(Qt::Key_Escape)},
      {ClearButton, "ClearButton", 84, ":/images/clear.svg", "Clear the search results", "Clear",
       QKeySequence(Qt::CTRL | Qt::Key_L)},
      {PrintResultsButton, "PrintResultsButton", 132, ":/images/print.svg",
       "Print the search results", "Print", QKeySequence(Qt::CTRL | Qt::Key_P)},
  };
  for (const auto& s : speedButtons) {
    s.Button = Make<QToolButton>(SearchResultsGroupBox, s.Name, 10, s.Top, 23, 22);
    s.Button->setAutoRaise(true);  // flat
    // Reached with Tab, not taken by a click, so the pane keeps the focus
    // while the mouse is used. The shortcut works while the button does.
    s.Button->setFocusPolicy(Qt::TabFocus);
    // A shortcut of the window's, not the button's, which would click only
    // after its animation: Escape must stop the search at once.
    QToolButton* button = s.Button;
    auto* shortcut = new QShortcut(s.Shortcut, this);
    connect(shortcut, &QShortcut::activated, button, [button] {
      if (button->isEnabled()) button->click();
    });
    s.Button->setIcon(QIcon(QLatin1String(s.Picture)));  // greyed by Qt while disabled
    s.Button->setIconSize(QSize(16, 16));
    SetHint(s.Button, QStringLiteral("%1 (%2)").arg(QLatin1String(s.Hint),
                                                    s.Shortcut.toString(QKeySequence::NativeText)));
    s.Button->setAccessibleName(QLatin1String(s.AccessibleName));
    s.Button->setAccessibleDescription(QLatin1String(s.Hint));
    s.Button->setEnabled(false);
  }
  // Read-only, both scroll bars, word wrap on; the window's font.
  RichEditSearchResults =
      Make<TResultsPane>(SearchResultsGroupBox, "RichEditSearchResults", 39, 20, 599, 156);
  RichEditSearchResults->setAccessibleName(QStringLiteral("Search Results"));
}

void TTrovaskForm::CreateControlPanel() {
  ControlPanel = Make<QFrame>(this, "ControlPanel", 8, 199, 649, 240);
  // Not "Search", which is the button's name.
  ControlPanel->setAccessibleName(QStringLiteral("Search Parameters"));
  CreateInputGroups();
  CreateOptionBoxes();
  CreateButtons();
}

void TTrovaskForm::CreateInputGroups() {
  PathGroupBox = MakeGroup(ControlPanel, "PathGroupBox", QStringLiteral("Path Only"), 8, 8, 630, 49);
  PathComboBox = Make<TPathComboBox>(PathGroupBox, "PathComboBox", 7, 20, 615, 21);
  // Each input is read by its group's caption, which a screen reader does not
  // tie to it by itself.
  PathComboBox->setAccessibleName(PathGroupBox->title());
  PathComboBox->lineEdit()->setAccessibleName(PathGroupBox->title());
  SetHint(PathComboBox,
          QStringLiteral("Use the drop down arrow to select a path (without a file name)"));

  FileGroupBox = MakeGroup(ControlPanel, "FileGroupBox", QStringLiteral("File Name Only"), 8, 62, 154, 49);
  FileEdit = Make<QLineEdit>(FileGroupBox, "FileEdit", 7, 20, 138, 21);
  FileEdit->setAccessibleName(FileGroupBox->title());
  SetHint(FileEdit, QStringLiteral("Enter a file name or use wild cards -- TROVASK will append "
                                   "this to the selected path. Several patterns: separate them with ; "
                                   "and leave files or folders out with !, e.g. *.c;*.h;!build/"));
  CreateGitIgnoreButton();

  SearchStringGroupBox =
      MakeGroup(ControlPanel, "SearchStringGroupBox", QStringLiteral("Search Strings"), 168, 62, 470, 49);
  SearchString = Make<QLineEdit>(SearchStringGroupBox, "SearchString", 7, 20, 455, 21);
  SearchString->setAccessibleName(SearchStringGroupBox->title());
  SetHint(SearchString, QStringLiteral("Enter multiple search strings separated by spaces"));
  CreateRegexButton();
}

void TTrovaskForm::CreateRegexButton() {
  RegexButton = MakeInsideToggle(SearchString, this,
                                 {"RegexButton", ".*", "Regular Expressions",
                                  "Regular expressions: each string is a PCRE2 pattern; write a space as \\x20 (Alt+X)",
                                  Qt::Key_X});
}

void TTrovaskForm::CreateGitIgnoreButton() {
  GitIgnoreButton = MakeInsideToggle(
      FileEdit, this,
      {"GitIgnoreButton", "git", "Skip Git-Ignored Files",
       "Skip Git-ignored files: inside a Git work tree, leave out the files and folders that .gitignore, "
       ".git/info/exclude and the global excludes file ignore (Alt+G)",
       Qt::Key_G});
}

void TTrovaskForm::CreateOptionBoxes() {
  SearchOptionsGroupBox =
      MakeGroup(ControlPanel, "SearchOptionsGroupBox", QStringLiteral("Search Options"), 8, 117, 630, 81);
  const trovask::OptionBoxStates start = trovask::OptionBoxStates::AtStart();
  for (const OptionBoxDesign& d : OptionBoxDesigns) {
    auto* box = Make<QCheckBox>(SearchOptionsGroupBox, d.Name, d.Left, d.Top, d.Width, OptionBoxHeight);
    box->setText(QLatin1String(d.Caption));
    if (d.Hint) SetHint(box, QLatin1String(d.Hint));
    box->setChecked(start[d.Box].Checked);  // before the rules are connected: design states
    box->setEnabled(start[d.Box].Enabled);
    OptionBoxes[static_cast<int>(d.Box)] = box;
  }
  FitOptionBoxes();
}

// A caption in the fallback face may be wider than in the design face: such a
// box grows to the right (the columns leave room) so that nothing is clipped.
void TTrovaskForm::FitOptionBoxes() {
  for (const OptionBoxDesign& d : OptionBoxDesigns) {
    QCheckBox* box = Box(d.Box);
    box->resize(std::max(d.Width, box->sizeHint().width()),
                std::max(OptionBoxHeight, box->sizeHint().height()));
  }
}

void TTrovaskForm::CreateButtons() {
  SearchButton = Make<QPushButton>(ControlPanel, "SearchButton", 8, 206, 468, 25);
  SearchButton->setText(QStringLiteral("S e a r c h"));
  SearchButton->setFont(NamedFont(QStringLiteral("MS Serif"), QFont::Serif, 14, true));
  QPalette blue = SearchButton->palette();
  for (auto group : {QPalette::Active, QPalette::Inactive})
    blue.setColor(group, QPalette::ButtonText, Qt::blue);
  SearchButton->setPalette(blue);
  SetHint(SearchButton, QStringLiteral("Begin searching"));
  SearchButton->setAccessibleName(QStringLiteral("Search"));  // not spelt out letter by letter
  SearchButton->setEnabled(false);

  HelpBtn = Make<QPushButton>(ControlPanel, "HelpBtn", 482, 206, 75, 25);
  HelpBtn->setText(QStringLiteral("Help"));

  ExitButton = Make<QPushButton>(ControlPanel, "ExitButton", 563, 206, 75, 25);
  ExitButton->setText(QStringLiteral("Exit"));
  QFont bold = ExitButton->font();
  bold.setBold(true);
  ExitButton->setFont(bold);
  SetHint(ExitButton, QStringLiteral("Click to exit Trovask"));
  for (QPushButton* button : {SearchButton, HelpBtn, ExitButton}) button->setAutoDefault(false);
}

void TTrovaskForm::SetTabOrder() {
  QList<QWidget*> order{RichEditSearchResults, StopBtn, ClearButton, PrintResultsButton,
                        PathComboBox, FileEdit, SearchString};
  for (const OptionBoxDesign& d : OptionBoxDesigns) order << Box(d.Box);
  order << SearchButton << HelpBtn << ExitButton;
  for (qsizetype i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

QCheckBox* TTrovaskForm::Box(OptionBox box) const { return OptionBoxes[static_cast<int>(box)]; }
