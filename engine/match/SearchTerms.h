// The search strings of one run and how the three input texts become the
// search path.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/api/SearchRequest.h"
#include "engine/text/ByteSearch.h"
#include "engine/file/FileSystem.h"
#include "engine/match/Patterns.h"
#include "engine/text/Text.h"

namespace trovask {

// One search string, in the program's 16-bit text and as the bytes it
// matches in a file: its UTF-8 form, where U+DC80..U+DCFF (an undecodable
// byte of a name or an argument) stands for the raw byte 0x80..0xFF.
struct SearchString {
  Text Chars;
  std::string Bytes;  // the characters up to the first zero character, as bytes
  ByteSearcher Finder;  // finds Bytes in a line; folds a-z after UpperCaseAll
};

struct SearchTerms {
  std::vector<SearchString> Strings;
  std::int32_t Count = 0;
  std::int32_t Longest = 0;
  // The strings as regular expressions, one pattern each; null when they
  // are matched as literal text.
  std::shared_ptr<const PatternSet> Patterns;

  // For Ignore Case: a-z upper-cased in place, and each finder then matches
  // a-z in a line without case, so lines are searched as read.
  void UpperCaseAll();
};

SearchTerms SplitSearchText(std::u16string_view searchText);

// The strings of a request, split, and compiled as patterns when it asks
// for regular expressions; the first pattern that does not compile, if any.
std::optional<PatternError> MakeSearchTerms(const SearchRequest& request, SearchTerms& terms);
// The same, for a request whose patterns are known to compile: one that
// does not throws std::invalid_argument.
SearchTerms SearchTermsOf(const SearchRequest& request);

struct ComposedPath {
  Text SearchPath;
  Text FolderPath;
  Text FileMask;
  Text WalkMask;  // the walk's own copy of the mask, as composed
};

// patternList: fileText is a list of patterns even without ";".
ComposedPath ComposeSearchPath(std::u16string_view pathText, std::u16string_view fileText,
                               PathStyle style, bool patternList = false);

}  // namespace trovask
