// One thread's means to search files: its buffers and its prefilter, used
// by the engine's thread and by each read-ahead worker alike.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/FileSearch.h"
#include "engine/ReadAhead.h"
#include "engine/RunContext.h"

namespace trovask {

class FileSearcher {
 public:
  FileSearcher(const RunContext& run, std::vector<unsigned char>& readBlock, std::int64_t& longest);

  // Opens the file (or standard input); nullptr when it cannot be opened,
  // with the outcome's OpenFailed and Error set.
  std::unique_ptr<FileReader> Open(const Text& path, FileOutcome& outcome, bool standardInput = false);
  // Reads the opened file and closes it. ended: the listener ended it, and
  // nothing after the last piece it took counts.
  FileOutcome Search(FileReader& file, MatchListener& listener, bool& ended);
  // Opens, reads and closes the file.
  FileOutcome Search(const Text& path, MatchListener& listener, bool& ended, bool standardInput = false);

 private:
  FileSystem& files_;
  std::unique_ptr<FileOpener> opener_;
  Prefilter prefilter_;
  FileSearchContext context_;
};

}  // namespace trovask
