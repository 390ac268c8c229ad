// One thread's means to search files: its opener, buffers and prefilter.
// Each searching thread has its own.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/match/FileSearch.h"
#include "engine/file/FileFindings.h"
#include "engine/file/FileOpener.h"
#include "engine/file/TextDecoding.h"
#include "engine/walk/FileJob.h"
#include "engine/walk/RunContext.h"

namespace trovask {

class FileSearcher {
 public:
  // longest: raised as the thread's searches measure lines.
  FileSearcher(const RunContext& run, std::int64_t& longest);

  // Opens the job's file (or standard input, or a named pipe); nullptr when
  // it cannot be opened, with the outcome's OpenFailed and Error set.
  std::unique_ptr<FileReader> Open(const FileJob& job, FileOutcome& outcome);
  // Reads the opened file as its text (see DecodingReader) and closes it.
  // ended: the listener ended it, and nothing after the last piece it took
  // counts.
  FileOutcome Search(FileReader& file, MatchListener& listener, bool& ended);

 private:
  FileSystem& files_;
  std::unique_ptr<FileOpener> opener_;
  std::vector<unsigned char> readBlock_;
  std::string path_;  // the file's path, its room kept from file to file
  DecodingReader decoder_;
  Prefilter prefilter_;
  FileSearchContext context_;
};

}  // namespace trovask
