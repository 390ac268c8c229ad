// One file of the walk, from its listing to its turn: searched by any
// thread, ahead of the walk's order or when the walk reaches it, and listed
// in order.
#pragma once

#include <atomic>
#include <cstdint>
#include <limits>

#include <memory>

#include "engine/file/FileFindings.h"
#include "engine/file/FileSystem.h"
#include "engine/walk/FolderPath.h"
#include "engine/text/Text.h"

namespace trovask {

struct FileJob {
  FileJob(std::shared_ptr<const FolderPath> folder, std::string name, FileSource source = FileSource::Listed)
      : Folder(std::move(folder)), Name(std::move(name)), Source(source) {}

  static constexpr std::uint64_t Unplaced = std::numeric_limits<std::uint64_t>::max();
  enum Stage : std::uint8_t { Waiting, Taken, Done };

  // The first thread to take it searches it.
  bool TryTake() {
    std::uint8_t waiting = Waiting;
    return stage.compare_exchange_strong(waiting, Taken, std::memory_order_acquire);
  }
  bool IsDone() const { return stage.load(std::memory_order_acquire) == Done; }
  // By its thread, once Found and Outcome are final.
  void MarkDone() { stage.store(Done, std::memory_order_release); }

  const std::shared_ptr<const FolderPath> Folder;
  const std::string Name;  // the entry's name, as its bytes
  const FileSource Source;
  // Its place in walk order, once the walk reaches it.
  std::atomic<std::uint64_t> Sequence{Unplaced};
  // Guarded by the walk's lock: its thread holds all the findings it may
  // and waits for its turn.
  bool WaitsForTurn = false;
  bool Ahead = false;  // taken ahead of the walk's order
  // Written by the thread that holds it, read by the one whose turn it is.
  FileFindings Found;
  std::size_t HeldCounted = 0;  // of Found's bytes, those counted in the walk's total
  FileOutcome Outcome;

 private:
  std::atomic<std::uint8_t> stage{Waiting};
};

}  // namespace trovask
