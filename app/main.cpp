// Trovask: searches the text files of a folder for several strings at once.
#include <exception>

#include "app/CommandLine.h"
#include "app/StartUp.h"
#include "app/TrovaskApplication.h"

int main(int argc, char** argv) {
  if (const auto answered = AnswerWithoutWindow(argc, argv)) return *answered;
  TTrovaskApplication app(argc, argv);
  try {
    return RunTrovask(app);
  } catch (const std::exception& error) {
    app.ShowException(QString::fromLocal8Bit(error.what()));
  } catch (...) {
    app.ShowException(QString());
  }
  return 0;
}
