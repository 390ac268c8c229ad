/*
 * Builds the three windows, shows the main one and runs the event loop until it closes.
 */
#include "app/StartUp.h"

#include <QIcon>
#include <memory>

#include "app/TrovaskApplication.h"
#include "ui/help/AboutBox1.h"
#include "ui/help/HelpWindow1.h"
#include "ui/main/StyleManager.h"
#include "ui/main/Trovask1.h"

TFormSet CreateFormSet(const QStringList& commandLine) {
  TFormSet forms;
  forms.MainForm = new TTrovaskForm(commandLine);
  // Needs the finished main form for its version text; the help window needs both, so it comes
  // last.
  forms.AboutBox = new TAboutBox(forms.MainForm->VersionText(), forms.MainForm);
  forms.HelpWindow = new THelpWindow(forms.MainForm, forms.AboutBox, forms.MainForm);
  forms.MainForm->SetHelpWindow(forms.HelpWindow);
  return forms;
}

int RunTrovask(TTrovaskApplication& app) {
  app.setWindowIcon(QIcon(QStringLiteral(":/images/trovask.svg")));
  TStyleManager::TrySetStyle(QString::fromLatin1(StartUpStyle));
  // Only the main form is owned here; it is deleted on return, while app still exists.
  std::unique_ptr<TTrovaskForm> mainForm(CreateFormSet(app.arguments()).MainForm);
  // Closing the main window ends the program, whatever else is open.
  QObject::connect(mainForm.get(), &TTrovaskForm::FormClosed, &app, &QApplication::quit,
                   Qt::QueuedConnection);
  mainForm->show();
  app.exec();
  return 0;
}
