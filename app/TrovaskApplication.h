// The application object: an exception that reaches the event loop is shown in
// the standard error box, and the program goes on.
#pragma once

#include <QApplication>
#include <functional>

class TTrovaskApplication : public QApplication {
 public:
  using ExceptionBox = std::function<void(const QString& message)>;

  TTrovaskApplication(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;

  // The standard error box with the exception's message.
  void ShowException(const QString& message);
  void SetExceptionBox(ExceptionBox box) { exceptionBox_ = std::move(box); }

 private:
  ExceptionBox exceptionBox_;
};
