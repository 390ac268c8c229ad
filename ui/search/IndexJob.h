// The window's "Index Path Only Folder", and the update after a search that
// met changed files: builds or updates the index of a folder tree on a
// thread of its own, telling the window its progress and its end (queued to
// the GUI thread). Cancel stops it before it writes anything.
#pragma once

#include <QObject>
#include <QString>

#include <atomic>
#include <cstdint>
#include <thread>

class TIndexJob : public QObject {
  Q_OBJECT

 public:
  explicit TIndexJob(QObject* parent = nullptr) : QObject(parent) {}
  ~TIndexJob() override;  // cancels a build that runs and waits for it

  bool Running() const { return running_; }
  // False when a build runs already. quiet: an update the user did not ask
  // for, whose progress and end the window need not show.
  bool Start(const QString& folder, bool quiet = false);
  void Cancel() { cancelled_ = true; }

 signals:
  void Progress(quint64 done, quint64 total, bool quiet);
  // The build's one-line summary, or why it failed.
  void Finished(QString summary, bool built, bool quiet);

 private:
  void Done(const QString& summary, bool built, bool quiet);

  std::thread thread_;
  std::atomic<bool> running_{false};
  std::atomic<bool> cancelled_{false};
};
