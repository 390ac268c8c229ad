/*
 * Builds the words a listing shows for paths, failures, the summary and the closing warnings. A
 * path arrives as UTF-8 bytes, is converted to Text, upper-cased in part or whole where names
 * ignore case, and goes through ShownPath before it enters a message. WarningTally collects cuts
 * while the run goes on, and Warnings joins them with the run's totals into blocks. The table
 * behind LeftOutKinds drives both the test for the left-out block and its lines.
 */
#include "engine/print/ListingTexts.h"

#include <algorithm>

#include "engine/api/SearchState.h"
#include "engine/file/FileSystem.h"

namespace trovask {

namespace {

// The names of the files cut, as many as the listing shows whole, then how
// many more there were.
Text CutFilesLine(const std::vector<Text>& cutFiles) {
  Text line = u"CUT: ";
  std::size_t named = 0;
  for (const Text& name : cutFiles) {
    const std::size_t room = ListedLimitShown - 20;  // leaves room for the count of the rest
    // The first name is taken whatever its length, cut to 280 characters below, so the line names
    // at least one file. A later name must fit whole with its ", ": after "CUT: " and a name of
    // 200, the line has 205, and a name of 80 would make 287, so the loop ends and the rest are
    // only counted.
    if (line.size() + name.size() + 2 > room && named > 0) break;
    if (named > 0) line += u", ";
    line += name.size() > room ? name.substr(0, room) : name;
    ++named;
  }
  if (named < cutFiles.size())
    line += Format(u" AND %d MORE", static_cast<std::int64_t>(cutFiles.size() - named));
  return line;
}

// Needs at least one count other than zero, which Warnings checks first; otherwise Second would
// stay empty. The first kind found fills Second and later ones go to More, in table order.
RunWarning LeftOutWarning(const LeftOutCounts& left) {
  RunWarning warning{u"LEFT OUT BY THE SEARCH'S RULES", Text()};
  for (const LeftOutKind& kind : LeftOutKinds()) {
    const std::int64_t count = left.*kind.Count;
    if (count == 0) continue;
    Text line = Format(count == 1 ? kind.One : kind.Many, count);
    if (warning.Second.empty())
      warning.Second = std::move(line);
    else
      warning.More.push_back(std::move(line));
  }
  return warning;
}

}  // namespace

// Built on the first call and kept for the whole program, so the reference stays valid. A new
// count needs a row here to reach the listing's block.
const std::vector<LeftOutKind>& LeftOutKinds() {
  static const std::vector<LeftOutKind> kinds{
      {"zero_byte_lines", u"%d LINE CUT AT A ZERO BYTE", u"%d LINES CUT AT A ZERO BYTE", &LeftOutCounts::ZeroByteLines},
      {"ended_at_1a_files", u"%d FILE ENDED AT A 0x1A BYTE", u"%d FILES ENDED AT A 0x1A BYTE",
       &LeftOutCounts::EndedAt1aFiles},
      {"cut_unsized_files", u"%d FILE OF UNKNOWN SIZE READ IN PART", u"%d FILES OF UNKNOWN SIZE READ IN PART",
       &LeftOutCounts::CutUnsizedFiles},
      {"dot_folders", u"%d FOLDER NAMED WITH A LEADING DOT NOT ENTERED",
       u"%d FOLDERS NAMED WITH A LEADING DOT NOT ENTERED", &LeftOutCounts::DotFolders},
      {"excluded_folders", u"%d FOLDER EXCLUDED BY A PATTERN", u"%d FOLDERS EXCLUDED BY A PATTERN",
       &LeftOutCounts::ExcludedFolders},
      {"unlistable_folders", u"%d FOLDER THAT COULD NOT BE LISTED", u"%d FOLDERS THAT COULD NOT BE LISTED",
       &LeftOutCounts::UnlistableFolders},
      {"links_not_followed", u"%d LINK TO A FOLDER NOT FOLLOWED", u"%d LINKS TO FOLDERS NOT FOLLOWED",
       &LeftOutCounts::LinksNotFollowed},
      {"utf16_files", u"%d UTF-16 FILE WITHOUT A BYTE-ORDER MARK READ AS BYTES",
       u"%d UTF-16 FILES WITHOUT A BYTE-ORDER MARK READ AS BYTES", &LeftOutCounts::Utf16Files},
      {"git_ignored", u"%d FILE OR FOLDER THAT GIT IGNORES", u"%d FILES AND FOLDERS THAT GIT IGNORES",
       &LeftOutCounts::GitIgnored},
  };
  return kinds;
}

Text ShownFilePath(const EventPath& path) {
  Text shown = FromUtf8(path.Bytes);
  if (path.FolderUpper && path.NamesIgnoreCase) {
    // FolderLength counts UTF-8 bytes, but the loop indexes UTF-16 units, so the folder part is
    // converted alone to measure it: "é/" is 3 bytes but 2 units.
    const std::size_t folder = FromUtf8(path.Bytes.substr(0, path.FolderLength)).size();
    for (std::size_t i = 0; i < folder; ++i) shown[i] = UpperAZ(shown[i]);
  }
  return ShownPath(shown);
}

Text SummaryText(std::int64_t matchingLines, std::int64_t matchingFiles, bool interrupted) {
  // Each Format call fills one "%d": with 3 and 2, the inner call leaves "3 Matching Lines in %d
  // Files" for the outer.
  Text summary = Format(Format(u"%d Matching Lines in %d Files", matchingLines), matchingFiles);
  if (interrupted) summary += u" -- SEARCH INTERRUPTED";
  return summary;
}


Text ShownHeadingPath(const EventPath& file) {
  Text shown = ShownPath(FromUtf8(file.Bytes));
  if (file.NamesIgnoreCase) UpperCaseAZ(shown);
  return shown;
}

Text FolderStatusText(const EventPath& folder) { return ShownHeadingPath(folder); }

std::size_t LineNumberPrefixLength(std::u16string_view listed) {
  std::size_t digits = 0;
  while (digits < listed.size() && listed[digits] >= u'0' && listed[digits] <= u'9') ++digits;
  // This length check also keeps the two reads below in range. "00016: x" gives 7 and "100000- x"
  // gives 8, while "0016: x" has too few digits and gives 0.
  if (digits < 5 || listed.size() < digits + 2) return 0;
  const char16_t mark = listed[digits];
  return (mark == u':' || mark == u'-') && listed[digits + 1] == u' ' ? digits + 2 : 0;
}

Text FileFailedMessage(const EventPath& file, FileFailure failure) {
  switch (failure) {
    case FileFailure::Open: return Format(u"Cannot open file %s\n", ShownFilePath(file));
    case FileFailure::Read: return Format(u"Error reading from file %s\n", ShownFilePath(file));
    case FileFailure::Close: break;
  }
  return Format(u"Unable to close file %s\n", ShownFilePath(file));
}

const char16_t* FileFailedCaption(FileFailure failure) {
  return failure == FileFailure::Open ? u"CANNOT OPEN FILE" : u"ERROR";
}

// The number first: a path may hold a "%".
Text LineUndecidedMessage(const EventPath& file, std::int64_t lineNumber) {
  return Format(Format(u"Matching limit reached in line %d of file %s\n", lineNumber), ShownFilePath(file));
}

// The folder as the walk shows it, and the mask upper-cased where names ignore case.
Text NoFileFoundMessage(const EventPath& path) {
  const EventPath folder{path.Bytes.substr(0, path.FolderLength), path.FolderLength, path.FolderUpper,
                         path.NamesIgnoreCase};
  Text mask = ShownPath(FromUtf8(path.Bytes.substr(path.FolderLength)));
  if (path.NamesIgnoreCase) UpperCaseAZ(mask);
  return Format(u"Cannot find file(s) named %s\n", ShownFilePath(folder) + mask);
}

Text FolderFailedMessage(const EventPath& folder) {
  // The folder's length is set to the whole path, so that upper-casing covers its last name too.
  return Format(u"Cannot find folder %s\n", ShownFilePath(EventPath{folder.Bytes, folder.Bytes.size(), folder.FolderUpper, folder.NamesIgnoreCase}));
}

std::vector<RunWarning> WarningTally::Warnings(const RunTotals& totals) const {
  std::vector<RunWarning> warnings;
  if (lineCut_) {
    warnings.push_back(
        {Format(u"TROVASK HAS LIMITED THE LENGTH OF THE LONGEST LISTED LINE TO %d CHARACTERS", ListedLimitShown),
         u"SOME OR ALL OF THE SEARCH STRINGS MIGHT NOT APPEAR IN EACH LINE"});
  }
  // A line of exactly PieceLimit already counts as too long.
  if (totals.LongestLine >= static_cast<std::int64_t>(PieceLimit)) {
    warnings.push_back({Format(u"LONGEST INPUT LINE EXCEEDED BUFFER SIZE (%d CHARACTERS)",
                               static_cast<std::int64_t>(PieceLimit)),
                        u"LISTED RESULTS MAY BE INCOMPLETE"});
  }
  if (!cutFiles_.empty()) {
    warnings.push_back({Format(u"FILES OF UNKNOWN SIZE WERE READ ONLY TO THEIR FIRST %d BYTES",
                               static_cast<std::int64_t>(UnsizedReadLimit)),
                        CutFilesLine(cutFiles_)});
  }
  const auto& kinds = LeftOutKinds();
  if (std::any_of(kinds.begin(), kinds.end(), [&](const LeftOutKind& kind) { return totals.LeftOut.*kind.Count != 0; }))
    warnings.push_back(LeftOutWarning(totals.LeftOut));
  return warnings;
}

}  // namespace trovask
