#include "engine/print/ListingTexts.h"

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
    if (line.size() + name.size() + 2 > room && named > 0) break;
    if (named > 0) line += u", ";
    line += name.size() > room ? name.substr(0, room) : name;
    ++named;
  }
  if (named < cutFiles.size())
    line += Format(u" AND %d MORE", static_cast<std::int64_t>(cutFiles.size() - named));
  return line;
}

}  // namespace

Text ShownFilePath(const EventPath& path) {
  Text shown = FromUtf8(path.Bytes);
  if (path.FolderUpper && path.NamesIgnoreCase) {
    const std::size_t folder = FromUtf8(path.Bytes.substr(0, path.FolderLength)).size();
    for (std::size_t i = 0; i < folder; ++i) shown[i] = UpperAZ(shown[i]);
  }
  return ShownPath(shown);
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

// The folder as the walk shows it, and the mask upper-cased where names ignore case.
Text NoFileFoundMessage(const EventPath& path) {
  const EventPath folder{path.Bytes.substr(0, path.FolderLength), path.FolderLength, path.FolderUpper,
                         path.NamesIgnoreCase};
  Text mask = ShownPath(FromUtf8(path.Bytes.substr(path.FolderLength)));
  if (path.NamesIgnoreCase) UpperCaseAZ(mask);
  return Format(u"Cannot find file(s) named %s\n", ShownFilePath(folder) + mask);
}

Text FolderFailedMessage(const EventPath& folder) {
  return Format(u"Cannot find folder %s\n", ShownFilePath(EventPath{folder.Bytes, folder.Bytes.size(), folder.FolderUpper, folder.NamesIgnoreCase}));
}

std::vector<RunWarning> WarningTally::Warnings(const RunTotals& totals) const {
  std::vector<RunWarning> warnings;
  if (lineCut_) {
    warnings.push_back(
        {Format(u"TROVASK HAS LIMITED THE LENGTH OF THE LONGEST LISTED LINE TO %d CHARACTERS", ListedLimitShown),
         u"SOME OR ALL OF THE SEARCH STRINGS MIGHT NOT APPEAR IN EACH LINE"});
  }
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
  return warnings;
}

}  // namespace trovask
