// Start-up: the style, then the program's three windows in their fixed order.
#pragma once

#include <QStringList>

class TAboutBox;
class THelpWindow;
class TTrovaskApplication;
class TTrovaskForm;

// The style applied at start-up.
inline constexpr const char* StartUpStyle = "Windows10 Clear Day";

// The three windows for the whole run. The About box and the help window are
// children of the main window, hidden until asked for, and go with it.
struct TFormSet {
  TTrovaskForm* MainForm = nullptr;
  TAboutBox* AboutBox = nullptr;
  THelpWindow* HelpWindow = nullptr;
};

// Creates the main window, then the About box (which takes the main window's
// version), then the help window, and hands the help window to the main one.
// The caller owns MainForm.
TFormSet CreateFormSet(const QStringList& commandLine);

// Steps of start-up after the application object: style, windows, event
// loop. Returns the process's exit code.
int RunTrovask(TTrovaskApplication& app);
