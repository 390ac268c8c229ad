/*
 * Opens a job's file in the way its source calls for, then runs the match search over the decoded
 * text and sums up the result in a FileOutcome. Search takes the reader that Open returned, so a
 * null one must stop the caller first. The path buffer and decoder are reused, so a searcher
 * handles one file at a time.
 */
#include "engine/walk/FileSearcher.h"

namespace trovask {

FileSearcher::FileSearcher(const RunContext& run, std::int64_t& longest)
    : files_(run.Files),
      opener_(run.Hints ? run.Hints->MakeOpener() : std::make_unique<OpenerByPath>(files_)),
      prefilter_(run.Terms, run.Options),
      context_{run.Options, run.Terms,   run.Selection, run.CountLines,
               run.ExactLongest, readBlock_, longest, run.Rules} {}

std::unique_ptr<FileReader> FileSearcher::Open(const FileJob& job, FileOutcome& outcome) {
  path_.assign(job.Folder->Real).append(job.Name);
  int error = 0;
  std::unique_ptr<FileReader> file;
  switch (job.Source) {
    case FileSource::Listed: file = opener_->Open(path_, error); break;
    case FileSource::StandardInput: file = files_.OpenStandardInput(error); break;
    case FileSource::Stream: file = files_.OpenStream(path_, error); break;
  }
  if (!file) {
    outcome.OpenFailed = true;
    outcome.Error = error;
  }
  return file;
}

FileOutcome FileSearcher::Search(FileReader& opened, MatchListener& listener, bool& ended) {
  FileOutcome outcome;
  decoder_.Start(opened);
  FileReader& file = decoder_;
  FileSearch search(context_, prefilter_, listener);
  // A read that the user's stop gave up ends the file as a Stop does.
  ended = !search.Run(file) || file.Interrupted();
  // Taken before the early return, so an ended search carries these two as well, but no Cut, read
  // or close result.
  outcome.LeftOut = search.LeftOut();
  outcome.UnmarkedUtf16 = decoder_.LooksUnmarkedUtf16();
  if (ended) return outcome;
  outcome.Cut = file.Cut();
  // A failed read skips Close, so Error keeps the read's code.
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
