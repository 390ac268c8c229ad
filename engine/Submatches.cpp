#include "engine/Submatches.h"

#include <algorithm>

namespace trovask {

namespace {

bool SameAt(std::string_view text, std::size_t at, std::string_view needle, bool ignoreCase) {
  for (std::size_t i = 0; i < needle.size(); ++i) {
    auto a = static_cast<unsigned char>(text[at + i]);
    auto b = static_cast<unsigned char>(needle[i]);
    if (ignoreCase) {
      a = UpperAZ(a);
      b = UpperAZ(b);
    }
    if (a != b) return false;
  }
  return true;
}

bool BeginsWord(std::string_view text, std::size_t at) { return at == 0 || text[at - 1] == ' '; }

}  // namespace

std::vector<Submatch> FindSubmatches(std::string_view text, const SearchTerms& terms,
                                     const SearchOptions& options) {
  std::vector<Submatch> found;
  for (const SearchString& s : terms.Strings) {
    const std::string_view needle = s.Bytes;
    if (needle.empty() || needle.size() > text.size()) continue;
    for (std::size_t at = 0; at + needle.size() <= text.size(); ++at) {
      if (!SameAt(text, at, needle, options.IgnoreCase)) continue;
      if (options.WholeWord && !BeginsWord(text, at)) continue;
      found.push_back({at, at + needle.size()});
    }
  }
  std::sort(found.begin(), found.end(), [](const Submatch& a, const Submatch& b) {
    return a.Start != b.Start ? a.Start < b.Start : a.End < b.End;
  });
  found.erase(std::unique(found.begin(), found.end()), found.end());
  return found;
}

}  // namespace trovask
