#include "ui/search/IndexJob.h"

#include <QMetaObject>

#include <chrono>

#include "engine/index/IndexStore.h"
#include "engine/posix/PosixFileSystem.h"

TIndexJob::~TIndexJob() {
  cancelled_ = true;
  if (thread_.joinable()) thread_.join();
}

bool TIndexJob::Start(const QString& folder, bool quiet) {
  if (running_) return false;
  if (thread_.joinable()) thread_.join();
  running_ = true;
  cancelled_ = false;
  const std::string path = folder.toStdString();
  thread_ = std::thread([this, path, quiet] {
    const auto started = std::chrono::steady_clock::now();
    auto lastShown = started;
    const trovask::IndexProgress progress = [this, &lastShown, quiet](std::uint64_t done, std::uint64_t total) {
      const auto now = std::chrono::steady_clock::now();
      if (now - lastShown < std::chrono::milliseconds(200) && done != total) return;
      lastShown = now;
      emit Progress(done, total, quiet);
    };
    std::string root, reason;
    trovask::IndexBuildReport report;
    trovask::PosixFileSystem files;
    const bool built = trovask::IndexTree(files, path, 0, progress, root, report, reason, &cancelled_);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const std::string summary = built ? trovask::DescribeIndexBuild(root, report, seconds)
                                      : "Cannot index " + (root.empty() ? path : root) + ": " + reason;
    QMetaObject::invokeMethod(
        this, [this, text = QString::fromStdString(summary), built, quiet] { Done(text, built, quiet); },
        Qt::QueuedConnection);
  });
  return true;
}

void TIndexJob::Done(const QString& summary, bool built, bool quiet) {
  if (thread_.joinable()) thread_.join();
  running_ = false;
  emit Finished(summary, built, quiet);
}
