/*
 * Searches one file from open to close and turns the listener's verdict and the reader's errors
 * into a FileOutcome, reusing one prefilter and one context from file to file.
 */
#include "engine/FileSearcher.h"

namespace trovask {

FileSearcher::FileSearcher(const RunContext& run, std::vector<unsigned char>& readBlock,
                           std::int64_t& longest)
    : files_(run.Files),
      prefilter_(run.Terms, run.Options),
      context_{run.Options, run.Terms, run.Selection, run.CountLines, run.ExactLongest, readBlock, longest} {}

FileOutcome FileSearcher::Search(const Text& path, MatchListener& listener, bool& ended, bool standardInput) {
  FileOutcome outcome;
  int error = 0;
  auto file = standardInput ? files_.OpenStandardInput(error) : files_.OpenFile(path, error);
  if (!file) {
    // ended keeps the caller's value on this path.
    outcome.OpenFailed = true;
    outcome.Error = error;
    return outcome;
  }
  ended = !FileSearch(context_, prefilter_, listener).Run(*file);
  // For a file the listener ended, neither Cut nor a read error is passed on.
  if (ended) return outcome;
  outcome.Cut = file->Cut();
  if (file->ReadFailed()) {
    outcome.ReadFailed = true;  // the file is closed without a further report
    outcome.Error = file->Error();
  } else if (!file->Close()) {
    outcome.CloseFailed = true;
    outcome.Error = file->Error();
  }
  return outcome;
}

}  // namespace trovask
