// What a file system can do faster when the walk tells it what comes next.
// A file system takes hints by implementing this besides FileSystem (a
// decorator does, see HintedFileSystem); the walk asks HintsOf once a run,
// and with none it announces nothing and opens each file by OpenFile.
#pragma once

#include <cstddef>
#include <memory>

#include "engine/file/FileOpener.h"
#include "engine/file/FileSystem.h"

namespace trovask {

class WalkHints {
 public:
  virtual ~WalkHints() = default;
  // A search begins: what was learned of the page cache during an earlier
  // one no longer holds.
  virtual void SearchStarts() = 0;
  // How many files the walk should announce by WillOpen ahead of those it
  // hands to the read-ahead: more than 0 while reading them early pays
  // (a cold page cache), so that many reads can be in flight at once.
  virtual std::size_t HintsAhead() const = 0;
  // From the thread that plans the walk: the file will be opened soon. The
  // file system may start reading it meanwhile; what it reads does not change.
  virtual void WillOpen(const std::string& path) = 0;
  // As WillOpen: the folder, given with its final separator, will be listed soon.
  virtual void WillList(const std::string& folder) = 0;
  // An opener for one searching thread, which opens its files in walk order.
  virtual std::unique_ptr<FileOpener> MakeOpener() = 0;
};

// The hints that `files` takes; nullptr when it takes none.
inline WalkHints* HintsOf(FileSystem& files) { return dynamic_cast<WalkHints*>(&files); }

}  // namespace trovask
