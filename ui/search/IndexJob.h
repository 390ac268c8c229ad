// The window's "Index Path Only Folder": builds or updates the index of a
// folder tree on a thread of its own, telling the window its progress and
// its end (queued to the GUI thread).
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
  ~TIndexJob() override;  // waits for a build that runs: a half-written index is never left

  bool Running() const { return running_; }
  // False when a build runs already.
  bool Start(const QString& folder);

 signals:
  void Progress(quint64 done, quint64 total);
  // The build's one-line summary, or why it failed.
  void Finished(QString summary, bool built);

 private:
  void Done(const QString& summary, bool built);

  std::thread thread_;
  std::atomic<bool> running_{false};
};
