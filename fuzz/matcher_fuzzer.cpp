// The line matcher against the reference: both must give the same answer for
// every line, search text and option set. Letter case is settled as the scan
// settles it: line and strings upper-cased (a-z only) for Ignore Case.
#include <cstdio>
#include <cstdlib>

#include "FuzzInput.h"
#include "Reference.h"
#include "engine/match/LineMatcher.h"

using namespace trovask;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::FuzzInput input(data, size);
  const SearchOptions options = input.Options();
  const Text searchText = input.SearchText();
  std::string line = input.Rest();
  line.resize(std::min(line.find('\0'), line.size()));  // the scan hands over the text before a zero

  SearchTerms terms = SplitSearchText(searchText);
  std::string matched = line;
  if (options.IgnoreCase) {
    terms.UpperCaseAll();
    UpperCaseAZ(reinterpret_cast<unsigned char*>(matched.data()), matched.size());
  }
  const bool engine = LineMatches(
      LineView{reinterpret_cast<const unsigned char*>(matched.data()), matched.size()}, terms, options);

  auto strings = reference::Split(searchText);
  auto refLine = reference::Widen(line);
  if (options.IgnoreCase) {
    for (auto& s : strings) s = reference::Upper(s);
    refLine = reference::Upper(refLine);
  }
  const bool expected = reference::Matches(refLine, strings, options);
  if (engine != expected) {
    std::fprintf(stderr, "matcher says %d, reference says %d\n", engine, expected);
    std::abort();
  }
  return 0;
}
