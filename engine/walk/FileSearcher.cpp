#include "engine/walk/FileSearcher.h"

namespace trovask {

FileSearcher::FileSearcher(const RunContext& run, std::int64_t& longest)
    : files_(run.Files),
      opener_(run.Hints ? run.Hints->MakeOpener() : std::make_unique<OpenerByPath>(files_)),
      prefilter_(run.Terms, run.Options),
      context_{run.Options, run.Terms, run.Selection, run.CountLines, run.ExactLongest, readBlock_, longest} {}

std::unique_ptr<FileReader> FileSearcher::Open(const std::string& path, FileOutcome& outcome, bool standardInput) {
  int error = 0;
  auto file = standardInput ? files_.OpenStandardInput(error) : opener_->Open(path, error);
  if (!file) {
    outcome.OpenFailed = true;
    outcome.Error = error;
  }
  return file;
}

FileOutcome FileSearcher::Search(FileReader& file, MatchListener& listener, bool& ended) {
  FileOutcome outcome;
  ended = !FileSearch(context_, prefilter_, listener).Run(file);
  if (ended) return outcome;
  outcome.Cut = file.Cut();
  if (file.ReadFailed()) {
    outcome.ReadFailed = true;  // the file is closed without a further report
    outcome.Error = file.Error();
  } else if (!file.Close()) {
    outcome.CloseFailed = true;
    outcome.Error = file.Error();
  }
  return outcome;
}

}  // namespace trovask
