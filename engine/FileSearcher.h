// One thread's means to search files: its buffers and its prefilter, used
// by the engine's thread and by each read-ahead worker alike.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/FileSearch.h"
#include "engine/ReadAhead.h"
#include "engine/RunContext.h"

namespace trovask {

class FileSearcher {
 public:
  FileSearcher(const RunContext& run, std::vector<unsigned char>& readBlock, std::int64_t& longest);

  // Opens, reads and closes the file. ended: the listener ended it, and
  // nothing after the last piece it took counts.
  FileOutcome Search(const Text& path, MatchListener& listener, bool& ended, bool standardInput = false);

 private:
  FileSystem& files_;
  Prefilter prefilter_;
  FileSearchContext context_;
};

}  // namespace trovask
