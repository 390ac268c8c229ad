// The strings as regular expressions: whatever the pattern and the line, the
// matcher ends (within its limits) and a line that a pattern matches holds
// one of the literals the prefilter looks for.
#include <cstdio>
#include <cstdlib>

#include "FuzzInput.h"
#include "engine/match/LineMatcher.h"
#include "engine/match/RequiredLiteral.h"
#include "engine/match/SearchTerms.h"
#include "engine/text/ByteSearch.h"

using namespace trovask;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzzing::FuzzInput input(data, size);
  const SearchOptions options = input.Options();
  const std::string pattern = input.Bytes(input.Byte());
  const std::string line = input.Rest();
  const auto* subject = reinterpret_cast<const unsigned char*>(line.data());

  PatternError error;
  const auto compiled = PatternSet::Compile({pattern}, {}, options.IgnoreCase, error);
  if (!compiled) return 0;
  PatternMatch match;
  const std::vector<std::string> literals = RequiredLiterals(pattern, options.IgnoreCase);
  if (!literals.empty() && compiled->Find(0, subject, line.size(), 0, match) == PatternOutcome::Found) {
    bool holdsOne = false;
    for (const std::string& literal : literals)
      holdsOne = holdsOne || ByteSearcher(literal, options.IgnoreCase).Find(subject, line.size()) != ByteSearcher::npos;
    if (!holdsOne) {
      std::fprintf(stderr, "the line matches but holds none of the required literals\n");
      std::abort();
    }
  }

  // The whole rule, every mode, over the search text the pattern splits into.
  SearchRequest request;
  request.SearchText = FromUtf8(pattern);
  request.Options = options;
  request.Regex = true;
  SearchTerms terms;
  if (MakeSearchTerms(request, terms)) return 0;
  JudgeLine(LineView{subject, line.size()}, terms, options);
  return 0;
}
