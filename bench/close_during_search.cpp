// How soon the program ends when its window is closed during a search:
// starts the real window set (offscreen or on a display), searches a tree,
// closes the main window after a delay, and prints how long after the close
// the window was closed, the window set destroyed and the event loop left.
// The rest of the process's end is what `time` shows beyond the delay.
//   trovask-close-bench TREE [MASK [STRINGS [DELAY_MS]]]
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "app/StartUp.h"
#include "app/TrovaskApplication.h"
#include "ui/main/StyleManager.h"
#include "ui/main/Trovask1.h"

int main(int argc, char** argv) {
  TTrovaskApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 2) {
    std::fprintf(stderr, "usage: trovask-close-bench TREE [MASK [STRINGS [DELAY_MS]]]\n");
    return 2;
  }
  TStyleManager::TrySetStyle(QString::fromLatin1(StartUpStyle));
  std::unique_ptr<TTrovaskForm> form(CreateFormSet({"trovask"}).MainForm);
  QElapsedTimer sinceClose;
  QObject::connect(form.get(), &TTrovaskForm::FormClosed, &app, [&] {
    std::printf("closed after %lld ms\n", sinceClose.elapsed());
    app.quit();
  }, Qt::QueuedConnection);
  form->show();
  form->findChild<QComboBox*>("PathComboBox")->setEditText(args[1]);
  form->findChild<QLineEdit*>("FileEdit")->setText(args.value(2, QStringLiteral("*")));
  form->findChild<QLineEdit*>("SearchString")->setText(args.value(3, QStringLiteral("int")));
  QTimer::singleShot(0, form.get(), [&] { form->findChild<QPushButton*>("SearchButton")->click(); });
  QTimer::singleShot(args.value(4, QStringLiteral("1000")).toInt(), form.get(), [&] {
    std::printf("searching when closed: %s\n", form->Searching() ? "yes" : "no");
    sinceClose.start();
    form->close();
  });
  app.exec();
  std::printf("event loop left after %lld ms\n", sinceClose.elapsed());
  form.reset();
  std::printf("windows destroyed after %lld ms\n", sinceClose.elapsed());
  return 0;
}
