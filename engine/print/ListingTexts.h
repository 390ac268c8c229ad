// The listing's own texts that other printers show as well: paths as shown,
// the error messages, the status text, and the warnings a search's end may
// carry (the listing's blocks, the JSON summary's names). One rule for
// every printer.
#pragma once

#include <vector>

#include "engine/api/SearchEvents.h"
#include "engine/text/Text.h"

namespace trovask {

// The listing limit as the warnings and the help text speak of it; the cut
// itself is at 308 (ListingLimit), and both numbers stand.
constexpr std::int64_t ListedLimitShown = 300;

struct RunWarning {
  Text First;
  Text Second;
  std::vector<Text> More{};  // lines after the second, for a block that lists
};

// One count of what a run's rules left out: its name in the JSON summary,
// and its line in the listing's block ("%d" stands for the count).
struct LeftOutKind {
  const char* JsonName;
  const char16_t* One;
  const char16_t* Many;
  std::int64_t LeftOutCounts::*Count;
};
// In the order they are listed.
const std::vector<LeftOutKind>& LeftOutKinds();

// Paths keep their case where the file system keeps it, so that every shown
// path names a file that exists; where names ignore case (NamesIgnoreCase)
// the listing upper-cases them (a to z), as it always did there.

// A path as the listing shows it in its texts: the walk's folder part
// upper-cased where the walk shows it so, the name as it is, and each
// control character as "?" (see ShownPath).
Text ShownFilePath(const EventPath& path);
// A file's heading, without its colon: the whole path upper-cased where
// names ignore case.
Text ShownHeadingPath(const EventPath& file);
// The status text of a folder the walk enters or a scan begins: upper-cased
// where names ignore case.
Text FolderStatusText(const EventPath& folder);

// The run's summary line: "N Matching Lines in M Files", and
// " -- SEARCH INTERRUPTED" after it when the user stopped the run.
Text SummaryText(std::int64_t matchingLines, std::int64_t matchingFiles, bool interrupted);

// The length of the number before a listed line's own text: "00016: " for a
// match, "00016- " for context (five digits at least); 0 when the text does
// not begin so. A reader of the listing (the window's tab stops) tells the
// prefix from the line by it.
std::size_t LineNumberPrefixLength(std::u16string_view listed);

// The error texts, each with its final line feed, and the captions of their boxes.
Text FileFailedMessage(const EventPath& file, FileFailure failure);
const char16_t* FileFailedCaption(FileFailure failure);
// path: the folder with the mask after it (FolderLength marks where it begins).
Text NoFileFoundMessage(const EventPath& path);
inline constexpr char16_t NoFileFoundCaption[] = u"CANNOT FIND FILE";
// folder: as named, without a final separator.
Text FolderFailedMessage(const EventPath& folder);
inline constexpr char16_t FolderFailedCaption[] = u"CANNOT FIND FOLDER";
// A line that a regular expression could not be matched against within its limits.
Text LineUndecidedMessage(const EventPath& file, std::int64_t lineNumber);
inline constexpr char16_t LineUndecidedCaption[] = u"ERROR";
// The same as a console's reason after the file's path and the line's number.
inline constexpr char LineUndecidedReason[] = "matching limit reached, line not searched";

// What a run's printer gathers for the warnings at its end.
class WarningTally {
 public:
  void FileCut(const EventPath& file) { cutFiles_.push_back(ShownFilePath(file)); }
  // The listing cut a line to the listing limit.
  void LineCut() { lineCut_ = true; }
  // The run's warnings, in the order they are listed.
  std::vector<RunWarning> Warnings(const RunTotals& totals) const;

 private:
  std::vector<Text> cutFiles_;  // as shown, in the order listed
  bool lineCut_ = false;
};

}  // namespace trovask
